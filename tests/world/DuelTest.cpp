// The duel step of the world: the countdown and its music, the fight signal, the target lock, the
// out-of-area warning, the guild outcomes a second apart, the guild end kinds and where the duel
// centre lies.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/CSoundManager.h"
#include "engine/SEntStatic.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "render/CEffectData.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tests/world/WorldTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "world/CWorldFacts.h"
#include "world/CWorldMgr.h"

namespace
{

// Ids of the two characters placed in the constructor, the opponent at x = 10 and the other at x =
// -10; the cases use them as the duel opponent, the selected target and the character a guild end
// names.
constexpr uint32_t kOpponent = 7, kOther = 8;
// All bits set, so it matches none of the placed characters' ids; the locked countdown leaves this
// value on the own character when it drops a target.
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

class DuelTest : public ::testing::Test, public worldtest::WorldFrame
{
protected:
    // Each test starts with three named characters ("Me", "Rival" and "Other") and with printed
    // lines and camera sounds recorded as strings, so the expectations can compare plain vectors.
    DuelTest()
    {
        player.AsThePlayerData();
        player->OwnId = own->Id;
        // Each printed message becomes its type, a colon and its text, e.g. "7:outside", the form
        // every expected line uses.
        printHook = [this](const char* text, int32_t type)
        { lines.push_back(std::to_string(type) + ":" + text); };
        // The distance is truncated to an int, so a sound played at 1000.0 reads
        // "ui_challenge01.wav@1000".
        player->Hooks.PlayCameraSound = [this](const char* wave, float distance)
        { sounds.push_back(std::string(wave) + "@" + std::to_string(int(distance))); };
        own->SetName("Me");
        world.Character(kOpponent, 10.0f, 0.9f, 0.0f, [](CCharacter& c) { c.SetName("Rival"); });
        world.Character(kOther, -10.0f, 0.9f, 0.0f, [](CCharacter& c) { c.SetName("Other"); });
    }
    // Frames of 50 ms until `seconds` of the client's clock have passed.
    void Run(float seconds)
    {
        // The 1e-4 slack stops float drift in t from adding a frame: Run(0.1f) stops once t
        // reaches about 0.1, which is not below 0.0999, so it runs exactly two 50 ms frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += FrameElapsed)
            world->UpdateWorld();
    }
    // The lines printed since the last call.
    std::vector<std::string> Lines()
    {
        // Swapping empties lines, so the next call returns only later output, and a bare Lines()
        // call throws away what came before.
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }

    testkit::PlayerDataBuilder player;
    // Message ids with short templates; the expected lines are these texts after the placeholders
    // are filled, e.g. "you asked <t>" becomes "you asked Rival" and "<v>" becomes a countdown
    // number.
    testkit::SysMsgStub texts{{5307, "you asked <t>"}, {5308, "<v>"},           {5309, "outside"},
                              {5310, "winner <p>"},    {5311, "fight"},         {5312, "draw"},
                              {5316, "guild fight"},   {5317, "guild <b> won"}, {5318, "own k2"},
                              {5319, "k2 <p>"},        {5331, "k0 <p>"},        {5332, "own k1"},
                              {5333, "k1 <p>"},        {5337, "own k3"},        {5338, "k3 <p>"}};
    std::vector<std::string> lines, sounds;
    // Declared after lines, so it is destroyed first and the lambda writing into lines is gone
    // before lines is.
    testkit::MessageLogHook printHook;
};

// The countdown announces 5 to 0 once each and waits at 0; the fight signal ends it in the next
// frame whatever is left. The area effect stands at the centre and the duel music plays.
TEST_F(DuelTest, CountdownFromFiveToZeroThenTheFightWithItsMusic)
{
    testkit::TempDir dir;
    // The sound manager and the effect loader read relative paths from this folder, so it needs
    // the duel music wav and, from the effect writer's output, only the duel effect and its
    // texture.
    dir.Write("data.saf", "");
    soundtest::WriteWavs(dir, {{"data/sound/music/bgm_vs.wav", 8000, 1, 1, 0.5, "sine"}});
    mkdata::DataFolder data;
    mkdata::WriteEffects(data);
    for (const auto& member : data.Members())
        if (member.path == "data/Effect/Duel.EFT" || member.path == "data/Effect/DDS/spark.dds")
            dir.Write(member.path, member.bytes);
    testkit::ScopedWorkingDir cwd(dir.Path());
    platform::ScopedManualClock soundClock(1000);
    CreateSoundManager();
    // Its destructor runs at scope exit even after a failed ASSERT, freeing the music, the sound
    // manager and effect slot 19 before the working folder is restored.
    struct SoundGone
    {
        ~SoundGone()
        {
            TheSoundManager->FreeAllMusic();
            DestroySoundManager();
            EffectTable[19].Free();
        }
    } soundGone;
    ASSERT_TRUE(TheSoundManager->Init());
    // The battle music step leaves the event slot alone while the world says a duel runs.
    TheSoundManager->SetWorld(&TheWorldFacts);

    struct Case
    {
        const char* what;
        // A negative value runs 8 s, longer than the six announcements, which shows the countdown
        // waits at 0 rather than ending by itself.
        float signalAt; // seconds after the start; < 0: after the countdown
        std::vector<std::string> countdown;
    } cases[] = {
        {"the whole countdown", -1.0f, {"0:5", "0:4", "0:3", "0:2", "0:1", "0:0"}},
        {"a signal at 2.5 s", 2.5f, {"0:5", "0:4", "0:3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh record for each case, so the second case does not start from the Stage and Phase
        // the first one left.
        world->Duel = DuelRecord{};
        world->Duel.OpponentId = kOpponent;
        world->Duel.IsRequester = 1;
        world->StartDuel(3.0f, 4.0f);
        EXPECT_EQ(world->DuelEffects.GetCount(), 17) << "the area list's first sequence";
        // The expected lines show one number per second from the start: within 2.5 s only 5, 4 and
        // 3 are announced.
        Run(c.signalAt < 0.0f ? 8.0f : c.signalAt);
        std::vector<std::string> want{"0:you asked Rival"};
        want.insert(want.end(), c.countdown.begin(), c.countdown.end());
        EXPECT_EQ(Lines(), want);
        EXPECT_EQ(world->Duel.Stage, 1);
        // A countdown that is still non-negative after 8 s shows it stops at 0 and does not run
        // below it.
        EXPECT_GE(world->Duel.Countdown, 0.0f);
        ASSERT_NE(TheSoundManager->GetCurrent(CSoundManager::EventSlot), nullptr) << "bgm_vs.wav";

        // In the second case the signal comes mid-countdown with about 3 s left, and it still ends
        // the countdown within the next frames.
        world->Duel.FightSignal = 1;
        sounds.clear();
        Run(0.1f);
        EXPECT_EQ(Lines(), std::vector<std::string>{"0:fight"});
        EXPECT_EQ(sounds, std::vector<std::string>{"ui_challenge01.wav@1000"});
        EXPECT_EQ(world->Duel.Phase, 3);
        EXPECT_EQ(world->Duel.Stage, 2);

        world->DrawDuelAreaEffects();
        world->DuelEffects.First();
        const CParticleSystem* area = world->DuelEffects.Current();
        ASSERT_NE(area, nullptr);
        EXPECT_FLOAT_EQ(area->Position[0], 3.0f);
        EXPECT_FLOAT_EQ(area->Position[2], 4.0f);
        // Ending the duel empties the area effects, plays the second challenge sound and starts
        // the music's fade.
        world->EndDuel();
        EXPECT_EQ(world->DuelEffects.GetCount(), 0);
        EXPECT_EQ(sounds.back(), "ui_challenge02.wav@1000");
        EXPECT_EQ(TheSoundManager->GetCurrent(CSoundManager::EventSlot), nullptr) << "faded out";
        // Runs past the fade so the next case starts with an empty event slot.
        TheSoundManager->Update(CSoundManager::kFadeMs + 1);
    }
}

TEST_F(DuelTest, TheCountdownLocksTheTargetAndLeavingTheAreaWarnsOncePerLeaving)
{
    struct Case
    {
        const char* what;
        bool guild;
        uint32_t target;
        // The target the own character keeps: a personal duel drops only the opponent, while a
        // guild duel drops any target.
        uint32_t kept;
    } cases[] = {
        {"personal: the opponent", false, kOpponent, kNoTarget},
        {"personal: another character", false, kOther, kOther},
        {"guild: any character", true, kOther, kNoTarget},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world->Duel = DuelRecord{};
        world->Duel.OpponentId = kOpponent;
        if (c.guild)
            world->StartGuildDuel(0.0f, 0.0f, 99);
        else
            world->StartDuel(0.0f, 0.0f);
        // Two frames let the duel start before the target is set, and one more frame applies the
        // lock.
        Run(0.1f);
        own->SelectedTarget = c.target;
        Run(0.05f);
        EXPECT_EQ(own->SelectedTarget, c.kept);
        // Throws away the lines printed so far, so only the warnings below are counted.
        Lines();
        // Out, staying out, back in, out again: two warnings.
        for (const float x : {36.0f, 40.0f, 34.0f, 35.0f, 50.0f})
        {
            own->Position[0] = x;
            Run(0.05f);
        }
        std::vector<std::string> warnings;
        for (const std::string& line : Lines())
            if (line == "7:outside")
                warnings.push_back(line);
        EXPECT_EQ(warnings.size(), 2u);
        // Moved back inside and both duel kinds ended, so no state carries into the next case.
        own->Position[0] = 0.0f;
        world->EndDuel();
        world->ResetGuildDuel();
    }
}

// Two outcomes arriving together are told one second apart, each ending the guild duel.
TEST_F(DuelTest, GuildOutcomesAreToldOneSecondApart)
{
    // Gives guild 99, the duel's opponent, the name "Foes" that fills <b> in the outcome line.
    player.RankedGuild(99, "Foes");
    player->GuildName = "Ours";
    world->StartGuildDuel(0.0f, 0.0f, 99);
    world->Duel.GuildPhase = 3; // fighting: no countdown lines
    // In the expected lines notice 2 names the opposing guild and notice 1 our own.
    world->Duel.GuildNotices = {2, 1};
    // 0.9 s is under the one-second spacing, so nothing is told yet; the next 0.15 s crosses it.
    Run(0.9f);
    EXPECT_TRUE(Lines().empty());
    Run(0.15f);
    EXPECT_EQ(Lines(), std::vector<std::string>{"7:guild Foes won"});
    // The phase is cleared by the first notice, but the queued second notice is still told a
    // second later.
    EXPECT_EQ(world->Duel.GuildPhase, 0) << "reset after the notice";
    Run(0.85f);
    EXPECT_TRUE(Lines().empty());
    Run(0.15f);
    EXPECT_EQ(Lines(), std::vector<std::string>{"7:guild Ours won"});
    EXPECT_TRUE(world->Duel.GuildNotices.empty());
}

TEST_F(DuelTest, GuildEndKinds)
{
    struct Case
    {
        const char* what;
        int32_t kind;
        uint32_t who;
        uint32_t ownGuild;
        std::vector<std::string> lines;
        uint8_t markAfter;
        // Guild phase after the end: 0 only when the own character is the one named.
        int32_t phaseAfter;
        uint16_t actionRequest;
    } cases[] = {
        {"0: a character of the duel", 0, kOther, 0, {"7:k0 Other"}, 1, 2, 0},
        {"1: the own character", 1, 1, 0, {"7:own k1"}, 1, 0, 0},
        {"1: another, own guild's duel", 1, kOther, 99, {"2:k1 Other"}, 0, 2, 0},
        {"2: the own character", 2, 1, 0, {"7:own k2"}, 1, 0, 13},
        {"2: another", 2, kOther, 0, {"7:k2 Other"}, 0, 2, 0},
        {"2: a character out of view", 2, 4444, 0, {}, 1, 2, 0},
        {"3: told with the death only", 3, kOther, 0, {}, 1, 2, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Guild 99 is the duel's guild here, which makes the third case print with type 2 and
        // leave the mark on.
        own->GuildId = c.ownGuild;
        player->OwnActionRequest = 0;
        world->Duel = DuelRecord{};
        world->StartGuildDuel(0.0f, 0.0f, 99);
        world->Duel.GuildPhase = 2;
        CCharacter* other = world->GetCharacter(kOther);
        other->GuildDuelMark = 1;
        // Throws away what StartGuildDuel printed.
        Lines();
        // The record holds the kind plus one; handling clears it to 0, except kind 3, which stays
        // at 4 until a death.
        world->Duel.GuildEndKind = c.kind + 1;
        world->Duel.GuildEndId = c.who;
        world->ShowGuildDuelEnd();
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(other->GuildDuelMark, c.markAfter);
        EXPECT_EQ(world->Duel.GuildPhase, c.phaseAfter);
        EXPECT_EQ(player->OwnActionRequest, c.actionRequest);
        EXPECT_EQ(world->Duel.GuildEndKind, c.kind == 3 ? 4 : 0);
    }
    // The kind-3 end waits for a death.
    world->ProcessDuelResult();
    EXPECT_EQ(Lines(), std::vector<std::string>{"7:k3 Other"});
    EXPECT_EQ(world->GetCharacter(kOther)->GuildDuelMark, 0);
    EXPECT_EQ(world->Duel.GuildEndKind, 0);
}

TEST_F(DuelTest, TheCentreLiesOnTheGroundOrWhatStandsRightUnderIt)
{
    // Ground at 2.0; the low box's top is 2 + 2 = 4.0 and the high box's is 2 + 4 = 6.0.
    world.SetGround(2.0f);
    own->Position[1] = 2.9f;
    for (EntityQuadTree& tree : world->EntityTrees)
        tree.SetBounds(0, 0, 1024, 4);
    // A roof at 4.0 over (100, 100) and one at 6.0 over (200, 200), too high under the probe.
    worldtest::BoxModel low(Box{Vec3(-2, 0, -2), Vec3(2, 2, 2)}), high(Box{Vec3(-2, 0, -2), Vec3(2, 4, 2)});
    SEntStatic lowRoof, highRoof;
    lowRoof.position = Vec3(100, 2, 100);
    lowRoof.Init(&low.model);
    highRoof.position = Vec3(200, 2, 200);
    highRoof.Init(&high.model);
    // One roof in each tree: the building roof is counted, while the shape roof is ignored only
    // because it stands too high.
    world->EntityTrees[CWorldMgr::BuildingTree].Build(&lowRoof);
    world->EntityTrees[CWorldMgr::ShapeTree].Build(&highRoof);
    struct Case
    {
        const char* what;
        float x, z, y;
    } cases[] = {
        {"open terrain", 50, 50, 2.0f},
        {"a building within the probe", 100, 100, 4.0f},
        {"a shape above the probe", 200, 200, 2.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        world->PlaceDuelArea(c.x, c.z);
        EXPECT_FLOAT_EQ(world->Duel.Centre.x, c.x);
        EXPECT_FLOAT_EQ(world->Duel.Centre.z, c.z);
        EXPECT_NEAR(world->Duel.Centre.y, c.y, 1e-4);
    }
    // Freed so the roofs cannot touch the dungeon checks below.
    for (EntityQuadTree& tree : world->EntityTrees)
        tree.Free();

    // In a dungeon map the floor is the scene's: the sample dungeon's lower room at 0, its upper
    // room at 6.
    mkdata::DataFolder data;
    mkdata::WriteDungeons(data);
    for (const auto& member : data.Members())
    {
        if (member.path != "data/world/dungeon/Dungeon01.dgn")
            continue;
        ASSERT_TRUE(world->DungeonScene.LoadFromMemory(reinterpret_cast<const uint8_t*>(member.bytes.data()),
                                                       member.bytes.size(), "data/world/dungeon",
                                                       "Dungeon01.dgn"));
    }
    // Switches the floor lookup to the dungeon scene, reset at the end of the test.
    world->Dungeon = 1;
    const struct
    {
        float x, z, ownY, y;
    } rooms[] = {{10, 5, 0.9f, 0.0f}, {40, 10, 6.9f, 6.0f}};
    for (const auto& r : rooms)
    {
        // The own character stands 0.9 above each room's floor; at (40, 10) that height selects
        // the upper room at 6.0.
        own->Position[1] = r.ownY;
        world->PlaceDuelArea(r.x, r.z);
        EXPECT_NEAR(world->Duel.Centre.y, r.y, 1e-4) << r.x;
    }
    world->Dungeon = 0;
}

} // namespace
