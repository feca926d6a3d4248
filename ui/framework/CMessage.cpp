/*
 * Shows a popup box centred on the screen. Create sets the kind and position, takes the box and
 * check sprites from the sprite cache, builds the lines and buttons for that kind, and runs a
 * first Update. Update is then called each frame: it tracks hover, fades the box in, counts down
 * the timed kinds and returns the 1-based index of the button that fired, 2 when a timed kind runs
 * out, or 0. HoldButtons keeps the buttons idle for a while after creation. Render draws the box,
 * the check mark, the lines and the buttons, and the destructor gives the sprites back.
 */
#include "ui/framework/CMessage.h"

#include <algorithm>
#include <cstdio>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxStageModulate.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

namespace
{

// Offsets from the box's top-left corner. Every line starts at 26,45 and wraps at 204 pixels.
constexpr int32_t kLineX = 26, kLineY = 45, kLineWrap = 204;
constexpr int32_t kButtonY = 175;
constexpr int32_t kOkX = 46, kCancelX = 145, kSingleX = 95;

// A null text is copied as empty and converted to the region's code page to fit the fixed field.
void CopyText(char (&field)[CMessage::kTextSize], const char* text)
{
    platform::text::CopyToField(field, text ? text : "", platform::text::RegionCodePage());
}

} // namespace

CMessage::~CMessage()
{
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        cache->Release(boxImage);
        cache->Release(checkImage);
    }
    lines.clear();
    buttons.clear();
}

// Must run before AddKind: lines and buttons take x and y as their origin when they are made.
int32_t CMessage::Create(int32_t messageKind)
{
    kind = messageKind;
    x = (ScreenWidth - kWidth) / 2;
    y = (ScreenHeight - kHeight) / 2;
    // The old handles are released first, so a second Create does not keep extra cache references.
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        cache->Release(boxImage);
        cache->Release(checkImage);
        boxImage = cache->Acquire("message2.tga");
        checkImage = cache->Acquire("message_check.tga");
    }
    AddKind();
    return Update();
}

void CMessage::AddMessageButton(int32_t offsetX, const char* texture)
{
    AddButton(offsetX, kButtonY, 128, 32, 65, 25, nullptr, texture, 1, uihelpers::FourRowStrip());
}

void CMessage::AddCheckButton()
{
    // For kinds 0, 3 and 5 this is added before OK and Cancel, so the check box is buttons[0].
    AddButton(52, 147, 16, 16, 16, 16, nullptr, "chat_check.tga", 3, uihelpers::TickOnly());
    SetCheckPos(49, 144);
}

void CMessage::AddKind()
{
    // Each kind adds at most one line, so GetLine(0) is always the line that RewriteCountdownLine
    // and SetFirstLine change.
    auto line = [this](const char* text) { AddLine(kLineX, kLineY, kLineWrap, -1, 255, 255, 255, text); };
    auto okCancel = [this]
    {
        AddMessageButton(kOkX, "ok_button.tga");
        AddMessageButton(kCancelX, "cancel_button.tga");
    };
    auto singleOk = [this] { AddMessageButton(kSingleX, "ok_button.tga"); };
    switch (kind)
    {
    case 0:
    case 3:
    case 5:
        if (kind == 0)
            line("");
        else if (kind == 3)
            line(GetMsg(362));
        else
            line(GetMsg(ThePlayerData->Faction != 0 ? 364 : 363));
        AddCheckButton();
        okCancel();
        break;
    case 1:
    case 4:
    case 19:
        line("");
        okCancel();
        break;
    case 2:
    case 18:
    case 22:
        line("");
        singleOk();
        break;
    case 6:
    case 8:
    case 10:
    case 11:
    case 12:
    case 16:
    case 17:
    {
        static const struct
        {
            int32_t kind, message;
        } texts[] = {{6, 365}, {8, 366}, {10, 367}, {11, 368}, {12, 369}, {16, 10001}, {17, 10002}};
        for (const auto& t : texts)
            if (t.kind == kind)
                line(GetMsg(t.message));
        singleOk();
        break;
    }
    case 7:
    case 9:
        line("");
        AddMessageButton(kSingleX, "cancel_button.tga");
        break;
    case 13:
        line("Game Packet Error");
        singleOk();
        break;
    case 14:
        line("Game Delay Error");
        singleOk();
        break;
    case 15:
        SetMsgArg(MsgArgP, name);
        line(GetMsg(10000));
        okCancel();
        break;
    case 20:
    case 21:
        // Kinds 20 and 21 start at 11 seconds. The first frame truncates, for example 10.98 to 10,
        // and kind 21 gets no buttons.
        countdown = 11.0f;
        line("");
        if (kind == 20)
            okCancel();
        break;
    case 23:
        countdown = 31.0f;
        line("");
        okCancel();
        break;
    case 24:
        countdown = 15.0f;
        customText[0] = '\0';
        line("");
        okCancel();
        break;
    case 25:
        line("");
        break;
    default:
        break; // no lines, no buttons
    }
    // Every button of every kind fades to 0.6 alpha while disabled.
    for (auto& b : buttons)
        b->SetDisabledAlpha(0.6f);
}

void CMessage::RewriteCountdownLine()
{
    CStaticText* first = GetLine(0);
    if (!first)
        return;
    // Duel kinds show the player's duel text and kind 23 names the requester; every other kind
    // shows customText.
    const char* head = "";
    if (kind == 20 || kind == 21)
        head = ThePlayerData->DuelRequestText;
    else if (kind == 23)
    {
        SetMsgArg(MsgArgP, ThePlayerData->RequesterName);
        head = GetMsg(818);
    }
    else
        head = customText;
    // The head is a text of the server or the data: an argument, never the format.
    char text[CStaticText::kFormatBytes];
    std::snprintf(text, sizeof text, "%s\n%d%s", head, int32_t(countdown), GetMsg(10003));
    first->Clear();
    first->SetText(text);
}

int32_t CMessage::Update()
{
    const UiMouseState mouse = UiMouse();
    // The sums are done in 64 bits so that x + width cannot overflow; the box's edges count as
    // inside.
    hover = (x <= mouse.x && int64_t(mouse.x) <= int64_t(x) + width && y <= mouse.y &&
             int64_t(mouse.y) <= int64_t(y) + height)
                ? 1
                : 0;
    // Alpha rises by 8 per second, so the box is opaque 0.125 s after it appears.
    alpha = std::min(alpha + 8.0f * FrameElapsed, 1.0f);

    if (kind == 20 || kind == 21 || kind == 23 || kind == 24)
    {
        countdown = std::max(countdown - FrameElapsed, 0.0f);
        RewriteCountdownLine();
        // Only kinds 23 and 24 end on time, returning 2, the Cancel button's index in okCancel;
        // kinds 20 and 21 stay at 0 until a button answers.
        if ((kind == 23 || kind == 24) && countdown == 0.0f)
            return 2;
    }
    for (auto& l : lines)
        l->UpdateAtStoredPos();
    // Held buttons are not updated at all: a press they never saw cannot fire them on its
    // release once the hold is over.
    if (ButtonsHeld())
        return 0;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        if (!buttons[i]->UpdateAtStoredPos())
            continue;
        // When any button fires on a check-box kind, the setting is saved from the check's state:
        // pressState 1 writes FALSE and anything else writes TRUE.
        if (const char* key = CheckKey())
        {
            const bool ticked = buttons[0]->pressState == 1;
            SaveSetting("INTERFACE", key, ticked ? "FALSE" : "TRUE");
        }
        return int32_t(i) + 1;
    }
    return 0;
}

void CMessage::HoldButtons(float seconds)
{
    // A negative time becomes no hold. Counting starts again, so the frame that sets the hold is
    // not charged.
    buttonHold = std::max(seconds, 0.0f);
    holdCounting = false;
}

bool CMessage::ButtonsHeld()
{
    if (buttonHold <= 0.0f)
        return false;
    // The first call only starts the count. Example: a 0.5 s hold with 0.2 s frames reads 0.5,
    // 0.3, 0.1 and then 0, and the buttons work again on the fourth call.
    if (holdCounting)
        buttonHold = std::max(buttonHold - FrameElapsed, 0.0f);
    holdCounting = true;
    return buttonHold > 0.0f;
}

const char* CMessage::CheckKey() const
{
    switch (kind)
    {
    case 0:
        return "SHOW_MESSAGE_REPAIR";
    case 3:
        return "SHOW_MESSAGE_STORE";
    case 5:
        return "SHOW_MESSAGE_PRIEST";
    default:
        return nullptr;
    }
}

void CMessage::Render()
{
    if (GfxDevice* device = TheRenderer.Device())
        GfxTintedImageStates(*device);
    CResSpriteCache* cache = ResSpriteCache();
    // Alpha 0.5 gives 0.5 × 255 + 0.5 = 128 after truncation; it goes into the tint's top byte
    // over white.
    const uint32_t a = uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f + 0.5f);
    if (CResSprite* box = cache ? cache->Get(boxImage) : nullptr)
        box->image.DrawTinted((a << 24) | 0x00FFFFFFu, float(x), float(y));
    if (checkShown)
        if (CResSprite* check = cache ? cache->Get(checkImage) : nullptr)
            check->image.DrawTinted(0xFFFFFFFFu, float(x + checkX), float(y + checkY));
    for (auto& l : lines)
        l->RenderAtStoredPos();
    for (auto& b : buttons)
        b->Draw();
}

CStaticText* CMessage::GetLine(int32_t n)
{
    if (lines.empty())
        return nullptr;
    // An index out of range gives the last line; null comes only when there are no lines.
    if (n < 0 || size_t(n) >= lines.size())
        return lines.back().get();
    return lines[size_t(n)].get();
}

void CMessage::SetFirstLine(const char* text)
{
    if (CStaticText* line = GetLine(0))
    {
        line->Clear();
        line->SetText(text);
    }
}

void CMessage::SetName(const char* text)
{
    CopyText(name, text);
}

void CMessage::SetCustomText(const char* text)
{
    CopyText(customText, text);
}

bool CMessage::IsMouseOverPressed() const
{
    const CInput* input = TheInput;
    if (!input)
        return false;
    // hover comes from the last Update, so before the first Update this is false.
    return (input->GetLeftState() != 0 || input->GetRightState() != 0) && hover;
}

void CMessage::AddLine(int32_t offsetX, int32_t offsetY, int32_t wrapWidth, int32_t visibleLines, uint8_t red,
                       uint8_t green, uint8_t blue, const char* text)
{
    auto l = std::make_unique<CStaticText>();
    l->Create(x, y, offsetX, offsetY, wrapWidth, visibleLines, red, green, blue);
    l->SetText(text);
    lines.push_back(std::move(l));
}

void CMessage::AddButton(int32_t offsetX, int32_t offsetY, int32_t spriteWidth, int32_t spriteHeight,
                         int32_t hitWidth, int32_t hitHeight, const char* caption, const char* texture,
                         int32_t behaviour, const CButton::UvTable& uv)
{
    auto b = std::make_unique<CButton>();
    b->Create(x, y, offsetX, offsetY, spriteWidth, spriteHeight, hitWidth, hitHeight, caption, texture,
              behaviour, uv, nullptr);
    buttons.push_back(std::move(b));
}

void CMessage::SetCheckPos(int32_t cx, int32_t cy)
{
    checkShown = 1;
    checkX = cx;
    checkY = cy;
}
