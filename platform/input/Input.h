#pragma once

#include <array>
#include <cstdint>
#include <memory>

// Keyboard and mouse devices in the manner of DirectInput 8, fed by the window's SDL events
// (see InputEvents.h). Key states are indexed by DirectInput key codes, which stay the program's
// key codes. Main thread only.

enum InputResult : int32_t
{
    InputOk = 0,
    InputErrInputLost = 1,       // the device lost its input (window left the foreground); acquire again
    InputErrNotAcquired = 2,     // the device is not acquired
    InputErrOtherAppHasPrio = 3, // acquiring failed because the window is not in the foreground
    InputErrInvalidParam = 4,
};

// Cooperative level flags.
enum : uint32_t
{
    InputLevelExclusive = 0x1,
    InputLevelNonExclusive = 0x2,
    InputLevelForeground = 0x4,
    InputLevelBackground = 0x8,
};

// The mouse record of a poll: relative motion since the previous read, wheel motion (120 per
// notch, positive away from the user), eight button bytes with bit 7 set while down
// (0 left, 1 right, 2 middle, 3 and 4 the side buttons).
struct InputMouseState
{
    int32_t x;
    int32_t y;
    int32_t z;
    uint8_t buttons[8];
};
static_assert(sizeof(InputMouseState) == 20, "mouse state record is 20 bytes");

constexpr uint32_t kInputKeyboardStateSize = 256;

class InputDevice
{
public:
    enum class Kind
    {
        Keyboard,
        Mouse
    };

    explicit InputDevice(Kind kind);
    ~InputDevice();
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    Kind GetKind() const { return m_kind; }
    InputResult SetCooperativeLevel(uint32_t level);
    InputResult Acquire();
    InputResult Unacquire();
    InputResult Poll();
    // Keyboard: 256 bytes, one per key code. Mouse: 20 bytes (InputMouseState); reading the
    // mouse takes its accumulated motion.
    InputResult GetDeviceState(uint32_t size, void* out);

private:
    Kind m_kind;
    uint32_t m_level = InputLevelNonExclusive | InputLevelForeground;
    bool m_acquired = false;
    uint32_t m_focusSerial = 0;
};

// Stands for the DirectInput object: creates the two system devices.
class InputSystem
{
public:
    static std::unique_ptr<InputSystem> Create();
    std::unique_ptr<InputDevice> CreateDevice(InputDevice::Kind kind);
};

// Cursor in "screen" coordinates: the window's client coordinates moved by the window position.
void InputGetCursorPos(int32_t& x, int32_t& y);
void InputSetCursorPos(int32_t x, int32_t y);
void InputClientToScreen(int32_t& x, int32_t& y);
void InputScreenToClient(int32_t& x, int32_t& y);
// Show/hide counter as the system cursor keeps it: the cursor shows while the count is >= 0.
// Returns the new count.
int32_t InputShowCursor(bool show);
bool InputIsCursorShown();
// Keeps the pointer inside a client rectangle (right and bottom exclusive); null frees it.
struct InputRect
{
    int32_t left, top, right, bottom;
};
void InputClipCursor(const InputRect* rect);
bool InputGetClipRect(InputRect& rect);

// True while mouse button `button` (0 left, 1 right, 2 middle, 3 and 4 the side buttons) is
// held, as the window's events last reported it.
bool InputIsButtonDown(int button);
// True while the game window has the keyboard focus.
bool InputHasFocus();
// Current modifier state of the keyboard, read by the text entry (Shift+Insert).
bool InputIsShiftDown();
// The system's Caps Lock state as the window's key events last reported it.
bool InputIsCapsLockOn();

// The keys (by key code) whose press typed text since the last call: a character, or a change of
// the input method's composition, is put down to the key held down that went down last, when that
// key types text (Shift and the other modifiers leave it so). The record starts again empty.
std::array<bool, kInputKeyboardStateSize> InputTakeTypedKeys();

// Forgets every key, button, motion and cursor state (tests, and a window that is re-created).
void InputResetState();
