// The world's per-frame update: movement reports with their pacing, the look and details requests,
// visibility and fades, battle music and the effect lists.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/OwnMovement.h"
#include "tests/kit/StateQueries.h"
#include "tests/world/WorldTestKit.h"
#include "world/CWorldMgr.h"
#include "world/WorldUpdate.h"

namespace
{

using worldtest::Decode;
using worldtest::Sent;

// Opcodes the captured sends are filtered by; Decode reads a payload's first two bytes low byte
// first.
constexpr uint16_t kMovement = 0x0501, kInfo = 0x0301, kLooks = 0x0303, kMobInfo = 0x0304;

// Each test gets the frame's fresh state: the clock at 100000, 0.05 s per frame, actors in range
// to 100, the camera along +z and own character 1 at (0, 0.9, 0).
class WorldUpdateTest : public ::testing::Test, public worldtest::WorldFrame
{
protected:
    // One frame: the clock moves on, the own character moves by (dx, dz) (none: it stands).
    void Frame(uint32_t ms, float dx = 0.0f, float dz = 0.0f)
    {
        // The clock moves before the update, so the pacing sees the frame's time together with the
        // new position.
        clock.Advance(ms);
        testkit::MoveOwnCharacter(world.World(), dx, dz);
        UpdateGameWorld();
    }
    // The sender keeps every payload until cleared, so the count grows across frames.
    std::vector<Sent> Reports() const { return Decode(sent, kMovement); }
};

TEST_F(WorldUpdateTest, MovementIsReportedAtMostEvery500MsWithOneFinalReport)
{
    own->RunMode = 1;
    own->StandsOnObject = 0;
    for (int i = 0; i < 5; ++i)
        Frame(300); // standing still renews the report time every frame
    EXPECT_TRUE(Reports().empty());
    Frame(300, 0.0f, 1.0f); // the first moving frame, 300 ms after the last still one
    EXPECT_TRUE(Reports().empty());
    Frame(201, 0.0f, 1.0f); // 501 ms
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].U8(0), 0x81); // flag A, run mode 1
    EXPECT_EQ(Reports()[0].U16(1), 0);   // facing +z
    // Each 101 ms frame moves along +x; four frames are 404 ms, short of 500, so a report falls on
    // every fifth.
    for (int i = 0; i < 10; ++i)
        Frame(101, 1.0f, 0.0f);
    ASSERT_EQ(Reports().size(), 3u);     // every fifth frame: 505 ms after the last report
    EXPECT_EQ(Reports()[2].U16(1), 271); // facing +x
    Frame(100);                          // released: one final report, stopped
    Frame(100);
    ASSERT_EQ(Reports().size(), 4u);
    EXPECT_EQ(Reports()[3].U8(0), 0x84);
}

TEST_F(WorldUpdateTest, WhatAFinalReportCarries)
{
    struct Case
    {
        const char* what;
        int32_t onLadder, approach, runMode;
        uint8_t standsOnObject;
        uint8_t movingFlags, finalFlags;
    } cases[] = {
        {"walking", 0, 0, 0, 1, 0xC0, 0xC4},
        {"on a ladder", 1, 0, 1, 0, 0x83, 0x83},
        {"approaching a target", 0, 1, 1, 0, 0x01, 0x01},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.Clear();
        // The pacing and final-report state are reset so each case starts without the previous
        // case's last report.
        ResetWorldUpdateState();
        own->OnLadder = c.onLadder;
        own->RunMode = c.runMode;
        own->StandsOnObject = c.standsOnObject;
        world->ApproachFlag = c.approach;
        // A zero frame sets the report time, the 600 ms move along -x then reports, and the 10 ms
        // still frame sends the final report.
        Frame(0);
        Frame(600, -1.0f, 0.0f);
        Frame(10);
        const auto r = Reports();
        ASSERT_EQ(r.size(), 2u);
        // Walking reports 0xC0 then 0xC4, while on a ladder or approaching a target the final
        // report keeps the moving flags.
        EXPECT_EQ(r[0].U8(0), c.movingFlags);
        EXPECT_EQ(r[1].U8(0), c.finalFlags);
        EXPECT_EQ(r[0].U16(1), 89); // a quarter turn is cut to 89
    }
}

TEST_F(WorldUpdateTest, NoReportWhileSittingSeatedOrEnteringAPortalOrAfterTheStepReported)
{
    struct Case
    {
        const char* what;
        CharacterAction actionState;
        uint32_t portal;
        int32_t lastFlag; // the moving flag of the frame after the moves
    } cases[] = {
        {"sitting down", CharacterAction::SittingDown, 0, 0},
        {"seated", CharacterAction::Seated, 0, 0},
        {"portal request outstanding", CharacterAction::Idle, 1, 0},
        {"the control step reported itself", CharacterAction::Idle, 0, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.Clear();
        ResetWorldUpdateState();
        // A zero lastFlag marks a blocking case; the last case stands idle, so its two moves
        // report and the sends are cleared before the flagged frame.
        const bool blocked = c.lastFlag == 0;
        own->ActionState = blocked ? c.actionState : CharacterAction::Idle;
        PortalRequestPending = c.portal;
        Frame(0);
        Frame(600, 0.0f, 1.0f);
        Frame(600, 0.0f, 1.0f);
        if (!blocked)
        {
            sent.Clear();
            world->MovingFlag = 2;
            // The update runs without a move, so the character stands, which would otherwise bring
            // the final report.
            clock.Advance(10);
            UpdateGameWorld();
        }
        EXPECT_TRUE(Reports().empty());
        // Restored so the next case starts idle with no portal request.
        own->ActionState = CharacterAction::Idle;
        PortalRequestPending = 0;
    }
}

TEST_F(WorldUpdateTest, ANonFinitePositionIsDroppedAndTheTimeRenewed)
{
    Frame(0);
    // A NaN height makes the 600 ms frame drop its report yet renew the report time, so the next
    // report waits 500 ms from there: 400 ms is too soon, 501 ms is enough.
    own->Position[1] = std::numeric_limits<float>::quiet_NaN();
    Frame(600, 0.0f, 1.0f);
    EXPECT_TRUE(Reports().empty());
    own->Position[1] = 0.9f;
    Frame(400, 0.0f, 1.0f); // only 400 ms since the dropped report
    EXPECT_TRUE(Reports().empty());
    Frame(101, 0.0f, 1.0f);
    EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(WorldUpdateTest, TenCharactersEnteringTogetherAreAskedOnePerPeriodInIdOrder)
{
    // Ids 20 down to 11 are added in descending order at x from 5 to -4 and z 20, all in view
    // together.
    for (uint32_t id = 20; id > 10; --id)
        world.Character(id, float(id) - 15.0f, 0.9f, 20.0f);
    std::vector<uint32_t> looks, details;
    for (int frame = 0; frame < 12; ++frame)
    {
        sent.Clear();
        Frame(50);
        for (const Sent& s : Decode(sent))
        {
            if (s.opcode == kLooks)
                looks.push_back(s.U32(0));
            if (s.opcode == kInfo)
                details.push_back(s.U32(0));
        }
        EXPECT_LE(Decode(sent, kLooks).size(), 1u);
    }
    const std::vector<uint32_t> order = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    // Both requests go out in ascending id order, not the order the characters were added.
    EXPECT_EQ(looks, order);
    EXPECT_EQ(details, order);
}

TEST_F(WorldUpdateTest, AMonsterComingBackIntoDetailRangeIsAskedAgain)
{
    CMonster* m = world.Monster(30, 0.0f, 59.0f);
    m->Height = 2.0f;
    // Z 61 takes the monster out of the range it had at 59, so returning to 59 asks again; the
    // move to 59.5 stays in range and asks nothing, giving two requests.
    for (const float z : {59.0f, 61.0f, 59.0f, 59.5f})
    {
        m->Position[2] = z;
        Frame(50);
    }
    const auto asked = Decode(sent, kMobInfo);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].U32(0), 30u);
}

TEST_F(WorldUpdateTest, VisibilityAndFade)
{
    // Each frame changes fade by 0.05: in view it rises to at most 1.0, past the far plane it
    // falls while drawn, 0.02 falls below zero and hides the actor at 0.0, and beside the view at
    // z -20 the actor is hidden though its fade still rises.
    struct Case
    {
        const char* what;
        float x, z;
        float fadeBefore;
        int32_t visible;
        float fadeAfter;
    } cases[] = {
        {"in view fades in", 0.0f, 20.0f, 0.5f, 1, 0.55f},
        {"in view stays at full fade", 0.0f, 20.0f, 1.0f, 1, 1.0f},
        {"beyond the far plane fades out while drawn", 0.0f, 150.0f, 0.5f, 1, 0.45f},
        {"beyond the far plane once faded out is hidden", 0.0f, 150.0f, 0.02f, 0, 0.0f},
        {"beside the view is hidden at full fade", 0.0f, -20.0f, 0.5f, 0, 0.55f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CCharacter* ch = world.Character(50, c.x, 0.9f, c.z);
        CNpc* npc = world.Npc(51, c.x, c.z);
        ch->Fade = c.fadeBefore;
        npc->Fade = c.fadeBefore;
        Frame(50);
        EXPECT_EQ(ch->Visible, c.visible);
        EXPECT_NEAR(ch->Fade, c.fadeAfter, 1e-6);
        EXPECT_EQ(npc->Visible, c.visible);
        EXPECT_NEAR(npc->Fade, c.fadeAfter, 1e-6);
        // The same ids are reused, so each case removes its actors before the next adds them
        // again.
        world->RemoveCharacter(50);
        world->RemoveNpc(51);
    }
    Frame(50);
    EXPECT_EQ(own->Visible, 1); // the own character is never culled
}

TEST_F(WorldUpdateTest, PeacefulMapsNeverStartBattleMusic)
{
    CreatePlayerData();
    ThePlayerData->Faction = 0;
    // A loaded character of faction 1 at z 10 faces the player's faction 0; only map 1 of the
    // three starts battle music.
    world.Character(60, 0.0f, 0.9f, 10.0f,
                    [](CCharacter& c)
                    {
                        c.Loaded = 1;
                        c.Faction = 1;
                    });
    for (const uint16_t map : {1, 40, 42})
    {
        ThePlayerData->MapId = map;
        Frame(50);
        EXPECT_EQ(world->Battle, map == 1 ? 1 : 0) << map;
    }
    // ThePlayerData is global, so it is destroyed before the test ends.
    DestroyPlayerData();
}

TEST_F(WorldUpdateTest, AFinishedSpawnedEffectLeavesItsListAGridEffectStays)
{
    auto* finished = new CParticleSystem; // no emission, nothing alive: finished at once
    finished->Position[2] = 10.0f;
    auto* looping = new CParticleSystem;
    looping->Loop = 1;
    looping->Position[2] = 10.0f;
    world->LiveEffects.Add(finished);
    world->LiveEffects.Add(looping);
    auto* grid = new CParticleSystem;
    grid->Position[0] = 1.0f;
    grid->Position[2] = 10.0f;
    world->ParticleGrid.Add(grid);
    own->Position[0] = 1.0f;
    Frame(50);
    // One update removes only the finished effect; the looping one stays, and the grid effect is
    // kept and drawn.
    EXPECT_EQ(world->LiveEffects.GetCount(), 1);
    world->LiveEffects.First();
    EXPECT_EQ(world->LiveEffects.Current(), looping);
    EXPECT_EQ(world->ParticleGrid.Count(), 1);
    EXPECT_EQ(grid->Visible, 1);
}

} // namespace

// The own character's death hands its body over (death state 2, which opens the revival prompt)
// as soon as its death motion has left the body, or three seconds after the report when the motion
// never started; never while the motion still plays.
TEST_F(WorldUpdateTest, TheOwnDeathHandsItsBodyOver)
{
    // One frame is enough once CorpseState is 2; with the death motion still playing, 100 frames
    // (5 s) change nothing; without it, 60 frames are exactly 3 s and wait, while 61 are 3.05 s
    // and hand over, adding the body to the second table.
    struct Case
    {
        const char* name;
        CharacterAction action;
        uint8_t corpse;
        int frames;     // 50 ms each
        int32_t death;  // the death state after them
        int32_t bodies; // bodies in the second table
    } cases[] = {
        {"the death motion left the body", CharacterAction::Idle, 2, 1, 2, 0},
        {"the death motion still plays", CharacterAction::Dead, 0, 100, 1, 0},
        {"no death motion: 3 s", CharacterAction::Idle, 0, 60, 1, 0},
        {"no death motion: past 3 s", CharacterAction::Idle, 0, 61, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The second table is emptied and the death state and timer reset so each case counts only
        // its own body and time.
        world.World().Bodies().RemoveAll();
        own->DeathState = 1;
        own->DeathTimer = 0.0f;
        own->ActionState = c.action;
        own->CorpseState = c.corpse;
        for (int i = 0; i < c.frames; ++i)
            Frame(50);
        EXPECT_EQ(own->DeathState, c.death);
        EXPECT_EQ(world.World().BodyCount(), c.bodies);
        if (c.bodies)
        {
            // The body is looked up under the own character's id, at its x, with death state 2,
            // and the own character's corpse state becomes 2.
            const CCharacter* body = world.World().GetCharacter2(own->Id);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->Position[0], own->Position[0]);
            EXPECT_EQ(body->DeathState, 2);
            EXPECT_EQ(own->CorpseState, 2);
        }
    }
    // Alive, or already answered (3): nothing changes.
    for (int32_t state : {0, 3})
    {
        // States 0 and 3 are left as they are even with the corpse state at 2, which hands over
        // from state 1.
        own->DeathState = state;
        own->CorpseState = 2;
        Frame(50);
        EXPECT_EQ(own->DeathState, state);
    }
}
