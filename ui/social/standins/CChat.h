#pragma once

#include "ui/framework/CStandInWindow.h"

// The chat window.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CChat : public CStandInWindow
{
public:
    CChat() : CStandInWindow(0, 508, 360, 200, 0xFFCFDD37, "CHAT", 1) {}

    void SetInputLock(int32_t lock) override { inputLock = lock; }
    int32_t inputLock = 0;
};
