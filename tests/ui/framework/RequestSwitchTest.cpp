#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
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

class RequestSwitchTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        ThePlayerData->OwnId = 4242;
        ThePlayerData->Hooks.PrintMessage = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        TheWorldMgr->ClearWorld(true);
        TheWorldMgr->OwnZone = -1;
        DestroyPlayerData();
        PendingUiRequest = 0;
        ScreenState = 0;
        UiFixture::TearDown();
    }
    int32_t Frame() { return mgr->Process(); }
    // A click at (x, y): press, release and an idle frame.
    void Click(int32_t x, int32_t y)
    {
        Mouse(x, y, true);
        Frame();
        Mouse(x, y, false);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    // Names and fields of the frames sent so far, decoded by the test peer.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> out;
        std::string error;
        for (const testkit::PeerFrame& f : testkit::PeerCodec::Decode("client", sent.Payloads(), &error))
        {
            std::string line = f.name;
            for (const auto& [key, value] : f.fields)
                line += " " + key + "=" + value;
            out.push_back(line);
        }
        EXPECT_EQ(error, "");
        return out;
    }

    std::unique_ptr<CInterfaceMgr> mgr;
    testkit::CapturingSender sent;
    std::vector<std::string> printed;
};

TEST_F(RequestSwitchTest, PopupAnswersReachThePeer)
{
    struct Case
    {
        int32_t code;
        int32_t x; // the button pressed
        std::vector<std::string> sent;
        std::function<void()> before = nullptr;
    };
    const Case cases[] = {
        {1, kPopupOkX, {"Guild_0D22 answer=1"}},
        {1, kPopupCancelX, {"Guild_0D22 answer=0"}},
        {3, kPopupOkX, {"Guild_0D06 answer=1"}},
        {4, kPopupOkX, {"Party_Answer answer=0 char_id=4242"}},
        {4, kPopupCancelX, {"Party_Answer answer=1 char_id=4242"}},
        {25, kPopupOkX, {"UnionParty_Answer answer=0 char_id=4242"}},
        {5, kPopupCancelX, {"Trade_Answer answer=1"}},
        {6, kPopupOkX, {"Duel_Answer answer=1"}},
        {8, kPopupCancelX, {"GuildDuel_Answer answer=0"}},
        {10, kPopupOkX, {"Char_021E answer=0"}},
        {11, kPopupCancelX, {"Friend_AddAnswer answer=0"}},
        {16, kPopupCancelX, {"Char_0224 answer=1"}, [] { TheWorldMgr->CreateOwnCharacter(); }},
        {16, kPopupOkX, {}, [] { TheWorldMgr->CreateOwnCharacter()->ActionState = 4; }},
        {16, kPopupOkX, {}}, // no own character: nothing is sent
        {22,
         kPopupOkX,
         {"Item_Use bag=2 slot=9"},
         []
         {
             ThePlayerData->PendingItemBag = 2;
             ThePlayerData->PendingItemSlot = 9;
         }},
        {23, kPopupOkX, {"Char_0227 value=5"}, [] { TheWorldMgr->OwnZone = 5; }},
        {23, kPopupOkX, {}}, // outside every zone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        sent.Clear();
        TheWorldMgr->ClearWorld(true);
        TheWorldMgr->OwnZone = -1;
        if (c.before)
            c.before();
        PendingUiRequest = c.code;
        Frame(); // the popup is made
        Click(c.x, kPopupY);
        EXPECT_EQ(PendingUiRequest, 0);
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
    PendingUiRequest = 4;
    Frame();
    ASSERT_TRUE(mgr->popup4);
    ASSERT_FALSE(mgr->popup4->GetLine(0)->runs.empty());
    EXPECT_EQ(mgr->popup4->GetLine(0)->runs[0].text, noName);

    // Code 2 answers the refusal by itself after its 15 seconds; code 6 shows 0 and waits.
    PendingUiRequest = 2;
    FrameElapsed = 1.0f;
    for (int i = 0; i < 17 && PendingUiRequest == 2; ++i)
        Frame();
    EXPECT_EQ(PendingUiRequest, 0);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"Guild_InviteAnswer answer=0"}));
    PendingUiRequest = 6;
    for (int i = 0; i < 20; ++i)
        Frame();
    EXPECT_EQ(PendingUiRequest, 6);
    ASSERT_TRUE(mgr->popupDuel);
    EXPECT_EQ(mgr->popupDuel->countdown, 0.0f);
    // The server cancels the duel: the popup is gone the frame after.
    PendingUiRequest = 0;
    Frame();
    EXPECT_FALSE(mgr->popupDuel);
}

TEST_F(RequestSwitchTest, ServiceWindowsChainAndCloseOneFrameLater)
{
    // Repair beside the inventory; result 3 goes to the gem window, whose result 2 comes back.
    mgr->sheetItem->x = 700;
    mgr->sheetItem->y = 80;
    PendingUiRequest = 102;
    Frame();
    ASSERT_TRUE(mgr->repair);
    EXPECT_EQ(mgr->sheetItem->visible, 1);
    EXPECT_EQ(mgr->sheetItem->zPos, 0);
    EXPECT_EQ(mgr->repair->x, 700 - mgr->repair->width);
    EXPECT_EQ(mgr->repair->y, 80);
    mgr->repair->processResult = 3;
    Frame();
    EXPECT_EQ(PendingUiRequest, 104);
    EXPECT_FALSE(mgr->repair);
    Frame();
    ASSERT_TRUE(mgr->gem);
    EXPECT_EQ(mgr->windowIds[WindowGem], mgr->gem.get());
    mgr->gem->processResult = 2;
    Frame();
    EXPECT_EQ(PendingUiRequest, 102);
    EXPECT_FALSE(mgr->gem);
    EXPECT_EQ(mgr->windowIds[WindowGem], nullptr);

    // No room on the inventory's left: the window goes to its right.
    mgr->sheetItem->x = 10;
    Frame();
    ASSERT_TRUE(mgr->repair);
    EXPECT_EQ(mgr->repair->x, 10 + mgr->sheetItem->width);

    // Codes 30 to 99, 116 and 118 count as none: whatever is open goes.
    for (int32_t code : {30, 99, 116, 118, 127, -1})
    {
        SCOPED_TRACE(code);
        PendingUiRequest = 119;
        Frame();
        ASSERT_TRUE(mgr->rapisian);
        PendingUiRequest = code;
        Frame();
        EXPECT_FALSE(mgr->rapisian);
        EXPECT_EQ(mgr->windowIds[WindowRapisian], nullptr);
    }

    // The gambler's result 4 starts the card game.
    PendingUiRequest = 106;
    Frame();
    ASSERT_TRUE(mgr->gambler);
    mgr->gambler->processResult = 4;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(PendingUiRequest, 0);
    EXPECT_EQ(ScreenState, 8);
}

TEST_F(RequestSwitchTest, NpcDialogOpensTheServiceOfItsType)
{
    struct Case
    {
        uint32_t type;
        int32_t result;
        int32_t next;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {2, 2, 107, {}},
        {3, 2, 102, {"Char_0555"}},
        {4, 2, 108, {"Char_0218"}}, // level below 16
        {5, 2, 106, {}},
        {6, 2, 103, {}},
        {11, 2, 111, {}},
        {14, 2, 0, {"Priest_0F01"}},
        {7, 2, 0, {}},
        {3, 1, 0, {}}, // the close button
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.result);
        sent.Clear();
        ThePlayerData->NpcType = c.type;
        PendingUiRequest = 100;
        Frame();
        ASSERT_TRUE(mgr->talk);
        EXPECT_EQ(mgr->talk->x, 1024 / 2 - 125);
        EXPECT_EQ(mgr->talk->y, 768 / 2 - 191);
        mgr->talk = std::make_unique<FakeTalk>(c.result);
        EXPECT_EQ(Frame(), 1);
        EXPECT_FALSE(mgr->talk);
        EXPECT_EQ(PendingUiRequest, c.next);
        EXPECT_EQ(Sent(), c.sent);
        PendingUiRequest = 0;
        Frame();
    }
}

TEST_F(RequestSwitchTest, StatResetAsksTwiceBeforeSending)
{
    struct Case
    {
        int32_t first, second; // the button pressed at each question
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {kBoxOkX, kBoxOkX, {"Char_ResetStats"}},
        {kBoxCancelX, -1, {}},
        {kBoxOkX, kBoxCancelX, {}},
    };
    for (const Case& c : cases)
    {
        sent.Clear();
        ThePlayerData->NpcType = 13;
        PendingUiRequest = 100;
        Frame();
        mgr->talk = std::make_unique<FakeTalk>(2);
        Frame();
        ASSERT_TRUE(mgr->resetBox);
        EXPECT_EQ(mgr->resetConfirmState, 1);
        // While the box is open no window takes the input.
        mgr->chat->processResult = 1;
        const int32_t before = mgr->chat->processCount;
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(mgr->chat->processCount, before);
        mgr->chat->processResult = 0;
        Click(c.first, kBoxY);
        if (c.second >= 0)
        {
            ASSERT_TRUE(mgr->resetBox);
            EXPECT_EQ(mgr->resetConfirmState, 2);
            Click(c.second, kBoxY);
        }
        EXPECT_FALSE(mgr->resetBox);
        EXPECT_EQ(Sent(), c.sent);
        mgr->resetConfirmState = 0;
    }
}

} // namespace
