// The target actions and the clicks in the world: the ranges (against a Python transcription of
// the range rules), the approach and the requests sent, the NPC dialog, the ground walk, the
// target announcements, and one table of clicks through the real mouse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gamedata/CPlayerData.h"
#include "shell/ConfigIni.h"
#include "shell/UiRequest.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/MouseRayKit.h"
#include "tests/world/keys/KeysTestKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "world/TargetActionRange.h"

namespace
{

// Opcodes of the requests these tests expect in the sent buffer; every assertion compares the
// decoded opcode sequence of the frames since the last check against lists of these.
constexpr uint16_t kMove = 0x0501, kAttackUser = 0x0502, kAttackMob = 0x0503, kStopAuto = 0x0212;
constexpr uint16_t kPickup = 0x0205, kUserTarget = 0x0302, kMobTarget = 0x0305, kNpcTalk = 0x0E04;

// Keys-frame fixture that installs a fake feature table for the test's lifetime, loads one edited
// item table and two edited skills into the player data, aims the mouse along z, and restores
// UseMouse when the test ends.
class TargetActionsTest : public keystest::KeysFrame
{
protected:
    // table is declared before features, so it is constructed first and destroyed last, and it
    // outlives the scoped install that takes its address.
    TargetActionsTest() : features(&table)
    {
        mkdata::ItemTable items = mkdata::SampleItemTable();
        items[0][0].fixed.Set8(32, 2); // the short sword reaches 2
        const std::string body = mkdata::ItemBody(items);
        // The edited table is serialised and parsed back through the game's own reader, so the
        // ranges below come from parsed data; a failed parse is reported but the test goes on.
        EXPECT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        std::vector<mkdata::SkillRow> skills = mkdata::SampleSkills();
        skills[0][0].fixed.Set8(47, 9).Set8(21, 1); // skill 1: range 9, hostile
        skills[1][0].fixed.Set8(47, 1).Set8(21, 2); // skill 2: range 1, usable in closed zones
        const std::string skillBody = mkdata::SkillBody(skills);
        EXPECT_TRUE(ThePlayerData->GameTables.ParseSkillBody(
            reinterpret_cast<const uint8_t*>(skillBody.data()), skillBody.size()));
        // The two skills are learned in order, so GetAt(0) and GetAt(1) in the range test return
        // the first and the second added.
        for (uint16_t id : {1, 2})
            ThePlayerData->Skills.Add(new SKILL_DATA{uint8_t(10 + id), id, 1, 0, 0, 0});
        testkit::AimMouseAlongZ(world.World());
        // UseMouse is global and ClicksSelectThenAct switches it off; it is saved here and
        // restored in the destructor so later tests do not inherit that.
        savedUseMouse = UseMouse;
    }
    ~TargetActionsTest() override { UseMouse = savedUseMouse; }

    // Puts an item type and type id in the own character's weapon slot; the range rules look the
    // weapon up by this pair, and the pair 0, 0 has no weapon record.
    void Wield(uint8_t type, uint8_t typeId)
    {
        own->ItemType[CCharacter::WeaponSlot] = type;
        own->ItemTypeId[CCharacter::WeaponSlot] = typeId;
    }
    // One frame of the action step with this frame's step length.
    void Step(float stepLength = 0.25f)
    {
        world->Moves.StepLength = stepLength;
        // Movement and its kind are cleared before every step, so assertions on Movement and
        // MovingFlag see only what this frame's action step produced.
        world->Movement = Vec3(0.0f);
        world->MovementKind = 0;
        world->RunActionMode();
    }
    // A full left press and release around one RunClicks call; the release afterwards leaves the
    // button idle for the next click.
    void Click()
    {
        Button(SDL_BUTTON_LEFT, true);
        world->RunClicks();
        Button(SDL_BUTTON_LEFT, false);
    }
    // Decodes everything sent since the previous call into opcodes in send order, then clears the
    // buffer, so each call sees only the requests of the steps in between.
    std::vector<uint16_t> Opcodes()
    {
        std::vector<uint16_t> out;
        for (const worldtest::Sent& s : worldtest::Decode(sent))
            out.push_back(s.opcode);
        sent.Clear();
        return out;
    }

    testkit::FakeGlobalDefine table;
    testkit::ScopedFeatureTable features;
    bool savedUseMouse = true;
};

TEST_F(TargetActionsTest, RangesFollowTheRules)
{
    CPlayerData& pd = *ThePlayerData;
    SKILL_DATA* far = pd.Skills.GetAt(0);
    SKILL_DATA* near = pd.Skills.GetAt(1);
    struct Row
    {
        const char* name;
        uint8_t type, typeId;
        const SKILL_DATA* skill;
        bool character, enemy;
        float width;
        int32_t rangedBonus;
        float expected; // range.py: the rules transcribed
    };
    // Read together the rows show that, with the sword, a monster of width 2 is reached from 1.2
    // farther than a character (3.7 against 2.5); with the bow, width 1 adds 0.2 (16.7 against
    // 16.5); without a weapon record the range is 1.0 on either; a skill's range replaces the
    // weapon's only when it is larger (9 wins, 1 does not).
    const Row rows[] = {
        {"sword on an enemy", 1, 1, nullptr, true, true, 0.0f, 0, 2.5f},
        {"sword on a monster of width 2", 1, 1, nullptr, false, true, 2.0f, 0, 3.7f},
        {"no weapon record on a monster", 0, 0, nullptr, false, true, 2.0f, 0, 1.0f},
        {"no weapon record on an enemy", 0, 0, nullptr, true, true, 0.0f, 0, 1.0f},
        {"a friend without a skill", 1, 1, nullptr, true, false, 0.0f, 0, 1.5f},
        {"a larger skill range wins", 1, 1, far, true, true, 0.0f, 0, 9.0f},
        {"a smaller skill range does not", 1, 1, near, false, true, 2.0f, 0, 3.7f},
        {"a friend with a skill keeps the skill's", 1, 1, far, true, false, 0.0f, 0, 9.0f},
        {"the bow adds the ranged bonus", 11, 1, nullptr, true, true, 0.0f, 4, 16.5f},
        {"the bow on a monster", 11, 1, nullptr, false, true, 1.0f, 4, 16.7f},
    };
    for (const Row& r : rows)
    {
        Wield(r.type, r.typeId);
        pd.RangedAttackBonus = r.rangedBonus;
        // Each row wields again and sets the ranged bonus before the call, so no row depends on
        // the one before; 1e-5 absorbs float rounding.
        EXPECT_NEAR(TargetActionRange(*own, pd, r.skill, r.character, r.enemy, r.width), r.expected, 1e-5f)
            << r.name;
    }
}

TEST_F(TargetActionsTest, MonsterApproachAttackOnceAndChangeOfTarget)
{
    Wield(1, 1);
    CMonster* m = world.Monster(50, 0.0f, 6.0f);
    m->BodyWidth = 1.0f;
    CMonster* other = world.Monster(51, 1.0f, 2.0f);
    other->BodyWidth = 1.0f;
    own->SelectedTarget = 50;
    ThePlayerData->TargetKind = 0;
    world->Control.ActionMode = ActionApproachMonster;
    world->AutoAttackOn = 1;
    // First frame: the target is new while the automatic attack is on, so only the stop goes out,
    // and the character moves one step length of 0.25 along +z toward the monster.
    Step();
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kStopAuto})) << "a new target stops the automatic attack";
    EXPECT_EQ(world->MovingFlag, 1);
    EXPECT_NEAR(world->Movement.z, 0.25f, 1e-6f);
    // In range (2 + 1 - 0.3 = 2.7): the position report, then one attack.
    own->Position[2] = 3.5f;
    clock.Advance(300);
    Step();
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kMove, kAttackMob}));
    // MovingFlag is 1 while approaching and 2 once in range and attacking.
    EXPECT_EQ(world->MovingFlag, 2);
    clock.Advance(300);
    Step();
    EXPECT_TRUE(Opcodes().empty()) << "no second attack while standing";
    // Another monster: 0x0212 before its attack.
    own->SelectedTarget = 51;
    own->Position[2] = 1.0f;
    // The action-sent flags are cleared before each new target in these tests, so every scenario
    // starts as a fresh action.
    world->Control.ResetActionSentFlags();
    clock.Advance(300);
    Step();
    // With the character moved close to monster 51, one frame yields the stop for the changed
    // target, the position report and the attack together.
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kStopAuto, kMove, kAttackMob}));
}

TEST_F(TargetActionsTest, CharacterAttackFriendAndZones)
{
    Wield(1, 1);
    // Character 60 has faction 1 against the player's 0 and is an enemy; character 61 shares
    // faction 0 and is a friend.
    CCharacter* enemy = world.Character(60, 0.0f, 0.9f, 2.0f, [](CCharacter& c) { c.Faction = 1; });
    world.Character(61, 1.0f, 0.9f, 1.0f, [](CCharacter& c) { c.Faction = 0; });
    ThePlayerData->Faction = 0;
    ThePlayerData->TargetKind = 2;
    own->SelectedTarget = 60;
    world->Control.ActionMode = ActionApproachCharacter;
    // Already within reach, so the first frame stops the automatic attack, reports the position
    // and attacks the character, and the attack is marked as begun.
    Step();
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kStopAuto, kMove, kAttackUser}));
    EXPECT_EQ(world->Control.AttackBegun, 1);

    // A friend is approached and nothing is sent.
    own->SelectedTarget = 61;
    world->Control.ResetActionSentFlags();
    clock.Advance(300);
    Step();
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kStopAuto, kMove}));
    // The character action is marked as sent although only the stop and the position went out: the
    // friend is reached without an attack request.
    EXPECT_EQ(world->Control.CharacterActionSent, 1);

    // A zone whose first flag is 1 refuses the attack with message 316 and ends the mode.
    std::vector<std::pair<std::string, int32_t>> printed;
    testkit::MessageLogHook printHook;
    // The hook records each printed message with its type; the last one must have type 17 once the
    // zone refuses the attack.
    printHook = [&](const char* t, int32_t type) { printed.push_back({t, type}); };
    TACTICSZONE_INFO zone;
    zone.type = 1;
    zone.mapId = ThePlayerData->MapId;
    // A 100 by 100 square on x and z around the origin, with a wide y band and on the player's
    // current map, so the own character stands inside it.
    const float corners[4][3] = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
    std::memcpy(zone.corners, corners, sizeof corners);
    zone.yMin = -100.0f;
    zone.yMax = 500.0f;
    world->AddTacticsZone(zone);
    own->SelectedTarget = 60;
    world->Control.ResetActionSentFlags();
    world->Control.ActionMode = ActionApproachCharacter;
    clock.Advance(300);
    Step();
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().second, 17);
    EXPECT_EQ(enemy->Id, 60u);
}

TEST_F(TargetActionsTest, NpcDialogOpensOnceReached)
{
    CNpc* npc = world.Npc(70, 0.5f, 1.5f); // off the axis: a direction with x and z reports
    npc->NpcType = 3;
    npc->NpcId = 1;
    npc->Running = 1;
    std::strcpy(npc->Name, "Keeper");
    own->SelectedTarget = 70;
    ThePlayerData->TargetKind = 3;
    world->Control.ActionMode = ActionTalkToNpc;
    Step();
    EXPECT_EQ(PendingUiRequest, UiRequest::NpcDialog);
    EXPECT_EQ(ThePlayerData->NpcObjectId, 70u);
    EXPECT_EQ(ThePlayerData->DialogNpcObjectId, 70u);
    EXPECT_EQ(ThePlayerData->TalkNpcObjectId, 70u) << "the NPC services talk to it";
    EXPECT_STREQ(ThePlayerData->NpcName, "Keeper");
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
    EXPECT_EQ(npc->PredictedFacing[2], -1.5f) << "the NPC turns to the player";
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kMove, kNpcTalk})) << "a running NPC is told";

    // Kind 12 does not turn, a walking NPC is not told, a pending request ends the mode.
    npc->NpcType = 12;
    npc->Running = 0;
    npc->PredictedFacing[2] = 1.0f;
    PendingUiRequest = UiRequest::None;
    world->Control.ResetActionSentFlags();
    world->Control.ActionMode = ActionTalkToNpc;
    clock.Advance(300);
    Step();
    EXPECT_EQ(npc->PredictedFacing[2], 1.0f);
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kMove}));
    // PendingUiRequest is not cleared after the step above, so this step meets a request still
    // pending and ends the mode; the flag that is set is MonsterActionSent.
    world->Control.ActionMode = ActionTalkToNpc;
    Step();
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
    EXPECT_EQ(world->Control.MonsterActionSent, 1);
}

TEST_F(TargetActionsTest, GroundPointAndPickUp)
{
    // The walk target is the server position, 1.0 along z at height 0.9.
    own->ServerPosition[0] = 0.0f;
    own->ServerPosition[1] = 0.9f;
    own->ServerPosition[2] = 1.0f;
    world->Control.ActionMode = ActionWalkToPoint;
    for (int i = 0; i < 3; ++i)
        Step(0.3f);
    EXPECT_EQ(world->Control.ActionMode, ActionWalkToPoint)
        << "0.3 a frame does not reach 1.0 by moving nothing";
    // 0.2 short of the target, one 0.3 step would overshoot, so the character is set onto the
    // target point, the mode ends, and the position is reported once.
    own->Position[2] = 0.8f;
    Step(0.3f);
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
    EXPECT_EQ(own->Position[2], 1.0f);
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kMove}));

    world.Item(80, 0.0f, 0.5f, 1.5f);
    own->SelectedTarget = 80;
    world->Control.ActionMode = ActionPickUpItem;
    Step();
    std::vector<worldtest::Sent> pickups = worldtest::Decode(sent, kPickup);
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_EQ(pickups[0].U32(0), 80u);
    // After the pickup request, which carries the item id 80 as its first 32-bit field, the
    // selection is cleared to 0xFFFFFFFF, the value this test file uses for no target.
    EXPECT_EQ(own->SelectedTarget, 0xFFFFFFFFu);
}

TEST_F(TargetActionsTest, AnnouncementsAfterHalfASecond)
{
    // Feature 64 is on, so target changes are announced; the end of the test switches it off and
    // sees nothing sent.
    table.Set(64, true);
    const auto announce = [&](uint32_t target, uint32_t kind)
    {
        own->SelectedTarget = target;
        ThePlayerData->TargetKind = kind;
        world->AnnounceTarget();
    };
    // Timeline: target 60 at t0 and 61 at t200; at t600 only 400 ms have passed since the last
    // change and nothing is sent; at t800 the 500 ms are over and one announcement goes out, for
    // 61 only.
    announce(60, 2);
    clock.Advance(200);
    announce(61, 2); // a second change within 500 ms
    clock.Advance(400);
    world->AnnounceTarget();
    EXPECT_TRUE(Opcodes().empty());
    clock.Advance(200);
    world->AnnounceTarget();
    std::vector<worldtest::Sent> out = worldtest::Decode(sent);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].opcode, 0x0308);
    EXPECT_EQ(out[0].U32(0), 61u);
    sent.Clear();
    // A monster (kind 0) is announced with 0x0309, unlike a character's 0x0308, once 501 ms have
    // passed.
    announce(50, 0);
    clock.Advance(501);
    world->AnnounceTarget();
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{0x0309}));
    announce(0xFFFFFFFFu, 0);
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{0x030A})) << "deselecting is told at once";

    table.Set(64, false);
    announce(60, 2);
    clock.Advance(600);
    world->AnnounceTarget();
    EXPECT_TRUE(Opcodes().empty());
    // With the feature off nothing is sent, yet the notified target is still updated to 60.
    EXPECT_EQ(world->Control.NotifiedTarget, 60);
}

TEST_F(TargetActionsTest, ClicksSelectThenAct)
{
    ThePlayerData->Faction = 0;
    struct Row
    {
        const char* name;
        int32_t mode;
        std::vector<uint16_t> sent;
    };
    // The monster: once announces (0x0305), twice attacks without a second announcement.
    testkit::MonsterUnderMouse(world.World(), 50);
    Click();
    EXPECT_EQ(own->SelectedTarget, 50u);
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kMobTarget}));
    world->Control.NotifiedTarget = 50;
    Click();
    EXPECT_EQ(world->Control.ActionMode, ActionApproachMonster);
    EXPECT_EQ(Opcodes(), (std::vector<uint16_t>{kMobTarget})) << "the first attack click still announces";
    Click();
    EXPECT_TRUE(Opcodes().empty()) << "announced and attacking: no second announcement";
    world->RemoveMonster(50);

    // The NPC needs two clicks, the item one.
    testkit::NpcUnderMouse(world.World(), 70);
    Click();
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
    EXPECT_EQ(ThePlayerData->TargetKind, 3u);
    Click();
    EXPECT_EQ(world->Control.ActionMode, ActionTalkToNpc);
    world->RemoveNpc(70);
    testkit::ItemUnderMouse(world.World(), 80);
    Click();
    EXPECT_EQ(world->Control.ActionMode, ActionPickUpItem);
    world->RemoveItem(80);

    // Open ground walks there; with USE_MOUSE off nothing happens.
    world->Control.ActionMode = ActionNone;
    // A pick distance of 12 and a terrain hit at z 2 make that point the walk target, and the
    // character's height of 0.9 is kept in y.
    world->PickDistance = 12.0f;
    world->Control.TerrainHitPoint = Vec3(0.0f, 0.0f, 2.0f);
    Click();
    EXPECT_EQ(world->Control.ActionMode, ActionWalkToPoint);
    EXPECT_EQ(own->ServerPosition[2], 2.0f);
    EXPECT_NEAR(own->ServerPosition[1], 0.9f, 1e-6f);
    world->Control.ActionMode = ActionNone;
    // With USE_MOUSE off the same ground click leaves the mode untouched; the fixture's destructor
    // restores the flag.
    UseMouse = false;
    Click();
    EXPECT_EQ(world->Control.ActionMode, ActionNone);
}

// A right click on the selected character asks the interface for its menu; leaders of two guilds
// reach each other from farther away.
TEST_F(TargetActionsTest, RightClickAsksForTheMenu)
{
    // Guild 5 has the second name Me and guild 6 has Them; the own character is Me in guild 5, so
    // by these rows a character whose name matches its guild's second name counts as that guild's
    // leader.
    auto* guild = new GUILD_DATA2{};
    guild->GuildId = 5;
    std::strcpy(guild->SecondName, "Me");
    ThePlayerData->GuildRanking.Insert(5, guild);
    guild = new GUILD_DATA2{};
    guild->GuildId = 6;
    std::strcpy(guild->SecondName, "Them");
    ThePlayerData->GuildRanking.Insert(6, guild);
    std::strcpy(own->Name, "Me");
    struct Row
    {
        const char* name;
        float z;
        uint32_t theirGuild;
        const char* theirName;
        uint8_t state;
    };
    // At 9 the menu opens and at 12 it does not for ordinary characters; at 30 only the leaders of
    // two different guilds (5 and 6) still reach each other.
    const Row rows[] = {
        {"near", 9.0f, 0, "Them", 1},
        {"beyond the common reach", 12.0f, 0, "Them", 0},
        {"the other guild's leader", 30.0f, 6, "Them", 1},
        {"a member of the other guild", 30.0f, 6, "Someone", 0},
        {"the same guild", 30.0f, 5, "Them", 0},
    };
    own->GuildId = 5;
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.name);
        // The state is reset in every row, so a 1 can only come from this row's click.
        ThePlayerData->ContextMenuState = 0;
        // Character 60 is created again in every row with the row's guild and name, and removed at
        // the end of the row, so no row sees an earlier one's character.
        CCharacter* them = world.Character(60, 0.0f, 0.0f, r.z,
                                           [&](CCharacter& c)
                                           {
                                               c.Visible = 1;
                                               c.GuildId = r.theirGuild;
                                               std::strcpy(c.Name, r.theirName);
                                           });
        ASSERT_NE(them, nullptr);
        them->Position[1] = 0.9f;
        own->SelectedTarget = 60;
        Button(SDL_BUTTON_RIGHT, true);
        world->RunClicks();
        Button(SDL_BUTTON_RIGHT, false);
        Poll(); // idle again before the next press
        EXPECT_EQ(ThePlayerData->ContextMenuState, r.state);
        if (r.state)
        {
            EXPECT_EQ(ThePlayerData->ContextMenuTarget, 60u);
        }
        world->RemoveCharacter(60);
    }
}

} // namespace
