// The world's own keys on a real connection to the test peer, in the sample zone, with the keys
// going through SDL's queue and the input object's poll: the character sits down and stands up
// (the server echoes each motion request), then climbs the sample ladder to its top and steps off,
// the peer checking every movement report on the way.
#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/CInput.h"
#include "net/NetSenders.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"
#include "platform/net/NetSocket.h"
#include "shell/FrameTime.h"
#include "shell/GameWindowState.h"
#include "tests/app/peer/SampleZonePeerFixture.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"
#include "world/CWorldMgr.h"
#include "world/WorldUpdate.h"

namespace
{

constexpr uint8_t kSitKey = 0x2E; // C, the default sit binding

SDL_Scancode ScancodeFor(uint8_t code)
{
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (KeyCodeFromScancode(s) == code)
            return SDL_Scancode(s);
    return SDL_SCANCODE_UNKNOWN;
}

class WorldKeysPeer : public SampleZonePeerFixture
{
protected:
    void SetUp() override
    {
        SampleZonePeerFixture::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(TheInput->Init());
        ResetWorldUpdateState();
    }
    void TearDown() override
    {
        Keys({});
        ResetWorldUpdateState();
        InputResetState();
        PeerShellFixture::TearDown();
        SDL_Quit();
    }
    // One world frame of 100 ms with exactly these keys down.
    void Frame(std::vector<uint8_t> keys = {})
    {
        Keys(std::move(keys));
        clock.Advance(100);
        FrameElapsed = 0.1f;
        NetPollEvents();
        TheWorldMgr->Process(0);
        UpdateGameWorld();
    }
    void Keys(std::vector<uint8_t> down)
    {
        for (uint8_t code : down)
            if (std::find(held.begin(), held.end(), code) == held.end())
                testkit::PushKey(ScancodeFor(code), 0, true);
        for (uint8_t code : held)
            if (std::find(down.begin(), down.end(), code) == down.end())
                testkit::PushKey(ScancodeFor(code), 0, false);
        held = std::move(down);
        SDL_Event e;
        while (SDL_PollEvent(&e))
            InputHandleEvent(e);
        TheInput->UpdateMouse();
    }
    // Frames without keys until the condition holds (at most `frames`), the server's answers read
    // in between.
    bool FramesUntil(const std::function<bool()>& condition, int frames = 100)
    {
        for (int i = 0; i < frames && !condition(); ++i)
        {
            PumpUntil([] { return false; }, 5);
            Frame();
        }
        return condition();
    }
    std::vector<uint8_t> held;
};

TEST_F(WorldKeysPeer, SitStandAndClimbTheLadder)
{
    const float x = mkdata::SpawnX, y = mkdata::SpawnGroundHeight + 0.9f, z = mkdata::SpawnZ;
    const std::string at =
        R"("x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "z": )" + std::to_string(z);
    const std::string script = std::string(testkit::kPeerEntryScriptStart) + R"(
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 800, )" +
                               at + R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 900, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 900, )" +
                               at + R"(}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 900, "min_motions": 2}]}]})";
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    ASSERT_TRUE(EnterGame());
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    AppActive = 1;
    CCharacter* own = GetOwnCharacter();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return own->Loaded != 0 && own->ActionState == CharacterAction::Idle; }));

    // Sit down: the request, the server's echo, the character seated.
    Frame({kSitKey});
    ASSERT_TRUE(FramesUntil([&] { return own->ActionState == CharacterAction::Seated; })) << Failure();
    Frame({kSitKey});
    ASSERT_TRUE(FramesUntil([&] { return own->ActionState == CharacterAction::Idle; })) << Failure();
    const auto motions = peer.Received("Char_Motion");
    ASSERT_EQ(motions.size(), 2u) << Failure();
    EXPECT_EQ(motions[0].Int("motion"), 1);
    EXPECT_EQ(motions[1].Int("motion"), 0);

    // To the ladder's foot six steps ahead (placed as a walk would leave it): on the ladder at once.
    const SEntSadari& ladder = *TheWorldMgr->Ladders.Ladders().at(0);
    own->Position[0] = ladder.foot.x;
    own->Position[1] = ladder.foot.y + 0.9f;
    own->Position[2] = ladder.foot.z + 0.5f;
    Frame();
    ASSERT_EQ(own->OnLadder, 1);
    // Up with W until the character steps off beyond the top.
    // The step-off frame leaves it at the top; from the next frame on it falls, since the sample
    // ladder leads to no floor.
    for (int i = 0; i < 60 && own->OnLadder; ++i)
        Frame({KeyCode::W});
    ASSERT_EQ(own->OnLadder, 0);
    EXPECT_NEAR(own->Position[1], ladder.head.y + 0.9f, 1e-4);
    EXPECT_NEAR(own->Position[2], ladder.head.z - ladder.direction.z * 0.6f, 1e-4);

    SendChar_EnterPortal(0);
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    // The climb was reported with the ladder's movement mode 3.
    const auto reports = peer.Received("Char_Move");
    bool climbed = false;
    for (const auto& r : reports)
        climbed = climbed || (r.Int("flags") & 0x3F) == 3;
    EXPECT_TRUE(climbed);
}

} // namespace
