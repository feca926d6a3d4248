/*
 * Converts SDL key codes and UTF-8 text into the X keysyms the engine takes: a fixed table serves
 * keys that type nothing, and a decoder yields code points that become Latin-1 or Unicode keysyms.
 */
#include "platform/web/WebKeys.h"

#include <SDL.h>

#include <array>
#include <utility>

namespace platform
{

namespace
{

// OR'd onto code points above Latin-1: U+20AC becomes 0x010020AC.
constexpr uint32_t kUnicodeKeysym = 0x01000000u;

// The bytes of the sequence a lead byte starts; 0 for a byte that starts none (a continuation
// byte, a lead that can only begin an overlong form, or one past U+10FFFF).
size_t SequenceLength(uint8_t lead)
{
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 are left out because every two-byte form they begin is overlong; E0 leads may
    // still be overlong and are caught by the smallest-value check in Utf8CodePoints.
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// clang-format off
constexpr std::array<std::pair<SDL_Keycode, uint32_t>, 38> kKeys = {{
    {SDLK_BACKSPACE, 0xFF08}, {SDLK_TAB, 0xFF09},      {SDLK_RETURN, 0xFF0D},   {SDLK_KP_ENTER, 0xFF8D},
    {SDLK_ESCAPE, 0xFF1B},    {SDLK_DELETE, 0xFFFF},   {SDLK_INSERT, 0xFF63},   {SDLK_HOME, 0xFF50},
    {SDLK_END, 0xFF57},       {SDLK_PAGEUP, 0xFF55},   {SDLK_PAGEDOWN, 0xFF56}, {SDLK_LEFT, 0xFF51},
    {SDLK_UP, 0xFF52},        {SDLK_RIGHT, 0xFF53},    {SDLK_DOWN, 0xFF54},     {SDLK_F1, 0xFFBE},
    {SDLK_F2, 0xFFBF},        {SDLK_F3, 0xFFC0},       {SDLK_F4, 0xFFC1},       {SDLK_F5, 0xFFC2},
    {SDLK_F6, 0xFFC3},        {SDLK_F7, 0xFFC4},       {SDLK_F8, 0xFFC5},       {SDLK_F9, 0xFFC6},
    {SDLK_F10, 0xFFC7},       {SDLK_F11, 0xFFC8},      {SDLK_F12, 0xFFC9},      {SDLK_LSHIFT, 0xFFE1},
    {SDLK_RSHIFT, 0xFFE2},    {SDLK_LCTRL, 0xFFE3},    {SDLK_RCTRL, 0xFFE4},    {SDLK_CAPSLOCK, 0xFFE5},
    {SDLK_LALT, 0xFFE9},      {SDLK_RALT, 0xFFEA},     {SDLK_LGUI, 0xFFEB},     {SDLK_RGUI, 0xFFEC},
    {SDLK_NUMLOCKCLEAR, 0xFF7F}, {SDLK_MENU, 0xFF67},
}};
// clang-format on

} // namespace

// A linear scan of the table; the first matching SDL code wins.
uint32_t KeysymForSdlKey(int32_t sdlKey)
{
    for (const auto& [key, keysym] : kKeys)
        if (key == sdlKey)
            return keysym;
    return 0;
}

uint32_t KeysymForCodePoint(uint32_t c)
{
    // DEL and the C1 controls 0x7F to 0x9F fall through to the check below and return 0, as do
    // code points below 0x20.
    if ((c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0xFF))
        return c;
    if (c < 0x100 || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        return 0;
    return kUnicodeKeysym | c;
}

std::vector<uint32_t> Utf8CodePoints(std::string_view text)
{
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size())
    {
        const auto lead = uint8_t(text[i]);
        const size_t length = SequenceLength(lead);
        // A bad lead, or a sequence cut short by the end of the text, skips one byte only, so
        // decoding resumes at the next byte.
        if (length == 0 || i + length > text.size())
        {
            ++i;
            continue;
        }
        // The lead keeps its payload bits, 0x7F >> length, which is 0x1F for two bytes. Example:
        // C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        uint32_t c = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (size_t k = 1; k < length; ++k)
        {
            const auto next = uint8_t(text[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // E0 80 80 decodes to 0, below the three-byte smallest 0x800, so it is overlong and only
        // its lead is skipped; its continuation bytes then fail SequenceLength one by one.
        if (!valid || c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            ++i;
            continue;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

} // namespace platform
