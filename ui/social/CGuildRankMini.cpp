/*
 * Shows the guild point alarm from the player data without keeping any copy: Process decides every
 * frame whether the window is shown, from the first guild value, the once-only key hint flag, the
 * shown flag and the map kind. Render draws three labelled lines: the first guild value, the name
 * that the guild ranking holds for the second value, and the third value. Closing the window
 * prints the key hint once and sets the flag that stops it from opening by itself again.
 */
#include "ui/social/CGuildRankMini.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxStageModulate.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/CursorMode.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kRankMiniX = 30, kRankMiniY = 160, kRankMiniWidth = 244, kRankMiniHeight = 131;
constexpr int32_t kRankMiniKeyHint = 8008, kRankMiniNoticeType = 7;
// Each label's message number is drawn on the line at the same index of kRankMiniLineY.
constexpr int32_t kRankMiniLabels[3] = {8036, 8056, 8055};
constexpr int32_t kRankMiniLineY[3] = {40, 70, 100};
constexpr int32_t kRankMiniLabelX = 15, kRankMiniValueX = 140;
// Cursor mode set while the mouse is over the window.
constexpr uint8_t kRankMiniCursorOverInterface = 3;

} // namespace

CGuildRankMini::CGuildRankMini()
{
    x = kRankMiniX;
    y = kRankMiniY;
    width = kRankMiniWidth;
    height = kRankMiniHeight;
    panel.Load("data/interface", "guild_point_alarm.tga", 256.0f, 256.0f);
    closeButton.CreateClose(x, y, 218, 1, 1);
    scrollBar.CreateFlat(x, y, 225, 39, 13, 77, 13, 13, 1, 0, 13, 13, 77 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x + 16, y + 32, 202, 84, 0, 120.0f);
    scrollBar.SetRange(0.0f, 2.0f);
}

CGuildRankMini::~CGuildRankMini()
{
    closeButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

// GuildRankHintShown in the player data is the once-only flag; Process reads it too, so after the
// first close the window no longer opens by itself.
void CGuildRankMini::TellAboutTheKey()
{
    CPlayerData* pd = ThePlayerData;
    if (pd->GuildRankHintShown)
        return;
    uihelpers::PrintSystemMessage(kRankMiniKeyHint, kRankMiniNoticeType);
    pd->GuildRankHintShown = 1;
}

int32_t CGuildRankMini::Process()
{
    const CPlayerData* pd = ThePlayerData;
    // A first value not yet announced opens the window once; after that only the key shows it.
    if (pd->GuildValues[0] == 0 || pd->GuildRankHintShown)
    {
        if (!shown)
            return 0;
    }
    else if (!shown)
    {
        shown = 1;
        return 0;
    }
    // Off the guild war map the flag is cleared, so the window is hidden there and leaves the
    // frame's input to other windows.
    if (pd->GetMapKind() != kGuildWarMapKind)
    {
        shown = 0;
        return 0;
    }
    const UiMouseState mouse = UiMouse();
    if (uihelpers::Contains(*this, mouse.x, mouse.y))
        CursorMode = kRankMiniCursorOverInterface;
    // DragMove still runs in the closing frame before 2 is returned; the hint is printed only the
    // first time.
    if (closeButton.UpdateAtStoredPos())
    {
        DragMove();
        TellAboutTheKey();
        return 2;
    }
    // Hovering the close button claims the input, so clicks on it never reach the windows below.
    if (closeButton.IsMouseOver(1))
        return 1;
    return DragMove() ? 1 : 0;
}

void CGuildRankMini::Render()
{
    const CPlayerData* pd = ThePlayerData;
    // The same two tests as Process, so a frame rendered before Process has hidden the window
    // draws nothing off the map.
    if (!shown || pd->GetMapKind() != kGuildWarMapKind)
        return;
    // The tint's alpha makes the panel translucent only while the stage modulates by it.
    if (GfxDevice* device = TheRenderer.Device())
        GfxStageModulate(*device, 0);
    panel.DrawTinted(kPanelTint, float(x), float(y));
    scrollBar.Render(x, y);
    closeButton.Render(x, y);
    for (int32_t i = 0; i < 3; ++i)
        TheRenderer.DrawTextBold(x + kRankMiniLabelX, y + kRankMiniLineY[i], kLabelColour,
                                 GetMsg(kRankMiniLabels[i]));
    char value[32];
    std::snprintf(value, sizeof value, "%d", int32_t(pd->GuildValues[0]));
    TheRenderer.DrawTextBold(x + kRankMiniValueX, y + kRankMiniLineY[0], 0xFFFFFFFF, value);
    // A second value missing from the ranking leaves the middle line with its label only.
    if (const GUILD_DATA2* guild = pd->GuildRanking.Lookup(pd->GuildValues[1]))
    {
        // strnlen keeps the copy inside the field when the name fills it with no terminator.
        const std::string name(guild->Name, strnlen(guild->Name, sizeof guild->Name));
        TheRenderer.DrawTextBold(x + kRankMiniValueX, y + kRankMiniLineY[1], 0xFFFFFFFF, name.c_str());
    }
    std::snprintf(value, sizeof value, "%d", int32_t(pd->GuildValues[2]));
    TheRenderer.DrawTextBold(x + kRankMiniValueX, y + kRankMiniLineY[2], 0xFFFFFFFF, value);
}
