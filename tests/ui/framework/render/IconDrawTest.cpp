// Item icons, grade frames, counts and cooldown sweeps drawn on OpenGL (offscreen Mesa) from the
// sample data's icon atlases, whose every cell is a colour naming its atlas and cell.

#include <algorithm>
#include <cmath>
#include <sstream>

#include "gamedata/CPlayerData.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/InventoryImages.h"
#include "tools/mkdata/SelectImages.h"

namespace
{

using namespace uitest;
namespace ib = uitest::itembytes;

// Each test clears the target in BeginFrame, draws, then calls EndFrame, which reads the back
// buffer and records its width; At indexes with that width, so it reads only pixels returned by
// the latest EndFrame.
class IconDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        features.Set(47, true); // grade frames
        struct Item
        {
            int type, typeId, icon, grade;
        } items[] = {{3, 1, 1, 2},   {3, 2, 101, 15}, {27, 1, 105, 0}, {30, 1, 10, 3},
                     {38, 1, 17, 9}, {42, 1, 3, 0},   {78, 1, 4, 0},   {3, 3, 7, 16}};
        // Every item row goes into the table's list for its type, at index type - 1, with the icon
        // and grade bytes that the cases below expect, such as icon 101 and grade 15 on type 3.
        for (const Item& i : items)
        {
            mkdata::ItemRow r = Row(i.type, i.typeId, "Icon item");
            r.fixed.Set8(ib::Icon, i.icon).Set8(ib::Grade, i.grade);
            // The table grows to at least `type` lists before indexing type - 1: type 78 makes it
            // 78 long. A later, smaller type leaves it as it is.
            table.resize(std::max<size_t>(table.size(), size_t(i.type)));
            table[size_t(i.type - 1)].push_back(r);
        }
        AddInterfaceImages();
        // A flat 32 x 32 image in the backpack colour, whose bytes are copied into the file map;
        // the two cash cases for the bag expect this colour at the centre.
        const std::string bag = mkdata::EncodeFlatTga(32, 32, mkdata::kBackpackIconColour);
        files["data/interface/icon/backpack.tga"] = std::vector<uint8_t>(bag.begin(), bag.end());
        LoadTables(true);
        CInfoBox::LoadIcons();
    }
    void TearDown() override
    {
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }
    void BeginFrame()
    {
        // Clearing to opaque black makes any undrawn pixel read 0 once At masks off alpha; the "no
        // record" case and the missing-frame checks rely on that.
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
    }
    std::vector<uint32_t> EndFrame()
    {
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        // Only RGB is compared, because the alpha channel is masked off.
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    // Multiplies each channel by `f` and rounds it; a channel of 0xFF scaled by 0x50 / 255 gives
    // 0x50.
    static uint32_t Scaled(uint32_t rgb, double f)
    {
        auto c = [&](int shift) { return uint32_t(double((rgb >> shift) & 0xFF) * f + 0.5) << shift; };
        return c(16) | c(8) | c(0);
    }
    // Allows up to 2 per channel for filtering and rounding: 0x7F against 0x81 passes, but 0x7F
    // against 0x82 fails.
    static bool Near(uint32_t got, uint32_t want)
    {
        for (int shift : {16, 8, 0})
            if (std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }
    uint32_t width = 0;
};

TEST_F(IconDrawTest, IconCellFrameAndCount)
{
    // The part index picks which atlas each expected cell colour comes from, so the cases follow
    // whatever mapping CPlayerData uses.
    const uint32_t part3 = CPlayerData::ItemTypeToPartIndex(3);
    const uint32_t part27 = CPlayerData::ItemTypeToPartIndex(27);
    const uint32_t part30 = CPlayerData::ItemTypeToPartIndex(30);
    const uint32_t part38 = CPlayerData::ItemTypeToPartIndex(38);
    const uint32_t item = mkdata::kItemIconFamily, other = mkdata::kOtherIconFamily;
    struct Case
    {
        const char* name;
        uint8_t type;
        uint16_t typeId;
        uint8_t count;
        int32_t small, enabled;
        uint32_t centre; // 0: nothing drawn
        int32_t frame;   // grade frame cell, -1 none
        bool countDigits;
    } cases[] = {
        {"icon 1: cell 0", 3, 1, 0, 0, 1, mkdata::IconCellColour(part3, 0, item), 2, false},
        {"icon 101 on a 4-per-row type: high atlas", 3, 2, 0, 0, 1,
         mkdata::IconCellColour(100 + part3, 0, item), 15, false},
        {"8 per row, types 27..29 share one atlas", 27, 1, 0, 0, 1,
         mkdata::IconCellColour(100 + part27, 5, item), 0, false},
        {"gems: 8 per row, no high atlas", 30, 1, 4, 0, 1, mkdata::IconCellColour(part30, 9, item), 3, true},
        {"16 per row with a count", 38, 1, 25, 0, 1, mkdata::IconCellColour(part38, 16, item), 9, true},
        {"type 42", 42, 1, 0, 0, 1, mkdata::IconCellColour(mkdata::kSomoIconAtlas, 2, other), 0, false},
        {"type 78", 78, 1, 0, 0, 1, mkdata::IconCellColour(mkdata::kSomoIconAtlas + 1, 3, other), 0, false},
        {"cash icon 1005", 200, 1005, 0, 0, 1, mkdata::IconCellColour(mkdata::kSomoIconAtlas + 3, 5, other),
         -1, false},
        {"cash icon 255: the bag", 200, 255, 0, 0, 1, mkdata::kBackpackIconColour, -1, false},
        {"cash icon 1255: the bag", 200, 1255, 0, 0, 1, mkdata::kBackpackIconColour, -1, false},
        {"grade above 15: no frame", 3, 3, 0, 0, 1, mkdata::IconCellColour(part3, 6, item), -1, false},
        {"small: no frame, no count", 38, 1, 25, 1, 1, mkdata::IconCellColour(part38, 16, item), -1, false},
        {"disabled: grey", 3, 1, 0, 0, 0, Scaled(mkdata::IconCellColour(part3, 0, item), 0x50 / 255.0), 2,
         false},
        {"no record", 3, 9, 0, 0, 1, 0, -1, false},
    };
    // At (200, 200) every probe, from x - 1 to y + 32, lies inside the buffer.
    const int x = 200, y = 200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        BeginFrame();
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x, y, c.type, c.typeId, c.count, c.small, c.enabled);
        const std::vector<uint32_t> pixels = EndFrame();
        const int half = c.small ? 8 : 16;
        // The probe is (212, 210) for a full icon and (204, 202) for a small one. It sits above
        // the lower right block that is searched for count digits.
        const uint32_t centre = At(pixels, x + half - 4, y + half - 6);
        EXPECT_TRUE(Near(centre, c.centre & 0xFFFFFF)) << std::hex << centre << " want " << c.centre;
        // One pixel left of the icon, only a grade frame can draw. The expected frame colour is
        // the frame cell's colour scaled by 0xB2 / 255; with no frame the pixel stays black.
        const uint32_t border = At(pixels, x - 1, y + 4);
        if (c.frame >= 0)
            EXPECT_TRUE(Near(
                border, Scaled(mkdata::IconCellColour(mkdata::kGradeFrameAtlas, uint32_t(c.frame), other),
                               0xB2 / 255.0)))
                << std::hex << border << " want "
                << Scaled(mkdata::IconCellColour(mkdata::kGradeFrameAtlas, uint32_t(c.frame), other),
                          0xB2 / 255.0);
        else
            EXPECT_EQ(border, 0u) << std::hex << border;
        // Counts the pure white pixels in the 20 x 16 block at the icon's lower right, where count
        // digits are expected. The small icon with a count of 25 must show none.
        int white = 0;
        for (int py = y + 16; py < y + 32; ++py)
            for (int px = x + 12; px < x + 32; ++px)
                white += At(pixels, px, py) == 0xFFFFFF;
        EXPECT_EQ(white > 0, c.countDigits) << white;
    }
}

TEST_F(IconDrawTest, SkillAtlasPastTheTenDrawsNothing)
{
    // Without a skill table the icon is cell id - 1 of atlas 1; level 100 needs a record.
    BeginFrame();
    // Skill 18 at level 1 draws the expected colour of atlas 201, cell 17 at (100, 100). Level 100
    // at (200, 100) leaves black.
    CInfoBox::DrawSkillIconSized(0xFFFFFFFF, 100, 100, 18, 1, 32, 32);
    CInfoBox::DrawSkillIconSized(0xFFFFFFFF, 200, 100, 18, 100, 32, 32);
    const std::vector<uint32_t> pixels = EndFrame();
    EXPECT_TRUE(
        Near(At(pixels, 110, 110), mkdata::IconCellColour(201, 17, mkdata::kSkillIconFamily) & 0xFFFFFF));
    EXPECT_EQ(At(pixels, 210, 110), 0u);
    int32_t atlas = 0, cell = 0;
    EXPECT_TRUE(CInfoBox::FindSkillIconCell(0, 1, atlas, cell));
    EXPECT_EQ(cell, 0); // a negative cell becomes 0
}

TEST_F(IconDrawTest, CooldownSweepCoversTheSweptPolygon)
{
    const uint32_t total = 1000;
    // Parts of a total of 1000: all of it, half, an eighth and a single unit.
    const uint32_t remainders[] = {1000, 500, 125, 1};
    std::ostringstream script;
    // For each remainder, the script builds a polygon from the cell centre (16, 16) and a walk of
    // length L along the 32 x 32 border. The walk starts at (16, 0), goes left, then down, right
    // and up. For 500, f is 64 and L is 65: the walk ends at (17, 32), so the area is 512 + 8 =
    // 520.
    script << "import math\n"
              "def walk(L):\n"
              "    pts=[(16,0)]; x,y=16,0\n"
              "    dirs=[(-1,0),(0,1),(0,1),(1,0),(1,0),(0,-1),(0,-1),(-1,0)]\n"
              "    left=min(L,128)\n"
              "    for d in dirs:\n"
              "        step=min(16,left); x+=d[0]*step; y+=d[1]*step; pts.append((x,y)); left-=step\n"
              "        if left<=0: break\n"
              "    return pts\n"
              "for r in (1000,500,125,1):\n"
              "    f=r/1000*128; L=f+1 if f<128 else 128\n"
              "    poly=[(16,16)]+walk(L)\n"
              "    a=0; p=0\n"
              "    for i in range(len(poly)):\n"
              "        x1,y1=poly[i]; x2,y2=poly[(i+1)%len(poly)]\n"
              "        a+=x1*y2-x2*y1; p+=math.hypot(x2-x1,y2-y1)\n"
              "    print('%.3f %.3f' % (abs(a)/2, p))\n";
    // Each output line holds an area and a perimeter, read in order. The script's tuple of
    // remainders must therefore match `remainders` entry for entry.
    std::istringstream oracle(Python(script.str()));
    for (uint32_t remaining : remainders)
    {
        double area = 0, perimeter = 0;
        ASSERT_TRUE(oracle >> area >> perimeter);
        BeginFrame();
        // The sweep is drawn at (100, 100). The 55 x 55 window scanned from (90, 90) holds its 32
        // x 32 cell with room to spare.
        DrawCooldownSweep32(0xFFFFFFFF, 100, 100, total, remaining);
        const std::vector<uint32_t> pixels = EndFrame();
        int red = 0;
        for (int py = 90; py < 145; ++py)
            for (int px = 90; px < 145; ++px)
            {
                const uint32_t p = At(pixels, px, py);
                // A pixel counts as swept when its red channel is above 0x50 and its green and
                // blue are both zero.
                red += ((p >> 16) & 0xFF) > 0x50 && (p & 0xFFFF) == 0;
            }
        // The perimeter is the tolerance, which allows for edge pixels that the rasteriser may
        // include or leave out.
        EXPECT_NEAR(double(red), area, perimeter) << remaining << " area " << area;
    }
}

// Every cell of the sample item atlases must read as an icon over the windows that show items in
// cells: an icon of the first atlases (red and green near 0) drawn without a count, as a potion
// is, otherwise looks like the empty cell it sits in.
TEST(IconAtlasColours, ItemIconsStandOutFromTheItemWindows)
{
    const struct
    {
        const char* window;
        uint32_t colour;
    } backgrounds[] = {{"inventory", mkdata::kInventoryBackgroundColour},
                       {"personal shop view", mkdata::kSelfShopBackgroundColour},
                       {"NPC shop", mkdata::kShopBackgroundColour}};
    constexpr int kLeast = 0x80; // the largest channel difference an eye needs at a glance
    // Atlases 1 to 41 come first, then the loop jumps from 41 to 101 and runs to 141. Each of the
    // 256 cells is checked against all three window backgrounds.
    for (const auto& b : backgrounds)
        for (uint32_t atlas = 1; atlas <= 141; atlas = atlas == 41 ? 101 : atlas + 1)
            for (uint32_t cell = 0; cell < 256; ++cell)
            {
                const uint32_t icon = mkdata::IconCellColour(atlas, cell, mkdata::kItemIconFamily);
                int largest = 0;
                for (int shift : {16, 8, 0})
                    largest = std::max(
                        largest, std::abs(int((icon >> shift) & 0xFF) - int((b.colour >> shift) & 0xFF)));
                // The assertion stops the test at the first cell that differs too little, and
                // names the window, atlas and cell.
                ASSERT_GE(largest, kLeast) << b.window << ": atlas " << atlas << " cell " << cell;
            }
}

} // namespace
