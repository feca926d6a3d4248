// Party and union-party messages through the real receive path, as the peer's own layouts write
// them: forming, joining, leaving and expulsion, leaders, member values of both variants, member
// effects, invitations, the union party built from a party, its slots, roles and end, and the
// window choice kept in CONFIG.INI (read back by Python's configparser).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "world/CWorldMgr.h"

// A named namespace: the unity build puts this file beside the other handler suites.
namespace partyhandlers
{

// Drives the party and union-party handlers of CNetWork with the peer's own message layouts and
// checks the player data, sounds, outgoing answers and log lines they leave. The first test is a
// table of cases: all frames are encoded in one run of the peer codec, and the payloads are sliced
// back per case and delivered through the receive path. Reset and each case's setup run first, so
// every case starts from no party and no union party. The second test calls handlers directly and
// has Python's configparser read the CONFIG.INI states they leave. kMe matches the OwnId set in
// SetUp, which is how handlers tell the own record from others.
constexpr uint32_t kMe = 1, kAnn = 2, kBob = 3, kCid = 4;

// Serves as both the network interface and the message log, so handler output can be compared as
// text. The fatal and gem-cost overrides deliberately do nothing.
struct PartyShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        // Each log line is stored as "type text", for example type 7 with "Ann refused" becomes "7
        // Ann refused", which is the form every case's expected lines use.
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

// The fields text is pasted in raw between braces, so callers pass comma-separated key/value pairs
// without braces. With no fields the message still carries an empty "fields": {} object.
std::string PartyMsg(const std::string& name, const std::string& fields = "")
{
    return R"({"msg": ")" + name + R"(", "fields": {)" + fields + "}}";
}

// Builds a message whose only field is the character id, the shape of the leave, expel, leader and
// request messages.
std::string Id(const char* name, uint32_t id)
{
    return PartyMsg(name, R"("char_id": )" + std::to_string(id));
}

// A member record's fields; buffs as "skill_id, level, remaining" triples.
std::string MemberFields(uint32_t id, const char* name, std::vector<std::array<int, 3>> buffs = {})
{
    // Effects are joined with ", " into the JSON array, and an empty list gives "buffs": [].
    std::string b;
    for (const auto& [skill, level, remaining] : buffs)
        b += (b.empty() ? "" : ", ") + std::string(R"({"skill_id": )") + std::to_string(skill) +
             R"(, "level": )" + std::to_string(level) + R"(, "remaining": )" + std::to_string(remaining) +
             "}";
    // Every member gets the same level 20, vitals 10 to 15, map 7 and position 1.5/2.5/3.5. The
    // first case reads these back, for example Vitals[5] as vital2_max 15 and Position[2] as 3.5.
    return R"("char_id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "level": 20, "value": 3, )" +
           R"("vital0": 10, "vital0_max": 11, "vital1": 12, "vital1_max": 13, "vital2": 14, "vital2_max": 15, )" +
           R"("map": 7, "x": 1.5, "y": 2.5, "z": 3.5, "buffs": [)" + b + "]";
}

std::string Member(uint32_t id, const char* name, std::vector<std::array<int, 3>> buffs = {})
{
    // Wraps the fields in braces so the record can sit inside a "members" array.
    return "{" + MemberFields(id, name, std::move(buffs)) + "}";
}

std::string UnionMember(uint32_t slot, uint32_t id, const char* name)
{
    // Union records carry their slot as "position" ahead of the common fields; Party_0B0B lists
    // use this form.
    return R"({"position": )" + std::to_string(slot) + ", " + MemberFields(id, name) + "}";
}

PARTY_DATA* NewMember(uint32_t id, const char* name)
{
    // Allocates a bare record with only the id and name set. The fixture hands the pointer
    // straight to PartyMembers or UnionPartyMembers.
    auto* m = new PARTY_DATA;
    m->CharId = id;
    // snprintf cuts a long name to fit Name and always writes the terminator.
    std::snprintf(m->Name, sizeof m->Name, "%s", name);
    return m;
}

// Ids come out in list order, so checks can see where a record was appended, such as the own
// record last.
std::vector<uint32_t> PartyIds(CPlayerData& pd)
{
    std::vector<uint32_t> ids;
    for (int i = 0; i < pd.PartyMembers.GetCount(); ++i)
        ids.push_back(pd.PartyMembers.GetAt(i)->CharId);
    return ids;
}

// Union slots and their members' ids, in slot order.
std::vector<std::pair<uint32_t, uint32_t>> UnionSlots(CPlayerData& pd)
{
    // Pairs are (slot, char id) and come from the map's own cursor, walked with First, AtEnd and
    // Next.
    std::vector<std::pair<uint32_t, uint32_t>> slots;
    for (pd.UnionPartyMembers.First(); !pd.UnionPartyMembers.AtEnd(); pd.UnionPartyMembers.Next())
        slots.emplace_back(pd.UnionPartyMembers.CurrentKey(), pd.UnionPartyMembers.Current()->CharId);
    return slots;
}

// Copies each effect into a plain triple so a whole list can be compared with one EXPECT_EQ.
std::vector<std::array<uint32_t, 3>> Buffs(PARTY_DATA& m)
{
    std::vector<std::array<uint32_t, 3>> out;
    for (int i = 0; i < m.Buffs.GetCount(); ++i)
    {
        const PARTY_BUFF* b = m.Buffs.GetAt(i);
        out.push_back({b->SkillId, b->Level, b->Remaining});
    }
    return out;
}

// Holds the player data, world, recorders and global hooks the handlers read and write, and
// restores the globals after each test.
class PartyHandlers : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The own character is named "Me", the name the own party record is expected to carry.
        player.AsThePlayerData().Character("Me");
        // The skill tables are parsed from sample data so effect durations can be looked up, for
        // example by SkillRecord in the effects case. A failed parse aborts the test through
        // ASSERT.
        const std::string skills = mkdata::SkillBody(mkdata::SampleSkills());
        const std::string npcSkills = mkdata::SkillBody(mkdata::SampleNpcSkills());
        ASSERT_TRUE(player->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(skills.data()),
                                                      skills.size()));
        ASSERT_TRUE(player->NpcSkillTable.ParseSkillBody(reinterpret_cast<const uint8_t*>(npcSkills.data()),
                                                         npcSkills.size()));
        // Handlers compare incoming ids with OwnId to choose the own-record branch, such as "you
        // left" instead of "<p> left".
        player->OwnId = kMe;
        world.Own(kMe, 0, 0.9f, 0)->SetName("Me");
        // Their looks have come.
        world.Character(kAnn, 3, 0.9f, 0, [](CCharacter& c) { c.SetName("Ann"), c.AppearanceState = 2; });
        world.Character(kBob, 5, 0.9f, 0, [](CCharacter& c) { c.SetName("Bob"), c.AppearanceState = 2; });
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // The hooks record calls instead of driving a UI. Union group choices are collected as
        // numbers.
        player->Hooks.SelectUnionPartyGroup = [this](int32_t group) { groups.push_back(group); };
        // Coordinates are truncated to int before formatting, so 40.0, 60.0 and kind 2 are
        // recorded as "40,60,2".
        player->Hooks.AddMapAlarm = [this](float x, float y, int32_t kind) {
            alarms.push_back(std::to_string(int(x)) + "," + std::to_string(int(y)) + "," +
                             std::to_string(kind));
        };
        // The path is saved because both tests point ConfigIniPath into the temp dir.
        savedIniPath = ConfigIniPath;
    }
    void TearDown() override
    {
        // These are process-wide globals. They are cleared so that later suites in the same binary
        // do not see this fixture's shell, a pending box, REJECT_PARTY or the temp INI path.
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
        RejectParty = false;
        ConfigIniPath = savedIniPath;
    }

    // Records are added in the order given. Callers list the own record last, the order that
    // Party_Join is expected to produce.
    void Party(std::initializer_list<std::pair<uint32_t, const char*>> members, uint32_t leader)
    {
        for (const auto& [id, name] : members)
            player->PartyMembers.Add(NewMember(id, name));
        player->InParty = 1;
        player->PartyLeaderId = leader;
    }
    // Marks the player as in a union party with the windows ready and shown. Role 2 is the value
    // the cases expect for a plain member.
    void Union(std::initializer_list<std::tuple<uint32_t, uint32_t, const char*>> members)
    {
        for (const auto& [slot, id, name] : members)
            player->UnionPartyMembers.Insert(slot, NewMember(id, name));
        player->InUnionParty = 1;
        player->UnionUiReady = 1;
        player->UnionUiVisible = 1;
        player->UnionRole = 2;
    }
    // Called before every table case so that the case's setup and frames alone decide its results.
    void Reset()
    {
        CPlayerData& pd = player.Data();
        pd.PartyMembers.RemoveAll();
        pd.PartyLeaderId = pd.InParty = 0;
        pd.UnionPartyMembers.RemoveAll();
        pd.InUnionParty = 0;
        pd.UnionUiState = pd.UnionUiVisible = pd.UnionUiReady = 0;
        // -1 means "none" for these fields; the union-end case expects its handler to put these
        // same values back.
        pd.UnionRole = pd.UnionGroup = pd.UnionTargetSlot = pd.UnionValue = pd.UnionSelectedGroup = -1;
        pd.UnionLeaderId = pd.UnionSubLeaderId = pd.UnionDivType = 0;
        pd.UnionAutoJoin = 0;
        // An empty requester name lets the invitation cases show the name their frame sets.
        pd.RequesterName[0] = '\0';
        PendingUiRequest = UiRequest::None;
        RejectParty = false;
        // The recorders are cleared as well, so each case's expected lines, sounds and payloads
        // hold only its own output.
        shell.lines.clear();
        sounds.played.clear();
        sent.Clear();
        groups.clear();
        alarms.clear();
    }

    // Collects outgoing payloads; the REJECT_PARTY case reads them back.
    testkit::CapturingSender sent;
    testkit::FakeGlobalDefine features;
    // Members are built in declaration order, so features exists before it is installed here.
    // Likewise player exists before sounds takes its data.
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // Maps system message numbers to short texts. "<p>" is replaced by a character's name, as "Bob
    // left" and "Ann refused" show.
    testkit::SysMsgStub messages{{207, "party formed"},
                                 {205, "<p> joined"},
                                 {305, "you left"},
                                 {306, "<p> left"},
                                 {309, "you were expelled"},
                                 {310, "<p> was expelled"},
                                 {307, "you lead"},
                                 {308, "<p> leads"},
                                 {6532, "union formed"},
                                 {6531, "union ended"},
                                 {6533, "expelled from union"},
                                 {6534, "<p> expelled from union"},
                                 {6514, "you are sub-leader"},
                                 {6515, "<p> is sub-leader"},
                                 {6517, "division 2"},
                                 {6520, "auto-join on"},
                                 {206, "<p> refused"},
                                 {304, "<p> is busy"}};
    PartyShell shell;
    // The handler object under test; its payloads come from DeliverPayloads or direct On... calls.
    CNetWork net;
    testkit::RecordingSounds sounds{player.Data()};
    // Holds CONFIG.INI and the copies read back by Python; it is separate from any real settings
    // file.
    testkit::TempDir dir;
    std::string savedIniPath;
    std::vector<int32_t> groups;
    std::vector<std::string> alarms;
};

// Each case names itself, sets up state, receives its frames and checks the data and log that
// result.
TEST_F(PartyHandlers, PartyAndUnionMessagesFollowTheServer)
{
    using Check = std::function<void(PartyHandlers&, CPlayerData&)>;
    // before may be null. lines must match the log exactly and in order, and an empty list means
    // the frames print nothing.
    struct Case
    {
        const char* what;
        std::function<void(PartyHandlers&)> before;
        std::vector<std::string> frames;
        Check check;
        std::vector<std::string> lines;
    };
    // The last triple reuses skill 1 at level 100, and the first case checks that it survives as
    // its own seventh entry.
    const std::vector<std::array<int, 3>> sevenEffects = {{1, 1, 100}, {2, 1, 200}, {3, 2, 300},  {4, 1, 400},
                                                          {5, 3, 500}, {6, 1, 600}, {1, 100, 700}};
    std::vector<Case> cases = {
        {"a party of two others: the own record last, the leader by index",
         nullptr,
         {PartyMsg("Party_Join", R"("leader": 1, "members": [)" + Member(kAnn, "Ann") + ", " +
                                     Member(kBob, "Bob", sevenEffects) + "]")},
         [&](PartyHandlers& t, CPlayerData& pd)
         {
             // The own record is appended after the two sent ones. Leader index 1 therefore names
             // Bob, the second sent member.
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kAnn, kBob, kMe}));
             EXPECT_EQ(pd.PartyLeaderId, kBob);
             EXPECT_EQ(pd.InParty, 1u);
             PARTY_DATA& bob = *pd.PartyMembers.GetAt(1);
             EXPECT_STREQ(bob.Name, "Bob");
             EXPECT_EQ(bob.Level, 20);
             // Vitals holds value/max pairs, so index 5 is vital2_max, which is 15.
             EXPECT_EQ(bob.Vitals[5], 15u);
             EXPECT_EQ(bob.MapId, 7);
             EXPECT_EQ(bob.Position[2], 3.5f);
             EXPECT_EQ(Buffs(bob).size(), 7u);
             EXPECT_EQ(Buffs(bob)[6], (std::array<uint32_t, 3>{1, 100, 700}));
             EXPECT_STREQ(pd.PartyMembers.GetAt(2)->Name, "Me");
             // Sounds are recorded as "file@volume"; forming a party plays one sound.
             EXPECT_EQ(t.sounds.played, std::vector<std::string>{"ui_party002.wav@1000"});
         },
         {"7 party formed"}},
        {"a leader index past the list names nobody",
         nullptr,
         {PartyMsg("Party_Join", R"("leader": 2, "members": [)" + Member(kAnn, "Ann") + "]")},
         [](PartyHandlers&, CPlayerData& pd)
         {
             // With Ann at index 0 and the own record at 1, leader index 2 is past the end, so the
             // leader id stays 0.
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kAnn, kMe}));
             EXPECT_EQ(pd.PartyLeaderId, 0u);
         },
         {"7 party formed"}},
        {"a repeated join changes nothing; a new member is appended",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
         },
         {PartyMsg("Party_0B04", MemberFields(kAnn, "Ann")),
          PartyMsg("Party_0B04", MemberFields(kCid, "Cid"))},
         [](PartyHandlers&, CPlayerData& pd) {
             // Ann is already listed, so her frame adds nothing and prints nothing. Cid is
             // appended after Me, and only Cid's join is logged.
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kAnn, kMe, kCid}));
         },
         {"7 Cid joined"}},
        {"another member leaves",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kBob, "Bob"}, {kMe, "Me"}}, kAnn);
         },
         {Id("Party_Leave", kBob)},
         [](PartyHandlers&, CPlayerData& pd) {
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kAnn, kMe}));
         },
         {"7 Bob left"}},
        {"the own leave empties the party",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
         },
         {Id("Party_Leave", kMe)},
         [](PartyHandlers&, CPlayerData& pd)
         {
             EXPECT_EQ(pd.PartyMembers.GetCount(), 0);
             EXPECT_EQ(pd.InParty, 0u);
             // Leaving also clears the leader and the in-party flag, not just the list.
             EXPECT_EQ(pd.PartyLeaderId, 0u);
         },
         {"7 you left"}},
        {"another member expelled, named from the world",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kBob, "Bob"}, {kMe, "Me"}}, kBob);
         },
         {Id("Party_Expel", kAnn)},
         [](PartyHandlers&, CPlayerData& pd) {
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kBob, kMe}));
         },
         {"7 Ann was expelled"}},
        {"the own expulsion",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
         },
         {Id("Party_Expel", kMe)},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             EXPECT_EQ(pd.PartyMembers.GetCount(), 0);
             EXPECT_EQ(pd.InParty, 0u);
             // The own expulsion plays the error sound rather than a party sound.
             EXPECT_EQ(t.sounds.played, std::vector<std::string>{"ui_error001.wav@1000"});
         },
         {"7 you were expelled"}},
        {"leader 0 leaves the party without a leader; then another member leads",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kBob, "Bob"}, {kMe, "Me"}}, kAnn);
         },
         {Id("Party_ChangeLeader", 0), Id("Party_ChangeLeader", kBob)},
         [](PartyHandlers&, CPlayerData& pd) { EXPECT_EQ(pd.PartyLeaderId, kBob); },
         {"7 Bob leads"}},
        {"member values: the party variant and the union variant address their own lists",
         [](PartyHandlers& t)
         {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
             t.Union({{0, kAnn, "Ann"}});
         },
         {PartyMsg("PartyMember_VitalMax", R"("char_id": 2, "vital": 1, "maximum": 500)"),
          PartyMsg("PartyMember_Vital", R"("char_id": 2, "vital": 0, "value": 65535)"),
          PartyMsg("PartyMember_Vital", R"("char_id": 2, "vital": 3, "value": 9)"),
          PartyMsg("PartyMember_Position", R"("char_id": 2, "map": 9, "x": 4, "y": 5, "z": 6)"),
          PartyMsg("PartyMember_0C09", R"("char_id": 2, "level": 33)"),
          PartyMsg("0x0C0C", R"("char_id": 2, "max0": 70, "max1": 80, "max2": 90)"),
          PartyMsg("0x0C0D", R"("char_id": 2, "value0": 7, "value1": 8, "value2": 9)"),
          PartyMsg("0x0C0B", R"("char_id": 2, "vital": 2, "value": 6)"),
          PartyMsg("0x0C13", R"("char_id": 2, "level": 44)")},
         [](PartyHandlers&, CPlayerData& pd)
         {
             // In the party variant, VitalMax vital 1 writes index 3 and Vital vital 0 writes
             // index 0. Vital 3 would be index 6, past the six entries, and changes nothing.
             // Expected result: {65535,0,0,500,0,0}.
             const PARTY_DATA& p = *pd.PartyMembers.GetAt(0);
             EXPECT_EQ(std::vector<uint32_t>(p.Vitals, p.Vitals + 6),
                       (std::vector<uint32_t>{65535, 0, 0, 500, 0, 0}));
             EXPECT_EQ(p.MapId, 9);
             EXPECT_EQ(p.Position[1], 5.0f);
             EXPECT_EQ(p.Level, 33);
             // In the union variant, 0x0C0C writes the maxima to indices 1, 3 and 5, and 0x0C0D
             // writes the values to 0, 2 and 4. 0x0C0B vital 2 then replaces index 4's 9 with 6,
             // which gives {7,70,8,80,6,90}.
             const PARTY_DATA& u = *pd.UnionPartyMembers.Lookup(0);
             EXPECT_EQ(std::vector<uint32_t>(u.Vitals, u.Vitals + 6),
                       (std::vector<uint32_t>{7, 70, 8, 80, 6, 90}));
             // Level 33 went to the party record and 44 to the union record; neither variant
             // touched the other list.
             EXPECT_EQ(u.Level, 44);
         },
         {}},
        {"effects: a new level replaces, the same level stays, level 100 is another entry, remove, clear",
         [](PartyHandlers& t)
         {
             t.Party({{kAnn, "Ann"}, {kBob, "Bob"}, {kMe, "Me"}}, kAnn);
             // Ann starts with skill 1 at level 1 and skill 2 at level 3; Bob has one effect for
             // the clear to remove.
             PARTY_DATA& ann = *t.player->PartyMembers.GetAt(0);
             ann.Buffs.Add(new PARTY_BUFF{1, 1, 5});
             ann.Buffs.Add(new PARTY_BUFF{2, 3, 5});
             t.player->PartyMembers.GetAt(1)->Buffs.Add(new PARTY_BUFF{4, 1, 5});
         },
         {PartyMsg("PartyMember_Buff", R"("char_id": 2, "skill_id": 1, "level": 2)"),
          PartyMsg("PartyMember_Buff", R"("char_id": 2, "skill_id": 2, "level": 3)"),
          PartyMsg("PartyMember_Buff", R"("char_id": 2, "skill_id": 1, "level": 100)"),
          PartyMsg("PartyMember_Buff", R"("char_id": 2, "skill_id": 999, "level": 1)"),
          PartyMsg("PartyMember_BuffRemove", R"("char_id": 2, "skill_id": 2, "level": 3)"),
          PartyMsg("PartyMember_BuffClear", R"("char_id": 3)")},
         [](PartyHandlers&, CPlayerData& pd)
         {
             // Replaced or added effects get the table duration times 1000 as their remaining
             // time, not the 5 set in setup.
             const uint32_t level2 = pd.SkillRecord(1, 2)->Duration * 1000u;
             const uint32_t npc = pd.SkillRecord(1, 100)->Duration * 1000u;
             // Skill 1 level 1 became level 2. Skill 2 level 3 stayed and was then removed. Level
             // 100 sits beside level 2, and skill 999 left no entry.
             EXPECT_EQ(Buffs(*pd.PartyMembers.GetAt(0)),
                       (std::vector<std::array<uint32_t, 3>>{{1, 2, level2}, {1, 100, npc}}));
             EXPECT_EQ(pd.PartyMembers.GetAt(1)->Buffs.GetCount(), 0);
         },
         {}},
        {"a full effect list takes no more",
         [](PartyHandlers& t)
         {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
             // Fills Ann's effect list to 255 entries, the count the case expects to be the limit.
             for (int i = 0; i < 255; ++i)
                 t.player->PartyMembers.GetAt(0)->Buffs.Add(new PARTY_BUFF{uint16_t(1000 + i), 1, 5});
         },
         {PartyMsg("PartyMember_Buff", R"("char_id": 2, "skill_id": 3, "level": 1)")},
         [](PartyHandlers&, CPlayerData& pd) { EXPECT_EQ(pd.PartyMembers.GetAt(0)->Buffs.GetCount(), 255); },
         {}},
        {"an invitation opens the box named after the inviter",
         nullptr,
         {Id("Party_Request", kAnn)},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             EXPECT_EQ(PendingUiRequest, UiRequest::PartyInvitation);
             EXPECT_STREQ(pd.RequesterName, "Ann");
             EXPECT_EQ(t.sounds.played, std::vector<std::string>{"ui_party001.wav@1000"});
             // An empty last payload shows no answer was sent while the box waits for the player.
             EXPECT_EQ(t.sent.Last(), "");
         },
         {}},
        {"a union invitation by name opens its own box",
         nullptr,
         {PartyMsg("UnionParty_RequestByName", R"("name": "Faraway")")},
         [](PartyHandlers&, CPlayerData& pd)
         {
             EXPECT_EQ(PendingUiRequest, UiRequest::UnionPartyInvitation);
             // The name comes from the frame itself, so the inviter need not be in view.
             EXPECT_STREQ(pd.RequesterName, "Faraway");
         },
         {}},
        {"REJECT_PARTY answers 1 at once, without a box or a sound",
         [](PartyHandlers&) { RejectParty = true; },
         {Id("Party_Request", kAnn), Id("UnionParty_Request", kAnn)},
         [](PartyHandlers& t, CPlayerData&)
         {
             EXPECT_EQ(PendingUiRequest, UiRequest::None);
             EXPECT_TRUE(t.sounds.played.empty());
             EXPECT_EQ(t.sent.Payloads(),
                       (std::vector<std::string>{std::string("\x03\x0B\x01\x01\x00\x00\x00", 7),
                                                 std::string("\x15\x0B\x01\x01\x00\x00\x00", 7)}));
         },
         {}},
        {"a refused own invitation names the character",
         nullptr,
         {PartyMsg("Party_Answer", R"("answer": 0, "char_id": 2)"),
          PartyMsg("Party_Answer", R"("answer": 1, "char_id": 99)")},
         [](PartyHandlers& t, CPlayerData&) {
             // Two answers give only one log line and one sound; the second answer names character
             // 99, who is not in the world.
             EXPECT_EQ(t.sounds.played, std::vector<std::string>{"ui_error001.wav@1000"})
                 << "99 is not in view";
         },
         {"7 Ann refused"}},
        {"a union party from a party of four: slots 0-3, the party emptied",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kBob, "Bob"}, {kCid, "Cid"}, {kMe, "Me"}}, kAnn);
         },
         {PartyMsg("UnionParty_Create", R"("auto_join": 1, "division": 2, "leader": 0, "sub_leader": 3)")},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             // Slots follow party order from 0. Leader 0 names Ann and sub-leader 3 names Me,
             // which gives the own role 1, group 0 and one group hook call.
             EXPECT_EQ(UnionSlots(pd), (std::vector<std::pair<uint32_t, uint32_t>>{
                                           {0, kAnn}, {1, kBob}, {2, kCid}, {3, kMe}}));
             EXPECT_EQ(pd.PartyMembers.GetCount(), 0);
             EXPECT_EQ(pd.InParty, 0u);
             EXPECT_EQ(pd.PartyLeaderId, 0u);
             EXPECT_EQ(pd.UnionLeaderId, kAnn);
             EXPECT_EQ(pd.UnionSubLeaderId, kMe);
             EXPECT_EQ(pd.UnionRole, 1);
             EXPECT_EQ(pd.UnionGroup, 0);
             EXPECT_EQ(t.groups, std::vector<int32_t>{0});
             EXPECT_EQ(pd.UnionDivType, 2u);
             EXPECT_EQ(pd.UnionAutoJoin, 1);
             EXPECT_EQ(pd.InUnionParty, 1);
             EXPECT_EQ(pd.UnionUiReady, 1u);
             EXPECT_EQ(pd.UnionUiVisible, 1u) << "no saved choice";
         },
         {"7 union formed"}},
        {"a union party takes at most 30 members of a longer party",
         [](PartyHandlers& t)
         {
             // Ids 100 to 130 make 31 records, with Me as the 32nd.
             for (uint32_t id = 100; id < 131; ++id)
                 t.player->PartyMembers.Add(NewMember(id, "Many"));
             t.player->PartyMembers.Add(NewMember(kMe, "Me"));
             t.player->InParty = 1;
         },
         {PartyMsg("UnionParty_Create", R"("leader": 0, "sub_leader": 29)")},
         [](PartyHandlers&, CPlayerData& pd)
         {
             // Slots 0 to 29 take ids 100 to 129. Id 130 and the own record get no slot, so the
             // group stays -1 while the role reads 2.
             const auto slots = UnionSlots(pd);
             ASSERT_EQ(slots.size(), 30u);
             EXPECT_EQ(slots.back(), (std::pair<uint32_t, uint32_t>{29, 129}));
             EXPECT_EQ(pd.UnionRole, 2) << "the player, 32nd, has no slot";
             EXPECT_EQ(pd.UnionGroup, -1);
             EXPECT_EQ(pd.PartyMembers.GetCount(), 0);
         },
         {"7 union formed"}},
        {"an empty sub-leader slot stops the founding after the leader (kept as the server's clients do)",
         [](PartyHandlers& t) {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
         },
         {PartyMsg("UnionParty_Create", R"("auto_join": 1, "division": 2, "leader": 1, "sub_leader": 10)")},
         [](PartyHandlers&, CPlayerData& pd)
         {
             // Slots 0 and 1 are filled and the leader is set from slot 1. Sub-leader slot 10 is
             // empty, so the role, division, union flag and log stay untouched.
             EXPECT_EQ(UnionSlots(pd), (std::vector<std::pair<uint32_t, uint32_t>>{{0, kAnn}, {1, kMe}}));
             EXPECT_EQ(pd.UnionLeaderId, kMe);
             EXPECT_EQ(pd.UnionRole, -1);
             EXPECT_EQ(pd.UnionDivType, 0u);
             EXPECT_EQ(pd.InUnionParty, 0);
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kAnn, kMe})) << "the party stays";
         },
         {}},
        {"a member moved into an empty slot leaves its old slot empty; the own group follows",
         [](PartyHandlers& t) {
             t.Union({{0, kAnn, "Ann"}, {1, kMe, "Me"}});
         },
         {PartyMsg("UnionParty_ChangeGroup", R"("slot_a": 1, "slot_b": 14)")},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             // Slot 1 no longer exists and Me sits in slot 14, which the handler turns into group
             // 2.
             EXPECT_EQ(UnionSlots(pd), (std::vector<std::pair<uint32_t, uint32_t>>{{0, kAnn}, {14, kMe}}));
             EXPECT_EQ(pd.UnionGroup, 2);
             EXPECT_EQ(t.groups, std::vector<int32_t>{2});
         },
         {}},
        {"slots 30 and 65535 are refused and change nothing",
         [](PartyHandlers& t)
         {
             t.Party({{kAnn, "Ann"}, {kMe, "Me"}}, kAnn);
             t.Union({{0, kAnn, "Ann"}, {1, kMe, "Me"}});
         },
         {PartyMsg("UnionParty_ChangeGroup", R"("slot_a": 1, "slot_b": 30)"),
          PartyMsg("UnionParty_ChangeGroup", R"("slot_a": 65535, "slot_b": 0)"),
          PartyMsg("UnionParty_Join", R"("position": 65535, )" + MemberFields(kCid, "Cid")),
          PartyMsg("Party_0B0B", R"("leader": 0, "sub_leader": 1, "members": [)" +
                                     UnionMember(2, kBob, "Bob") + ", " + UnionMember(30, kCid, "Cid") + "]"),
          PartyMsg("Party_0B0B", R"("leader": 30, "sub_leader": 1, "members": [])"),
          PartyMsg("UnionParty_Create", R"("leader": 30, "sub_leader": 0)")},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             // Bob at slot 2 was listed beside the slot-30 member, and his absence shows that the
             // whole list was refused.
             EXPECT_EQ(UnionSlots(pd), (std::vector<std::pair<uint32_t, uint32_t>>{{0, kAnn}, {1, kMe}}));
             EXPECT_EQ(PartyIds(pd), (std::vector<uint32_t>{kAnn, kMe}));
             EXPECT_TRUE(t.groups.empty());
         },
         {}},
        {"the full member list fills slots, leaders and the own group",
         nullptr,
         {PartyMsg("Party_0B0B",
                   R"("leader": 7, "sub_leader": 13, "division": 4, "auto_join": 1, "members": [)" +
                       UnionMember(7, kAnn, "Ann") + ", " + UnionMember(13, kMe, "Me") + "]")},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             // The leader fields are slots: 7 gives Ann and 13 gives Me, and slot 13 gives the own
             // group 2.
             EXPECT_EQ(UnionSlots(pd), (std::vector<std::pair<uint32_t, uint32_t>>{{7, kAnn}, {13, kMe}}));
             EXPECT_EQ(pd.UnionLeaderId, kAnn);
             EXPECT_EQ(pd.UnionSubLeaderId, kMe);
             EXPECT_EQ(pd.UnionDivType, 4u);
             EXPECT_EQ(pd.UnionGroup, 2);
             EXPECT_EQ(t.groups, std::vector<int32_t>{2});
         },
         {}},
        {"the sub-leader made leader leads; the old leader becomes a member on its own client",
         [](PartyHandlers& t)
         {
             t.Union({{0, kAnn, "Ann"}, {1, kMe, "Me"}});
             t.player->UnionRole = 1;
         },
         {Id("UnionParty_ChangeLeader", kMe), Id("UnionParty_ChangeLeader", kAnn),
          Id("UnionParty_ChangeSubLeader", kAnn)},
         [](PartyHandlers&, CPlayerData& pd)
         {
             // The own role went from 1 to leader and back to 2 once Ann led. Ann is also
             // sub-leader, so both ids are Ann.
             EXPECT_EQ(pd.UnionRole, 2);
             EXPECT_EQ(pd.UnionLeaderId, kAnn);
             EXPECT_EQ(pd.UnionSubLeaderId, kAnn);
         },
         {"7 you lead", "7 Ann leads", "7 Ann is sub-leader"}},
        {"another member leaves and one is expelled",
         [](PartyHandlers& t) {
             t.Union({{0, kAnn, "Ann"}, {1, kMe, "Me"}, {2, kBob, "Bob"}});
         },
         {Id("UnionParty_Leave", kAnn), Id("UnionParty_Expel", kBob)},
         [](PartyHandlers&, CPlayerData& pd) {
             // Only the own slot 1 remains; the leave and the expulsion each removed their
             // member's slot.
             EXPECT_EQ(UnionSlots(pd), (std::vector<std::pair<uint32_t, uint32_t>>{{1, kMe}}));
         },
         {"7 Ann left", "7 Bob expelled from union"}},
        {"the server ends the union party: marks cleared, every value back",
         [](PartyHandlers& t)
         {
             t.Union({{0, kAnn, "Ann"}, {1, kMe, "Me"}});
             // These values are set away from their defaults so the checks show that the end
             // message put them back.
             t.world->GetCharacter(kAnn)->PartyMark = 1;
             t.player->UnionLeaderId = kAnn;
             t.player->UnionGroup = 0;
             t.player->UnionTargetSlot = t.player->UnionValue = 3;
         },
         {PartyMsg("UnionParty_Break")},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             EXPECT_EQ(t.world->GetCharacter(kAnn)->PartyMark, 0);
             EXPECT_EQ(pd.UnionPartyMembers.GetCount(), 0);
             EXPECT_EQ(pd.InUnionParty, 0);
             EXPECT_EQ(pd.UnionUiReady, 0u);
             EXPECT_EQ(pd.UnionUiVisible, 0u);
             EXPECT_EQ(pd.UnionRole, -1);
             EXPECT_EQ(pd.UnionGroup, -1);
             EXPECT_EQ(pd.UnionLeaderId, 0u);
             EXPECT_EQ(pd.UnionTargetSlot, -1);
             EXPECT_EQ(pd.UnionValue, -1);
         },
         {"7 union ended"}},
        {"division rule, auto-join and a map alarm passed on as x, y, kind",
         nullptr,
         {PartyMsg("UnionParty_SetDivType", R"("division": 2)"),
          PartyMsg("UnionParty_SetAutoJoin", R"("auto_join": 1)"),
          PartyMsg("Party_MapAlarm", R"("char_id": 40, "value1": 60, "value2": 2)")},
         [](PartyHandlers& t, CPlayerData& pd)
         {
             EXPECT_EQ(pd.UnionDivType, 2u);
             EXPECT_EQ(pd.UnionAutoJoin, 1);
             // The char_id, value1 and value2 fields reach the hook as x, y and kind.
             EXPECT_EQ(t.alarms, std::vector<std::string>{"40,60,2"});
         },
         {"7 division 2", "7 auto-join on"}},
    };

    // One run of the peer's encoder for the whole table.
    std::string all;
    // Joins every frame of every case into one JSON array, in table order.
    for (const Case& c : cases)
        for (const std::string& f : c.frames)
            all += (all.empty() ? "[" : ", ") + f;
    std::string error;
    // One payload is expected for each frame, in order; error holds the codec's message if
    // encoding fails.
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &error);
    size_t total = 0;
    for (const Case& c : cases)
        total += c.frames.size();
    // The slicing below assumes exactly one payload per frame, so a count mismatch stops the test
    // before any case runs.
    ASSERT_EQ(payloads.size(), total) << error;
    // Points the handlers' INI reads and writes at the temp dir for the whole table.
    ConfigIniPath = dir.File("CONFIG.INI");
    size_t next = 0;
    for (const Case& c : cases)
    {
        // Failures are labelled with the case text, since all cases share one test.
        SCOPED_TRACE(c.what);
        Reset();
        if (c.before)
            c.before(*this);
        // Takes this case's share of payloads, for example payloads 0 to 0 for the first case's
        // single frame.
        const std::vector<std::string> mine(payloads.begin() + long(next),
                                            payloads.begin() + long(next + c.frames.size()));
        next += c.frames.size();
        // Goes through the real receive path, so dispatch and unpacking are tested along with the
        // handlers.
        testkit::DeliverPayloads(net, mine);
        c.check(*this, player.Data());
        EXPECT_EQ(shell.lines, c.lines);
    }
}

// Leaving with the raid windows shown writes "TRUE", an expulsion with them hidden "FALSE", and the
// next union party keeps them hidden; a move to another game server outside a union party leaves
// the choice alone. Python's configparser reads the file back.
TEST_F(PartyHandlers, TheWindowChoiceIsKeptInConfigIni)
{
    ConfigIniPath = dir.File("CONFIG.INI");
    // REJECT_PARTY=FALSE is seeded so the reader can show that each window-choice write keeps
    // other keys.
    dir.Write("CONFIG.INI", "[USER]\r\nREJECT_PARTY=FALSE\r\n");
    // Each state of the file is kept aside and all are read back by one run of Python.
    const auto keep = [this](const char* name) { dir.Write(name, dir.Read("CONFIG.INI")); };
    // The frames themselves are the table's; here the handlers are called as the unpackers do.
    uint8_t join[2 + 67] = {4, 0, kMe}; // slot 4, the own id, the rest zero
    // Union shows the windows, so the own leave has "shown" to save.
    Union({{0, kAnn, "Ann"}, {1, kMe, "Me"}});
    net.OnUnionParty_Leave(kMe);
    EXPECT_EQ(player->InUnionParty, 0);
    keep("left.ini");

    // The windows are hidden before the own expulsion, so the saved value turns to hidden.
    Union({{1, kMe, "Me"}});
    player->UnionUiVisible = 0;
    net.OnUnionParty_Expel(kMe);
    EXPECT_EQ(player->UnionPartyMembers.GetCount(), 0);
    keep("expelled.ini");

    net.OnUnionParty_Break(0); // a move to another game server while in no union party
    keep("moved.ini");

    // The "-" fallback would mark a missing key; the expected output has none, so all three files
    // carry the choice.
    const std::string read = R"(import configparser, sys
for path in sys.argv[1:]:
    c = configparser.ConfigParser()
    c.read(path)
    print(c.get("UNIONPARTY", "UNION_WINODW_VISIBLE", fallback="-"), c.get("USER", "REJECT_PARTY"))
)";
    // Line one is from leaving with the windows shown, and lines two and three are equal, so the
    // break outside a union party changed nothing. REJECT_PARTY stays FALSE in each.
    EXPECT_EQ(testkit::RunPython(dir, "read.py", read,
                                 {dir.File("left.ini"), dir.File("expelled.ini"), dir.File("moved.ini")}),
              "TRUE FALSE\nFALSE FALSE\nFALSE FALSE\n");

    // Joining reads the saved FALSE, so the windows become ready but stay hidden.
    net.OnUnionParty_Join(join);
    EXPECT_EQ(player->InUnionParty, 1);
    EXPECT_EQ(player->UnionRole, 2);
    EXPECT_EQ(player->UnionUiReady, 1u);
    EXPECT_EQ(player->UnionUiVisible, 0u) << "kept hidden by the saved choice";
    // The log is never cleared in this test, so it holds lines from all four calls in order.
    EXPECT_EQ(shell.lines,
              (std::vector<std::string>{"7 you left", "7 expelled from union", "7 party formed"}));
}

} // namespace partyhandlers
