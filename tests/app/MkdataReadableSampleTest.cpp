// The readable sample's own checks: every caption of the table fits its room at the height it is
// drawn at (no ink outside the room, so no word is clipped) and its room lies on the art the
// writers draw, every icon kind stands apart
// from every other by a clear pixel distance, and the sample zone's ground and picture follow its
// heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "tools/mkdata/Captions.h"
#include "tools/mkdata/IconPictures.h"
#include "tools/mkdata/Lettering.h"
#include "tools/mkdata/MapSamples.h"
#include "tools/mkdata/ReadableGround.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/SelectScene.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"

namespace
{

// The room the pass draws the words in (a button's face inside its bevel) and the largest height.
mkdata::TextRoom DrawnRoom(const mkdata::Caption& c, int32_t& maxHeight)
{
    if (c.look == mkdata::CaptionLook::Button)
    {
        maxHeight = 18;
        return {c.roomX + 2, c.roomY + 1, c.roomW - 4, c.roomH - 2};
    }
    if (c.look == mkdata::CaptionLook::SideTab)
    {
        // Drawn lying down: the room's length across, its width up.
        maxHeight = 18;
        return {c.roomY + 2, 1, c.roomH - 4, c.roomW - 2};
    }
    maxHeight = c.look == mkdata::CaptionLook::Title ? 18 : 14;
    return {c.roomX, c.roomY, c.roomW, c.roomH};
}

TEST(MkdataReadableSample, EveryCaptionFitsItsRoom)
{
    mkdata::Lettering letters;
    for (const mkdata::Caption& c : mkdata::CaptionTable())
    {
        SCOPED_TRACE(std::string(c.image) + ": " + c.text);
        int32_t maxHeight = 0;
        const mkdata::TextRoom room = DrawnRoom(c, maxHeight);
        ASSERT_GT(letters.FitHeight(c.text, room.w, room.h, maxHeight),
                  mkdata::Lettering::kSmallestHeight - 1)
            << "no readable height fits";
        // Drawn on a clear image with a margin round the room: every inked pixel lies in the room.
        constexpr int32_t kMargin = 12;
        mkdata::Image image =
            mkdata::SolidImage(uint32_t(room.w + 2 * kMargin), uint32_t(room.h + 2 * kMargin), 0);
        ASSERT_TRUE(letters.Draw(image, {kMargin, kMargin, room.w, room.h}, c.text, 0xFFFFFFFF, 0xFF000000,
                                 maxHeight));
        int32_t inked = 0, outside = 0;
        for (uint32_t y = 0; y < image.height; ++y)
            for (uint32_t x = 0; x < image.width; ++x)
            {
                if ((image.At(x, y) >> 24) == 0)
                    continue;
                ++inked;
                const bool in = int32_t(x) >= kMargin && int32_t(y) >= kMargin &&
                                int32_t(x) < kMargin + room.w && int32_t(y) < kMargin + room.h;
                outside += in ? 0 : 1;
            }
        EXPECT_GT(inked, 0);
        EXPECT_EQ(outside, 0) << "pixels of the word outside its room";
    }
}

// The buttons the program draws from these images without a caption of its own carry their words
// in the picture: the item mall's four tabs and five buttons, the party finder's refresh, sort and
// invite buttons and its title (a newcomer found neither Buy nor the finder's refresh).
TEST(MkdataReadableSample, TheMallAndThePartyFinderButtonsCarryWords)
{
    std::map<std::string, int> rows;
    for (const mkdata::Caption& c : mkdata::CaptionTable())
        if (c.text && c.text[0])
            ++rows[c.image];
    const std::pair<const char*, int> wanted[] = {
        {"ins_market_menu_button.tga", 4},  {"ins_market_button.tga", 4},
        {"ins_market_store_button.tga", 1}, {"party_find.tga", 1},
        {"party_find_button1.tga", 1},      {"party_find_sort_level.tga", 1},
        {"party_find_button4.tga", 1},
    };
    for (const auto& [image, count] : wanted)
        EXPECT_EQ(rows[image], count) << image;
}

// The writers' art (button faces that fill only their hit areas, window grounds of the window's
// own size within larger textures) is the oracle: each caption's room, in every state frame, lies
// on drawn texels only, so no word or face stands on a clear part of a texture. Families in
// mkdata's order, so a later writer's image of a shared name wins as in the sample.
TEST(MkdataReadableSample, EveryCaptionSitsOnTheWritersArt)
{
    mkdata::DataFolder folder;
    for (void (*write)(mkdata::DataFolder&) :
         {mkdata::WriteInterfaceImages, mkdata::WriteOptionImages, mkdata::WriteCommunityImages,
          mkdata::WriteHudImages, mkdata::WriteInventoryImages, mkdata::WriteStatusImages,
          mkdata::WriteLoginImages, mkdata::WriteSelectScene, mkdata::WriteSelectImages,
          mkdata::WriteCreationImages, mkdata::WriteCardGameData, mkdata::WriteServiceWindowImages,
          mkdata::WriteCraftingWindowImages, mkdata::WriteStoreImages, mkdata::WriteAuctionImages,
          mkdata::WriteRemakeWindowImages})
        write(folder);
    std::map<std::string, std::array<int32_t, 2>> factors;
    for (const mkdata::Enlargement& e : mkdata::EnlargementTable())
        factors[e.image] = {e.factorX, e.factorY};
    std::map<std::string, mkdata::Image> images;
    for (const mkdata::Caption& c : mkdata::CaptionTable())
    {
        SCOPED_TRACE(std::string(c.image) + ": " + c.text);
        auto it = images.find(c.image);
        if (it == images.end())
        {
            mkdata::Image image;
            ASSERT_TRUE(mkdata::DecodeTga32(folder.Get(std::string("data/interface/") + c.image), image));
            it = images.emplace(c.image, std::move(image)).first;
        }
        const mkdata::Image& art = it->second;
        const auto factor = factors.count(c.image) ? factors[c.image] : std::array<int32_t, 2>{1, 1};
        for (int32_t f = 0; f < c.frames; ++f)
        {
            const int32_t cx = c.cellX + f * c.stepX, cy = c.cellY + f * c.stepY;
            int32_t clear = 0, outside = 0;
            for (int32_t y = c.roomY; y < c.roomY + c.roomH; ++y)
                for (int32_t x = c.roomX; x < c.roomX + c.roomW; ++x)
                {
                    // The sprite's pixel to the enlarged texture's texel to the written one.
                    const int32_t tx = (cx + x * c.cellW / c.spriteW) / factor[0],
                                  ty = (cy + y * c.cellH / c.spriteH) / factor[1];
                    if (tx >= int32_t(art.width) || ty >= int32_t(art.height))
                        ++outside;
                    else if ((art.At(uint32_t(tx), uint32_t(ty)) >> 24) == 0)
                        ++clear;
                }
            EXPECT_EQ(outside, 0) << "frame " << f << " reaches past the image";
            EXPECT_EQ(clear, 0) << "frame " << f << ": texels of the room the writer left clear";
        }
    }
}

// WCAG 2 relative luminance and contrast, worked here from the sRGB channels.
double Luminance(uint32_t argb)
{
    double sum = 0;
    const double weights[3] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c)
    {
        const double v = double((argb >> (16 - 8 * c)) & 0xFF) / 255.0;
        sum += weights[c] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

double Contrast(uint32_t a, uint32_t b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Windows' grounds after the pass: solid (the warehouse and storage lists let the world through)
// and dark enough for the colour the program writes their rows in, the community sheet's grey
// (130, 128, 120) or white, at 4.5:1.
TEST(MkdataReadableSample, WindowGroundsAreSolidUnderTheirText)
{
    mkdata::DataFolder folder;
    mkdata::WriteInterfaceImages(folder);
    mkdata::WriteCommunityImages(folder);
    mkdata::WriteStoreImages(folder);
    mkdata::MakeSampleReadable(folder);
    constexpr uint32_t kGrey = 0xFF828078u, kWhite = 0xFFFFFFFFu;
    const struct
    {
        const char* image;
        uint32_t text;
    } windows[] = {{"guild.tga", kGrey},      {"guild_wait.tga", kGrey}, {"friend.tga", kGrey},
                   {"friend_cut.tga", kGrey}, {"bank.tga", kWhite},      {"store240.tga", kWhite},
                   {"market.tga", kWhite},    {"change.tga", kWhite}};
    for (const auto& w : windows)
    {
        SCOPED_TRACE(w.image);
        mkdata::Image image;
        ASSERT_TRUE(mkdata::DecodeTga32(folder.Get(std::string("data/interface/") + w.image), image));
        // Inside the frame, below any title, where the rows are written.
        const uint32_t ground = image.At(40, 150);
        EXPECT_EQ(ground >> 24, 0xFFu);
        EXPECT_GE(Contrast(ground, w.text), 4.5);
    }
}

// One interface image of a writer's family after the readable pass.
bool ReadableImage(void (*write)(mkdata::DataFolder&), const std::string& name, mkdata::Image& image)
{
    mkdata::DataFolder folder;
    write(folder);
    mkdata::MakeSampleReadable(folder);
    return mkdata::DecodeTga32(folder.Get("data/interface/" + name), image);
}

// The talk strip's faces (the tutorial's End / Next, the NPC dialog's and the message boxes'
// buttons) carry words the program writes in the colour of the button's state: (215, 215, 205)
// normal, (253, 238, 167) hovered, (166, 165, 158) pressed, (147, 145, 140) disabled. Each state's
// row, in both 64-texel halves the windows draw, after the pass, at 4.5:1 with its words.
TEST(MkdataReadableSample, TalkButtonFacesReadUnderTheProgramsWords)
{
    mkdata::Image strip;
    ASSERT_TRUE(ReadableImage(mkdata::WriteInterfaceImages, "talk_blank_button.tga", strip));
    const uint32_t words[4] = {0xFFD7D7CDu, 0xFFFDEEA7u, 0xFFA6A59Eu, 0xFF93918Cu};
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t x : {8u, 32u, 60u, 68u, 96u, 120u})
            for (uint32_t y : {4u, 16u, 26u})
            {
                SCOPED_TRACE("row " + std::to_string(row) + " at " + std::to_string(x) + ", " +
                             std::to_string(y));
                const uint32_t face = strip.At(x, 32 * row + y);
                EXPECT_EQ(face >> 24, 0xFFu);
                EXPECT_GE(Contrast(face, words[row]), 4.5);
            }
}

// The drop-down buttons' face shows a dark arrow pointing down: a wide row of dark texels near the
// top, narrowing to a point lower down, and the face's own light colour round it, inside the upper-
// left 12 x 12 texels the graphics page draws as well as on the whole face.
TEST(MkdataReadableSample, TheDropDownFaceShowsAnArrowDown)
{
    mkdata::Image face;
    ASSERT_TRUE(ReadableImage(mkdata::WriteOptionImages, "option_graphic_resol.tga", face));
    ASSERT_EQ(face.width, 16u);
    ASSERT_EQ(face.height, 16u);
    const auto darkInRow = [&](uint32_t y)
    {
        uint32_t dark = 0;
        for (uint32_t x = 0; x < face.width; ++x)
            dark += Luminance(face.At(x, y)) < 0.1 ? 1 : 0;
        return dark;
    };
    EXPECT_GE(darkInRow(5), 5u) << "the arrow's wide top";
    EXPECT_LT(darkInRow(8), darkInRow(5)) << "narrowing downwards";
    EXPECT_GE(darkInRow(8), 1u) << "its point";
    for (uint32_t y : {0u, 1u, 2u, 11u, 12u, 15u})
        EXPECT_EQ(darkInRow(y), 0u) << "row " << y << " is the face";
    EXPECT_LT(Luminance(face.At(7, 6)), 0.1);
    for (uint32_t x : {0u, 1u, 13u, 15u})
        EXPECT_GT(Luminance(face.At(x, 6)), 0.4) << "column " << x << " is the face";
}

// Mean difference per channel between two pictures of the same size (0..255).
double Distance(const mkdata::Image& a, const mkdata::Image& b)
{
    double sum = 0;
    for (size_t i = 0; i < a.argb.size(); ++i)
        for (int shift : {16, 8, 0})
            sum += std::abs(int((a.argb[i] >> shift) & 0xFF) - int((b.argb[i] >> shift) & 0xFF));
    return sum / double(a.argb.size() * 3);
}

TEST(MkdataReadableSample, EveryIconKindDiffersFromEveryOther)
{
    constexpr int kKinds = int(mkdata::IconKind::Count);
    for (int hue : {0, 120, 240})
        for (int a = 0; a < kKinds; ++a)
            for (int b = a + 1; b < kKinds; ++b)
            {
                const mkdata::Image pa =
                    mkdata::IconPicture(mkdata::IconKind(a), mkdata::kIconPictureTexels, hue);
                const mkdata::Image pb =
                    mkdata::IconPicture(mkdata::IconKind(b), mkdata::kIconPictureTexels, hue);
                EXPECT_GT(Distance(pa, pb), 12.0) << "kinds " << a << " and " << b << " at hue " << hue;
            }
}

// Map 1 re-laid by height and slope: grass on the meadow at the spawn, rock on the steep bank,
// sand down in the cove; its zone image green at the spawn and blue out at sea.
TEST(MkdataReadableSample, TheZoneGroundAndPictureFollowTheField)
{
    mkdata::DataFolder folder;
    mkdata::WriteTerrain(folder);
    mkdata::WriteMapSamples(folder);
    mkdata::DressSampleGround(folder);
    const std::string world = folder.Get("data/world/1.wld");
    constexpr size_t kSamples = 513;
    ASSERT_GE(world.size(), 8 + kSamples * kSamples * 3);
    const auto layerAt = [&](float wx, float wz)
    {
        const size_t x = size_t(wx / 2.0f), z = size_t(wz / 2.0f);
        return int(uint8_t(world[8 + kSamples * kSamples * 2 + z * kSamples + x]));
    };
    EXPECT_EQ(layerAt(mkdata::SpawnX, mkdata::SpawnZ), int(mkdata::GroundLayer::Grass));
    EXPECT_EQ(layerAt(mkdata::BankFoot - 3.0f, (mkdata::BankZ0 + mkdata::BankZ1) / 2),
              int(mkdata::GroundLayer::Rock));
    EXPECT_EQ(layerAt((mkdata::CoveX0 + mkdata::CoveX1) / 2, mkdata::CoveShoreZ - 16.0f),
              int(mkdata::GroundLayer::Sand));

    mkdata::Image zone;
    ASSERT_TRUE(mkdata::DecodeTga32(folder.Get("data/interface/MiniMap/1.tga"), zone));
    ASSERT_EQ(zone.width, 512u);
    // Texel (x / 2, (1024 - z) / 2) shows world (x, z).
    const auto rgb = [&](float wx, float wz)
    {
        const uint32_t p = zone.At(uint32_t(wx / 2.0f), uint32_t((1024.0f - wz) / 2.0f));
        return std::array<int, 3>{int(p >> 16 & 0xFF), int(p >> 8 & 0xFF), int(p & 0xFF)};
    };
    const auto meadow = rgb(mkdata::SpawnX + 10.0f, mkdata::SpawnZ + 10.0f);
    EXPECT_GT(meadow[1], meadow[0]);
    EXPECT_GT(meadow[1], meadow[2]);
    const auto sea = rgb(mkdata::SpawnX, mkdata::SeaNorthZ - 150.0f);
    EXPECT_GT(sea[2], sea[0]);
    EXPECT_GT(sea[2], sea[1]);
}

} // namespace
