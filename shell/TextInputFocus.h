#pragma once

#include <cstdint>

// Non-zero while a text field (the chat line, the count dialog, a search box) has the keyboard:
// the world control step, the interface's cancel key and the hot keys then read no keys.
extern int32_t TextInputFocus;
