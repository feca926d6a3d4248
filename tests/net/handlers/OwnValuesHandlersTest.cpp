// The own character's values, skills, quick slots and effects, and the values of characters by
// id: frames encoded by the peer's message layouts and delivered through the receive path.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/Cipher.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/ScopedConnection.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Tests feed server messages to CNetWork by writing them as JSON, letting the peer encode them
// into frames and delivering them through the receive path. Each test then checks the player data,
// the own character (id 7) and another character (id 40). The fixture parses sample skill, item,
// NPC skill and kill-rank tables into the player's tables, holds the clock at 1000 so recorded
// sounds and ticks are fixed, and installs a feature table whose flags tests turn on. Stubbed
// system texts and a shell that records printed lines and UI calls let the output be compared
// exactly.
struct ValuesShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    void ShowLevelUpWindows() override { calls.push_back("level-up windows"); }
    void ShowTimedNotice(const char* image, float seconds) override
    {
        calls.push_back(std::string("notice ") + image + " " + std::to_string(int(seconds)));
    }
    void ResetTargetBar() override { calls.push_back("target bar"); }
    std::vector<std::string> lines, calls;
};

// A pointer to the parse member lets one helper drive ParseSkillBody and ParseItemBody. A failed
// ASSERT returns only from this helper, not from SetUp.
template <typename Body>
void Parse(CDataFile& tables, bool (CDataFile::*parse)(const uint8_t*, size_t), Body body)
{
    ASSERT_TRUE((tables.*parse)(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

class OwnValuesHandlers : public ::testing::Test
{
public:
    testkit::ScopedConnection connection;
    void SetUp() override
    {
        // The built player data becomes the global one, with a character named Hero.
        player.AsThePlayerData().Character("Hero");
        Parse(player->GameTables, &CDataFile::ParseSkillBody, mkdata::SkillBody(mkdata::SampleSkills()));
        Parse(player->GameTables, &CDataFile::ParseItemBody, mkdata::ItemBody(mkdata::SampleItemTable()));
        Parse(player->NpcSkillTable, &CDataFile::ParseSkillBody,
              mkdata::SkillBody(mkdata::SampleNpcSkills()));
        const std::string kills = mkdata::KillStatusBody(mkdata::SampleKillRanks());
        ASSERT_TRUE(
            player->KillStatus.ParseRecords(reinterpret_cast<const uint8_t*>(kills.data()), kills.size()));
        player->OwnId = 7;
        // The own character at (0, 0.9, 0) and character 40 at (5, 0.9, 5), both held by the small
        // world.
        own = world.Own(7, 0, 0.9f, 0);
        own->SetName("Hero");
        other = world.Character(40, 5, 0.9f, 5);
        other->SetName("Friend");
        other->AppearanceState = 2; // its look has come
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        // PendingUiRequest is global and some tests set it, so it is reset to None after every
        // test.
        PendingUiRequest = UiRequest::None;
    }
    // Every message of the JSON list, encoded by the peer, through the receive path.
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, json); }
    // The learned skill ids in list order, which shows the order the handlers sorted them into.
    std::vector<uint16_t> SkillIds()
    {
        std::vector<uint16_t> ids;
        for (int i = 0; i < player->Skills.GetCount(); ++i)
            ids.push_back(player->Skills.GetAt(i)->SkillId);
        return ids;
    }

    // The clock starts at 1000, which is why sounds are recorded with "@1000" and ticks such as
    // CooldownStart read 1000.
    platform::ScopedManualClock clock{1000};
    testkit::FakeGlobalDefine features;
    // Declared after the feature table it points to, so it is made after that table and removed
    // before it.
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    testkit::SysMsgStub messages{{50, "+<b>"},           {51, "-<v>"},    {66, "bonus <b>"},  {217, "up <v>"},
                                 {218, "<p> up"},        {59, "got <s>"}, {318, "no1"},       {319, "no2"},
                                 {320, "no3"},           {837, "ended"},  {493, "learn <p>"}, {5239, "reset"},
                                 {5241, "skills reset"}, {236, "in <v>"}};
    ValuesShell shell;
    CNetWork net;
    // Built from the player data, so it must follow the player member.
    testkit::RecordingSounds sounds{player.Data()};
    CCharacter* own = nullptr;
    CCharacter* other = nullptr;
};

TEST_F(OwnValuesHandlers, ExperienceMoneyAndStats)
{
    // The peer speaks the sample region's layout, with feature 17's bonus after the change.
    features.Set(17, true);
    player->Exp = 100;
    // 100 + 0 + 1234567 - 67 = 1234600. A change of 0 prints through the minus text as "-0", and
    // amounts are printed with thousands separators.
    Send(R"([{"msg": "Char_ExpChange", "fields": {"change": 0}},
             {"msg": "Char_ExpChange", "fields": {"change": 1234567}},
             {"msg": "Char_ExpChange", "fields": {"change": -67}}])");
    EXPECT_EQ(player->Exp, 1234600u);
    EXPECT_EQ(shell.lines, (std::vector<std::string>{"3 -0", "3 +1,234,567", "3 -67"}));

    shell.lines.clear();
    // 1234600 + 10 + 10 = 1234620 shown in the lines, and the bonus of 5 brings Exp to 1234625.
    Send(R"([{"msg": "Char_ExpChange", "fields": {"change": 10, "bonus": 65000}},
             {"msg": "Char_ExpChange", "fields": {"change": 10, "bonus": 5}}])");
    EXPECT_EQ(player->Exp, 1234625u) << "a bonus of 65000 counts as 0";
    EXPECT_EQ(shell.lines, (std::vector<std::string>{"3 +10", "3 +10", "3 bonus 5"}));

    player->StatPoints = 10;
    // REC 65535 is read as -1, so the points spent are 2 + 1 - 1 = 2 and StatPoints goes from 10
    // to 8.
    Send(R"([{"msg": "Char_SetStats", "fields": {"str": 2, "dex": 1, "rec": 65535}},
             {"msg": "Store_Money", "fields": {"result": 0, "amount": 30}},
             {"msg": "Char_020E", "fields": {"index": 2, "value": 9}},
             {"msg": "Char_020E", "fields": {"index": 4, "value": 9}},
             {"msg": "Char_021B", "fields": {"stat_resets": 2, "skill_resets": 3}},
             {"msg": "Char_MoveMode", "fields": {"mode": 0}}])");
    EXPECT_EQ(player->STR, 2);
    EXPECT_EQ(player->REC, 65535) << "a negative amount";
    EXPECT_EQ(player->StatPoints, 8);
    EXPECT_EQ(player->Money, 30u);
    // Index 2 of Char_020E sets DuelWins, while index 4 leaves DuelLosses at 0.
    EXPECT_EQ(player->DuelWins, 9u);
    EXPECT_EQ(player->DuelLosses, 0u);
    EXPECT_EQ(player->FreeSkillResets, 3);
    EXPECT_EQ(own->RunMode, 0);
}

TEST_F(OwnValuesHandlers, LevelUps)
{
    player->Class = 1;
    player->Level = 4;
    player->REC = 10;
    player->Exp = 9000;
    features.Set(81, true);
    // The skill list is rebuilt for class 1 at level 4, so skills that become learnable at level 5
    // can be told apart.
    player->RebuildSkillList();
    Send(R"([{"msg": "0x051E", "fields": {"char_id": 7, "level": 5, "stat_points": 3,
              "skill_points": 2, "exp_level": 1000, "exp_next": 5000}}])");
    EXPECT_EQ(player->Level, 5u);
    // The sent level 5 and next bound 5000 pull Exp down from 9000 to 5000.
    EXPECT_EQ(player->Exp, 5000u) << "clamped to the next-level bound";
    EXPECT_EQ(player->REC, 11) << "class 1 grows REC";
    EXPECT_EQ(player->StatPoints, 3);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"level-up windows"});
    ASSERT_FALSE(shell.lines.empty());
    EXPECT_EQ(shell.lines[0], "3 up 5");
    EXPECT_EQ(shell.lines.back(), "3 learn Berserk") << "skills learnable from level 5 announced";
    EXPECT_EQ(sounds.played, std::vector<std::string>{"ch_levup001.wav@1000"});

    shell.lines.clear();
    // Character 40 is not yet a party member: nothing is printed, though its QuietLevelUp is set.
    Send(R"({"msg": "0x0508", "fields": {"char_id": 40, "level": 9}})");
    EXPECT_TRUE(shell.lines.empty()) << "not a party member";
    EXPECT_EQ(other->QuietLevelUp, 1);
    auto* member = new PARTY_DATA{};
    member->CharId = 40;
    player->PartyMembers.Add(member);
    Send(R"({"msg": "0x0508", "fields": {"char_id": 40, "level": 9}})");
    EXPECT_EQ(shell.lines, std::vector<std::string>{"3 Friend up"});
    // An unknown id changes nothing, not even the own level.
    Send(R"({"msg": "0x0508", "fields": {"char_id": 99, "level": 9}})");
    EXPECT_EQ(player->Level, 5u);
}

TEST_F(OwnValuesHandlers, CharacterValuesStatesAndRequests)
{
    // User_Info comes after VitalMaxAll, so its 600 and 300 override the earlier maximum. Vital 1
    // of Char_VitalMax is the SP maximum (80). Char_VitalsUse subtracts from the own vitals set
    // just before: mp 40 - 15 = 25, while the SP of 70000 is bounded at 0.
    Send(
        R"([{"msg": "Char_VitalMaxAll", "fields": {"char_id": 40, "max_hp": 500, "max_mp": 60, "max_sp": 70}},
             {"msg": "Char_VitalMax", "fields": {"char_id": 40, "vital": 1, "maximum": 80}},
             {"msg": "Char_VitalsChange", "fields": {"char_id": 40, "hp": 20, "mp": -5, "sp": 3}},
             {"msg": "User_Info", "fields": {"char_id": 40, "max_hp": 600, "hp": 300, "value1": 4, "value2": 5}},
             {"msg": "Char_0522", "fields": {"char_id": 40, "value": 77}},
             {"msg": "Char_State", "fields": {"char_id": 40, "state": 5}},
             {"msg": "Char_Vitals", "fields": {"hp": 50, "mp": 40, "sp": 30}},
             {"msg": "Char_VitalsUse", "fields": {"sp": 70000, "mp": 15}}])");
    EXPECT_EQ(other->HpMax, 600);
    EXPECT_EQ(other->Hp, 300);
    EXPECT_EQ(other->SpMax, 80);
    EXPECT_EQ(other->Mp, -5);
    EXPECT_EQ(other->InfoReceived, 1);
    EXPECT_EQ(other->InfoBytes[1], 5);
    EXPECT_EQ(other->ExtraValues[1], 77u);
    ASSERT_TRUE(other->VehicleModel) << "state 5: NPC model 1";
    EXPECT_EQ(other->VehicleModel->ModelList, 1);
    EXPECT_EQ(other->VehicleModel->ModelIndex, 1);
    EXPECT_EQ(own->Sp, 0) << "never below 0";
    EXPECT_EQ(own->Mp, 25);

    // A request while another is pending does nothing at all.
    PendingUiRequest = UiRequest::GuildJoin;
    Send(R"({"msg": "Char_021D", "fields": {"char_id": 40}})");
    EXPECT_EQ(PendingUiRequest, UiRequest::GuildJoin);
    EXPECT_TRUE(sounds.played.empty());
    PendingUiRequest = UiRequest::None;
    // The name is filled with no terminating zero; the copy into RequesterName stops at the
    // smaller of the name size and the requester size minus 1.
    std::memset(other->Name, 'N', sizeof other->Name);
    Send(R"({"msg": "Char_021D", "fields": {"char_id": 40}})");
    EXPECT_EQ(PendingUiRequest, UiRequest::Char021DQuestion);
    EXPECT_EQ(std::strlen(player->RequesterName), sizeof other->Name < sizeof player->RequesterName
                                                      ? sizeof other->Name
                                                      : sizeof player->RequesterName - 1);
    EXPECT_EQ(sounds.played, std::vector<std::string>{"ui_party001.wav@1000"});

    // A gauge of 10 is below the top rank and starts no timer.
    Send(R"([{"msg": "Char_EtainBless", "fields": {"faction": 1, "value": 10}}])");
    EXPECT_EQ(player->BlessGauge[1], 10u);
    EXPECT_EQ(player->BlessTime[1], 0u) << "below the top rank";
    // Gauges of 5000 reach the top rank and start a 600000 timer, yet the two factions show only
    // one notice. Char_0218 with kind 2 and result 1 raises the war manager request.
    Send(R"([{"msg": "Char_EtainBless", "fields": {"faction": 1, "value": 5000}},
             {"msg": "Char_EtainBless", "fields": {"faction": 2, "value": 5000}},
             {"msg": "Char_0218", "fields": {"kind": 2, "result": 1}}])");
    EXPECT_EQ(player->BlessTime[1], 600000u);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"notice event.tga 5"});
    EXPECT_EQ(ThePlayerData->WarManagerAnswer.Kind, 2u);
    EXPECT_EQ(PendingUiRequest, UiRequest::WarManager);
}

TEST_F(OwnValuesHandlers, SkillsArriveInSortKeyOrderWithTheirStats)
{
    // 36 and 21 share sort key 1: arrival order holds between them.
    Send(R"({"msg": "Char_Skills", "fields": {"count": 4, "skills": [
        {"skill_id": 22, "level": 1, "extra": 1, "cooldown": 3},
        {"skill_id": 36, "level": 1, "extra": 2, "cooldown": 0},
        {"skill_id": 21, "level": 2, "extra": 3, "cooldown": 4294967295},
        {"skill_id": 3, "level": 4, "extra": 4, "cooldown": 0}]}})");
    EXPECT_EQ(SkillIds(), (std::vector<uint16_t>{36, 21, 22, 3}));
    EXPECT_EQ(player->LanguageSkill, 4);
    const SKILL_DATA* cry = player->Skills.GetAt(1);
    // A cooldown of 4294967295 seconds times 1000 does not fit in 32 bits, so it stays at the
    // largest value. Cooldown comes from the skill table, and the start is the clock's 1000.
    EXPECT_EQ(cry->CooldownLeft, 0xFFFFFFFFu) << "seconds x 1000 saturate";
    EXPECT_EQ(cry->Cooldown, 7000u);
    EXPECT_EQ(cry->CooldownStart, 1000u);
    EXPECT_EQ(player->BonusSTR, 6 + 2) << "21 level 2 and 22's all-stat bonus";

    // Learning: failures, then level 3 of 21 replaces level 2's stats.
    Send(R"([{"msg": "Skill_Learn", "fields": {"result": 2}},
             {"msg": "Skill_Learn", "fields": {"result": 7}},
             {"msg": "Skill_Learn", "fields": {"result": 0, "value": 9, "skill_id": 21, "level": 3}}])");
    EXPECT_EQ(shell.lines, (std::vector<std::string>{"17 no2", "17 no3", "3 got Battle Cry"}));
    EXPECT_EQ(sounds.played, (std::vector<std::string>{"ui_error001.wav@1000", "ui_error001.wav@1000",
                                                       "ui_skillnew001.wav@1000"}));
    EXPECT_EQ(player->BonusSTR, 9 + 2);
    EXPECT_EQ(player->Skills.GetAt(1)->Slot, 9);
}

TEST_F(OwnValuesHandlers, QuickSlotRecords)
{
    Send(R"({"msg": "Char_Skills", "fields": {"count": 2, "skills": [
        {"skill_id": 22, "level": 1}, {"skill_id": 21, "level": 1}]}})");
    // These existing entries show which records overwrite a slot and which leave it alone.
    player->QuickSlots[1][2] = QUICKSLOT_DATA{2, 3, 1, 0, 0};
    player->Bags[1][4].Type = 26, player->Bags[1][4].TypeId = 1;
    // Bag 100 marks a skill entry whose slot is a skill id. Bars 10 and 11 fill revolver pages,
    // bar 100 fills potion slots, and the last record selects the quick slot pages.
    Send(R"({"msg": "Char_QuickSlots", "fields": {"count": 10, "slots": [
        {"bar": 0, "position": 0, "bag": 100, "slot": 22},
        {"bar": 1, "position": 2, "bag": 0, "slot": 0},
        {"bar": 10, "position": 0, "bag": 1, "slot": 4},
        {"bar": 11, "position": 5, "bag": 100, "slot": 21},
        {"bar": 100, "position": 1, "bag": 1, "slot": 4},
        {"bar": 100, "position": 2, "bag": 1, "slot": 4},
        {"bar": 100, "position": 0, "bag": 6, "slot": 4},
        {"bar": 7, "position": 3, "bag": 1, "slot": 4},
        {"bar": 2, "position": 10, "bag": 1, "slot": 4},
        {"bar": 27, "position": 4, "bag": 255, "slot": 0}]}})");
    // With only 22 and 21 learned, 21 sorts first, so 22 is place 1.
    EXPECT_EQ(player->QuickSlots[0][0].Slot, 1) << "the skill's place in the learned list";
    EXPECT_EQ(player->QuickSlots[1][2].Bag, 2) << "bag 0, word 0 leaves the slot";
    EXPECT_EQ(player->RevolverPageCounts[0], 3u);
    EXPECT_EQ(player->RevolverPageCounts[1], 6u);
    EXPECT_EQ(player->RevolverSlots[1][5].Slot, 0);
    // Bag 1 slot 4 holds type 26, which the potion slot takes; bag 6 is rejected and position 0
    // stays unused.
    EXPECT_EQ(player->PotionSlots[1].ItemType, 26u);
    EXPECT_EQ(player->PotionSlots[0].Used, 0u) << "bag 6 is outside the bags";
    EXPECT_EQ(player->QuickSlotPage, 0) << "page code 27 selects page 6, which falls back to 0";
    EXPECT_EQ(player->QuickSlotPlusPage, 4);
    EXPECT_EQ(player->QuickSlotsDirty, 1u);
}

TEST_F(OwnValuesHandlers, ActiveEffects)
{
    features.Set(30, true);
    // Remaining times arrive in seconds and most are stored in milliseconds: 10 becomes 10000.
    // Skill 32's 3000 is kept as it was.
    Send(R"({"msg": "Char_ActiveBuffs", "fields": {"count": 6, "buffs": [
        {"key": 1, "skill_id": 21, "level": 1, "remaining": 10},
        {"key": 2, "skill_id": 32, "level": 1, "remaining": 3000},
        {"key": 3, "skill_id": 31, "level": 1, "remaining": 4},
        {"key": 4, "skill_id": 374, "level": 8, "remaining": 1},
        {"key": 5, "skill_id": 999, "level": 1, "remaining": 1},
        {"key": 6, "skill_id": 30, "level": 1, "remaining": 1}]}})");
    // Skill 999 is unknown, so neither key 5 nor key 6 is stored.
    EXPECT_EQ(player->ActiveEffects.GetCount(), 4) << "the list ends at the first unknown skill";
    EXPECT_EQ(player->ActiveEffects.Lookup(1)->Remaining, 10000u);
    EXPECT_EQ(player->ActiveEffects.Lookup(2)->Remaining, 3000u) << "hours effects count seconds";
    EXPECT_EQ(player->ActiveEffects.Lookup(2)->Duration, 7200u);
    EXPECT_EQ(player->ActiveEffects.Lookup(3)->Duration, 30000u);
    EXPECT_EQ(player->ActiveEffects.Lookup(4)->NoticeText, 10109u);
    EXPECT_EQ(player->BonusSTR, 3);

    // At 1500 ms re-adding skill 21 under key 1 restarts it with a full 30000. Key 8 adds skill
    // 30, and skill 999 adds nothing.
    clock.Advance(500);
    Send(R"([{"msg": "Char_BuffAdd", "fields": {"char_id": 1, "skill_id": 21, "level": 1}},
             {"msg": "Char_BuffAdd", "fields": {"char_id": 8, "skill_id": 30, "level": 1}},
             {"msg": "Char_BuffAdd", "fields": {"char_id": 9, "skill_id": 999, "level": 1}}])");
    EXPECT_EQ(player->BonusSTR, 3) << "a refreshed effect adds nothing";
    EXPECT_EQ(player->ActiveEffects.Lookup(1)->StartTick, 1500u);
    EXPECT_EQ(player->ActiveEffects.Lookup(1)->Remaining, 30000u);
    EXPECT_EQ(player->SavePointCount, 4) << "skill 30's first ability is 41";
    // Removing key 8 brings SavePointCount back to 1, key 77 matches nothing, and removing key 1
    // takes its STR bonus. 5 stored effects minus 2 leaves 3.
    Send(
        R"([{"msg": "Char_BuffRemove", "fields": {"key": 8}}, {"msg": "Char_BuffRemove", "fields": {"key": 77}},
             {"msg": "Char_BuffRemove", "fields": {"key": 1}}])");
    EXPECT_EQ(player->SavePointCount, 1);
    EXPECT_EQ(player->BonusSTR, 0);
    EXPECT_EQ(player->ActiveEffects.GetCount(), 3);
}

// The server's answers to the world control step's requests: the walk/run toggle (0x0210), the
// automatic attack (0x0212) and the transformation and its end (0x021C).
TEST_F(OwnValuesHandlers, AnswersToTheWorldControlRequests)
{
    struct Case
    {
        bool withOwn;
        uint8_t mode;
    };
    // With an own character the answer sets its RunMode; without one it goes to the player data's
    // MoveMode, and the other value stays at 7.
    for (const Case& c : {Case{true, 1}, Case{true, 0}, Case{false, 1}, Case{false, 0}})
    {
        SCOPED_TRACE(testing::Message() << "own " << c.withOwn << " mode " << int(c.mode));
        own->RunMode = 7;
        player->MoveMode = 7;
        world.World().SetOwnCharacter(c.withOwn ? own : nullptr);
        Send(R"({"msg": "Char_MoveMode", "fields": {"mode": )" + std::to_string(c.mode) + "}}");
        EXPECT_EQ(own->RunMode, c.withOwn ? c.mode : 7);
        EXPECT_EQ(player->MoveMode, c.withOwn ? 7 : c.mode);
    }
    // The own character is put back so the later requests have one to act on.
    world.World().SetOwnCharacter(own);

    world.World().AutoAttackOn = 0;
    Send(R"({"msg": "Char_0212"})");
    EXPECT_EQ(world.World().AutoAttackOn, 1) << "the next control step stops the attack";

    Send(R"({"msg": "Char_Transform", "fields": {"char_id": 7, "target": 40}})");
    EXPECT_EQ(own->EntryValues[1], 40u);
    EXPECT_EQ(own->VehicleKind, 2);
    own->RememberedPosition[0] = 12.0f;
    own->RememberedPosition[2] = 34.0f;
    own->Motion = 3;
    // Created after the first transform, so only the payloads of the end are captured.
    testkit::CapturingSender sent;
    // Target 0 ends the transform: the character returns to its remembered x 12, z 34 with motion
    // 0. That position is reported in one 0x0501 message.
    Send(R"({"msg": "Char_Transform", "fields": {"char_id": 7, "target": 0}})");
    EXPECT_EQ(own->EntryValues[1], 0u);
    EXPECT_EQ(own->VehicleKind, 0);
    EXPECT_EQ(own->Motion, 0);
    EXPECT_FLOAT_EQ(own->Position[0], 12.0f);
    const auto frames = testkit::PeerCodec::Decode("client", sent.Payloads());
    ASSERT_EQ(frames.size(), 1u) << "the own position is reported once";
    EXPECT_EQ(frames[0].opcode, 0x0501);
    EXPECT_EQ(frames[0].Field("x"), "12.0");
    EXPECT_EQ(frames[0].Field("z"), "34.0");
}

TEST_F(OwnValuesHandlers, AttributeEffectAndTargetBar)
{
    other->ActionState = CharacterAction::SpecialMotion;
    own->ActionState = CharacterAction::SpecialMotion;
    // Neither message changes a character busy with a special motion, and no cast state is set.
    Send(
        R"([{"msg": "Char_0217", "fields": {"char_id": 40}}, {"msg": "Char_0221", "fields": {"char_id": 7}}])");
    EXPECT_EQ(other->ActionState, CharacterAction::SpecialMotion);
    EXPECT_EQ(player->CastState[0], 0u);
    own->ActionState = CharacterAction::Idle;
    // From Idle the own character starts channelling with motion 85. The cast state holds 5000 and
    // the start tick 1000 from the manual clock.
    Send(R"({"msg": "Char_0221", "fields": {"char_id": 7}})");
    EXPECT_EQ(own->ActionState, CharacterAction::Channelling);
    EXPECT_EQ(own->NextMotion, 85u);
    EXPECT_EQ(player->CastState[1], 5000u);
    EXPECT_EQ(player->CastState[2], 1000u);
    // Target 40 and value 300 are stored as state values, with StateValueD set to 1 for value2 2,
    // and the target bar is reset once.
    Send(R"({"msg": "Char_0558", "fields": {"target": 40, "value1": 300, "value2": 2}})");
    EXPECT_EQ(player->StateValueA, 40u);
    EXPECT_EQ(player->StateValueB, 300);
    EXPECT_EQ(player->StateValueD, 1);
    EXPECT_EQ(shell.calls, std::vector<std::string>{"target bar"});
}

TEST_F(OwnValuesHandlers, SkillResetClearsSkillsAndTheirSlots)
{
    Send(R"({"msg": "Char_Skills", "fields": {"count": 1, "skills": [{"skill_id": 21, "level": 2}]}})");
    // Two skill entries (bag 100) and one item entry, so the reset's effect on each kind can be
    // told apart.
    player->QuickSlots[0][1] = QUICKSLOT_DATA{100, 0, 1, 0, 0};
    player->RevolverSlots[2][0] = QUICKSLOT_DATA{100, 0, 1, 0, 0};
    player->QuickSlots[0][2] = QUICKSLOT_DATA{1, 3, 1, 0, 0};
    player->FreeSkillResets = 1;
    // A free reset uses up the single free reset, sets the skill points to 12 and removes the
    // skills' STR bonus. It empties the skill entries (Used 0, Bag 1) in both quick and revolver
    // slots, and the skill list holds the learnable placeholders again with slot 255.
    Send(R"({"msg": "Skill_Reset", "fields": {"result": 1, "points": 12, "free": 1}})");
    EXPECT_EQ(player->BonusSTR, 0);
    EXPECT_EQ(player->SkillPoints, 12);
    EXPECT_EQ(player->FreeSkillResets, 0);
    EXPECT_EQ(player->QuickSlots[0][1].Used, 0u);
    EXPECT_EQ(player->QuickSlots[0][1].Bag, 1);
    EXPECT_EQ(player->RevolverSlots[2][0].Used, 0u);
    EXPECT_EQ(player->QuickSlots[0][2].Used, 1u) << "item entries stay";
    EXPECT_GT(player->Skills.GetCount(), 0) << "the learnable placeholders again";
    EXPECT_EQ(player->Skills.GetAt(0)->Slot, 255);
}

} // namespace
