#pragma once

#include "tests/kit/standins/CStandInWindow.h"
#include "ui/framework/IFrameWindow.h"

// The skill tree, for the framework tests that open it with the skill sheet.
// A dragged rectangle of its own colour (CStandInWindow).
class CSkillTreeStandIn : public CStandInWindow, public IFrameWindow
{
public:
    CSkillTreeStandIn() : CStandInWindow(80, 100, 320, 400, 0xFFFF72ED, "SKILL_TREE", 0) {}

    void LoadTextures() override { texturesLoaded = 1; }
    void ReleaseTextures() override { texturesLoaded = 0; }
    int32_t texturesLoaded = 0;
};
