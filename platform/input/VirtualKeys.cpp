/*
 * Translates SDL key events into Windows virtual-key codes. VirtualKeyFromSdl checks three things
 * in turn: the layout's keycode for Latin letters and digits, then a position table for the other
 * keys, then the scancode position for letters and digits the layout does not type.
 * SideVirtualKeyFromSdl is a separate lookup for the left and right modifier codes that the table
 * merges. Neither function keeps any state.
 */
#include "platform/input/VirtualKeys.h"

#include <SDL.h>

namespace
{

// Pairs a physical key position with the virtual-key code reported for it.
struct ScancodeKey
{
    SDL_Scancode scancode;
    uint32_t vk;
};

// Searched linearly, so the first entry for a scancode wins. Both Shift keys, both Ctrl keys and
// both Alt keys map to one shared code per pair, as the main and keypad Enter keys do;
// SideVirtualKeyFromSdl supplies the separate left and right codes.
constexpr ScancodeKey kByPosition[] = {
    {SDL_SCANCODE_BACKSPACE, 0x08},    {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_RETURN, 0x0D},
    {SDL_SCANCODE_KP_ENTER, 0x0D},     {SDL_SCANCODE_LSHIFT, 0x10},       {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LCTRL, 0x11},        {SDL_SCANCODE_RCTRL, 0x11},        {SDL_SCANCODE_LALT, 0x12},
    {SDL_SCANCODE_RALT, 0x12},         {SDL_SCANCODE_PAUSE, 0x13},        {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_ESCAPE, 0x1B},       {SDL_SCANCODE_SPACE, 0x20},        {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_PAGEDOWN, 0x22},     {SDL_SCANCODE_END, 0x23},          {SDL_SCANCODE_HOME, 0x24},
    {SDL_SCANCODE_LEFT, 0x25},         {SDL_SCANCODE_UP, 0x26},           {SDL_SCANCODE_RIGHT, 0x27},
    {SDL_SCANCODE_DOWN, 0x28},         {SDL_SCANCODE_PRINTSCREEN, 0x2C},  {SDL_SCANCODE_INSERT, 0x2D},
    {SDL_SCANCODE_DELETE, 0x2E},       {SDL_SCANCODE_LGUI, 0x5B},         {SDL_SCANCODE_RGUI, 0x5C},
    {SDL_SCANCODE_APPLICATION, 0x5D},  {SDL_SCANCODE_KP_0, 0x60},         {SDL_SCANCODE_KP_1, 0x61},
    {SDL_SCANCODE_KP_2, 0x62},         {SDL_SCANCODE_KP_3, 0x63},         {SDL_SCANCODE_KP_4, 0x64},
    {SDL_SCANCODE_KP_5, 0x65},         {SDL_SCANCODE_KP_6, 0x66},         {SDL_SCANCODE_KP_7, 0x67},
    {SDL_SCANCODE_KP_8, 0x68},         {SDL_SCANCODE_KP_9, 0x69},         {SDL_SCANCODE_KP_MULTIPLY, 0x6A},
    {SDL_SCANCODE_KP_PLUS, 0x6B},      {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F},    {SDL_SCANCODE_F1, 0x70},           {SDL_SCANCODE_F2, 0x71},
    {SDL_SCANCODE_F3, 0x72},           {SDL_SCANCODE_F4, 0x73},           {SDL_SCANCODE_F5, 0x74},
    {SDL_SCANCODE_F6, 0x75},           {SDL_SCANCODE_F7, 0x76},           {SDL_SCANCODE_F8, 0x77},
    {SDL_SCANCODE_F9, 0x78},           {SDL_SCANCODE_F10, 0x79},          {SDL_SCANCODE_F11, 0x7A},
    {SDL_SCANCODE_F12, 0x7B},          {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_SCROLLLOCK, 0x91},
    {SDL_SCANCODE_SEMICOLON, 0xBA},    {SDL_SCANCODE_EQUALS, 0xBB},       {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_MINUS, 0xBD},        {SDL_SCANCODE_PERIOD, 0xBE},       {SDL_SCANCODE_SLASH, 0xBF},
    {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_LEFTBRACKET, 0xDB},  {SDL_SCANCODE_BACKSLASH, 0xDC},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD}, {SDL_SCANCODE_APOSTROPHE, 0xDE},   {SDL_SCANCODE_NONUSBACKSLASH, 0xE2},
};

} // namespace

uint32_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode)
{
    // Upper-cases the layout's letter: 'q' (0x71) minus 'a' plus 'A' gives 'Q' (0x51). The code
    // therefore follows what the key types, not where it sits.
    if (keycode >= 'a' && keycode <= 'z')
        return static_cast<uint32_t>(keycode - 'a' + 'A');
    // Digit keycodes already equal their virtual-key codes: '0'..'9' is 0x30..0x39.
    if (keycode >= '0' && keycode <= '9')
        return static_cast<uint32_t>(keycode);
    // Reached for every other keycode, including the keypad digits, whose SDL keycodes lie outside
    // the ASCII range.
    for (const ScancodeKey& k : kByPosition)
        if (k.scancode == scancode)
            return k.vk;
    // Letters and digits of other layouts: by position.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint32_t>('A' + (scancode - SDL_SCANCODE_A));
    // SDL numbers the digit scancodes 1 through 9 first and puts 0 after 9, so 0 needs its own
    // case. For example, SDL_SCANCODE_3 gives '1' + 2 = '3'.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint32_t>('1' + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0)
        return '0';
    // 0 means the key has no virtual-key code.
    return 0;
}

// Only the six modifier scancodes have side codes; every other scancode gives 0.
uint32_t SideVirtualKeyFromSdl(int32_t scancode)
{
    switch (scancode)
    {
    case SDL_SCANCODE_LSHIFT:
        return VirtualKey::LeftShift;
    case SDL_SCANCODE_RSHIFT:
        return VirtualKey::RightShift;
    case SDL_SCANCODE_LCTRL:
        return VirtualKey::LeftControl;
    case SDL_SCANCODE_RCTRL:
        return VirtualKey::RightControl;
    case SDL_SCANCODE_LALT:
        return VirtualKey::LeftMenu;
    case SDL_SCANCODE_RALT:
        return VirtualKey::RightMenu;
    default:
        return 0;
    }
}
