#pragma once

#include "ui/framework/CStandInWindow.h"

// The invasion alert.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CAttackAlert : public CStandInWindow
{
public:
    CAttackAlert() : CStandInWindow(412, 160, 200, 40, 0xFF377CDD, nullptr, 0) {}
    // The invasion messages show it while an alert level stands and hide it otherwise.
    void SetVisible(bool on) { visible = on ? 1 : 0; }
};
