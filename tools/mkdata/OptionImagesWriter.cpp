/*
 * Writes the options window's images and the help pages' pictures into the folder as 32-bit TGA
 * members under data/interface/. Flat panels, the slider and the marker come from SolidImage.
 * Button and nav strips come from OptionStrip, which paints four horizontal bands from a
 * four-entry row table. Help topic pictures come from HelpImage, which colours each row by topic
 * number and row.
 */
#include <iterator>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/OptionImages.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

constexpr uint32_t kHelpArtWidth = 405;

std::string OptionStrip(const uint32_t (&rows)[4], uint32_t width = 128, uint32_t height = 128)
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = rows[y / (height / 4)];
    return EncodeTga32(image);
}

// A help topic's picture: 512 wide, shown at x 19 of a 450-wide panel left of its scroll bar
// (x 427), so its art ends 405 pixels in and the rest is clear.
std::string HelpImage(uint32_t number, uint32_t height)
{
    Image image = SolidImage(512, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < kHelpArtWidth; ++x)
            image.argb[size_t(y) * 512 + x] = HelpRowColour(number, y);
    return EncodeTga32(image);
}

} // namespace

void WriteOptionImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    folder.AddMember(dir + "option_main.tga", EncodeTga32(SolidImage(256, 512, kOptionMainColour)));
    folder.AddMember(dir + "option_main_button.tga", OptionStrip(kOptionMenuRows));
    folder.AddMember(dir + "option_main_button2.tga", OptionStrip(kOptionMenu2Rows));
    folder.AddMember(dir + "option_reset_button.tga", OptionStrip(kOptionResetRows));
    folder.AddMember(dir + "option_help_button.tga", OptionStrip(kOptionHelpButtonRows));
    struct Page
    {
        const char* name;
        uint32_t height;
    };
    // Order matters: page i takes kOptionPageColours[i], so reordering this table swaps the pages'
    // colours.
    const Page pages[6] = {{"option_graphic.tga", 1024}, {"option_sound.tga", 256}, {"option_user.tga", 512},
                           {"option_plus_key.tga", 512}, {"option_key.tga", 512},   {"option_help.tga", 512}};
    for (int i = 0; i < 6; ++i)
        folder.AddMember(dir + pages[i].name,
                         EncodeTga32(SolidImage(512, pages[i].height, kOptionPageColours[i])));
    folder.AddMember(dir + "option_graphic_slider.tga", EncodeTga32(SolidImage(16, 16, kOptionSliderColour)));
    folder.AddMember(dir + "option_graphic_resol.tga", EncodeTga32(SolidImage(16, 16, kOptionMarkerColour)));
    // All four nav images are the same 512 x 128 strip built from kHelpNavRows.
    for (const char* nav : {"1_basic_nav.tga", "2_play_nav.tga", "3_interface_nav.tga", "4_etc_nav.tga"})
        folder.AddMember(dir + nav, OptionStrip(kHelpNavRows, 512, 128));
    const char* const tall[] = {"1_1_move.tga",    "1_2_combat.tga", "1_3_pickup.tga", "1_4_chat_01.tga",
                                "1_4_chat_02.tga", "1_5_skill.tga",  "1_6_quest.tga",  "1_7_party.tga"};
    // Topics are numbered from 1 here and again from 1 for the wide list, so the two lists share
    // numbers 1..8 and differ only in height (512 against 256).
    for (uint32_t i = 0; i < std::size(tall); ++i)
        folder.AddMember(dir + tall[i], HelpImage(i + 1, 512));
    const char* const wide[] = {
        "2_1_levelup.tga", "2_2_useitem.tga",  "2_3_rapis.tga",     "2_4_trade.tga",
        "3_1_mouse.tga",   "3_2_keyboard.tga", "3_3_hotkey.tga",    "3_4_minimap.tga",
        "3_5_rader.tga",   "3_6_stats.tga",    "3_7_inventory.tga", "3_8_skill.tga",
        "3_9_quest.tga",   "4_1_bless.tga",    "5_1_subskill.tga",  "6_1_playmode.tga"};
    for (uint32_t i = 0; i < std::size(wide); ++i)
        folder.AddMember(dir + wide[i], HelpImage(i + 1, 256));
}

} // namespace mkdata
