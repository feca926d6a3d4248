/*
 * Draws the raid info box while the player is in a raid: a background that fades in under the
 * cursor, then the raid's item division and auto-join setting as two labelled lines. Process hides
 * the box outside a raid and otherwise only drags it. Service region 1 draws labels and values in
 * fixed columns with a selected font. Other regions draw each label and value as one line and
 * resize the box every frame to fit the longer line.
 */
#include "ui/hud/CUnionPartyInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/UiMouse.h"
#include "ui/hud/RaidWindowShared.h"

namespace
{

constexpr GfxColour kInfoText = GfxArgb(0xB2, 255, 255, 255);
constexpr int32_t kInfoDivisionLabel = 6524;
constexpr int32_t kInfoAutoJoinLabel = 6528;

bool InRaid()
{
    return ThePlayerData->InUnionParty;
}

// The division text: messages 6525, 6526 and 6527 for types 1, 2 and 4, none for any other.
const char* DivisionText(uint32_t type)
{
    switch (type)
    {
    case 1:
        return GetMsg(6525);
    case 2:
        return GetMsg(6526);
    case 4:
        return GetMsg(6527);
    default:
        // Any other type yields an empty string, so the formatting and drawing below still get a
        // valid pointer and show the label alone.
        return "";
    }
}

} // namespace

CUnionPartyInfo::CUnionPartyInfo()
{
    x = 90;
    y = 100;
    width = 125;
    height = 45;
    background.Load("data/interface", "message2.tga", 256, 256);
}

int32_t CUnionPartyInfo::Process()
{
    // Visibility is recomputed from raid membership on every call, so leaving the raid hides the
    // box on the next frame.
    visible = InRaid() ? 1 : 0;
    if (!visible)
        return 0;
    return DragMove();
}

bool CUnionPartyInfo::IsMouseOverPressed()
{
    const UiMouseState mouse = UiMouse();
    // A press counts only in a raid, while a button is busy, and with the cursor inside the box,
    // edges included. The right and bottom edges are summed in 64 bits so a large x plus width
    // cannot wrap.
    return InRaid() && raidui::AnyButtonBusy() && x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + width &&
           y <= mouse.y && int64_t(mouse.y) <= int64_t(y) + height;
}

void CUnionPartyInfo::Render()
{
    if (!InRaid())
        return;
    const CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    const bool over = x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + width && y <= mouse.y &&
                      int64_t(mouse.y) <= int64_t(y) + height;
    // The fade moves by FrameElapsed each frame and is capped at 0.5 on the way up and 0 on the
    // way down. For example, at 0.1 per frame the background reaches half opacity five frames
    // after the cursor enters.
    hoverAlpha = over ? std::min(hoverAlpha + FrameElapsed, 0.5f) : std::max(hoverAlpha - FrameElapsed, 0.0f);
    background.DrawPart(raidui::ColourOf(hoverAlpha, 1.0f, 1.0f, 1.0f), float(x), float(y), float(width),
                        float(height), 0.3f, 0.5f, 0.3f, 0.5f);
    const char* division = DivisionText(pd.UnionDivType);
    const char* autoJoin = GetMsg(pd.UnionAutoJoin ? 6529 : 6530);
    // Region 1 puts each value in a column at x + 70 and leaves the width as it is.
    if (TheGlobalDefine && TheGlobalDefine->GetServiceRegion() == 1)
    {
        GfxFont* font = TheRenderer.SelectFont(0);
        DrawD3DXText(font, x + 10, y + 10, kInfoText, GetMsg(kInfoDivisionLabel));
        DrawD3DXText(font, x + 70, y + 10, kInfoText, division);
        DrawD3DXText(font, x + 10, y + 25, kInfoText, GetMsg(kInfoAutoJoinLabel));
        DrawD3DXText(font, x + 70, y + 25, kInfoText, autoJoin);
        return;
    }
    char line1[512], line2[512];
    std::snprintf(line1, sizeof(line1), "%s %s", GetMsg(kInfoDivisionLabel), division);
    std::snprintf(line2, sizeof(line2), "%s %s", GetMsg(kInfoAutoJoinLabel), autoJoin);
    TheRenderer.DrawTextF(x + 10, y + 10, kInfoText, 0, "%s", line1);
    TheRenderer.DrawTextF(x + 10, y + 25, kInfoText, 0, "%s", line2);
    const int32_t w1 = TheRenderer.GetTextWidth(line1, int(std::strlen(line1)), 0);
    const int32_t w2 = TheRenderer.GetTextWidth(line2, int(std::strlen(line2)), 0);
    // The width becomes the longer line plus 10 pixels on each side, for example lines of 150 and
    // 120 pixels give 170. The hover and drag tests use the new width from the next frame on.
    width = std::max(w1, w2) + 20;
}
