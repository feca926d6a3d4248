#pragma once

#include <cstdint>

// The inventory's images of the sample data (data/interface): each part a flat colour of its own so
// that a test can tell from one pixel what was drawn.
namespace mkdata
{

// "inven.tga" (256 x 512): the window.
constexpr uint32_t kInventoryBackgroundColour = 0xFF30343C;
// "inven_bag.tga" (64 x 32): left half the selected bag icon, right half the unselected one.
constexpr uint32_t kInventoryBagSelectedColour = 0xFFC8A050;
constexpr uint32_t kInventoryBagColour = 0xFF806040;
// "inven_button1.tga" and "inven_button2.tga" (128 x 256): row k of the eight 32-pixel rows is tab
// k; left half the plain state, right half the hovered one.
constexpr uint32_t InventoryTabColour(int32_t row, bool hovered, bool second)
{
    return 0xFF000000u | uint32_t(60 + 20 * row) << 16 | uint32_t(hovered ? 160 : 90) << 8 |
           uint32_t(second ? 200 : 120);
}
// The item-box side panel of service region 4: "item_inven_bg.tga" (32 x 512) and its button
// "item_inven_button.tga" / "item_inven_button2.tga" (32 x 128, released and pressed).
constexpr uint32_t kInventorySidePanelColour = 0xFF403848;
constexpr uint32_t kInventorySideButtonColour = 0xFF6050A0;
constexpr uint32_t kInventorySideButtonPressedColour = 0xFFA090E0;

} // namespace mkdata
