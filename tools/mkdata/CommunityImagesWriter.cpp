#include <string>

#include "tools/mkdata/CommunityImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

void FillBand(Image& image, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint32_t argb)
{
    for (uint32_t y = top; y < bottom; ++y)
        for (uint32_t x = left; x < right; ++x)
            image.argb[size_t(y) * image.width + x] = argb;
}

// A button texture whose states are four bands: stacked rows (every column alike) or, with
// columns, four quarter columns in each quarter row.
std::string ButtonImage(uint32_t width, uint32_t height, bool columns)
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t band = 0; band < 4; ++band)
    {
        if (columns)
            FillBand(image, band * width / 4, 0, (band + 1) * width / 4, height,
                     kCommunityButtonColours[band]);
        else
            FillBand(image, 0, band * height / 4, width, (band + 1) * height / 4,
                     kCommunityButtonColours[band]);
    }
    return EncodeTga32(image);
}

std::string TabStrip()
{
    Image image = SolidImage(128, 512, 0);
    for (uint32_t band = 0; band < 3; ++band)
        FillBand(image, 0, band * 128, 128, band * 128 + 128, kTabColours[band]);
    return EncodeTga32(image);
}

std::string MemoIcon()
{
    Image image = SolidImage(16, 32, 0);
    FillBand(image, 0, 0, 16, 16, kMemoColours[0]);
    FillBand(image, 0, 16, 16, 32, kMemoColours[1]);
    return EncodeTga32(image);
}

// A window's image: the window's own width and height in its colour, the rest of the texture
// clear (the texture is drawn whole).
std::string WindowImage(uint32_t width, uint32_t height, uint32_t windowWidth, uint32_t windowHeight,
                        uint32_t argb)
{
    Image image = SolidImage(width, height, 0);
    FillBand(image, 0, 0, windowWidth, windowHeight, argb);
    return EncodeTga32(image);
}

} // namespace

void WriteCommunityImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    folder.AddMember(dir + "guild.tga", WindowImage(512, 512, 330, 512, kGuildPageColour));
    folder.AddMember(dir + "guild_wait.tga", WindowImage(512, 512, 330, 512, kGuildWaitPageColour));
    folder.AddMember(dir + "friend.tga", WindowImage(512, 512, 330, 512, kFriendPageColour));
    folder.AddMember(dir + "friend_cut.tga", WindowImage(512, 512, 330, 512, kBlockPageColour));
    folder.AddMember(dir + "party_find.tga", WindowImage(512, 512, 330, 512, kPartyFinderPageColour));
    folder.AddMember(dir + "friend_left_nav.tga", TabStrip());
    folder.AddMember(dir + "friend_memo.tga", MemoIcon());
    folder.AddMember(dir + "guild_manager_grede_info.tga", EncodeFlatTga(512, 512, kGradePanelColour));
    folder.AddMember(dir + "guild_message_input.tga", EncodeFlatTga(256, 256, kNoticeBoxColour));
    folder.AddMember(dir + "guild_create_message.tga", EncodeFlatTga(256, 256, kCreationFormColour));
    folder.AddMember(dir + "guild_manager_list.tga", WindowImage(1024, 512, 586, 500, kGuildDialogColour));
    for (const char* name :
         {"guild_sort_no.tga", "guild_sort_lv.tga", "guild_sort_job.tga", "guild_sort_on.tga",
          "guild_sort_grade.tga", "guild_wait_lv.tga", "guild_manager_sort_ranking.tga"})
        folder.AddMember(dir + name, ButtonImage(64, 32, false));
    for (const char* name :
         {"guild_sort_name.tga", "friend_sort_memo.tga", "friend_find_button.tga", "friend_button.tga",
          "friend_cut_button.tga", "friend_cut_button2.tga", "guild_button2.tga", "guild_wait_button2.tga",
          "guild_wait_button.tga", "guild_wait_job.tga", "party_find_sort_level.tga",
          "party_find_button1.tga", "party_find_button4.tga", "guild_manager_sort_name.tga",
          "guild_manager_sort_point.tga", "guild_manager_sort_master.tga"})
        folder.AddMember(dir + name, ButtonImage(128, 32, false));
    folder.AddMember(dir + "guild_wait_name.tga", ButtonImage(256, 32, false));
    folder.AddMember(dir + "guild_button1.tga", ButtonImage(128, 32, true));
    folder.AddMember(dir + "guild_master_button.tga", ButtonImage(128, 32, true));
    folder.AddMember(dir + "guild_message_button.tga", ButtonImage(128, 32, true));
}

} // namespace mkdata
