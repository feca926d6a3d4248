// The combat grades' progress bars and the guild point alarm's panel drawn on OpenGL (offscreen
// Mesa) from the sample data's images, whose every part is a flat colour.

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tools/mkdata/ServiceWindowImages.h"
#include "tools/mkdata/StatusImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/services/CWarManager.h"
#include "ui/social/CGuildRankMini.h"

namespace
{

using namespace uitest;

class ServiceWindowsDrawTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        AddInterfaceImages();
        testkit::AddSampleFiles<mkdata::WriteServiceWindowImages>(files);
        testkit::AddSampleFiles<mkdata::WriteStatusImages>(files);
        LoadTables(true);
    }
    void TearDown() override
    {
        ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{};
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
    // Columns of the row from x0 on, up to `span`, in the colour.
    int Run(const std::vector<uint32_t>& pixels, int x0, int y, int span, uint32_t colour) const
    {
        int n = 0;
        for (int x = x0; x < x0 + span; ++x)
            n += At(pixels, x, y) == (colour & 0xFFFFFF) ? 1 : 0;
        return n;
    }
    uint32_t width = 0;
};

TEST_F(ServiceWindowsDrawTest, GradeBarsFillByKillsAndByTheSecondGrade)
{
    struct Case
    {
        uint32_t kills, grade1, grade2;
    };
    const Case cases[] = {{0, 2, 1}, {25, 2, 7}, {49, 2, 16}, {50, 2, 31}, {123456, 9, 30}};
    std::string script = "import math\n";
    for (const Case& c : cases)
        script += "print(math.trunc(min(" + std::to_string(c.kills) + "/" +
                  std::to_string(CWarManager::RequirementAt(int32_t(c.grade1))) +
                  ", 1) * 153), math.trunc(min(" + std::to_string(c.grade2) + "/31, 1) * 200))\n";
    const std::string expected = testkit::RunPython(dir, "bars.py", script);
    std::string got;
    ThePlayerData->Grow = 1;
    ThePlayerData->Level = 40;
    for (const Case& c : cases)
    {
        ThePlayerData->Kills = c.kills;
        ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{0, c.grade1, c.grade2, 0};
        CWarManager w;
        w.Init(0, 0);
        const std::vector<uint32_t> pixels = Draw([&w] { w.Render(); });
        // The first bar is the second quarter of the bar image, the second the first quarter.
        const int first = Run(pixels, w.x + 335, w.y + 115, 153, mkdata::kStatusBandColour[1]);
        const int second = Run(pixels, w.x + 288, w.y + 290, 200, mkdata::kStatusBandColour[0]);
        got += std::to_string(first) + " " + std::to_string(second) + "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST_F(ServiceWindowsDrawTest, TheAlarmPanelIsTranslucentOverTheWorld)
{
    ThePlayerData->MapId = 50;
    CGuildRankMini alarm;
    alarm.shown = 1;
    const std::vector<uint32_t> pixels = Draw([&alarm] { alarm.Render(); });
    // Over black, a panel at alpha 0x99 shows 0x99/255 of its colour in each channel.
    const uint32_t c = mkdata::kGuildAlarmColour;
    const std::string expected = testkit::RunPython(
        dir, "alpha.py",
        "c = " + std::to_string(c & 0xFFFFFF) +
            "\nprint(' '.join(str(round(((c >> s) & 255) * 0x99 / 255)) for s in (16, 8, 0)), end='')\n");
    const uint32_t p = At(pixels, alarm.x + 100, alarm.y + 20);
    const std::string got = std::to_string((p >> 16) & 255) + " " + std::to_string((p >> 8) & 255) + " " +
                            std::to_string(p & 255);
    EXPECT_EQ(got, expected);
    // Elsewhere than on the war map nothing is drawn.
    ThePlayerData->MapId = 1;
    const std::vector<uint32_t> none = Draw([&alarm] { alarm.Render(); });
    EXPECT_EQ(At(none, alarm.x + 100, alarm.y + 20), 0u);
}

} // namespace
