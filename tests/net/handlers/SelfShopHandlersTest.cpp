// Personal shop answers written by the peer's own layouts and delivered through the real receive
// path: the own shop's entries and sales (with the fee of map 42), the browsed shop's goods and
// purchases, the shop signs, and the frames that name entries or places outside their ranges or
// carry texts cut inside a double-byte character (code page 949).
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
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"

namespace
{
namespace selfshoptest
{

// kSeller is the own character's id (OwnId); kNeighbour is another character in the world.
constexpr uint32_t kSeller = 3, kNeighbour = 44;
const std::string kLead = "\\u00b0\\u00a1"; // one double-byte character of code page 949, in JSON

// Records every printed line as "type text" for comparison with the expected lines.
struct ShopShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
};

// Builds one message object. The fields argument is spliced raw between the braces, so callers
// pass JSON members without braces; Frame("SelfShop_Open") gives {"msg": "SelfShop_Open",
// "fields": {}}.
std::string Frame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// A sale answer for shop entry index: the count left in the bag slot and the new total money.
std::string Sold(int index, int left, uint32_t money)
{
    return Frame("SelfShop_Sold", R"("index": )" + std::to_string(index) + R"(, "count_left": )" +
                                      std::to_string(left) + R"(, "money": )" + std::to_string(money));
}

// A purchase answer with money 700, count 2, durability 40 and gem bytes 1 to 6. The last two show
// up as "x2 d40 g123456" when the bought slot is read back with Item.
std::string Bought(int result, int index, int left, int bag, int slot, const std::string& craft = "")
{
    return Frame("SelfShop_Buy", R"("result": )" + std::to_string(result) + R"(, "money": 700, "index": )" +
                                     std::to_string(index) + R"(, "goods_left": )" + std::to_string(left) +
                                     R"(, "bag": )" + std::to_string(bag) + R"(, "slot": )" +
                                     std::to_string(slot) +
                                     R"(, "type": 1, "type_id": 1, "count": 2, "durability": 40,)"
                                     R"( "gems": "010203040506", "craft": ")" +
                                     craft + "\"");
}

// One record of a browsed shop's goods list, priced 250 with durability 9 and first gem 5.
std::string Goods(int index, int count, const std::string& craft = "")
{
    return R"({"index": )" + std::to_string(index) + R"(, "price": 250, "type": 1, "type_id": 1, "count": )" +
           std::to_string(count) + R"(, "durability": 9, "gem1": 5, "craft": ")" + craft + "\"}";
}

// Writes each byte as two lowercase hex digits, high nibble first, so "\xb0\xa1" becomes "b0a1".
// Reading the bytes as unsigned char keeps the shift and mask inside 0..15 for bytes of 0x80 and
// above.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes)
        out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// The length (the title's byte count) and the hex title are sent only when open is nonzero; a
// closing sign carries neither.
std::string Sign(uint32_t id, int open, const std::string& title)
{
    return Frame("Char_0523", R"("char_id": )" + std::to_string(id) + R"(, "open": )" + std::to_string(open) +
                                  (open ? R"(, "length": )" + std::to_string(title.size()) +
                                              R"(, "title": ")" + Hex(title) + "\""
                                        : std::string()));
}

class SelfShopHandlers : public ::testing::Test
{
public:
    // Sets the system code page to 949 so texts are cut on that code page's character boundaries.
    // TearDown sets it back to 0.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Seller");
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        player->OwnId = kSeller;
        own = world.Own(kSeller, 0, 0.9f, 0);
        neighbour = world.Character(kNeighbour, 5, 0.9f, 5);
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
        platform::text::SetSystemCodePageOverride(949);
    }
    void TearDown() override
    {
        platform::text::SetSystemCodePageOverride(0);
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
    }
    // Five swords in bag 2 slot 3 on sale at 1000 in entry 4; goods of a browsed shop in every
    // record; the neighbour's sign up.
    void Reset()
    {
        CPlayerData& pd = player.Data();
        // Empties every slot of every bag so that only the worn item and the swords remain filled.
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        ITEM_DATA& sword = pd.Bags[2][3];
        sword.Type = 1, sword.TypeId = 1, sword.Count = 5, sword.Durability = 40;
        std::strcpy(sword.CraftText, "mine");
        pd.Bags[0][0].Type = 17; // worn: no shop entry may name it
        pd.Money = 1000;
        pd.MapId = 1;
        for (SELFSHOP_SLOT& e : pd.SelfShopSlots)
            e = SELFSHOP_SLOT{};
        // Entry 4 is in use and names bag 2 slot 3 at a unit price of 1000.
        pd.SelfShopSlots[4] = {1, 2, 3, 1000};
        for (SELFSHOP_VIEW_ITEM& g : pd.SelfShopViewItems)
            g = SELFSHOP_VIEW_ITEM{1, 1, 3, 9, {}, 250, "old"};
        pd.SelfShopState = 1;
        // The flags start at 7 so a case can see whether a frame wrote 0 or 1 to each of them.
        pd.SelfShopOpen = pd.SelfShopStarted = pd.SelfShopStartedB = 7;
        pd.SelfShopViewClosed = pd.SelfShopViewGone = pd.SelfShopViewSeller = 0;
        own->ShopTitle = "old title";
        neighbour->ShopOpen = 1;
        neighbour->ShopTitle = "sign";
        PendingUiRequest = UiRequest::None;
        shell.lines.clear();
        log.Clear();
    }

    testkit::CapturingSender sent; // first: holds the connection the receive path uses
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // Message texts by id. The expected lines show the placeholders filled, e.g. "sold <p> for
    // <b>" becomes "sold Short Sword for 3,000".
    testkit::SysMsgStub messages{{409, "selling"},
                                 {410, "stopped"},
                                 {412, "sold <p> for <b>"},
                                 {5357, "fee taken"},
                                 {415, "bought <p> for <b>"},
                                 {413, "gone"},
                                 {303, "no money"},
                                 {469, "too rich"}};
    ShopShell shell;
    CNetWork net;
    testkit::LogCapture log;
    CCharacter* own = nullptr;
    CCharacter* neighbour = nullptr;
};

using Check = std::function<void(SelfShopHandlers&)>;

// Joins every captured log report, one per line, for the failure output of the log checks.
std::string Reports(const testkit::LogCapture& log)
{
    std::string out;
    for (const auto& r : log.Reports())
        out += r.text + "\n";
    return out;
}

// Renders a slot as "type/typeIdxcount dDurability g<gems> 'craft'". strnlen bounds the craft text
// to its array even without a terminating zero.
std::string Item(const ITEM_DATA& s)
{
    std::string out = std::to_string(s.Type) + "/" + std::to_string(s.TypeId) + "x" +
                      std::to_string(s.Count) + " d" + std::to_string(s.Durability) + " g";
    for (uint8_t g : s.Gems)
        out += std::to_string(g);
    return out + " '" + std::string(s.CraftText, strnlen(s.CraftText, sizeof s.CraftText)) + "'";
}

TEST_F(SelfShopHandlers, EveryAnswer)
{
    // The swords exactly as Reset leaves them in bag 2 slot 3.
    const std::string swords = "1/1x5 d40 g000000 'mine'";
    // Nineteen single-byte characters, followed in some cases by a two-byte character. The
    // expected results keep the nineteen and drop both bytes of that character.
    const std::string nineteen(19, 'a');
    struct Case
    {
        const char* what;
        std::string frame;
        std::vector<std::string> lines;
        Check check;
        const char* logged = ""; // a fragment of the drop report, if one is expected
    } cases[] = {
        // ---- the own shop ----
        {"opening clears the entries and the title",
         Frame("SelfShop_Open"),
         {},
         [](SelfShopHandlers& t)
         {
             EXPECT_EQ(t.player->SelfShopSlots[4].InUse, 0u);
             EXPECT_EQ(t.player->SelfShopState, 2u);
             // Reset set all three flags to 7, so a sum of 0 means opening wrote 0 to each.
             EXPECT_EQ(t.player->SelfShopOpen + t.player->SelfShopStarted + t.player->SelfShopStartedB, 0u);
             EXPECT_EQ(t.own->ShopTitle, "");
         }},
        {"closed by the server",
         Frame("SelfShop_Close"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopOpen, 1u); }},
        {"selling started",
         Frame("SelfShop_Start"),
         {"7 selling"},
         [](SelfShopHandlers& t)
         {
             EXPECT_EQ(t.player->SelfShopStarted, 1u);
             EXPECT_EQ(t.player->SelfShopStartedB, 0u);
         }},
        {"selling stopped",
         Frame("SelfShop_Stop"),
         {"7 stopped"},
         [](SelfShopHandlers& t)
         {
             EXPECT_EQ(t.player->SelfShopStarted, 0u);
             EXPECT_EQ(t.player->SelfShopStartedB, 1u);
         }},
        {"an offer fills its entry",
         Frame("SelfShop_AddItem", R"("bag": 5, "slot": 23, "index": 19, "price": 4000000000)"),
         {},
         [](SelfShopHandlers& t)
         {
             const SELFSHOP_SLOT& e = t.player->SelfShopSlots[19];
             EXPECT_EQ(e.InUse, 1u);
             EXPECT_EQ(e.Bag, 5);
             EXPECT_EQ(e.Slot, 23);
             EXPECT_EQ(e.UnitPrice, 4000000000u);
         }},
        {"an offer naming entry 20 is dropped",
         Frame("SelfShop_AddItem", R"("bag": 1, "slot": 0, "index": 20, "price": 5)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[4].UnitPrice, 1000u); },
         "shop index 20"},
        {"an offer from the equipment is dropped",
         Frame("SelfShop_AddItem", R"("bag": 0, "slot": 0, "index": 1, "price": 5)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[1].InUse, 0u); },
         "bag 0 slot 0"},
        {"an offer from bag 6 is dropped",
         Frame("SelfShop_AddItem", R"("bag": 6, "slot": 0, "index": 1, "price": 5)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[1].InUse, 0u); },
         "bag 6 slot 0"},
        {"an offer from slot 24 is dropped",
         Frame("SelfShop_AddItem", R"("bag": 1, "slot": 24, "index": 1, "price": 5)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[1].InUse, 0u); },
         "bag 1 slot 24"},
        {"an offer taken back",
         Frame("SelfShop_RemoveItem", R"("index": 4)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[4].InUse, 0u); }},
        {"a removal naming entry 255 is dropped",
         Frame("SelfShop_RemoveItem", R"("index": 255)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[4].InUse, 1u); },
         "shop index 255"},
        {"a new unit price",
         Frame("SelfShop_2307", R"("index": 4, "price": 77)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[4].UnitPrice, 77u); }},
        {"a price naming entry 20 is dropped",
         Frame("SelfShop_2307", R"("index": 20, "price": 77)"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopSlots[4].UnitPrice, 1000u); },
         "shop index 20"},
        {"three of five sold",
         Sold(4, 2, 4000),
         {"3 sold Short Sword for 3,000"},
         [](SelfShopHandlers& t)
         {
             // Five swords with two left means three were sold: 3 × 1000 = 3,000 is printed, while
             // Money takes the frame's 4000.
             EXPECT_EQ(Item(t.player->Bags[2][3]), "1/1x2 d40 g000000 'mine'");
             EXPECT_EQ(t.player->Money, 4000u);
             EXPECT_EQ(t.player->SelfShopSlots[4].InUse, 1u);
         }},
        {"three sold on map 42: the fee notice, then 5 % of the unit price less",
         Sold(4, 2, 3950),
         {"3 fee taken", "3 sold Short Sword for 2,950"},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->Money, 3950u); }},
        {"the last ones sold: the entry freed, the slot emptied",
         Sold(4, 0, 6000),
         {"3 sold Short Sword for 5,000"},
         [](SelfShopHandlers& t)
         {
             // With no swords left, the slot is zeroed in every field and the shop entry is
             // released.
             EXPECT_EQ(Item(t.player->Bags[2][3]), "0/0x0 d0 g000000 ''");
             EXPECT_EQ(t.player->SelfShopSlots[4].InUse, 0u);
             EXPECT_EQ(t.player->Money, 6000u);
         }},
        {"a count left above the slot's is a sale of 0, never a wrapped amount",
         Sold(4, 9, 1000),
         {"3 sold Short Sword for 0"},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->Bags[2][3].Count, 9); }},
        {"a sale naming entry 20 is dropped",
         Sold(20, 0, 99),
         {},
         [&](SelfShopHandlers& t)
         {
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(Item(t.player->Bags[2][3]), swords);
         },
         "shop index 20"},
        {"a sale of an entry never offered (the equipment's first place) is dropped",
         Sold(0, 0, 99),
         {},
         [](SelfShopHandlers& t)
         {
             // Entry 0 was never offered, so it names bag 0 slot 0; the worn item and the money
             // stay.
             EXPECT_EQ(t.player->Bags[0][0].Type, 17);
             EXPECT_EQ(t.player->Money, 1000u);
         },
         "bag 0 slot 0"},
        // ---- the browsed shop ----
        {"the view answer asks for the browsing window",
         Frame("SelfShop_View", R"("unused": 9, "seller": 44)"),
         {},
         [](SelfShopHandlers& t)
         {
             EXPECT_EQ(PendingUiRequest, UiRequest::SelfShopView);
             EXPECT_EQ(t.player->SelfShopViewSeller, 44u);
             EXPECT_EQ(t.player->SelfShopViewClosed, 0u);
         }},
        {"the view closed",
         Frame("SelfShop_ViewClose"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopViewClosed, 1u); }},
        {"the view refused",
         Frame("SelfShop_230C"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.player->SelfShopViewGone, 1u); }},
        {"the goods: records the list names, the others empty; an index of 20 dropped, a text cut "
         "before a split character",
         Frame("SelfShop_ViewItems", R"("count": 3, "goods": [)" + Goods(2, 4) + ", " + Goods(20, 1) + ", " +
                                         Goods(19, 1, nineteen + kLead) + "]"),
         {},
         [&](SelfShopHandlers& t)
         {
             const SELFSHOP_VIEW_ITEM* g = t.player->SelfShopViewItems;
             EXPECT_EQ(g[2].Type, 1);
             EXPECT_EQ(g[2].Count, 4);
             EXPECT_EQ(g[2].Durability, 9);
             EXPECT_EQ(g[2].Gems[0], 5);
             EXPECT_EQ(g[2].UnitPrice, 250u);
             EXPECT_STREQ(g[2].CraftText, "");
             // Records 0, 1, 3 and 18 had type 1 after Reset; a zero sum means the goods list
             // emptied every record it did not name.
             EXPECT_EQ(g[0].Type + g[1].Type + g[3].Type + g[18].Type, 0);
             EXPECT_EQ(g[0].UnitPrice, 0u);
             EXPECT_EQ(std::string(g[19].CraftText), nineteen);
         },
         "shop index 20"},
        {"a purchase: money, goods left, the item in the bag",
         Bought(1, 7, 1, 3, 23, "gift"),
         {"3 bought Short Sword for 500"},
         [](SelfShopHandlers& t)
         {
             // Two bought at 250 prints 500, while Money takes the frame's 700. The goods record
             // keeps its item with the count left.
             EXPECT_EQ(t.player->Money, 700u);
             EXPECT_EQ(t.player->SelfShopViewItems[7].Count, 1);
             EXPECT_EQ(t.player->SelfShopViewItems[7].Type, 1);
             EXPECT_EQ(Item(t.player->Bags[3][23]), "1/1x2 d40 g123456 'gift'");
         }},
        {"the goods' last ones bought: the record empties; a text cut before a split character",
         Bought(1, 7, 0, 3, 0, nineteen + kLead),
         {"3 bought Short Sword for 500"},
         [&](SelfShopHandlers& t)
         {
             // A goods count left of 0 also clears the record's type.
             EXPECT_EQ(t.player->SelfShopViewItems[7].Type, 0);
             EXPECT_EQ(std::string(t.player->Bags[3][0].CraftText), nineteen);
         }},
        {"purchase refused: result 0", Bought(0, 7, 0, 3, 0), {"17 gone"}, nullptr},
        {"purchase refused: result 2", Bought(2, 7, 0, 3, 0), {"17 no money"}, nullptr},
        {"purchase refused: result 3", Bought(3, 7, 0, 3, 0), {"17 too rich"}, nullptr},
        {"purchase answer 4 changes nothing", Bought(4, 7, 0, 3, 0), {}, nullptr},
        {"a purchase naming goods 20 is dropped", Bought(1, 20, 0, 3, 0), {}, nullptr, "shop index 20"},
        {"a purchase into the equipment is dropped", Bought(1, 7, 0, 0, 0), {}, nullptr, "bag 0 slot 0"},
        {"a purchase into bag 6 is dropped", Bought(1, 7, 0, 6, 0), {}, nullptr, "bag 6 slot 0"},
        {"a purchase into slot 24 is dropped", Bought(1, 7, 0, 1, 24), {}, nullptr, "bag 1 slot 24"},
        {"goods sold to someone else",
         Frame("SelfShop_230E", R"("index": 5, "count_left": 0)"),
         {},
         [](SelfShopHandlers& t)
         {
             // Only record 5 is emptied; record 6 keeps the type Reset gave it.
             EXPECT_EQ(t.player->SelfShopViewItems[5].Count, 0);
             EXPECT_EQ(t.player->SelfShopViewItems[5].Type, 0);
             EXPECT_EQ(t.player->SelfShopViewItems[6].Type, 1);
         }},
        {"a goods change naming index 20 is dropped",
         Frame("SelfShop_230E", R"("index": 20, "count_left": 0)"),
         {},
         nullptr,
         "shop index 20"},
        // ---- shop signs ----
        {"a sign goes up with its title",
         Sign(kSeller, 1, "Cheap potions"),
         {},
         [](SelfShopHandlers& t)
         {
             // The sign of the own character (kSeller) is applied to the own character.
             EXPECT_EQ(t.own->ShopOpen, 1);
             EXPECT_EQ(t.own->ShopTitle, "Cheap potions");
         }},
        {"a sign comes down; the title stays",
         Sign(kNeighbour, 0, ""),
         {},
         [](SelfShopHandlers& t)
         {
             EXPECT_EQ(t.neighbour->ShopOpen, 0);
             EXPECT_EQ(t.neighbour->ShopTitle, "sign");
         }},
        {"a title the message cuts inside a double-byte character ends before it",
         Sign(kNeighbour, 1, std::string(123, 'a') + "\xb0\xa1"),
         {},
         [](SelfShopHandlers& t) { EXPECT_EQ(t.neighbour->ShopTitle, std::string(123, 'a')); }},
        {"a sign of a character not in the world", Sign(99, 1, "x"), {}, nullptr},
    };
    // Each case starts from Reset and delivers one frame as a one-element array. It then compares
    // the printed lines, runs the case's own check, and looks for the expected drop report; when
    // no report is expected, it checks that nothing containing "dropped" was logged.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Reset();
        // Only cases whose name mentions map 42 run on that map, which adds the fee notice and
        // lowers the sale amount.
        if (std::string(c.what).find("map 42") != std::string::npos)
            player->MapId = 42;
        testkit::DeliverPeerMessages(net, "[" + c.frame + "]");
        EXPECT_EQ(shell.lines, c.lines);
        if (c.check)
            c.check(*this);
        if (*c.logged)
            EXPECT_TRUE(log.Contains(c.logged)) << Reports(log);
        else
            EXPECT_FALSE(log.Contains("dropped")) << Reports(log);
        // The shared checks are chosen by words in the case name. Purchase cases that drop, refuse
        // or change nothing must leave the money at 1000, record 7 at three, and only the two
        // slots Reset filled.
        if (std::string(c.what).find("dropped") != std::string::npos ||
            std::string(c.what).find("refused") != std::string::npos ||
            std::string(c.what).find("changes nothing") != std::string::npos)
        {
            if (std::string(c.what).find("purchase") != std::string::npos)
            {
                EXPECT_EQ(player->Money, 1000u);
                EXPECT_EQ(player->SelfShopViewItems[7].Count, 3);
                int filled = 0;
                for (const auto& bag : player->Bags)
                    for (const ITEM_DATA& s : bag)
                        filled += s.Type != 0 ? 1 : 0;
                EXPECT_EQ(filled, 2) << "the worn item and the swords only";
            }
        }
    }
}

} // namespace selfshoptest
} // namespace
