#pragma once

#include <cstdint>

// The community sheet's and the guild NPC dialog's images in the sample data, each part a flat
// colour of its own so that a test (or a look at the screen) tells which part was drawn.
namespace mkdata
{

// Page backgrounds (512 x 512, coloured across the sheet's 330 columns): guild members, guild applicants,
// friends, block list, party finder.
constexpr uint32_t kGuildPageColour = 0xF0283848;
constexpr uint32_t kGuildWaitPageColour = 0xF0382848;
constexpr uint32_t kFriendPageColour = 0xF0284838;
constexpr uint32_t kBlockPageColour = 0xF0482828;
constexpr uint32_t kPartyFinderPageColour = 0xF0484028;
// "friend_left_nav.tga" (128 x 512): column n is tab n; its bands top to bottom are the tab
// hidden, hovered, shown (and a clear fourth band).
constexpr uint32_t kTabColours[3] = {0xFF505050, 0xFF8080A0, 0xFFC0C040};
// "friend_memo.tga" (16 x 32): a memo present (top half), none (bottom half).
constexpr uint32_t kMemoColours[2] = {0xFFE0E060, 0xFF606060};
// Every button: four bands (normal, hover, pressed, disabled).
constexpr uint32_t kCommunityButtonColours[4] = {0xFF3870B0, 0xFF50A0E0, 0xFF205080, 0xFF404040};
// The grade panel, the notice box and the creation form.
constexpr uint32_t kGradePanelColour = 0xE0203020;
constexpr uint32_t kNoticeBoxColour = 0xF0303038;
constexpr uint32_t kCreationFormColour = 0xF0383030;
// "guild_manager_list.tga" (1024 x 512, coloured over the dialog's 586 x 500): the guild NPC dialog.
constexpr uint32_t kGuildDialogColour = 0xF0202838;

} // namespace mkdata
