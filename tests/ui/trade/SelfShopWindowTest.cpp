// The personal shop windows as the interface manager drives them, fed by mouse sequences: the
// seller's window waits for the seated pose and the server's agreement, takes offers from the
// inventory (refusing a sale whose total leaves 32 bits), starts selling, and on closing sends
// its requests once and unlocks every offered item; the buyer's window buys a good dragged onto
// the bags, refuses a cost beyond 32 bits and leaves a seller more than 11 units away once.
// Frames are decoded by the test peer; the lock events are read from the real interface queue.
#include "engine/CInput.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "net/handlers/CNetWork.h"
#include "platform/text/TextCodec.h"
#include "shell/SysMsg.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/trade/CSelfShop.h"
#include "ui/trade/CSelfShopView.h"
#include "ui/trade/ShopTitleText.h"

namespace
{
namespace selfshopwindows
{

constexpr uint32_t kSellerId = 5150;
constexpr uint8_t kSword = 1, kStackable = 31, kSealed = 101;

class SelfShopWindowTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        for (int32_t id : {303, 443, 444, 445, 446, 447, 468, 839})
            SetSysMsgText(id, std::to_string(id).c_str());
        own = TheWorldMgr->CreateOwnCharacter();
        Put(1, 2, kSword, 1, 1);
        Put(1, 3, kStackable, 1, 5);
        Put(1, 4, kSealed, 6, 1);
    }
    void TearDown() override
    {
        shop = nullptr;
        view = nullptr;
        RequestSwitchFixture::TearDown();
    }
    void Put(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, uint8_t count)
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    CSheetItemStandIn& Sheet() { return *uitest::Held<CSheetItemStandIn>(mgr->sheetItem); }
    // The button idle for two polls: the next press is a fresh one.
    void Idle(int32_t x, int32_t y)
    {
        Mouse(x, y, false);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    // Code 13 through the seated pose and the server's agreement to an open seller's window.
    void OpenShop()
    {
        Idle(2, 2);
        PendingUiRequest = UiRequest::SelfShop;
        own->ActionState = CharacterAction::Seated;
        Frame();
        net.OnSelfShop_Open();
        Frame();
        shop = uitest::NpcWindow<CSelfShop>(*mgr, NpcSelfShop);
        ASSERT_NE(shop, nullptr);
        Events();
        sent.Clear();
    }
    int32_t CellX(const CNpcWindow& w, int32_t cell) const { return w.x + 21 + (cell % 4) * 39 + 8; }
    int32_t CellY(const CNpcWindow& w, int32_t cell) const { return w.y + 147 + (cell / 4) * 39 + 8; }
    // A press on a button once it faded in (eight frames at the fixture's frame time).
    void Press(const CButton& b)
    {
        for (int i = 0; i < 5; ++i)
            Idle(b.screenX + 10, b.screenY + 10);
        Click(b.screenX + 10, b.screenY + 10);
    }
    // The inventory's pick carried onto a cell of the seller's window and released there.
    void Drop(uint8_t bag, uint8_t slot, int32_t cell, uint8_t page = 0)
    {
        Sheet().dragBag = bag;
        Sheet().dragSlot = slot;
        Sheet().pageFlag = page;
        Mouse(CellX(*shop, cell), CellY(*shop, cell), true);
        Frame();
        Mouse(CellX(*shop, cell), CellY(*shop, cell), false);
        Frame();
    }
    // A unit price typed into the open money dialog and accepted.
    void Price(const char* amount)
    {
        ASSERT_NE(shop->moneyDialog, nullptr);
        std::snprintf(shop->moneyDialog->entry, sizeof shop->moneyDialog->entry, "%s", amount);
        // A press beside the entry ends the typing; then OK.
        Idle(shop->moneyDialog->x + 180, shop->moneyDialog->y + 40);
        Click(shop->moneyDialog->x + 180, shop->moneyDialog->y + 40);
        // OK pressed and released; the lock event stays queued for Events().
        const int32_t okX = shop->moneyDialog->okButton.screenX + 10,
                      okY = shop->moneyDialog->okButton.screenY + 10;
        for (int i = 0; i < 5; ++i)
            Idle(okX, okY);
        Mouse(okX, okY, true);
        Frame();
        Mouse(okX, okY, false);
        Frame();
    }
    std::vector<std::string> Events()
    {
        std::vector<std::string> out;
        while (std::unique_ptr<CUIMsgObj> e = UIMsgObjMng()->Pop())
            out.push_back(std::string(e->type == UIMsgLockSlot ? "lock " : "unlock ") +
                          std::to_string(e->p1) + "/" + std::to_string(e->p2));
        return out;
    }
    // Code 14 for a seller standing `distance` units east of the player, with goods in cells 0
    // (a single sword at 700) and 1 (two stacked at 4,000,000,000 each).
    void OpenView(float distance)
    {
        Idle(2, 2);
        own->Position[0] = 10.0f, own->Position[1] = 1.0f, own->Position[2] = 10.0f;
        auto seller = std::make_unique<CCharacter>();
        seller->Id = kSellerId;
        seller->Position[0] = 10.0f + distance, seller->Position[1] = 1.0f, seller->Position[2] = 10.0f;
        seller->ShopOpen = 1;
        seller->ShopTitle = "Swords";
        sellerChar = TheWorldMgr->AddCharacter(std::move(seller));
        ThePlayerData->SelfShopViewItems[0] = SELFSHOP_VIEW_ITEM{kSword, 1, 1, 9, {}, 700, ""};
        ThePlayerData->SelfShopViewItems[1] = SELFSHOP_VIEW_ITEM{kStackable, 1, 2, 0, {}, 4000000000u, ""};
        net.OnSelfShop_View(0, kSellerId);
        Frame();
        view = uitest::NpcWindow<CSelfShopView>(*mgr, NpcSelfShopView);
        ASSERT_NE(view, nullptr);
        sent.Clear();
    }
    // A good carried from the view's cell onto the inventory's bags.
    void Buy(int32_t cell)
    {
        Idle(CellX(*view, cell), CellY(*view, cell));
        Mouse(CellX(*view, cell), CellY(*view, cell), true);
        Frame();

        Sheet().bagSlotUnderMouse = 7;
        Mouse(Sheet().x + 40, Sheet().y + 300, false);
        Frame();
        Sheet().bagSlotUnderMouse = -1;
    }

    CNetWork net;
    CCharacter* own = nullptr;
    CCharacter* sellerChar = nullptr;
    CSelfShop* shop = nullptr;
    CSelfShopView* view = nullptr;
};

TEST_F(SelfShopWindowTest, TheSellersWindowWaitsForThePoseAndTheServer)
{
    Idle(2, 2);
    PendingUiRequest = UiRequest::SelfShop;
    Frame();
    EXPECT_EQ(Sent(), std::vector<std::string>{}) << "standing: nothing asked yet";
    own->ActionState = CharacterAction::Seated;
    Frame();
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Open"});
    Frame();
    Frame();
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Open"}) << "asked once";
    EXPECT_FALSE(mgr->Npc(NpcSelfShop)) << "no window before the server agreed";
    net.OnSelfShop_Open();
    Frame();
    shop = uitest::NpcWindow<CSelfShop>(*mgr, NpcSelfShop);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->x + shop->width, Sheet().x) << "left of the inventory";
}

TEST_F(SelfShopWindowTest, OffersFromTheInventory)
{
    OpenShop();
    struct Case
    {
        const char* what;
        uint8_t bag, slot;
        int32_t cell;
        uint8_t page;
        const char* price; // typed when the money dialog opens
        std::vector<std::string> sent, events, printed;
    } cases[] = {
        {"a stack of 5 at 10^9 each leaves 32 bits", 1, 3, 0, 0, "1000000000", {}, {}, {"17:468"}},
        {"a single item at 10^9",
         1,
         2,
         0,
         0,
         "1000000000",
         {"SelfShop_AddItem bag=1 price=1000000000 shop_slot=0 slot=2"},
         {"lock 1/2"},
         {}},
        {"a stack of 5 at 858,993,459 fits",
         1,
         3,
         1,
         0,
         "858993459",
         {"SelfShop_AddItem bag=1 price=858993459 shop_slot=1 slot=3"},
         {"lock 1/3"},
         {}},
        {"an item that may not be traded", 1, 4, 2, 0, nullptr, {}, {}, {"17:443"}},
        {"from the equipment page", 1, 2, 2, 1, nullptr, {}, {}, {"17:444"}},
        {"onto a cell in use", 1, 4, 0, 0, nullptr, {}, {}, {"17:443"}},
        {"an item already offered", 1, 2, 3, 0, nullptr, {}, {}, {"17:446"}},
        {"onto an offered cell", 1, 5, 0, 0, nullptr, {}, {}, {"17:445"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sent.Clear();
        printed.clear();
        Drop(c.bag, c.slot, c.cell, c.page);
        EXPECT_EQ(Sheet().dragSlot, 255) << "every release drops the inventory's pick";
        if (c.price)
            Price(c.price);
        EXPECT_EQ(shop->moneyDialog, nullptr);
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(printed, c.printed);
        // What the server answers to an offer sent.
        if (!c.sent.empty())
            net.OnSelfShop_AddItem(c.bag, c.slot, uint32_t(c.cell), 1);
    }
    // A picked entry released anywhere goes off sale.
    sent.Clear();
    Idle(CellX(*shop, 1), CellY(*shop, 1));
    Mouse(CellX(*shop, 1), CellY(*shop, 1), true);
    Frame();
    Mouse(CellX(*shop, 1) - 300, CellY(*shop, 1), true);
    Frame();
    Mouse(CellX(*shop, 1) - 300, CellY(*shop, 1), false);
    Frame();
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_RemoveItem shop_slot=1"});
    EXPECT_EQ(Events(), std::vector<std::string>{"unlock 1/3"});
}

TEST_F(SelfShopWindowTest, StartingNeedsATitleAndAnOffer)
{
    OpenShop();
    Press(shop->startButton);
    ASSERT_NE(shop->notice, nullptr);
    EXPECT_EQ(shop->notice->kind, 16) << "no title";
    shop->notice.reset();
    own->ShopTitle = "Fine swords";
    Press(shop->startButton);
    ASSERT_NE(shop->notice, nullptr);
    EXPECT_EQ(shop->notice->kind, 17) << "nothing offered";
    shop->notice.reset();
    net.OnSelfShop_AddItem(1, 2, 6, 700);
    Press(shop->startButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Start length=12 text=46696e652073776f72647300"});
    net.OnSelfShop_Start();
    Frame();
    EXPECT_EQ(shop->selling, 1);
    EXPECT_EQ(shop->startButton.enabled, 0);
    // While selling, an item dropped on the shop only drops the pick.
    sent.Clear();
    Drop(1, 3, 0);
    EXPECT_EQ(Sheet().dragSlot, 255);
    EXPECT_EQ(shop->moneyDialog, nullptr);
    Press(shop->stopButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Stop"});
}

TEST_F(SelfShopWindowTest, TheTitleIsTypedIntoTheFieldAndCutToWholeCharacters)
{
    CreateTextInput();
    OpenShop();
    Idle(shop->x + 50, shop->y + 80);
    Click(shop->x + 50, shop->y + 80);
    ASSERT_EQ(shop->titleEditing, 1);
    EXPECT_EQ(TheInput->textEntryActive, 1);
    TheTextInput->SetTextF("%s", "Swords");
    Click(shop->x + 50, shop->y + 250);
    EXPECT_EQ(shop->titleEditing, 0);
    EXPECT_EQ(TheInput->textEntryActive, 0);
    EXPECT_EQ(own->ShopTitle, "Swords");

    platform::text::SetSystemCodePageOverride(949);
    const std::string lead = "\xb0\xa1";
    struct
    {
        std::string committed, composition, title;
    } cases[] = {
        {std::string(60, 'a'), "", std::string(60, 'a')},
        {std::string(61, 'a'), "", std::string(60, 'a')},
        {std::string(59, 'a') + lead, "", std::string(59, 'a')},
        {std::string(58, 'a'), lead, std::string(58, 'a') + lead},
        {std::string(59, 'a'), lead, std::string(59, 'a')},
        {std::string(58, 'a') + "\xb0", "", std::string(58, 'a')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shoptitle::TitleFromTyped(c.committed, c.composition), c.title) << c.committed.size();
    platform::text::SetSystemCodePageOverride(0);
    mgr->CloseWindow(mgr->NpcHeld(NpcSelfShop));
    DestroyTextInput();
}

TEST_F(SelfShopWindowTest, CloseSendsStopAndCloseOnceAndTheServerEndsIt)
{
    OpenShop();
    Press(shop->closeButton);
    Press(shop->closeButton);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SelfShop_Stop", "SelfShop_Close"}));
    EXPECT_TRUE(mgr->Npc(NpcSelfShop)) << "open until the server answers";
    net.OnSelfShop_Close();
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShop));
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SelfShop_Stop", "SelfShop_Close"}));
}

TEST_F(SelfShopWindowTest, DestructionPostsEveryUnlock)
{
    OpenShop();
    net.OnSelfShop_AddItem(1, 2, 0, 5);
    net.OnSelfShop_AddItem(1, 3, 7, 5);
    net.OnSelfShop_AddItem(5, 23, 19, 5);
    net.OnSelfShop_AddItem(2, 2, 8, 5);
    net.OnSelfShop_RemoveItem(8);
    own->ActionState = CharacterAction::Idle; // the player stands up
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShop));
    EXPECT_EQ(Events(), (std::vector<std::string>{"unlock 1/2", "unlock 1/3", "unlock 5/23"}));
    EXPECT_EQ(Sent(), (std::vector<std::string>{"SelfShop_Stop", "SelfShop_Close"}));
}

TEST_F(SelfShopWindowTest, TheBuyerStaysWithin11UnitsAndLeavesOnceBeyond)
{
    OpenView(11.0f);
    Frame();
    Frame();
    EXPECT_TRUE(mgr->Npc(NpcSelfShopView));
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    sellerChar->Position[0] = 10.0f + 11.01f;
    Frame();
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShopView));
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_ViewClose"});
}

TEST_F(SelfShopWindowTest, TheBuyerBuysWhatIsDraggedOntoTheBags)
{
    OpenView(3.0f);
    Buy(0);
    ASSERT_NE(view->messageBox, nullptr) << "a single item is confirmed at once";
    EXPECT_STREQ(MsgArgP, "700");
    EXPECT_STREQ(MsgArgR, "Short Sword");
    view->messageBox.reset();
    view->pendingEntry = 0;
    view->pendingCount = 0;
    // The box's first button.
    Buy(0);
    ASSERT_NE(view->messageBox, nullptr);
    Press(view->messageBox->firstButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_Buy count=1 shop_slot=0"});

    // Two of the stack at 4,000,000,000: refused before any box opens.
    sent.Clear();
    printed.clear();
    Buy(1);
    ASSERT_NE(view->countDialog, nullptr);
    EXPECT_EQ(view->countDialog->count, 2);
    Press(view->countDialog->okButton);
    EXPECT_EQ(view->messageBox, nullptr);
    EXPECT_EQ(printed, std::vector<std::string>{"17:303"});
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    // Leaving: one request; the server's answer closes the window, which sends nothing more.
    Press(view->leaveButton);
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_ViewClose"});
    net.OnSelfShop_ViewClose();
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShopView));
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_ViewClose"});
}

TEST_F(SelfShopWindowTest, TheServerEndingTheViewShowsWhy)
{
    OpenView(3.0f);
    net.OnSelfShop_230C();
    Frame();
    EXPECT_FALSE(mgr->Npc(NpcSelfShopView));
    EXPECT_EQ(printed, std::vector<std::string>{"17:447"});
    EXPECT_EQ(Sent(), std::vector<std::string>{"SelfShop_ViewClose"}) << "the window did not leave itself";
}

} // namespace selfshopwindows
} // namespace
