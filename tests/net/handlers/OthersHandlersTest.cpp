// Other players appearing, changing looks, moving, showing motions and leaving; dead players'
// bodies appearing and going.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "actors/CCharacterModelSets.h"
#include "actors/ICharacterWorld.h"
#include "net/Cipher.h"
#include "net/NetMessageBuilder.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/CrtRand.h"
#include "shell/LaunchOptions.h"
#include "shell/MessageLog.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"
#include "world/CharacterWorldLink.h"

namespace
{

// Tests the network handlers that react to other characters: moves, motions and emotes, bodies,
// entering and leaving the view, looks, mounts and disguises, and speech. Most cases call a
// CNetWork handler directly and then inspect the characters held by TheWorldMgr. The last test
// instead frames a payload and pushes it through the receive path. The fixture makes the built
// player data global with own id 7, points the net interface and message log at a shell that
// records printed lines, and creates the world manager and own character before each test.
// TearDown undoes all of this.
struct ChatShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override { chat.push_back(std::to_string(type) + " " + text); }
    std::vector<std::string> chat;
};

class OthersHandlers : public ::testing::Test
{
public:
    // Members are destroyed in reverse order of declaration, so declaring this first makes it the
    // last to go.
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // The net interface and message log are installed before the world manager is created, and the
    // own character is made only once that manager exists.
    void SetUp() override
    {
        player.AsThePlayerData();
        player->OwnId = 7;
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        ThreadedLoading = 0;
        CreateWorldMgr();
        own = TheWorldMgr->CreateOwnCharacter();
    }
    void TearDown() override
    {
        // The world manager is destroyed while the shell is still installed, and only then are the
        // globals cleared and ThreadedLoading set back to 1.
        DestroyWorldMgr();
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        ThreadedLoading = 1;
    }
    // Places a new character at (x, 0.9, z) and hands it to the world manager. The returned
    // reference is to the character the manager holds, so the handlers act on what the test
    // changes through it.
    CCharacter& Other(uint32_t id, float x = 0, float z = 0)
    {
        auto c = std::make_unique<CCharacter>();
        c->Id = id;
        c->Position[0] = x, c->Position[1] = 0.9f, c->Position[2] = z;
        return *TheWorldMgr->AddCharacter(std::move(c));
    }
    // Skill 9 carries ability 74 (the server moves the own character while it is active).
    void FollowEffect()
    {
        std::vector<mkdata::SkillRow> skills = mkdata::SampleSkills();
        // Every level row of the ninth sample skill gets the value 74 at fixed field 87.
        for (mkdata::SkillLevelRow& level : skills[8])
            level.fixed.Set8(87, 74);
        // The edited rows are written out and parsed again, so the player's game tables see the
        // change; ASSERT_TRUE here returns from this helper only, not from the calling case.
        const std::string body = mkdata::SkillBody(skills);
        ASSERT_TRUE(
            player->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        auto* effect = new SETSKILL_DATA{};
        // The table loop's RemoveAll clears this effect before the next case, so only the case
        // that calls FollowEffect has it.
        effect->Key = 1, effect->SkillId = 9, effect->Level = 1;
        player->ActiveEffects.Insert(1, effect);
    }

    testkit::PlayerDataBuilder player;
    ChatShell shell;
    CNetWork net;
    CCharacter* own = nullptr;
};

TEST_F(OthersHandlers, OneTableOverTheHandlers)
{
    // The stubbed texts replace <p> with the speaker's name, which gives the "Aria waves." and
    // "Aria bows." lines checked in the emote case.
    testkit::SysMsgStub messages{{5228, "<p> waves."}, {5237, "<p> bows."}};
    struct Case
    {
        const char* what;
        std::function<void(OthersHandlers&)> run;
    };
    const Case cases[] = {
        {"own move ignored without the follow ability",
         [](OthersHandlers& t)
         {
             // Id 7 is the own id, so without the effect this move leaves ServerPosition[0] at 0;
             // after FollowEffect the same message sets it to 10.
             t.net.OnChar_Move(7, 2, 0, 0, 0, 10, 0.9f, 10);
             EXPECT_EQ(t.own->ServerPosition[0], 0.0f);
             t.FollowEffect();
             t.net.OnChar_Move(7, 2, 0, 0, 0, 10, 0.9f, 10);
             EXPECT_EQ(t.own->ServerPosition[0], 10.0f);
         }},
        {"a move stores the target, mode, facing and flags",
         [](OthersHandlers& t)
         {
             CCharacter& c = t.Other(40);
             c.ActionState = CharacterAction::Channelling;
             // Heading 90 turns into a server facing whose x part is -1. The Channelling state
             // gives way to Moving, but Position stays put until an update walks the character
             // there.
             t.net.OnChar_Move(40, 0, 1, 0, 90, 3, 4, 5);
             EXPECT_EQ(c.ActionState, CharacterAction::Moving);
             EXPECT_EQ(c.ServerPosition[1], 4.0f);
             EXPECT_EQ(c.RunMode, 0);
             EXPECT_EQ(c.KeepMoving, 1);
             EXPECT_EQ(c.StandsOnObject, 1);
             EXPECT_NEAR(c.ServerFacing[0], -1.0f, 1e-6);
             EXPECT_EQ(c.Position[0], 0.0f) << "the update walks there";
             // Mode 3 puts the character on a ladder with motion 18; mode 4 takes it off and also
             // clears KeepMoving.
             t.net.OnChar_Move(40, 3, 0, 0, 90, 3, 5, 5);
             EXPECT_EQ(c.OnLadder, 1);
             EXPECT_EQ(c.Motion, 18u);
             EXPECT_EQ(c.RunMode, 0);
             t.net.OnChar_Move(40, 4, 0, 0, 90, 3, 5, 5);
             EXPECT_EQ(c.OnLadder, 0);
             EXPECT_EQ(c.KeepMoving, 0);
         }},
        {"a follow move within reach keeps its target; one beyond stops at reach",
         [](OthersHandlers& t)
         {
             CCharacter& target = t.Other(41, 10, 10);
             (void)target;
             CCharacter& c = t.Other(40);
             // Kind 1 with id 41 makes character 41, standing at (10, 10), the approach target.
             c.ApproachTargetKind = 1, c.ApproachTargetId = 41;
             // The target x of 10.5 is 0.5 from the target, within reach, so it is stored as sent.
             t.net.OnChar_Move(40, 2, 0, 1, 0, 10.5f, 0.9f, 10);
             EXPECT_EQ(c.ServerPosition[0], 10.5f);
             EXPECT_EQ(c.KeepMoving, 1);
             // With x = 5 the target is 5 away, so the stop is one reach short of it: 10 - 1.0 =
             // 9. The facing points toward the target (+1), and KeepMoving is cleared.
             t.net.OnChar_Move(40, 2, 0, 1, 0, 5, 0.9f, 10);
             EXPECT_NEAR(c.ServerPosition[0], 9.0f, 1e-5) << "reach 1.0 without a weapon record";
             EXPECT_NEAR(c.ServerFacing[0], 1.0f, 1e-6);
             EXPECT_EQ(c.KeepMoving, 0);
             c.ItemType[5] = 11; // a bow drops the target
             t.net.OnChar_Move(40, 2, 0, 1, 0, 5, 0.9f, 10);
             EXPECT_EQ(c.ApproachTargetKind, 0);
         }},
        {"emote 116 prints 5228 and plays 117; 125 prints 5237 and plays 124",
         [](OthersHandlers& t)
         {
             // The installed character world is saved here and put back after the first emote, so
             // the rest of the case runs with the fixture's world.
             ICharacterWorld* const before = CharacterWorld;
             InstallCharacterWorld(); // the pending blow lands on a character of the world
             CCharacter& target = t.Other(41, 10, 10);
             target.Hp = 100;
             CCharacter& c = t.Other(40);
             c.SetName("Aria");
             c.AppearanceState = 2;
             c.DamageHp = 12;
             // A pending result of kind 2 aimed at character 41 with DamageHp 12; the emote
             // applies it before playing, so the target's 100 hp drop to 88.
             c.ResultPending = 1, c.ResultKind = 2;
             c.ResultTargetIsCharacter = 1, c.ResultTargetId = 41;
             t.net.OnChar_Motion(40, 116);
             EXPECT_EQ(c.Motion, 117u);
             EXPECT_EQ(target.Hp, 100 - 12) << "an emote shows the pending result first";
             CharacterWorld = before;
             t.net.OnChar_Motion(40, 125);
             EXPECT_EQ(c.Motion, 124u);
             EXPECT_EQ(t.shell.chat, (std::vector<std::string>{"9 Aria waves.", "9 Aria bows."}));
             // 126 is not one of the handled emotes, so the motion stays at 124.
             t.net.OnChar_Motion(40, 126);
             EXPECT_EQ(c.Motion, 124u);
         }},
        {"sitting, standing, jumping and knock-backs",
         [](OthersHandlers& t)
         {
             CCharacter& c = t.Other(40);
             // Motion 1 queues NextMotion 10 (sitting down) rather than switching Motion at once.
             t.net.OnChar_Motion(40, 1);
             EXPECT_EQ(c.NextMotion, 10u);
             EXPECT_EQ(c.ActionState, CharacterAction::SittingDown);
             // The sit leaves a change pending; it is cleared by hand so the stand-up request is
             // taken and sets NextMotion 11.
             c.MotionChangePending = 0;
             t.net.OnChar_Motion(40, 0);
             EXPECT_EQ(c.NextMotion, 11u);
             EXPECT_EQ(c.ActionState, CharacterAction::StandingUp);
             t.net.OnChar_Motion(40, 2);
             EXPECT_EQ(c.Motion, 8u);
             EXPECT_EQ(c.ActionState, CharacterAction::Jumping);
             EXPECT_EQ(c.JumpState, 1);
             t.net.OnChar_Motion(40, 11);
             EXPECT_EQ(c.NextMotion, 15u);
             EXPECT_EQ(c.ActionState, CharacterAction::SpecialMotion);
             t.own->ActionState = CharacterAction::Idle;
             // A jump for the own id 7 leaves its action state as it was.
             t.net.OnChar_Motion(7, 2);
             EXPECT_EQ(t.own->ActionState, CharacterAction::Idle) << "the own jump is the control's";
             // Once VehicleKind is set, a sit request is not applied.
             c.VehicleKind = 1;
             c.ActionState = CharacterAction::Idle;
             t.net.OnChar_Motion(40, 1);
             EXPECT_EQ(c.ActionState, CharacterAction::Idle) << "mounted: only the jump";
         }},
        {"a body shown twice is made once and goes",
         [](OthersHandlers& t)
         {
             // Eight equipment slots of type and id; slot 1 holds type 17, which the body keeps.
             const uint8_t types[8] = {16, 17, 0, 0, 0, 1, 0, 0}, ids[8] = {1, 2, 0, 0, 0, 1, 0, 0};
             t.net.OnWorld_CharAppear(50, 1, 2, 3, 0, 1, 2, 3, 4, 2, 4, 1, types, ids, "Fallen");
             CCharacter* body = TheWorldMgr->GetCharacter2(50);
             ASSERT_NE(body, nullptr);
             // Showing id 50 again at (9, 9, 9) neither makes a second body nor moves the first,
             // which stays at x = 1.
             t.net.OnWorld_CharAppear(50, 9, 9, 9, 0, 1, 2, 3, 4, 2, 4, 1, types, ids, "Fallen");
             EXPECT_EQ(TheWorldMgr->GetCharacter2(50), body);
             EXPECT_EQ(TheWorldMgr->BodyCount(), 1);
             EXPECT_EQ(body->Position[0], 1.0f);
             EXPECT_EQ(body->CorpseState, 1);
             EXPECT_EQ(body->ActionState, CharacterAction::Dead);
             EXPECT_EQ(body->HpMax, 100);
             EXPECT_STREQ(body->Name, "Fallen");
             EXPECT_EQ(body->ItemType[1], 17);
             t.net.OnWorld_CharRemove(50);
             EXPECT_EQ(TheWorldMgr->BodyCount(), 0);
         }},
        {"entering view, asking for the look, and leaving",
         [](OthersHandlers& t)
         {
             // Collects every payload sent while it exists, so the look requests below can be
             // compared byte for byte.
             testkit::CapturingSender sent;
             // Kind 1 with heading 90 at x 4, z 5: the sent height 33 is not used, and the
             // character stands 0.9 above the terrain there instead.
             t.net.OnZone_CharEnter(60, 1, 90, 4, 33, 5, 11, 0);
             CCharacter* c = TheWorldMgr->GetCharacter(60);
             ASSERT_NE(c, nullptr);
             EXPECT_EQ(c->Position[1], TheWorldMgr->GetHeight(4, 5) + 0.9f) << "on the terrain";
             EXPECT_NEAR(c->Facing[0], -1.0f, 1e-6);
             EXPECT_EQ(c->EntryValues[0], 11u);
             EXPECT_EQ(c->GuildId, 11u) << "the kept value is the character's guild";
             EXPECT_EQ(c->EnteredArriving, 0) << "kind 1 is no arrival";
             EXPECT_TRUE(sent.Payloads().empty());
             // Entering again with kind 2 updates the known character in place: new position,
             // vehicle kind, guild and arrival flags, plus a request for its look.
             t.net.OnZone_CharEnter(60, 2, 0, 6, 0, 6, 12, 3);
             EXPECT_EQ(c->Position[0], 6.0f);
             EXPECT_EQ(c->VehicleKind, 2);
             EXPECT_EQ(c->GuildId, 12u) << "entering again sets it again";
             EXPECT_EQ(c->Arrived, 1u);
             EXPECT_EQ(c->EnteredArriving, 1) << "kind 2 again: arriving";
             t.net.OnZone_CharEnter(61, 2, 0, 8, 0, 8, 0, 0);
             ASSERT_NE(TheWorldMgr->GetCharacter(61), nullptr);
             EXPECT_EQ(TheWorldMgr->GetCharacter(61)->EnteredArriving, 1) << "new with kind 2";
             // Kind 0 entry; the emote that follows marks character 62 arrived without changing
             // how it entered.
             t.net.OnZone_CharEnter(62, 0, 0, 9, 0, 9, 0, 0);
             ASSERT_NE(TheWorldMgr->GetCharacter(62), nullptr);
             t.net.OnChar_Motion(62, 116);
             EXPECT_EQ(TheWorldMgr->GetCharacter(62)->Arrived, 1u) << "an emote marks it arrived";
             EXPECT_EQ(TheWorldMgr->GetCharacter(62)->EnteredArriving, 0) << "but it entered with kind 0";
             EXPECT_EQ(c->AppearanceState, 1);
             EXPECT_EQ(sent.Payloads(),
                       (std::vector<std::string>{std::string("\x03\x03\x3C\x00\x00\x00", 6),
                                                 std::string("\x03\x03\x3E\x00\x00\x00", 6)}))
                 << "entering again asks for the look; the emote names 62, so its look is asked for at once";
             c->DamageHp = 9;
             t.net.OnZone_CharLeave(60);
             EXPECT_EQ(TheWorldMgr->GetCharacter(60), nullptr);
             // Leaving with the own id leaves the own character in the world.
             t.net.OnZone_CharLeave(7);
             EXPECT_NE(TheWorldMgr->OwnCharacter, nullptr) << "the own id is ignored";
         }},
        {"the own character mounts, dismounts, takes and leaves the disguise on the state messages",
         [](OthersHandlers& t)
         {
             CCharacter& own = *t.own;
             // The own race and class start at 0, which the disguise below swaps and then
             // restores.
             ASSERT_EQ(own.Race, 0);
             ASSERT_EQ(own.CharClass, 0);
             t.net.OnChar_State(7, 14); // a single-seat mount, model 0
             EXPECT_NE(own.VehicleModel, nullptr) << "the own look is complete: the mount is made";
             EXPECT_EQ(own.VehicleKind, 1);
             EXPECT_TRUE(own.NextMotion == 21u || own.Motion == 21u) << "the rider sits";
             t.net.OnChar_State(7, 0);
             EXPECT_EQ(own.VehicleModel, nullptr);
             EXPECT_EQ(own.VehicleKind, 0);
             t.net.OnChar_State(7, 15); // a two-seat vehicle
             EXPECT_NE(own.VehicleModel, nullptr);
             EXPECT_EQ(own.VehicleKind, 2);
             t.net.OnChar_State(7, 0);
             EXPECT_EQ(own.VehicleModel, nullptr);
             // State 1 gives race 3 with disguise 11, and SavedLook[0] keeps the own race 0 so
             // state 0 can bring it back.
             t.net.OnChar_State(7, 1); // the other side's race of the same class
             EXPECT_EQ(own.Race, 3);
             EXPECT_EQ(own.Disguise, 11);
             EXPECT_EQ(own.SavedLook[0], 0);
             t.net.OnChar_State(7, 0);
             EXPECT_EQ(own.Race, 0);
             EXPECT_EQ(own.Disguise, 0);
             // Motion state 102 with value 3 builds a vehicle model while leaving VehicleKind at
             // 0, and 0, 0 removes it again.
             t.net.OnChar_MotionState(7, 102, 3); // shaped as monster 3, and back
             EXPECT_NE(own.VehicleModel, nullptr);
             EXPECT_EQ(own.VehicleKind, 0);
             t.net.OnChar_MotionState(7, 0, 0);
             EXPECT_EQ(own.VehicleModel, nullptr);
         }},
        {"the look arrives",
         [](OthersHandlers& t)
         {
             CCharacter& c = t.Other(40);
             const uint8_t types[8] = {16, 17, 18, 20, 21, 1, 19, 24}, ids[8] = {1, 1, 1, 1, 1, 2, 1, 1},
                           enchants[8] = {0, 0, 0, 0, 0, 9, 0, 0}, extra[6] = {1, 2, 3, 4, 5, 6};
             // Race 3 selects ActionTable[14]. The six extra bytes 1..6 form CloakData 0x04030201
             // from the first four, low byte first, and CloakEmblem 0x0605 from the last two.
             t.net.OnUser_Appearance(40, 1, 1, 1, 3, 4, 5, 3, 1, 1, 21, 22, 23, types, ids, enchants, "Borin",
                                     "Stonehall", extra);
             EXPECT_EQ(c.AppearanceState, 2);
             EXPECT_EQ(c.Race, 3);
             EXPECT_EQ(c.JobGroup, 0);
             EXPECT_EQ(c.Actions, &CharacterModels().ActionTable[14]);
             EXPECT_EQ(c.Enchant[5], 9);
             EXPECT_EQ(c.ItemType[7], 24);
             EXPECT_EQ(c.CloakData, 0x04030201u);
             EXPECT_EQ(c.CloakEmblem, 0x0605);
             EXPECT_EQ(c.FurtherValues[0], 23u);
             // The kill count and party mark are read from the values 23 and 21 passed in the
             // message.
             EXPECT_EQ(c.KillCount, 23u) << "value 3 is the kill count";
             EXPECT_EQ(c.PartyMark, 21) << "value 1 the party mark";
             EXPECT_STREQ(c.Name, "Borin");
             EXPECT_EQ(c.GuildName, "Stonehall");
             EXPECT_EQ(c.Hp, 0);
             EXPECT_EQ(c.CorpseState, 2);
             EXPECT_EQ(c.Motion, 12u);
             EXPECT_EQ(c.ActionState, CharacterAction::Seated);
             // Id 99 is not in the world, so the message creates no character.
             t.net.OnUser_Appearance(99, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, types, ids, enchants, "", "",
                                     extra);
             EXPECT_EQ(TheWorldMgr->GetCharacter(99), nullptr) << "unknown ids are ignored";
         }},
        {"speech goes on a present speaker's balloon, garbled for the other faction",
         [](OthersHandlers& t)
         {
             CCharacter& same = t.Other(40);
             CCharacter& other = t.Other(41);
             // A faction differing from the listener's, with LanguageSkill set, makes the text go
             // through the per-character garbling.
             other.Faction = 1;
             same.AppearanceState = other.AppearanceState = 2; // their factions are known
             t.player->LanguageSkill = 1;                      // each character drawn at random
             // The garbling draws once per character: the draws tell whether the text went through it.
             auto draws = [](const std::function<void()>& speak)
             {
                 platform::Srand(5);
                 speak();
                 const int next = platform::Rand();
                 for (int n = 0;; ++n)
                 {
                     platform::Srand(5);
                     for (int i = 0; i < n; ++i)
                         platform::Rand();
                     if (platform::Rand() == next || n > 10)
                         return n;
                 }
             };
             // Same-faction speech draws nothing and sets a balloon shown for 5 seconds.
             EXPECT_EQ(draws([&] { t.net.OnChat_Normal(0, 0, 40, 5, "hello"); }), 0);
             EXPECT_TRUE(same.Chat);
             EXPECT_FLOAT_EQ(same.ChatTimeLeft, 5.0f);
             // One draw per character of the five-letter text shows the speech went through the
             // garbling.
             EXPECT_EQ(draws([&] { t.net.OnChat_Area(41, 5, "hello"); }), 5);
             EXPECT_TRUE(other.Chat);
             other.Chat.reset();
             EXPECT_EQ(draws([&] { t.net.OnChat_Normal(1, 0, 41, 5, "hello"); }), 0)
                 << "a game master speaks plainly";
             EXPECT_TRUE(other.Chat);
             other.Chat.reset();
             t.player->IsGM = 1;
             EXPECT_EQ(draws([&] { t.net.OnChat_Area(41, 5, "hello"); }), 0) << "a game master hears plainly";
             other.Chat.reset();
             // Party chat (the second argument) puts no balloon on the speaker.
             t.net.OnChat_Normal(0, 1, 41, 5, "hello");
             EXPECT_FALSE(other.Chat) << "party chat shows no balloon";
             t.net.OnChat_Area(99, 5, "hello"); // nobody there
             t.net.OnChat_Area(41, 0, "");
             EXPECT_FALSE(other.Chat) << "an empty text makes none";
         }},
    };
    // Each case starts with an empty chat log, a cleared world with fresh terrain, a new own
    // character in the fixture's pointer and no active effects, so no case sees another's
    // characters.
    for (const Case& k : cases)
    {
        SCOPED_TRACE(k.what);
        shell.chat.clear();
        TheWorldMgr->ClearWorld(true);
        TheWorldMgr->Terrain.Create(1024);
        own = TheWorldMgr->CreateOwnCharacter();
        player->ActiveEffects.RemoveAll();
        k.run(*this);
    }
}

// The server's frame of one payload, delivered through the receive path into the handlers.
void Receive(CNetWork& net, const NetMessageBuilder& payload)
{
    // Two little-endian length bytes counting themselves come before the payload: a 10-byte
    // payload gives a frame starting 12, 0.
    std::vector<uint8_t> frame{static_cast<uint8_t>(payload.Size() + 2),
                               static_cast<uint8_t>((payload.Size() + 2) >> 8)};
    frame.insert(frame.end(), payload.Data(), payload.Data() + payload.Size());
    // The connection and cipher start from a clean state before the frame is read, and the
    // connection is reset again afterwards so later cases are unaffected.
    testkit::ResetConnection();
    CipherReset();
    // The handlers are the receiver only for this one call; the return value must equal the frame
    // size, so the whole frame is taken.
    TollanNet_SetReceiver(&net);
    EXPECT_EQ(TollanNet_Receive(frame.data(), static_cast<int32_t>(frame.size())),
              static_cast<int32_t>(frame.size()));
    TollanNet_SetReceiver(nullptr);
    testkit::ResetConnection();
}

bool Finite(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

TEST_F(OthersHandlers, PositionsThatAreNotNumbersAreDroppedOnTheReceivePath)
{
    // Each message puts `value` into one coordinate of an otherwise sound position (3, 4, 5). A
    // number is taken; NaN and either infinity place nobody and move nobody, while the rest of an
    // entering known character's message still applies, as for the own character's details.
    enum Message
    {
        EnterNew,
        EnterKnown,
        BodyAppears,
        Move
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const char* names[] = {"0x0201 a new character enters", "0x0201 a known character enters",
                           "0x0405 a body appears", "0x0501 a character moves"};
    // Four messages times three coordinates times four values: 48 runs, each in a freshly cleared
    // world.
    for (Message m : {EnterNew, EnterKnown, BodyAppears, Move})
        for (int axis = 0; axis < 3; ++axis)
            for (float value : {2.5f, kNaN, kInf, -kInf})
            {
                SCOPED_TRACE(testing::Message() << names[m] << ", coordinate " << axis << " = " << value);
                TheWorldMgr->ClearWorld(true);
                TheWorldMgr->Terrain.Create(1024);
                own = TheWorldMgr->CreateOwnCharacter();
                // The known character starts at (1, 0.9, 1); its position is kept to check that a
                // dropped message leaves it untouched.
                CCharacter& known = Other(40, 1, 1);
                const float before[3] = {known.Position[0], known.Position[1], known.Position[2]};
                testkit::LogCapture log;
                testkit::CapturingSender sent;
                float at[3] = {3, 4, 5};
                at[axis] = value;
                // Of the four values only 2.5 is finite, so only that run expects the message to
                // take effect.
                const bool number = std::isfinite(value);

                switch (m)
                {
                case EnterNew:
                case EnterKnown:
                {
                    NetMessageBuilder b(0x0201);
                    // Id 50 is not in the world and id 40 is the known character, which selects
                    // between the two entry cases.
                    b.U32(m == EnterNew ? 50 : 40);
                    b.U8(2); // arriving
                    b.U16(90);
                    b.F32(at[0]), b.F32(at[1]), b.F32(at[2]);
                    // 77 ends up in EntryValues[0] of the entering character.
                    b.U32(77);
                    b.U32(3);
                    Receive(net, b);
                    break;
                }
                case BodyAppears:
                {
                    NetMessageBuilder b(0x0405);
                    b.U32(60);
                    b.F32(at[0]), b.F32(at[1]), b.F32(at[2]);
                    b.U16(90);
                    // Zero bytes fill the fields between the heading and the name, which is padded
                    // to 21 bytes.
                    b.Zeros(7 + 8 + 8);
                    b.Text("Body", 21);
                    Receive(net, b);
                    break;
                }
                case Move:
                {
                    NetMessageBuilder b(0x0501);
                    b.U32(40);
                    b.U8(0x02); // run, moving
                    b.U16(90);
                    b.F32(at[0]), b.F32(at[1]), b.F32(at[2]);
                    Receive(net, b);
                    break;
                }
                }

                CCharacter* entered = TheWorldMgr->GetCharacter(50);
                CCharacter* body = TheWorldMgr->GetCharacter2(60);
                // Entered and body are null when their message was dropped; every character that
                // exists must still hold finite positions.
                for (CCharacter* c : {own, &known, entered, body})
                    if (c)
                    {
                        EXPECT_TRUE(Finite(c->Position)) << c->Id;
                        EXPECT_TRUE(Finite(c->ServerPosition)) << c->Id;
                    }
                EXPECT_EQ(log.Contains("not a number"), !number);
                switch (m)
                {
                case EnterNew:
                    EXPECT_EQ(entered != nullptr, number);
                    break;
                case EnterKnown:
                    // Only x and z are compared, because entering places the character on the
                    // terrain rather than at the sent height. Everything else in the message
                    // applies even when the position is dropped.
                    EXPECT_EQ(known.Position[0], number ? at[0] : before[0]);
                    EXPECT_EQ(known.Position[2], number ? at[2] : before[2]);
                    EXPECT_EQ(known.EntryValues[0], 77u);
                    EXPECT_EQ(known.VehicleKind, 2);
                    EXPECT_EQ(known.Arrived, 1u);
                    EXPECT_NEAR(known.ServerFacing[0], -1.0f, 1e-6) << "heading 90";
                    EXPECT_EQ(sent.Payloads().size(), 1u) << "its look is asked for";
                    break;
                case BodyAppears:
                    EXPECT_EQ(body != nullptr, number);
                    break;
                case Move:
                    // A dropped move leaves the starting state: x 1, KeepMoving 0 and RunMode 1.
                    EXPECT_EQ(known.ServerPosition[0], number ? at[0] : before[0]);
                    EXPECT_EQ(known.KeepMoving, number ? 1 : 0);
                    EXPECT_EQ(known.RunMode, number ? 2 : 1);
                    break;
                }
            }
}

} // namespace
