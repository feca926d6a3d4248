// Skill casts, uses and hits of characters and monsters: frames encoded by the peer's message
// layouts and delivered through the receive path into a small world.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/CArrow.h"
#include "actors/CHitRender.h"
#include "gamedata/CDataFile.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/SkillEffectTables.h"
#include "platform/sys/Clock.h"
#include "shell/FrameTime.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"
#include "world/WorldUpdate.h"

namespace
{

// The network interface with no-op fatal and gem-cost handlers, and a message log that records
// each chat line as "type text". The tests can then compare lines such as "5 m1100", which is type
// 5 with the stub text of message 1100.
struct SkillShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

using Fields = std::initializer_list<std::pair<const char*, int64_t>>;

// Builds one peer message as JSON, {"msg": name, "fields": {...}}, with each field written as an
// integer in the given order.
std::string Msg(const char* name, Fields fields)
{
    std::string json = std::string("{\"msg\": \"") + name + "\", \"fields\": {";
    bool first = true;
    for (const auto& [key, value] : fields)
    {
        json += std::string(first ? "" : ", ") + "\"" + key + "\": " + std::to_string(value);
        first = false;
    }
    return json + "}}";
}

// A skill message of the common layout: result, attacker, target, skill, level, three values.
std::string SkillMsg(const char* name, int r, int a, int t, int s, int l, int hp, int sp = 0, int mp = 0)
{
    // The field names follow the common skill layout; sp and mp default to 0.
    return Msg(name, {{"result", r},
                      {"attacker", a},
                      {"target", t},
                      {"skill_id", s},
                      {"level", l},
                      {"hp", hp},
                      {"sp", sp},
                      {"mp", mp}});
}

// Ids 99 and 999 are not in the world and serve as out-of-view attackers.
constexpr uint32_t kOwn = 7, kOther = 8, kBystander = 9, kMob = 300;

class SkillHandlers : public ::testing::Test
{
public:
    // Fills the player's tables from the generated sample bodies, then builds the own character, a
    // rival 4 units away and one monster. Each message id the handlers print is stubbed as
    // "m<id>", so a chat line names its message.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Hero");
        const std::string monsters = mkdata::MonsterBody(mkdata::SampleMonsters());
        const std::string items = mkdata::ItemBody(mkdata::SampleItemTable());
        const std::string skills = mkdata::SkillBody(mkdata::SampleSkills());
        const std::string npcSkills = mkdata::SkillBody(mkdata::SampleNpcSkills());
        ASSERT_TRUE(player->GameTables.ParseMonsterBody(Bytes(monsters), monsters.size()));
        ASSERT_TRUE(player->GameTables.ParseItemBody(Bytes(items), items.size()));
        ASSERT_TRUE(player->GameTables.ParseSkillBody(Bytes(skills), skills.size()));
        ASSERT_TRUE(player->NpcSkillTable.ParseSkillBody(Bytes(npcSkills), npcSkills.size()));
        player->OwnId = kOwn;
        own = world.Own(kOwn, 0, 0.9f, 0);
        other = world.Character(kOther, 4, 0.9f, 0);
        SetName(*own, "Hero");
        SetName(*other, "Rival");
        for (CCharacter* c : {own, other})
            c->Hp = 100, c->Sp = 50, c->Mp = 40;
        mob = world.Monster(kMob, 0, 3);
        mob->MonsterId = 2;
        mob->Energy = mob->EnergyMax = 100;
        mob->Height = 1.5f;
        // Every system message id that a test below expects in a chat line must be stubbed here.
        for (int id : {214,  312,  313,  314,  315,  316,  317,  1100, 1101, 1102, 1103, 1104,
                       1105, 1106, 1108, 1200, 1201, 1202, 1203, 1205, 1206, 1207, 1208, 1211,
                       1213, 1300, 1301, 1302, 1303, 1304, 1305, 1306, 1307, 1308, 1309, 1310})
            messages.Set(id, ("m" + std::to_string(id)).c_str());
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // Memory class 3 keeps the full effect rows; TearDown puts back the saved class.
        savedMemoryClass = MemoryClass;
        MemoryClass = 3;
    }
    void TearDown() override
    {
        TheWorldMgr->ClearWorld(true); // before `actions`: the characters release their list
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        MemoryClass = savedMemoryClass;
    }
    static void SetName(CCharacter& c, const char* name) { c.SetName(name); }
    static const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }
    // Wraps the single message in the JSON array that DeliverPeerMessages takes.
    void Send(const std::string& json) { testkit::DeliverPeerMessages(net, "[" + json + "]"); }
    // The chat lines since the last call.
    std::vector<std::string> TakeLines()
    {
        // Swapping empties the shell's list, so the next call sees only new lines.
        std::vector<std::string> out;
        out.swap(shell.lines);
        return out;
    }
    // The hit texts since the last call, as "value/kind/stat".
    std::vector<std::string> Hits()
    {
        // Reads every hit text as "value/kind/colour class" and then deletes them all, so each
        // call returns only those added since the last one.
        std::vector<std::string> out;
        CList<CHitRender>& list = world->HitTexts;
        for (list.First(); !list.AtEnd(); list.Next())
            if (const CHitRender* h = list.Current())
                out.push_back(std::to_string(h->Value) + "/" + std::to_string(h->ResultKind) + "/" +
                              std::to_string(h->ColourClass));
        // Deletes from the front until the list is empty, because deleting while walking would
        // skip entries.
        while (list.GetCount())
        {
            list.First();
            list.DeleteCurrent();
        }
        return out;
    }
    CArrow* LastArrow()
    {
        // Walks the whole list and returns the last arrow added, or null if there are none.
        CArrow* last = nullptr;
        for (world->Arrows.First(); !world->Arrows.AtEnd(); world->Arrows.Next())
            last = world->Arrows.Current();
        return last;
    }
    SKILL_DATA* Learn(uint16_t id, uint8_t level)
    {
        // Only the id and level are set; the cooldown fields start at 0, so a later value shows
        // what the handler wrote.
        auto* s = new SKILL_DATA{0, id, level, 0, 0, 0};
        player->Skills.Add(s);
        return s;
    }

    // The manual clock starts at 5000 ms, which is where the expected cast start and cooldown
    // start of 5000 come from.
    platform::ScopedManualClock clock{5000};
    testkit::CapturingSender sender;
    testkit::PlayerDataBuilder player;
    // Outlives the world: the characters a test hands it release it when the world goes.
    std::unique_ptr<CAniListData> actions;
    testkit::SmallWorld world;
    testkit::SysMsgStub messages;
    SkillShell shell;
    CNetWork net;
    // Records each sound the player data plays, as "file@value".
    testkit::RecordingSounds sounds{player.Data()};
    CCharacter* own = nullptr;
    CCharacter* other = nullptr;
    CMonster* mob = nullptr;
    int32_t savedMemoryClass = 0;
};

using Texts = std::vector<std::string>;

} // namespace

// A cast message turns the caster toward its target, starts its motion and, for the own character
// only, fills the cast bar: start 5000 and length 1000.
TEST_F(SkillHandlers, CastsTurnTheCasterStartItsMotionAndTheOwnCastBar)
{
    struct Case
    {
        const char* msg;
        uint32_t caster, target;
        int skill;
        uint32_t motion;
        uint32_t castMs; // 0: no cast bar
        float facingX, facingZ;
    };
    const Case cases[] = {
        {"Skill_0510", kOwn, kOther, 45, 85, 1000, 1.0f, 0.0f}, // hostile: motion 85
        {"Skill_0510", kOther, kOwn, 53, 88, 0, -1.0f, 0.0f},   // animation code 1: motion 88
        {"Skill_0516", kOwn, kMob, 47, 91, 1000, 0.0f, 1.0f},   // other target kinds: 91
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.skill);
        player->CastState[0] = 0;
        // The monster-target message uses the fields caster and mob_id where the others use source
        // and target.
        const bool mobTarget = std::string(c.msg) == "Skill_0516";
        Send(mobTarget
                 ? Msg(c.msg,
                       {{"caster", c.caster}, {"mob_id", c.target}, {"skill_id", c.skill}, {"level", 2}})
                 : Msg(c.msg,
                       {{"source", c.caster}, {"target", c.target}, {"skill_id", c.skill}, {"level", 2}}));
        CCharacter* a = world->GetCharacter(c.caster);
        EXPECT_EQ(a->NextMotion, c.motion);
        EXPECT_EQ(a->ActionState, CharacterAction::Channelling);
        EXPECT_EQ(a->MotionChangePending, 1u);
        // Kind 0 marks a monster target and kind 2 a character target.
        EXPECT_EQ(a->ActionTargetKind, mobTarget ? 0 : 2);
        EXPECT_EQ(a->ActionTargetId, int32_t(c.target));
        // The facing is the unit direction from caster to target: own toward the rival 4 units
        // along x is (1, 0), the rival back is (-1, 0), and own toward the monster is (0, 1).
        EXPECT_FLOAT_EQ(a->ServerFacing[0], c.facingX);
        EXPECT_FLOAT_EQ(a->ServerFacing[2], c.facingZ);
        EXPECT_EQ(player->CastState[0], c.castMs ? 1u : 0u);
        if (c.castMs)
        {
            EXPECT_EQ(player->CastState[1], c.castMs);
            EXPECT_EQ(player->CastState[2], 5000u);
            EXPECT_EQ(player->CastState[3], c.castMs);
        }
        // Clears the flag so the next case's check sees only its own message.
        a->MotionChangePending = 0;
    }
}

// Walks Skill_Use through each result and skill kind and checks the chat lines, hit texts, target
// vitals, the attacker's pending hit and any projectile.
TEST_F(SkillHandlers, SkillUsesOnCharacters)
{
    SKILL_DATA* bolt = Learn(45, 2);
    player->Ability19Bonus = 3;
    struct Case
    {
        const char* name;
        int r;
        uint32_t a, t;
        int skill, level, hp, sp;
        Texts lines;
        std::vector<std::string> hits;
        int32_t targetHp, targetSp;
        uint8_t pending; // the attacker's pending hit
        bool arrow;
    };
    // The out-of-view attacker applies its values at once (100 - 10 Hp, 50 - 4 Sp); a projectile
    // or weapon skill leaves them pending on the attacker instead.
    const Case cases[] = {
        {"out-of-view attacker", 0, 99, kOther, 45, 2, 10, 4, {}, {"10/0/0", "4/0/0"}, 90, 46, 0, false},
        {"refused", 6, kOwn, kOther, 45, 2, 10, 0, {"17 m214"}, {}, 100, 50, 0, false},
        {"spell with projectile", 0, kOwn, kOther, 45, 2, 10, 0, {"5 m1100"}, {}, 100, 50, 1, true},
        {"spell at once",
         1,
         kOther,
         kOwn,
         42,
         3,
         12,
         5,
         {"5 m1300", "5 m1302", "5 m1302"},
         {"12/1/0", "5/1/1"},
         88,
         45,
         0,
         false},
        {"weapon skill", 0, kOwn, kOther, 40, 1, 9, 0, {"5 m1100"}, {}, 100, 50, 1, false},
        {"heal on another",
         0,
         kOwn,
         kOther,
         90,
         1,
         7,
         0,
         {"5 m1100", "5 m1104"},
         {"7/0/3"},
         107,
         50,
         0,
         false},
        {"miss", 2, kOwn, kOther, 42, 1, 0, 0, {"5 m1100", "5 m1108"}, {}, 100, 50, 0, false},
        {"npc skill", 0, kOther, kOwn, 6, 100, 5, 0, {"5 m1300", "5 m1305"}, {}, 100, 50, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Zero Sp and Mp make refusal code 6 show its shortage text, m214.
        player->Sp = 0, player->Mp = 0;
        CCharacter* t = world->GetCharacter(c.t);
        // Each case starts the target from the same vitals and idle.
        t->Hp = 100, t->Sp = 50, t->Mp = 40;
        t->ActionState = CharacterAction::Idle;
        // Drains the lines and hits from earlier cases.
        TakeLines();
        Hits();
        Send(SkillMsg("Skill_Use", c.r, c.a, c.t, c.skill, c.level, c.hp, c.sp));
        EXPECT_EQ(TakeLines(), c.lines);
        EXPECT_EQ(Hits(), c.hits);
        EXPECT_EQ(t->Hp, c.targetHp);
        EXPECT_EQ(t->Sp, c.targetSp);
        // The attacker may not exist, as with id 99.
        if (CCharacter* a = world->GetCharacter(c.a))
        {
            EXPECT_EQ(a->ResultPending, c.pending);
            a->ResultPending = 0;
            a->MotionChangePending = 0;
        }
        EXPECT_EQ(LastArrow() != nullptr, c.arrow);
        if (CArrow* arrow = LastArrow())
        {
            EXPECT_EQ(arrow->TargetKind, 1);
            EXPECT_EQ(arrow->TargetId, c.t);
            EXPECT_EQ(arrow->DamageHp, c.hp);
            // The arrow carries the target-effect row from the tables for skill 45 and lands with
            // impact index 1.
            EXPECT_EQ(arrow->ImpactRow, GetSkillTargetEffectRow(45));
            EXPECT_EQ(arrow->ImpactIndex, 1);
            world->Arrows.RemoveAll();
        }
    }
    // Only the bolt learned above is on the player's list, so only its cooldown is checked; it
    // starts at the clock's 5000.
    EXPECT_EQ(bolt->Cooldown, 7000u) << "the cooldown restarts less the reduction";
    EXPECT_EQ(bolt->CooldownStart, 5000u);
    // Across all cases only the refusal plays a sound.
    EXPECT_EQ(sounds.played, std::vector<std::string>{"ui_error001.wav@1000"});
    EXPECT_EQ(own->Motion, 114u) << "a successful NPC skill plays motion 114 on its target";
}

TEST_F(SkillHandlers, SpecialKindsOfSkillUse)
{
    // Self-sacrifice: the caster falls, the target loses the first value.
    Send(SkillMsg("Skill_Use", 0, kOther, kOwn, 59, 1, 30));
    EXPECT_EQ(other->Hp, 0);
    EXPECT_EQ(other->ActionState, CharacterAction::Dead);
    EXPECT_EQ(own->Hp, 70);
    EXPECT_EQ(TakeLines(), (Texts{"5 m1300", "5 m1301"}));
    // Control states of the own character.
    own->Hp = other->Hp = 100;
    Send(SkillMsg("Skill_Use", 0, kOther, kOwn, 73, 1, 1));
    EXPECT_EQ(player->ControlStateBlock[0], 1u);
    EXPECT_EQ(player->ControlStateBlock[1], kOther);
    Send(SkillMsg("Skill_Use", 0, kOther, kOwn, 77, 1, 1));
    EXPECT_EQ(player->ControlStateBlock[0], 0u);
    EXPECT_EQ(player->ControlStateBlock[2], 1u);
    float x = 0;
    // The control block stores a float's bits in a 32-bit slot; memcpy reads them back without
    // aliasing trouble.
    std::memcpy(&x, &player->ControlStateBlock[3], 4);
    EXPECT_FLOAT_EQ(x, -1.0f) << "the pull points from the attacker to the own character";
    Send(SkillMsg("Skill_Use", 0, kOther, kOwn, 126, 1, 1));
    EXPECT_EQ(player->TargetKind, 2u);
    EXPECT_EQ(own->SelectedTarget, kOther);
    // A heal never wraps past the 32-bit limit, and a loss stops at 0.
    other->Hp = INT32_MAX - 2;
    // INT32_MAX - 2 plus 60000 would overflow; the heal stops at INT32_MAX.
    Send(SkillMsg("Skill_Use", 0, kOwn, kOther, 90, 1, 60000));
    EXPECT_EQ(other->Hp, INT32_MAX);
    // A loss of 65535 from 100 Hp stops at 0.
    Send(SkillMsg("Skill_Use", 0, kOther, kOwn, 42, 1, 65535));
    EXPECT_EQ(own->Hp, 0);
    // A skill whose cooldown does not exceed the reduction keeps its cooldown entry.
    SKILL_DATA* slash = Learn(40, 1);
    slash->Cooldown = 123;
    // A bonus of 9 is larger than this cooldown can absorb, so the entry stays at 123.
    player->Ability19Bonus = 9;
    Send(SkillMsg("Skill_Use", 0, kOwn, kOther, 40, 1, 1));
    EXPECT_EQ(slash->Cooldown, 123u);
}

// The server's answer to the own character's skill use ends its wait for one, so the slot bars
// take skills again; another character's skill use leaves it waiting.
TEST_F(SkillHandlers, TheAnswerToTheOwnSkillRequestEndsItsWait)
{
    // Skill_0518 is the weapon-skill layout with three extra values after the common eight.
    auto extra = [](int a, int t, int r)
    {
        return Msg("Skill_0518", {{"result", r},
                                  {"attacker", a},
                                  {"target", t},
                                  {"skill_id", 40},
                                  {"level", 1},
                                  {"hp", 1},
                                  {"sp", 0},
                                  {"mp", 0},
                                  {"extra1", 0},
                                  {"extra2", 0},
                                  {"extra3", 0}});
    };
    struct Case
    {
        const char* what;
        std::string msg;
        uint8_t waiting;
    };
    // The pending request and the cast bar clear only when the attacker is the own character;
    // another's use leaves both at 1.
    const Case cases[] = {
        {"a bolt on a monster", SkillMsg("Skill_UseOnMob", 0, kOwn, kMob, 45, 1, 30), 0},
        {"a refusal", SkillMsg("Skill_Use", 7, kOwn, kOther, 45, 1, 0), 0},
        {"a weapon skill's hit on a monster", extra(kOwn, kMob, 0), 0},
        {"another's bolt on the player", SkillMsg("Skill_Use", 0, kOther, kOwn, 45, 1, 1), 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        player->SkillRequestPending = 1;
        player->CastState[0] = 1;
        Send(c.msg);
        EXPECT_EQ(player->SkillRequestPending, c.waiting);
        EXPECT_EQ(player->CastState[0], c.waiting) << "the own cast ends with its answer";
        // Clears the pending hits and arrows so one case cannot land in the next.
        own->ResultPending = other->ResultPending = 0;
        world->Arrows.RemoveAll();
    }
}

TEST_F(SkillHandlers, HitsOnCharacters)
{
    // Skill 40 here keeps its full 8000 cooldown despite the bonus of 3, which sets 0x0512 apart
    // from Skill_Use.
    SKILL_DATA* slash = Learn(40, 1);
    player->Ability19Bonus = 3;
    // 0x0512: the full cooldown, a six-value pending hit named after the skill.
    Send(Msg("Skill_0512", {{"result", 0},
                            {"attacker", kOwn},
                            {"target", kOther},
                            {"skill_id", 40},
                            {"level", 1},
                            {"hp", 20},
                            {"sp", 0},
                            {"mp", 0},
                            {"extra1", 5},
                            {"extra2", 0},
                            {"extra3", 0}}));
    EXPECT_EQ(slash->Cooldown, 8000u);
    EXPECT_EQ(own->ResultPending, 2);
    EXPECT_STREQ(own->EffectSourceName, "Power Slash");
    EXPECT_EQ(own->RestoreHp, 5);
    EXPECT_EQ(own->ActionState, CharacterAction::Attacking);
    EXPECT_EQ(other->Hp, 100) << "the swing delivers it";
    // Applying the pending hit moves the rival from 100 to 80 and restores extra1, 5, to the
    // attacker: 100 to 105.
    own->ApplyHitResult();
    EXPECT_EQ(other->Hp, 80);
    EXPECT_EQ(own->Hp, 105) << "the extra values restore the attacker";
    own->Hp = 100;
    TakeLines();
    Hits();
    // 0x0513: a hit on the own character, a heal, and a miss that only shows its effect.
    Send(SkillMsg("Skill_0513", 1, kOther, kOwn, 42, 1, 10, 3));
    EXPECT_EQ(own->Hp, 90);
    EXPECT_EQ(own->Sp, 47);
    EXPECT_EQ(TakeLines(), (Texts{"5 m1302", "5 m1302"}));
    EXPECT_EQ(Hits(), (std::vector<std::string>{"10/1/0", "3/1/1"}));
    // Skill 90 heals: 90 + 4 = 94.
    Send(SkillMsg("Skill_0513", 0, kOther, kOwn, 90, 1, 4));
    EXPECT_EQ(own->Hp, 94);
    EXPECT_EQ(TakeLines(), Texts{"5 m1303"});
    // Result 2 is a miss and changes nothing.
    Send(SkillMsg("Skill_0513", 2, kOther, kOwn, 42, 1, 4));
    EXPECT_EQ(own->Hp, 94);
    // The ranged weapon skill of kind 22 only launches its projectile.
    Send(SkillMsg("Skill_0513", 0, kOther, kOwn, 150, 1, 6));
    EXPECT_EQ(own->Hp, 94);
    ASSERT_NE(LastArrow(), nullptr);
    EXPECT_EQ(LastArrow()->Kind, 4);
    // 0x0514, 0x0515 and 0x050F.
    Send(Msg("Skill_0514", {{"attacker", kOther},
                            {"target", kOwn},
                            {"skill_id", 42},
                            {"level", 1},
                            {"hp", 4},
                            {"sp", 0},
                            {"mp", 0}}));
    // 0x0514 takes 4: 94 to 90.
    EXPECT_EQ(own->Hp, 90);
    EXPECT_EQ(TakeLines(), Texts{"5 m1304"});
    // 0x0515 takes 5 Hp and 1 Mp: 90 to 85 and 40 to 39.
    Send(Msg("Skill_0515", {{"attacker", kOther}, {"target", kOwn}, {"hp", 5}, {"sp", 0}, {"mp", 1}}));
    EXPECT_EQ(own->Hp, 85);
    EXPECT_EQ(own->Mp, 39);
    EXPECT_TRUE(TakeLines().empty()) << "a bare hit shows no message";
    // 0x050F has no attacker field; skill 48 heals (85 to 90) and skill 42 damages (90 to 85).
    Send(Msg("Skill_050F",
             {{"target", kOwn}, {"skill_id", 48}, {"level", 1}, {"hp", 5}, {"sp", 0}, {"mp", 0}}));
    EXPECT_EQ(own->Hp, 90) << "target kind 4 heals";
    Send(Msg("Skill_050F",
             {{"target", kOwn}, {"skill_id", 42}, {"level", 1}, {"hp", 5}, {"sp", 0}, {"mp", 0}}));
    EXPECT_EQ(own->Hp, 85);
    EXPECT_EQ(TakeLines(), (Texts{"5 m1103", "5 m1308"}));
}

TEST_F(SkillHandlers, SkillsOnMonsters)
{
    SKILL_DATA* bolt = Learn(45, 1);
    // A spell with a projectile: the monster loses nothing until it lands.
    Send(SkillMsg("Skill_UseOnMob", 0, kOwn, kMob, 45, 1, 30));
    EXPECT_EQ(mob->Energy, 100);
    EXPECT_EQ(own->ResultPending, 1);
    EXPECT_EQ(own->ResultTargetIsCharacter, 0);
    ASSERT_NE(LastArrow(), nullptr);
    EXPECT_EQ(LastArrow()->TargetKind, 0);
    // With no bonus set, the full 10000 ms cooldown applies.
    EXPECT_EQ(bolt->Cooldown, 10000u);
    // The pending 30 lands on apply: 100 to 70.
    own->ApplyHitResult();
    EXPECT_EQ(mob->Energy, 70);
    world->Arrows.RemoveAll();
    TakeLines();
    Hits();
    // An immediate spell, a weapon skill, the hits and a heal of the monster.
    Send(SkillMsg("Skill_UseOnMob", 1, kOwn, kMob, 42, 1, 20, 3));
    EXPECT_EQ(mob->Energy, 50) << "only the first value changes the monster";
    EXPECT_EQ(TakeLines(), (Texts{"5 m1100", "5 m1102", "5 m1102"}));
    EXPECT_EQ(Hits(), (std::vector<std::string>{"20/1/0", "3/1/1"}));
    // A weapon skill makes the attacker approach the monster (kind 2) and leaves its energy alone
    // until the swing.
    Send(SkillMsg("Skill_UseOnMob", 0, kOwn, kMob, 40, 1, 9));
    EXPECT_EQ(own->ApproachTargetKind, 2);
    EXPECT_EQ(own->ApproachTargetId, kMob);
    EXPECT_EQ(mob->Energy, 50);
    own->ResultPending = 0;
    // 0x0519 takes 60 from 50, giving -10.
    Send(SkillMsg("Skill_0519", 0, kOwn, kMob, 42, 1, 60));
    EXPECT_EQ(mob->Energy, -10) << "a monster's health has no floor";
    Send(SkillMsg("Skill_0519", 0, kOwn, kMob, 42, 100, 60));
    EXPECT_EQ(mob->Energy, -10) << "level 100 does nothing";
    // 0x051A and then 0x051B each take 5: -10 to -15 to -20.
    Send(Msg("Skill_051A", {{"attacker", kOwn},
                            {"target", kMob},
                            {"skill_id", 42},
                            {"level", 1},
                            {"hp", 5},
                            {"sp", 0},
                            {"mp", 0}}));
    Send(Msg("Skill_051B", {{"attacker", kOwn}, {"target", kMob}, {"hp", 5}, {"sp", 0}, {"mp", 0}}));
    EXPECT_EQ(mob->Energy, -20);
    // Skill 48 heals the monster by 25: -20 to 5.
    Send(Msg("Mob_State",
             {{"mob_id", kMob}, {"skill_id", 48}, {"level", 1}, {"hp", 25}, {"sp", 0}, {"mp", 0}}));
    EXPECT_EQ(mob->Energy, 5) << "target kind 4 heals the monster";
    // Taking 60 from INT32_MIN + 3 would go past the limit, so it stops at INT32_MIN.
    mob->Energy = INT32_MIN + 3;
    Send(SkillMsg("Skill_0519", 0, kOwn, kMob, 42, 1, 60));
    EXPECT_EQ(mob->Energy, INT32_MIN) << "the signed limit holds";
}

TEST_F(SkillHandlers, MonsterSkills)
{
    // Builds a monster skill on the own character; the variant field selects how the skill is
    // delivered.
    auto mobSkill = [](const char* name, int r, int k, int s, int hp)
    {
        return Msg(name, {{"result", r},
                          {"mob_id", kMob},
                          {"target", kOwn},
                          {"variant", k},
                          {"skill_id", s},
                          {"level", 1},
                          {"hp", hp},
                          {"sp", 0},
                          {"mp", 0}});
    };
    // A blow the attack motion delivers: no vital changes at once; an unloaded model attacks with
    // motion 2.
    Send(mobSkill("Mob_Skill060B", 0, 2, 7, 15));
    EXPECT_EQ(own->Hp, 100);
    EXPECT_EQ(mob->NextMotion, 2u);
    EXPECT_EQ(mob->Action, CMonster::ActionAttacking);
    EXPECT_EQ(mob->ResultPending, 1);
    EXPECT_EQ(mob->DamageHp, 15);
    mob->ApplyAttackResult();
    EXPECT_EQ(own->Hp, 85);
    // A bolt: the projectile carries the values; nothing stays pending on the monster.
    Send(mobSkill("Mob_Skill060B", 0, 0, 6, 11));
    EXPECT_EQ(own->Hp, 85);
    EXPECT_EQ(mob->ResultPending, 0);
    ASSERT_NE(LastArrow(), nullptr);
    EXPECT_EQ(LastArrow()->TargetKind, 2);
    EXPECT_EQ(LastArrow()->DamageHp, 11);
    // Kind 88 starts the special motion; a monster of fixed facing keeps its facing.
    mob->FixedFacing = 1;
    mob->Facing[0] = 1.0f, mob->Facing[2] = 0.0f;
    mob->SpecialMotionTime = 3.0f;
    // The special motion starts over: the flag is set and its time is reset to 0.
    Send(mobSkill("Mob_Skill060B", 0, 0, 11, 6));
    EXPECT_EQ(mob->SpecialMotion, 1);
    EXPECT_EQ(mob->SpecialMotionTime, 0.0f);
    EXPECT_EQ(mob->Facing[0], 1.0f) << "fixed facing";
    mob->FixedFacing = 0;
    mob->ResultPending = 0;
    // The monster at z 3 turns toward own at the origin, giving a facing z of -1.
    Send(mobSkill("Mob_Skill060B", 0, 0, 11, 6));
    EXPECT_EQ(mob->Facing[2], -1.0f) << "turned toward the player";
    mob->ResultPending = 0;
    // A heal of the monster itself.
    mob->Energy = 50;
    // Skill 8 heals the monster itself: 50 to 70.
    Send(mobSkill("Mob_Skill060B", 0, 0, 8, 20));
    EXPECT_EQ(mob->Energy, 70);
    // 0x060C never changes a vital itself.
    Send(Msg("Mob_Skill060C", {{"result", 0},
                               {"mob_id", kMob},
                               {"target", kOwn},
                               {"variant", 0},
                               {"skill_id", 7},
                               {"level", 1},
                               {"hp", 9},
                               {"sp", 0},
                               {"mp", 0},
                               {"extra1", 0},
                               {"extra2", 0},
                               {"extra3", 0}}));
    EXPECT_EQ(own->Hp, 85);
    mob->ResultPending = 0;
    TakeLines();
    // 0x060D, 0x060E and 0x060F apply every value.
    Send(SkillMsg("Mob_Skill060D", 0, kMob, kOwn, 6, 1, 5, 2));
    EXPECT_EQ(own->Hp, 80);
    EXPECT_EQ(own->Sp, 48);
    EXPECT_EQ(TakeLines(), (Texts{"5 m1301", "5 m1301"}));
    // 0x060E takes 5: 80 to 75.
    Send(Msg("Mob_Skill060E", {{"attacker", kMob},
                               {"target", kOwn},
                               {"skill_id", 6},
                               {"level", 1},
                               {"hp", 5},
                               {"sp", 0},
                               {"mp", 0}}));
    EXPECT_EQ(own->Hp, 75);
    EXPECT_EQ(TakeLines(), Texts{"5 m1304"});
    // 0x060F takes 5 (75 to 70) without a line.
    Send(Msg("Mob_Skill060F", {{"attacker", kMob}, {"target", kOwn}, {"hp", 5}, {"sp", 0}, {"mp", 0}}));
    EXPECT_EQ(own->Hp, 70);
    EXPECT_TRUE(TakeLines().empty());
    // Skill 415 launches its projectile from the target.
    Send(SkillMsg("Mob_Skill060D", 0, kMob, kOwn, 415, 1, 5));
    EXPECT_EQ(own->Hp, 65) << "the values are still applied by the message";
    // A monster out of view hurts at once.
    Send(Msg("Mob_Skill060B", {{"result", 0},
                               {"mob_id", 999},
                               {"target", kOwn},
                               {"variant", 0},
                               {"skill_id", 7},
                               {"level", 1},
                               {"hp", 5},
                               {"sp", 0},
                               {"mp", 0}}));
    EXPECT_EQ(own->Hp, 60);
}

TEST_F(SkillHandlers, FailureTextsByResult)
{
    struct Case
    {
        uint8_t code;
        uint32_t sp, mp;
        const char* line; // null: none
        bool sound;
    };
    // Codes 0 and 4 are silent. Code 6 shows m214 unless both Sp and Mp are 100, and code 12 plays
    // a sound without text.
    const Case cases[] = {
        {0, 0, 0, nullptr, false},   {4, 0, 0, nullptr, false},    {5, 0, 0, "17 m312", true},
        {6, 0, 0, "17 m214", true},  {6, 0, 100, "17 m214", true}, {6, 100, 100, nullptr, true},
        {7, 0, 0, "17 m314", true},  {8, 0, 0, "17 m315", true},   {9, 0, 0, "17 m215", true},
        {10, 0, 0, "17 m316", true}, {11, 0, 0, "17 m317", true},  {12, 0, 0, nullptr, true},
    };
    messages.Set(215, "m215");
    for (const Case& c : cases)
    {
        // code * 1000 + Sp + Mp tells apart the three code-6 cases.
        SCOPED_TRACE(int(c.code) * 1000 + int(c.sp + c.mp));
        player->Sp = c.sp, player->Mp = c.mp;
        MsgArgHp = 0;
        sounds.played.clear();
        ShowSkillFailText(c.code, 45, 1);
        EXPECT_EQ(TakeLines(), c.line ? Texts{c.line} : Texts{});
        EXPECT_EQ(sounds.played.size(), c.sound ? 1u : 0u);
        if (c.code == 6 && c.line)
        {
            // With both pools at 0 the index is 2; with only Mp at 100 it is 1.
            EXPECT_EQ(MsgArgHp, c.mp ? 1 : 2) << "the pool that is short";
        }
    }
    // Skill 9999 has no record in the tables.
    ShowSkillFailText(6, 9999, 1);
    EXPECT_EQ(TakeLines(), Texts{"17 m313"}) << "no record";
}

// The values of a skill reach their target once, when its projectile arrives or its swing reaches
// the hit frame, through the frames the running program makes: the control step, then the world's
// update.
TEST_F(SkillHandlers, ValuesLandOnceWhenTheProjectileOrTheSwingArrives)
{
    // The swing of animation code 100 strikes at frame 10; the spell poses chain back to standing.
    actions = charkit::ActionList({{0, 40}, {85, 24}, {87, 24, 2}, {100, 24, 2, 0, 10.0f}});
    // Loaded characters with an action list play their real motions, so the hit frame of motion
    // 100 is reached in time.
    for (CCharacter* c : {own, other})
        c->Actions = actions.get(), c->Loaded = 1;
    const int32_t savedActive = AppActive;
    const float savedElapsed = FrameElapsed;
    // The world only advances while the app is active and frames are 33 ms long; both globals are
    // restored at the end.
    AppActive = 1;
    FrameElapsed = 0.033f;
    auto mobSkill = [](int s, int hp)
    {
        return Msg("Mob_Skill060B", {{"result", 0},
                                     {"mob_id", kMob},
                                     {"target", kOwn},
                                     {"variant", 0},
                                     {"skill_id", s},
                                     {"level", 1},
                                     {"hp", hp},
                                     {"sp", 0},
                                     {"mp", 0}});
    };
    struct Case
    {
        const char* what;
        std::string msg;
        uint32_t shooter; // 0: the swing of the attacker delivers
        CCharacter* swinger;
        bool onMonster;
        int32_t loss;
    };
    const Case cases[] = {
        {"the player's bolt on a monster", SkillMsg("Skill_UseOnMob", 0, kOwn, kMob, 45, 2, 40), kOwn,
         nullptr, true, 40},
        {"another's bolt on the player", SkillMsg("Skill_Use", 0, kOther, kOwn, 45, 2, 40), kOther, nullptr,
         false, 40},
        {"a monster's bolt on the player", mobSkill(6, 12), kMob, nullptr, false, 12},
        {"the player's slash on a monster", SkillMsg("Skill_UseOnMob", 0, kOwn, kMob, 40, 1, 9), 0, own, true,
         9},
        {"another's slash on the player", SkillMsg("Skill_Use", 0, kOther, kOwn, 40, 1, 9), 0, other, false,
         9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (CCharacter* a : {own, other})
            a->Hp = 100, a->ActionState = CharacterAction::Idle, a->Motion = 0, a->MotionChangePending = 0,
            a->ResultPending = 0;
        mob->Energy = 100;
        world->Arrows.RemoveAll();
        Send(c.msg);
        // A reference, so each frame reads the current vital of the monster or of own.
        const int32_t& watched = c.onMonster ? mob->Energy : own->Hp;
        const int32_t before = watched;
        int changes = 0, landedAt = -1;
        // 120 frames of 33 ms each give the projectile or swing almost four seconds to arrive.
        for (int frame = 0; frame < 120; ++frame)
        {
            clock.Advance(33);
            world->Process(0);
            UpdateGameWorld();
            // Frames with no change are skipped; a second change would make the final "once" check
            // fail.
            if (watched == before)
                continue;
            if (changes++ == 0)
            {
                landedAt = frame;
                EXPECT_EQ(watched, before - c.loss);
                if (c.shooter)
                {
                    const CArrow* arrow = LastArrow();
                    ASSERT_NE(arrow, nullptr);
                    EXPECT_EQ(arrow->ShooterId, c.shooter);
                    EXPECT_EQ(arrow->Arrived, 1) << "the values land with the projectile";
                }
                else
                {
                    EXPECT_EQ(c.swinger->Motion, 100u);
                    EXPECT_GE(c.swinger->AnimTime, 10.0f) << "the values land at the hit frame";
                }
            }
        }
        EXPECT_GT(landedAt, 0) << "nothing lands with the message";
        EXPECT_EQ(watched, before - c.loss) << "once";
    }
    world->Arrows.RemoveAll();
    AppActive = savedActive;
    FrameElapsed = savedElapsed;
}
