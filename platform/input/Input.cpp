#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"

#include <algorithm>
#include <cstring>

namespace
{

// What the events have told us so far. Main thread only.
struct InputState
{
    uint8_t keys[kInputKeyboardStateSize] = {};
    int32_t motionX = 0;
    int32_t motionY = 0;
    int32_t wheel = 0;
    uint8_t buttons[8] = {};
    // A press between two reads of its device is reported down by the next read even when the key
    // or button is up again by then, so that a quick tap counts for one frame.
    bool keyLatched[kInputKeyboardStateSize] = {};
    bool buttonLatched[8] = {};
    // What the last read of each device reported, to tell which changes no frame has seen yet.
    uint8_t keysReported[kInputKeyboardStateSize] = {};
    uint8_t buttonsReported[8] = {};
    // Keys that type no text (Enter, Tab, Escape, the arrows): text typed after one of them waits
    // until a frame has read the key.
    bool keyOrdersText[kInputKeyboardStateSize] = {};
    // The key held down that went down last, when it types text: the text that comes next is its
    // (0: none).
    uint8_t typingKey = 0;
    // Keys whose press typed text since InputTakeTypedKeys last took them.
    bool keyTyped[kInputKeyboardStateSize] = {};
    uint32_t readCount = 0;
    bool focused = true;
    // Counts focus losses, so a device can tell that it lost its input since it was acquired.
    uint32_t focusSerial = 0;
    int32_t cursorX = 0; // client coordinates
    int32_t cursorY = 0;
    int32_t showCount = 0;
    bool clipped = false;
    InputRect clip = {};
    bool warpPending = false;
    int32_t warpX = 0;
    int32_t warpY = 0;
    SDL_Window* window = nullptr;
};

InputState& State()
{
    static InputState state;
    return state;
}

void WindowOrigin(int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
    if (State().window)
        SDL_GetWindowPosition(State().window, &x, &y);
}

int ButtonByte(uint8_t sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    case SDL_BUTTON_X1:
        return 3;
    case SDL_BUTTON_X2:
        return 4;
    default:
        return -1;
    }
}

void ApplyClip(InputState& s)
{
    if (!s.clipped)
        return;
    s.cursorX = std::clamp(s.cursorX, s.clip.left, std::max(s.clip.left, s.clip.right - 1));
    s.cursorY = std::clamp(s.cursorY, s.clip.top, std::max(s.clip.top, s.clip.bottom - 1));
}

void LoseFocus(InputState& s)
{
    s.focused = false;
    ++s.focusSerial;
    std::memset(s.keys, 0, sizeof(s.keys));
    std::memset(s.buttons, 0, sizeof(s.buttons));
    std::memset(s.keyLatched, 0, sizeof(s.keyLatched));
    std::memset(s.buttonLatched, 0, sizeof(s.buttonLatched));
    // Nothing of it is waiting for a frame any more: the next read reports everything up.
    std::memset(s.keysReported, 0, sizeof(s.keysReported));
    std::memset(s.buttonsReported, 0, sizeof(s.buttonsReported));
    s.typingKey = 0;
    s.motionX = s.motionY = s.wheel = 0;
}

// Modifiers and lock keys change the text of the keys after them.
bool ModifiesText(const SDL_Keysym& key)
{
    const SDL_Scancode sc = key.scancode;
    return (sc >= SDL_SCANCODE_LCTRL && sc <= SDL_SCANCODE_RGUI) || sc == SDL_SCANCODE_CAPSLOCK ||
           sc == SDL_SCANCODE_NUMLOCKCLEAR || sc == SDL_SCANCODE_SCROLLLOCK || sc == SDL_SCANCODE_MODE;
}

// Keys with a character of their own type it.
bool TypesText(const SDL_Keysym& key)
{
    const SDL_Scancode sc = key.scancode;
    if (sc >= SDL_SCANCODE_KP_DIVIDE && sc <= SDL_SCANCODE_KP_PERIOD)
        return sc != SDL_SCANCODE_KP_ENTER;
    const SDL_Keycode sym = key.sym;
    return (sym & SDLK_SCANCODE_MASK) == 0 && sym >= 0x20 && sym != SDLK_DELETE;
}

// Neither kind of key needs its frame before the text that follows.
bool TypesOrModifiesText(const SDL_Keysym& key)
{
    return ModifiesText(key) || TypesText(key);
}

// A key going down: the text that follows belongs to it when it types text; a key that types none
// (Enter, Tab, the arrows) ends the typing of the key before it, a modifier does not.
void NoteKeyDown(InputState& s, uint8_t code, const SDL_Keysym& key)
{
    if (TypesText(key))
        s.typingKey = code;
    else if (!ModifiesText(key))
        s.typingKey = 0;
}

// Text (a character, or the input method's composition changing) is the typing key's.
void NoteText(InputState& s, const char* utf8)
{
    if (utf8 && utf8[0] && s.typingKey != 0)
        s.keyTyped[s.typingKey] = true;
}

bool KeyUnseen(const InputState& s, uint8_t code)
{
    return s.keyLatched[code] || s.keys[code] != s.keysReported[code];
}

bool ButtonUnseen(const InputState& s, int b)
{
    return s.buttonLatched[b] || s.buttons[b] != s.buttonsReported[b];
}

bool AnyButtonUnseen(const InputState& s)
{
    for (int b = 0; b < 8; ++b)
        if (ButtonUnseen(s, b))
            return true;
    return false;
}

bool TextMustWait(const InputState& s)
{
    if (AnyButtonUnseen(s))
        return true;
    for (uint32_t code = 1; code < kInputKeyboardStateSize; ++code)
        if (s.keyOrdersText[code] && KeyUnseen(s, uint8_t(code)))
            return true;
    return false;
}

} // namespace

void InputHandleEvent(const SDL_Event& event)
{
    InputState& s = State();
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        uint8_t code = KeyCodeFromScancode(event.key.keysym.scancode);
        if (code == 0)
            break;
        if (event.type == SDL_KEYDOWN)
        {
            if (!(s.keys[code] & 0x80))
                s.keyLatched[code] = true;
            s.keyOrdersText[code] = !TypesOrModifiesText(event.key.keysym);
            NoteKeyDown(s, code, event.key.keysym);
        }
        else if (s.typingKey == code)
            s.typingKey = 0;
        s.keys[code] = event.type == SDL_KEYDOWN ? 0x80 : 0x00;
        break;
    }
    case SDL_TEXTINPUT:
        NoteText(s, event.text.text);
        break;
    case SDL_TEXTEDITING:
        NoteText(s, event.edit.text);
        break;
    case SDL_TEXTEDITING_EXT:
        NoteText(s, event.editExt.text);
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            break;
        if (s.warpPending && event.motion.x == s.warpX && event.motion.y == s.warpY)
        {
            // The motion our own warp caused is no motion of the device.
            s.warpPending = false;
        }
        else
        {
            s.motionX += event.motion.xrel;
            s.motionY += event.motion.yrel;
        }
        s.cursorX = event.motion.x;
        s.cursorY = event.motion.y;
        ApplyClip(s);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        int b = ButtonByte(event.button.button);
        if (b >= 0)
        {
            if (event.type == SDL_MOUSEBUTTONDOWN && !(s.buttons[b] & 0x80))
                s.buttonLatched[b] = true;
            s.buttons[b] = event.type == SDL_MOUSEBUTTONDOWN ? 0x80 : 0x00;
        }
        s.cursorX = event.button.x;
        s.cursorY = event.button.y;
        ApplyClip(s);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        int32_t y = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            y = -y;
        s.wheel += y * 120;
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            LoseFocus(s);
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            s.focused = true;
        break;
    default:
        break;
    }
}

bool InputMustWait(const SDL_Event& event)
{
    const InputState& s = State();
    switch (event.type)
    {
    case SDL_KEYDOWN:
    {
        const uint8_t code = KeyCodeFromScancode(event.key.keysym.scancode);
        return code != 0 && !event.key.repeat && KeyUnseen(s, code);
    }
    case SDL_MOUSEBUTTONDOWN:
    {
        const int b = ButtonByte(event.button.button);
        return b >= 0 && ButtonUnseen(s, b);
    }
    case SDL_MOUSEMOTION:
        // The frame reads one pointer position: the one of its click, not where the pointer went
        // on to before a slow frame came round.
        return event.motion.which != SDL_TOUCH_MOUSEID && AnyButtonUnseen(s);
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
    case SDL_TEXTEDITING_EXT:
        return TextMustWait(s);
    default:
        return false;
    }
}

bool InputKeySeenDown(uint8_t code)
{
    return (State().keysReported[code] & 0x80) != 0;
}

std::array<bool, kInputKeyboardStateSize> InputTakeTypedKeys()
{
    InputState& s = State();
    std::array<bool, kInputKeyboardStateSize> typed{};
    std::copy(std::begin(s.keyTyped), std::end(s.keyTyped), typed.begin());
    std::fill(std::begin(s.keyTyped), std::end(s.keyTyped), false);
    return typed;
}

uint32_t InputReadCount()
{
    return State().readCount;
}

void InputSetWindow(SDL_Window* window)
{
    State().window = window;
}

void InputResetState()
{
    SDL_Window* window = State().window;
    const uint32_t reads = State().readCount;
    State() = InputState{};
    State().window = window;
    State().readCount = reads;
}

// Declared for the tests in tests/kit/StateQueries.h.
bool InputAtRestForTest()
{
    const InputState& s = State();
    const auto none = [](const auto& values)
    { return std::all_of(std::begin(values), std::end(values), [](auto v) { return !v; }); };
    return none(s.keys) && none(s.keyLatched) && none(s.buttons) && none(s.buttonLatched) && s.motionX == 0 &&
           s.motionY == 0 && s.wheel == 0 && !s.clipped && s.showCount == 0;
}

bool InputHasFocus()
{
    return State().focused;
}

bool InputIsShiftDown()
{
    const InputState& s = State();
    return (s.keys[KeyCode::LShift] & 0x80) || (s.keys[KeyCode::RShift] & 0x80);
}

bool InputIsCapsLockOn()
{
    return (SDL_GetModState() & KMOD_CAPS) != 0;
}

// --- devices ---

InputDevice::InputDevice(Kind kind) : m_kind(kind) {}

InputDevice::~InputDevice() = default;

InputResult InputDevice::SetCooperativeLevel(uint32_t level)
{
    bool exclusive = level & InputLevelExclusive;
    bool nonExclusive = level & InputLevelNonExclusive;
    bool foreground = level & InputLevelForeground;
    bool background = level & InputLevelBackground;
    if (exclusive == nonExclusive || foreground == background)
        return InputErrInvalidParam;
    m_level = level;
    return InputOk;
}

InputResult InputDevice::Acquire()
{
    if ((m_level & InputLevelForeground) && !State().focused)
        return InputErrOtherAppHasPrio;
    m_acquired = true;
    m_focusSerial = State().focusSerial;
    return InputOk;
}

InputResult InputDevice::Unacquire()
{
    if (!m_acquired)
        return InputErrNotAcquired;
    m_acquired = false;
    return InputOk;
}

InputResult InputDevice::Poll()
{
    return m_acquired ? InputOk : InputErrNotAcquired;
}

InputResult InputDevice::GetDeviceState(uint32_t size, void* out)
{
    InputState& s = State();
    if (!m_acquired)
        return InputErrNotAcquired;
    if ((m_level & InputLevelForeground) && (!s.focused || m_focusSerial != s.focusSerial))
    {
        m_acquired = false;
        return InputErrInputLost;
    }
    if (m_kind == Kind::Keyboard)
    {
        if (size != kInputKeyboardStateSize || !out)
            return InputErrInvalidParam;
        for (uint32_t code = 0; code < kInputKeyboardStateSize; ++code)
        {
            s.keysReported[code] = s.keyLatched[code] ? 0x80 : s.keys[code];
            s.keyLatched[code] = false;
        }
        std::memcpy(out, s.keysReported, kInputKeyboardStateSize);
        ++s.readCount;
        return InputOk;
    }
    if (size != sizeof(InputMouseState) || !out)
        return InputErrInvalidParam;
    InputMouseState m{};
    m.x = s.motionX;
    m.y = s.motionY;
    m.z = s.wheel;
    for (int b = 0; b < 8; ++b)
    {
        s.buttonsReported[b] = s.buttonLatched[b] ? 0x80 : s.buttons[b];
        s.buttonLatched[b] = false;
    }
    std::memcpy(m.buttons, s.buttonsReported, sizeof(m.buttons));
    ++s.readCount;
    s.motionX = s.motionY = s.wheel = 0;
    std::memcpy(out, &m, sizeof(m));
    return InputOk;
}

std::unique_ptr<InputSystem> InputSystem::Create()
{
    return std::make_unique<InputSystem>();
}

std::unique_ptr<InputDevice> InputSystem::CreateDevice(InputDevice::Kind kind)
{
    return std::make_unique<InputDevice>(kind);
}

// --- cursor ---

bool InputIsButtonDown(int button)
{
    return button >= 0 && button < 8 && (State().buttons[button] & 0x80) != 0;
}

void InputGetCursorPos(int32_t& x, int32_t& y)
{
    x = State().cursorX;
    y = State().cursorY;
    InputClientToScreen(x, y);
}

void InputSetCursorPos(int32_t x, int32_t y)
{
    InputState& s = State();
    InputScreenToClient(x, y);
    s.cursorX = x;
    s.cursorY = y;
    ApplyClip(s);
    if (s.window)
    {
        s.warpPending = true;
        s.warpX = s.cursorX;
        s.warpY = s.cursorY;
        SDL_WarpMouseInWindow(s.window, s.cursorX, s.cursorY);
    }
}

void InputClientToScreen(int32_t& x, int32_t& y)
{
    int32_t ox, oy;
    WindowOrigin(ox, oy);
    x += ox;
    y += oy;
}

void InputScreenToClient(int32_t& x, int32_t& y)
{
    int32_t ox, oy;
    WindowOrigin(ox, oy);
    x -= ox;
    y -= oy;
}

int32_t InputShowCursor(bool show)
{
    InputState& s = State();
    s.showCount += show ? 1 : -1;
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(s.showCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return s.showCount;
}

bool InputIsCursorShown()
{
    return State().showCount >= 0;
}

void InputClipCursor(const InputRect* rect)
{
    InputState& s = State();
    s.clipped = rect != nullptr;
    if (rect)
        s.clip = *rect;
    if (s.window)
    {
        if (rect)
        {
            SDL_Rect r{rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top};
            SDL_SetWindowMouseRect(s.window, &r);
        }
        else
        {
            SDL_SetWindowMouseRect(s.window, nullptr);
        }
    }
    ApplyClip(s);
}

bool InputGetClipRect(InputRect& rect)
{
    if (!State().clipped)
        return false;
    rect = State().clip;
    return true;
}
