#pragma once

#include "platform/input/Input.h"

#include <cstdint>
#include <memory>

// The keyboard: the 256-byte key states of the current and the previous poll side by side.
class SKeyboard
{
public:
    bool Create(InputSystem* system, uint32_t level);
    void Release();
    // Reads the device into the array that held the state before last; false when it cannot be read.
    bool Poll();
    bool IsKeyDown(uint8_t code) const { return (m_keys[m_current][code] & 0x80) != 0; }
    bool IsKeyPressed(uint8_t code) const
    {
        return m_keys[m_current][code] != m_keys[m_previous][code] && (m_keys[m_current][code] & 0x80);
    }
    bool IsKeyReleased(uint8_t code) const
    {
        return m_keys[m_current][code] != m_keys[m_previous][code] && !(m_keys[m_current][code] & 0x80);
    }
    const uint8_t* GetState(int index) const { return m_keys[index]; }
    int CurrentIndex() const { return m_current; }
    int PreviousIndex() const { return m_previous; }

private:
    std::unique_ptr<InputDevice> m_device;
    uint8_t m_keys[2][kInputKeyboardStateSize] = {};
    int32_t m_current = 0;
    int32_t m_previous = 1;
};

// The mouse: the 20-byte mouse records of the current and the previous poll side by side.
class SMouse
{
public:
    bool Create(InputSystem* system, uint32_t level);
    void Release();
    bool Poll();
    const InputMouseState& Current() const { return m_states[m_current]; }
    const InputMouseState& Previous() const { return m_states[m_previous]; }

private:
    std::unique_ptr<InputDevice> m_device;
    InputMouseState m_states[2] = {};
    int32_t m_current = 0;
    int32_t m_previous = 1;
};

// Owns the input system and the two devices.
class SDirectInput
{
public:
    SDirectInput() = default;
    ~SDirectInput();
    SDirectInput(const SDirectInput&) = delete;
    SDirectInput& operator=(const SDirectInput&) = delete;

    bool Create();
    bool CreateKeyboard();
    bool CreateMouse(bool exclusive, bool foreground);

    SKeyboard* GetKeyboard() const { return m_keyboard.get(); }
    SMouse* GetMouse() const { return m_mouse.get(); }

protected:
    void Destroy();

    std::unique_ptr<InputSystem> m_system;
    std::unique_ptr<SKeyboard> m_keyboard;
    std::unique_ptr<SMouse> m_mouse;
};
