#pragma once

#include <cstdint>

#include "platform/window/Window.h"

// Message boxes with the Windows flags and answers, over platform/msgbox (which records and answers
// them by itself under the offscreen video driver). Texts are bytes in the region's code page.
namespace platform::window
{

// Flags: button set in the low four bits, icon in the next four.
constexpr uint32_t MbOk = 0x00;
constexpr uint32_t MbOkCancel = 0x01;
constexpr uint32_t MbYesNo = 0x04;
constexpr uint32_t MbIconStop = 0x10;
constexpr uint32_t MbIconQuestion = 0x20;
constexpr uint32_t MbIconExclamation = 0x30;
constexpr uint32_t MbIconInformation = 0x40;

// Answers.
constexpr int IdOk = 1;
constexpr int IdCancel = 2;
constexpr int IdYes = 6;
constexpr int IdNo = 7;

// Shows a modal box and returns the button pressed. A null caption gives "Error", as the system's
// default; a null text is empty. The owner is not used.
int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags);
// The same with UTF-16 texts.
int MessageBoxW(WindowHandle owner, const char16_t* text, const char16_t* caption, uint32_t flags);

} // namespace platform::window
