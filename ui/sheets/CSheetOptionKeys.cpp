// The two key pages of the options window: boxes that capture a key for a binding.

#include <cmath>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "platform/input/VirtualKeys.h"
#include "platform/region/ServiceRegion.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/KeyCapture.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/sheets/KeyTable.h"

namespace
{

// Key codes as KeyTable stores them, compared against the table entries below.
constexpr int32_t kEscape = 1;
constexpr int32_t kReturn = 28;
constexpr int32_t kKanji = 148;
// Binding index on the game-key page whose box takes Escape as a key instead of cancelling.
constexpr int32_t kCloseKey = 19;
// Message ids passed to CMessage::Create when a key is rejected.
constexpr int32_t kAlreadyBoundPopup = 10;
constexpr int32_t kReservedPopup = 11;
constexpr GfxColour kLabelColour = 0xffe5f3a0u;

struct KeyBox
{
    int32_t left, top, right, bottom;
};

// The box of a binding on its page, in panel coordinates (edges inclusive).
KeyBox KeyBoxOf(bool plusPage, int32_t binding)
{
    // On the plus page the boxes form two columns, one row every 31 pixels; binding 3 is row 1,
    // right column, at 285..334 × 97..113.
    if (plusPage)
    {
        const int32_t row = binding / 2;
        const int32_t left = binding % 2 == 0 ? 116 : 285;
        const int32_t top = 66 + 31 * row;
        return {left, top, left + 49, top + 16};
    }
    // Game keys form two blocks of five rows by two columns; binding 13 falls in block 1, slot 3,
    // at 116..165 × 314..331.
    const int32_t block = binding / 10; // KEY0..9 above, KEY10..19 below
    const int32_t inBlock = binding % 10;
    const int32_t left = inBlock < 5 ? 116 : 285;
    const int32_t top = (block == 0 ? 66 : 221) + 31 * (inBlock % 5);
    return {left, top, left + 49, top + 17};
}

// Returns the first box containing the point, or -1 when none does.
int32_t KeyBoxUnder(bool plusPage, int32_t mx, int32_t my)
{
    const int32_t count = plusPage ? kExtraKeyBindingCount : kKeyBindingCount;
    for (int32_t i = 0; i < count; ++i)
    {
        const KeyBox b = KeyBoxOf(plusPage, i);
        if (mx >= b.left && mx <= b.right && my >= b.top && my <= b.bottom)
            return i;
    }
    return -1;
}

} // namespace

// Both capture indices are always cleared; the shared flags are touched only when a capture was
// running, and KeyCaptureEnded is raised only when ended is true.
void CSheetOption::EndKeyCapture(bool ended)
{
    const bool running = GameKeyCapture >= 0 || PlusKeyCapture >= 0 || KeyCaptureActive;
    GameKeyCapture = PlusKeyCapture = -1;
    if (!running)
        return;
    KeyCaptureActive = 0;
    TheInput->textEntryActive = 0;
    if (ended)
        KeyCaptureEnded = 1;
}

CSheetOption::KeyAnswer CSheetOption::ReadCapturedKey(bool plusPage)
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    if (!keyboard)
        return {};
    int32_t entry = -1;
    // Table order decides between several held keys: the first entry held down wins, and codes of
    // 256 or more are never read here.
    for (int32_t i = 0; i < kKeyTableSize && entry < 0; ++i)
        if (KeyTable[i].code < 256 && keyboard->IsKeyDown(uint8_t(KeyTable[i].code)))
            entry = i;
    // With no key held, nothing is accepted and the capture simply stays open for the next frame.
    if (entry < 0)
        return {};
    const int32_t code = KeyTable[entry].code;
    const char* label = KeyTable[entry].label;
    // The Kanji key of region 4 switches the input mode there; it is never bound.
    if (plusPage && ServiceRegion == 4 && code == kKanji)
        return {};
    if (code == kReturn)
        platform::window::GetAsyncKeyState(int(VirtualKey::Return)); // take Enter's press
    // Escape is returned before the duplicate check so that ProcessKeys can decide whether it
    // cancels or binds.
    if (code == kEscape)
        return {true, kEscape, label};

    const COptionWorkingSet& w = Working;
    const int32_t own = plusPage ? PlusKeyCapture : GameKeyCapture;
    bool bound = false;
    // A code counts as taken by any binding on either page, except the box now being captured on
    // its own page.
    for (int32_t i = 0; i < kKeyBindingCount && !bound; ++i)
        bound = (plusPage || i != own) && w.GameKeys[size_t(i)] == code;
    for (int32_t i = 0; i < kExtraKeyBindingCount && !bound; ++i)
        bound = (!plusPage || i != own) && w.PlusKeys[size_t(i)] == code;
    if (bound || IsReservedKey(code))
    {
        // While this popup exists, ProcessKeys reads no more keys.
        Popup = uihelpers::Make<CMessage>();
        if (Popup)
            Popup->Create(bound ? kAlreadyBoundPopup : kReservedPopup);
        return {};
    }
    return {true, code, label};
}

CSheetOption::KeyAnswer CSheetOption::CaptureGameKey()
{
    return ReadCapturedKey(false);
}

CSheetOption::KeyAnswer CSheetOption::CapturePlusKey()
{
    return ReadCapturedKey(true);
}

int32_t CSheetOption::ProcessKeys()
{
    const bool plusPage = Page == PagePlusKeys;
    float& blink = plusPage ? PlusKeyBlinkMs : GameKeyBlinkMs;
    // The blink counter runs in milliseconds on every frame of the page, whether or not a capture
    // is open.
    blink += FrameElapsed * 1000.0f;
    if (PageButtons[0].Update(PanelX, PanelY))
    {
        WriteSettings(Page);
        EndKeyCapture(false);
        PageRequest = PageMenu;
        return 1;
    }
    if (PageButtons[1].Update(PanelX, PanelY) || PageCloseButton.Update(PanelX, PanelY))
    {
        EndKeyCapture(false);
        PageRequest = PageMenu;
        return 1;
    }
    if (PageButtons[2].Update(PanelX, PanelY))
    {
        // Reset changes only the working copies; nothing is written until OK.
        Working.ResetPage(Page);
        EndKeyCapture(false);
        return 1;
    }

    const UiMouseState mouse = UiMouse();
    // A press on a box starts a capture there, replacing any running one; a press elsewhere ends a
    // running capture without binding.
    if (mouse.FreshPress())
    {
        const int32_t box = KeyBoxUnder(plusPage, mouse.x - PanelX, mouse.y - PanelY);
        if (box >= 0)
        {
            // Only the current page's capture index is set, so at most one box captures at a time.
            GameKeyCapture = plusPage ? -1 : box;
            PlusKeyCapture = plusPage ? box : -1;
            blink = 0.0f;
            KeyCaptureActive = 1;
            TheInput->textEntryActive = 1;
            if (TheTextInput)
                TheTextInput->Clear();
            return 1;
        }
        if (GameKeyCapture >= 0 || PlusKeyCapture >= 0)
        {
            EndKeyCapture(true);
            return 1;
        }
    }

    const int32_t box = plusPage ? PlusKeyCapture : GameKeyCapture;
    if (box < 0 || Popup)
        return 0;
    const KeyAnswer answer = plusPage ? CapturePlusKey() : CaptureGameKey();
    if (!answer.accepted)
        return 0;
    // Escape cancels, except on the closing key's own box, which takes it.
    if (answer.code != kEscape || (!plusPage && box == kCloseKey))
    {
        if (plusPage)
        {
            Working.PlusKeys[size_t(box)] = answer.code;
            // The table index is stored beside the code, and RenderKeys uses it to draw the label.
            Working.PlusKeyIndex[size_t(box)] = FindKeyIndex(answer.code);
        }
        else
        {
            Working.GameKeys[size_t(box)] = answer.code;
            Working.GameKeyIndex[size_t(box)] = FindKeyIndex(answer.code);
        }
    }
    EndKeyCapture(true);
    // A capture ended by Return also raises KeyCaptureEnter, whether or not Return was bound.
    if (answer.code == kReturn)
        KeyCaptureEnter = 1;
    return 1;
}

void CSheetOption::RenderKeys()
{
    const bool plusPage = Page == PagePlusKeys;
    const int32_t count = plusPage ? kExtraKeyBindingCount : kKeyBindingCount;
    const int32_t capturing = plusPage ? PlusKeyCapture : GameKeyCapture;
    const float blink = plusPage ? PlusKeyBlinkMs : GameKeyBlinkMs;
    for (int32_t i = 0; i < count; ++i)
    {
        const KeyBox b = KeyBoxOf(plusPage, i);
        const int32_t bx = PanelX + b.left, by = PanelY + b.top - 1;
        if (i == capturing)
        {
            // The capturing box shows an underscore 400 ms on and 400 ms off; for example, blink
            // 1250 gives fmod 50, so it is shown.
            if (std::fmod(blink, 800.0f) < 400.0f)
                TheRenderer.DrawTextCentered(bx, by, 50, 20, kLabelColour, "%s", "_");
            continue;
        }
        const int32_t index = plusPage ? Working.PlusKeyIndex[size_t(i)] : Working.GameKeyIndex[size_t(i)];
        // An index outside the table draws no label for that box.
        if (index >= 0 && index < kKeyTableSize)
            TheRenderer.DrawTextCentered(bx, by, 50, 20, kLabelColour, "%s", KeyTable[index].label);
    }
}
