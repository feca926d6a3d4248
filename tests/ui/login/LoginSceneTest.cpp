// The login scene's logic on the recording backend: the camera swing, the fly-in and the window
// fade, the variants' cameras, the cloud emitters' settings, the sand smoke and the lightning with
// the run-time library's generator and the hand-driven clock, and the matrices against GLM.
#include "tests/ui/login/PreGameScreenFixture.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/CTextInput.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/CrtRand.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "render/CSeffTable.h"
#include "shell/ConfigIni.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/CapturingSender.h"
#include "tools/mkdata/EffectWriter.h"
#include "ui/login/CLogin.h"
#include "world/CCamera.h"

namespace
{

// Radians per degree, for comparing swing angles given in degrees.
constexpr float kDegree = 3.14159265f / 180.0f;

// The feature table of every region with feature 15 switched off: the second scene variant.
class WithoutFeature15 : public CGlobalDefine
{
public:
    // Reports every feature of the base table except 15, which makes CLogin choose the second
    // variant.
    bool IsDefined(int32_t featureId) override
    {
        return featureId != 15 && CGlobalDefine::IsDefined(featureId);
    }
};

// None leaves no feature table (variant 1), Second uses WithoutFeature15 (variant 2) and Full uses
// the whole table (variant 3), as the variant test checks.
enum class Table
{
    None,
    Second,
    Full,
};

// The run-time library's generator as its documentation gives it, to know the draws.
struct ReferenceRand
{
    uint32_t state;
    // One linear congruential step: state times 214013 plus 2531011, wrapping at 2^32, returning
    // bits 16 to 30, so each draw is 0 to 32767. Seeded like platform::Srand, it predicts the
    // screen's draws in order.
    int Next()
    {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

// Compares each axis separately, so a failure names the axis together with the what label.
void ExpectNearVec(const glm::vec3& got, const glm::vec3& want, float tolerance, const char* what)
{
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

class LoginSceneTest : public logintest::PreGameScreenFixture
{
protected:
    // No feature table until a test picks one: the first scene variant.
    LoginSceneTest() : PreGameScreenFixture({.featureTable = false, .playerData = false, .appActive = true})
    {
    }
    // The camera starts at the origin looking along +z, so every test begins from one known view.
    void SetUp() override
    {
        PreGameScreenFixture::SetUp();
        TheGameCamera->eye = Vec3(0);
        TheGameCamera->target = Vec3(0, 0, 1);
    }
    void TearDown() override
    {
        // The cloud test loads this global table, and freeing it here keeps it out of the next
        // test.
        LoginCloudSeffTable.Free();
        PreGameScreenFixture::TearDown();
    }
    void UseTable(Table table)
    {
        // The old table is deleted before a new one is made; Table::None leaves the global null.
        delete TheGlobalDefine;
        TheGlobalDefine = nullptr;
        if (table == Table::Second)
            TheGlobalDefine = new WithoutFeature15();
        else if (table == Table::Full)
            TheGlobalDefine = new CGlobalDefine();
    }
    // One frame of the scene as the screen runs it: the swing, the scene step, the view.
    static void Frame(CLogin& login)
    {
        login.UpdateCameraSwing();
        login.UpdateScene();
        login.SetSceneView();
    }
};

TEST_F(LoginSceneTest, EachVariantStartsAtItsPivotAndOffset)
{
    struct Case
    {
        Table table;
        int32_t variant;
        glm::vec3 pivot, eye;
    };
    const Case cases[] = {
        {Table::None, 1, {68.293f, -13.111f, 87.242f}, {68.371f, -18.673f, 92.241f}},
        {Table::Second, 2, {104.293f, 40.111f, -10.242f}, {104.371f, 35.673f, -20.241f}},
        {Table::Full, 3, {441.21f, 305.87f, 495.37f}, {441.21f, 365.87f, 420.0f}},
    };
    // Each variant's eye starts at its pivot plus a fixed offset. For example, variant 1's eye is
    // 0.078 right, 5.562 down and 4.999 forward of the pivot, and variant 3's is 60 up and 75.37
    // back. The renderer looks at the pivot.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.variant);
        UseTable(c.table);
        CLogin login;
        EXPECT_EQ(CLogin::SceneVariant(), c.variant);
        ExpectNearVec(CLogin::ScenePivot(c.variant), c.pivot, 1e-4f, "pivot");
        ExpectNearVec(TheRenderer.eye, c.eye, 1e-3f, "eye");
        ExpectNearVec(TheRenderer.target, c.pivot, 1e-4f, "target");
        EXPECT_EQ(login.swingAngle, 0.0f);
        EXPECT_EQ(login.swingBack, 0);
        // The third variant starts with the window faded out and the clouds at their start.
        EXPECT_EQ(login.windowFade, 0.0f);
        EXPECT_EQ(login.flyIn, 0.0f);
        EXPECT_EQ(login.cloudLeftX, 480.0f);
        EXPECT_EQ(login.cloudRightX, 500.0f);
    }
}

TEST_F(LoginSceneTest, SwingReversesAsSoonAsTheAngleStopsGrowingAndStaysNearZero)
{
    struct Case
    {
        Table table;
        float elapsed;
        float limitDegrees; // 2 degrees per second against the pull of 0.7 per second
    };
    const Case cases[] = {{Table::None, 1.0f / 30.0f, 2.0f / 0.7f},
                          {Table::Second, 1.0f / 60.0f, 2.0f / 0.7f},
                          {Table::Full, 1.0f / 30.0f, 0.6f / 0.7f}};
    // The limits in degrees are 2 / 0.7, about 2.857, for variants 1 and 2, and 0.6 / 0.7, about
    // 0.857, for variant 3. 6000 frames cover 200 s at 1/30 s and 100 s at 1/60 s.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.table));
        UseTable(c.table);
        CLogin login;
        FrameElapsed = c.elapsed;
        const int32_t variant = CLogin::SceneVariant();
        const glm::vec3 pivot = CLogin::ScenePivot(variant);
        const glm::vec3 startOffset = TheRenderer.eye - pivot;
        int32_t reversals = 0;
        float widest = 0;
        for (int frame = 0; frame < 6000; ++frame)
        {
            const float before = login.swingAngle;
            const int32_t back = login.swingBack;
            login.UpdateCameraSwing();
            // The angle moved if it grew while going forward or shrank while going back. A frame
            // in which it did not move must flip swingBack, and one in which it moved must keep
            // it.
            const bool moved = back ? login.swingAngle < before : login.swingAngle > before;
            ASSERT_EQ(login.swingBack, moved ? back : 1 - back) << "frame " << frame;
            reversals += login.swingBack != back;
            widest = std::max(widest, std::fabs(login.swingAngle));
            if (variant != 3)
            {
                // The eye turns about the vertical axis through the pivot.
                const float a = login.swingAngle;
                const glm::vec3 o = startOffset;
                // A rotation about y by the swing angle: at a = 0 the offset equals the start
                // offset, and x and z mix as a 2-D rotation while y stays.
                ExpectNearVec(
                    TheRenderer.eye - pivot,
                    {o.x * std::cos(a) - o.z * std::sin(a), o.y, o.x * std::sin(a) + o.z * std::cos(a)},
                    1e-3f, "eye");
            }
        }
        EXPECT_GT(reversals, 0);
        // The widest angle stays within 0.01 degree above the limit and reaches more than 90% of
        // it.
        EXPECT_LE(widest, (c.limitDegrees + 0.01f) * kDegree);
        EXPECT_GT(widest, 0.9f * c.limitDegrees * kDegree);
    }
}

TEST_F(LoginSceneTest, FlyInApproachesZ255AndEscapeFinishesItAtOnce)
{
    UseTable(Table::Full);
    CLogin login;
    FrameElapsed = 0.5f;
    float z = TheGameCamera->eye.z;
    for (int frame = 0; frame < 40; ++frame)
    {
        Frame(login);
        EXPECT_LE(TheGameCamera->eye.z, z + 1e-3f);
        EXPECT_GT(TheGameCamera->eye.z, 255.0f);
        z = TheGameCamera->eye.z;
    }
    // flyIn grows by 0.001 per second of frame time, so 40 frames of 0.5 s give 0.02.
    EXPECT_NEAR(login.flyIn, 40 * 0.001f * 0.5f, 1e-5f);
    EXPECT_LT(z, 420.0f);
    EXPECT_EQ(login.windowFade, 0.0f); // still above 300

    // The screen polls the keys after the scene step: the scene sees the previous frame's poll.
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
    // UpdateMouse polls the pressed Escape here, so the next Frame's scene step sees it and sets
    // flyIn to 1.
    TheInput->UpdateMouse();
    Frame(login);
    EXPECT_EQ(login.flyIn, 1.0f);
    Key(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    Frame(login);
    // With flyIn at 1, one frame brings the eye to within 0.05 of z 255.
    EXPECT_NEAR(TheGameCamera->eye.z, 255.0f, 0.05f);
    EXPECT_EQ(login.flyIn, 1.0f);
}

TEST_F(LoginSceneTest, WindowFadesInBelowZ300UpTo08AndTakesInputOnlyAbove075)
{
    UseTable(Table::Full);
    testkit::CapturingSender sent;
    CLogin login;
    std::strcpy(login.accountId, "alice");
    std::strcpy(login.password, "secret");
    login.flyIn = 1.0f;
    FrameElapsed = 0.25f;
    // At 0.25 s per frame the fade stays 0 on the first frame, then adds 0.125 per frame (0.5 per
    // second) until 0.8 holds it.
    const float expected[] = {0.0f, 0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.8f, 0.8f};
    for (float want : expected)
    {
        Frame(login);
        EXPECT_NEAR(login.windowFade, want, 1e-6f);
    }

    // Below the threshold neither Tab nor Enter reaches the window.
    login.windowFade = 0.75f;
    // With no elapsed time the fade stays at exactly 0.75 while the keys are tried.
    FrameElapsed = 0.0f;
    Key(SDL_SCANCODE_TAB, SDLK_TAB, true);
    EXPECT_EQ(login.Update(), 2);
    Key(SDL_SCANCODE_TAB, SDLK_TAB, false);
    login.Update();
    EXPECT_EQ(login.focus, 0);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
    EXPECT_EQ(login.Update(), 2);
    Key(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
    EXPECT_TRUE(sent.Payloads().empty());

    // Just above 0.75, Tab moves the focus from field 0 to field 1; 0.75 itself is still below the
    // line.
    login.windowFade = 0.76f;
    Key(SDL_SCANCODE_TAB, SDLK_TAB, true);
    login.Update();
    Key(SDL_SCANCODE_TAB, SDLK_TAB, false);
    login.Update();
    EXPECT_EQ(login.focus, 1);
}

TEST_F(LoginSceneTest, CloudEmittersOfRowsOneToFourAndTheirStop)
{
    // The table has rows 1 to 4, each with two emitters whose rate is 10 + row. The cloud effects
    // 0 to 3 read rows 1 to 4 and so get rates 11 to 14.
    mkdata::SeffFile table;
    for (int32_t row = 1; row <= 4; ++row)
    {
        mkdata::SeffEmitterRecord e;
        e.emitRate = 10 + row;
        table.rows[row] = {e, e};
    }
    const std::string bytes = mkdata::EncodeSeff(table);
    ASSERT_TRUE(
        LoginCloudSeffTable.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    UseTable(Table::Full);
    CLogin login;
    ASSERT_EQ(login.LoadScene(0), 1);
    struct Case
    {
        float scale;
        int32_t lifetime;
        float size;
    };
    const Case cases[] = {{800, 10000000, 11.7647f},
                          {800, 10000000, 7.8431f},
                          {800, 10000000, 7.8431f},
                          {400, 10000000, 7.8431f}};
    // The first emitter of each cloud gets its scale, lifetime and size from the scene, with the
    // fourth at scale 400 instead of 800. The rate comes from the table's row.
    for (int i = 0; i < CLogin::kCloudEffects; ++i)
    {
        SCOPED_TRACE(i + 1);
        ASSERT_TRUE(login.cloudEffects[i]);
        const CSeffEmitter* first = login.cloudEffects[i]->GetEmitter(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Scale, cases[i].scale);
        EXPECT_EQ(first->Lifetime, cases[i].lifetime);
        EXPECT_EQ(first->Size, cases[i].size);
        EXPECT_EQ(first->EmitRate, 11 + i);
        // Only the first emitter is set.
        EXPECT_EQ(login.cloudEffects[i]->GetEmitter(1)->Scale, 5.0f);
    }

    // Once the camera is in, the first emitters stop; the clouds drift apart by 3 per second.
    login.flyIn = 1.0f;
    // Two frames of 0.5 s make 1 s: the first emitters' rates drop to 0, the second emitters keep
    // theirs, and the clouds move from 480 to 477 and from 500 to 503.
    FrameElapsed = 0.5f;
    Frame(login);
    Frame(login);
    for (int i = 0; i < CLogin::kCloudEffects; ++i)
    {
        EXPECT_EQ(login.cloudEffects[i]->GetEmitter(0)->EmitRate, 0);
        EXPECT_EQ(login.cloudEffects[i]->GetEmitter(1)->EmitRate, 11 + i);
    }
    EXPECT_FLOAT_EQ(login.cloudLeftX, 477.0f);
    EXPECT_FLOAT_EQ(login.cloudRightX, 503.0f);
}

TEST_F(LoginSceneTest, SecondVariantSmokeStartsDriftsAndRespawns)
{
    UseTable(Table::Second);
    CLogin login;
    // Srand and the reference start from the same seed, so r.Next() returns the numbers the scene
    // draws, in the same order.
    platform::Srand(77);
    ReferenceRand r{77};
    ASSERT_EQ(login.LoadScene(0), 1);
    const glm::vec3 eye = TheRenderer.eye;
    for (int i = 0; i < CLogin::kSmokeParticles; ++i)
    {
        SCOPED_TRACE(i);
        if (i < 20)
        {
            // Each of the first 20 particles draws x then y: x from eye.x - 10 to eye.x + 9, and y
            // from eye.y - 5 to eye.y + 4.
            const float x = eye.x - 10.0f + float(r.Next() % 20);
            const float y = eye.y - 5.0f + float(r.Next() % 10);
            EXPECT_EQ(login.smoke[i].x, x);
            EXPECT_EQ(login.smoke[i].y, y);
        }
        else
        {
            EXPECT_EQ(login.smoke[i].x, 0.0f);
            EXPECT_EQ(login.smoke[i].y, 0.0f);
        }
    }

    // One frame: the first twenty drift by 1.5 per second, the other thirty respawn ahead of the
    // camera; one that drifts past camera x - 10 is parked at 0 and respawns a frame later.
    login.SetSceneView();
    const Vec3 camera = TheGameCamera->eye;
    // 9.9 left of the camera, plus this frame's 0.15 drift, puts particle 3 at 10.05 left, past
    // the limit.
    login.smoke[3].x = camera.x - 9.9f;
    const float before0 = login.smoke[0].x;
    FrameElapsed = 0.1f;
    login.UpdateScene();
    EXPECT_FLOAT_EQ(login.smoke[0].x, before0 - 0.15f);
    EXPECT_EQ(login.smoke[3].x, 0.0f);
    for (int i = 20; i < CLogin::kSmokeParticles; ++i)
    {
        SCOPED_TRACE(i);
        // Particles 20 onward respawn in index order. Each draws x from camera.x + 10 to + 59 and
        // y from camera.y - 5 to + 4, while the parked particle 3 draws nothing this frame.
        const float x = camera.x + 10.0f + float(r.Next() % 50);
        const float y = camera.y - 5.0f + float(r.Next() % 10);
        EXPECT_EQ(login.smoke[i].x, x);
        EXPECT_EQ(login.smoke[i].y, y);
    }
    login.UpdateScene();
    EXPECT_EQ(login.smoke[3].x, camera.x + 10.0f + float(r.Next() % 50));
    // Over the two 0.1 s steps the glow turns at 0.03 and the smoke at 0.1 per second, giving
    // 0.006 and 0.02.
    EXPECT_FLOAT_EQ(login.glowAngle, 0.03f * 0.2f);
    EXPECT_FLOAT_EQ(login.smokeAngle, 0.1f * 0.2f);
}

TEST_F(LoginSceneTest, LightningFlashesAfterItsPauseAndChangesTextureAsItFades)
{
    UseTable(Table::Second);
    CLogin login;
    login.SetSceneView();
    const Vec3 camera = TheGameCamera->eye;
    platform::Srand(5);
    ReferenceRand r{5};
    FrameElapsed = 0.01f;

    // A dark bolt waits until more than 1,500 ms have passed since the last flash.
    login.lastFlashTick = now - 1500;
    CLogin::LightningBolt bolt;
    login.StepLightning(bolt);
    // A dark bolt only fades: 3 per second over 0.01 s takes it from 0 to -0.03.
    EXPECT_FLOAT_EQ(bolt.brightness, -0.03f);

    // One more millisecond makes 1,501 ms, which is enough for the flash.
    AdvanceClock(1);
    bolt = {};
    login.StepLightning(bolt);
    EXPECT_EQ(bolt.brightness, 1.0f);
    // The flash makes four draws in this order: texture 0 to 3, x from camera.x - 1000 to + 999, z
    // from camera.z + 2800 to + 4299, and 0 to 999 ms taken off the flash time.
    EXPECT_EQ(bolt.texture, r.Next() % 4);
    EXPECT_EQ(bolt.x, camera.x - 1000.0f + float(r.Next() % 2000));
    EXPECT_EQ(bolt.y, 0.0f);
    EXPECT_EQ(bolt.z, camera.z + 2800.0f + float(r.Next() % 1500));
    EXPECT_EQ(login.lastFlashTick, now - uint32_t(r.Next() % 1000));

    // Fading by 3 per second, it takes a new texture as it passes 0.8, 0.5 and 0.3, only there.
    struct Case
    {
        float from;
        bool redrawn;
    };
    const Case cases[] = {{0.835f, true}, {0.86f, false}, {0.535f, true},
                          {0.6f, false},  {0.335f, true}, {0.2f, false}};
    // Texture 9 is outside the drawn range 0 to 3, so a redraw always changes it. A redraw
    // consumes one draw from the sequence, and the other cases consume none.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.from);
        bolt.brightness = c.from;
        bolt.texture = 9;
        login.StepLightning(bolt);
        EXPECT_FLOAT_EQ(bolt.brightness, c.from - 0.03f);
        EXPECT_EQ(bolt.texture, c.redrawn ? r.Next() % 4 : 9);
    }
}

TEST_F(LoginSceneTest, ViewAndProjectionAgainstGlm)
{
    for (Table table : {Table::None, Table::Second, Table::Full})
    {
        SCOPED_TRACE(int(table));
        UseTable(table);
        CLogin login;
        FrameElapsed = 0.3f;
        ASSERT_EQ(login.LoadScene(0), 1);
        Frame(login);
        const glm::vec3 eye = TheRenderer.eye, pivot = TheRenderer.target;
        // The view is a left-handed look-at with y up. The game camera projects with near plane 1
        // and the renderer with near plane 0.1, both with far plane 400.
        const glm::mat4 view = glm::lookAtLH(eye, pivot, glm::vec3(0, 1, 0));
        const glm::mat4 camera = glm::perspectiveLH_ZO(FieldOfView, AspectRatio, 1.0f, 400.0f);
        const glm::mat4 renderer = glm::perspectiveLH_ZO(FieldOfView, AspectRatio, 0.1f, 400.0f);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
            {
                EXPECT_NEAR(TheRenderer.view[i][j], view[i][j], 1e-4f) << i << j;
                EXPECT_NEAR(TheGameCamera->view[i][j], view[i][j], 1e-4f) << i << j;
                EXPECT_NEAR(TheGameCamera->projection[i][j], camera[i][j], 1e-5f) << i << j;
                EXPECT_NEAR(TheRenderer.projection[i][j], renderer[i][j], 1e-5f) << i << j;
            }
        // Tolerance 0: the game camera holds exactly the renderer's eye and target.
        ExpectNearVec(TheGameCamera->eye, eye, 0, "camera eye");
        ExpectNearVec(TheGameCamera->target, pivot, 0, "camera target");
    }
}

} // namespace
