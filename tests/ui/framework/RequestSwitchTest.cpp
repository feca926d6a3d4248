#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PortalKit.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/ui/framework/RequestSwitchKit.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CTalk.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"

namespace
{

// Points on the popup's buttons (the box at (385, 276) on 1024 x 768) and on the message box's.
constexpr int32_t kPopupOkX = 460, kPopupCancelX = 560, kPopupSingleX = 510, kPopupY = 460;
constexpr int32_t kBoxOkX = 460, kBoxCancelX = 555, kBoxY = 380;

// The dialog answering what the test says, put in place of the real one after it was opened.
struct FakeTalk : CTalk
{
    explicit FakeTalk(int32_t r) : answer(r) {}
    int32_t Process() override { return answer; }
    int32_t answer;
};

// Six portal areas in a row along x; the own character stands in the sixth (index 5) or beyond them.
void StandInSixthPortal(bool inside)
{
    std::vector<std::pair<Box, int32_t>> portals;
    for (int i = 0; i < 6; ++i)
        portals.push_back({Box{Vec3(10.0f * i, 0, 0), Vec3(10.0f * i + 4, 3, 4)}, 2});
    ASSERT_TRUE(testkit::LoadPortals(TheWorldMgr->WorldObjects, portals));
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    own->Position[0] = inside ? 52.0f : 70.0f;
    own->Position[1] = 0.9f;
    own->Position[2] = 2.0f;
}

// The manager's own request codes (popups, the mail-account box, the NPC dialog and the reset
// questions), with the families' rows in place for the windows they lead to.
class RequestSwitchTest : public uitest::RequestSwitchFixture
{
};

TEST_F(RequestSwitchTest, PopupAnswersReachThePeer)
{
    struct Case
    {
        UiRequest code;
        int32_t x; // the button pressed
        std::vector<std::string> sent;
        std::function<void()> before = nullptr;
    };
    const Case cases[] = {
        {UiRequest::GuildConfirm, kPopupOkX, {"Guild_0D22 answer=1"}},
        {UiRequest::GuildConfirm, kPopupCancelX, {"Guild_0D22 answer=0"}},
        {UiRequest::GuildJoin, kPopupOkX, {"Guild_0D06 answer=1"}},
        {UiRequest::PartyInvitation, kPopupOkX, {"Party_Answer answer=0 char_id=4242"}},
        {UiRequest::PartyInvitation, kPopupCancelX, {"Party_Answer answer=1 char_id=4242"}},
        {UiRequest::UnionPartyInvitation, kPopupOkX, {"UnionParty_Answer answer=0 char_id=4242"}},
        {UiRequest::TradeQuestion, kPopupCancelX, {"Trade_Answer answer=1"}},
        {UiRequest::DuelIncoming, kPopupOkX, {"Duel_Answer answer=1"}},
        {UiRequest::GuildDuelIncoming, kPopupCancelX, {"GuildDuel_Answer answer=0"}},
        {UiRequest::Char021DQuestion, kPopupOkX, {"Char_021E answer=0"}},
        {UiRequest::FriendRequest, kPopupCancelX, {"Friend_AddAnswer answer=0"}},
        {UiRequest::MemberRequest,
         kPopupCancelX,
         {"Char_0224 answer=1"},
         [] { TheWorldMgr->CreateOwnCharacter(); }},
        {UiRequest::MemberRequest,
         kPopupOkX,
         {},
         [] { TheWorldMgr->CreateOwnCharacter()->ActionState = CharacterAction::Dead; }},
        {UiRequest::MemberRequest, kPopupOkX, {}}, // no own character: nothing is sent
        {UiRequest::ItemUseQuestion,
         kPopupOkX,
         {"Item_Use bag=2 slot=9"},
         []
         {
             ThePlayerData->PendingItemBag = 2;
             ThePlayerData->PendingItemSlot = 9;
         }},
        {UiRequest::PortalQuestion, kPopupOkX, {"Char_0227 value=5"}, [] { StandInSixthPortal(true); }},
        {UiRequest::PortalQuestion, kPopupOkX, {}, [] { StandInSixthPortal(false); }}, // outside every zone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CodeOf(c.code));
        sent.Clear();
        WaitOutHold(); // the case before answered its box a moment ago
        TheWorldMgr->ClearWorld(true);
        if (c.before)
            c.before();
        PendingUiRequest = c.code;
        Frame(); // the popup is made
        Click(c.x, kPopupY);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        EXPECT_EQ(Sent(), c.sent);
        Frame();
        EXPECT_FALSE(mgr->popup1 || mgr->popup3 || mgr->popup4 || mgr->popup5 || mgr->popupDuel ||
                     mgr->popup10 || mgr->popup11 || mgr->popup16 || mgr->popup22 || mgr->popup23);
    }
    EXPECT_EQ(printed,
              (std::vector<std::string>{"7:" + std::string(GetMsg(208)), "7:" + std::string(GetMsg(300)),
                                        "7:" + std::string(GetMsg(5306)), "7:" + std::string(GetMsg(5369)),
                                        "7:" + std::string(GetMsg(5175))}));
}

TEST_F(RequestSwitchTest, PopupTextsAndCountdowns)
{
    // An empty requester name gives message 10007, a name message 204 with the name.
    const std::string noName = GetMsg(10007);
    PendingUiRequest = UiRequest::PartyInvitation;
    Frame();
    ASSERT_TRUE(mgr->popup4);
    ASSERT_FALSE(mgr->popup4->GetLine(0)->runs.empty());
    EXPECT_EQ(mgr->popup4->GetLine(0)->runs[0].text, noName);

    // Code 2 answers the refusal by itself after its 15 seconds; code 6 shows 0 and waits.
    PendingUiRequest = UiRequest::GuildInvitation;
    FrameElapsed = 1.0f;
    for (int i = 0; i < 17 && PendingUiRequest == UiRequest::GuildInvitation; ++i)
        Frame();
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Guild_InviteAnswer answer=0"}));
    PendingUiRequest = UiRequest::DuelIncoming;
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(PendingUiRequest, UiRequest::DuelIncoming);
    ASSERT_TRUE(mgr->popupDuel);
    EXPECT_EQ(mgr->popupDuel->countdown, 0.0f);
    // The server cancels the duel: the popup is gone the frame after.
    PendingUiRequest = UiRequest::None;
    Frame();
    EXPECT_FALSE(mgr->popupDuel);
}

// A request that arrives while another's box is open (the server's invitation sets its code over a
// duel challenge) gets a box of its own: the first box closes, the new one shows the new request's
// text, and its OK answers that request only.
TEST_F(RequestSwitchTest, ARequestReplacingAnotherShowsItsOwnBox)
{
    struct Case
    {
        UiRequest first, second;
        std::unique_ptr<CMessage> CInterfaceMgr::*firstBox;
        std::unique_ptr<CMessage> CInterfaceMgr::*secondBox;
    };
    const Case cases[] = {
        {UiRequest::DuelIncoming, UiRequest::PartyInvitation, &CInterfaceMgr::popupDuel,
         &CInterfaceMgr::popup4},
        {UiRequest::TradeQuestion, UiRequest::UnionPartyInvitation, &CInterfaceMgr::popup5,
         &CInterfaceMgr::popup4},
        {UiRequest::PartyInvitation, UiRequest::DuelIncoming, &CInterfaceMgr::popup4,
         &CInterfaceMgr::popupDuel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(CodeOf(c.second));
        WaitOutHold();
        std::snprintf(ThePlayerData->RequesterName, sizeof ThePlayerData->RequesterName, "Friend");
        PendingUiRequest = c.first;
        Frame();
        ASSERT_TRUE((*mgr).*c.firstBox);
        Frame();
        PendingUiRequest = c.second;
        Frame();
        ASSERT_TRUE((*mgr).*c.secondBox);
        if (c.firstBox != c.secondBox)
        {
            EXPECT_FALSE((*mgr).*c.firstBox) << "the replaced request's box is closed";
        }
        if (c.second == UiRequest::PartyInvitation || c.second == UiRequest::UnionPartyInvitation)
        {
            SetMsgArg(MsgArgP, "Friend");
            const std::string invitation = GetMsg(204);
            const CStaticText* line = ((*mgr).*c.secondBox)->GetLine(0);
            ASSERT_TRUE(line && !line->runs.empty());
            EXPECT_EQ(line->runs[0].text, invitation);
        }
        WaitOutHold(); // the box took another's place
        Click(kPopupOkX, kPopupY);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        Frame();
    }
    // Each OK answered the request its box showed, nothing else.
    EXPECT_EQ(Sent(),
              (std::vector<std::string>{"Party_Answer answer=0 char_id=4242",
                                        "UnionParty_Answer answer=0 char_id=4242", "Duel_Answer answer=1"}));
}

TEST_F(RequestSwitchTest, MailAccountQuestionLeadsToTheAccountWindow)
{
    for (bool ok : {true, false})
    {
        SCOPED_TRACE(ok);
        PendingUiRequest = UiRequest::MailAccountQuestion;
        EXPECT_EQ(Frame(), 1);
        ASSERT_TRUE(mgr->mailAccountBox);
        EXPECT_EQ(mgr->mailAccountBox->type, 1);
        Click(ok ? kBoxOkX : kBoxCancelX, kBoxY);
        EXPECT_FALSE(mgr->mailAccountBox);
        EXPECT_EQ(PendingUiRequest, ok ? UiRequest::MailAccountCreate : UiRequest::None);
        Frame();
        EXPECT_EQ(bool(mgr->Npc(NpcLetterAccountCreate)), ok);
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(RequestSwitchTest, NpcDialogOpensTheServiceOfItsType)
{
    struct Case
    {
        uint32_t type;
        uint32_t id;
        int32_t result;
        UiRequest next;
        std::vector<std::string> sent;
        std::function<void()> before = nullptr;
        uint16_t offered = 0; // the quest the dialog offers after talking
    };
    const Case cases[] = {
        {1, 1, 2, UiRequest::Shop, {}},
        {1, mkdata::kEmblemShopNpc, 2, UiRequest::EmblemShop, {}},
        {1, mkdata::kBankNpc, 2, UiRequest::Bank, {}},
        {1, mkdata::kRemodelNpc, 2, UiRequest::RemakeMenu, {}},
        {1, mkdata::kMixNpc, 2, UiRequest::RemakeMenu, {}},
        {1, mkdata::kCombineNpc, 2, UiRequest::RemakeMenu, {}},
        {1, mkdata::kEtinNpc, 2, UiRequest::EtinManager, {}},
        {1, mkdata::kAuctionNpc, 2, UiRequest::Auction, {}},
        {1, 1, 3, UiRequest::QuestDialog, {}, nullptr, mkdata::kQuestWithFollowUp},
        {1, 99, 2, UiRequest::Shop, {}}, // no record: the plain shop
        {2, 1, 2, UiRequest::GateKeeper, {}},
        {3, 1, 2, UiRequest::Repair, {"Char_0555"}},
        {3, 1, 3, UiRequest::QuestDialog, {}, nullptr, mkdata::kTotalQuest},
        {4, 1, 2, UiRequest::WarManager, {"Char_0218"}}, // level below 16
        {4,
         1,
         2,
         UiRequest::None,
         {"Char_0218"},
         [] { ThePlayerData->Level = 16, ThePlayerData->WarGradeFlag = 1; }},
        {4, 1, 2, UiRequest::WarManager, {"Char_0218"}, [] { ThePlayerData->Level = 30; }}, // grades never
                                                                                            // read
        {5, 1, 2, UiRequest::Gambler, {}},
        {6, 1, 2, UiRequest::Storage, {}},
        {6, 1, 2, UiRequest::GuildStore, {}, [] { ThePlayerData->MapId = 51; }},
        {11, 1, 2, UiRequest::Guild, {}},
        {11, 1, 2, UiRequest::GuildManager, {}, [] { ThePlayerData->MapId = 52; }},
        {14, 1, 2, UiRequest::None, {"Priest_0F01"}},
        {7, 1, 2, UiRequest::None, {}},
        {12, 1, 3, UiRequest::None, {}}, // no quests: talking offers nothing
        {3, 1, 1, UiRequest::None, {}},  // the close button
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id << " " << c.result);
        sent.Clear();
        ThePlayerData->Level = 1;
        ThePlayerData->WarGradeFlag = 0;
        ThePlayerData->MapId = 0;
        ThePlayerData->QuestDialogQuestId = 0;
        if (c.before)
            c.before();
        ThePlayerData->NpcType = c.type;
        ThePlayerData->NpcId = c.id;
        PendingUiRequest = UiRequest::NpcDialog;
        Frame();
        ASSERT_TRUE(mgr->talk);
        EXPECT_EQ(mgr->talk->x, 1024 / 2 - 125);
        EXPECT_EQ(mgr->talk->y, 768 / 2 - 191);
        mgr->talk = std::make_unique<FakeTalk>(c.result);
        EXPECT_EQ(Frame(), 1);
        EXPECT_FALSE(mgr->talk);
        EXPECT_EQ(PendingUiRequest, c.next);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(ThePlayerData->QuestDialogQuestId, c.offered);
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(RequestSwitchTest, NpcDialogIsFilledFromTheRecord)
{
    struct Case
    {
        uint32_t type, id;
        int32_t caption;  // of the service button
        bool serviceOn;   // enabled
        int32_t face;     // portrait, -1 none loaded
        const char* text; // greeting, "" none
        int32_t questMark = 0;
    };
    const Case cases[] = {
        {1, mkdata::kBankNpc, 5365, true, mkdata::kShopNpcFace, "Welcome. Banker at your service."},
        {1, mkdata::kEmblemShopNpc, 5363, true, mkdata::kShopNpcFace,
         "Welcome. Emblem Seller at your service."},
        {1, 1, 5294, true, mkdata::kShopNpcFace, "Buys and sells.", 2},
        // Gate keepers: no faction, the own one (faction 0 is value 1), the other one.
        {2, mkdata::kGateKeeperNoFaction, 5300, true, mkdata::kGateKeeperFace,
         "Sends travellers on their way."},
        {2, mkdata::kGateKeeperFaction1, 5300, true, mkdata::kGateKeeperFace,
         "Sends travellers on their way."},
        {2, mkdata::kGateKeeperFaction2, 5300, false, mkdata::kGateKeeperFace,
         "Sends travellers on their way."},
        {3, 1, 5295, true, mkdata::kServiceNpcFace, "Offers a service.", 1},
        // Kind 14 has no table: the priest's buttons still come, without text or portrait.
        {14, 1, 5296, true, -1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id);
        ThePlayerData->CurrentNpcFace = -1;
        // Level 1 may take the shop's first quest; service NPC 3.1 takes back its counted quest.
        ThePlayerData->Level = 1;
        ThePlayerData->Quests.RemoveAll();
        if (c.type == 3)
            testkit::AddActiveQuest(*ThePlayerData, mkdata::kTotalQuest, 5);
        ThePlayerData->NpcType = c.type;
        ThePlayerData->NpcId = c.id;
        PendingUiRequest = UiRequest::NpcDialog;
        Frame();
        const CTalk* talk = uitest::Held<CTalk>(mgr->talk);
        ASSERT_TRUE(talk);
        EXPECT_EQ(talk->buttonCount, 3);
        EXPECT_EQ(std::string(talk->serviceButton.Caption()), GetMsg(c.caption));
        EXPECT_EQ(talk->serviceButton.enabled != 0, c.serviceOn);
        EXPECT_EQ(talk->secondButton.enabled != 0, c.questMark != 0);
        EXPECT_EQ(ThePlayerData->CurrentNpcFace, c.face);
        // The greeting as wrapped into the box, compared without the spaces of its line breaks.
        std::string shown, expected;
        for (const auto& run : talk->text.runs)
            shown += run.text;
        std::erase(shown, ' ');
        expected = c.text;
        std::erase(expected, ' ');
        EXPECT_EQ(shown, expected);
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(RequestSwitchTest, StatAndSkillResetAskTwiceBeforeSending)
{
    struct Case
    {
        int32_t button;        // of the reset NPC: 2 the stat reset, 3 the skill reset
        int32_t first, second; // the button pressed at each question
        std::vector<std::string> sent;
        bool bag3Used = false;
    };
    const Case cases[] = {
        {2, kBoxOkX, kBoxOkX, {"Char_ResetStats"}},
        {2, kBoxCancelX, -1, {}},
        {2, kBoxOkX, kBoxCancelX, {}},
        {3, kBoxOkX, kBoxOkX, {"Skill_Reset"}},
        {3, kBoxOkX, kBoxOkX, {}, true}, // bags 3 to 5 must be empty: message 5171 instead
        {3, kBoxCancelX, -1, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.button << " " << c.first << " " << c.second);
        sent.Clear();
        printed.clear();
        ThePlayerData->Bags[3][0].Type = c.bag3Used ? 1 : 0;
        ThePlayerData->NpcType = 13;
        PendingUiRequest = UiRequest::NpcDialog;
        Frame();
        mgr->talk = std::make_unique<FakeTalk>(c.button);
        Frame();
        ASSERT_TRUE(mgr->resetBox);
        EXPECT_EQ(mgr->resetConfirmState, c.button == 2 ? 1 : 3);
        // While the box is open no window takes the input.
        uitest::Held<CChatStandIn>(mgr->chat)->processResult = 1;
        const int32_t before = uitest::Held<CChatStandIn>(mgr->chat)->processCount;
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(uitest::Held<CChatStandIn>(mgr->chat)->processCount, before);
        uitest::Held<CChatStandIn>(mgr->chat)->processResult = 0;
        Click(c.first, kBoxY);
        if (c.second >= 0)
        {
            ASSERT_TRUE(mgr->resetBox);
            EXPECT_EQ(mgr->resetConfirmState, c.button == 2 ? 2 : 4);
            Click(c.second, kBoxY);
        }
        EXPECT_FALSE(mgr->resetBox);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.bag3Used ? std::vector<std::string>{"17:" + std::string(GetMsg(5171))}
                                      : std::vector<std::string>{});
        mgr->resetConfirmState = 0;
    }
}

} // namespace
