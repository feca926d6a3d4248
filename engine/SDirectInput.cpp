/*
 * Wraps the platform input system in one owner and two devices. Create makes the system, and it
 * must come first because CreateKeyboard and CreateMouse pass its pointer on; a null system makes
 * device creation fail. Each device's Poll swaps its current and previous arrays before reading,
 * so the pressed and released tests compare two consecutive polls.
 */
#include "engine/SDirectInput.h"

namespace
{

// Reads a device as the program always has: toggle the two arrays, read into the new current one,
// and when the read fails acquire the device again and read once more.
template <typename Read> bool PollDevice(InputDevice* device, int32_t& current, int32_t& previous, Read read)
{
    if (!device)
        return false;
    // The swap comes first: the last poll becomes the previous one, and the older state is
    // overwritten by the new read.
    std::swap(current, previous);
    device->Poll();
    if (read() == InputOk)
        return true;
    InputResult r;
    // The loop repeats only while Acquire reports the input lost. Any other result ends it, and
    // the read is then tried exactly once more.
    do
        r = device->Acquire();
    while (r == InputErrInputLost);
    device->Poll();
    return read() == InputOk;
}

// Creates a device of the given kind with its cooperative level and acquires it.
bool CreateDevice(InputSystem* system, InputDevice::Kind kind, uint32_t level,
                  std::unique_ptr<InputDevice>& device)
{
    if (!system)
        return false;
    device = system->CreateDevice(kind);
    if (!device)
        return false;
    if (device->SetCooperativeLevel(level) != InputOk)
        return false;
    // The result of Acquire is not checked; Poll acquires again whenever a read fails.
    device->Acquire();
    return true;
}

void ReleaseDevice(std::unique_ptr<InputDevice>& device)
{
    if (device)
    {
        // The device is unacquired before it is destroyed.
        device->Unacquire();
        device.reset();
    }
}

} // namespace

bool SKeyboard::Create(InputSystem* system, uint32_t level)
{
    return CreateDevice(system, InputDevice::Kind::Keyboard, level, m_device);
}

void SKeyboard::Release()
{
    ReleaseDevice(m_device);
}

bool SKeyboard::Poll()
{
    return PollDevice(m_device.get(), m_current, m_previous,
                      [this]
                      { return m_device->GetDeviceState(kInputKeyboardStateSize, m_keys[m_current]); });
}

bool SMouse::Create(InputSystem* system, uint32_t level)
{
    return CreateDevice(system, InputDevice::Kind::Mouse, level, m_device);
}

void SMouse::Release()
{
    ReleaseDevice(m_device);
}

bool SMouse::Poll()
{
    return PollDevice(m_device.get(), m_current, m_previous,
                      [this]
                      { return m_device->GetDeviceState(sizeof(InputMouseState), &m_states[m_current]); });
}

SDirectInput::~SDirectInput()
{
    Destroy();
}

void SDirectInput::Destroy()
{
    if (!m_system)
        return;
    // The devices are released before the system they were created from.
    if (m_keyboard)
    {
        m_keyboard->Release();
        m_keyboard.reset();
    }
    if (m_mouse)
    {
        m_mouse->Release();
        m_mouse.reset();
    }
    m_system.reset();
}

bool SDirectInput::Create()
{
    m_system = InputSystem::Create();
    return m_system != nullptr;
}

bool SDirectInput::CreateKeyboard()
{
    // Any earlier keyboard is replaced. The object exists even when Create fails, so GetKeyboard
    // is non-null after this call either way.
    m_keyboard = std::make_unique<SKeyboard>();
    // The keyboard is always non-exclusive and foreground.
    return m_keyboard->Create(m_system.get(), InputLevelNonExclusive | InputLevelForeground);
}

bool SDirectInput::CreateMouse(bool exclusive, bool foreground)
{
    m_mouse = std::make_unique<SMouse>();
    uint32_t level;
    // Exclusive access is honoured only in the foreground; background access is always
    // non-exclusive.
    if (foreground)
        level = (exclusive ? InputLevelExclusive : InputLevelNonExclusive) | InputLevelForeground;
    else
        level = InputLevelNonExclusive | InputLevelBackground;
    return m_mouse->Create(m_system.get(), level);
}
