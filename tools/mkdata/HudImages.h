#pragma once

#include <cstdint>

// The HUD bars' images of the sample data (data/interface): each part a colour of its own so that
// a test can tell from one pixel what was drawn.
namespace mkdata
{

// "count.tga" (512 x 32): digit d fills its cell (u from d x 0.05 to d x 0.05 + 0.05) with the
// colour HudDigitColour(d); the rest is clear.
constexpr uint32_t HudDigitColour(int32_t d)
{
    return 0xFF000000u | uint32_t(40 + 20 * d) << 16 | uint32_t(230 - 20 * d) << 8 | 0x60u;
}
// The bottom bars ("main_bottom8.tga", "main_bottom.tga", "main_bottom12.tga"): a panel colour;
// the strips images ("main_bottom_bar*.tga"): the experience fill on the upper half, the gauge on
// the lower half.
constexpr uint32_t kHudBottomPanelColour = 0xFF282830;
constexpr uint32_t kHudExpFillColour = 0xFFE0B030;
constexpr uint32_t kHudGaugeColour = 0xFF3070E0;
// The own bars: "main_stats_bar.tga" (128 x 64) rows of 16 pixels HP, MP, SP, then clear.
constexpr uint32_t kHudHpColour = 0xFFD02828;
constexpr uint32_t kHudMpColour = 0xFF2850D8;
constexpr uint32_t kHudSpColour = 0xFF30B040;
constexpr uint32_t kHudStatsPanelColour = 0xFF303038;
// The target bar: "enemy_bar.tga" (256 x 16) one colour, the element icons of
// "enemy_elemental.tga" (128 x 32) four colours, the scout panel a colour of its own.
constexpr uint32_t kHudTargetBarColour = 0xFFC83C1E;
constexpr uint32_t kHudTargetPanelColour = 0xFF3A3026;
constexpr uint32_t kHudScoutColour = 0xFF264A3A;
constexpr uint32_t kHudElementColours[4] = {0xFFE04010, 0xFF1060E0, 0xFF70C020, 0xFFC0A060};
// The party bars: "party.tga" (256 x 128) upper half normal, lower half selected; "party_graph.tga"
// (2 x 32) quarters HP, MP, SP, clear.
constexpr uint32_t kHudPartyRowColour = 0xFF202C38;
constexpr uint32_t kHudPartySelectedColour = 0xFF38506A;
// The raid windows: "party2.tga" (128 x 256) four frames of 64 rows, each with its 98 x 35 cell
// filled (normal, selected, marked, selected and marked) and the rest clear; the leader marks
// ("union_party_mark.tga", "union_party_mark_small.tga", 64 x 32) leader left, sub-leader right;
// the settings window's background "union_party.tga" (1024 x 512) fills its 575 x 440 corner.
constexpr uint32_t kHudRaidCellColours[4] = {0xFF283040, 0xFF486080, 0xFF806030, 0xFFA08050};
constexpr uint32_t kHudRaidLeaderColour = 0xFFE0C020;
constexpr uint32_t kHudRaidSubLeaderColour = 0xFF20C0E0;
constexpr uint32_t kHudRaidPanelColour = 0xFF1C2430;
// The invasion alert's status icons, quarters A, B, C of "invasionUI_Icon.tga".
constexpr uint32_t kHudAlertIconColours[4] = {0xFFE02020, 0xFF20C020, 0xFFE0A020, 0xFF808080};

} // namespace mkdata
