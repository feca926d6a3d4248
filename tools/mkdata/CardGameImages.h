#pragma once

#include <cstdint>

// The gambler's and the card game's sample images, each part a flat colour of its own so that a
// picture tells which card, side, state row or line marker was drawn.
namespace mkdata
{

// The gambler's window ("gamble.TGA", 512 x 512) and its gamble button strip (four rows).
constexpr uint32_t kGambleBackgroundColour = 0xFF30283C;
constexpr uint32_t kGambleButtonRows[4] = {0xFF2C8C6C, 0xFF40B090, 0xFF1C5C48, 0xFF606060};
// Card faces 0..21 of "gamecard/game_card%d.tga" (64 x 128): a colour each from this formula; the
// back (22) apart.
constexpr uint32_t CardFaceColour(uint32_t value)
{
    return 0xFF000000 | (40 + value * 9) << 16 | (200 - value * 7) << 8 | (60 + (value * 37) % 180);
}
constexpr uint32_t kCardBackColour = 0xFF7A1020;
// Tarot faces 0..21 of "tarocard/tarocard%d.tga" (128 x 256) and the tarot back (22).
constexpr uint32_t TarotFaceColour(uint32_t value)
{
    return 0xFF000000 | (60 + (value * 53) % 180) << 16 | (40 + value * 8) << 8 | (220 - value * 6);
}
constexpr uint32_t kTarotBackColour = 0xFF20306A;
// The slot and card panels (1024 x 1024), the line badges ("batno.tga": bet rows 0-1, won rows
// 2-3), the pieces of bet and won lines.
constexpr uint32_t kSlotPanelColour = 0xFF183820;
constexpr uint32_t kCardPanelColour = 0xFF282048;
constexpr uint32_t kBadgeBetColour = 0xFFD0C040, kBadgeWonColour = 0xFFF06020;
constexpr uint32_t kLinePieceColour = 0xFFC0C0C0, kWonLinePieceColour = 0xFFFF40FF;
// The slot buttons (1024 x 256: a column per button, four state rows) and the card buttons
// (512 x 256); each column a shade of its own.
constexpr uint32_t kSlotButtonRows[4] = {0xFF3060B0, 0xFF5080D0, 0xFF203C70, 0xFF505050};
constexpr uint32_t kCardButtonRows[4] = {0xFFB06030, 0xFFD08050, 0xFF703C20, 0xFF505050};

} // namespace mkdata
