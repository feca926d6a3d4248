#pragma once

#include <cstdint>

// The skill sheet's and the skill tree's images of the sample data (data/interface): each part a
// flat colour of its own so that a test can tell from one pixel what was drawn.
namespace mkdata
{

// "skill.tga" (drawn 512 x 512): the sheet.
constexpr uint32_t kSkillBackgroundColour = 0xFF262E3A;
// "skill_select_button1.tga" (128 x 256): the four tabs side by side, inactive in the upper half,
// hovered in the lower; "skill_select_button2.tga" (128 x 128): the active tabs.
constexpr uint32_t SkillTabColour(int32_t tab, bool hovered, bool active)
{
    return 0xFF000000u |
           uint32_t(active    ? 220
                    : hovered ? 150
                              : 90)
               << 16 |
           uint32_t(70 + 40 * tab) << 8 | 0x50u;
}
// "skill_button.tga" (128 x 32): the level-up button's states enabled, hovered, pressed, disabled.
constexpr uint32_t kSkillLevelUpColour[4] = {0xFF30A050, 0xFF50D070, 0xFF207038, 0xFF505050};
// "skilltree_.tga" (64 x 128): the tree button's four rows.
constexpr uint32_t kSkillTreeButtonColour[4] = {0xFF8060C0, 0xFFA080E0, 0xFF604090, 0xFF505050};
// "skill_Tree.tga" (drawn 1024 x 512): the tree.
constexpr uint32_t kSkillTreeBackgroundColour = 0xFF1E2A22;
// "icon/skill_Tree_icon.tga" (256 x 64): the twelve nodes' icons, eight 32 x 32 cells a row.
constexpr uint32_t SkillTreeIconColour(int32_t cell)
{
    return 0xFF000000u | uint32_t(40 + 17 * cell) << 16 | uint32_t(200 - 13 * cell) << 8 |
           uint32_t(60 + 11 * cell);
}

} // namespace mkdata
