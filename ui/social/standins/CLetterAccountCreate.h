#pragma once

#include <string>
#include <vector>

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CLetterAccountCreate : public CStandInWindow
{
public:
    // The account name the player entered.
    std::string accountName;
    CLetterAccountCreate() : CStandInWindow(0, 0, 240, 320, 0xFFFF72A8) {}
};
