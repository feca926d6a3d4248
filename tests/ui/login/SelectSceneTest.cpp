// The character selection's scene on the recording backend: the two views and the close-up heights,
// turning at one radian a second by keys and buttons, the map by faction, the shader constants and
// matrices against GLM, the particle upkeep of the nine grid cells and the translucent deleted
// preview.
#include "tests/ui/framework/UiTestKit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actors/CCharacterModelSets.h"
#include "engine/SAIndex.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CFaceRender.h"
#include "render/CTexture.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/login/SelectSceneKit.h"
#include "tests/world/DressedCharacterKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/SelectScene.h"
#include "ui/login/CCharacterSelectScene.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

namespace
{

// Each test builds a fresh CCharacterSelectScene on a fixture that first makes the renderer, then
// writes and indexes the selection data in the test's folder, then opens SelectWorld. Results are
// read from the renderer, the game camera, the recording device's draws and quads, and the preview
// character. Expected views and projections are built with GLM's left-handed lookAt and
// perspective. Key states are pushed and pumped before the scene reads them. The arrow keys are
// released before the world closes, so no key state carries into the next test.
constexpr float kEps = 1e-4f;
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
// Eye and target of the full view; a close-up case replaces the target and puts the eye beside it.
const glm::vec3 kFullEye(275.03f, 1.957f, 180.196f);
const glm::vec3 kFullTarget(271.097f, 1.866f, 178.515f);

// Compares element by element with the same [column][row] indexing on both sides, so a transposed
// matrix fails. EXPECT rather than ASSERT reports every wrong element, not only the first.
void ExpectMatrixNear(const GfxMatrix& got, const glm::mat4& want, const char* what)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(got[c][r], want[c][r], 1e-4f) << what << " [" << c << "][" << r << "]";
}

// The four components are checked separately with an absolute tolerance of 1e-4.
void ExpectVecNear(const glm::vec4& got, const glm::vec4& want, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f) << what << " component " << i;
}

class SelectSceneTest : public uitest::UiFixture
{
protected:
    // The renderer must exist before world.Open, which hands its device to SGraphic.
    // ASSERT_NO_FATAL_FAILURE stops SetUp if the data cannot be written or indexed.
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(true, 1024, 768);
        ASSERT_NO_FATAL_FAILURE(selectkit::LoadSelectData(dir.Path()));
        // What the program's start-up gives the world before any map loads.
        world.Open();
        // These are set after world.Open, which records the earlier values, so world.Close puts
        // them back. FrameElapsed of 0.25 s is the frame step the turning test counts on.
        AspectRatio = 1024.0f / 768.0f;
        SetViewRangeLevel(0);
        FrameElapsed = 0.25f;
    }
    void TearDown() override
    {
        // Keys are released while the input and world still exist, before Close takes the world
        // down.
        ReleaseKeys();
        world.Close();
        UiFixture::TearDown();
    }

    // The cast is unchecked; it holds because CreateRenderer made the recording backend's device.
    GfxRecordingDevice& Recorder() { return static_cast<GfxRecordingDevice&>(*TheRenderer.device); }

    // Slot k as the character list fills it.
    static void FillSlot(int32_t k, uint32_t id, uint8_t race, uint8_t height, uint8_t deleted = 0)
    {
        // The slot is reset to a value-initialised record first, so flags from an earlier case (a
        // deleted mark, say) do not survive into the next one.
        CHARACTER_SLOT& s = TheNetWork->CharacterSlots[k];
        s = CHARACTER_SLOT{};
        s.Occupied = 1;
        s.CharacterId = id;
        s.Race = race;
        s.Height = height;
        s.DeletedFlag = deleted;
        std::strcpy(s.Name, "Preview");
    }

    // Unlike a bare pump, this also runs TheInput->UpdateMouse, so the scene's next step sees this
    // frame's keyboard state.
    void Key(SDL_Scancode scancode, SDL_Keycode key, bool down)
    {
        testkit::PushKey(scancode, key, down);
        Pump();
        TheInput->UpdateMouse();
    }
    // Releases all four arrow keys; used between turning cases and in TearDown.
    void ReleaseKeys()
    {
        Key(SDL_SCANCODE_LEFT, SDLK_LEFT, false);
        Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, false);
        Key(SDL_SCANCODE_UP, SDLK_UP, false);
        Key(SDL_SCANCODE_DOWN, SDLK_DOWN, false);
    }

    // A press after an idle frame, then the release, each followed by the buttons' step.
    void Click(CCharacterSelectScene& scene, int32_t x, int32_t y)
    {
        Mouse(x, y, false);
        Mouse(x, y, false);
        // The buttons are stepped after the press and again after the release at the same point,
        // so a button sees both the down and the up edge.
        for (bool down : {true, false})
        {
            Mouse(x, y, down);
            scene.ProcessNaviButtons();
        }
    }

    selectkit::SelectWorld world;
};

float Heading(const CCharacter& c)
{
    // Heading in the horizontal plane from the x and z of Facing; for example, facing (0, 0, 1)
    // gives π/2.
    return std::atan2(c.Facing[2], c.Facing[0]);
}

TEST_F(SelectSceneTest, ViewsAndCloseUpHeightsAgainstGlm)
{
    ASSERT_TRUE(TheWorldMgr);
    struct Case
    {
        int32_t closeUp;
        int32_t race; // -1: no preview
        uint8_t height;
        float targetHeight;
    };
    // The close-up target height starts at 2.406 and moves by race and height: race 3 at height 4
    // adds 0.35, race 1 at height 0 takes 0.05, and race 3 at height 0 gives 2.656. Race 0 at
    // height 2, and no preview at all, keep 2.406.
    const Case cases[] = {
        {0, 0, 2, 1.866f},         {1, -1, 0, 2.406f},        {1, 0, 2, 2.406f},
        {1, 3, 4, 2.406f + 0.35f}, {1, 1, 0, 2.406f - 0.05f}, {1, 2, 1, 2.406f - 0.02f},
        {1, 0, 3, 2.406f + 0.02f}, {1, 3, 0, 2.656f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "close-up " << c.closeUp << " race " << c.race << " height " << int(c.height));
        CCharacterSelectScene scene;
        // With race -1 no preview is placed, so the close-up falls back to the base height.
        if (c.race >= 0)
        {
            FillSlot(0, 11, uint8_t(c.race), c.height);
            scene.PlacePreview(0);
            ASSERT_TRUE(scene.previewCharacter);
        }
        scene.closeUp = c.closeUp;
        scene.UpdateCamera();
        glm::vec3 eye = kFullEye, target = kFullTarget;
        if (c.closeUp)
        {
            // This point is R - 0.6 d from the next test: (272.4485 - 0.2598, 178.8645 + 0.5406) =
            // (272.1887, 179.4051).
            target = glm::vec3(272.1887f, c.targetHeight, 179.4051f);
            // The offset (0.901, 0, 0.433) is level and at right angles to d = (0.433, -0.901),
            // since 0.390 - 0.390 = 0. The close-up therefore looks straight across the scene
            // line.
            eye = target + glm::vec3(0.901f, 0.0f, 0.433f);
        }
        // The renderer's target and both views are checked, so UpdateCamera must keep the renderer
        // and the game camera in step.
        EXPECT_NEAR(TheRenderer.target.y, target.y, kEps);
        ExpectMatrixNear(TheRenderer.view, glm::lookAtLH(eye, target, kUp), "renderer view");
        ExpectMatrixNear(TheGameCamera->view, glm::lookAtLH(eye, target, kUp), "camera view");
        EXPECT_NEAR(TheGameCamera->eye.x, eye.x, kEps);
    }
}

TEST_F(SelectSceneTest, CloseUpPointsLieOnTheSceneLine)
{
    // R = (271.097 + 1.3515, 178.215 + 0.6495), d = (0.433, 0, -0.901): the preview stands at
    // R - 0.8 d, the close-up looks at R - 0.6 d.
    const glm::vec2 r(271.097 + 1.3515, 178.215 + 0.6495), d(0.433, -0.901);
    const glm::vec2 preview = r - 0.8f * d, closeUp = r - 0.6f * d;
    // Worked: preview = (272.4485 - 0.3464, 178.8645 + 0.7208) = (272.1021, 179.5853).
    EXPECT_NEAR(CCharacterSelectScene::PreviewX, preview.x, kEps);
    EXPECT_NEAR(CCharacterSelectScene::PreviewZ, preview.y, kEps);
    EXPECT_NEAR(CCharacterSelectScene::CloseUpX, closeUp.x, kEps);
    EXPECT_NEAR(CCharacterSelectScene::CloseUpZ, closeUp.y, kEps);
}

TEST_F(SelectSceneTest, MapByFactionAndTheLoadsViewLightAndConstants)
{
    struct Case
    {
        uint8_t faction;
        const char* map;
        float ground;
    };
    const Case cases[] = {{0, "select_A.wld", mkdata::kSelectGroundA},
                          {1, "select_B.wld", mkdata::kSelectGroundB},
                          {2, "select_A.wld", mkdata::kSelectGroundA},
                          {7, "select_B.wld", mkdata::kSelectGroundB}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.faction));
        // Factions 2 and 7 check that the mapping holds beyond the first two values, not only for
        // 0 and 1.
        EXPECT_STREQ(CCharacterSelectScene::SceneMapFor(c.faction), c.map);
        ThePlayerData->Faction = c.faction;
        MemoryClass = 3;
        CCharacterSelectScene scene;
        ASSERT_TRUE(scene.LoadSelectScene());
        // The load must leave MemoryClass as it found it.
        EXPECT_EQ(MemoryClass, 3);
        FillSlot(2, 40, 0, 2);
        scene.PlacePreview(2);
        ASSERT_TRUE(scene.previewCharacter);
        // A preview placed after the load stands on that map's ground, both where it is drawn and
        // where the server places it.
        EXPECT_NEAR(scene.previewCharacter->Position[1], c.ground, 1e-3f);
        EXPECT_NEAR(scene.previewCharacter->ServerPosition[1], c.ground, 1e-3f);
        EXPECT_EQ(scene.previewCharacter->NextMotion, 19u);
        EXPECT_EQ(scene.previewCharacter->MotionChangePending, 1u);
    }

    // The load's view, projection and the shader constants of the character draw.
    const glm::vec3 eye = kFullEye, target(271.097f, 1.606f, 178.515f);
    const glm::mat4 view = glm::lookAtLH(eye, target, kUp);
    ExpectMatrixNear(TheRenderer.view, view, "view of the load");
    ExpectMatrixNear(TheGameCamera->projection, glm::perspectiveLH_ZO(FieldOfView, AspectRatio, 0.1f, 400.0f),
                     "camera projection");
    ExpectMatrixNear(TheRenderer.projection, glm::perspectiveLH_ZO(FieldOfView, AspectRatio, 0.1f, 400.0f),
                     "renderer projection");
    EXPECT_FLOAT_EQ(TheGameCamera->frustumDistance, 10.0f);

    const glm::vec3 light(-0.513f, -1.0f, 0.858f);
    const glm::mat4 inverseView = glm::inverse(view);
    const auto& vs = TheRenderer.device->State().vsConstants;
    ExpectVecNear(vs[0], glm::vec4(1, 0, 0, 765.01f), "c0");
    // The light is turned by the inverse view as a direction (w = 0) and normalised. Constant 6 is
    // the eye passed through the same inverse with w = 0.
    ExpectVecNear(vs[5], glm::vec4(glm::normalize(glm::vec3(inverseView * glm::vec4(light, 0.0f))), 0.0f),
                  "c5");
    ExpectVecNear(vs[6], inverseView * glm::vec4(eye, 0.0f), "c6");
    ExpectVecNear(vs[7], glm::vec4(1, 1, 1, 1), "c7");
    ExpectVecNear(vs[8], glm::vec4(0.8f, 0.8f, 0.8f, 1), "c8");
    ExpectVecNear(vs[9], glm::vec4(1, 1, 1, 20), "c9");
    GfxLight l;
    ASSERT_EQ(TheRenderer.device->GetLight(0, &l), GFX_OK);
    EXPECT_EQ(l.type, GFX_LIGHT_DIRECTIONAL);
    EXPECT_NEAR(l.direction.z, 0.858f, kEps);
    EXPECT_TRUE(TheRenderer.device->GetLightEnable(0));
    EXPECT_EQ(TheRenderer.device->GetRenderState(GFX_RS_AMBIENT), 0xFFCCCCCCu);
    EXPECT_NEAR(TheRenderer.lightDirection.x, -0.513f, kEps);
}

TEST_F(SelectSceneTest, AMissingMapFailsTheLoad)
{
    // The index SetUp loaded is dropped and rebuilt over one unrelated member. The loose world
    // folder is removed as well, so neither the index nor the disk can supply a map.
    SAFreeIndex();
    mkdata::DataFolder empty;
    empty.AddMember("data/interface/none.txt", "x");
    std::string error;
    ASSERT_TRUE(empty.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    ASSERT_TRUE(SALoadIndex());
    std::filesystem::remove_all(std::filesystem::path(dir.Path()) / "data/world");
    MemoryClass = 2;
    CCharacterSelectScene scene;
    EXPECT_FALSE(scene.LoadSelectScene());
    // A failed load also leaves MemoryClass unchanged.
    EXPECT_EQ(MemoryClass, 2);
}

// Keys come from this frame's keyboard state, the turn command from the buttons; the figure turns
// one radian a second about the vertical axis.
TEST_F(SelectSceneTest, TurningByKeysAndButtons)
{
    struct Case
    {
        const char* name;
        int32_t command;
        bool left, right, up, down;
        float direction; // turn per second
        int32_t closeUpAfter;
    };
    // Command 1 turns left and 2 turns right, and a held arrow key overrides the command. Up zooms
    // in only when no turning key is held.
    const Case cases[] = {
        {"left key", 0, true, false, false, false, -1.0f, 0},
        {"left key wins over turn right", 2, true, false, false, false, -1.0f, 0},
        {"right key", 0, false, true, false, false, 1.0f, 0},
        {"turn left command", 1, false, false, false, false, -1.0f, 0},
        {"turn right command", 2, false, false, false, false, 1.0f, 0},
        {"up zooms", 0, false, false, true, false, 0.0f, 1},
        {"up while left held does not zoom", 0, true, false, true, false, -1.0f, 0},
        {"still", 0, false, false, false, false, 0.0f, 0},
    };
    // The slot is filled once; each case's new scene places its preview from it again.
    FillSlot(1, 21, 0, 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCharacterSelectScene scene;
        scene.PlacePreview(1);
        ASSERT_TRUE(scene.previewCharacter);
        scene.turnCommand = c.command;
        Key(SDL_SCANCODE_LEFT, SDLK_LEFT, c.left);
        Key(SDL_SCANCODE_RIGHT, SDLK_RIGHT, c.right);
        Key(SDL_SCANCODE_UP, SDLK_UP, c.up);
        Key(SDL_SCANCODE_DOWN, SDLK_DOWN, c.down);
        // std::remainder folds the difference into [-π, π], so a turn across the atan2 seam is not
        // read as nearly 2π.
        const float before = Heading(*scene.previewCharacter);
        AdvanceClock(250);
        for (int frame = 0; frame < 4; ++frame)
            scene.UpdateTurning();
        // Four frames of 0.25 s: one second.
        const float turned = std::remainder(Heading(*scene.previewCharacter) - before, 2.0f * float(M_PI));
        EXPECT_NEAR(turned, c.direction, 1e-4f);
        // Turning is about the vertical axis only, so Facing keeps no y part.
        EXPECT_NEAR(scene.previewCharacter->Facing[1], 0.0f, kEps);
        EXPECT_EQ(scene.closeUp, c.closeUpAfter);
        // The turn stamps the preview's MoveTime with the clock advanced above.
        EXPECT_EQ(scene.previewCharacter->MoveTime, now);
        ReleaseKeys();
    }
    // Down goes back to the full view.
    CCharacterSelectScene scene;
    // No preview is placed here; Down alone must leave the close-up and move the camera back to
    // the full view's target height.
    scene.closeUp = 1;
    Key(SDL_SCANCODE_DOWN, SDLK_DOWN, true);
    scene.UpdateTurning();
    EXPECT_EQ(scene.closeUp, 0);
    EXPECT_NEAR(TheRenderer.target.y, kFullTarget.y, kEps);
}

TEST_F(SelectSceneTest, NavigationButtons)
{
    struct Case
    {
        CCharacterSelectScene::NaviButton button;
        int32_t x, y; // offset from the navigation panel position
        int32_t command, closeUp;
        bool facingReset;
    };
    // Every case starts with turn command 2. The two zoom buttons leave it at 2, so they must not
    // touch the turning.
    const Case cases[] = {
        {CCharacterSelectScene::NaviTurnLeft, 8, 38, 1, 0, false},
        {CCharacterSelectScene::NaviTurnRight, 99, 38, 2, 0, false},
        {CCharacterSelectScene::NaviStop, 41, 39, 0, 0, false},
        {CCharacterSelectScene::NaviResetFacing, 69, 39, 0, 0, true},
        {CCharacterSelectScene::NaviCloseUp, 53, 7, 2, 1, false},
        {CCharacterSelectScene::NaviFullView, 53, 76, 2, 0, false},
    };
    FillSlot(0, 5, 3, 4);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.button));
        CCharacterSelectScene scene;
        scene.naviX = 700;
        scene.naviY = 500;
        scene.PlacePreview(0);
        // Facing is set to (0, 0, 1) first, so the reset button's exact 1.301 can only come from
        // the click.
        scene.previewCharacter->Facing[0] = 0.0f;
        scene.previewCharacter->Facing[2] = 1.0f;
        scene.turnCommand = 2;
        // Only the full-view case starts in the close-up, so each zoom button has a state to
        // change.
        scene.closeUp = c.button == CCharacterSelectScene::NaviFullView ? 1 : 0;
        // The clickable square is 23 x 23: its far corner is inside, one pixel beyond is not.
        const int32_t x = scene.naviX + c.x, y = scene.naviY + c.y;
        Click(scene, x + 23, y + 23);
        EXPECT_EQ(scene.turnCommand, c.command);
        EXPECT_EQ(scene.closeUp, c.closeUp);
        EXPECT_EQ(scene.previewCharacter->Facing[0] == 1.301f, c.facingReset);
        if (c.button == CCharacterSelectScene::NaviCloseUp)
        {
            // The preview is race 3 at height 4, so the close-up height matches the +0.35 case
            // above.
            EXPECT_NEAR(TheRenderer.target.y, 2.406f + 0.35f, kEps);
        }
        // A click one pixel past the square's right edge must leave the command as the first click
        // set it.
        Click(scene, x + 24, y + 10);
        EXPECT_EQ(scene.turnCommand, c.command) << "one pixel right of the square";
    }
}

// The background first at the navigation panel position, then the six buttons, each 32 x 32 from
// its eighth of the sheet, normal row on top.
TEST_F(SelectSceneTest, NavigationPanelDrawing)
{
    CCharacterSelectScene scene;
    scene.naviX = 600;
    scene.naviY = 450;
    // The pointer at (0, 0) is over no button, so every button draws in its normal state. The two
    // steps let the fade-in finish before the recording starts.
    Mouse(0, 0, false);
    scene.ProcessNaviButtons(); // the buttons fade in over their first steps
    scene.ProcessNaviButtons();
    Recorder().ClearRecording();
    scene.RenderNavigation();
    const std::vector<uitest::Quad> quads = uitest::RecordedQuads();
    ASSERT_EQ(quads.size(), 7u);
    EXPECT_FLOAT_EQ(quads[0].x, 600.0f);
    EXPECT_FLOAT_EQ(quads[0].y, 450.0f);
    EXPECT_FLOAT_EQ(quads[0].w, 256.0f);
    EXPECT_FLOAT_EQ(quads[0].h, 128.0f);
    // The offsets follow the same button order as the hit squares in the previous test.
    const int32_t offsets[6][2] = {{8, 38}, {99, 38}, {41, 39}, {69, 39}, {53, 7}, {53, 76}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        const uitest::Quad& q = quads[size_t(i) + 1];
        EXPECT_FLOAT_EQ(q.x, float(600 + offsets[i][0]));
        EXPECT_FLOAT_EQ(q.y, float(450 + offsets[i][1]));
        EXPECT_FLOAT_EQ(q.w, 32.0f);
        EXPECT_FLOAT_EQ(q.h, 32.0f);
        // Button i takes the i-th eighth of the sheet across and the top quarter down.
        EXPECT_NEAR(q.u0, float(i) / 8.0f, 1e-6f);
        EXPECT_NEAR(q.u1, float(i + 1) / 8.0f, 1e-6f);
        EXPECT_NEAR(q.v0, 0.0f, 1e-6f);
        EXPECT_NEAR(q.v1, 0.25f, 1e-6f);
    }
}

// Only the grid's nine cells around the camera are upkept, and of those only the systems in view;
// of the world's free-standing systems the finished ones are deleted.
TEST_F(SelectSceneTest, ParticleUpkeepOfTheNineCells)
{
    CCharacterSelectScene scene;
    scene.UpdateCamera(); // full view from (275.03, 180.196), looking toward -x
    // The projection is set explicitly so the view test uses the 0.1 to 400 range.
    TheGameCamera->SetPerspective(FieldOfView, AspectRatio, 0.1f, 400.0f);
    struct Case
    {
        float x, z;
        bool updated;
        int32_t visible;
    };
    // Along the view: 100 units (cell 1, 1), 250 units (cell 0, 0, outside the nine); behind the
    // eye in cell (3, 1); beside the view in cell (2, 2); far away in cell (10, 10).
    const Case cases[] = {{183.1f, 140.9f, true, 1},
                          {45.3f, 81.9f, false, 1},
                          {320.0f, 190.0f, false, 0},
                          {275.0f, 260.0f, false, 0},
                          {1050.0f, 1050.0f, false, 1}};
    std::vector<CParticleSystem*> systems;
    for (const Case& c : cases)
    {
        auto* s = new CParticleSystem();
        s->Position[0] = c.x;
        s->Position[2] = c.z;
        // StartDelay of 10 is a marker: a system that is stepped comes out below 10, one left
        // alone keeps it.
        s->StartDelay = 10.0f;
        TheWorldMgr->ParticleGrid.Add(s);
        systems.push_back(s);
    }
    auto finished = std::make_unique<CParticleSystem>();
    auto alive = std::make_unique<CParticleSystem>();
    alive->StartDelay = 10.0f;
    auto zoneBehind = std::make_unique<CParticleSystem>();
    zoneBehind->Row = 1;
    zoneBehind->StartDelay = 10.0f;
    zoneBehind->Position[0] = 320.0f;
    zoneBehind->Position[2] = 190.0f;
    // Raw pointers are taken before release, because LiveEffects holds them afterwards.
    CParticleSystem* aliveRaw = alive.get();
    CParticleSystem* zoneRaw = zoneBehind.get();
    TheWorldMgr->LiveEffects.Add(finished.release());
    TheWorldMgr->LiveEffects.Add(alive.release());
    TheWorldMgr->LiveEffects.Add(zoneBehind.release());

    // Only the system in the nine cells and in view is stepped. In-cell systems out of view are
    // marked invisible. The two systems outside the nine keep the visible flag they were made
    // with.
    scene.UpdateSceneParticles();
    for (size_t i = 0; i < systems.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(systems[i]->StartDelay < 10.0f, cases[i].updated);
        EXPECT_EQ(systems[i]->Visible, cases[i].visible);
    }
    // The finished system, which has no start delay, is the one removed from the three. The system
    // in row 1 behind the eye is kept, but it is neither stepped nor shown.
    EXPECT_EQ(TheWorldMgr->LiveEffects.GetCount(), 2);
    EXPECT_LT(aliveRaw->StartDelay, 10.0f);
    EXPECT_FLOAT_EQ(zoneRaw->StartDelay, 10.0f);
    EXPECT_EQ(zoneRaw->Visible, 0);
}

// A deleted character is drawn blended at alpha 100; a living one opaque. The face portrait puts
// everything back.
TEST_F(SelectSceneTest, DeletedPreviewIsTranslucentAndThePortraitRestoresTheFigure)
{
    ThePlayerData->Faction = 0;
    for (uint8_t deleted : {uint8_t(1), uint8_t(0)})
    {
        SCOPED_TRACE(int(deleted));
        CCharacterSelectScene scene;
        ASSERT_TRUE(scene.LoadSelectScene());
        FillSlot(3, 77, 0, 2, deleted);
        scene.PlacePreview(3);
        ASSERT_TRUE(scene.previewCharacter);
        CCharacter& c = *scene.previewCharacter;
        // A deleted slot gives the preview corpse state 2 and a living one 0. Both get appearance
        // state 1.
        EXPECT_EQ(c.CorpseState, deleted ? 2 : 0);
        EXPECT_EQ(c.AppearanceState, 1);
        ASSERT_TRUE(worldkit::Dress(c, 0));
        Recorder().ClearRecording();
        scene.RenderScene();
        int32_t characterDraws = 0, translucent = 0;
        // A draw counts as the character's when its first texture is one of the dressed part
        // textures. It is translucent when blending is on and the texture factor's alpha byte is
        // 0x64, that is 100.
        for (const GfxRecordedDraw& d : Recorder().Draws())
        {
            const bool part = std::any_of(std::begin(c.PartTexture), std::end(c.PartTexture),
                                          [&d](const CTexture* t) { return t && t->texture == d.texture0; });
            if (!part)
                continue;
            ++characterDraws;
            if (d.render[GFX_RS_ALPHABLENDENABLE] && d.render[GFX_RS_TEXTUREFACTOR] == 0x64FFFFFFu)
                ++translucent;
        }
        EXPECT_GT(characterDraws, 0);
        EXPECT_EQ(translucent > 0, deleted != 0);
        // The scene draw must leave fog off.
        EXPECT_EQ(TheRenderer.device->GetRenderState(GFX_RS_FOGENABLE), 0u);

        // Position, facing, view and projection are saved so the checks below can show the
        // portrait puts each back exactly.
        const float position[3] = {c.Position[0], c.Position[1], c.Position[2]};
        const float facing[3] = {c.Facing[0], c.Facing[1], c.Facing[2]};
        const GfxMatrix view = TheRenderer.view, projection = TheRenderer.projection;
        Recorder().ClearRecording();
        scene.RenderFacePortrait();
        EXPECT_FALSE(TheFaceRender.Active);
        EXPECT_GT(Recorder().Draws().size(), 0u);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_EQ(c.Position[i], position[i]);
            EXPECT_EQ(c.Facing[i], facing[i]);
        }
        EXPECT_EQ(c.CorpseState, deleted ? 2 : 0);
        ExpectMatrixNear(TheRenderer.view, view, "view after the portrait");
        ExpectMatrixNear(TheRenderer.projection, projection, "projection after the portrait");
    }
}

} // namespace
