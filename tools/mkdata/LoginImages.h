#pragma once

#include <cstdint>

// The login screens' images of the sample data, each a flat colour (or a grid of flat cells) of
// its own, so that a test can tell from one pixel what was drawn where.
namespace mkdata
{

constexpr uint32_t kLoginWindowColour = 0xFF284060;   // "login.tga", 256 x 256
constexpr uint32_t kLoginLogoColour = 0xFF604828;     // "orvanelogo01.TGA", 512 x 256
constexpr uint32_t kLoginLogoNewColour = 0xFF685030;  // "orvanelogo01_new.TGA", 512 x 512
constexpr uint32_t kCardCellFrameColour = 0xFF386838; // "passpod.tga", 128 x 32
constexpr uint32_t kCardNumberColour = 0xFF683868;    // "ch_cardnum.tga", 256 x 32
constexpr uint32_t kOtpPanelColour = 0xFF304830;      // "login_motp.tga", 256 x 128
constexpr uint32_t kServerListColour = 0xFF203048;    // "login_server.tga", 512 x 512

// "keyboard.tga", 512 x 256: a grid of 16 x 8 cells of 32 x 32 pixels; cell c (column c mod 16,
// row c div 16) is one flat colour, different for every cell.
constexpr uint32_t KeyboardCellColour(uint32_t cell)
{
    return 0xFF000000u | ((40u + (cell % 16u) * 13u) << 16) | ((30u + (cell / 16u) * 28u) << 8) |
           (220u - cell);
}

} // namespace mkdata
