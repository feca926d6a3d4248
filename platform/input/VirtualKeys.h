#pragma once

#include <cstdint>

// Windows virtual-key codes of SDL keys, for the key messages of the game window (the keyboard
// device itself works with key codes, see KeyCodes.h). Letters and digits follow the keyboard
// layout (the key that types "A" is 0x41); the other keys go by position. 0 for keys without one.
uint32_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode);
// The key's own side code where the key messages carry the shared one (left Shift 0xA0, right
// Shift 0xA1, left and right Ctrl 0xA2, 0xA3, left and right Alt 0xA4, 0xA5; their messages say
// Shift, Ctrl, Alt); 0 for other keys. Only the key-state query knows it.
uint32_t SideVirtualKeyFromSdl(int32_t scancode);

namespace VirtualKey
{
constexpr uint32_t LeftButton = 0x01;
constexpr uint32_t Back = 0x08;
constexpr uint32_t Tab = 0x09;
constexpr uint32_t Return = 0x0D;
constexpr uint32_t Shift = 0x10;
constexpr uint32_t Control = 0x11;
constexpr uint32_t Menu = 0x12;
constexpr uint32_t Escape = 0x1B;
constexpr uint32_t Space = 0x20;
constexpr uint32_t Insert = 0x2D;
constexpr uint32_t Delete = 0x2E;
constexpr uint32_t F1 = 0x70;
constexpr uint32_t F10 = 0x79;
constexpr uint32_t LeftShift = 0xA0;
constexpr uint32_t RightShift = 0xA1;
constexpr uint32_t LeftControl = 0xA2;
constexpr uint32_t RightControl = 0xA3;
constexpr uint32_t LeftMenu = 0xA4;
constexpr uint32_t RightMenu = 0xA5;
} // namespace VirtualKey
