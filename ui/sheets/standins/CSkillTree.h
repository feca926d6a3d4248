#pragma once

#include "ui/framework/CStandInWindow.h"

// The skill tree.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CSkillTree : public CStandInWindow
{
public:
    CSkillTree() : CStandInWindow(80, 100, 320, 400, 0xFFFF72ED, "SKILL_TREE", 0) {}
};
