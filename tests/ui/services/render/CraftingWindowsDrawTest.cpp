// The lapis socketing and lapisian windows drawn on OpenGL (offscreen Mesa) from the sample data's
// flat-coloured images: the socket covers, the success flash over the target, the hint of the
// material a target names, and the information boxes of what lies under the pointer.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/CraftingImages.h"
#include "tools/mkdata/CraftingSamples.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/RemakeImages.h"
#include "tools/mkdata/RemakeSamples.h"
#include "tools/mkdata/Writers.h"
#include "ui/services/CGem.h"
#include "ui/services/CItemCompensation.h"
#include "ui/services/CItemMix.h"
#include "ui/services/CItemRemodeling.h"
#include "ui/services/CRapisNRapisianMix.h"
#include "ui/services/CRapisian.h"
#include "ui/services/CRuneMix.h"

namespace
{

using namespace uitest;
namespace samples = mkdata::CraftingSamples;

constexpr uint32_t kFlareColour = 0xFF305070;

class CraftingWindowsDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        AddIconImages();
        testkit::AddSampleFiles<mkdata::WriteCraftingWindowImages>(files);
        testkit::AddSampleFiles<mkdata::WriteRemakeWindowImages>(files);
        const std::string flare = mkdata::EncodeFlatJpeg(256, 256, kFlareColour);
        files["data/Lensflare/flare0.jpg"] = std::vector<uint8_t>(flare.begin(), flare.end());
        table = mkdata::SampleItemTable();
        LoadTables(true);
        CInfoBox::LoadIcons();
        ThePlayerData->Money = 1000000;
    }
    void TearDown() override
    {
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }
    template <class DrawAll> std::vector<uint32_t> Draw(DrawAll drawAll)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        drawAll();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        TheRenderer.Device()->ReadBackBuffer(pixels, w, h);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    static std::string Rgb(uint32_t p)
    {
        return std::to_string((p >> 16) & 255) + " " + std::to_string((p >> 8) & 255) + " " +
               std::to_string(p & 255);
    }
    // Each channel of `got` within one of the oracle's "r g b" line.
    static bool Near(const std::string& got, const std::string& want)
    {
        int g[3] = {}, w[3] = {};
        if (std::sscanf(got.c_str(), "%d %d %d", &g[0], &g[1], &g[2]) != 3 ||
            std::sscanf(want.c_str(), "%d %d %d", &w[0], &w[1], &w[2]) != 3)
            return false;
        for (int i = 0; i < 3; ++i)
            if (std::abs(g[i] - w[i]) > 1)
                return false;
        return true;
    }
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        for (size_t a = 0; a < text.size();)
        {
            const size_t end = text.find('\n', a);
            lines.push_back(text.substr(a, end == std::string::npos ? std::string::npos : end - a));
            if (end == std::string::npos)
                break;
            a = end + 1;
        }
        return lines;
    }
    void Put(uint8_t bag, uint8_t slot, mkdata::SampleItem item, uint8_t count = 1)
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s = ITEM_DATA{};
        s.Type = item.type, s.TypeId = item.typeId, s.Count = count;
    }
    uint32_t width = 0;
};

// A target of two sockets holding a two-socket lapis: sockets 2 to 5 lie beyond its sockets
// (0x5AFF0000), socket 1 is the lapis' second (0x5A5F0000), both over the socket row's well.
TEST_F(CraftingWindowsDrawTest, SocketCoversOverTheWell)
{
    Put(1, 0, {1, 2});
    ThePlayerData->Bags[1][0].Gems[0] = 2; // the sample sapphire fills two sockets
    CGem gem;
    gem.Init(0, 0);
    gem.targetBag = 1;
    gem.targetSlot = 0;
    MoveMouse(1000, 700);
    const std::vector<uint32_t> pixels = Draw([&gem] { gem.Render(); });
    std::string got;
    for (int n : {1, 2, 5})
        got += Rgb(At(pixels, gem.x + 270 + 39 * n + 16, gem.y + 206 + 16)) + "\n";
    const std::string expected = testkit::RunPython(
        dir, "covers.py",
        "well = " + std::to_string(mkdata::kCraftWellColour & 0xFFFFFF) +
            "\ndef over(c):\n"
            "    a = 0x5A / 255\n"
            "    return ' '.join(str(round(((c >> s) & 255) * a + ((well >> s) & 255) * (1 - a))) "
            "for s in (16, 8, 0))\n"
            "print(over(0x5F0000)); print(over(0xFF0000)); print(over(0xFF0000))\n");
    const std::vector<std::string> g = Lines(got), w = Lines(expected);
    ASSERT_EQ(g.size(), 3u);
    ASSERT_EQ(w.size(), 3u) << expected;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(g[i], w[i])) << "socket "
                                      << (i == 0   ? 1
                                          : i == 1 ? 2
                                                   : 5)
                                      << ": " << g[i] << " against " << w[i];
    // Socket 0 shows the lapis' icon, not the window.
    EXPECT_NE(At(pixels, gem.x + 270 + 16, gem.y + 206 + 16), mkdata::kCraftWellColour & 0xFFFFFF);
}

// The flash over the target 100, 300 and 450 ms into its 500: alpha 50 growing, 150 at 300 ms
// (which starts the fade), 25 at 450; added to the window's colour (one as destination blend).
TEST_F(CraftingWindowsDrawTest, TheLapisianFlashGrowsThenFades)
{
    Put(1, 0, samples::NotchedSword);
    CRapisian window;
    window.Init(0, 0);
    window.slots[CRapisian::kTarget].bag = 1;
    window.slots[CRapisian::kTarget].slot = 0;
    window.slots[CRapisian::kTarget].filled = 1;
    ThePlayerData->CraftNpcState = 1;
    ThePlayerData->CraftNpcValue = now + 500;
    MoveMouse(1000, 700);
    // Inside the flash's 100 x 100 square, left of the target's icon.
    const int px = window.x + 364 - 32 + 8, py = window.y + 285 - 32 + 8;
    std::string got;
    for (uint32_t step : {100u, 200u, 150u})
    {
        AdvanceClock(step);
        const std::vector<uint32_t> pixels = Draw([&window] { window.Render(); });
        got += Rgb(At(pixels, px, py)) + "\n";
    }
    const std::string expected = testkit::RunPython(
        dir, "flash.py",
        "bg, tex = " + std::to_string(mkdata::kLapisianColour & 0xFFFFFF) + ", " +
            std::to_string(kFlareColour & 0xFFFFFF) +
            "\nfor alpha in (50, 150, 25):\n"
            "    print(' '.join(str(min(255, round(((bg >> s) & 255) + alpha / 255 * ((tex >> s) & 255)))) "
            "for s in (16, 8, 0)))\n");
    const std::vector<std::string> g = Lines(got), w = Lines(expected);
    ASSERT_EQ(g.size(), 3u);
    ASSERT_EQ(w.size(), 3u) << expected;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(g[i], w[i])) << "frame " << i << ": " << g[i] << " against " << w[i];
    // Past its end the flash is over and cleared.
    AdvanceClock(100);
    const std::vector<uint32_t> after = Draw([&window] { window.Render(); });
    EXPECT_EQ(At(after, px, py), mkdata::kLapisianColour & 0xFFFFFF);
    EXPECT_EQ(ThePlayerData->CraftNpcState, 0);
}

// The mix's flash over the produced piece 100, 300 and 450 ms in: the alpha cut to whole numbers
// (50, 150, then 24.5 cut to 24) and added onto the window's colour.
TEST_F(CraftingWindowsDrawTest, TheMixFlashAddsOverTheResult)
{
    Put(1, 9, mkdata::RemakeSamples::FusedBlade);
    CItemMix window;
    window.Init(0, 0);
    ThePlayerData->CraftMode = 1;
    ThePlayerData->CraftBag = 1;
    ThePlayerData->CraftSlot = 9;
    MoveMouse(1000, 700);
    const auto& result = window.slots[CItemMix::kResult];
    const int px = window.x + result.x - 32 + 8, py = window.y + result.y - 32 + 8;
    std::string got;
    Draw([&window] { window.Render(); }); // takes the piece and starts the flash
    for (uint32_t step : {100u, 200u, 151u})
    {
        AdvanceClock(step);
        const std::vector<uint32_t> pixels = Draw([&window] { window.Render(); });
        got += Rgb(At(pixels, px, py)) + "\n";
    }
    const std::string expected = testkit::RunPython(
        dir, "mixflash.py",
        "bg, tex = " + std::to_string(mkdata::kRemakeColours[0] & 0xFFFFFF) + ", " +
            std::to_string(kFlareColour & 0xFFFFFF) +
            "\nfor alpha in (50, 150, 24):\n"
            "    print(' '.join(str(min(255, round(((bg >> s) & 255) + alpha / 255 * ((tex >> s) & 255)))) "
            "for s in (16, 8, 0)))\n");
    const std::vector<std::string> g = Lines(got), w = Lines(expected);
    ASSERT_EQ(g.size(), 3u);
    ASSERT_EQ(w.size(), 3u) << expected;
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Near(g[i], w[i])) << "frame " << i << ": " << g[i] << " against " << w[i];
    EXPECT_EQ(window.slots[CItemMix::kResult].filled, 1);
    AdvanceClock(100);
    const std::vector<uint32_t> after = Draw([&window] { window.Render(); });
    EXPECT_EQ(At(after, px, py), mkdata::kRemakeColours[0] & 0xFFFFFF);
    EXPECT_EQ(ThePlayerData->CraftNpcState, 0);
}

// The empty material slot shows the material the target names at alpha 0x45 over the window.
TEST_F(CraftingWindowsDrawTest, TheMaterialHintIsFaint)
{
    // The dust's icon alone, drawn opaque over black, gives the texel.
    const std::vector<uint32_t> plain = Draw(
        []
        {
            CInfoBox::DrawItemIcon(0xFFFFFFFF, 100, 100, samples::LapisianDust.type,
                                   samples::LapisianDust.typeId, 0, 0, 1);
        });
    const uint32_t texel = At(plain, 116, 116);
    Put(1, 0, samples::NotchedSword);
    CRapisian window;
    window.Init(0, 0);
    MoveMouse(1000, 700);
    window.OnItemOffered(1, 0);
    ASSERT_EQ(window.materialType, samples::LapisianDust.type);
    const std::vector<uint32_t> pixels = Draw([&window] { window.Render(); });
    // The material slot is a well of the background.
    const std::string got = Rgb(At(pixels, window.x + 424 + 3 + 16, window.y + 128 + 3 + 16));
    const std::string expected = testkit::RunPython(
        dir, "hint.py",
        "bg, tex = " + std::to_string(mkdata::kCraftWellColour & 0xFFFFFF) + ", " + std::to_string(texel) +
            "\na = 0x45 / 255\n"
            "print(' '.join(str(round(((tex >> s) & 255) * a + ((bg >> s) & 255) * (1 - a))) for s in (16, "
            "8, "
            "0)), end='')\n");
    EXPECT_TRUE(Near(got, expected)) << got << " against " << expected;
}

// What the socketing window's information box shows, by where the pointer rests.
TEST_F(CraftingWindowsDrawTest, TheSocketingWindowTellsWhatIsUnderThePointer)
{
    Put(1, 0, samples::NotchedSword);
    ThePlayerData->Bags[1][0].Gems[0] = samples::BladeLapis.typeId;
    Put(1, 1, samples::GuardLapis);
    CGem gem;
    gem.Init(0, 0);
    gem.targetBag = 1;
    gem.targetSlot = 0;
    gem.lapisBag = 1;
    gem.lapisSlot = 1;
    gem.targetSocket = 1;
    struct Case
    {
        const char* where;
        int x, y;
        uint8_t type, typeId;
    } cases[] = {
        {"the target", 367 + 10, 93 + 10, samples::NotchedSword.type, samples::NotchedSword.typeId},
        {"the set lapis", 270 + 10, 206 + 10, 30, samples::BladeLapis.typeId},
        {"the placed lapis", 270 + 39 + 10, 206 + 10, 30, samples::GuardLapis.typeId},
        {"an empty socket", 270 + 78 + 10, 206 + 10, 0, 0},
        {"the text", 60, 150, 0, 0},
    };
    for (const Case& c : cases)
    {
        MoveMouse(gem.x + c.x, gem.y + c.y);
        Draw([&gem] { gem.Render(); });
        EXPECT_EQ(gem.hoverBox.shown, c.type != 0 ? 1 : 0) << c.where;
        if (c.type != 0)
        {
            EXPECT_EQ(std::to_string(gem.hoverBox.itemType) + "/" + std::to_string(gem.hoverBox.itemTypeId),
                      std::to_string(c.type) + "/" + std::to_string(c.typeId))
                << c.where;
        }
    }
    // Nothing while the target is being dragged out of the window.
    gem.dragSlot = CGem::kDragTarget;
    MoveMouse(gem.x + 367 + 10, gem.y + 93 + 10);
    Draw([&gem] { gem.Render(); });
    EXPECT_EQ(gem.hoverBox.shown, 0);
}

// The lapisian window's slots: a filled slot shows its item, the empty material slot the material
// the target names, an empty slot without a target nothing.
TEST_F(CraftingWindowsDrawTest, TheLapisianWindowTellsWhatASlotHolds)
{
    Put(1, 0, samples::NotchedSword);
    CRapisian window;
    window.Init(0, 0);
    auto hover = [&](int32_t s)
    {
        MoveMouse(window.x + window.slots[s].x + 10, window.y + window.slots[s].y + 10);
        Draw([&window] { window.Render(); });
        return window.tooltip.shown == 0 ? std::string("none")
                                         : std::to_string(window.tooltip.itemType) + "/" +
                                               std::to_string(window.tooltip.itemTypeId);
    };
    EXPECT_EQ(hover(CRapisian::kMaterial), "none");
    window.OnItemOffered(1, 0);
    EXPECT_EQ(hover(CRapisian::kTarget), "1/20");
    EXPECT_EQ(hover(CRapisian::kMaterial), "44/3");
    EXPECT_EQ(hover(CRapisian::kLapisian), "none");
}

// The empty catalyst slot of the lapis combination shows the catalyst in red with the count the
// materials ask for: the icon's texel keeps its red only, and the count is drawn over it (two heavy
// lapis ask for two, light ones for none).
TEST_F(CraftingWindowsDrawTest, TheCatalystHintIsRedWithItsCount)
{
    auto item = [this](int type, int typeId, int weight)
    {
        auto& rows = table[size_t(type - 1)];
        if (rows.size() < size_t(typeId))
            rows.resize(size_t(typeId), mkdata::MakeItem(type, 1));
        rows[size_t(typeId - 1)] = mkdata::MakeItem(type, typeId);
        rows[size_t(typeId - 1)].fixed.Set16(75, weight).Set8(31, 40);
    };
    table.resize(100);
    item(30, 1, 35);
    item(30, 2, 36);
    item(100, 247, 0);
    const std::string body = mkdata::ItemBody(table);
    ASSERT_TRUE(
        ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    const int32_t iconX = 368 + 3, iconY = 203 + 3;
    const std::vector<uint32_t> plain =
        Draw([&] { CInfoBox::DrawItemIcon(0xFFFFFFFF, iconX, iconY, 100, 247, 0, 0, 1); });
    const uint32_t texel = At(plain, iconX + 16, iconY + 8);
    auto render = [&](uint8_t lapisId)
    {
        Put(1, 0, {30, lapisId});
        Put(1, 1, {30, lapisId});
        CRapisNRapisianMix window;
        window.Init(0, 0, UiRequest::LapisMix);
        window.OnEvent(0, 2, 1, 0, 0, 0, 0);
        window.OnEvent(0, 2, 1, 1, 0, 0, 0);
        MoveMouse(1000, 700);
        EXPECT_EQ(window.requiredCatalysts, lapisId == 2 ? 2 : 0);
        return Draw([&window] { window.Render(); });
    };
    const std::vector<uint32_t> heavy = render(2), light = render(1);
    EXPECT_EQ(Rgb(At(heavy, iconX + 16, iconY + 8)), Rgb(texel & 0xFF0000));
    EXPECT_EQ(Rgb(At(light, iconX + 16, iconY + 8)), Rgb(texel & 0xFF0000));
    int32_t countPixels = 0;
    for (int32_t y = iconY; y < iconY + 32; ++y)
        for (int32_t x = iconX; x < iconX + 32; ++x)
            countPixels += At(heavy, x, y) != At(light, x, y) ? 1 : 0;
    EXPECT_GT(countPixels, 0) << "the count of two is drawn";
}

// The action buttons sit below the windows' 505 x 363: the window's picture still lies beside and
// just under each of them, not the screen behind.
TEST_F(CraftingWindowsDrawTest, TheActionButtonsLieOnTheWindow)
{
    using RenderAt = std::function<void()>;
    auto drawn = [](auto& window, auto init) -> RenderAt
    {
        init(window);
        return [&window] { window.Render(); };
    };
    CItemMix mix;
    CItemCompensation composition;
    CItemRemodeling remodeling;
    CRapisNRapisianMix lapis, lapisians;
    CRuneMix runes;
    CGem gem;
    CRapisian lapisian;
    auto plain = [](auto& w) { w.Init(0, 0); };
    const struct
    {
        const char* window;
        RenderAt render;
        uint32_t colour;
        int buttonX, buttonY;
    } cases[] = {
        {"mix", drawn(mix, plain), mkdata::kRemakeColours[0], 349, 390},
        {"composition", drawn(composition, plain), mkdata::kRemakeColours[1], 349, 390},
        {"remodeling", drawn(remodeling, plain), mkdata::kRemakeColours[2], 351, 390},
        {"lapis combination", drawn(lapis, [](auto& w) { w.Init(0, 0, UiRequest::LapisMix); }),
         mkdata::kLapisMixColour, 349, 390},
        {"lapisian combination", drawn(lapisians, [](auto& w) { w.Init(0, 0, UiRequest::LapisianMix); }),
         mkdata::kLapisianMixColour, 349, 390},
        {"rune mix", drawn(runes, plain), mkdata::kRuneMixColour, 349, 390},
        {"socketing", drawn(gem, plain), mkdata::kLapisColour, 292, 374},
        {"lapisian", drawn(lapisian, plain), mkdata::kLapisianColour, 348, 374},
    };
    MoveMouse(1000, 700);
    for (const auto& c : cases)
    {
        const std::vector<uint32_t> pixels = Draw(c.render);
        EXPECT_EQ(At(pixels, c.buttonX - 4, c.buttonY + 16), c.colour & 0xFFFFFF) << c.window << ": beside";
        EXPECT_EQ(At(pixels, c.buttonX + 32, c.buttonY + 34), c.colour & 0xFFFFFF) << c.window << ": under";
    }
}

} // namespace
