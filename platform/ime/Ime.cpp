/*
 * Turns SDL keyboard, text-editing and text-input events into ImeMessage entries with wParam and
 * lParam, and keeps the input-method state that callers query. ImeHandleEvent feeds one
 * process-wide ImeState, whose queue callers drain in order with ImeTakeMessage. Composition text,
 * attributes, clauses and cursor are replaced as a whole on each edit and returned as copies.
 * Conversion mode, open status, layout and candidate list are stored values with getters and
 * setters.
 */
#include "platform/ime/Ime.h"
#include "platform/ime/ImeEvents.h"

#include "platform/input/VirtualKeys.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"

#include <deque>

namespace
{

constexpr uint32_t kDefaultLayout = 0x04090409;

// One static instance holds everything; composing says whether a start message has been posted
// without its end message yet.
struct ImeState
{
    std::deque<ImeMessage> queue;
    bool associated = true;
    bool composing = false;
    std::u16string composition;
    std::u16string result;
    std::vector<uint8_t> attributes;
    std::vector<uint32_t> clauses;
    int32_t cursor = 0;
    uint32_t conversionMode = 0;
    bool open = false;
    uint32_t layout = 0; // 0: not known yet
    bool hasCandidates = false;
    ImeCandidateList candidates;
};

ImeState& State()
{
    static ImeState state;
    return state;
}

void Post(uint32_t message, uint64_t wParam, int64_t lParam)
{
    State().queue.push_back({message, wParam, lParam});
}

void SetComposition(const char* utf8, int32_t start, int32_t length)
{
    ImeState& s = State();
    s.composition = platform::text::ToUtf16(utf8 ? utf8 : "", platform::text::kCodePageUtf8);
    int32_t n = static_cast<int32_t>(s.composition.size());
    // The cursor is clamped into the string: start 7 on 5 UTF-16 units gives 5, and a negative
    // start gives 0. Then length units from the cursor are marked target-converted, so start 2 and
    // length 2 mark units 2 and 3.
    s.cursor = start < 0 ? 0 : (start > n ? n : start);
    s.attributes.assign(s.composition.size(), ImeAttrInput);
    if (length > 0)
        for (int32_t i = s.cursor; i < n && i < s.cursor + length; ++i)
            s.attributes[static_cast<size_t>(i)] = ImeAttrTargetConverted;
    // One clause spanning the whole composition, as start and end offsets.
    s.clauses = {0, static_cast<uint32_t>(n)};
}

void OnEditing(const char* utf8, int32_t start, int32_t length)
{
    ImeState& s = State();
    bool empty = !utf8 || !utf8[0];
    // An empty edit ends a running composition, first announcing the cleared string; with none
    // running it posts nothing.
    if (empty)
    {
        if (s.composing)
        {
            SetComposition("", 0, 0);
            Post(ImeMsg::ImeComposition, 0, ImeCompStr | ImeCompAttr | ImeCursorPos);
            Post(ImeMsg::ImeEndComposition, 0, 0);
            s.composing = false;
        }
        return;
    }
    // The first non-empty edit starts a composition and also marks the input method open.
    if (!s.composing)
    {
        s.composing = true;
        s.open = true;
        Post(ImeMsg::ImeStartComposition, 0, 0);
    }
    SetComposition(utf8, start, length);
    Post(ImeMsg::ImeComposition, 0, ImeCompStr | ImeCompAttr | ImeCompClause | ImeCursorPos);
}

void OnText(const char* utf8)
{
    ImeState& s = State();
    if (!utf8 || !utf8[0])
        return;
    // Text arriving during a composition is its commit: posted as a result string, followed by the
    // end message.
    if (s.composing)
    {
        // The input method committed its composition.
        s.result = platform::text::ToUtf16(utf8, platform::text::kCodePageUtf8);
        SetComposition("", 0, 0);
        Post(ImeMsg::ImeComposition, 0, ImeResultStr);
        Post(ImeMsg::ImeEndComposition, 0, 0);
        s.composing = false;
        return;
    }
    // In service region 3 each UTF-16 unit is posted as its own Char. Elsewhere the text is
    // converted to the system code page and each byte is posted separately, so a double-byte
    // character gives two Char messages.
    if (ServiceRegion == 3)
    {
        for (char16_t u : platform::text::ToUtf16(utf8, platform::text::kCodePageUtf8))
            Post(ImeMsg::Char, u, 1);
        return;
    }
    for (char c : platform::text::FromUtf8(utf8, platform::text::kCodePageSystem))
        Post(ImeMsg::Char, static_cast<uint8_t>(c), 1);
}

// Key messages: wParam the virtual key, lParam the repeat count 1, the scan code in bits 16-23,
// bit 30 the previous state (set for a repeat and for a release) and bit 31 for a release.
void OnKey(const SDL_KeyboardEvent& key)
{
    uint32_t vk = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
    if (vk == 0)
        return;
    bool down = key.type == SDL_KEYDOWN;
    // Alt held, or the Menu or F10 key itself, turns the message into its Sys variant.
    bool system = (key.keysym.mod & KMOD_ALT) || vk == VirtualKey::Menu || vk == VirtualKey::F10;
    // Example: releasing a key of scan code 0x1E gives 1 | 0x1E << 16 | 1 << 30 | 1 << 31.
    int64_t lParam = 1 | (static_cast<int64_t>(key.keysym.scancode & 0xFF) << 16);
    if (!down)
        lParam |= (int64_t(1) << 30) | (int64_t(1) << 31);
    else if (key.repeat)
        lParam |= int64_t(1) << 30;
    uint32_t message =
        down ? (system ? ImeMsg::SysKeyDown : ImeMsg::KeyDown) : (system ? ImeMsg::SysKeyUp : ImeMsg::KeyUp);
    Post(message, vk, lParam);
}

void OnKeyDown(const SDL_KeyboardEvent& key)
{
    // During a composition these keys post no Char.
    if (State().composing)
        return;
    // Only these keys get a Char from key presses; printable text arrives through SDL_TEXTINPUT.
    switch (key.keysym.sym)
    {
    case SDLK_BACKSPACE:
        Post(ImeMsg::Char, 8, 1);
        break;
    case SDLK_TAB:
        Post(ImeMsg::Char, 9, 1);
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        Post(ImeMsg::Char, 13, 1);
        break;
    case SDLK_ESCAPE:
        Post(ImeMsg::Char, 27, 1);
        break;
    default:
        break;
    }
}

} // namespace

void ImeHandleEvent(const SDL_Event& event)
{
    switch (event.type)
    {
    case SDL_TEXTEDITING:
        OnEditing(event.edit.text, event.edit.start, event.edit.length);
        break;
    case SDL_TEXTEDITING_EXT:
        OnEditing(event.editExt.text, event.editExt.start, event.editExt.length);
        break;
    case SDL_TEXTINPUT:
        OnText(event.text.text);
        break;
    case SDL_KEYDOWN:
        // The key message is queued before the Char that OnKeyDown may add.
        OnKey(event.key);
        OnKeyDown(event.key);
        break;
    case SDL_KEYUP:
        OnKey(event.key);
        break;
    default:
        break;
    }
}

bool ImeTakeMessage(ImeMessage& message)
{
    ImeState& s = State();
    if (s.queue.empty())
        return false;
    message = s.queue.front();
    s.queue.pop_front();
    return true;
}

void ImePostMessage(uint32_t message, uint64_t wParam, int64_t lParam)
{
    Post(message, wParam, lParam);
}

bool ImeHasContext()
{
    return State().associated;
}

void ImeAssociateContext(bool associate)
{
    State().associated = associate;
}

std::u16string ImeGetCompositionString()
{
    return State().composition;
}

std::u16string ImeGetResultString()
{
    return State().result;
}

std::vector<uint8_t> ImeGetCompositionAttributes()
{
    return State().attributes;
}

std::vector<uint32_t> ImeGetCompositionClauses()
{
    return State().clauses;
}

int32_t ImeGetCursorPos()
{
    return State().cursor;
}

void ImeCancelComposition()
{
    ImeState& s = State();
    // Clears the composition without posting composition or end messages; SDL's own composition is
    // cleared only when its video subsystem is running.
    s.composing = false;
    SetComposition("", 0, 0);
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ClearComposition();
}

uint32_t ImeGetConversionMode()
{
    return State().conversionMode;
}

void ImeSetConversionMode(uint32_t mode)
{
    State().conversionMode = mode;
}

bool ImeGetOpenStatus()
{
    return State().open;
}

void ImeSetOpenStatus(bool open)
{
    State().open = open;
}

uint32_t ImeGetKeyboardLayout()
{
    ImeState& s = State();
    // Resolved once from the system code page and cached until ImeSetKeyboardLayout replaces it.
    if (s.layout == 0)
    {
        // Until the system says otherwise, the input method of the region's double-byte code page
        // (so that its compositions convert to the region's text), else a Western keyboard.
        switch (platform::text::SystemCodePage())
        {
        case 932:
            s.layout = 0xE0010411;
            break;
        case 936:
            s.layout = 0xE0010804;
            break;
        case 949:
            s.layout = 0xE0010412;
            break;
        case 950:
            s.layout = 0xE0010404;
            break;
        default:
            s.layout = kDefaultLayout;
            break;
        }
    }
    return s.layout;
}

void ImeSetKeyboardLayout(uint32_t layout)
{
    State().layout = layout;
    // The new layout travels in lParam.
    Post(ImeMsg::InputLangChange, 0, static_cast<int64_t>(layout));
}

bool ImeIsImeLayout(uint32_t layout)
{
    // A layout counts as an input method when its top four bits are 0xE.
    return (layout & 0xF0000000u) == 0xE0000000u;
}

bool ImeGetImeFileName(uint32_t, std::string& name)
{
    // Always reports no file name.
    name.clear();
    return false;
}

bool ImeGetCandidateList(ImeCandidateList& list)
{
    if (!State().hasCandidates)
        return false;
    list = State().candidates;
    return true;
}

void ImeSetCandidateList(const ImeCandidateList* list)
{
    State().hasCandidates = list != nullptr;
    // The list is copied; a null list clears it and makes ImeGetCandidateList return false.
    State().candidates = list ? *list : ImeCandidateList{};
}

void ImeCloseCandidate()
{
    ImeSetCandidateList(nullptr);
}

void ImeSetCandidatePageStart(uint32_t start)
{
    // Without a candidate list, the page start is ignored.
    if (State().hasCandidates)
        State().candidates.pageStart = start;
}

void ImeSetCompositionWindow(int32_t x, int32_t y)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Rect r{x, y, 1, 1};
    SDL_SetTextInputRect(&r);
}

bool ImeGetClipboardText(std::u16string& text)
{
    text.clear();
    if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_HasClipboardText())
        return false;
    // The SDL string must be released with SDL_free after conversion.
    char* utf8 = SDL_GetClipboardText();
    if (!utf8)
        return false;
    text = platform::text::ToUtf16(utf8, platform::text::kCodePageUtf8);
    SDL_free(utf8);
    return true;
}

bool ImeSetClipboardText(const std::u16string& text)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // SDL returns 0 on success.
    return SDL_SetClipboardText(platform::text::FromUtf16(text, platform::text::kCodePageUtf8).c_str()) == 0;
}

// Declared for the tests in tests/kit/StateQueries.h.
void ImeResetState()
{
    // Replaces the whole state, queue and cached layout included.
    State() = ImeState{};
}
