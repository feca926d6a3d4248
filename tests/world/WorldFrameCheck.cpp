// Rendered frames of the world under the offscreen driver, pixels read back: characters of the
// sample sets stand where GLM projects them, body size 4 stands 4% taller than size 2, a stealthed
// character blends at 100/255 over a known background, the underwater tint and its absence in a
// dungeon without sky, the preview of each of the sixteen sets, and the own character as world
// entry builds it from the player data.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "actors/CProjectionShadow.h"
#include "actors/CharacterRender.h"
#include "actors/models/CAniListData.h"
#include "engine/SAIndex.h"
#include "engine/SCamera.h"
#include "engine/SGraphic.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/LaunchOptions.h"
#include "shell/ScreenState.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/TerrainKit.h"
#include "tests/render/RenderTestKit.h"
#include "tests/world/DressedCharacterKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "world/WorldRender.h"

namespace
{

constexpr int kSize = 256;
constexpr GfxColour kBackground = 0xFF204060;

struct Frame
{
    std::vector<uint32_t> px;
    uint32_t w = 0, h = 0;
    uint32_t At(int x, int y) const { return px[size_t(y) * w + size_t(x)]; }
    bool Lit(int x, int y) const { return (At(x, y) & 0x00FFFFFF) != (kBackground & 0x00FFFFFF); }
    // Rows from the top holding a pixel other than the background.
    int Height() const
    {
        int top = -1, bottom = -1;
        for (int y = 0; y < int(h); ++y)
            for (int x = 0; x < int(w); ++x)
                if (Lit(x, y))
                {
                    if (top < 0)
                        top = y;
                    bottom = y;
                    break;
                }
        return top < 0 ? 0 : bottom - top + 1;
    }
};

int Channel(uint32_t argb, int shift)
{
    return int((argb >> shift) & 0xFF);
}

class WorldFrameCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kSize, kSize);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        TheRenderer.clearColour = kBackground;
        SGraphic::GetInstance().camera = &camera;
        savedState = ScreenState;
        ScreenState = StateWorld;
        WaterReflection = false;
        ShadowsOn = false;
        AspectRatio = 1.0f;
        FrameElapsed = 0.0f;
    }
    void TearDown() override
    {
        SGraphic::GetInstance().camera = nullptr;
        ScreenState = savedState;
        CharacterModels().ClearAll();
        SAFreeIndex();
        RendererFixture::TearDown();
    }
    void LookFrom(glm::vec3 eye, glm::vec3 target)
    {
        camera.eye = eye;
        camera.target = target;
        camera.up = glm::vec3(0, 1, 0);
        TheRenderer.eye = eye;
        TheRenderer.target = target;
    }
    // One frame: plain states, the character drawn alone with lighting off.
    Frame DrawAlone(CCharacter& c)
    {
        Frame f;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        camera.SetPerspective(FieldOfView, 1.0f, 0.1f, 100.0f);
        camera.UpdateView();
        camera.ApplyProjection();
        TheRenderer.Device()->SetRenderState(GFX_RS_LIGHTING, 0);
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGENABLE, 0);
        // The pass's light for the character programs: white, as lighting off gives.
        const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        TheRenderer.Device()->SetVertexShaderConstantF(kRegisterMaterial, white, 1);
        TheRenderer.Device()->SetVertexShaderConstantF(kRegisterLight, white, 1);
        c.Render();
        TheRenderer.Device()->ReadBackBuffer(f.px, f.w, f.h);
        TheRenderer.EndFrame();
        return f;
    }
    Frame DrawWorld()
    {
        Frame f;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        RenderGameWorld();
        TheRenderer.Device()->ReadBackBuffer(f.px, f.w, f.h);
        TheRenderer.EndFrame();
        return f;
    }
    // The screen pixel GLM puts a world point at.
    glm::ivec2 Project(glm::vec3 p) const
    {
        const glm::mat4 view = glm::lookAtLH(camera.eye, camera.target, glm::vec3(0, 1, 0));
        const glm::mat4 proj = glm::perspectiveLH_ZO(FieldOfView, 1.0f, 0.1f, 100.0f);
        const glm::vec4 clip = proj * view * glm::vec4(p, 1.0f);
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return glm::ivec2(int((ndc.x + 1.0f) * 0.5f * kSize), int((1.0f - ndc.y) * 0.5f * kSize));
    }

    SCamera camera;
    uint8_t savedState = 0;
};

TEST_F(WorldFrameCheck, CharactersStandWhereGlmProjectsThem)
{
    testkit::SmallWorld world(-50.0f);
    LookFrom({0.0f, 1.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    const float xs[3] = {-1.5f, 0.0f, 1.5f};
    for (int i = 0; i < 3; ++i)
    {
        CCharacter* c = world.Character(uint32_t(10 + i), xs[i], 0.9f, 0.0f);
        ASSERT_TRUE(worldkit::Dress(*c, i * 5));
        c->Motion = 0;
    }
    CCharacter* middle = world->GetCharacter(11);
    // Drawn alone the model stands on its position; the world lowers it by 0.9 to its feet.
    const Frame one = DrawAlone(*middle);
    const glm::ivec2 chest = Project({0.0f, 2.1f, 0.0f});
    EXPECT_TRUE(one.Lit(chest.x, chest.y)) << "the body covers its projected chest";
    const glm::ivec2 beside = Project({0.75f, 2.1f, 0.0f});
    EXPECT_FALSE(one.Lit(beside.x, beside.y)) << "and not the gap to its neighbour";

    const Frame all = DrawWorld();
    for (float x : xs)
    {
        const glm::ivec2 p = Project({x, 1.2f, 0.0f});
        EXPECT_TRUE(all.Lit(p.x, p.y)) << "character at x " << x;
    }
}

// The mouse ray and the windows that draw figures read the renderer's view: after a world frame it
// is the camera's, with the shadows on or off, whatever the screen before the world left in it.
TEST_F(WorldFrameCheck, AfterAWorldFrameTheRenderersViewIsTheCameras)
{
    testkit::SmallWorld world(-50.0f);
    LookFrom({3.0f, 4.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    const glm::mat4 view = glm::lookAtLH(camera.eye, camera.target, glm::vec3(0, 1, 0));
    for (bool shadows : {false, true})
    {
        ShadowsOn = shadows;
        TheRenderer.SetViewMatrix(MatrixTranslation(-57.6f, 4.9f, 323.7f));
        DrawWorld();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_NEAR(TheRenderer.view[c][r], view[c][r], 1e-4f)
                    << "shadows " << shadows << ", element " << c << "," << r;
    }
    ShadowsOn = false;
}

TEST_F(WorldFrameCheck, BodySizeFourStandsFourPercentTaller)
{
    CCharacter c;
    ASSERT_TRUE(worldkit::Dress(c, 0));
    LookFrom({0.0f, 0.9f, -2.6f}, {0.0f, 0.9f, 0.0f});
    c.BodySize = 2;
    const int normal = DrawAlone(c).Height();
    c.BodySize = 4;
    const int tall = DrawAlone(c).Height();
    ASSERT_GT(normal, 120);
    EXPECT_NEAR(double(tall) / normal, 1.04, 1.5 / normal);
}

// The character programs skin on the GPU what the processor skins otherwise: the same pixels
// within 2 a channel, save a few along the silhouette where rounding moves an edge.
TEST_F(WorldFrameCheck, ProgramsDrawTheProcessorsPicture)
{
    ASSERT_TRUE(TheRenderer.VertexShaderAvailable());
    LookFrom({0.0f, 0.9f, -2.6f}, {0.0f, 0.9f, 0.0f});
    for (int32_t code : {0, 6, 9, 15})
    {
        CCharacter c;
        ASSERT_TRUE(worldkit::Dress(c, code));
        c.Motion = 1;
        c.AnimTime = 7.5f;
        bool hardware = false;
        for (int32_t part = 0; part < CCharacter::PartCount; ++part)
            hardware = hardware || (c.PartMesh[part] && c.PartMesh[part]->hardware);
        ASSERT_TRUE(hardware) << "set " << code << " loaded its parts for the programs";
        const Frame programs = DrawAlone(c);
        TheRenderer.vertexShader->available = 0;
        const Frame processor = DrawAlone(c);
        TheRenderer.vertexShader->available = 1;

        int lit = 0, apart = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                lit += processor.Lit(x, y);
                for (int shift : {0, 8, 16})
                    if (std::abs(Channel(programs.At(x, y), shift) - Channel(processor.At(x, y), shift)) > 2)
                    {
                        ++apart;
                        break;
                    }
            }
        EXPECT_GT(lit, 2000) << "set " << code;
        EXPECT_LE(apart, lit / 100) << "set " << code << ": " << apart << " of " << lit << " pixels differ";
    }
}

TEST_F(WorldFrameCheck, StealthBlendsAtOneHundredOverTheBackground)
{
    CCharacter c;
    ASSERT_TRUE(worldkit::Dress(c, 0));
    for (CTexture*& t : c.PartTexture)
    {
        t->Release();
        t = nullptr; // untextured: the parts are white
    }
    LookFrom({0.0f, 0.9f, -3.0f}, {0.0f, 0.9f, 0.0f});
    c.Stealth = 1;
    const Frame f = DrawAlone(c);
    const glm::ivec2 chest = Project({0.0f, 1.2f, 0.0f});
    const uint32_t p = f.At(chest.x, chest.y);
    for (int shift : {16, 8, 0})
    {
        const int bg = Channel(kBackground, shift);
        const int expected = (255 * 100 + bg * 155 + 127) / 255;
        EXPECT_NEAR(Channel(p, shift), expected, 2) << "channel at bit " << shift;
    }
}

TEST_F(WorldFrameCheck, UnderwaterTintAndNoneInADungeonWithoutSky)
{
    testkit::SmallWorld world(0.0f);
    // Under the surface looking down: neither the ground above nor the sea is in view.
    LookFrom({50.0f, -1.0f, 50.0f}, {50.0f, -20.0f, 50.01f});
    const Frame tinted = DrawWorld();
    const uint32_t p = tinted.At(5, 5);
    for (int shift : {16, 8, 0})
    {
        const int expected =
            (Channel(0xC805020F, shift) * 200 + Channel(kBackground, shift) * 55 + 127) / 255;
        EXPECT_NEAR(Channel(p, shift), expected, 2) << "channel at bit " << shift;
    }
    world->Dungeon = 1;
    const Frame plain = DrawWorld();
    EXPECT_EQ(plain.At(5, 5) & 0x00FFFFFF, kBackground & 0x00FFFFFF);
}

// World entry dresses the own character from the player data; no look message ever comes for it,
// so it must be drawable as built (its motion list loading on its thread, as in the program).
TEST_F(WorldFrameCheck, TheOwnCharacterBuiltAtWorldEntryIsDrawn)
{
    testkit::SmallWorld world(-50.0f);
    testkit::PlayerDataBuilder player;
    player.AsThePlayerData().Character("Hero");
    CPlayerData& pd = *ThePlayerData;
    pd.OwnId = 7;
    pd.Position[1] = 0.9f;
    pd.Direction = 0;
    const int32_t threaded = ThreadedLoading;
    ThreadedLoading = 1;
    CCharacter* own = world->CreateOwnCharacter();
    ThreadedLoading = threaded;
    ASSERT_NE(own, nullptr);
    ASSERT_NE(own->Actions, nullptr);
    own->Actions->WaitForLoader();
    LookFrom({0.0f, 1.0f, -6.0f}, {0.0f, 1.0f, 0.0f});
    const Frame frame = DrawWorld();
    const glm::ivec2 chest = Project({0.0f, 1.2f, 0.0f});
    EXPECT_TRUE(frame.Lit(chest.x, chest.y)) << "the own character covers its projected chest";
}

// The projected shadows drawn the fast way — silhouettes before the scene, each patch only where
// its silhouette can fall — give the picture of the silhouette passes inside the scene over the
// whole patches, within 1 a channel; and the shadows are there to compare.
TEST_F(WorldFrameCheck, ShadowsDrawnAheadAndClippedGiveTheInlinePicture)
{
    // Ground above the sea: the camera must not look from under the water.
    testkit::SmallWorld world(2.0f);
    // The terrain's renderer makes the patch the shadows are cast on.
    ASSERT_TRUE(terrainkit::SetUpTerrain(&camera));
    ASSERT_TRUE(TheProjectionShadow.CreateTarget());
    ASSERT_TRUE(TheProjectionShadow.LoadMeshes(2));
    // Away from the grid's edge, where the terrain has the patch to draw.
    const float cx = 100.0f, cz = 100.0f;
    const float xs[3] = {-2.0f, 0.0f, 2.5f};
    for (int i = 0; i < 3; ++i)
    {
        const float ground = world->Terrain.GetHeight(cx + xs[i], cz);
        CCharacter* c = world.Character(uint32_t(10 + i), cx + xs[i], ground + 0.9f, cz + float(i) - 1.0f);
        ASSERT_TRUE(worldkit::Dress(*c, i * 5 + 1));
        c->Motion = 1;
        c->AnimTime = 4.0f * float(i);
    }
    const float ground = world->Terrain.GetHeight(cx, cz);
    LookFrom({cx + 1.0f, ground + 7.0f, cz - 9.0f}, {cx, ground, cz});

    ShadowsOn = false;
    const Frame none = DrawWorld();
    ShadowsOn = true;
    TheProjectionShadow.aheadOfScene = false;
    TheProjectionShadow.clipPatches = false;
    const Frame inline_ = DrawWorld();
    EXPECT_EQ(TheProjectionShadow.LastAheadCount(), 0u);
    TheProjectionShadow.aheadOfScene = true;
    TheProjectionShadow.clipPatches = true;
    const Frame ahead = DrawWorld();
    EXPECT_EQ(TheProjectionShadow.LastAheadCount(), 3u) << "every silhouette drawn before the scene";
    ShadowsOn = false;
    TheProjectionShadow.ReleaseTarget();
    TheProjectionShadow.FreeMeshes();

    int shadowed = 0, apart = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            shadowed += inline_.At(x, y) != none.At(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(Channel(ahead.At(x, y), shift) - Channel(inline_.At(x, y), shift)) > 1)
                {
                    ++apart;
                    break;
                }
        }
    EXPECT_GT(shadowed, 300) << "the shadows darken the ground";
    EXPECT_EQ(apart, 0);
}

TEST_F(WorldFrameCheck, PreviewOfEverySetDrawsAFigure)
{
    LookFrom({0.0f, 0.9f, -3.0f}, {0.0f, 0.9f, 0.0f});
    for (int32_t code = 0; code < 16; ++code)
    {
        CCharacter c;
        ASSERT_TRUE(worldkit::Dress(c, code)) << code;
        Frame f;
        ASSERT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        camera.SetPerspective(FieldOfView, 1.0f, 0.1f, 100.0f);
        camera.UpdateView();
        camera.ApplyProjection();
        c.RenderPreview();
        TheRenderer.Device()->ReadBackBuffer(f.px, f.w, f.h);
        TheRenderer.EndFrame();
        EXPECT_GT(f.Height(), 100) << "set " << code;
    }
}

} // namespace
