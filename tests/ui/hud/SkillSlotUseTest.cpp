// The skill use shared by the quick bar, the revolver and the skill sheet: one decision table per
// caller, each row a situation and what the caller answers, what went to the server (decoded by
// the peer's own message tables), what was shown and what was left for the world or the mount.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/RecordingSoundManager.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/hud/SkillSlotUse.h"
#include "world/TacticsZone.h"

namespace skillslottest
{

using skillslot::SkillCaller;

// Ids of the fixture's four figures; the own id matches pd.OwnId, so answers and sends use 7 as
// the caster, and the decoded lines show the monster as mob_id=300 and the character as
// target=400.
constexpr uint32_t kOwnId = 7, kMobId = 300, kCharId = 400, kNpcId = 500;

// Learned-skill list indices of the fixture; the server knows each by number 20 + index.
enum Learned : uint16_t
{
    AimedAtMonster,   // use kind 2, aim code 90, aim target 101
    AimedAtCharacter, // use kind 2, aim code 90, aim target 100
    OnCharacter,      // use kind 3, target type 2
    Approach,         // use kind 7
    Plain,            // use kind 0, target type 1
    Passive,          // target type 0
    ZoneFree,         // target type 4, plain
    Town,             // skill 192, plain
    // Its skill id 250 would need row 249, but the table has only 192 rows (ids 1 to 192), so no
    // record is found.
    NoRecord,         // a skill id the table does not hold
    // Index 9 lies past the nine skills SetUp adds (indices 0 to 8).
    Missing,          // past the list's end
};

// A skill level record with the bytes the use reads.
mkdata::SkillRow SkillOf(int targetType, int useKind = 0, int aimCode = 0, int aimTarget = 0)
{
    // Every level row of the skill gets the same bytes, so whichever level the use reads sees the
    // same target type, use kind and aim values.
    mkdata::SkillRow row;
    for (mkdata::SkillLevelRow& r : row)
    {
        r.name = "s";
        // Set8 and Set16 chain, writing each value at its byte offset in the level's fixed block.
        r.fixed.Set8(21, targetType).Set8(48, useKind).Set16(50, aimCode).Set16(52, aimTarget);
    }
    return row;
}

// One row of a caller's table.
struct Case
{
    const char* what;
    uint16_t index;
    // Runs after RunTable has reset the shared state and before the call is built, so it can
    // change anything the reset set.
    std::function<void(CPlayerData&, CCharacter&, testkit::SmallWorld&)> prepare;
    // What UseSkill returns for this caller; the three callers use different values, for example 1
    // for a plain quick-bar use and 2 on the sheet.
    int32_t result;
    std::vector<std::string> sent;         // decoded "Name field=value" lines
    std::vector<std::string> shown;        // texts printed as refusals (type 17)
    uint8_t armed;                         // ArmedSkill afterwards
    std::function<void()> check = nullptr; // what else the row leaves
};

// A tactics zone that forbids skills, a 10 x 10 square around (x, z).
void RestrictedZoneAt(float x, float z)
{
    // The zone lies on the player's current map and spans y from -10 to 10, so figures standing at
    // y 0 or 0.9 fall inside it.
    TACTICSZONE_INFO zone;
    zone.type = 1;
    zone.mapId = ThePlayerData->MapId;
    const float corners[4][3] = {{x - 5, 0, z - 5}, {x + 5, 0, z - 5}, {x + 5, 0, z + 5}, {x - 5, 0, z + 5}};
    // The 4 x 3 corner array is copied as 12 floats in row order: x, y, z of each corner in turn.
    std::copy(&corners[0][0], &corners[0][0] + 12, &zone.corners[0][0]);
    zone.yMin = -10.0f;
    zone.yMax = 10.0f;
    TheWorldMgr->AddTacticsZone(zone);
}

// Leaves the reset state as it is: a monster (300) targeted, idle, on foot, no zone and no
// features.
const auto kNothing = [](CPlayerData&, CCharacter&, testkit::SmallWorld&) {};

class SkillSlotUseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = std::make_unique<testkit::SmallWorld>();
        CreatePlayerData();
        CPlayerData& pd = *ThePlayerData;
        // Rows default to target type 1 with no use kind; the first seven rows are then set per
        // learned skill, since the table row of a skill is its id minus 1 (id 1 is row 0).
        std::vector<mkdata::SkillRow> table(192, SkillOf(1));
        table[0] = SkillOf(1, 2, 90, 101);
        table[1] = SkillOf(1, 2, 90, 100);
        table[2] = SkillOf(2, 3);
        table[3] = SkillOf(1, 7);
        table[4] = SkillOf(1);
        table[5] = SkillOf(0);
        table[6] = SkillOf(4);
        const std::string body = mkdata::SkillBody(table);
        ASSERT_TRUE(pd.GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        // Id 192 reads the table's last row; id 250 has no row.
        const uint16_t ids[] = {1, 2, 3, 4, 5, 6, 7, 192, 250};
        // Each learned skill gets server number 20 + index, which is why Plain (index 4) is sent
        // as skill=24.
        for (uint16_t i = 0; i < 9; ++i)
            pd.Skills.Add(new SKILL_DATA{uint8_t(20 + i), ids[i], 1, 0, 0, 0});
        pd.OwnId = kOwnId;
        // The figures stand 20 units apart on x and z, so a 10 x 10 zone around one of them holds
        // no other.
        own = world->Own(kOwnId, 0.0f, 0.9f, 0.0f);
        world->Monster(kMobId, 20.0f, 20.0f);
        world->Character(kCharId, -20.0f, 0.9f, 20.0f);
        world->Npc(kNpcId, 20.0f, -20.0f);
    }
    void TearDown() override
    {
        world.reset();
        DestroyPlayerData();
    }

    // Runs every row through the procedure with the caller's values (`call`, made afresh per
    // row), then compares what each row sent, decoded by the peer's codec in one run.
    void RunTable(const std::vector<Case>& cases, const std::function<skillslot::SkillSlotCall()>& call)
    {
        // Every row's sent payloads, gathered so the whole table is decoded in one batch.
        std::vector<std::string> payloads;
        // Where each row's payloads begin, plus a final end mark; rows sending 1, 0 and 1 messages
        // give {0, 1, 1, 2}, so row i spans firstOf[i] to firstOf[i + 1].
        std::vector<size_t> firstOf;
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            CPlayerData& pd = *ThePlayerData;
            for (uint16_t i = 0; i < pd.Skills.GetCount(); ++i)
            {
                // Restores the learned numbers and clears cooldowns, because NotLearned and
                // CoolingDown change them for every skill and would otherwise leak into later
                // rows.
                pd.Skills.GetAt(i)->Slot = uint8_t(20 + i);
                pd.Skills.GetAt(i)->CooldownLeft = 0;
            }
            pd.SkillRequestPending = 0;
            pd.ArmedSkill = 0;
            pd.PendingSlotUse = 0;
            // Marker values unlike anything the use writes, so a row can tell whether the pending
            // fields were set or kept, as the sheet's dismount row does with 77.
            pd.PendingSlotKind = 9;
            pd.PendingSlotIndex = pd.PendingSlotIndex2 = 77;
            pd.RevolverIndex = 0;
            pd.TargetKind = 0;
            own->SelectedTarget = kMobId;
            own->ActionState = CharacterAction::Idle;
            own->VehicleKind = 0;
            own->KeepMoving = 0;
            (*world)->TacticsZones.clear();
            // Feature 45 is only on for the rows that set it.
            features.features.clear();
            c.prepare(pd, *own, *world);
            // Cleared after prepare, so only what the use itself sends, prints or plays is
            // compared.
            sender.Clear();
            shown.clear();
            sounds.played.clear();
            // Built after prepare, because the sheet's call reads the long press that prepare
            // sets.
            skillslot::SkillSlotCall made = call();
            EXPECT_EQ(skillslot::UseSkill(c.index, made), c.result);
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(pd.ArmedSkill, c.armed);
            if (c.check)
                c.check();
            firstOf.push_back(payloads.size());
            for (const std::string& p : sender.Payloads())
                payloads.push_back(p);
        }
        firstOf.push_back(payloads.size());
        std::string error;
        const std::vector<std::string> lines = testkit::PeerCodec::DecodeLines("client", payloads, &error);
        // On a decode failure the counts differ and error gives the reason.
        ASSERT_EQ(lines.size(), payloads.size()) << error;
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(std::vector<std::string>(lines.begin() + long(firstOf[i]),
                                               lines.begin() + long(firstOf[i + 1])),
                      cases[i].sent)
                << cases[i].what;
    }

    testkit::FakeGlobalDefine features;
    // Declared after features, so the table it is given is already built.
    testkit::ScopedFeatureTable featureScope{&features};
    // The refusal texts the rows expect come from these two entries.
    testkit::SysMsgStub texts{{215, "cooling"}, {216, "zone"}};
    testkit::CapturingSender sender;
    testkit::RecordingSoundManager sounds;
    std::unique_ptr<testkit::SmallWorld> world;
    CCharacter* own = nullptr;
    std::vector<std::string> shown;
    // Only type 17 prints are kept, the refusals the rows compare.
    testkit::MessageLogHook printHook{[this](const char* text, int32_t type)
                                      {
                                          if (type == 17)
                                              shown.push_back(text);
                                      }};
};

// Situations the tables share.
void TargetCharacter(CPlayerData& pd, CCharacter& own, testkit::SmallWorld&)
{
    // Kind 2 is the character target kind here; the quick-bar rows also use 0 for monsters and 3
    // for NPCs.
    pd.TargetKind = 2;
    own.SelectedTarget = kCharId;
}
void CoolingDown(CPlayerData& pd, CCharacter&, testkit::SmallWorld&)
{
    for (uint16_t i = 0; i < pd.Skills.GetCount(); ++i)
        pd.Skills.GetAt(i)->CooldownLeft = 4000;
}
void RestrictedHere(CPlayerData&, CCharacter&, testkit::SmallWorld&)
{
    RestrictedZoneAt(0.0f, 0.0f);
}
void MountedWithDismount(CPlayerData&, CCharacter& own, testkit::SmallWorld&)
{
    // Mounting alone does not dismount; with feature 45 on, the use sends the dismount request and
    // records itself as pending.
    static_cast<testkit::FakeGlobalDefine*>(TheGlobalDefine)->Set(45, true);
    own.VehicleKind = 1;
}
void Mounted(CPlayerData&, CCharacter& own, testkit::SmallWorld&)
{
    own.VehicleKind = 1;
}
void Sitting(CPlayerData&, CCharacter& own, testkit::SmallWorld&)
{
    own.ActionState = CharacterAction::Seated;
}
void AwaitingAnswer(CPlayerData& pd, CCharacter&, testkit::SmallWorld&)
{
    pd.SkillRequestPending = 1;
}
void NotLearned(CPlayerData& pd, CCharacter&, testkit::SmallWorld&)
{
    // Slot 255 marks each skill as not learned; RunTable restores 20 + index for the next row.
    for (uint16_t i = 0; i < pd.Skills.GetCount(); ++i)
        pd.Skills.GetAt(i)->Slot = 255;
}

TEST_F(SkillSlotUseTest, QuickBar)
{
    // The zone is put around the target, not the player, so a refusal shows that the target's
    // position was checked.
    const auto inZoneOf = [](uint32_t kind, uint32_t id, float x, float z)
    {
        return [=](CPlayerData& pd, CCharacter& own, testkit::SmallWorld&)
        {
            pd.TargetKind = kind;
            own.SelectedTarget = id;
            RestrictedZoneAt(x, z);
        };
    };
    // The row targeting the character's id with the monster kind is sent: the target is looked up
    // by kind, finds no monster 400 and so no zone.
    const std::vector<Case> cases = {
        {"aimed at the monster", AimedAtMonster, kNothing, 1, {"Skill_UseOnMob mob_id=300 skill=20"}, {}, 0},
        {"aimed at the character",
         AimedAtCharacter,
         TargetCharacter,
         1,
         {"Skill_Use skill=21 target=400"},
         {},
         0},
        {"use kind 3 on a character: sent at once",
         OnCharacter,
         TargetCharacter,
         1,
         {"Skill_Use skill=22 target=400"},
         {},
         0},
        {"use kind 3 on a monster: armed", OnCharacter, kNothing, 1, {}, {}, OnCharacter + 1},
        {"use kind 7: armed", Approach, kNothing, 1, {}, {}, Approach + 1},
        {"plain: sent without a target", Plain, kNothing, 1, {"Skill_Use skill=24 target=0"}, {}, 0},
        {"passive", Passive, kNothing, 0, {}, {}, 0},
        {"not learned", Plain, NotLearned, 0, {}, {}, 0},
        {"cooling down",
         Plain,
         CoolingDown,
         0,
         {},
         {"cooling"},
         0,
         [this] { EXPECT_EQ(sounds.Keys(), std::vector<std::string>{"ui_error001.wav"}); }},
        {"a skill answer awaited", Plain, AwaitingAnswer, 0, {}, {}, 0},
        {"sitting", Plain, Sitting, 0, {}, {}, 0},
        {"no list entry", Missing, kNothing, 1, {}, {}, 0},
        {"no skill record", NoRecord, kNothing, 1, {}, {}, 0},
        {"restricted zone here", Plain, RestrictedHere, 1, {}, {"zone"}, 0},
        {"restricted zone here, target type 4",
         ZoneFree,
         RestrictedHere,
         1,
         {"Skill_Use skill=26 target=0"},
         {},
         0},
        {"the targeted monster in the zone", Plain, inZoneOf(0, kMobId, 20, 20), 1, {}, {"zone"}, 0},
        {"the targeted character in the zone", Plain, inZoneOf(2, kCharId, -20, 20), 1, {}, {"zone"}, 0},
        {"the targeted NPC in the zone", Plain, inZoneOf(3, kNpcId, 20, -20), 1, {}, {"zone"}, 0},
        {"a character's zone while a monster kind is targeted",
         Plain,
         inZoneOf(0, kCharId, -20, 20),
         1,
         {"Skill_Use skill=24 target=0"},
         {},
         0},
        {"mounted, feature 45: dismount, the use waits",
         Plain,
         MountedWithDismount,
         0,
         {"Char_0216"},
         {},
         0,
         []
         {
             const CPlayerData& pd = *ThePlayerData;
             // The pending use records the quick bar's kind 0 and the call's first and second
             // values.
             EXPECT_EQ(pd.PendingSlotUse, 1u);
             EXPECT_EQ(pd.PendingSlotKind, 0);
             EXPECT_EQ(pd.PendingSlotIndex, 3u) << "the cell";
             EXPECT_EQ(pd.PendingSlotIndex2, 2u) << "the page";
         }},
        {"mounted without feature 45: plain", Plain, Mounted, 1, {"Skill_Use skill=24 target=0"}, {}, 0},
        {"the town skill mounted", Town, Mounted, 1, {"Char_ToTown"}, {}, 0},
        {"the town skill mounted and moving",
         Town,
         [](CPlayerData&, CCharacter& own, testkit::SmallWorld&)
         {
             // Mounted and moving, the town skill sends nothing yet still returns 1.
             own.VehicleKind = 1;
             own.KeepMoving = 1;
         },
         1,
         {},
         {},
         0},
        {"the town skill on foot", Town, kNothing, 1, {"Skill_Use skill=27 target=0"}, {}, 0},
    };
    RunTable(cases,
             []
             {
                 skillslot::SkillSlotCall call;
                 call.caller = SkillCaller::QuickBar;
                 // Cell 3 of page 2, as the dismount row reads them back.
                 call.first = 3;
                 call.second = 2;
                 return call;
             });
}

TEST_F(SkillSlotUseTest, Revolver)
{
    // Counts calls of call.rotate, reset to 0 as each row's call is built.
    int32_t rotations = 0;
    const auto rotated = [&rotations](int32_t n) { return [&rotations, n] { EXPECT_EQ(rotations, n); }; };
    // Checks the skill id the bar then waits for: 1 for AimedAtMonster, 4 for Approach, 250 for
    // NoRecord, 0 when nothing waits.
    const auto noted = [](uint32_t id) { return [id] { EXPECT_EQ(ThePlayerData->RevolverIndex, id); }; };
    const std::vector<Case> cases = {
        {"aimed at the monster",
         AimedAtMonster,
         kNothing,
         0,
         {"Skill_UseOnMob mob_id=300 skill=20"},
         {},
         0,
         noted(1)},
        {"use kind 3 on a character: sent",
         OnCharacter,
         TargetCharacter,
         1,
         {"Skill_Use skill=22 target=400"},
         {},
         0},
        {"use kind 7: armed", Approach, kNothing, 0, {}, {}, Approach + 1, noted(4)},
        {"plain", Plain, kNothing, 0, {"Skill_Use skill=24 target=0"}, {}, 0},
        {"cooling down: the bar turns on",
         Plain,
         CoolingDown,
         0,
         {},
         {"cooling"},
         0,
         [&]
         {
             // A cooldown turns the bar once at once, while RevolverIndex reads 5.
             rotated(1)();
             noted(5)();
         }},
        {"not learned", Plain, NotLearned, 0, {}, {}, 0, rotated(0)},
        {"no list entry", Missing, kNothing, 0, {}, {}, 0, noted(0)},
        {"no skill record", NoRecord, kNothing, 0, {}, {}, 0, noted(250)},
        {"restricted zone", Plain, RestrictedHere, 1, {}, {"zone"}, 0},
        {"a skill answer awaited", Plain, AwaitingAnswer, 0, {}, {}, 0, noted(0)},
        {"mounted, feature 45: dismount, the use waits",
         Plain,
         MountedWithDismount,
         0,
         {"Char_0216"},
         {},
         0,
         []
         {
             const CPlayerData& pd = *ThePlayerData;
             // The revolver records kind 1 with the page (1) and the entry (4).
             EXPECT_EQ(pd.PendingSlotKind, 1);
             EXPECT_EQ(pd.PendingSlotIndex, 1u) << "the page";
             EXPECT_EQ(pd.PendingSlotIndex2, 4u) << "the entry";
         }},
        {"the town skill mounted", Town, Mounted, 0, {"Char_ToTown"}, {}, 0},
    };
    RunTable(cases,
             [&rotations]
             {
                 // Runs per row, so each row's count starts from zero.
                 rotations = 0;
                 skillslot::SkillSlotCall call;
                 call.caller = SkillCaller::Revolver;
                 call.first = 1;
                 call.second = 4;
                 call.rotate = [&rotations] { ++rotations; };
                 return call;
             });
}

TEST_F(SkillSlotUseTest, SkillSheet)
{
    // 200 marks the row as untouched; the use may keep it at the skill's index or set 255 when it
    // lets the row go.
    uint8_t row = 200;
    bool longPress = false;
    const auto rowIs = [&row](int32_t expected) { return [&row, expected] { EXPECT_EQ(row, expected); }; };
    // Only read through the call, which clears it again, so just this row sees a long press.
    const auto pressedLong = [&longPress](CPlayerData&, CCharacter&, testkit::SmallWorld&)
    { longPress = true; };
    const std::vector<Case> cases = {
        {"a long press drags", Plain, pressedLong, 2, {}, {}, 0, rowIs(Plain)},
        {"aimed at the monster",
         AimedAtMonster,
         kNothing,
         2,
         {"Skill_UseOnMob mob_id=300 skill=20"},
         {},
         0,
         rowIs(AimedAtMonster)},
        {"use kind 3 on a character: sent, the row let go",
         OnCharacter,
         TargetCharacter,
         1,
         {"Skill_Use skill=22 target=400"},
         {},
         0,
         rowIs(255)},
        {"use kind 7: armed, the row kept", Approach, kNothing, 2, {}, {}, Approach + 1, rowIs(Approach)},
        {"plain", Plain, kNothing, 2, {"Skill_Use skill=24 target=0"}, {}, 0, rowIs(Plain)},
        {"passive", Passive, kNothing, 0, {}, {}, 0, rowIs(255)},
        {"not learned", Plain, NotLearned, 1, {}, {}, 0, rowIs(255)},
        {"cooling down", Plain, CoolingDown, 0, {}, {"cooling"}, 0, rowIs(255)},
        {"sitting", Plain, Sitting, 0, {}, {}, 0, rowIs(255)},
        {"a skill answer awaited: the sheet goes on",
         Plain,
         AwaitingAnswer,
         2,
         {"Skill_Use skill=24 target=0"},
         {},
         0},
        {"no list entry", Missing, kNothing, 2, {}, {}, 0, rowIs(Missing)},
        {"restricted zone", Plain, RestrictedHere, 1, {}, {"zone"}, 0, rowIs(255)},
        {"mounted, feature 45: dismount, the use waits",
         Plain,
         MountedWithDismount,
         0,
         {"Char_0216"},
         {},
         0,
         [&row]
         {
             const CPlayerData& pd = *ThePlayerData;
             // The sheet records kind 2 and the skill's index, and leaves the second index and the
             // dragged row alone.
             EXPECT_EQ(pd.PendingSlotKind, 2);
             EXPECT_EQ(pd.PendingSlotIndex, uint32_t(Plain)) << "the skill";
             EXPECT_EQ(pd.PendingSlotIndex2, 77u) << "kept";
             EXPECT_EQ(row, 200) << "untouched";
         }},
        {"the town skill mounted: plain on the sheet",
         Town,
         Mounted,
         2,
         {"Skill_Use skill=27 target=0"},
         {},
         0},
    };
    RunTable(cases,
             [&]
             {
                 skillslot::SkillSlotCall call;
                 call.caller = SkillCaller::SkillSheet;
                 // The use writes the row through this pointer, which rowIs checks afterwards.
                 call.draggedRow = &row;
                 call.longPress = longPress;
                 longPress = false;
                 // Reset after prepare ran, so each row starts from the marker value.
                 row = 200;
                 return call;
             });
}

} // namespace skillslottest
