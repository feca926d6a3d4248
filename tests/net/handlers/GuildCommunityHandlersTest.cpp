// The guild, guild list, friend, block and party-finder messages, written by the peer's own layouts
// and delivered through the real receive path: every result and code with its text, the own rank,
// the lists, the shown guild names, and the frames whose texts fill their fields or whose ids are
// already held.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "net/handlers/CNetWork.h"
#include "platform/text/TextCodec.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "world/CWorldMgr.h"

namespace guildcommunitytest
{

// Character ids. The own, mate, party-mate and stranger ids are placed in the world. The
// applicant, friend and blocked ids exist only in the player's lists.
constexpr uint32_t kOwn = 10, kMate = 20, kPartyMate = 30, kStranger = 40, kApplicant = 50, kPal = 60,
                   kFoe = 70;
constexpr uint32_t kOwnGuild = 7, kOtherGuild = 8, kThirdGuild = 9;

// One object serves as both the network interface and the message log. It records printed lines,
// plus the guild-ranking and NPC-level-reset notices as calls. The other notices it must override
// do nothing.
struct GuildShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void GuildRankingArrived(uint32_t ownGuildId) override
    {
        calls.push_back("ranking " + std::to_string(ownGuildId));
    }
    void GuildNpcLevelsReset() override { calls.push_back("npc levels"); }
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines, calls;
};

// Builds {"msg": <msg>, "fields": {<fields>}}. Leaving fields empty gives an empty object.
std::string Frame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// A frame with one numeric field, plus any more text that starts with a comma. For example
// One("Guild_0D0A", "code", 1, R"(, "char_id": 20)") gives {"msg": "Guild_0D0A", "fields":
// {"code": 1, "char_id": 20}}.
std::string One(const char* msg, const char* field, uint32_t value, const std::string& more = "")
{
    return Frame(msg, std::string("\"") + field + "\": " + std::to_string(value) + more);
}

// A member record for the member lists, with the class fixed at 2.
std::string Member(uint32_t id, int rank, int level, const char* name)
{
    return R"({"char_id": )" + std::to_string(id) + R"(, "rank": )" + std::to_string(rank) +
           R"(, "level": )" + std::to_string(level) + R"(, "class": 2, "name": ")" + name + "\"}";
}

// A ranking record, with the master fixed as "Boss".
std::string Ranked(uint32_t id, const char* name, int place, uint32_t points, const char* text = "")
{
    return R"({"guild_id": )" + std::to_string(id) + R"(, "name": ")" + name +
           R"(", "master": "Boss", "text": ")" + text + R"(", "position": )" + std::to_string(place) +
           R"(, "points": )" + std::to_string(points) + "}";
}

// Writes each byte as two lowercase hex digits, high half first, the form the peer takes for raw
// byte fields.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
        out += std::string{digits[c >> 4], digits[c & 15]};
    return out;
}

// Reads a fixed field up to its first zero, or to the field's full size if it holds none. A name
// that fills its field is therefore still read safely.
std::string Text(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

class GuildCommunityHandlers : public ::testing::Test
{
public:
    // Every listed message number gets the text "<number> <b>", so a printed line shows which
    // message was picked and which name went with it. For example "7 372 New" is type 7, message
    // 372, name New. Message 8052 shows a number instead.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Own").GuildHouseNpcs();
        for (int32_t id :
             {371,  372,  373,  379,  8007, 380,  381,  382,  383,  384, 385,  386,  387,  388,  389,  390,
              391,  392,  393,  394,  395,  396,  397,  398,  399,  400, 401,  402,  403,  404,  405,  8000,
              8001, 8002, 8003, 8006, 8026, 8027, 8028, 2038, 8029, 303, 8030, 8035, 8050, 8053, 8054, 8057})
            messages.Set(id, (std::to_string(id) + " <b>").c_str());
        messages.Set(8052, "8052 <v>");
        player->OwnId = kOwn;
        // The four characters in the world whose shown guild names Shown() reports.
        own = world.Own(kOwn, 0, 0.9f, 0);
        mate = world.Character(kMate, 3, 0.9f, 3);
        partyMate = world.Character(kPartyMate, 4, 0.9f, 4);
        stranger = world.Character(kStranger, 5, 0.9f, 5);
        // The shell is installed both as the network interface and as the message log. TearDown
        // removes both and clears any pending UI request.
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
    }
    void AddMember(uint32_t id, uint8_t rank, const char* name)
    {
        // Each member starts at level 30 and on-line (state 1), which is why Members() shows "l30
        // s1" until a frame changes it.
        GUILDUSER_DATA m{};
        m.CharId = id, m.Rank = rank, m.Level = 30, m.Online = 1;
        std::strcpy(m.Name, name);
        player->AddGuildUser(m);
    }
    void AddRanked(uint32_t id, const char* name, uint8_t place)
    {
        // A ranking record with 100 points and an old notice, stored under its guild id.
        auto* g = new GUILD_DATA2{};
        g->GuildId = id, g->RankPos = place, g->Points = 100;
        std::strcpy(g->Name, name);
        std::strcpy(g->Text, "old notice");
        player->GuildRanking.Insert(id, g);
    }
    // Every case starts in the guild "Old" at rank 3 beside a mate, with one applicant, a friend, a
    // blocked player, a party-finder entry, three ranked guilds and two guilds in the directory.
    void Reset()
    {
        CPlayerData& pd = player.Data();
        pd.GuildRank = 3;
        pd.GuildName = "Old";
        pd.GuildMembers.RemoveAll();
        pd.GuildApplicants.RemoveAll();
        // Every list's sort mode is set to 0, so a change one case makes to the sorting cannot
        // carry into the next.
        pd.ListSortModes[0] = pd.ListSortModes[1] = pd.ListSortModes[2] = pd.ListSortModes[3] = 0;
        pd.ListSortModes[4] = 0;
        AddMember(kOwn, 3, "Own");
        AddMember(kMate, 3, "Mate");
        GUILDJOINUSER_DATA a{};
        a.CharId = kApplicant, a.Level = 12;
        std::strcpy(a.Name, "Wanna");
        pd.AddGuildJoinUser(a);
        pd.PartyMembers.RemoveAll();
        auto* p = new PARTY_DATA{};
        p->CharId = kPartyMate;
        pd.PartyMembers.Add(p);
        pd.Friends.RemoveAll();
        FRIEND_DATA f{};
        f.CharId = kPal, f.Online = 0;
        std::strcpy(f.Name, "Pal");
        std::strcpy(f.Memo, "memo");
        pd.AddFriend(f);
        pd.BlockList.RemoveAll();
        BLOCK_DATA b{};
        b.CharId = kFoe;
        std::strcpy(b.Name, "Foe");
        pd.AddBlock(b);
        pd.PartyFinder.RemoveAll();
        FINDPARTY_DATA e{};
        e.Level = 5;
        std::strcpy(e.Name, "Seeker");
        pd.AddFindParty(e);
        pd.Guilds.RemoveAll();
        for (uint32_t id : {kOwnGuild, kOtherGuild})
        {
            auto* g = new GUILD_DATA{};
            g->GuildId = id;
            std::strcpy(g->Name, id == kOwnGuild ? "Old" : "Other");
            pd.Guilds.Insert(id, g);
        }
        pd.GuildRanking.RemoveAll();
        AddRanked(kOwnGuild, "Old", 2);
        AddRanked(kOtherGuild, "Other", 5);
        AddRanked(kThirdGuild, "Third", 31);
        // Rebuilds the sorted ranking that Ranking() reads. Without this the three records just
        // inserted would not show in it.
        pd.ResortGuildList(1);
        pd.GuildHouseLevel = 30;
        pd.GuildRankValue = 0;
        pd.GuildHouseValueB = 0;
        for (uint32_t& v : pd.GuildValues)
            v = 0;
        for (int i = 0; i < pd.GuildNpcLevels.GetCount(); ++i)
            pd.GuildNpcLevels.GetAt(i)->Level = 1, pd.GuildNpcLevels.GetAt(i)->Value = 1;
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        // Guild-point items: 3 of type id 2, 1 of type id 4, 5 of a type id without points.
        pd.Bags[1][0].TypeId = 2, pd.Bags[1][0].Count = 3;
        pd.Bags[1][1].TypeId = 4, pd.Bags[1][1].Count = 1;
        pd.Bags[1][2].TypeId = 7, pd.Bags[1][2].Count = 5;
        // A slot outside the point items, which the hand-in case expects to be emptied.
        pd.Bags[2][23].TypeId = 1;
        // The money that a refused points service must leave unchanged.
        pd.Money = 1000;
        std::memset(pd.RequesterName, 0, sizeof pd.RequesterName);
        // The party mate starts with no guild and id 0, and the others with "Old", so Shown()
        // starts as "Old|Old||Old".
        for (CCharacter* c : {own, mate, partyMate, stranger})
        {
            c->GuildName = c == partyMate ? "" : "Old";
            c->GuildId = c == partyMate ? 0 : kOwnGuild;
        }
        // MsgArgB is global and is cleared along with the UI request, the recorded calls, the
        // sounds and the log.
        std::memset(MsgArgB, 0, sizeof MsgArgB);
        PendingUiRequest = UiRequest::None;
        shell.lines.clear();
        shell.calls.clear();
        sounds.played.clear();
        log.Clear();
    }
    // Formats each member as "<id> <name> r<rank> l<level> s<state>", for example "10 Own r3 l30
    // s1".
    std::vector<std::string> Members()
    {
        std::vector<std::string> out;
        for (int i = 0; i < player->GuildMembers.GetCount(); ++i)
        {
            const GUILDUSER_DATA* m = player->GuildMembers.GetAt(i);
            out.push_back(std::to_string(m->CharId) + " " + Text(m->Name, sizeof m->Name) + " r" +
                          std::to_string(m->Rank) + " l" + std::to_string(m->Level) + " s" +
                          std::to_string(m->Online));
        }
        return out;
    }
    // Reads the sorted ranking as "<id> <name> #<place> <points>", so it checks both the records
    // and their order.
    std::vector<std::string> Ranking()
    {
        std::vector<std::string> out;
        for (int i = 0; i < player->GuildRankingSorted.GetCount(); ++i)
        {
            const GUILD_DATA2* g = player->GuildRankingSorted.GetAt(i);
            out.push_back(std::to_string(g->GuildId) + " " + Text(g->Name, sizeof g->Name) + " #" +
                          std::to_string(g->RankPos) + " " + std::to_string(g->Points));
        }
        return out;
    }
    // The guild names shown over the own character, the mate, the party mate and the stranger, in
    // that order and joined by "|".
    std::string Shown()
    {
        return own->GuildName + "|" + mate->GuildName + "|" + partyMate->GuildName + "|" +
               stranger->GuildName;
    }

    testkit::CapturingSender sent;
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    testkit::SysMsgStub messages;
    GuildShell shell;
    CNetWork net;
    testkit::RecordingSounds sounds{player.Data()};
    testkit::LogCapture log;
    CCharacter* own = nullptr;
    CCharacter* mate = nullptr;
    CCharacter* partyMate = nullptr;
    CCharacter* stranger = nullptr;
};

using Check = std::function<void(GuildCommunityHandlers&)>;

// One case: its frame, the lines it must print, an optional check, the UI request it must leave
// pending, and the sounds and shell calls it must cause.
struct Case
{
    const char* what;
    std::string frame;
    std::vector<std::string> lines;
    Check check = nullptr;
    UiRequest pending = UiRequest::None;
    std::vector<std::string> sounds = {};
    std::vector<std::string> calls = {};
};

// All frames are encoded in one array, and the encoder must return one payload per case, or the
// test stops and shows the encoder's error. Each case then resets the fixture and receives only
// its own payload, so the cases do not depend on each other.
void RunCases(GuildCommunityHandlers& t, const std::vector<Case>& cases)
{
    std::string all;
    for (const Case& c : cases)
        all += (all.empty() ? "[" : ", ") + c.frame;
    std::string error;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &error);
    ASSERT_EQ(payloads.size(), cases.size()) << error;
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        t.Reset();
        testkit::DeliverPayloads(t.net, {payloads[i]});
        EXPECT_EQ(t.shell.lines, c.lines);
        EXPECT_EQ(PendingUiRequest, c.pending);
        EXPECT_EQ(t.sounds.played, c.sounds);
        EXPECT_EQ(t.shell.calls, c.calls);
        if (c.check)
            c.check(t);
    }
}

// A creation answer with a result, a guild id of 12 unless given, and the name "New".
std::string Created(const char* msg, int result, uint32_t guildId = 12)
{
    return Frame(msg, R"("result": )" + std::to_string(result) + R"(, "guild_id": )" +
                          std::to_string(guildId) + R"(, "guild": "New")");
}

TEST_F(GuildCommunityHandlers, Membership)
{
    const std::vector<std::string> defaultMembers = {"10 Own r3 l30 s1", "20 Mate r3 l30 s1"};
    // The 0x0D0C codes fall into ranges. 101 dissolves the guild. 57 is a level and sets the
    // member's level to 57. 102 and 103 remove the member. 104 to 106 set the state to code minus
    // 103, so 106 gives s3. 200 and above set the rank to code minus 200, so 202 gives 2 and 255
    // gives 55. Code 150 changes nothing.
    std::vector<Case> cases = {
        {"creation refused", Created("Guild_Create", 0), {"7 371 New"}},
        {"created: the name goes to the player and the party members",
         Created("Guild_Create", 1),
         {"7 372 New"},
         [](GuildCommunityHandlers& t)
         {
             // Only the party mate shows the new name. The own character still shows "Old", and
             // 0x0D01 leaves the party mate's guild id at 0.
             EXPECT_EQ(t.player->GuildName, "New");
             EXPECT_EQ(t.Shown(), "Old|Old|New|Old");
             EXPECT_EQ(t.partyMate->GuildId, 0u) << "0x0D01 leaves the ids";
         }},
        {"creation result 2", Created("Guild_Create", 2), {"7 373 New"}},
        {"creation result 8", Created("Guild_Create", 8), {"7 379 New"}},
        {"creation result 9 of 0x0D01 says nothing", Created("Guild_Create", 9), {}},
        {"0x0D21 created: the party members also get the id",
         Created("Guild_0D21", 1, 12),
         {"7 372 New"},
         [](GuildCommunityHandlers& t)
         {
             // Unlike 0x0D01, 0x0D21 also gives the party mate the new guild id.
             EXPECT_EQ(t.Shown(), "Old|Old|New|Old");
             EXPECT_EQ(t.partyMate->GuildId, 12u);
         }},
        {"0x0D21 result 9", Created("Guild_0D21", 9), {"7 8007 New"}},
        {"an invitation names the inviter in the box",
         Frame("Guild_0D02", R"("id": 1, "guild": "Inviter")"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_STREQ(t.player->RequesterName, "Inviter"); },
         UiRequest::GuildConfirm},
        {"0x0D22 is read as an invitation too",
         Frame("0x0D22", R"("id": 1, "guild": "Second")"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_STREQ(t.player->RequesterName, "Second"); },
         UiRequest::GuildConfirm},
        {"an invitation's 25-byte name keeps 23 bytes in the 24-byte field",
         Frame("Guild_0D02", R"("guild": "ABCDEFGHIJKLMNOPQRSTUVWXY")"),
         {},
         [](GuildCommunityHandlers& t) {
             // The 25 letters A to Y come back as A to W.
             EXPECT_EQ(Text(t.player->RequesterName, sizeof t.player->RequesterName),
                       "ABCDEFGHIJKLMNOPQRSTUVW");
         },
         UiRequest::GuildConfirm},
        {"join answer box", One("Guild_InviteAnswer", "id", 1), {}, nullptr, UiRequest::GuildInvitation},
        {"join request box", One("Guild_Invite", "id", 1), {}, nullptr, UiRequest::GuildJoin},
        {"0x0D06 non-zero", One("Guild_0D06", "code", 1), {"7 384 "}},
        {"0x0D06 zero", One("Guild_0D06", "code", 0), {"7 385 "}},
        {"0x0D07 non-zero", One("Guild_0D07", "code", 4), {"7 386 "}},
        {"0x0D07 zero", One("Guild_0D07", "code", 0), {"7 387 "}},
        {"join refused", Frame("Guild_JoinAnswer", R"("result": 0, "guild": "New")"), {"7 389 New"}},
        {"joined: the own character shows the name and gets the id",
         Frame("Guild_JoinAnswer", R"("result": 1, "guild_id": 12, "guild": "New")"),
         {"7 388 New"},
         [](GuildCommunityHandlers& t)
         {
             // Joining names and ids the own character only. The party mate keeps its empty name,
             // and OwnGuildId follows the guild id.
             EXPECT_EQ(t.player->GuildName, "New");
             EXPECT_EQ(t.Shown(), "New|Old||Old");
             EXPECT_EQ(t.own->GuildId, 12u);
             EXPECT_EQ(t.player->OwnGuildId, 12u);
         }},
        {"0x0D03 result 0", One("Guild_0D03", "code", 0), {"7 380 "}},
        {"0x0D03 result 1 leaves the guild and clears the party's names",
         One("Guild_0D03", "code", 1),
         {"7 381 "},
         [](GuildCommunityHandlers& t)
         {
             // Result 1 sets rank 255 and empties the name, the members and the applicants. The
             // own character keeps showing "Old".
             EXPECT_EQ(t.player->GuildRank, 255);
             EXPECT_EQ(t.player->GuildName, "");
             EXPECT_EQ(t.player->GuildMembers.GetCount(), 0);
             EXPECT_EQ(t.player->GuildApplicants.GetCount(), 0);
             EXPECT_EQ(t.Shown(), "Old|Old||Old");
         }},
        {"0x0D03 result 2", One("Guild_0D03", "code", 2), {"7 382 "}},
        {"0x0D03 result 3", One("Guild_0D03", "code", 3), {"7 383 "}},
        {"0x0D03 result 4 says nothing", One("Guild_0D03", "code", 4), {}},
        {"0x0D09 granted: the own name goes",
         One("Guild_0D09", "code", 1),
         {"7 390 "},
         [](GuildCommunityHandlers& t)
         {
             // The granted 0x0D09 clears only the own shown name, and sets rank 255.
             EXPECT_EQ(t.player->GuildRank, 255);
             EXPECT_EQ(t.Shown(), "|Old||Old");
         }},
        {"0x0D09 refused",
         One("Guild_0D09", "code", 0),
         {"7 391 "},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->GuildRank, 3); }},
        {"a member leaving, refused", One("Guild_0D0A", "code", 0, R"(, "char_id": 20)"), {"7 394 Mate"}},
        {"a member left: its name goes",
         One("Guild_0D0A", "code", 1, R"(, "char_id": 20)"),
         {"7 393 Mate"},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.Shown(), "Old|||Old"); }},
        {"the own character left",
         One("Guild_0D0A", "code", 1, R"(, "char_id": 10)"),
         {"7 392 Own"},
         [](GuildCommunityHandlers& t)
         {
             // When the leaving id is the own one, rank 255 is set and the own shown name is
             // cleared, while message 392 is printed instead of 393.
             EXPECT_EQ(t.player->GuildRank, 255);
             EXPECT_EQ(t.Shown(), "|Old||Old");
         }},
        {"a leaving id not in the list", One("Guild_0D0A", "code", 1, R"(, "char_id": 99)"), {}},
        {"dissolved: no character shows the old name",
         One("Guild_0D0C", "code", 101, R"(, "char_id": 99)"),
         {"7 395 "},
         [](GuildCommunityHandlers& t)
         {
             // Code 101 ignores the char id and clears the name over every character, including
             // the stranger.
             EXPECT_EQ(t.player->GuildRank, 255);
             EXPECT_EQ(t.player->GuildName, "");
             EXPECT_EQ(t.player->GuildMembers.GetCount(), 0);
             EXPECT_EQ(t.Shown(), "|||");
         }},
        {"a level code",
         One("Guild_0D0C", "code", 57, R"(, "char_id": 20)"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members()[1], "20 Mate r3 l57 s1"); }},
        {"a member quit (102)",
         One("Guild_0D0C", "code", 102, R"(, "char_id": 20)"),
         {"7 397 Mate"},
         [](GuildCommunityHandlers& t)
         {
             // Code 102 takes the mate out of the list and clears its shown name.
             EXPECT_EQ(t.Members(), std::vector<std::string>{"10 Own r3 l30 s1"});
             EXPECT_EQ(t.Shown(), "Old|||Old");
         }},
        {"a member expelled (103)",
         One("Guild_0D0C", "code", 103, R"(, "char_id": 20)"),
         {"7 398 Mate"},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->GuildMembers.GetCount(), 1); }},
        {"on-line states 104 to 106",
         One("Guild_0D0C", "code", 106, R"(, "char_id": 20)"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members()[1], "20 Mate r3 l30 s3"); }},
        {"state 104",
         One("Guild_0D0C", "code", 104, R"(, "char_id": 20)"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members()[1], "20 Mate r3 l30 s1"); }},
        {"rank code 202 for the own character makes it an officer",
         One("Guild_0D0C", "code", 202, R"(, "char_id": 10)"),
         {"7 396 Own"},
         [](GuildCommunityHandlers& t)
         {
             // The own rank changes both the player's GuildRank and the own member record.
             EXPECT_EQ(t.player->GuildRank, 2);
             EXPECT_EQ(t.Members()[0], "10 Own r2 l30 s1");
         }},
        {"rank code 255 for another member",
         One("Guild_0D0C", "code", 255, R"(, "char_id": 20)"),
         {"7 396 Mate"},
         [](GuildCommunityHandlers& t)
         {
             // Code 255 gives rank 55 to the mate's record, and the player's own rank stays 3.
             EXPECT_EQ(t.player->GuildRank, 3);
             EXPECT_EQ(t.Members()[1], "20 Mate r55 l30 s1");
         }},
        {"a code for an id not in the list",
         One("Guild_0D0C", "code", 202, R"(, "char_id": 99)"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members(), defaultMembers); }},
        {"a code without meaning",
         One("Guild_0D0C", "code", 150, R"(, "char_id": 20)"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members(), defaultMembers); }},
        {"member list (state 1) with the own record sets the own rank",
         Frame("Guild_UserAdd", R"("members": [)" + Member(kOwn, 1, 40, "Own") + ", " +
                                    Member(33, 4, 9, "ABCDEFGHIJKLMNOPQRSTU") + "]"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // The two new records are added after the two from Reset, making 4. Only the own
             // record's rank of 1 reaches GuildRank. The 21-letter name keeps its first 20
             // letters.
             EXPECT_EQ(t.player->GuildRank, 1);
             const std::vector<std::string> m = t.Members();
             ASSERT_EQ(m.size(), 4u);
             EXPECT_EQ(m[2], "10 Own r1 l40 s1");
             EXPECT_EQ(m[3], "33 ABCDEFGHIJKLMNOPQRST r4 l9 s1") << "a full name field ends inside it";
         }},
        {"member list state 2",
         Frame("Guild_UserAdd2", R"("members": [)" + Member(34, 4, 9, "Two") + "]"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members().back(), "34 Two r4 l9 s2"); }},
        {"member list state 3",
         Frame("Guild_UserAdd3", R"("members": [)" + Member(35, 4, 9, "Three") + "]"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members().back(), "35 Three r4 l9 s3"); }},
        {"one member with its state; the party mate now shows the own guild",
         Frame("Guild_UserInfo",
               R"("state": 5, "record": ")" + Hex(std::string("\x1e\0\0\0\x04\x09\0\x01Partner", 15)) + "\""),
         {},
         [](GuildCommunityHandlers& t)
         {
             // The state comes from the frame's state field. Member 30 is the party mate, so it
             // now shows the own guild's name.
             EXPECT_EQ(t.Members().back(), "30 Partner r4 l9 s5");
             EXPECT_EQ(t.Shown(), "Old|Old|Old|Old");
         }},
        {"a member removed loses its name",
         One("Guild_UserRemove", "char_id", kMate),
         {},
         [](GuildCommunityHandlers& t)
         {
             // Removing the mate drops its record and clears its shown name.
             EXPECT_EQ(t.Members(), std::vector<std::string>{"10 Own r3 l30 s1"});
             EXPECT_EQ(t.Shown(), "Old|||Old");
         }},
        {"applicants",
         Frame("Guild_JoinUserAdd",
               R"("applicants": [{"char_id": 51, "level": 300, "value": 2, "name": "Keen"}])"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // The new applicant is added after the one from Reset, and its level of 300 is kept
             // in full.
             ASSERT_EQ(t.player->GuildApplicants.GetCount(), 2);
             const GUILDJOINUSER_DATA* a = t.player->FindGuildJoinUser(51);
             ASSERT_NE(a, nullptr);
             EXPECT_EQ(a->Level, 300);
             EXPECT_EQ(a->Value, 2);
             EXPECT_STREQ(a->Name, "Keen");
         }},
        {"one applicant",
         Frame("Guild_JoinUserInfo",
               R"("record": ")" + Hex(std::string("\x34\0\0\0\x05\0\x01Late", 11)) + "\""),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_NE(t.player->FindGuildJoinUser(52), nullptr); }},
        {"an applicant removed",
         One("Guild_JoinUserRemove", "char_id", kApplicant),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->GuildApplicants.GetCount(), 0); }},
        {"a member renamed, the name ended inside its field",
         Frame("Char_GuildUserInfo", R"("char_id": 20, "info": ")" + Hex(std::string(21, 'N')) + "\""),
         {},
         [](GuildCommunityHandlers& t)
         { EXPECT_EQ(t.Members()[1], "20 " + std::string(20, 'N') + " r3 l30 s1"); }},
        {"0x0D0B changes nothing",
         Frame("Guild_0D0B", R"("name": "x")"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(t.Members(), defaultMembers); }},
    };
    RunCases(*this, cases);
}

// The 0x0D26 notice codes pick their lines. Code 5 prints type 24 with the code as the number.
// Codes 100 and 101 print type 7. Code 102 prints type 24 message 8053. Code 50 prints nothing.
// Every one of them plays the news sound.
TEST_F(GuildCommunityHandlers, DirectoryRankingHouseAndPoints)
{
    std::vector<Case> cases = {
        {"the directory emptied",
         Frame("Guild_0D0D"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->Guilds.GetCount(), 0); }},
        {"directory records, one under a held id replaced in place",
         Frame("Guild_List", R"("guilds": [{"guild_id": 8, "name": "Renamed", "master": "M"},)"
                             R"( {"guild_id": 11, "name": "ABCDEFGHIJKLMNOPQRSTUVWXY", "master": "Q"}])"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // The held id 8 is replaced, not added twice, and the new id 11 makes 3. Its 25
             // letters A to Y keep A to X.
             EXPECT_EQ(t.player->Guilds.GetCount(), 3);
             EXPECT_STREQ(t.player->Guilds.Lookup(8)->Name, "Renamed");
             EXPECT_EQ(Text(t.player->Guilds.Lookup(11)->Name, 25), "ABCDEFGHIJKLMNOPQRSTUVWX");
         }},
        {"one directory record",
         Frame("Guild_Info", R"("record": ")" + Hex(std::string("\x0c\0\0\0Solo", 8)) + "\""),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_STREQ(t.player->Guilds.Lookup(12)->Name, "Solo"); }},
        {"a guild gone leaves the directory and the sorted list",
         One("Guild_0D11", "id", kOtherGuild),
         {},
         [](GuildCommunityHandlers& t)
         {
             // A removed guild leaves both the directory and the sorted ranking, which keeps the
             // other two in place order.
             EXPECT_EQ(t.player->Guilds.Lookup(kOtherGuild), nullptr);
             EXPECT_EQ(t.Ranking(), (std::vector<std::string>{"7 Old #2 100", "9 Third #31 100"}));
         }},
        {"ranking records: a new one added, a held one replaced and listed once",
         Frame("Guild_0D2F", R"("guilds": [)" + Ranked(12, "Fresh", 31, 0) + ", " +
                                 Ranked(kOtherGuild, "Other2", 5, 77) + "]"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // Guild 8 is replaced with its new name and points, and appears once in the sorted
             // list. The new guild 12 is added, making 4.
             EXPECT_EQ(t.player->GuildRanking.GetCount(), 4);
             EXPECT_EQ(t.Ranking(), (std::vector<std::string>{"7 Old #2 100", "8 Other2 #5 77",
                                                              "9 Third #31 100", "12 Fresh #31 0"}));
         }},
        {"one ranking record",
         Frame("Guild_0D30", R"("record": ")" + Hex(std::string("\x0d\0\0\0One", 7)) + "\""),
         {},
         [](GuildCommunityHandlers& t)
         {
             // The single record for guild 13 goes into both the ranking map and the sorted list.
             ASSERT_NE(t.player->GuildRanking.Lookup(13), nullptr);
             EXPECT_EQ(t.player->GuildRankingSorted.GetCount(), 4);
         }},
        {"a ranking of two guilds resets every other place to 31",
         Frame("Guild_0D37", R"("guilds": [{"guild_id": 9, "points": 500, "place": 1},)"
                             R"( {"guild_id": 44, "points": 1, "place": 2}])"),
         {"7 8054 "},
         [](GuildCommunityHandlers& t)
         {
             // Guild 9 takes place 1 and 500 points and moves to the front. Guild 44 is not held
             // and is not added. Every other held guild drops to place 31. The shell is told the
             // own guild id of 7.
             EXPECT_EQ(t.player->GuildHouseLevel, 2);
             EXPECT_EQ(t.Ranking(),
                       (std::vector<std::string>{"9 Third #1 500", "7 Old #31 100", "8 Other #31 100"}));
         },
         UiRequest::None,
         {},
         {"ranking 7"}},
        {"the own guild's notice",
         Frame("Guild_Notice", R"("notice": ")" + std::string(65, 'n') + "\""),
         {},
         [](GuildCommunityHandlers& t)
         { EXPECT_EQ(Text(t.player->GuildRanking.Lookup(kOwnGuild)->Text, 65), std::string(64, 'n')); }},
        {"rank value",
         One("Guild_RankList", "guild_id", 4242),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->GuildRankValue, 4242u); }},
        {"guild values in their order",
         Frame("Guild_0D27", R"("value1": 1, "value2": 2, "value3": 3)"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // value2 and value3 land swapped: value1 goes to slot 0, value3 to slot 1, value2 to
             // slot 2.
             EXPECT_EQ(t.player->GuildValues[0], 1u);
             EXPECT_EQ(t.player->GuildValues[1], 3u);
             EXPECT_EQ(t.player->GuildValues[2], 2u);
         }},
        {"guild-house NPC levels zeroed, then the listed ones set",
         Frame("Guild_RankRecords", R"("npcs": [{"npc": 257, "level": 3, "value": 4}])"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // Every NPC record is zeroed first, so only code 257 may hold a level and value
             // afterwards.
             GUILD_NPC_DATA* listed = nullptr;
             int others = 0;
             for (int i = 0; i < t.player->GuildNpcLevels.GetCount(); ++i)
             {
                 GUILD_NPC_DATA* n = t.player->GuildNpcLevels.GetAt(i);
                 if (n->NpcCode == 257)
                     listed = n;
                 else
                     others += n->Level + n->Value;
             }
             ASSERT_NE(listed, nullptr);
             EXPECT_EQ(listed->Level, 3);
             EXPECT_EQ(listed->Value, 4);
             EXPECT_EQ(others, 0);
         }},
        {"a guild-house answer for a code no record has still plays",
         Frame("Guild_HouseService", R"("result": 0, "npc": 9999, "level": 3)"),
         {},
         nullptr,
         UiRequest::None,
         {"ui_skillnew001.wav@1000"}},
        {"guild-house refusal 1", One("Guild_HouseService", "result", 1), {"7 8003 "}},
        {"guild-house refusal 4", One("Guild_HouseService", "result", 4), {"7 8006 "}},
        {"guild-house levels reset",
         One("Guild_0D38", "guild_id", 66),
         {"7 8057 "},
         [](GuildCommunityHandlers& t)
         {
             // The frame's value goes to GuildHouseValueB. Each NPC level is zeroed, while the
             // value of 1 set by Reset stays.
             EXPECT_EQ(t.player->GuildHouseValueB, 66u);
             EXPECT_EQ(t.player->GuildNpcLevels.GetAt(0)->Level, 0);
             EXPECT_EQ(t.player->GuildNpcLevels.GetAt(0)->Value, 1);
         },
         UiRequest::None,
         {},
         {"npc levels"}},
        {"guild NPC answer 1", One("Guild_0D28", "result", 1), {"7 8026 "}},
        {"guild NPC answer 4", One("Guild_0D28", "result", 4), {"7 2038 "}},
        {"guild NPC answer 5", One("Guild_0D28", "result", 5), {}},
        {"points service granted",
         Frame("Guild_EtinService", R"("result": 0, "money": 77)"),
         {"7 8035 "},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->Money, 77u); },
         UiRequest::None,
         {"ui_skillnew001.wav@1000"}},
        {"points service 1",
         One("Guild_EtinService", "result", 1),
         {"7 8029 "},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); }},
        {"points service 2", One("Guild_EtinService", "result", 2), {"7 303 "}},
        {"points service 3", One("Guild_EtinService", "result", 3), {"7 2038 "}},
        {"points service 4", One("Guild_EtinService", "result", 4), {"7 8030 "}},
        {"a hand-in of 3 of type id 2 and 1 of type id 4, a bag and a slot outside skipped",
         Frame("Guild_EtinList",
               R"("items": [{"bag": 1, "slot": 0}, {"bag": 1, "slot": 1}, {"bag": 1, "slot": 2},)"
               R"( {"bag": 2, "slot": 23}, {"bag": 6, "slot": 0}, {"bag": 0, "slot": 24}])"),
         {"7 8052 1030"},
         [](GuildCommunityHandlers& t)
         {
             // All three counted slots are emptied, including type id 7, which earns no points.
             // The slot at bag 2, 23 is emptied too. The bag 6 entry and the slot 24 entry are
             // logged and skipped.
             for (int s = 0; s < 3; ++s)
                 EXPECT_EQ(t.player->Bags[1][s].Count, 0);
             EXPECT_EQ(t.player->Bags[2][23].TypeId, 0);
             EXPECT_TRUE(t.log.Contains("bag 6 slot 0"));
             EXPECT_TRUE(t.log.Contains("bag 0 slot 24"));
         }},
        {"notice code 5",
         Frame("Guild_0D26", R"("code": 5)"),
         {"24 8000 5"},
         nullptr,
         UiRequest::None,
         {"ui_news001.wav@1000"}},
        {"notice code 100",
         Frame("Guild_0D26", R"("code": 100)"),
         {"7 8001 "},
         nullptr,
         UiRequest::None,
         {"ui_news001.wav@1000"}},
        {"notice code 101",
         Frame("Guild_0D26", R"("code": 101)"),
         {"7 8002 "},
         nullptr,
         UiRequest::None,
         {"ui_news001.wav@1000"}},
        {"notice code 102",
         Frame("Guild_0D26", R"("code": 102)"),
         {"24 8053 "},
         nullptr,
         UiRequest::None,
         {"ui_news001.wav@1000"}},
        {"notice code 50: only the sound",
         Frame("Guild_0D26", R"("code": 50)"),
         {},
         nullptr,
         UiRequest::None,
         {"ui_news001.wav@1000"}},
        {"the guild's own notice", One("Guild_0D36", "code", 0), {"24 8050 Old"}},
    };
    RunCases(*this, cases);
}

TEST_F(GuildCommunityHandlers, FriendsBlockListAndPartyFinder)
{
    // Formats a friend as "<name> v<value> s<state> '<memo>'", or "none" when the id is not held.
    auto friendOf = [](GuildCommunityHandlers& t, uint32_t id)
    {
        const FRIEND_DATA* f = t.player->FindFriend(id);
        return f ? Text(f->Name, sizeof f->Name) + " v" + std::to_string(f->Value) + " s" +
                       std::to_string(f->Online) + " '" + Text(f->Memo, sizeof f->Memo) + "'"
                 : std::string("none");
    };
    auto blockOf = [](GuildCommunityHandlers& t, uint32_t id)
    {
        const BLOCK_DATA* b = t.player->FindBlock(id);
        return b ? Text(b->Name, sizeof b->Name) + " '" + Text(b->Memo, sizeof b->Memo) + "'"
                 : std::string("none");
    };
    // A memo one byte longer than the 50 bytes that the friend and block cases expect to be kept.
    const std::string longMemo(51, 'm');
    std::vector<Case> cases = {
        {"friend list with a full name and a memo of 51 bytes",
         Frame("Friend_List", R"("friends": [{"char_id": 61, "value": 3, "state": 1, "name": ")" +
                                  std::string(21, 'F') + R"(", "memo": ")" + Hex(longMemo) +
                                  R"("}, {"char_id": 62, "name": "Quiet"}])"),
         {},
         [=](GuildCommunityHandlers& t)
         {
             // The 21-letter name keeps 20 and the 51-byte memo keeps 50. Fields missing from the
             // second record read as 0 or empty. With Pal from Reset there are 3 friends.
             EXPECT_EQ(friendOf(t, 61), std::string(20, 'F') + " v3 s1 '" + std::string(50, 'm') + "'");
             EXPECT_EQ(friendOf(t, 62), "Quiet v0 s0 ''");
             EXPECT_EQ(t.player->Friends.GetCount(), 3);
         }},
        {"a friend request names the asker",
         Frame("Friend_Add", R"("name": "Asker")"),
         {},
         [](GuildCommunityHandlers& t) { EXPECT_STREQ(t.player->RequesterName, "Asker"); },
         UiRequest::FriendRequest},
        {"friend answer 0", One("Friend_AddAnswer", "result", 0), {"7 399 "}},
        {"friend answer 1", One("Friend_AddAnswer", "result", 1), {"7 400 "}},
        {"friend answer 2", One("Friend_AddAnswer", "result", 2), {"7 401 "}},
        {"friend answer 3", One("Friend_AddAnswer", "result", 3), {}},
        {"a friend added shows on-line at once",
         Frame("Friend_Added", R"("char_id": 63, "value": 2, "name": "New")"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(friendOf(t, 63), "New v2 s1 ''"); }},
        {"a friend removed",
         One("Friend_Remove", "char_id", kPal),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(friendOf(t, kPal), "none"); }},
        {"a friend's memo",
         Frame("Friend_Memo", R"("char_id": 60, "memo": ")" + Hex("note") + "\""),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(friendOf(t, kPal), "Pal v0 s0 'note'"); }},
        {"a memo for an id not in the list is dropped",
         Frame("Friend_Memo", R"("char_id": 99, "memo": ")" + Hex("note") + "\""),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(friendOf(t, kPal), "Pal v0 s0 'memo'"); }},
        {"a friend's state",
         Frame("Friend_State", R"("char_id": 60, "state": 1)"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(friendOf(t, kPal), "Pal v0 s1 'memo'"); }},
        {"block list",
         Frame("Block_List",
               R"("blocked": [{"char_id": 71, "name": "Pest", "memo": ")" + Hex("why") + R"("}])"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(blockOf(t, 71), "Pest 'why'"); }},
        {"a block added",
         Frame("Block_Add", R"("char_id": 72, "name": "Rude")"),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(blockOf(t, 72), "Rude ''"); }},
        {"a block removed",
         One("Block_Remove", "char_id", kFoe),
         {},
         [=](GuildCommunityHandlers& t) { EXPECT_EQ(blockOf(t, kFoe), "none"); }},
        {"a block memo",
         Frame("Block_Memo", R"("char_id": 70, "memo": ")" + Hex(longMemo) + "\""),
         {},
         [=](GuildCommunityHandlers& t)
         { EXPECT_EQ(blockOf(t, kFoe), "Foe '" + std::string(50, 'm') + "'"); }},
        {"0x220E non-zero", One("Friend_220E", "result", 1), {"7 402 "}},
        {"0x220E zero", One("Friend_220E", "result", 0), {"7 403 "}},
        {"a party-finder request answered non-zero empties the list",
         One("PartyFinder_Request", "result", 1),
         {"7 404 "},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->PartyFinder.GetCount(), 0); }},
        {"a party-finder request answered 0",
         One("PartyFinder_Request", "result", 0),
         {"7 405 "},
         [](GuildCommunityHandlers& t) { EXPECT_EQ(t.player->PartyFinder.GetCount(), 1); }},
        {"party-finder entries, a full name ended inside its field",
         Frame("PartyFinder_Entry",
               R"("entries": [{"value1": 44, "value2": 3, "data": ")" + Hex(std::string(21, 'P')) + R"("}])"),
         {},
         [](GuildCommunityHandlers& t)
         {
             // The entry is added after "Seeker" from Reset. value1 becomes the level, value2 the
             // class, and the 21-letter name keeps 20.
             ASSERT_EQ(t.player->PartyFinder.GetCount(), 2);
             const FINDPARTY_DATA* e = t.player->PartyFinder.GetAt(1);
             EXPECT_EQ(e->Level, 44);
             EXPECT_EQ(e->Class, 3);
             EXPECT_EQ(Text(e->Name, sizeof e->Name), std::string(20, 'P'));
         }},
    };
    RunCases(*this, cases);
}

// A guild name or a requester's name is cut on a character's edge, never inside one.
TEST_F(GuildCommunityHandlers, NamesAreCutOnACharacterEdge)
{
    // The service region and the code page 949 override make the handlers treat each two-byte pair
    // as one character.
    ScopedServiceRegion korean(1);
    platform::text::SetSystemCodePageOverride(949);
    std::string wide; // 12 double-byte characters
    for (int i = 0; i < 12; ++i)
        wide += "\xB0\xA1";
    // Reset is called directly, because this test delivers its own payloads without RunCases.
    Reset();
    std::string error;
    const std::vector<std::string> payloads =
        testkit::PeerCodec::Encode("server",
                                   "[" + Frame("Guild_0D02", R"("id": 0)") + ", " +
                                       Frame("Guild_JoinAnswer", R"("result": 1, "guild_id": 3)") + "]",
                                   &error);
    ASSERT_EQ(payloads.size(), 2u) << error;
    // The 25-byte names go in as raw bytes over the encoded empty fields (after the opcode).
    std::string invite = payloads[0], joined = payloads[1];
    invite.replace(2 + 4, 25, wide + "A");
    joined.replace(2 + 1 + 4 + 1, 25, "A" + wide);
    // Both payloads arrive in one call, the invitation first.
    testkit::DeliverPayloads(net, {invite, joined});
    // The requester field keeps at most 23 bytes, as the 25-byte invitation case shows. In wide +
    // "A", 23 bytes would end inside the 12th character, so the cut falls back to 22 bytes, which
    // is 11 whole characters.
    EXPECT_EQ(Text(player->RequesterName, sizeof player->RequesterName), wide.substr(0, 22));
    // For "A" + wide, 23 bytes is "A" plus 11 whole characters, so the cut already falls on a
    // character edge. The own character shows the same shortened name.
    EXPECT_EQ(player->GuildName, "A" + wide.substr(0, 22));
    EXPECT_EQ(own->GuildName, "A" + wide.substr(0, 22));
    // Removes the code page override, so later tests read text with the default code page.
    platform::text::SetSystemCodePageOverride(0);
}

} // namespace guildcommunitytest
