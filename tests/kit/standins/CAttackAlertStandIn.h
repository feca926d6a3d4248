#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IAttackAlert.h"

// The invasion alert.
// The stand-in the framework tests put in its row, to drive the manager with results of their
// own: a dragged rectangle of its own colour (CStandInWindow).
class CAttackAlertStandIn : public CStandInWindow, public IAttackAlert
{
public:
    CAttackAlertStandIn() : CStandInWindow(412, 160, 200, 40, 0xFF377CDD, nullptr, 0) {}
    // The invasion messages show it while an alert level stands and hide it otherwise.
    void SetVisible(bool on) override { visible = on ? 1 : 0; }
};
