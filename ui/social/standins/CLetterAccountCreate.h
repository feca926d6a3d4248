#pragma once

#include <string>
#include <vector>

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CLetterAccountCreate : public CNpcStandIn
{
public:
    // The account name the player entered.
    std::string accountName;
    CLetterAccountCreate() : CNpcStandIn(240, 320, 0xFFFF72A8) {}
};
