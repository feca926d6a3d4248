#pragma once

#include <cstdint>

// The program's key codes (DirectInput key codes) and the translation from SDL scancodes.
namespace KeyCode
{
constexpr uint8_t Escape = 0x01;
constexpr uint8_t Key1 = 0x02;
constexpr uint8_t Key0 = 0x0B;
constexpr uint8_t Back = 0x0E;
constexpr uint8_t Tab = 0x0F;
constexpr uint8_t Q = 0x10;
constexpr uint8_t W = 0x11;
constexpr uint8_t E = 0x12;
constexpr uint8_t Return = 0x1C;
constexpr uint8_t LControl = 0x1D;
constexpr uint8_t A = 0x1E;
constexpr uint8_t S = 0x1F;
constexpr uint8_t D = 0x20;
constexpr uint8_t LShift = 0x2A;
constexpr uint8_t Z = 0x2C;
constexpr uint8_t RShift = 0x36;
constexpr uint8_t LMenu = 0x38;
constexpr uint8_t Space = 0x39;
constexpr uint8_t F1 = 0x3B;
constexpr uint8_t F10 = 0x44;
constexpr uint8_t F11 = 0x57;
constexpr uint8_t F12 = 0x58;
constexpr uint8_t NumpadEnter = 0x9C;
constexpr uint8_t RControl = 0x9D;
constexpr uint8_t SysRq = 0xB7;
constexpr uint8_t RMenu = 0xB8;
constexpr uint8_t Home = 0xC7;
constexpr uint8_t Up = 0xC8;
constexpr uint8_t Prior = 0xC9;
constexpr uint8_t Left = 0xCB;
constexpr uint8_t Right = 0xCD;
constexpr uint8_t End = 0xCF;
constexpr uint8_t Down = 0xD0;
constexpr uint8_t Next = 0xD1;
constexpr uint8_t Insert = 0xD2;
constexpr uint8_t Delete = 0xD3;
} // namespace KeyCode

// Key code of an SDL scancode (SDL_Scancode value); 0 for keys the program has no code for.
uint8_t KeyCodeFromScancode(int32_t scancode);
