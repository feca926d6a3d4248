#include "tests/kit/CapturingSender.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PortalKit.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "ui/framework/CInterfaceMgr.h"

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

class RequestSwitchTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        ThePlayerData->OwnId = 4242;
        // The sample data's NPCs and quests, read as the program reads its table.
        const std::string body = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
        ASSERT_TRUE(
            ThePlayerData->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        ThePlayerData->Hooks.PrintMessage = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        TheWorldMgr->ClearWorld(true);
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
        if (sent.Payloads().empty())
            return out; // no need to start the peer's decoder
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
        {23, kPopupOkX, {"Char_0227 value=5"}, [] { StandInSixthPortal(true); }},
        {23, kPopupOkX, {}, [] { StandInSixthPortal(false); }}, // outside every zone
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        sent.Clear();
        TheWorldMgr->ClearWorld(true);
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

TEST_F(RequestSwitchTest, EveryWindowCodeOpensAndAnswers)
{
    // What the first frame opens, with which arguments, and what one answer of the window does.
    struct Case
    {
        const char* name;
        int32_t code;
        std::function<CStandInWindow*()> window;
        int32_t result;
        int32_t next;
        std::vector<std::string> sent = {};
        std::function<void(CStandInWindow&)> opened = nullptr;
        std::function<void()> after = nullptr;
    };
    auto npcGiven = [](CStandInWindow& w)
    {
        EXPECT_EQ(w.npcName, "Mira");
        EXPECT_EQ(w.npcType, 6);
        EXPECT_EQ(w.npcId, 3);
    };
    auto atOrigin = [](CStandInWindow& w)
    {
        EXPECT_EQ(w.x, 0);
        EXPECT_EQ(w.y, 0);
    };
    auto chatLocked = [this](CStandInWindow&) { EXPECT_EQ(mgr->chat->inputLock, 1); };
    auto chatFree = [this] { EXPECT_EQ(mgr->chat->inputLock, 0); };
    const Case cases[] = {
        {"personal shop view", 14, [&] { return mgr->selfShopView.get(); }, 2, 0},
        {"save points", 17, [&] { return mgr->savePos.get(); }, 2, 0},
        {"point shop to the gift box", 18, [&] { return mgr->pointShop.get(); }, 3, 19},
        {"point shop closed", 18, [&] { return mgr->pointShop.get(); }, 2, 0},
        {"gift box back to the item mall", 19, [&] { return mgr->gift.get(); }, 2, 18},
        {"appearance change",
         20,
         [&] { return mgr->charChgSex.get(); },
         2,
         0,
         {},
         [&](CStandInWindow& w)
         {
             EXPECT_EQ(w.initValues, (std::vector<int32_t>{0, 2, 5, 1, 1}));
             EXPECT_EQ(mgr->chat->inputLock, 1);
         },
         chatFree},
        {"sex change",
         21,
         [&] { return mgr->charChgSex.get(); },
         2,
         0,
         {},
         [](CStandInWindow& w) { EXPECT_EQ(w.initValues.at(0), 1); },
         chatFree},
        {"item box", 24, [&] { return mgr->itemBox.get(); }, 2, 0},
        {"inspection",
         26,
         [&] { return mgr->charItemInfo.get(); },
         2,
         0,
         {},
         [](CStandInWindow& w)
         {
             EXPECT_EQ(w.x, 300 - 20);
             EXPECT_EQ(w.y, 400 - 170);
         }},
        {"mailbox", 27, [&] { return mgr->letter.get(); }, 2, 0},
        {"mail account",
         28,
         [&] { return mgr->letterAccountCreate.get(); },
         2,
         0,
         {"Letter_1D04 bag=3 name=mybox slot=4"},
         [&](CStandInWindow&) { mgr->letterAccountCreate->accountName = "MyBox"; }},
        {"mail account cancelled", 28, [&] { return mgr->letterAccountCreate.get(); }, 3, 0},
        {"repair to the lapisian", 102, [&] { return mgr->repair.get(); }, 5, 119, {}, npcGiven},
        {"store", 103, [&] { return mgr->store.get(); }, 2, 0, {}, npcGiven},
        {"priest", 105, [&] { return mgr->priest.get(); }, 1, 0, {}, atOrigin},
        {"war grades", 108, [&] { return mgr->warManager.get(); }, 2, 0, {}, atOrigin},
        {"bank", 110, [&] { return mgr->bank.get(); }, 2, 0, {}, npcGiven},
        {"guild", 111, [&] { return mgr->guild.get(); }, 2, 0},
        {"guild manager", 113, [&] { return mgr->guildManager.get(); }, 2, 0, {}, chatLocked, chatFree},
        {"guild store", 114, [&] { return mgr->guildStore.get(); }, 2, 0, {}, npcGiven},
        {"etin manager", 115, [&] { return mgr->etinManager.get(); }, 2, 0, {}, chatLocked, chatFree},
        {"auction house", 117, [&] { return mgr->auction.get(); }, 1, 0},
        {"lapisian back to repair", 119, [&] { return mgr->rapisian.get(); }, 2, 102, {}, npcGiven},
        {"lapisian closed", 119, [&] { return mgr->rapisian.get(); }, 4, 0},
        {"remodeling back to the menu", 121, [&] { return mgr->itemRemodeling.get(); }, 2, 120},
        {"item mix closed", 122, [&] { return mgr->itemMix.get(); }, 4, 0},
        {"composition", 123, [&] { return mgr->itemCompensation.get(); }, 2, 0},
        {"lapis combination back to the menu",
         124,
         [&] { return mgr->rapisMix.get(); },
         120,
         120,
         {},
         [](CStandInWindow& w) { EXPECT_EQ(w.initValues, std::vector<int32_t>{124}); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        sent.Clear();
        MoveMouse(300, 400);
        ThePlayerData->Hair = 2;
        ThePlayerData->Face = 5;
        ThePlayerData->Height = 1;
        ThePlayerData->Sex = 1;
        ThePlayerData->PendingItemBag = 3;
        ThePlayerData->PendingItemSlot = 4;
        ThePlayerData->NpcType = 6;
        ThePlayerData->NpcId = 3;
        std::snprintf(ThePlayerData->NpcName, sizeof ThePlayerData->NpcName, "Mira");
        PendingUiRequest = c.code;
        Frame();
        CStandInWindow* w = c.window();
        ASSERT_NE(w, nullptr);
        if (c.opened)
            c.opened(*w);
        w->processResult = c.result;
        EXPECT_EQ(Frame(), 1);
        EXPECT_EQ(PendingUiRequest, c.next);
        EXPECT_EQ(c.window(), nullptr);
        EXPECT_EQ(Sent(), c.sent);
        if (c.after)
            c.after();
        PendingUiRequest = 0;
        Frame();
    }
}

TEST_F(RequestSwitchTest, ItemMallByRegionAndFeature)
{
    const int32_t region = ServiceRegion;
    CGlobalDefine features;
    TheGlobalDefine = &features;
    // Region 4: the web shop viewer, shown on the second frame; its close button ends the request.
    ServiceRegion = 4;
    PendingUiRequest = 18;
    Frame();
    ASSERT_TRUE(mgr->webPageViewer);
    EXPECT_EQ(mgr->webPageViewer->shown, 0);
    Frame();
    EXPECT_EQ(mgr->webPageViewer->shown, 1);
    mgr->webPageViewer->processResult = 2;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(PendingUiRequest, 0);
    EXPECT_EQ(mgr->webPageViewer->shown, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"ItemBox_2705"});
    EXPECT_FALSE(mgr->pointShop);
    // Feature 56 (region 8): the item mall never opens.
    ServiceRegion = 8;
    PendingUiRequest = 18;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(PendingUiRequest, 0);
    EXPECT_FALSE(mgr->pointShop);
    TheGlobalDefine = nullptr;
    ServiceRegion = region;
}

TEST_F(RequestSwitchTest, TradeAndPersonalShop)
{
    // A trade start removes a duel popup; the inventory's dragged item goes to the trade window.
    PendingUiRequest = 6;
    Frame();
    ASSERT_TRUE(mgr->popupDuel);
    PendingUiRequest = 12;
    Frame();
    EXPECT_FALSE(mgr->popupDuel);
    ASSERT_TRUE(mgr->trade);
    mgr->sheetItem->dragBag = 2;
    mgr->sheetItem->dragSlot = 7;
    mgr->trade->dropAnswer = 1;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(mgr->sheetItem->dragSlot, 255);
    mgr->trade->processResult = 2; // no meaning: the trade window ends the request itself
    EXPECT_EQ(Frame(), 1);
    EXPECT_TRUE(mgr->trade);
    EXPECT_EQ(PendingUiRequest, 12);
    PendingUiRequest = 0;
    Frame();
    EXPECT_FALSE(mgr->trade);

    // Personal shop: asked for once the own character sits (action 7), made when the server
    // agreed, closed when the character stands up.
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    PendingUiRequest = 13;
    Frame();
    EXPECT_EQ(ThePlayerData->SelfShopState, 0);
    own->ActionState = 7;
    Frame();
    EXPECT_EQ(ThePlayerData->SelfShopState, 1);
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Open"});
    Frame();
    EXPECT_FALSE(mgr->selfShop);
    ThePlayerData->SelfShopState = 2;
    Frame();
    ASSERT_TRUE(mgr->selfShop);
    own->ActionState = 0;
    Frame();
    EXPECT_FALSE(mgr->selfShop);
    EXPECT_EQ(PendingUiRequest, 0);
}

TEST_F(RequestSwitchTest, NpcShopBuysAndSells)
{
    ThePlayerData->NpcId = 2;
    ThePlayerData->NpcObjectId = 9002;
    PendingUiRequest = 101;
    Frame();
    ASSERT_TRUE(mgr->shop);
    EXPECT_EQ(mgr->shop->initValues, (std::vector<int32_t>{2, 9002}));
    // Goods dragged onto the inventory: bought, the inventory in front.
    mgr->BringToFront(mgr->shop.get());
    mgr->shop->buyAnswer = 1;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(mgr->sheetItem->zPos, 0);
    mgr->shop->buyAnswer = 0;
    // An item dropped from the bags is sold; from the equipment page it is not offered.
    mgr->shop->sellAnswer = 1;
    mgr->sheetItem->pageFlag = 1;
    mgr->sheetItem->dragSlot = 5;
    Frame();
    EXPECT_EQ(mgr->sheetItem->dragSlot, 5);
    mgr->sheetItem->pageFlag = 0;
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(mgr->sheetItem->dragSlot, 255);
    EXPECT_EQ(PendingUiRequest, 101) << "the shop ends the request itself";
}

TEST_F(RequestSwitchTest, MailAccountQuestionLeadsToTheAccountWindow)
{
    for (bool ok : {true, false})
    {
        SCOPED_TRACE(ok);
        PendingUiRequest = 29;
        EXPECT_EQ(Frame(), 1);
        ASSERT_TRUE(mgr->mailAccountBox);
        EXPECT_EQ(mgr->mailAccountBox->type, 1);
        Click(ok ? kBoxOkX : kBoxCancelX, kBoxY);
        EXPECT_FALSE(mgr->mailAccountBox);
        EXPECT_EQ(PendingUiRequest, ok ? 28 : 0);
        Frame();
        EXPECT_EQ(bool(mgr->letterAccountCreate), ok);
        PendingUiRequest = 0;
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
        int32_t next;
        std::vector<std::string> sent;
        std::function<void()> before = nullptr;
        int32_t progress = 0; // quest progress updates
    };
    const Case cases[] = {
        {1, 1, 2, 101, {}},
        {1, mkdata::kEmblemShopNpc, 2, 109, {}},
        {1, mkdata::kBankNpc, 2, 110, {}},
        {1, mkdata::kRemodelNpc, 2, 120, {}},
        {1, mkdata::kMixNpc, 2, 120, {}},
        {1, mkdata::kCombineNpc, 2, 120, {}},
        {1, mkdata::kEtinNpc, 2, 115, {}},
        {1, mkdata::kAuctionNpc, 2, 117, {}},
        {1, 1, 3, 0, {}, nullptr, 1},
        {1, 99, 2, 101, {}}, // no record: the plain shop
        {2, 1, 2, 107, {}},
        {3, 1, 2, 102, {"Char_0555"}},
        {3, 1, 3, 0, {}, nullptr, 1},
        {4, 1, 2, 108, {"Char_0218"}}, // level below 16
        {4, 1, 2, 0, {"Char_0218"}, [] { ThePlayerData->Level = 16, ThePlayerData->WarGradeFlag = 1; }},
        {4, 1, 2, 108, {"Char_0218"}, [] { ThePlayerData->Level = 30; }}, // grades never read
        {5, 1, 2, 106, {}},
        {6, 1, 2, 103, {}},
        {6, 1, 2, 114, {}, [] { ThePlayerData->MapId = 51; }},
        {11, 1, 2, 111, {}},
        {11, 1, 2, 113, {}, [] { ThePlayerData->MapId = 52; }},
        {14, 1, 2, 0, {"Priest_0F01"}},
        {7, 1, 2, 0, {}},
        {12, 1, 3, 0, {}, nullptr, 1},
        {3, 1, 1, 0, {}}, // the close button
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.id << " " << c.result);
        sent.Clear();
        ThePlayerData->Level = 1;
        ThePlayerData->WarGradeFlag = 0;
        ThePlayerData->MapId = 0;
        ThePlayerData->QuestProgressUpdates = 0;
        if (c.before)
            c.before();
        ThePlayerData->NpcType = c.type;
        ThePlayerData->NpcId = c.id;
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
        EXPECT_EQ(ThePlayerData->QuestProgressUpdates, c.progress);
        PendingUiRequest = 0;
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
        CurrentNpcFace = -1;
        ThePlayerData->QuestMarkAnswer = c.questMark;
        ThePlayerData->NpcType = c.type;
        ThePlayerData->NpcId = c.id;
        PendingUiRequest = 100;
        Frame();
        ASSERT_TRUE(mgr->talk);
        EXPECT_EQ(mgr->talk->buttonCount, 3);
        EXPECT_EQ(std::string(mgr->talk->serviceButton.Caption()), GetMsg(c.caption));
        EXPECT_EQ(mgr->talk->serviceButton.enabled != 0, c.serviceOn);
        EXPECT_EQ(mgr->talk->secondButton.enabled != 0, c.questMark != 0);
        EXPECT_EQ(CurrentNpcFace, c.face);
        // The greeting as wrapped into the box, compared without the spaces of its line breaks.
        std::string shown, expected;
        for (const auto& run : mgr->talk->text.runs)
            shown += run.text;
        std::erase(shown, ' ');
        expected = c.text;
        std::erase(expected, ' ');
        EXPECT_EQ(shown, expected);
        PendingUiRequest = 0;
        Frame();
    }
}

TEST_F(RequestSwitchTest, GateKeeperGetsTheRecordsDestinations)
{
    ThePlayerData->NpcType = 2;
    ThePlayerData->NpcId = mkdata::kGateKeeperFaction1;
    ThePlayerData->NpcObjectId = 7001;
    std::snprintf(ThePlayerData->NpcName, sizeof ThePlayerData->NpcName, "Gate Keeper 2");
    PendingUiRequest = 107;
    Frame();
    ASSERT_TRUE(mgr->gateKeeper);
    EXPECT_EQ(mgr->gateKeeper->npcName, "Gate Keeper 2");
    EXPECT_EQ(mgr->gateKeeper->npcObjectId, 7001u);
    // The sample's destinations of gate keeper 2: map 20 + d, price 1000 x (d + 1), the middle
    // coordinate 0.5 x (d + 1); the third has no name.
    for (size_t d = 0; d < 3; ++d)
    {
        SCOPED_TRACE(d);
        const CGateKeeper::Destination& dest = mgr->gateKeeper->destinations[d];
        EXPECT_EQ(dest.name, d == 2 ? "" : "Town " + std::to_string(d + 1));
        EXPECT_EQ(dest.price, 1000u * (d + 1));
        EXPECT_EQ(dest.mapId, 20 + d);
        EXPECT_EQ(dest.coordinate, 0.5f * float(d + 1));
    }
    // A gate keeper without a record opens nothing.
    PendingUiRequest = 0;
    Frame();
    ThePlayerData->NpcId = 40;
    PendingUiRequest = 107;
    Frame();
    EXPECT_FALSE(mgr->gateKeeper);
    EXPECT_EQ(PendingUiRequest, 0);
}

TEST_F(RequestSwitchTest, QuestDialogTextAndAnswersByMode)
{
    struct Case
    {
        uint8_t mode, step;
        const char* text;
        int32_t result;
        std::vector<std::string> sent;
        int32_t next = 0;
        bool bagsFull = false;
    };
    const Case cases[] = {
        {1, 0, "Quest 2 text 4", 1, {"Quest_Start npc_id=7001 quest_id=2"}},
        {1, 0, "Quest 2 text 4", 1, {}, 0, true}, // its reward needs a free slot
        {1, 0, "Quest 2 text 4", 2, {}},
        {2, 0, "Quest 2 text 1", 3, {"Quest_Giveup quest_id=2 value=2"}},
        {3, 1, "Quest 2 text 2", 1, {}},
        {3, 3, "Sample quest 2.", 1, {}},
        {3, 5, "Quest 2 text 6", 1, {}},
        {4, 2, "Quest 2 text 3", 1, {}, 112}, // the follow-up's offer opens next
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.step) << " " << c.result);
        sent.Clear();
        printed.clear();
        for (int bag = 1; bag <= 2; ++bag)
            for (ITEM_DATA& item : ThePlayerData->Bags[bag])
                item.Type = c.bagsFull ? 1 : 0;
        ThePlayerData->NpcObjectId = 7001;
        ThePlayerData->QuestDialogMode = c.mode;
        ThePlayerData->QuestDialogStep = c.step;
        ThePlayerData->QuestDialogQuestId = mkdata::kFollowUpQuest;
        ThePlayerData->QuestFollowUpId = 3;
        PendingUiRequest = 112;
        Frame();
        ASSERT_TRUE(mgr->quest);
        EXPECT_EQ(mgr->quest->text, c.text);
        EXPECT_EQ(mgr->quest->quest, ThePlayerData->NpcFile.GetQuest(mkdata::kFollowUpQuest));
        mgr->quest->processResult = c.result;
        EXPECT_EQ(Frame(), 1);
        EXPECT_FALSE(mgr->quest);
        EXPECT_EQ(PendingUiRequest, c.next);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.bagsFull ? std::vector<std::string>{"17:" + std::string(GetMsg(5174))}
                                      : std::vector<std::string>{});
        if (c.next == 112)
        {
            EXPECT_EQ(ThePlayerData->QuestDialogMode, 1);
            EXPECT_EQ(ThePlayerData->QuestDialogQuestId, 3);
            Frame();
            ASSERT_TRUE(mgr->quest);
            EXPECT_EQ(mgr->quest->text, "Quest 3 text 4");
        }
        PendingUiRequest = 0;
        Frame();
    }
}

TEST_F(RequestSwitchTest, CraftingMenusAndTheEmblemShopBesideTheInventory)
{
    // The emblem shop without room on the inventory's left: both centred side by side.
    mgr->sheetItem->x = 100;
    mgr->sheetItem->y = 60;
    PendingUiRequest = 109;
    Frame();
    ASSERT_TRUE(mgr->emblemShop);
    const int32_t shopX = (1024 - mgr->sheetItem->width - mgr->emblemShop->width) / 2;
    EXPECT_EQ(mgr->emblemShop->x, shopX);
    EXPECT_EQ(mgr->emblemShop->y, 60);
    EXPECT_EQ(mgr->sheetItem->x, shopX + mgr->emblemShop->width);
    PendingUiRequest = 0;
    Frame();

    // The remake menu by the NPC's shop kind: mode, text message and portrait.
    struct Case
    {
        uint32_t npc;
        std::vector<int32_t> init;
    };
    const Case cases[] = {
        {mkdata::kRemodelNpc, {1, 0, 5525, mkdata::kShopNpcFace}},
        {mkdata::kMixNpc, {0, 0, 5526, mkdata::kShopNpcFace}},
        {mkdata::kCombineNpc, {1, 1, 5524, mkdata::kShopNpcFace}},
    };
    mgr->sheetItem->x = 700;
    ThePlayerData->NpcType = 1;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.npc);
        ThePlayerData->NpcId = c.npc;
        PendingUiRequest = 120;
        Frame();
        ASSERT_TRUE(mgr->itemReMake);
        EXPECT_EQ(mgr->itemReMake->initValues, c.init);
        EXPECT_EQ(Frame(), 0) << "idle, it stays and leaves the input";
        ASSERT_TRUE(mgr->itemReMake);
        mgr->itemReMake->processResult = 0; // the menu ends the request
        EXPECT_EQ(Frame(), 1);
        EXPECT_FALSE(mgr->itemReMake);
        EXPECT_EQ(PendingUiRequest, 0);
    }

    // Menu -> rune mix -> back to the menu; the mix stays while idle.
    PendingUiRequest = 120;
    Frame();
    mgr->itemReMake->processResult = 126;
    Frame();
    EXPECT_EQ(PendingUiRequest, 126);
    Frame();
    ASSERT_TRUE(mgr->runeMix);
    EXPECT_EQ(mgr->runeMix->initValues, std::vector<int32_t>{126});
    EXPECT_EQ(mgr->windowIds[WindowRuneMix], mgr->runeMix.get());
    Frame();
    ASSERT_TRUE(mgr->runeMix);
    mgr->runeMix->processResult = 120;
    Frame();
    EXPECT_FALSE(mgr->runeMix);
    EXPECT_EQ(mgr->windowIds[WindowRuneMix], nullptr);
    EXPECT_EQ(PendingUiRequest, 120);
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
        PendingUiRequest = 100;
        Frame();
        mgr->talk = std::make_unique<FakeTalk>(c.button);
        Frame();
        ASSERT_TRUE(mgr->resetBox);
        EXPECT_EQ(mgr->resetConfirmState, c.button == 2 ? 1 : 3);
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
