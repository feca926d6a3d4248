#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/ServiceWindowImages.h"
#include "tools/mkdata/Writers.h"

#include <iterator>
#include <string>
#include <vector>

namespace mkdata
{

namespace
{

// Side-by-side columns of one colour each.
template <size_t N>
std::string ServiceColumnsTga(uint32_t width, uint32_t height, const uint32_t (&columns)[N])
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = columns[x * N / width];
    return EncodeTga32(image);
}

// Rows one above the other, one colour each.
template <size_t N> std::string ServiceRowsTga(uint32_t width, uint32_t height, const uint32_t (&rows)[N])
{
    Image image = SolidImage(width, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            image.argb[size_t(y) * width + x] = rows[y * N / height];
    return EncodeTga32(image);
}

} // namespace

std::string PriestCategoryIni()
{
    // Each table: a row from 0, one from 100 and one from 200, a text per faction. (A row whose
    // threshold goes back down is skipped with an error line: the reader's tests make their own.)
    std::string ini;
    const char* names[4] = {"warrior", "righteousness", "leader", "companion"};
    for (int c = 0; c < 4; ++c)
    {
        const std::string n = names[c];
        ini += "[CATEGORY" + std::to_string(c) + "]\r\n";
        ini += "COUNT=3\r\n";
        ini += "ROW0=0,The " + n + " in you sleeps.,The " + n + " in you sleeps in shadow.\r\n";
        ini += "ROW1=100,The " + n + " in you wakes.,The " + n + " in you wakes in shadow.\r\n";
        ini += "ROW2=200,The " + n + " in you shines.,The " + n + " in you shines in shadow.\r\n";
    }
    return ini;
}

void WriteServiceWindowImages(DataFolder& folder)
{
    const std::string dir = "data/interface/";
    folder.AddMember(dir + "gatekeeper.tga", EncodePanelTga(512, 512, 507, 364, kGateKeeperColour));
    // The destination and travel buttons take clicks on 58 x 40 of each 64 x 64 quarter.
    folder.AddMember(dir + "gatekeeper_button.tga", EncodeTga32(StateCells(256, 64, 4, 1, 58, 40,
                                                                           {std::begin(kGateButtonQuarters),
                                                                            std::end(kGateButtonQuarters)})));
    // The save-point window is 255 x 360; its frame reaches down to the fourth travel button.
    folder.AddMember(dir + "waypoint.tga",
                     EncodePanelTga(256, 512, 255, kWaypointFrameHeight, kWaypointColour));
    folder.AddMember(dir + "way_button.tga", ServiceRowsTga(128, 160, kWayButtonRows));
    // The priest's close mark is part of its background, over the window's close area.
    Image priest = SolidImage(256, 512, kPriestColour);
    for (uint32_t y = kPriestCloseTop; y <= kPriestCloseBottom; ++y)
        for (uint32_t x = kPriestCloseLeft; x <= kPriestCloseRight; ++x)
            priest.argb[size_t(y) * 256 + x] = kTalkCloseColour;
    folder.AddMember(dir + "Priest.TGA", EncodeTga32(priest));
    folder.AddMember(dir + "OptionButton.tga", ServiceRowsTga(256, 160, kOptionButtonRows));
    folder.AddMember(dir + "SheetButton.tga", ServiceRowsTga(128, 128, kSheetButtonRows));
    folder.AddMember(dir + "thumb.bmp", EncodeBmp24(SolidImage(64, 64, kThumbColour)));
    folder.AddMember("data/NPC/Category.ini", PriestCategoryIni());
    // Each grade button's states take clicks on 134 x 27 of their 256 x 32.
    std::vector<uint32_t> combatCells;
    for (uint32_t row = 0; row < 4; ++row)
        combatCells.insert(combatCells.end(), {kCombatButtonRows[0][row], kCombatButtonRows[1][row]});
    const Image combatButton = StateCells(512, 128, 2, 4, 134, 27, combatCells);
    folder.AddMember(dir + "combat.TGA", EncodePanelTga(512, 512, 509, 414, kCombatColour));
    folder.AddMember(dir + "combat_button.tga", EncodeTga32(combatButton));
    folder.AddMember(dir + "grade3.tga", EncodeFlatTga(256, 256, kGradeIconColour));
    Image emblemButton = SolidImage(256, 128, 0);
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            emblemButton.argb[size_t(y) * 256 + x] = kEmblemButtonRows[x / 128][y / 32];
    folder.AddMember(dir + "emblem.TGA", EncodePanelTga(1024, 512, 648, 512, kEmblemShopColour));
    folder.AddMember(dir + "emblem_select_mark.tga", EncodeFlatTga(128, 128, kEmblemMarkColour));
    folder.AddMember(dir + "emblem_button.tga", EncodeTga32(emblemButton));
    folder.AddMember(dir + "emblem_slect_arrow.tga", ServiceRowsTga(32, 64, kEmblemArrowHalves));
    folder.AddMember(dir + "guild_point_alarm.tga", EncodePanelTga(256, 256, 244, 131, kGuildAlarmColour));
}

} // namespace mkdata
