#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

// The guild point alarm on the guild war map (map kind 2): two numbers and a guild the server
// sends. It opens by itself when the first number first becomes non-zero, the N key toggles it,
// and it hides on every other map. Closing it tells the player once about the key.
class CGuildRankMini : public CWindow, public IFrameWindow
{
public:
    static constexpr uint8_t kGuildWarMapKind = 2;
    static constexpr GfxColour kPanelTint = 0x99FFFFFF;
    static constexpr GfxColour kLabelColour = 0xFFC7910A;

    CGuildRankMini();
    ~CGuildRankMini() override;

    // 0 input not used, 2 closed (the manager clears the shown flag), 1 used.
    int32_t Process() override;
    void Render() override;
    uint8_t* Shown() override { return &shown; }

    CImageQuad panel;
    CButton closeButton;
    uint8_t shown = 0;
    CScrollBar scrollBar;

private:
    // The player hears once how the window comes back.
    static void TellAboutTheKey();
};
