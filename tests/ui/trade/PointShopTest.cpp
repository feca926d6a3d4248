/*
 * Tests for the item mall window, opened through its request code and driven by mouse positions
 * computed from the window's corner. Each test loads its own cash table of products. Text input is
 * created for the gift-name box. The tests cover: products listed per tab, with a cap of 300 per
 * tab, and scrolling; the buy and gift boxes; the close and store buttons; map 110 barring gifts;
 * a registry site id sent once under region 11; and the charge button handing the billing address
 * to an opener program named in the environment.
 */
#include "engine/CInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/CTextInput.h"
#include "platform/registry/Registry.h"
#include "shell/Deployment.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/framework/MessageBox.h"
#include "ui/trade/CPointShop.h"

namespace
{

// A product of tab `tab` with key `key` and price `price`.
mkdata::CashRow Product(uint32_t tab, const std::string& key, uint32_t price = 10)
{
    // The category picks the tab the product lists under (category 5 lands on the fourth tab, and
    // category 0 is not listed, as ProductListsByTab checks); valueD carries the price.
    mkdata::CashRow r;
    r.category = tab;
    r.valueC = 1;
    r.valueD = price;
    r.name = "Title " + key;
    r.key = key;
    r.text3 = "About " + key;
    return r;
}

// The item mall opened by its request code (narrow layout unless a test turns feature 3 on), the
// cash table given per test, driven by the mouse.
class PointShopTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // The gift-name box turns text entry on, so a text input must exist before any test opens
        // it; TearDown destroys it.
        CreateTextInput();
        UseProducts({Product(1, "PACK1", 50), Product(1, "PACK2", 5000), Product(2, "PACK3")});
    }
    void TearDown() override
    {
        // A frame without a request closes the mall while the text input still exists;
        // textEntryActive is then cleared by hand so no test leaves text entry on for the next.
        PendingUiRequest = UiRequest::None;
        Frame();
        DestroyTextInput();
        TheInput->textEntryActive = 0;
        features.reset();
        RequestSwitchFixture::TearDown();
    }
    void UseProducts(const std::vector<mkdata::CashRow>& rows)
    {
        // The rows are serialised and parsed into the player's game tables; a test that calls this
        // itself does so before Open, so the mall lists its rows.
        const std::string body = mkdata::CashBody(rows);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseCashBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
    }
    void Open()
    {
        PendingUiRequest = UiRequest::ItemMall;
        Frame();
        ASSERT_NE(Mall(), nullptr) << "made through its maker row";
        // Opening may already send a request (the site id under region 11), so the log is cleared
        // and only later requests are checked.
        sent.Clear();
    }
    CPointShop* Mall() const { return uitest::NpcWindow<CPointShop>(*mgr, NpcPointShop); }
    void Rest(int32_t x, int32_t y)
    {
        // Ten idle frames on the spot first, so the press that follows starts fresh over a settled
        // window.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
    }
    void ClickAt(int32_t x, int32_t y)
    {
        Rest(x, y);
        Click(x, y);
    }
    // A button of the narrow layout by its offset and hit size.
    void Button(int32_t ox, int32_t oy) { ClickAt(Mall()->x + ox + 10, Mall()->y + oy + 10); }
    void Cell(int32_t cell)
    {
        // Two columns 208 apart from x 26 and rows 60 apart from y 173, aimed 20 inside the cell:
        // cell 1 is at (x + 254, y + 193), and cell 5 (column 1, row 2) is at (x + 254, y + 313).
        ClickAt(Mall()->x + 26 + 208 * (cell % 2) + 20, Mall()->y + 173 + 60 * (cell / 2) + 20);
    }
    // The message box's OK and Cancel buttons sit at fixed offsets from its corner.
    void BoxOk() { ClickAt(CMessageBox::CornerX() + 70, CMessageBox::CornerY() + 125); }
    void BoxCancel() { ClickAt(CMessageBox::CornerX() + 165, CMessageBox::CornerY() + 125); }

    std::optional<testkit::FakeGlobalDefine> featureTable;
    std::optional<testkit::ScopedFeatureTable> features;
};

TEST_F(PointShopTest, ProductListsByTab)
{
    std::vector<mkdata::CashRow> rows;
    for (int i = 0; i < 301; ++i)
        rows.push_back(Product(1, "A" + std::to_string(i)));
    rows.push_back(Product(5, "FIVE"));
    rows.push_back(Product(0, "ZERO"));
    for (int i = 0; i < 7; ++i)
        rows.push_back(Product(2, "B" + std::to_string(i)));
    UseProducts(rows);
    Open();
    // 301 rows for tab 1 keep only the first 300, so A300 is never listed.
    EXPECT_EQ(Mall()->products[0].size(), 300u) << "the 301st is dropped";
    EXPECT_EQ(Mall()->products[0].back()->Key, std::string("A299"));
    ASSERT_EQ(Mall()->products[3].size(), 1u) << "tab 5 lands on the fourth tab";
    EXPECT_EQ(Mall()->products[3][0]->Key, std::string("FIVE"));
    size_t listed = 0;
    for (const auto& list : Mall()->products)
        listed += list.size();
    EXPECT_EQ(listed, 308u) << "tab 0 is not listed";

    // Seven products make four rows, three shown: one step down shows products 2 .. 6.
    Mall()->tab = 1;
    // Tab index 1 holds B0 .. B6 at two per row; unscrolled, cell 5 shows product 5.
    EXPECT_EQ(Mall()->ProductInCell(5), 5);
    Mall()->scrollBars[1].ScrollBy(1.0f);
    EXPECT_EQ(Mall()->ProductInCell(0), 2);
    EXPECT_EQ(Mall()->ProductInCell(4), 6);
    EXPECT_EQ(Mall()->ProductInCell(5), -1);
    // Four rows with three shown allow a first row of at most 1, so a second step stays there.
    Mall()->scrollBars[1].ScrollBy(1.0f);
    EXPECT_EQ(Mall()->ProductInCell(0), 2) << "no further than the last row";
}

TEST_F(PointShopTest, BuyAndGiveThroughTheirBoxes)
{
    Open();
    // Cell 1 selects the second product of the first tab, PACK2 at 5000.
    Cell(1);
    EXPECT_EQ(Mall()->selected, 1);
    // Buy: the question, then the request on OK; cancel sends nothing.
    Button(147, 401);
    ASSERT_TRUE(Mall()->buyBox);
    BoxOk();
    EXPECT_FALSE(Mall()->buyBox);
    Button(147, 401);
    BoxCancel();
    EXPECT_EQ(Sent(), std::vector<std::string>{"PointShop_Buy product=PACK2"});

    // Gift: the name box, then the confirmation; the name sent is the name typed, 20 bytes at most.
    sent.Clear();
    Button(248, 401);
    ASSERT_TRUE(Mall()->giftBox);
    EXPECT_EQ(TheInput->textEntryActive, 1);
    // Twenty-four letters are typed; the request must carry only the first 20 bytes.
    TheTextInput->SetTextF("%s", "ABCDEFGHIJKLMNOPQRSTUVWX");
    BoxOk();
    // The first OK turns the name box into a confirmation (stage 1) and ends text entry; the
    // second OK sends the gift.
    ASSERT_TRUE(Mall()->giftBox) << "the confirmation";
    EXPECT_EQ(Mall()->confirmStage, 1);
    EXPECT_EQ(TheInput->textEntryActive, 0);
    BoxOk();
    EXPECT_FALSE(Mall()->giftBox);
    EXPECT_EQ(Mall()->confirmStage, 0);
    const std::string typed(TheTextInput->GetText());
    EXPECT_EQ(Sent(), std::vector<std::string>{"PointShop_Gift product=PACK2 to=" + typed.substr(0, 20)});

    // Cancelling the name box sends nothing and ends the entry.
    sent.Clear();
    Button(248, 401);
    BoxCancel();
    EXPECT_FALSE(Mall()->giftBox);
    EXPECT_EQ(TheInput->textEntryActive, 0);
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    // A tab change clears the selection; without one buy does nothing.
    ClickAt(Mall()->x + 26 + 105 + 20, Mall()->y + 140);
    // The click on the tab strip at x + 151 picks tab 1 and drops the selection, so the buy button
    // that follows opens no box.
    EXPECT_EQ(Mall()->tab, 1);
    EXPECT_EQ(Mall()->selected, -1);
    Button(147, 401);
    EXPECT_FALSE(Mall()->buyBox);
}

TEST_F(PointShopTest, CloseAndStore)
{
    Open();
    // The close button sits at offset (426, 1) of the narrow layout; the store button at (25, 401)
    // switches the request to the gift box instead.
    Button(426, 1);
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
    EXPECT_EQ(Mall(), nullptr);

    Open();
    Button(25, 401);
    EXPECT_EQ(PendingUiRequest, UiRequest::Gift) << "the store button switches to the gift box";
    EXPECT_EQ(Mall(), nullptr);
}

TEST_F(PointShopTest, MapsHundredToHundredTwentyBarGifts)
{
    // Purchases, but neither gifts nor the gift box.
    ThePlayerData->MapId = 110;
    Open();
    Cell(1);
    EXPECT_EQ(Mall()->selected, 1);
    Button(25, 401);
    // On map 110 the store button leaves the request unchanged and the gift button opens nothing,
    // while buying still asks.
    EXPECT_EQ(PendingUiRequest, UiRequest::ItemMall);
    Button(248, 401);
    EXPECT_FALSE(Mall()->giftBox);
    Button(147, 401);
    EXPECT_TRUE(Mall()->buyBox);
}

TEST_F(PointShopTest, SiteIdOfRegion11SentOnce)
{
    testkit::TempDir dir;
    // The registry is redirected into a file in the temp directory; it is reset to "" at the end
    // of the test.
    platform::SetRegistryFile(dir.File("registry"));
    ScopedServiceRegion region(11);
    struct Case
    {
        const char* name;
        uint32_t type;
        std::vector<uint8_t> data;
        const char* sent;
    };
    // A four-byte number sends its lowest byte (0x07 gives 7); a text value and a three-byte
    // number both send 0.
    const Case cases[] = {
        {"a number: its lowest byte",
         platform::kRegDword,
         {0x07, 0x56, 0x34, 0x12},
         "PointShop_SiteId pad=0 site_id=7"},
        {"a text: 0", platform::kRegSz, {'7', 0}, "PointShop_SiteId pad=0 site_id=0"},
        {"three bytes: 0", platform::kRegDword, {1, 2, 3}, "PointShop_SiteId pad=0 site_id=0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(platform::RegCreateKey(platform::RegRoot::LocalMachine, "SOFTWARE\\TALVO\\Orvane"));
        ASSERT_TRUE(platform::RegSetValue(platform::RegRoot::LocalMachine, "SOFTWARE\\TALVO\\Orvane",
                                          "SiteID", c.type, c.data.data(), uint32_t(c.data.size())));
        // Setting SentSiteId to 255 re-arms the one-time send for each case; the second opening
        // must send nothing.
        ThePlayerData->SentSiteId = 255;
        PendingUiRequest = UiRequest::ItemMall;
        Frame();
        EXPECT_EQ(Sent(), std::vector<std::string>{c.sent});
        PendingUiRequest = UiRequest::None;
        Frame();
        sent.Clear();
        PendingUiRequest = UiRequest::ItemMall;
        Frame();
        EXPECT_EQ(Sent(), std::vector<std::string>{}) << "sent once";
        PendingUiRequest = UiRequest::None;
        Frame();
        sent.Clear();
    }
    platform::SetRegistryFile("");
}

TEST_F(PointShopTest, ChargeOpensTheBillingPageInTheBrowser)
{
    testkit::TempDir dir;
    dir.Write("data/Deployment.cfg", "[WebShop]\nBilling = https://pay.example/charge?x=1\n");
    // The opener script appends its first argument to opened.txt, so the test reads back exactly
    // the address the client passed.
    dir.Write("browser.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + dir.File("opened.txt") + "'\n");
    ::chmod(dir.File("browser.sh").c_str(), 0700);
    const char* before = std::getenv("CLIENT_URL_OPENER");
    const std::string saved = before ? before : "";
    ::setenv("CLIENT_URL_OPENER", dir.File("browser.sh").c_str(), 1);
    {
        // LoadDeployment reads data/Deployment.cfg relative to the working directory, hence the
        // scoped change into the temp directory.
        testkit::ScopedWorkingDir cwd(dir.Path());
        LoadDeployment();
    }
    Open();
    Button(330, 86);
    // The launched program may finish after the click returns, so the file is polled for up to 200
    // x 10 ms = 2 s.
    for (int i = 0; i < 200 && dir.Read("opened.txt").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(dir.Read("opened.txt"), "https://pay.example/charge?x=1\n");
    // The deployment and the opener variable are restored so later tests see neither.
    ResetDeployment();
    if (before)
        ::setenv("CLIENT_URL_OPENER", saved.c_str(), 1);
    else
        ::unsetenv("CLIENT_URL_OPENER");
}

} // namespace
