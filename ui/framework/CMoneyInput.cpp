/*
 * A centred dialog in which the player types an amount, with OK, Cancel and close buttons. The
 * constructor starts editing at once and takes the shared text entry, so the player can type
 * without clicking the field. Typed text reaches the entry only through Render, which copies the
 * text input back every frame while editing. Process then ends editing on Enter or a press outside
 * the field, capping the entry. Once editing has ended, OK parses the entry into the caller's
 * amount. Region 4 collects digits from released keys into keyBuffer and moves them to the entry
 * when editing stops.
 */
#include "ui/framework/CMoneyInput.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/KeyCodes.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

// Compared with the text input's primary language: when it matches, the unfinished IME composition
// is joined to the committed text.
constexpr int32_t kMoneyKoreanLanguage = 18;
// The width given to the text input's Setup every frame while editing.
constexpr int32_t kMoneyEntryWidth = 150;
// The system message shown when OK finds an entry that does not fit in 32 bits.
constexpr int32_t kMoneyTooLargeMessage = 468;
// The keyboard-state digits of region 4.
constexpr int32_t kMoneyKeyDigitRegion = 4;

// False when there is no input object or keyboard; otherwise true on a fresh Return or keypad
// Enter.
bool MoneyEnterWentDown()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard &&
           (keyboard->IsKeyPressed(KeyCode::Return) || keyboard->IsKeyPressed(KeyCode::NumpadEnter));
}

void CopyMoneyText(char (&dst)[CMoneyInput::kEntryBytes], const char* src)
{
    // A null source is written as an empty string, using the region's code page.
    platform::text::CopyToField(dst, src ? src : "", platform::text::RegionCodePage());
}

} // namespace

CMoneyInput::CMoneyInput()
{
    // The dialog's corner sits 100 pixels left of and 55 above the screen centre.
    x = ScreenWidth / 2 - 100;
    y = ScreenHeight / 2 - 55;
    background.Load("data/interface", "change_money.tga", 256.0f, 128.0f);
    const CButton::UvTable strip = uihelpers::FourRowStrip();
    closeButton.CreateClose(x, y, 172, 2, 1);
    okButton.Create(x, y, 24, 64, 128, 32, 65, 25, nullptr, "ok_button.tga", 1, strip, nullptr);
    cancelButton.Create(x, y, 109, 64, 128, 32, 65, 25, nullptr, "cancel_button.tga", 1, strip, nullptr);
    // Editing is on from the start, so the first keys typed already go into the entry.
    StartEditing();
}

CMoneyInput::~CMoneyInput()
{
    // Gives the shared text entry back whether or not editing is still on, so no text entry stays
    // open after the dialog is deleted.
    if (TheTextInput)
        TheTextInput->EnableIME(false);
    TheInput->textEntryActive = 0;
    for (CButton* b : {&closeButton, &okButton, &cancelButton})
        b->ReleaseSprites();
}

// Reads digits until the first non-digit: "12ab" gives 12, and "" or null gives 0 and true. The
// check runs after each digit, so "4294967296" fails on its last digit and leaves amount as it
// was. The 64-bit sum cannot overflow, since it is at most UINT32_MAX * 10 + 9.
bool CMoneyInput::ParseAmount(const char* text, uint32_t& amount)
{
    uint64_t value = 0;
    for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + uint64_t(*p - '0');
        if (value > UINT32_MAX)
            return false; // every further digit only makes it larger
    }
    amount = uint32_t(value);
    return true;
}

void CMoneyInput::TakeTypedText(const char* committed, const char* composition)
{
    std::string joined = committed ? committed : "";
    if (composition)
        joined += composition;
    // Region 4 keeps its digits in keyBuffer; every other region writes the entry directly.
    CopyMoneyText(ServiceRegion == kMoneyKeyDigitRegion ? keyBuffer : entry, joined.c_str());
}

bool CMoneyInput::InEntryField(int32_t mx, int32_t my) const
{
    // The field's rectangle relative to the dialog, edges included.
    return mx >= x + 25 && mx <= x + 136 && my >= y + 35 && my <= y + 50;
}

void CMoneyInput::StartEditing()
{
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        // Clearing the text input also empties the entry on the next Render, which copies the text
        // input back, so clicking the field again starts from nothing.
        TheTextInput->Clear();
    }
    if (ServiceRegion == kMoneyKeyDigitRegion)
        keyBuffer[0] = '\0';
    editing = 1;
    // The chat input is closed so the typed keys go only to this entry.
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
}

void CMoneyInput::StopEditing()
{
    // Region 4's digits become the entry before it is capped.
    if (ServiceRegion == kMoneyKeyDigitRegion)
        CopyMoneyText(entry, keyBuffer);
    if (TheTextInput)
    {
        TheTextInput->Clear();
        TheTextInput->EnableIME(false);
    }
    editing = 0;
    TheInput->textEntryActive = 0;
    CapEntry();
}

// An entry that does not fit in 32 bits, or that is above kCap, is rewritten as kCap: "4100000000"
// and "99999999999" both become "4000000000".
void CMoneyInput::CapEntry()
{
    uint32_t amount = 0;
    if (!ParseAmount(entry, amount) || amount > kCap)
        std::snprintf(entry, sizeof entry, "%u", kCap);
}

void CMoneyInput::TakeReleasedKey()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    if (!keyboard)
        return;
    // The buffer holds at most kMaxDigits digits and its terminator, well within its 50 bytes.
    const size_t length = std::strlen(keyBuffer);
    // Keys 1 to 9, then 0: the codes run from Key1 to Key0.
    for (uint8_t code = KeyCode::Key1; code <= KeyCode::Key0; ++code)
        if (keyboard->IsKeyReleased(code))
        {
            // The first released digit ends the frame's work even when the buffer is full, so a
            // Backspace released in the same frame is ignored.
            if (length < kMaxDigits)
            {
                keyBuffer[length] = code == KeyCode::Key0 ? '0' : char('1' + (code - KeyCode::Key1));
                keyBuffer[length + 1] = '\0';
            }
            return;
        }
    if (keyboard->IsKeyReleased(KeyCode::Back) && length > 0)
        keyBuffer[length - 1] = '\0';
}

int32_t CMoneyInput::Process(uint32_t& amount)
{
    const UiMouseState mouse = UiMouse();
    const bool press = mouse.FreshPress();
    // While editing, no button is updated, so a press on OK only ends editing and a second press
    // is needed to accept.
    if (editing)
    {
        if (ServiceRegion == kMoneyKeyDigitRegion)
            TakeReleasedKey();
        if (press && InEntryField(mouse.x, mouse.y))
            StartEditing();
        else if (press || MoneyEnterWentDown())
            StopEditing();
        return kOpen;
    }
    if (press && InEntryField(mouse.x, mouse.y))
    {
        StartEditing();
        return kOpen;
    }
    if (okButton.Update(x, y))
    {
        // In region 4 the entry is taken again from keyBuffer, which CapEntry does not touch. A
        // value beyond 32 bits keeps the dialog open with a message.
        if (ServiceRegion == kMoneyKeyDigitRegion)
            CopyMoneyText(entry, keyBuffer);
        uint32_t value = 0;
        if (!ParseAmount(entry, value))
        {
            uihelpers::PrintSystemMessage(kMoneyTooLargeMessage, 17);
            return kOpen;
        }
        amount = value;
        return kAccepted;
    }
    // When Cancel fires, the close button is not updated in that frame.
    if (cancelButton.Update(x, y) || closeButton.Update(x, y))
        return kCancelled;
    return kOpen;
}

void CMoneyInput::Render()
{
    background.Draw(float(x), float(y));
    for (CButton* b : {&closeButton, &okButton, &cancelButton})
        b->Render(x, y);
    if (editing)
    {
        if (!TheTextInput)
            return;
        // Set up again every frame with the digit limit and the field width before the text is
        // drawn.
        TheTextInput->Setup(int32_t(kMaxDigits), kMoneyEntryWidth, true, false);
        if (ServiceRegion == kMoneyKeyDigitRegion)
            TheTextInput->SetTextF("%s", keyBuffer);
        TheRenderer.DrawEditText(x + 37, y + 37, x + 37, y + 37, 0);
        const bool korean = TheTextInput->GetPrimaryLanguage() == kMoneyKoreanLanguage;
        // Reading the text back after drawing is the only way typed text reaches the entry or
        // keyBuffer.
        TakeTypedText(TheTextInput->GetText(), korean ? TheTextInput->GetCompositionText() : nullptr);
        return;
    }
    // The capped entry always fits in 32 bits, so the parse that follows cannot fail.
    CapEntry();
    uint32_t amount = 0;
    ParseAmount(entry, amount);
    char text[32];
    CPlayerData::FormatNumberEx(amount, text, sizeof text, 0);
    uint8_t r = 255, g = 255, b = 255;
    // Without the feature the amount is drawn white.
    if (FeatureDefined(Feature::TextLengthColours))
        CPlayerData::GetRGBByTextLength(text, r, g, b);
    const int32_t length = int32_t(std::strlen(text));
    // Right-aligned at about 6 pixels a character: a 5-character text starts at x + 90. The colour
    // is fully opaque.
    TheRenderer.DrawTextF(x + 120 - 6 * length, y + 37,
                          GfxColour(0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b)), 0,
                          "%s", text);
}
