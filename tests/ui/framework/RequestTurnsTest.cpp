// Requests of other players that ask a question, arriving through the packet handlers while
// another question is on screen: the box on screen stays and its OK answers its own request; the
// newcomer waits for its turn (or is dropped where the program drops it: a duel challenge, the
// 0x021D request), and nothing is answered that the player did not see.
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "world/CWorldMgr.h"

namespace
{

// OK of the popup centred on 1024 x 768 (the box at (385, 276)).
constexpr int32_t kOkX = 460, kOkY = 460;
constexpr uint32_t kFriend = 2001, kRival = 2002, kTrader = 2401;

using Popup = std::unique_ptr<CMessage> CInterfaceMgr::*;
using Arrival = std::function<void(CNetWork&)>;

class RequestTurnsTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        std::snprintf(ThePlayerData->CharacterName, sizeof ThePlayerData->CharacterName, "Tester");
        TheWorldMgr->CreateOwnCharacter();
        for (const auto& [id, name] :
             {std::pair{kFriend, "Friend"}, std::pair{kRival, "Rival"}, std::pair{kTrader, "Trader"}})
        {
            auto c = std::make_unique<CCharacter>();
            c->Id = id;
            c->SetName(name);
            c->AppearanceState = 2; // named by its look
            TheWorldMgr->AddCharacter(std::move(c));
        }
        before = TheNetWork;
        TheNetWork = &net;
        savedTutorials = {TutorialMouse, TutorialMove};
        TutorialMove = 0;
    }
    void TearDown() override
    {
        std::tie(TutorialMouse, TutorialMove) = savedTutorials;
        TheNetWork = before;
        RequestSwitchFixture::TearDown();
    }

    // The popup on screen and every text of its first line joined.
    std::string Shown(Popup popup) const
    {
        const CMessage* box = ((*mgr).*popup).get();
        if (!box || box->lines.empty())
            return "(no box)";
        std::string text;
        for (const CStaticText::Run& run : box->lines[0]->runs)
            text += run.text;
        return text;
    }
    int32_t OpenPopups() const
    {
        int32_t n = 0;
        for (Popup p : {&CInterfaceMgr::popup1, &CInterfaceMgr::popup2, &CInterfaceMgr::popup3,
                        &CInterfaceMgr::popup4, &CInterfaceMgr::popup5, &CInterfaceMgr::popupDuel,
                        &CInterfaceMgr::popup10, &CInterfaceMgr::popup11, &CInterfaceMgr::popup16,
                        &CInterfaceMgr::popup22, &CInterfaceMgr::popup23})
            n += ((*mgr).*p) ? 1 : 0;
        return n;
    }

    CNetWork net;
    CNetWork* before = nullptr;
    std::pair<int32_t, int32_t> savedTutorials;
    testkit::SysMsgStub texts{{5325, "<p> challenges <t> to a duel."}, {204, "<p> invites you to a party."},
                              {210, "<p> asks you to trade."},         {10009, " asks to be your friend."},
                              {8034, "asks you into the guild."},      {10003, " seconds"},
                              {5328, "The duel cannot be started."}};
};

Arrival Party(uint32_t from)
{
    return [from](CNetWork& n) { n.OnParty_Request(from); };
}
Arrival UnionParty(uint32_t from)
{
    return [from](CNetWork& n) { n.OnUnionParty_Request(from); };
}
Arrival Trade(uint32_t from)
{
    return [from](CNetWork& n) { n.OnTrade_Request(from); };
}
Arrival Duel(uint32_t from)
{
    return [from](CNetWork& n) { n.OnDuel_Request(from, ThePlayerData->OwnId); };
}
Arrival Friend(const char* name)
{
    return [name](CNetWork& n) { n.OnFriend_Add(name); };
}
Arrival GuildInvite(const char* guild)
{
    return [guild](CNetWork& n) { n.OnGuild_0D02(0, guild); };
}
Arrival Request021D(uint32_t from)
{
    return [from](CNetWork& n) { n.OnChar_021D(from); };
}

TEST_F(RequestTurnsTest, ASecondRequestWaitsForTheBoxOnScreen)
{
    struct Case
    {
        const char* name;
        Arrival first, second;
        Popup firstBox;
        const char* firstAsker; // a word of the first box's text
        Popup secondBox;        // null: the second request is dropped
        const char* secondAsker;
        std::vector<std::string> sent; // both OKs, in order
    };
    const Case cases[] = {
        {"a party invitation during a duel challenge",
         Duel(kRival),
         Party(kFriend),
         &CInterfaceMgr::popupDuel,
         "Rival",
         &CInterfaceMgr::popup4,
         "Friend",
         {"Duel_Answer answer=1", "Party_Answer answer=0 char_id=4242"}},
        {"a trade request during a party invitation",
         Party(kFriend),
         Trade(kTrader),
         &CInterfaceMgr::popup4,
         "Friend",
         &CInterfaceMgr::popup5,
         "Trader",
         {"Party_Answer answer=0 char_id=4242", "Trade_Answer answer=0"}},
        {"a second invitation of another player",
         Party(kFriend),
         Party(kTrader),
         &CInterfaceMgr::popup4,
         "Friend",
         &CInterfaceMgr::popup4,
         "Trader",
         {"Party_Answer answer=0 char_id=4242", "Party_Answer answer=0 char_id=4242"}},
        {"a friend request during a trade request",
         Trade(kTrader),
         Friend("Rival"),
         &CInterfaceMgr::popup5,
         "Trader",
         &CInterfaceMgr::popup11,
         "Rival",
         {"Trade_Answer answer=0", "Friend_AddAnswer answer=1"}},
        {"a guild invitation during a friend request",
         Friend("Rival"),
         GuildInvite("Wardens"),
         &CInterfaceMgr::popup11,
         "Rival",
         &CInterfaceMgr::popup1,
         "Wardens",
         {"Friend_AddAnswer answer=1", "Guild_0D22 answer=1"}},
        {"a union invitation during a duel challenge",
         Duel(kRival),
         UnionParty(kFriend),
         &CInterfaceMgr::popupDuel,
         "Rival",
         &CInterfaceMgr::popup4,
         "Friend",
         {"Duel_Answer answer=1", "UnionParty_Answer answer=0 char_id=4242"}},
        // The duel and the 0x021D request are dropped while another request is pending.
        {"a duel challenge during a trade request",
         Trade(kTrader),
         Duel(kRival),
         &CInterfaceMgr::popup5,
         "Trader",
         nullptr,
         nullptr,
         {"Trade_Answer answer=0"}},
        {"a 0x021D request during a party invitation",
         Party(kFriend),
         Request021D(kRival),
         &CInterfaceMgr::popup4,
         "Friend",
         nullptr,
         nullptr,
         {"Party_Answer answer=0 char_id=4242"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.Clear();
        WaitOutHold(); // the case before answered its box a moment ago
        c.first(net);
        Frame();
        ASSERT_NE(Shown(c.firstBox).find(c.firstAsker), std::string::npos) << Shown(c.firstBox);
        c.second(net);
        Frame();
        Frame();
        EXPECT_EQ(OpenPopups(), 1);
        EXPECT_NE(Shown(c.firstBox).find(c.firstAsker), std::string::npos)
            << "the first box stays: " << Shown(c.firstBox);
        Click(kOkX, kOkY);
        Frame();
        Frame();
        if (c.secondBox)
        {
            EXPECT_NE(Shown(c.secondBox).find(c.secondAsker), std::string::npos)
                << "then the second asks: " << Shown(c.secondBox);
            WaitOutHold(); // it came right after the first, under the same pointer
            Click(kOkX, kOkY);
            Frame();
        }
        EXPECT_EQ(OpenPopups(), 0);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        EXPECT_TRUE(ThePlayerData->WaitingRequests.empty());
        EXPECT_EQ(Sent(), c.sent);
    }
}

// A box that takes the place of another under the pointer holds its buttons for a moment, and a
// press answers only the box it was made on: the server withdrawing a challenge and inviting in the
// same breath, or the next question of the queue coming right after an OK, is not answered by a
// press the player aimed at the box before. Once the hold is over the box takes a click.
TEST_F(RequestTurnsTest, ABoxThatReplacesAnotherTakesNoPressAimedAtTheOneBefore)
{
    const auto withdrawAndInvite = [this]
    {
        net.OnDuel_Answer(3, kRival);
        net.OnParty_Request(kFriend);
    };
    struct Case
    {
        const char* name;
        // From the challenge on screen to the invitation's box, with the button down or not.
        std::function<void()> replace;
        std::vector<std::string> sentBefore; // the challenge's own answer, if it had one
    };
    const Case cases[] = {
        {"pressed in the frame the invitation takes the challenge's place",
         [&]
         {
             withdrawAndInvite();
             Mouse(kOkX, kOkY, true);
             Frame();
         },
         {}},
        {"pressed on the challenge, released over the invitation",
         [&]
         {
             Mouse(kOkX, kOkY, true);
             Frame();
             withdrawAndInvite();
             Frame();
         },
         {}},
        {"a double click: the second press on the question waiting behind",
         [&]
         {
             net.OnParty_Request(kFriend);
             Frame();
             Click(kOkX, kOkY);
             Frame();
             Frame();
             ASSERT_NE(Shown(&CInterfaceMgr::popup4).find("Friend"), std::string::npos);
             Mouse(kOkX, kOkY, true);
             Frame();
         },
         {"Duel_Answer answer=1"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.Clear();
        WaitOutHold();
        MoveMouse(kOkX, kOkY);
        net.OnDuel_Request(kRival, ThePlayerData->OwnId);
        Frame();
        ASSERT_NE(Shown(&CInterfaceMgr::popupDuel).find("Rival"), std::string::npos);
        c.replace();
        ASSERT_NE(Shown(&CInterfaceMgr::popup4).find("Friend"), std::string::npos);
        Mouse(kOkX, kOkY, false);
        Frame();
        Frame();
        EXPECT_EQ(Sent(), c.sentBefore) << "the invitation is not answered";
        EXPECT_EQ(PendingUiRequest, UiRequest::PartyInvitation);
        Click(kOkX, kOkY);
        EXPECT_EQ(Sent(), c.sentBefore) << "nor by a click in its first moment";

        WaitOutHold();
        Click(kOkX, kOkY);
        std::vector<std::string> all = c.sentBefore;
        all.push_back("Party_Answer answer=0 char_id=4242");
        EXPECT_EQ(Sent(), all) << "then a click answers it";
        EXPECT_EQ(OpenPopups(), 0);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
    }
    // A box with none before it takes a click at once.
    sent.Clear();
    WaitOutHold();
    net.OnParty_Request(kFriend);
    Frame();
    Click(kOkX, kOkY);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Party_Answer answer=0 char_id=4242"});
}

// The same request twice (the server repeats itself) asks once; a flood of requests keeps only the
// oldest few waiting.
TEST_F(RequestTurnsTest, ARequestAlreadyAskedIsNotAskedAgain)
{
    net.OnParty_Request(kFriend);
    net.OnParty_Request(kFriend);
    net.OnTrade_Request(kTrader);
    net.OnTrade_Request(kTrader);
    EXPECT_EQ(PendingUiRequest, UiRequest::PartyInvitation);
    ASSERT_EQ(ThePlayerData->WaitingRequests.size(), 1u);
    EXPECT_EQ(ThePlayerData->WaitingRequests[0].Code, UiRequest::TradeQuestion);
    EXPECT_STREQ(ThePlayerData->WaitingRequests[0].RequesterName, "Trader");
    for (int i = 0; i < 20; ++i)
        net.OnFriend_Add(("Pest" + std::to_string(i)).c_str());
    EXPECT_EQ(ThePlayerData->WaitingRequests.size(), CPlayerData::kMaxWaitingRequests);
    EXPECT_STREQ(ThePlayerData->WaitingRequests[1].RequesterName, "Pest0");
}

// A timed box answers by itself when its countdown reaches 0 (the duel's box waits at 0 for the
// server, which withdraws the challenge), and its time runs only while the player can see it: on
// 800 x 600 the tutorial lies over the centre, and the box under it keeps its time and its buttons.
TEST_F(RequestTurnsTest, ATimedBoxClosesAtZeroCountingFromWhenItShows)
{
    SetScreen(800, 600, 0);
    FrameElapsed = 1.0f;
    struct Case
    {
        UiRequest code;
        Popup box;
        float seconds;
        std::vector<std::string> sentAtZero; // empty: the box waits at 0
    };
    const Case cases[] = {
        {UiRequest::GuildInvitation, &CInterfaceMgr::popup2, 15.0f, {"Guild_InviteAnswer answer=0"}},
        {UiRequest::MemberRequest, &CInterfaceMgr::popup16, 31.0f, {"Char_0224 answer=1"}},
        {UiRequest::DuelIncoming, &CInterfaceMgr::popupDuel, 11.0f, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CodeOf(c.code));
        sent.Clear();
        printed.clear();
        TutorialMouse = 1;
        Frame();
        ASSERT_TRUE(mgr->tutorial) << "the mouse tutorial over the centre";
        PendingUiRequest = c.code;
        Frame();
        ASSERT_TRUE((*mgr).*c.box);
        const float shown = ((*mgr).*c.box)->countdown;
        for (int i = 0; i < 40; ++i)
            Frame();
        EXPECT_EQ(PendingUiRequest, c.code);
        ASSERT_TRUE((*mgr).*c.box) << "still asking under the tutorial";
        EXPECT_EQ(((*mgr).*c.box)->countdown, shown) << "no time passes under the tutorial";

        TutorialMouse = 0;
        mgr->tutorial.reset();
        for (int i = 0; i + 1 < int(shown); ++i)
            Frame();
        ASSERT_TRUE((*mgr).*c.box) << "a second left";
        EXPECT_EQ(Sent(), std::vector<std::string>{});
        Frame();
        Frame();
        if (!c.sentAtZero.empty())
        {
            EXPECT_FALSE((*mgr).*c.box);
            EXPECT_EQ(PendingUiRequest, UiRequest::None);
            EXPECT_EQ(Sent(), c.sentAtZero);
            continue;
        }
        ASSERT_TRUE((*mgr).*c.box);
        EXPECT_EQ(((*mgr).*c.box)->countdown, 0.0f);
        EXPECT_EQ(PendingUiRequest, c.code);
        net.OnDuel_Answer(3, kRival); // the server withdraws the challenge
        Frame();
        EXPECT_FALSE((*mgr).*c.box);
        EXPECT_EQ(Sent(), std::vector<std::string>{});
        EXPECT_EQ(printed, std::vector<std::string>{"7:" + std::string(GetMsg(5328))});
    }
}

} // namespace
