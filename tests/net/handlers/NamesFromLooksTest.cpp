// Messages that name another character, from one placed behind the camera (the world has not asked
// for its look) and from one ahead (the world has): the handlers ask for the missing look at once,
// hold the line or box until it comes and then show the name, the faction's garbling and the duel
// box; without a look in time they use a nameless wording, never an earlier message's names. The
// frames are the peer's, through the real receive path; the world's update runs as in a frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/UiRequest.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/Hex.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/world/WorldTestKit.h"
#include "world/CWorldMgr.h"
#include "world/LookWaitList.h"

namespace
{
namespace namesfromlooks
{

constexpr uint32_t kOwn = 1, kBehind = 20, kAhead = 30;
constexpr uint16_t kLookRequest = 0x0303;
// The own character and the camera stand here, on the map, looking along +z.
constexpr float kX = 100.0f, kZ = 100.0f;

struct LineShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

std::string Msg(const std::string& name, const std::string& fields)
{
    return R"({"msg": ")" + name + R"(", "fields": {)" + fields + "}}";
}

std::string Said(uint32_t speaker, const std::string& text)
{
    return Msg("Chat_Normal",
               R"("speaker": )" + std::to_string(speaker) + R"(, "text": ")" + testkit::Hex(text) + "\"");
}

// Enters `ahead` units in front of the camera (behind it for a negative distance).
std::string Enters(uint32_t id, float ahead)
{
    return Msg("Zone_CharEnter", R"("char_id": )" + std::to_string(id) + R"(, "entry": 0, "x": )" +
                                     std::to_string(kX) + R"(, "y": 0.0, "z": )" +
                                     std::to_string(kZ + ahead));
}

std::string Look(uint32_t id, uint32_t faction, const char* name)
{
    return Msg("User_Appearance", R"("char_id": )" + std::to_string(id) + R"(, "faction": )" +
                                      std::to_string(faction) + R"(, "race": 1, "name": ")" + name + "\"");
}

std::string Duel(uint32_t requester, uint32_t requested)
{
    return Msg("Duel_Request", R"("requester": )" + std::to_string(requester) + R"(, "requested": )" +
                                   std::to_string(requested));
}

} // namespace namesfromlooks

using namespace namesfromlooks;

class NamesFromLooks : public ::testing::Test, public worldtest::WorldFrame
{
public:
    void SetUp() override
    {
        player.AsThePlayerData().Character("Tester");
        player->OwnId = kOwn;
        player->Faction = 0;
        own->SetName("Tester");
        own->Position[0] = kX;
        own->Position[2] = kZ;
        worldtest::LookAlongZ(Vec3(kX, 1.0f, kZ));
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        // One behind the camera and one ahead, six units from it; the frame asks for what it sees.
        Deliver(Enters(kBehind, -6.0f) + ", " + Enters(kAhead, 6.0f));
        Frame();
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
        player->WaitingRequests.clear();
    }

    void Deliver(const std::string& messages) { testkit::DeliverPeerMessages(net, "[" + messages + "]"); }
    void Frame(uint32_t ms = 50)
    {
        clock.Advance(ms);
        UpdateGameWorld();
    }
    // The characters whose looks were asked for, in order.
    std::vector<uint32_t> LooksAsked() const
    {
        std::vector<uint32_t> ids;
        for (const worldtest::Sent& s : worldtest::Decode(sent, kLookRequest))
            ids.push_back(s.U32(0));
        return ids;
    }
    std::vector<std::string> Lines()
    {
        auto out = shell.lines;
        shell.lines.clear();
        return out;
    }

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SysMsgStub messages{{5325, "<p> challenges <t> to a duel."},
                                 {5326, "<p> has declined the duel."},
                                 {5008, "Duel"},
                                 {5228, "<p> bows."},
                                 {5340, "<p> challenges <t>'s guild."},
                                 {5341, "<p> has declined the guild duel."},
                                 {345, "<p> is already in a party."},
                                 {310, "<p> was expelled from the party."}};
    LineShell shell;
    CNetWork net;
};

TEST_F(NamesFromLooks, ACharacterBehindTheCameraIsAskedForAndNamedOnceItsLookComes)
{
    ASSERT_EQ(LooksAsked(), std::vector<uint32_t>{kAhead}) << "the world asks only for what it sees";
    Deliver(Look(kAhead, 0, "Archer"));
    Deliver(Said(kAhead, "hi"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"9 Archer : hi"}) << "the control: named at once";

    Deliver(Said(kBehind, "hi") + ", " + Duel(kBehind, kOwn) + ", " + Said(kBehind, "again"));
    EXPECT_EQ(LooksAsked(), (std::vector<uint32_t>{kAhead, kBehind})) << "asked at once, and once";
    EXPECT_TRUE(Lines().empty()) << "no line without the speaker's name";
    EXPECT_TRUE(RequestIs(UiRequest::None)) << "no duel box without the challenger's name";
    // Turned toward it, the world does not ask again for a look already asked for.
    world->GetCharacter(kBehind)->Position[2] = kZ + 6.0f;
    Frame(LookWaitList::WaitMs / 2);
    EXPECT_EQ(LooksAsked().size(), 2u);

    Deliver(Look(kBehind, 1, "Rival"));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"9 Rival : ~~", "9 Rival : ~~~~~"}))
        << "named, and garbled as the other faction's speech";
    EXPECT_TRUE(RequestIs(UiRequest::DuelIncoming));
    EXPECT_STREQ(player->DuelRequestText, "Rival challenges Tester to a duel.");
    EXPECT_STREQ(world->Duel.OpponentName, "Rival");
}

TEST_F(NamesFromLooks, WithoutALookInTimeTheWordingIsNamelessNeverAnEarlierName)
{
    Deliver(Look(kAhead, 0, "Archer"));
    Deliver(Duel(kOwn, kAhead));
    EXPECT_STREQ(player->DuelRequestText, "Tester challenges Archer to a duel.");
    Deliver(Msg("Duel_Answer", R"("answer": 0, "char_id": 30)"));
    EXPECT_EQ(Lines(), std::vector<std::string>{"7 Archer has declined the duel."});
    ASSERT_TRUE(RequestIs(UiRequest::None));

    Deliver(Duel(kBehind, kOwn) + ", " + Said(kBehind, "hi"));
    Frame(LookWaitList::WaitMs - 100);
    EXPECT_TRUE(RequestIs(UiRequest::None));
    EXPECT_TRUE(Lines().empty());
    Frame(100);
    EXPECT_TRUE(RequestIs(UiRequest::DuelIncoming));
    EXPECT_STREQ(player->DuelRequestText, "Duel");
    EXPECT_EQ(Lines(), std::vector<std::string>{"9 ~~"}) << "no name, and of a faction not known";
}

// Invitations and trade requests from a character whose look has not come: asked for, then the box
// names the look's name; a look that does not come leaves the box's nameless wording (an empty
// name), and a character that leaves takes its request along.
TEST_F(NamesFromLooks, PartyAndTradeBoxesFromAnUnnamedCharacter)
{
    struct Case
    {
        const char* what;
        const char* request;
        UiRequest box;
        const char* then; // "look", "wait" or "leave"
        const char* name;
    } cases[] = {
        {"party, named", "Party_Request", UiRequest::PartyInvitation, "look", "Rival"},
        {"union party, named", "UnionParty_Request", UiRequest::UnionPartyInvitation, "look", "Rival"},
        {"trade, named", "Trade_Request", UiRequest::TradeQuestion, "look", "Rival"},
        {"party, no look", "Party_Request", UiRequest::PartyInvitation, "wait", ""},
        {"trade, no look", "Trade_Request", UiRequest::TradeQuestion, "wait", ""},
        {"trade, gone", "Trade_Request", UiRequest::None, "leave", ""},
    };
    uint32_t id = 100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ++id;
        std::strcpy(player->RequesterName, "Earlier");
        Deliver(Enters(id, -6.0f));
        sent.Clear();
        Deliver(Msg(c.request, R"("char_id": )" + std::to_string(id)));
        EXPECT_EQ(LooksAsked(), std::vector<uint32_t>{id});
        EXPECT_TRUE(RequestIs(UiRequest::None));
        if (std::strcmp(c.then, "look") == 0)
            Deliver(Look(id, 0, c.name));
        else if (std::strcmp(c.then, "leave") == 0)
            Deliver(Msg("Zone_CharLeave", R"("char_id": )" + std::to_string(id)));
        Frame(LookWaitList::WaitMs);
        EXPECT_EQ(PendingUiRequest, c.box);
        if (c.box != UiRequest::None)
        {
            EXPECT_STREQ(player->RequesterName, c.name);
        }
        PendingUiRequest = UiRequest::None;
    }
}

// The other messages that name a character wait for its look the same way.
TEST_F(NamesFromLooks, EveryMessageNamingItWaitsForItsLook)
{
    struct Case
    {
        const char* message;
        const char* fields; // "ID" stands for the character's id
        std::vector<std::string> lines;
        UiRequest box;
        const char* boxText; // the duel box's text, else the asker's name
    } cases[] = {
        {"Char_Motion", R"("char_id": ID, "motion": 116)", {"9 Rival bows."}, UiRequest::None, ""},
        {"GuildDuel_Request",
         R"("requester": ID, "requested": 1)",
         {},
         UiRequest::GuildDuelIncoming,
         "Rival challenges Tester's guild."},
        {"GuildDuel_Answer",
         R"("answer": 0, "char_id": ID)",
         {"7 Rival has declined the guild duel."},
         UiRequest::None,
         ""},
        {"Party_Answer",
         R"("answer": 2, "char_id": ID)",
         {"7 Rival is already in a party."},
         UiRequest::None,
         ""},
        {"Party_Expel", R"("char_id": ID)", {"7 Rival was expelled from the party."}, UiRequest::None, ""},
        {"Char_021D", R"("char_id": ID)", {}, UiRequest::Char021DQuestion, "Rival"},
    };
    uint32_t id = 200;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        std::string fields = c.fields;
        fields.replace(fields.find("ID"), 2, std::to_string(++id));
        Deliver(Enters(id, -6.0f));
        sent.Clear();
        Deliver(Msg(c.message, fields));
        EXPECT_EQ(LooksAsked(), std::vector<uint32_t>{id});
        EXPECT_TRUE(Lines().empty());
        EXPECT_TRUE(RequestIs(UiRequest::None));
        Deliver(Look(id, 0, "Rival"));
        EXPECT_EQ(Lines(), c.lines);
        EXPECT_EQ(PendingUiRequest, c.box);
        if (c.box != UiRequest::None)
        {
            const bool duel = c.box == UiRequest::GuildDuelIncoming;
            EXPECT_STREQ(duel ? player->DuelRequestText : player->RequesterName, c.boxText);
        }
        PendingUiRequest = UiRequest::None;
    }
}

} // namespace
