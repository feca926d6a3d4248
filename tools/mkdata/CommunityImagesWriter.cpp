#include <string>
#include <vector>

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

// How a button texture lays out its four states (normal, hover, pressed, disabled), each a sprite
// of the button's size: stacked in quarter rows, side by side in quarter columns, or side by side
// in each of four quarter rows (a button per row). `copies` sprites of each lie side by side.
enum class Frames
{
    Rows,
    Columns,
    RowsOfColumns,
};

// The states' colours over the area the button takes clicks on (hit width x hit height at each
// sprite's top left); the rest of each sprite is clear.
std::string ButtonImage(uint32_t spriteWidth, uint32_t spriteHeight, uint32_t hitWidth, uint32_t hitHeight,
                        Frames frames, uint32_t copies = 1)
{
    const uint32_t columns = (frames == Frames::Rows ? 1 : 4) * copies;
    const uint32_t rows = frames == Frames::Columns ? 1 : 4;
    std::vector<uint32_t> colours;
    for (uint32_t row = 0; row < rows; ++row)
        for (uint32_t column = 0; column < columns; ++column)
            colours.push_back(kCommunityButtonColours[frames == Frames::Rows ? row : column % 4]);
    return EncodeTga32(
        StateCells(spriteWidth * columns, spriteHeight * rows, columns, rows, hitWidth, hitHeight, colours));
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
    // The grade panel beside the community sheet is 422 x 512.
    folder.AddMember(dir + "guild_manager_grede_info.tga",
                     WindowImage(512, 512, 422, 512, kGradePanelColour));
    folder.AddMember(dir + "guild_message_input.tga", EncodeFlatTga(256, 256, kNoticeBoxColour));
    folder.AddMember(dir + "guild_create_message.tga", EncodeFlatTga(256, 256, kCreationFormColour));
    folder.AddMember(dir + "guild_manager_list.tga", WindowImage(1024, 512, 586, 500, kGuildDialogColour));
    // Each button image by the sprite and the hit area its buttons give it.
    const struct
    {
        const char* name;
        uint32_t spriteWidth, spriteHeight, hitWidth, hitHeight;
        Frames frames;
        uint32_t copies;
    } buttons[] = {
        {"guild_sort_no.tga", 32, 32, 25, 29, Frames::Rows, 1},
        {"guild_sort_lv.tga", 32, 32, 25, 29, Frames::Rows, 1},
        {"guild_sort_name.tga", 128, 32, 121, 29, Frames::Rows, 1},
        {"guild_sort_job.tga", 64, 32, 61, 29, Frames::Rows, 1},
        {"guild_sort_grade.tga", 32, 32, 27, 29, Frames::Rows, 1},
        {"friend_sort_memo.tga", 32, 32, 27, 29, Frames::Rows, 1},
        {"guild_sort_on.tga", 64, 32, 37, 29, Frames::Rows, 1},
        {"guild_wait_lv.tga", 64, 32, 33, 29, Frames::Rows, 1},
        {"guild_wait_name.tga", 256, 32, 138, 29, Frames::Rows, 1},
        {"guild_wait_job.tga", 128, 32, 73, 29, Frames::Rows, 1},
        {"guild_manager_sort_ranking.tga", 32, 32, 25, 29, Frames::Rows, 1},
        {"guild_manager_sort_name.tga", 128, 32, 115, 29, Frames::Rows, 1},
        {"guild_manager_sort_point.tga", 64, 32, 61, 29, Frames::Rows, 1},
        {"guild_manager_sort_master.tga", 128, 32, 100, 29, Frames::Rows, 1},
        {"friend_find_button.tga", 128, 32, 74, 20, Frames::Rows, 1},
        {"friend_cut_button.tga", 128, 32, 74, 20, Frames::Rows, 1},
        {"friend_cut_button2.tga", 128, 32, 66, 27, Frames::Rows, 1},
        {"guild_button2.tga", 128, 32, 75, 21, Frames::Rows, 1},
        {"guild_wait_button2.tga", 128, 32, 75, 21, Frames::Rows, 1},
        {"party_find_sort_level.tga", 128, 32, 66, 29, Frames::Rows, 1},
        {"party_find_button1.tga", 128, 32, 122, 22, Frames::Rows, 1},
        {"party_find_button4.tga", 128, 32, 66, 27, Frames::Rows, 1},
        // Two buttons in the left and the right half.
        {"friend_button.tga", 128, 32, 83, 27, Frames::Rows, 2},
        {"guild_wait_button.tga", 128, 32, 65, 25, Frames::Rows, 2},
        {"guild_button1.tga", 128, 32, 65, 25, Frames::RowsOfColumns, 1},
        {"guild_master_button.tga", 128, 32, 90, 27, Frames::RowsOfColumns, 1},
        {"guild_message_button.tga", 128, 32, 90, 27, Frames::Columns, 1},
    };
    for (const auto& b : buttons)
        folder.AddMember(dir + b.name, ButtonImage(b.spriteWidth, b.spriteHeight, b.hitWidth, b.hitHeight,
                                                   b.frames, b.copies));
}

} // namespace mkdata
