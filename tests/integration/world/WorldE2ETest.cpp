// The world in the whole client against the test peer: a player logs in, starts the character into
// the sample zone and uses the world's keys there: the camera zooms, the character sits down and
// stands up (C; the server echoes each motion request), Tab asks for the other movement mode, and
// W climbs the ladder to its top. The peer checks every frame the client sends on the way.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "app/CScreenMachine.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/login/CCharacterSelect.h"
#include "world/CWorldMgr.h"

namespace
{

using createe2e::Join;

const char* const kWorldSession = "a0b1c2d3e4f5061728394a5b6c7d8e9f";
constexpr int32_t kOwnId = 3001;
constexpr uint8_t kSitCode = 0x2E; // C, the default sit binding

std::string At()
{
    return R"("x": )" + std::to_string(mkdata::SpawnX) + R"(, "y": )" +
           std::to_string(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" + std::to_string(mkdata::SpawnZ);
}

std::string WorldScript()
{
    const std::string login = createe2e::LoginSession("walker", 79, kWorldSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 79, "session": ")",
                                   kWorldSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3001, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Walker"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3001}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3001}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, )",
                                   At(), R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": []}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3001, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3001, )",
                                   At(), R"(}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3001, "min_motions": 3, "map_size": 1024,
         "min_mode_changes": 1,
         "min_report_gap_ms": 0},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CCharacter* Own()
{
    return TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
}

bool InTheWorld()
{
    const CCharacter* own = Own();
    return ScreenState == StateWorld && own && own->Loaded && own->ActionState == 0;
}

Vec3 OwnAt()
{
    const CCharacter* own = Own();
    return own ? Vec3(own->Position[0], own->Position[1], own->Position[2]) : Vec3(0.0f);
}

// The character and the camera behind it turned toward +x.
void FaceAlongX()
{
    CCharacter* own = Own();
    for (float* v : {own->Facing, own->ServerFacing})
    {
        v[0] = 1.0f;
        v[1] = v[2] = 0.0f;
    }
    TheWorldMgr->SetCameraBehindPlayer(true);
}

float EyeDistance()
{
    const CCharacter* own = Own();
    return own ? Distance(TheRenderer.eye, Vec3(own->Position[0], own->Position[1], own->Position[2])) : 0.0f;
}

TEST(WorldE2E, ZoomSitStandTabAndTheLadder)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(WorldScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "walker");
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");

    // The pointer over the meadow, away from every window: two notches of the wheel bring the eye
    // nearer.
    auto before = std::make_shared<float>(0.0f);
    d.Do(
        "the pointer on the meadow", [&d] { d.MoveMouseNow(512, 764); },
        [] { return TheInput && TheInput->GetMouseX() == 512; });
    d.Do(
        "the wheel",
        [before]
        {
            *before = EyeDistance();
            testkit::PushMouseWheel(2);
        },
        [before] { return EyeDistance() < *before - 1.0f; });

    // C sits down; the server's echo seats the character; C again stands it up.
    d.PressKey(SDL_SCANCODE_C, SDLK_c, kSitCode)
        .WaitUntil("seated", [] { return Own() && Own()->ActionState == 7; })
        .PressKey(SDL_SCANCODE_C, SDLK_c, kSitCode)
        .WaitUntil("standing again", InTheWorld);

    // W held for two seconds of the client's clock runs at 5 per second; turned toward +x first,
    // clear of the ladder ahead of the spawn and short of the house.
    auto walkStart = std::make_shared<Vec3>(0.0f);
    auto since = std::make_shared<uint32_t>(0);
    auto pace = std::make_shared<std::pair<Vec3, Vec3>>(); // (client ms, x) at two looks
    d.Do(
         "W held 2 s",
         [walkStart, since]
         {
             FaceAlongX();
             *walkStart = OwnAt();
             *since = testkit::PreGameDriver::Now();
             testkit::PushKey(SDL_SCANCODE_W, SDLK_w, true);
         },
         [since, pace]
         {
             // The speed between two looks while the key is held: the distance against the frame
             // times the client moved by (its AppTime), not against the time of the look, which
             // on a loaded machine can lie most of a frame after the frame that moved.
             const uint32_t held = testkit::PreGameDriver::Now() - *since;
             if (held >= 500 && pace->first.x == 0.0f)
                 pace->first = Vec3(AppTime * 1000.0f, OwnAt().x, 0.0f);
             if (held < 2000)
                 return false;
             pace->second = Vec3(AppTime * 1000.0f, OwnAt().x, 0.0f);
             return true;
         })
        .Do(
            "W released", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(KeyCode::W) && Own()->ActionState == 0; });
    auto walked = std::make_shared<Vec3>(0.0f);
    d.Do("after the walk", [walkStart, walked] { *walked = OwnAt() - *walkStart; });

    // Space jumps: up, then down on the meadow again.
    auto highest = std::make_shared<float>(0.0f);
    d.PressKey(SDL_SCANCODE_SPACE, SDLK_SPACE, KeyCode::Space,
               [] { return TheWorldMgr->Moves.JumpRequested || TheWorldMgr->Moves.Jumping; })
        .WaitUntil("in the air",
                   [highest]
                   {
                       *highest = std::max(*highest, Own()->Position[1]);
                       return TheWorldMgr->Moves.Jumping != 0;
                   })
        .WaitUntil("landed",
                   [highest]
                   {
                       *highest = std::max(*highest, Own()->Position[1]);
                       return TheWorldMgr->Moves.Jumping == 0 && Own()->ActionState == 0;
                   });

    // Into the house's west wall (the plane x = 536): facing +x a few steps before it, W runs the
    // body against the wall, where it stops 0.015 short of touching.
    d.Do(
         "facing the house",
         []
         {
             Own()->Position[0] = 530.0f;
             Own()->Position[2] = 510.0f;
             FaceAlongX();
             testkit::PushKey(SDL_SCANCODE_W, SDLK_w, true);
         },
         [] { return Own()->Position[0] > 535.6f; })
        .Pause("against the wall", 500)
        .Do(
            "W released at the wall", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(KeyCode::W); });
    auto atWall = std::make_shared<Vec3>(0.0f);
    d.Do("after the wall", [atWall] { *atWall = OwnAt(); });

    // Tab asks the server for the other movement mode.
    d.PressKey(SDL_SCANCODE_TAB, SDLK_TAB, KeyCode::Tab);

    // Up the ladder six steps ahead. The frame clock's frames are too long for a run to stop within
    // the ladder's 0.6 reach every time, so the character is put at its foot as a walk would leave
    // it; W then climbs to the top, where it steps off.
    auto steppedOff = std::make_shared<float>(0.0f); // the feet above the top end when stepping off
    d.Do(
         "at the ladder's foot",
         []
         {
             const SEntSadari& ladder = *TheWorldMgr->Ladders.Ladders().at(0);
             CCharacter* own = Own();
             own->Position[0] = ladder.foot.x;
             own->Position[1] = ladder.foot.y + 0.9f;
             own->Position[2] = ladder.foot.z + 0.5f;
         },
         [] { return Own()->OnLadder == 1; })
        .Do(
            "W held until off the ladder", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, true); },
            [steppedOff]
            {
                if (Own()->OnLadder)
                    return false;
                *steppedOff = Own()->Position[1] - 0.9f - TheWorldMgr->Ladders.Ladders().at(0)->head.y;
                return true;
            })
        .Do(
            "W released", [] { testkit::PushKey(SDL_SCANCODE_W, SDLK_w, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(KeyCode::W); })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(90000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_NEAR(*steppedOff, 0.0f, 1e-3f) << "stepping off, the feet are at the top end's height";
    EXPECT_EQ(peer.Received("Char_MoveMode").size(), 1u);
    const auto motions = peer.Received("Char_Motion");
    ASSERT_EQ(motions.size(), 3u) << peer.LogText();
    EXPECT_EQ(motions[0].Int("motion"), 1);
    EXPECT_EQ(motions[1].Int("motion"), 0);
    EXPECT_EQ(motions[2].Int("motion"), 2) << "the jump's take-off";
    // Running at 5 per second over the client's frame times between the two looks (walking is 2.5,
    // the next speed class 6).
    const float seconds = (pace->second.x - pace->first.x) / 1000.0f;
    ASSERT_GT(seconds, 0.5f);
    EXPECT_NEAR((pace->second.y - pace->first.y) / seconds, 5.0f, 0.5f);
    EXPECT_GE(walked->x, 9.5f);
    EXPECT_NEAR(walked->z, 0.0f, 1e-3f);
    EXPECT_NEAR(walked->y, 0.0f, 1e-3f) << "the meadow is flat";
    // The arc tops out about 1.35 above the ground (seen at the frames the driver looks).
    EXPECT_GT(*highest, mkdata::SpawnGroundHeight + 0.9f + 0.8f);
    EXPECT_NEAR(atWall->x, 536.0f - 0.3f - 0.015f, 1e-3f);
    EXPECT_NEAR(atWall->z, 510.0f, 1e-3f);
}

} // namespace
