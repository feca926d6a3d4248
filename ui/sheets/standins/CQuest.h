#pragma once

#include <cstdint>
#include <string>

#include "gamedata/CNPCFile.h"
#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CQuest : public CStandInWindow
{
public:
    CQuest() : CStandInWindow(0, 0, 240, 320, 0xFFFFF63F) {}
    // The result index the dialog shows and the quest's record (not owned).
    void SetQuest(uint8_t index, const QUEST_INFO* record)
    {
        resultIndex = index;
        quest = record;
    }
    // The dialog text chosen by the talk state; null shows none.
    void SetText(const char* message) { text = message ? message : ""; }
    uint8_t resultIndex = 0;
    const QUEST_INFO* quest = nullptr;
    std::string text;
};
