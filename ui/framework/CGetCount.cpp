/*
 * Runs the stack-count dialog. The constructor places it around the mouse and builds its five
 * buttons. Process handles either the arrows and OK/Cancel, or the typed-entry mode. Render draws
 * the dialog and, while editing, pulls the entered text into typedText. Process parses that text
 * when Enter is pressed, so a typed value reaches Process only through the Render call that came
 * before it.
 */
#include "ui/framework/CGetCount.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"

namespace
{

constexpr int32_t kKoreanLanguage = 18;
constexpr int32_t kCountFieldWidth = 150;

// One half of a two-part strip as the five button states.
CButton::UvTable HalfUv(bool right)
{
    // All five states get the same rectangle, so these buttons look the same in every state. For
    // example, right = true gives u 0.5 to 1.0 and v 0 to 1.
    CButton::UvTable uv{};
    const float left = right ? 0.5f : 0.0f;
    for (size_t state = 0; state < 5; ++state)
    {
        uv[state * 4 + 0] = left;
        uv[state * 4 + 1] = left + 0.5f;
        uv[state * 4 + 2] = 0.0f;
        uv[state * 4 + 3] = 1.0f;
    }
    return uv;
}

bool RightButtonIdle()
{
    return !TheInput || TheInput->GetRightState() == 0;
}

bool EnterPressed()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard &&
           (keyboard->IsKeyPressed(KeyCode::Return) || keyboard->IsKeyPressed(KeyCode::NumpadEnter));
}

} // namespace

CGetCount::CGetCount(int32_t maximum) : maxCount(maximum < 1 ? 1 : maximum)
{
    // The count starts at 10, or at maxCount when maxCount is smaller.
    count = maxCount <= 10 ? maxCount : 10;
    const UiMouseState mouse = UiMouse();
    // Centres the 164 by 100 dialog on the mouse, then clamps it to the screen. For example, a
    // mouse at (50, 30) gives (-32, -20), which becomes (0, 0).
    x = mouse.x - 82;
    y = mouse.y - 50;
    if (x < 0)
        x = 0;
    if (mouse.x + 82 > ScreenWidth)
        x = ScreenWidth - 164;
    if (y < 0)
        y = 0;
    if (mouse.y + 50 > ScreenHeight)
        y = ScreenHeight - 100;
    background.Load("data/interface", "change_item.tga", 256.0f, 128.0f);
    okButton.Create(x, y, 29, 69, 46, 20, 46, 20, nullptr, "stats_on_button.tga", 1, HalfUv(false), nullptr);
    cancelButton.Create(x, y, 88, 69, 46, 20, 46, 20, nullptr, "stats_on_button.tga", 1, HalfUv(true),
                        nullptr);
    upButton.Create(x, y, 108, 31, 22, 22, 22, 22, nullptr, "stats_on_select_button.tga", 1, HalfUv(false),
                    nullptr);
    downButton.Create(x, y, 129, 31, 22, 22, 22, 22, nullptr, "stats_on_select_button.tga", 1, HalfUv(true),
                      nullptr);
    closeButton.CreateClose(x, y, 138, 1, 1);
}

CGetCount::~CGetCount()
{
    // Ending an open edit clears the text-entry flag on TheInput.
    if (editing)
        StopEditing();
    for (CButton* b : {&okButton, &cancelButton, &upButton, &downButton, &closeButton})
        b->ReleaseSprites();
}

bool CGetCount::InNumberField(int32_t mx, int32_t my) const
{
    return mx >= x + 25 && mx <= x + 106 && my >= y + 35 && my <= y + 49;
}

void CGetCount::StopEditing()
{
    // TheInput is used without a check, so it must exist while editing.
    TheInput->textEntryActive = 0;
    editing = 0;
}

int32_t CGetCount::ParseCount(const char* text, int32_t maximum)
{
    int64_t value = 0;
    // The null check lets a null text read as no digits. Before each step the value is at most
    // maximum, so value * 10 + 9 fits in int64.
    for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p)
    {
        value = value * 10 + (*p - '0');
        if (value > maximum)
        {
            value = maximum; // saturated: more digits only make it larger
            break;
        }
    }
    // Examples: an empty text or "0" gives 1. With maximum 20, "99" passes 20 at its second digit
    // and gives 20. With maximum 50, "12a" gives 12.
    if (value < 1)
        value = 1;
    if (value > maximum)
        value = maximum;
    return int32_t(value);
}

void CGetCount::TakeTypedText(const char* entered, const char* composition)
{
    const int page = platform::text::RegionCodePage();
    std::string joined = entered ? entered : "";
    if (composition)
        joined += composition;
    // Keeps at most 31 bytes and never splits a character of the region code page.
    const size_t n = platform::text::SafePrefixLength(joined, sizeof(typedText) - 1, page);
    std::memcpy(typedText, joined.data(), n);
    typedText[n] = '\0';
}

int32_t CGetCount::Process()
{
    const UiMouseState mouse = UiMouse();
    const bool press = mouse.left == 1 && RightButtonIdle();
    if (editing)
    {
        // Clicking outside the field ends the edit without applying the typed text, so count keeps
        // its old value.
        if (press && !InNumberField(mouse.x, mouse.y))
        {
            StopEditing();
            return 0;
        }
        if (!EnterPressed())
            return 0;
        platform::window::GetAsyncKeyState(int(VirtualKey::Return)); // the Enter is this dialog's
        StopEditing();
        if (TheTextInput)
            TheTextInput->Clear();
        // count only changes here, from the text the last Render stored.
        count = ParseCount(typedText, maxCount);
        return 0;
    }
    // Buttons are checked in order and the first one that fires decides the result. OK returns
    // count, which is always at least 1 and never above maxCount.
    if (okButton.Update(x, y))
        return count;
    if (cancelButton.Update(x, y))
        return -1;
    if (upButton.Update(x, y))
    {
        // The arrows wrap. With maxCount 5, up from 5 gives 1 and down from 1 gives 5.
        count = count >= maxCount ? 1 : count + 1;
        return 0;
    }
    if (downButton.Update(x, y))
    {
        count = count <= 1 ? maxCount : count - 1;
        return 0;
    }
    if (closeButton.Update(x, y))
        return -1;
    if (press && InNumberField(mouse.x, mouse.y))
    {
        TheInput->textEntryActive = 1;
        if (TheTextInput)
            TheTextInput->Clear();
        // Clearing both the shared text input and typedText keeps the old count's text out of the
        // new entry.
        typedText[0] = '\0';
        editing = 1;
    }
    return 0;
}

void CGetCount::Render()
{
    background.Draw(float(x), float(y));
    if (editing && TheTextInput)
    {
        // Setup runs every frame while editing and limits the entry to kTypedChars characters.
        TheTextInput->Setup(kTypedChars, kCountFieldWidth, true, false);
        TheRenderer.DrawEditText(x + 30, y + 37, x + 30, y + 37, 0);
        const bool korean = TheTextInput->GetPrimaryLanguage() == kKoreanLanguage;
        // For Korean, the unfinished composition is added, so a syllable still being typed is
        // included in typedText.
        TakeTypedText(TheTextInput->GetText(), korean ? TheTextInput->GetCompositionText() : nullptr);
    }
    else
    {
        char text[16];
        std::snprintf(text, sizeof(text), "%d", count);
        TheRenderer.DrawTextClipped(x + 30, y + 37, 255, 255, 255, 0, 160, text);
    }
    for (CButton* b : {&okButton, &cancelButton, &upButton, &downButton, &closeButton})
        b->Render(x, y);
}
