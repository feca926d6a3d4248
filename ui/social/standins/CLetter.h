#pragma once

#include "ui/framework/CNpcStandIn.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CNpcStandIn).
class CLetter : public CNpcStandIn
{
public:
    CLetter() : CNpcStandIn(240, 320, 0xFF1EDD0B) {}

    // The writing and the reading window of the mailbox, while open.
    int32_t writingOpen = 0, readingOpen = 0;
    // The cancel key closes the writing window, else the reading window.
    int32_t CloseSubDialog() override
    {
        int32_t& open = writingOpen ? writingOpen : readingOpen;
        if (!open)
            return CNpcStandIn::CloseSubDialog();
        open = 0;
        return 1;
    }
    // A deleted letter's reading window goes.
    void CloseViewWindow() { readingOpen = 0; }
    // The letter selected in the list (index into the player data's letters), or null.
    template <class PlayerData> auto* SelectedLetter(PlayerData& pd) { return pd.Letters.GetAt(selected); }
    int32_t selected = -1;
};
