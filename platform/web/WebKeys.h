#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Keys and typed text as the web engine takes them: X keysyms.
namespace platform
{

// The keysym of a key that types no text (Enter, Backspace, the arrows, Tab, Escape, the function
// and modifier keys ...) from its SDL key code; 0 for keys that type text and keys it does not know.
uint32_t KeysymForSdlKey(int32_t sdlKey);

// The keysym that types one character: the character itself for printable Latin-1, 0x01000000 plus
// the code point above it; 0 for control characters, surrogates and values past U+10FFFF.
uint32_t KeysymForCodePoint(uint32_t codePoint);

// The code points of UTF-8 text; a byte that does not start a well-formed sequence (overlong,
// surrogate, past U+10FFFF, cut short) is skipped.
std::vector<uint32_t> Utf8CodePoints(std::string_view text);

} // namespace platform
