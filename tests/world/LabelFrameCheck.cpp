// Overhead labels drawn on the OpenGL device under the offscreen driver and read back: names in
// their colours, a balloon's box blended over a known background, a kill-rank cell of the sample
// sheet and a translucent tactics-zone wall, against colours computed by hand.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/SAIndex.h"
#include "engine/SCamera.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ScreenImages.h"
#include "tools/mkdata/Writers.h"
#include "world/CWorldMgr.h"
#include "world/TacticsZone.h"
#include "world/WorldLabels.h"

namespace
{

// Used as width, height and row stride of the read-back pixels, and by Project to map the view
// onto pixels.
constexpr int kLabelSize = 256;
// Clear colour. Untouched pixels and the blend checks compare against its channels.
constexpr GfxColour kLabelBackground = 0xFF204060;

// For ARGB, shift 0, 8 and 16 give blue, green and red. The tests never read alpha.
int ChannelOf(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

// The channel of a colour of the given alpha blended over the background.
int Blended(int source, int alpha, int background)
{
    // Rounded straight alpha blend on one channel. For example, source 72 at alpha 128 over 0
    // gives 9216 / 255 = 36.14, which rounds to 36.
    return int(std::lround((source * alpha + background * (255 - alpha)) / 255.0));
}

// Each test builds a square offscreen renderer and writes the screen images into the fixture's
// folder. It then loads the index and the grade icon sheet. DrawLabels renders one frame of labels
// only.
class LabelFrameCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kLabelSize, kLabelSize);
        mkdata::DataFolder folder;
        mkdata::WriteScreenImages(folder);
        std::string error;
        // A failed write stops the test with the writer's error text; nothing after it could load.
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        // Loaded after the index. The kill-rank test reads its cells back.
        ASSERT_TRUE(world->GradeIcons.Load("data/interface", "grade2.tga", 64.0f, 512.0f));
        TheRenderer.clearColour = kLabelBackground;
        builder.AsThePlayerData();
        // Every label switch starts on. Tests turn off only what they don't want, as the balloon
        // test does with user names.
        ShowMyName = ShowUserNames = ShowInterface = TalkBalloon = true;
        WaterReflection = false;
        FrameElapsed = 0.0f;
        // Default view: from 10 units in front at height 1, looking along +z at the origin.
        LookFrom(glm::vec3(0.0f, 1.0f, -10.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    }
    // Releases in reverse of SetUp: icons, then index, then the base renderer.
    void TearDown() override
    {
        world->GradeIcons.Release();
        SAFreeIndex();
        RendererFixture::TearDown();
    }
    void LookFrom(glm::vec3 eye, glm::vec3 target)
    {
        camera.eye = eye;
        camera.target = target;
        camera.up = glm::vec3(0, 1, 0);
    }
    std::vector<uint32_t> DrawLabels()
    {
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        // Aspect 1 matches the square target. Field of view and clip planes equal those in
        // Project, so projected points land where labels were drawn.
        camera.SetPerspective(FieldOfView, 1.0f, 0.1f, 100.0f);
        camera.UpdateView();
        camera.ApplyProjection();
        GfxDevice& d = *TheRenderer.Device();
        // With fog off, read-back colours come only from the labels and the background.
        d.SetRenderState(GFX_RS_FOGENABLE, 0);
        // The stages as the world's passes leave them for the labels.
        d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
        d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        TheRenderer.Begin2D();
        world->RenderLabels(false);
        // Read back inside the frame, before EndFrame.
        TheRenderer.Device()->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        return px;
    }
    // Rebuilds the camera's left-handed view and 0-to-1 depth projection, then maps NDC to pixels
    // with y flipped because rows run top down. The camera target projects to (128, 128).
    glm::ivec2 Project(glm::vec3 p) const
    {
        const glm::mat4 view = glm::lookAtLH(camera.eye, camera.target, glm::vec3(0, 1, 0));
        const glm::mat4 proj = glm::perspectiveLH_ZO(FieldOfView, 1.0f, 0.1f, 100.0f);
        const glm::vec4 clip = proj * view * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2(int((ndc.x + 1.0f) * 0.5f * kLabelSize), int((1.0f - ndc.y) * 0.5f * kLabelSize));
    }
    // Pixels of the colour in a box, each channel within 40 (the glyphs' edges are smoothed).
    static int CountOf(const std::vector<uint32_t>& px, int x0, int x1, int y0, int y1, uint32_t colour)
    {
        int n = 0;
        // The box is clipped to the image, so boxes near an edge never index outside px.
        for (int y = std::max(y0, 0); y < std::min(y1, kLabelSize); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, kLabelSize); ++x)
            {
                const uint32_t p = px[size_t(y) * kLabelSize + size_t(x)];
                bool near = true;
                for (int shift : {0, 8, 16})
                    near = near && std::abs(ChannelOf(p, shift) - ChannelOf(colour, shift)) <= 40;
                // Alpha is not compared. The bool adds 0 or 1.
                n += near;
            }
        return n;
    }

    testkit::SmallWorld world;
    testkit::PlayerDataBuilder builder;
    SCamera camera;
};

TEST_F(LabelFrameCheck, NamesCarryTheirColours)
{
    // Character 3 is made a party member, which gives its name the green listed for it.
    ThePlayerData->InParty = 1;
    auto* member = new PARTY_DATA{};
    member->CharId = 3;
    ThePlayerData->PartyMembers.Add(member);
    struct Labelled
    {
        uint32_t id;
        float x;
        uint8_t faction;
        GfxColour colour;
    };
    const Labelled people[] = {{1, -2.5f, 0, worldlabels::kWhite},
                               {2, 0.0f, 1, worldlabels::kRed},
                               {3, 2.5f, 0, worldlabels::kGreen}};
    for (const Labelled& p : people)
        world.Character(p.id, p.x, 0.0f, 0.0f,
                        [&p](CCharacter& c)
                        {
                            c.Visible = 1;
                            c.Faction = p.faction;
                            c.SetName("MMM");
                        });
    const std::vector<uint32_t> px = DrawLabels();
    for (const Labelled& p : people)
    {
        SCOPED_TRACE(p.id);
        // The box around the projected name anchor is 60 pixels wide, from 4 above to 20 below.
        const glm::ivec2 at = Project(glm::vec3(p.x, 1.1f, 0.0f));
        const int x0 = at.x - 30, x1 = at.x + 30, y0 = at.y - 4, y1 = at.y + 20;
        // More than 5 pixels, so a few smoothed edge pixels alone don't count as the name.
        EXPECT_GT(CountOf(px, x0, x1, y0, y1, p.colour), 5) << "the name in its colour";
        for (const Labelled& other : people)
            EXPECT_TRUE(other.colour == p.colour || CountOf(px, x0, x1, y0, y1, other.colour) == 0)
                << other.id;
    }
}

TEST_F(LabelFrameCheck, BalloonBoxBlendsOverTheBackground)
{
    CCharacter* c = world.Character(1, 0.0f, 0.0f, 0.0f, [](CCharacter& c) { c.Visible = 1; });
    ShowUserNames = false; // the balloon alone
    ASSERT_TRUE(c->SetChat("Hello there"));
    const std::vector<uint32_t> px = DrawLabels();
    const glm::ivec2 at = Project(glm::vec3(0.0f, CCharacterChat::Rise, 0.0f));
    const int half = c->Chat->Text.width / 2;
    // Inside the box, left of the text: ARGB (128, 72, 72, 72) over the background.
    const uint32_t inside = px[size_t(at.y - 6) * kLabelSize + size_t(at.x - half - 6)];
    for (int shift : {0, 8, 16})
        EXPECT_NEAR(ChannelOf(inside, shift), Blended(72, 128, ChannelOf(kLabelBackground, shift)), 1)
            << shift;
    // Outside the box the background is untouched.
    EXPECT_EQ(px[size_t(at.y - 14) * kLabelSize + size_t(at.x)] & 0xFFFFFF, kLabelBackground & 0xFFFFFF);
    EXPECT_EQ(px[size_t(at.y) * kLabelSize + size_t(at.x - half - 14)] & 0xFFFFFF,
              kLabelBackground & 0xFFFFFF);
}

TEST_F(LabelFrameCheck, KillRankCellOfTheSheet)
{
    CCharacter* c = world.Character(1, 0.0f, 0.0f, 0.0f,
                                    [](CCharacter& c)
                                    {
                                        c.Visible = 1;
                                        c.SetName("MMM");
                                        c.KillCount = 1000000;
                                    });
    const std::vector<uint32_t> px = DrawLabels();
    const glm::ivec2 at = Project(glm::vec3(0.0f, 1.1f, 0.0f));
    const int half = int(c->NameTexture.HalfWidth);
    // The 32 x 32 cell right of the name; its middle shows rank 30: second column, row 14.
    const uint32_t middle = px[size_t(at.y - 3 + 16) * kLabelSize + size_t(at.x + half + 1 + 16)];
    // Compared with the generated sheet's own colour for that cell, RGB only.
    EXPECT_EQ(middle & 0xFFFFFF, mkdata::GradeCellColour(30) & 0xFFFFFF);
}

TEST_F(LabelFrameCheck, ZoneWallIsTranslucent)
{
    // From inside the zone, facing its first wall square on: the side walls lie outside the view.
    ThePlayerData->MapId = 1;
    // A 10 by 10 square in x and z, walls from height 0 to 10, on the player's map.
    TACTICSZONE_INFO zone;
    zone.heightFlag = 1;
    zone.mapId = 1;
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i)
    {
        zone.corners[i][0] = corners[i][0];
        zone.corners[i][2] = corners[i][1];
    }
    zone.yMin = 0.0f;
    zone.yMax = 10.0f;
    world->TacticsZones = {zone};
    world->ShowTacticsZones = true;
    // The eye is at the zone's middle, height 5, looking straight at the z = 0 wall.
    LookFrom(glm::vec3(5.0f, 5.0f, 5.0f), glm::vec3(5.0f, 5.0f, 0.0f));
    const std::vector<uint32_t> px = DrawLabels();
    // The middle of the wall lies on the fan's diagonal between its first and third vertex.
    const uint32_t a = worldlabels::kZoneWallColours[0], d = worldlabels::kZoneWallColours[2];
    // The centre pixel shows the wall point (5, 5, 0).
    const uint32_t centre = px[size_t(kLabelSize / 2) * kLabelSize + size_t(kLabelSize / 2)];
    for (int shift : {0, 8, 16})
    {
        // Halfway along the diagonal, interpolation gives the mean of vertex colours 0 and 2. It
        // is blended at alpha 0x90, and 3 allows for interpolation rounding.
        const int source = (ChannelOf(a, shift) + ChannelOf(d, shift)) / 2;
        EXPECT_NEAR(ChannelOf(centre, shift), Blended(source, 0x90, ChannelOf(kLabelBackground, shift)), 3)
            << shift;
    }
}

} // namespace
