#pragma once

#include "ui/framework/CStandInWindow.h"

// An on-demand window the interface manager opens on request.
// Stand-in until its real class is built: a dragged rectangle of its own colour (CStandInWindow).
class CLetter : public CStandInWindow
{
public:
    CLetter() : CStandInWindow(0, 0, 240, 320, 0xFF1EDD0B) {}

    // The writing and the reading window of the mailbox, while open.
    int32_t writingOpen = 0, readingOpen = 0;
    // The letter selected in the list (index into the player data's letters), or null.
    template <class PlayerData> auto* SelectedLetter(PlayerData& pd) { return pd.Letters.GetAt(selected); }
    int32_t selected = -1;
};
