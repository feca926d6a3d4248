/*
 * Builds and runs the NPC dialog. Init loads the background and sets up the text box and scroll
 * bar for the given rectangle. The Set calls then fill in the portrait, the name and role, the
 * text and one of two button sets. Only after CreateButtons has set buttonCount to 3 are the
 * buttons processed and drawn. Each Process records whether the mouse is inside, moves the dialog
 * when a press lands off the buttons and the scroll bar, syncs the text's top line with the scroll
 * bar and reports which button fired.
 */
#include "ui/services/CTalk.h"

#include <cstdio>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/services/CNpcWindow.h"

namespace
{

constexpr int32_t kFieldX = 65, kFieldWidth = 155, kNameY = 22, kRoleY = 46;

void CopyName(char (&field)[CTalk::kTextSize], const char* text)
{
    // A null name becomes an empty one; the copy uses the region's code page and stays inside the
    // 128-byte field.
    platform::text::CopyToField(field, text ? text : "", platform::text::RegionCodePage());
}

bool Inside(int32_t left, int32_t top, int32_t w, int32_t h, int32_t mx, int32_t my)
{
    // Edges are inclusive, and the right and bottom sums are taken in 64 bits so left + w never
    // wraps; with left 10 and w 5, both 10 and 15 are inside.
    return left <= mx && int64_t(mx) <= int64_t(left) + w && top <= my && int64_t(my) <= int64_t(top) + h;
}

} // namespace

CTalk::~CTalk()
{
    closeButton.ReleaseSprites();
    serviceButton.ReleaseSprites();
    secondButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CTalk::Init(int32_t wx, int32_t wy, int32_t w, int32_t h)
{
    x = wx;
    y = wy;
    width = w;
    height = h;
    background.Load("data/interface", "talk1_bg.tga", 256.0f, 512.0f);
    text.Create(x, y, 23, 89, 200, 12, 255, 255, 255);
    // Arrows and thumb from the first four cells of the scroll-bar sheet.
    scrollBar.CreateFlat(x, y, 228, 82, 13, 227, 13, 13, 1, 0, 13, 13, 227 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x, y, width, height, 0, 60.0f);
}

void CTalk::SetNpcFace(int32_t faceId)
{
    ThePlayerData->CurrentNpcFace = faceId;
    char file[32];
    // An id such as 12 gives the file name "12.tga"; 32 bytes hold any int32_t with its sign.
    std::snprintf(file, sizeof file, "%d.tga", faceId);
    portrait.Load("data/interface/NpcFace", file, 64.0f, 64.0f);
}

void CTalk::SetNpcName(const char* name, int32_t kind, int32_t subType)
{
    CopyName(npcName, name);
    char role[kTextSize] = {};
    ThePlayerData->GetNpcRoleText(role, sizeof role, kind, subType);
    CopyName(npcRole, role);
    npcSubType = int16_t(subType);
}

void CTalk::SetText(const char* message)
{
    text.Clear();
    text.SetText(message);
    // The range is set after the new text is in place, from its line count and the number of
    // visible lines.
    scrollBar.SetRange(float(text.lineCount), float(text.visibleLines));
}

void CTalk::CreateButtons(const char* serviceCaption, int32_t secondEnabled)
{
    closeButton.CreateClose(x, y, 228, 5, 2);
    serviceButton.Create(x, y, 53, 336, 65, 26, 65, 26, serviceCaption, "talk_blank_button.tga", 1,
                         uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    secondButton.Create(x, y, 145, 336, 65, 26, 65, 26, GetMsg(5293), "talk_blank_button.tga", 1,
                        uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    serviceButton.SetCaptionOffset(2, 1);
    secondButton.SetCaptionOffset(2, 1);
    secondButton.Enable(secondEnabled);
    buttonCount = 3;
}

void CTalk::SetServiceButtons(int32_t kind, int32_t secondEnabled)
{
    serviceKind = kind;
    // Kinds without a case below keep caption 5304. Kind 13 chooses its caption from the sub-type
    // that SetNpcName stored, so SetNpcName has to run first.
    int32_t caption = 5304;
    switch (kind)
    {
    case 1:
        caption = 5294;
        break;
    case 2:
        caption = 5300;
        break;
    case 3:
        caption = 5295;
        break;
    case 4:
        caption = 5303;
        break;
    case 5:
        caption = 5302;
        break;
    case 6:
        caption = 5299;
        break;
    case 11:
        caption = 5301;
        break;
    case 13:
        caption = npcSubType == 1 || npcSubType == 2 ? 5298 : 5297;
        break;
    case 14:
        caption = 5296;
        break;
    default:
        break;
    }
    CreateButtons(GetMsg(caption), secondEnabled);
}

void CTalk::SetShopButtons(int32_t shopKind, int32_t secondEnabled)
{
    // Shop kinds 9 and 8 have their own captions; every other shop kind shares caption 5294, the
    // one service kind 1 uses.
    CreateButtons(GetMsg(shopKind == 9 ? 5365 : shopKind == 8 ? 5363 : 5294), secondEnabled);
}

bool CTalk::IsMouseDownOver() const
{
    const CInput* input = TheInput;
    // True only while a mouse button is held and the last Process found the pointer inside the
    // dialog.
    return input && (input->GetLeftState() != 0 || input->GetRightState() != 0) && mouseOver == 1;
}

int32_t CTalk::Process()
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    mouseOver = Inside(x, y, width, height, mouse.x, mouse.y) ? 1 : 0;
    const CInput* input = TheInput;
    const int32_t right = input ? input->GetRightState() : 0;
    const bool onButton = buttonCount && (closeButton.IsMouseOver(0) || serviceButton.IsMouseOver(0) ||
                                          secondButton.IsMouseOver(0));
    // A press on the dialog itself (not on a button or the scroll bar) drags it; the drag then
    // follows the mouse until the button is released.
    if ((mouse.left == 1 && right == 0 && !onButton && !scrollBar.IsMouseOverArea(0)) || dragging)
        DragMove();
    scrollBar.Update(x, y);
    // While the thumb is held, the frame stops here with 100, before the text or the buttons
    // react.
    if (!scrollBar.thumbReleased)
        return ResultScrolling;
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);
    // Without buttons, before CreateButtons has run, the dialog only moves and scrolls and never
    // reports a result.
    if (!buttonCount)
        return 0;

    // All three buttons are updated on every frame; if more than one fires, the later one wins, so
    // the second button overrides service.
    int32_t result = 0;
    if (closeButton.Update(x, y))
        result = ResultClose;
    if (serviceButton.Update(x, y))
    {
        // For NPC type 13 with sub-type 1 or 2, which are the same sub-types that choose caption
        // 5298, the service button reports the second result instead.
        const bool resetNpc = ThePlayerData->NpcType == 13 && (npcSubType == 1 || npcSubType == 2);
        result = resetNpc ? ResultSecond : ResultService;
    }
    if (secondButton.Update(x, y))
        result = ResultSecond;
    return result;
}

void CTalk::Render()
{
    if (!visible)
        return;
    background.DrawTinted(0xFFFFFFFF, float(x), float(y));
    portrait.DrawTinted(0xFFFFFFFF, float(x + 7), float(y + 7));
    text.Render(x, y, 0, 0);
    scrollBar.Render(x, y);
    int w = 0, h = 0;
    // Role and name are centred in the 155-pixel field: a text 55 pixels wide starts at x + 65 +
    // 50.
    TheRenderer.MeasureText(npcRole, int(std::strlen(npcRole)), &w, &h, 0);
    TheRenderer.DrawTextF(x + kFieldX + (kFieldWidth - w) / 2, y + kRoleY, 0xFFFFFFFF, 0, "%s", npcRole);
    TheRenderer.MeasureText(npcName, int(std::strlen(npcName)), &w, &h, 0);
    TheRenderer.DrawTextF(x + kFieldX + (kFieldWidth - w) / 2, y + kNameY, 0xFFFFFFFF, 0, "%s", npcName);
    if (buttonCount)
    {
        closeButton.Render(x, y);
        serviceButton.Render(x, y);
        secondButton.Render(x, y);
    }
}
