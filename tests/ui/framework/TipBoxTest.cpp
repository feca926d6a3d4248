/*
 * Checks that DrawTipBox frames a box with nine quads cut from a texture split into a 4 by 4 grid
 * of cells, that DrawTipMarker picks its cells, and when menu style draws the strip textures
 * instead. The fixture writes white TGA files for every texture the tip box loads and starts the
 * renderer at 1024 x 768; TearDown releases the textures so each test loads them afresh.
 */
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/DrawTipBox.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "shell/Deployment.h"
#include "shell/GlobalDefine.h"

namespace
{

using uitest::Quad;

class TipBoxTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        files["data/interface/TipBox.TGA"] = rendertest::MakeTga(16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
        files["data/interface/InterFace2.TGA"] = rendertest::MakeTga(16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
        for (const char* strip : {"RightMenu_Top.tga", "RightMenu_Bottom.tga", "RightMenu_Back.tga"})
            files[std::string("data/interface/") + strip] =
                rendertest::MakeTga(128, 16, 0xFFFFFFFF, 0xFFFFFFFF);
        CreateRenderer(true, 1024, 768);
    }
    void TearDown() override
    {
        ReleaseTipBoxTextures();
        UiFixture::TearDown();
    }
};

TEST_F(TipBoxTest, NineCellsFrameTheBox)
{
    LoadTipBoxTextures();
    ASSERT_TRUE(TipBoxTexturesLoaded());
    uitest::Recorder()->ClearRecording();
    // Edges are 4 pixels thick around a 100 wide centre, and for height 30 the middle row is 34
    // high, so the frame ends at x 108 and y 42.
    DrawTipBox(0, 0, 100, 30, 0xCD1D1F24, 0);
    struct Piece
    {
        float x, y, w, h;
        int column, row;
        uint32_t colour;
    };
    // clang-format off
    const std::vector<Piece> expected = {
        {0, 0, 4, 4, 0, 0, 0xFFFFFFFF},    {4, 0, 100, 4, 1, 0, 0xFFFFFFFF},  {104, 0, 4, 4, 2, 0, 0xFFFFFFFF},
        {0, 4, 4, 34, 1, 1, 0xFFFFFFFF},   {104, 4, 4, 34, 3, 1, 0xFFFFFFFF}, {4, 4, 100, 34, 2, 2, 0xCD1D1F24},
        {0, 38, 4, 4, 0, 1, 0xFFFFFFFF},   {4, 38, 100, 4, 3, 0, 0xFFFFFFFF}, {104, 38, 4, 4, 2, 1, 0xFFFFFFFF},
    };
    // clang-format on
    const std::vector<Quad> quads = uitest::RecordedQuads();
    ASSERT_EQ(quads.size(), expected.size());
    float right = 0, bottom = 0;
    for (size_t i = 0; i < quads.size(); ++i)
    {
        const Quad& q = quads[i];
        const Piece& p = expected[i];
        EXPECT_FLOAT_EQ(q.x, p.x) << i;
        EXPECT_FLOAT_EQ(q.y, p.y) << i;
        EXPECT_FLOAT_EQ(q.w, p.w) << i;
        EXPECT_FLOAT_EQ(q.h, p.h) << i;
        // Each cell is a quarter of the texture, so column 2 spans u 0.5 to 0.75.
        EXPECT_FLOAT_EQ(q.u0, float(p.column) / 4) << i;
        EXPECT_FLOAT_EQ(q.u1, float(p.column + 1) / 4) << i;
        EXPECT_FLOAT_EQ(q.v0, float(p.row) / 4) << i;
        EXPECT_FLOAT_EQ(q.v1, float(p.row + 1) / 4) << i;
        EXPECT_EQ(q.colour, p.colour) << i;
        right = std::max(right, q.x + q.w);
        bottom = std::max(bottom, q.y + q.h);
    }
    EXPECT_FLOAT_EQ(right, 108.0f) << "x 0..107";
    EXPECT_FLOAT_EQ(bottom, 42.0f) << "y 0..41";

    uitest::Recorder()->ClearRecording();
    // Argument 1 takes column 0 and argument 0 takes column 1, both on row 2 (v0 0.5), each 4
    // pixels wide.
    DrawTipMarker(1, 7, 9);
    DrawTipMarker(0, 7, 9);
    const std::vector<Quad> markers = uitest::RecordedQuads();
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_FLOAT_EQ(markers[0].u0, 0.0f);
    EXPECT_FLOAT_EQ(markers[1].u0, 0.25f);
    EXPECT_FLOAT_EQ(markers[0].v0, 0.5f);
    EXPECT_FLOAT_EQ(markers[0].w, 4.0f);
}

TEST_F(TipBoxTest, MenuStyleUsesTheStripsWithFeature78)
{
    // Feature 78 belongs to the internal test server only.
    dir.Write("data/Deployment.cfg", "[TestServer]\r\nKOREA=127.0.0.9\r\n");
    LoadDeployment();
    char saved[kLoginServerAddressSize];
    // The cases overwrite the global address, so it is copied here and restored at the end.
    std::memcpy(saved, LoginServerAddress, sizeof saved);
    struct Case
    {
        const char* address;
        int32_t menuStyle;
        std::vector<float> tops; // y of every quad drawn
    } cases[] = {
        {"127.0.0.9", 1, {20, 28, 43, 58}},
        {"127.0.0.9", 0, {20, 20, 20, 24, 24, 24, 68, 68, 68}},
        {"127.0.0.1", 1, {20, 20, 20, 24, 24, 24, 68, 68, 68}},
    };
    for (const Case& c : cases)
    {
        std::strcpy(LoginServerAddress, c.address);
        CGlobalDefine table;
        // Each case gets a fresh CGlobalDefine, removed again before the next case.
        TheGlobalDefine = &table;
        LoadTipBoxTextures();
        uitest::Recorder()->ClearRecording();
        // In these cases only the test-server address with menu style 1 yields four quads at 20,
        // 28, 43 and 58; every other case draws the nine-cell frame in rows at 20, 24 and 68.
        DrawTipBox(10, 20, 100, 40, 0xCD1D1F24, c.menuStyle);
        std::vector<float> tops;
        for (const Quad& q : uitest::RecordedQuads())
            tops.push_back(q.y);
        EXPECT_EQ(tops, c.tops) << c.address << " " << c.menuStyle;
        ReleaseTipBoxTextures();
        TheGlobalDefine = nullptr;
    }
    std::memcpy(LoginServerAddress, saved, sizeof saved);
    // Returns the deployment state to its default for later tests.
    ResetDeployment();
}

} // namespace
