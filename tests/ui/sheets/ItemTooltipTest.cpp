// The item tooltip's lines through a capturing sink, its place on the screen, and the small
// helpers of the information boxes.

#include <cstring>

#include "gamedata/PackedTime.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/ScopedSeam.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SmallWorld.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/social/CLetter.h"
#include "ui/social/CLetterView.h"

namespace
{

using namespace uitest;
namespace ib = uitest::itembytes;

class ItemTooltipTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        // A weapon: attack 40..52, speed 3, four sockets.
        mkdata::ItemRow blade = Row(1, 1, "Blade");
        blade.fixed.Set16(ib::MinAttack, 40).Set16(ib::Spread, 12).Set8(ib::Speed, 3).Set8(ib::Sockets, 4);
        blade.fixed.Set16(ib::Durability, 900).Set16(ib::Level, 5).Set32(ib::Price, 1200);
        table[0].push_back(blade);
        // An armour with a defence, a second defence and an HP bonus; one only an elf of level 90 wears.
        mkdata::ItemRow mail = Row(17, 1, "Mail");
        mail.fixed.Set16(ib::Defence, 30).Set16(ib::Defence2, 12).Set16(ib::Hp, 50).Set8(ib::Sockets, 3);
        mail.fixed.Set16(ib::Durability, 1000);
        table[16].push_back(mail);
        mkdata::ItemRow robe = Row(17, 2, "Robe");
        robe.fixed.Set8(ib::Race, 1).Set16(ib::Level, 90);
        table[16].push_back(robe);
        // A potion with a price and a sell price.
        mkdata::ItemRow potion = Row(26, 1, "Potion");
        potion.fixed.Set32(ib::Price, 100).Set32(ib::SellPrice, 25);
        table[25].push_back(potion);
        // Gems: elements 1, 2, none, 3; each adds 3 attack and a speed step.
        const int elements[4] = {1, 2, 0, 3};
        for (int i = 0; i < 4; ++i)
        {
            mkdata::ItemRow gem = Row(30, i + 1, "Gem " + std::to_string(i + 1));
            gem.fixed.Set8(ib::Element, elements[i]).Set16(ib::MinAttack, 3).Set8(ib::Speed, 1);
            table[29].push_back(gem);
        }
        // The tip box's images, for the boxes drawn directly.
        for (const char* name : {"data/interface/TipBox.TGA", "data/interface/InterFace2.TGA"})
            files[name] = rendertest::MakeTga(16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
        LoadTables();
        ThePlayerData->Level = 10;
        ThePlayerData->Race = 0;
        ThePlayerData->Class = 0;
        TheCursor.mouseX = 600;
        TheCursor.mouseY = 200;
    }
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        InfoBoxFixture::TearDown();
    }

    // The tooltip of the item in bag 1, slot 0 through the sink.
    void Describe(uint8_t type, uint8_t typeId, const char* craft, std::initializer_list<uint8_t> gems = {},
                  int32_t kind = 0, int32_t index = -1, int32_t shopFlag = 0)
    {
        ITEM_DATA& item = ThePlayerData->Bags[1][0];
        item.Clear();
        item.Type = type;
        item.TypeId = typeId;
        item.Durability = 77;
        std::snprintf(item.CraftText, sizeof(item.CraftText), "%s", craft);
        size_t i = 0;
        for (uint8_t g : gems)
            item.Gems[i++] = g;
        lines.clear();
        box.shown = 1;
        box.itemType = type;
        box.itemTypeId = typeId;
        box.ShowItemInfo(shopFlag, 1, 0, index, kind, 0, 0, Sink());
    }

    CInfoBox box;
};

TEST_F(ItemTooltipTest, WeaponAttackLine)
{
    struct Case
    {
        const char* name;
        const char* craft;
        std::vector<uint8_t> gems;
        const char* whole;   // the line in one run, or null
        const char* numbers; // the numbers apart from the label
    } cases[] = {
        {"twenty zero digits", "00000000000000000000", {}, "M5191   40 -  52", nullptr},
        {"no craft text", "", {}, "M5191   40 -  52", nullptr},
        {"upgrade 55: no rate bonus", "00000000000000000055", {}, nullptr, "  40 -  52"},
        {"two gems add attack", "", {1, 3}, "M5191   46 -  58", nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> gems = c.gems;
        ITEM_DATA& item = ThePlayerData->Bags[1][0];
        item.Clear();
        for (size_t i = 0; i < gems.size(); ++i)
            item.Gems[i] = gems[i];
        item.Type = 1;
        item.TypeId = 1;
        std::snprintf(item.CraftText, sizeof(item.CraftText), "%s", c.craft);
        lines.clear();
        box.shown = 1;
        box.itemType = 1;
        box.itemTypeId = 1;
        box.ShowItemInfo(0, 1, 0, -1, 0, 0, 0, Sink());
        for (const SunkLine& l : lines)
            EXPECT_FALSE(l.r == 255 && l.g == 135 && l.b == 0) << "orange: " << l.text;
        if (c.whole)
        {
            const SunkLine* line = Find(c.whole);
            ASSERT_NE(line, nullptr) << AllText();
            // Gems make the whole attack line yellow.
            EXPECT_EQ(line->b, gems.empty() ? 255 : 0);
        }
        else
        {
            const SunkLine* label = Find("M5191");
            const SunkLine* numbers = Find(c.numbers);
            ASSERT_NE(label, nullptr) << AllText();
            ASSERT_NE(numbers, nullptr) << AllText();
            EXPECT_EQ(label->index, numbers->index);
            EXPECT_GT(numbers->x, label->x);
            EXPECT_EQ(numbers->b, 0); // yellow numbers
        }
    }
}

TEST_F(ItemTooltipTest, ElementOfTheGems)
{
    char fire[100], earth[100];
    FormatGradeText(1, fire, sizeof(fire));
    FormatGradeText(3, earth, sizeof(earth));
    struct Case
    {
        std::vector<uint8_t> gems;
        const char* element; // null: no element line
    } cases[] = {
        {{1}, fire},
        {{1, 2}, nullptr},    // two elements cancel
        {{1, 2, 3}, nullptr}, // a gem without element keeps it cancelled
        {{1, 2, 4}, earth},   // a third element after the cancel becomes the item's
    };
    for (const Case& c : cases)
    {
        ITEM_DATA& item = ThePlayerData->Bags[1][0];
        item.Clear();
        item.Type = 17;
        item.TypeId = 1;
        for (size_t i = 0; i < c.gems.size(); ++i)
            item.Gems[i] = c.gems[i];
        lines.clear();
        box.shown = 1;
        box.itemType = 17;
        box.itemTypeId = 1;
        box.ShowItemInfo(0, 1, 0, -1, 0, 0, 0, Sink());
        bool found = false;
        for (const char* e : {fire, earth})
            if (Find(e))
            {
                found = true;
                EXPECT_TRUE(c.element && std::strcmp(e, c.element) == 0) << e;
            }
        EXPECT_EQ(found, c.element != nullptr) << AllText();
    }
}

TEST_F(ItemTooltipTest, RequirementsAndReason)
{
    features.Set(11, true);
    Describe(17, 2, "");
    // Race and level both fail: the first reason, race or class, is the one shown.
    const SunkLine* reason = Find("M5383");
    ASSERT_NE(reason, nullptr) << AllText();
    EXPECT_EQ(reason->index, -1);
    EXPECT_EQ(reason->r, 255);
    EXPECT_EQ(reason->g, 0);
    EXPECT_EQ(Find("M5385"), nullptr);
    const SunkLine* level = Find("M5211    90");
    ASSERT_NE(level, nullptr) << AllText();
    EXPECT_EQ(level->g, 0); // red: the player is below it
    // The reason takes line 0 of the box, so the level line is one line lower.
    EXPECT_EQ(level->y - reason->y, 15);
}

TEST_F(ItemTooltipTest, PricesByWhatIsOpen)
{
    Describe(26, 1, "");
    EXPECT_NE(Find("M5220 : 100"), nullptr) << AllText();
    EXPECT_EQ(Find("M5219 : 25"), nullptr);
    PendingUiRequest = UiRequest::Shop; // the NPC shop is open: the sell price instead
    Describe(26, 1, "");
    EXPECT_NE(Find("M5219 : 25"), nullptr) << AllText();
    EXPECT_EQ(Find("M5220 : 100"), nullptr);
}

// A game master with the world's detail display on sees the item's table place after the durability.
TEST_F(ItemTooltipTest, GameMasterDetailLine)
{
    struct Case
    {
        const char* name;
        bool gm, world, detail;
        bool shown;
    } cases[] = {
        {"a game master with the detail display", true, true, true, true},
        {"not a game master", false, true, true, false},
        {"the detail display off", true, true, false, false},
        {"no world", true, false, true, false},
    };
    testkit::ScopedSeam worldReads("ICursorWorld"); // the framework reads the detail display there
    ASSERT_TRUE(worldReads.Installed());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testkit::SmallWorld> world;
        if (c.world)
        {
            world = std::make_unique<testkit::SmallWorld>();
            world->World().GmDisplayToggle = c.detail ? 1 : 0;
        }
        ThePlayerData->IsGM = c.gm ? 1 : 0;
        Describe(17, 1, ""); // the mail
        const SunkLine* durability = Find("M5221 : 77/1000");
        const SunkLine* detail = Find("Category: 17, Number: 1");
        ASSERT_NE(durability, nullptr) << AllText();
        ASSERT_EQ(detail != nullptr, c.shown) << AllText();
        if (detail)
        {
            EXPECT_EQ(detail->index, durability->index + 1);
            EXPECT_EQ(detail->y, durability->y + 10); // a plain line, 5 above the price lines' step
            EXPECT_EQ(detail->r + detail->g + detail->b, 3 * 255);
        }
    }
    ThePlayerData->IsGM = 0;
}

// In a guild house (maps 51 and 52) a shop's price goes down by the percentage of the shop's guild
// NPC at its level; a facility the guild may not use says so in red first.
TEST_F(ItemTooltipTest, GuildHouseShopsDiscountByTheirNpcsLevel)
{
    // Shops 1..197 (the table is read by place), each the shop of guild NPC kind 1.
    mkdata::NpcQuestTable npcs;
    for (uint16_t id = 1; id <= 197; ++id)
    {
        mkdata::NpcRow shop;
        shop.kind = 1;
        shop.id = id;
        shop.name = "Smith";
        shop.values = {0, 0, 1, 0}; // guild NPC kind 1: NPC code 257
        npcs.byKind[1].push_back(shop);
    }
    const std::string body = mkdata::NpcQuestBody(npcs);
    ASSERT_TRUE(ThePlayerData->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    player.GuildHouseNpcs();
    struct Case
    {
        const char* name;
        uint16_t mapId, npcId;
        uint8_t level;
        std::vector<std::string> wanted, unwanted;
    } cases[] = {
        {"level 2: 15 %", 51, 7, 2, {"M8025 : 1,020", "M5220 : 1,200"}, {"M8046"}},
        {"level 3: 20 %", 52, 7, 3, {"M8025 : 960", "M5220 : 1,200"}, {"M8046"}},
        {"a facility the guild may not use", 51, 197, 2, {"M8046", "M8025 : 1,020"}, {}},
        {"outside a guild house: the plain price", 1, 7, 2, {"M5220 : 1,200"}, {"M8025 : 1,020", "M8046"}},
    };
    for (const Case& c : cases)
    {
        player.GuildNpcLevel(257, c.level);
        ThePlayerData->MapId = c.mapId;
        ThePlayerData->NpcId = c.npcId;
        ThePlayerData->Money = 100000;
        Describe(1, 1, "", {}, 0, -1, 1); // the blade, priced 1,200, in a shop
        for (const std::string& w : c.wanted)
            EXPECT_NE(Find(w), nullptr) << c.name << ": " << w << AllText();
        for (const std::string& u : c.unwanted)
            EXPECT_EQ(Find(u), nullptr) << c.name << ": " << u << AllText();
        if (const SunkLine* refused = Find("M8046"))
        {
            EXPECT_EQ(int(refused->r) * 65536 + refused->g * 256 + refused->b, 0xFF0000) << c.name;
        }
    }
    ThePlayerData->MapId = 0;
    ThePlayerData->NpcId = 0;
}

// With feature 39 the item worn in the same slot gets its own box: left of the main box, or to the
// right of it when there is no room on the left.
TEST_F(ItemTooltipTest, ComparisonBoxGoesLeftOrRightOfTheMainBox)
{
    LoadTipBoxTextures();
    ASSERT_TRUE(TipBoxTexturesLoaded());
    ITEM_DATA& worn = ThePlayerData->Bags[0][CPlayerData::GetEquipSlotForItemType(17)];
    worn.Clear();
    worn.Type = 17;
    worn.TypeId = 1;
    struct Case
    {
        int32_t mouseX;
        float x; // the comparison box's left edge
    } cases[] = {{600, 600 - 200 - 200 - 8}, {300, 300 + 8}, {100, 100 + 200 + 16}};
    for (const Case& c : cases)
    {
        TheCursor.mouseX = c.mouseX;
        Describe(17, 2, ""); // the main box through the sink, 200 wide
        features.Set(39, true);
        uitest::Recorder()->ClearRecording();
        box.ShowEquippedCompare();
        features.Set(39, false);
        float left = 1e9f;
        for (const uitest::Quad& q : uitest::RecordedQuads())
            left = std::min(left, q.x);
        EXPECT_EQ(left, c.x) << c.mouseX;
        EXPECT_EQ(box.mainWidth, 200);
    }
    ReleaseTipBoxTextures();
}

// The comparison box ("Equipped", message 6541) stands beside an item that could replace the worn
// one, never beside the worn item itself: hovering the equipment cell shows that item once.
TEST_F(ItemTooltipTest, WornItemIsNotComparedWithItself)
{
    LoadTipBoxTextures();
    ASSERT_TRUE(TipBoxTexturesLoaded());
    const uint8_t armourSlot = CPlayerData::GetEquipSlotForItemType(17);
    ITEM_DATA& worn = ThePlayerData->Bags[0][armourSlot];
    worn.Clear();
    worn.Type = 17;
    worn.TypeId = 1;
    ITEM_DATA& carried = ThePlayerData->Bags[1][0];
    struct Case
    {
        const char* name;
        uint8_t bag, slot, typeId;
        int32_t index, kind, shopFlag;
        bool compared;
    } cases[] = {
        {"the equipment cell of the worn item", 0, armourSlot, 1, -1, 0, 0, false},
        {"a quick slot or other window naming the worn cell", 0, armourSlot, 1, -1, 12, 0, false},
        {"another armour in the bag", 1, 0, 2, -1, 0, 0, true},
        {"a second armour of the same kind in the bag", 1, 0, 1, -1, 0, 0, true},
        {"the same kind of armour in the shop", 0, armourSlot, 1, -1, 0, 1, true},
        {"the same kind of armour in the storage", 0, armourSlot, 1, 3, 0, 0, true},
        {"the same kind of armour in the partner's trade offer", 0, armourSlot, 1, 0, 2, 0, true},
        {"another armour named by the worn cell", 0, armourSlot, 2, -1, 0, 0, true},
    };
    features.Set(39, true);
    for (const Case& c : cases)
    {
        carried.Clear();
        carried.Type = 17;
        carried.TypeId = c.typeId;
        box.shown = 1;
        box.itemType = 17;
        box.itemTypeId = c.typeId;
        uitest::Recorder()->ClearRecording();
        box.ShowItemInfo(c.shopFlag, c.bag, c.slot, c.index, c.kind, 0, 0, nullptr);
        bool equippedLabel = false;
        for (const uitest::DrawnText& t : uitest::RecordedTexts())
            equippedLabel = equippedLabel || t.text == "M6541";
        EXPECT_EQ(equippedLabel, c.compared) << c.name;
    }
    features.Set(39, false);
    carried.Clear();
    worn.Clear();
    ReleaseTipBoxTextures();
}

// A text box shown every frame lays its text out once; a new text is laid out again.
TEST_F(ItemTooltipTest, TextBoxLaysItsTextOutOnce)
{
    box.shown = 1;
    const std::string text = "A long help text that wraps over several lines of the box, shown while the "
                             "mouse rests on a button.";
    box.ShowText(text.c_str());
    ASSERT_GT(box.descriptionText.lineCount, 1);
    // A mark a second layout would clear.
    const int32_t lines = box.descriptionText.lineCount;
    box.descriptionText.lineCount = 99;
    for (int frame = 1; frame < 100; ++frame)
    {
        const std::string copy = text; // the same text from another buffer
        box.ShowText(copy.c_str());
    }
    EXPECT_EQ(box.descriptionText.lineCount, 99);
    box.ShowText("Short.");
    EXPECT_EQ(box.descriptionText.lineCount, 1);
    box.ShowText(text.c_str());
    EXPECT_EQ(box.descriptionText.lineCount, lines);
}

TEST_F(ItemTooltipTest, RegionsNameTheBonusAndSizeTheBox)
{
    struct Case
    {
        int32_t region;
        const char* hpLine;
        int32_t width;
    } cases[] = {{0, "M5208M416 +50", 150}, {1, "M5208 HP +50", 150}, {7, "M5208M416 +50", 200}};
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(c.region);
        InfoBoxWidth() = 200;
        Describe(17, 1, "");
        EXPECT_NE(Find(c.hpLine), nullptr) << c.region << AllText();
        EXPECT_EQ(InfoBoxWidth(), c.width) << c.region;
    }
    InfoBoxWidth() = 200;
}

TEST_F(ItemTooltipTest, SourceIndexOutsideItsListHasNoInstance)
{
    ThePlayerData->StorageSlots[239].Durability = 11;
    ThePlayerData->GuildStorageSlots[239].Durability = 12;
    ThePlayerData->TradeSlots.Own[7].Durability = 13;
    ThePlayerData->ItemBoxSlots[35].Durability = 14;
    struct Case
    {
        int32_t kind, index;
        uint8_t bag;
        int durability;
    } cases[] = {
        {0, 239, 1, 11}, {0, 479, 1, 12}, {0, 480, 1, 0}, {0, -1, 1, 77}, {0, -1, 6, 0}, {1, 7, 1, 13},
        {1, 8, 1, 0},    {1, -1, 1, 0},   {6, 35, 1, 14}, {6, 36, 1, 0},  {7, 0, 1, 0},  {5, 0, 1, 1000},
    };
    for (const Case& c : cases)
    {
        ITEM_DATA& item = ThePlayerData->Bags[1][0];
        item.Clear();
        item.Type = 17;
        item.TypeId = 1;
        item.Durability = 77;
        lines.clear();
        box.shown = 1;
        box.itemType = 17;
        box.itemTypeId = 1;
        box.ShowItemInfo(0, c.bag, 0, c.index, c.kind, 0, 0, Sink());
        const std::string expected = "M5221 : " + std::to_string(c.durability) + "/1000";
        EXPECT_NE(Find(expected), nullptr) << c.kind << " " << c.index << AllText();
    }
}

// The kinds that windows lend take the item of the box's lender: without one they have no
// instance, and the lender changes no other kind's item. A box handing its lines to a sink tells
// its lender where it put them.
TEST_F(ItemTooltipTest, LentKindsTakeTheItemOfTheBoxsLender)
{
    struct Lender : ItemTooltipSource
    {
        ITEM_DATA item{};
        int32_t originX = -1, originY = -1;
        const ITEM_DATA* TooltipItem() const override { return &item; }
        void SetTooltipOrigin(int32_t ox, int32_t oy) override
        {
            originX = ox;
            originY = oy;
        }
    } lender;
    lender.item.Type = 17;
    lender.item.TypeId = 1;
    lender.item.Durability = 640;
    struct Case
    {
        int32_t kind;
        bool lent;
        int durability;
    } cases[] = {
        {TooltipAuction, true, 640},
        {TooltipAuctionDetail, true, 640},
        {TooltipMail, true, 640},
        {TooltipDetailedView, true, 640},
        {TooltipAuction, false, 0},
        {TooltipAuctionDetail, false, 0},
        {TooltipMail, false, 0},
        {TooltipDetailedView, false, 0},
        {0, true, 77},
        {9, true, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.lent ? " lent" : " alone"));
        box.lender = c.lent ? &lender : nullptr;
        lender.originX = lender.originY = -1;
        Describe(17, 1, "", {}, c.kind);
        const SunkLine* line = Find("M5221 : " + std::to_string(c.durability) + "/1000");
        ASSERT_NE(line, nullptr) << AllText();
        if (c.lent)
        {
            EXPECT_EQ(lender.originX + 10, line->x) << "the lines start 10 right of the origin";
            EXPECT_EQ(lender.originY, TheCursor.mouseY);
        }
    }
    box.lender = nullptr;
}

// The mailbox opened on a letter lends the letter's attachment to the reading window's tooltip:
// the pointer on the attachment's icon draws the attached item's durability.
TEST_F(ItemTooltipTest, MailboxLendsTheAttachmentToTheReadingWindow)
{
    constexpr int64_t kNow = 1796126400;
    platform::ScopedWallClock wall{kNow};
    auto* letter = new POSTBOX_POSTINFO{};
    letter->LetterId1 = 3;
    letter->ReadFlag = 1;
    letter->ItemType = 17;
    letter->ItemTypeId = 1;
    letter->ItemCount = 1;
    letter->ItemDurability = 640;
    TimeToSystemTime(kNow - 3600, letter->SendDate);
    ThePlayerData->Letters.Add(letter);
    {
        CLetter mailbox;
        mailbox.Init(0, 0);
        Mouse(mailbox.x + 300, mailbox.y + 69, true); // the first row
        EXPECT_EQ(mailbox.Process(nullptr), 12);
        ASSERT_NE(mailbox.viewWindow, nullptr);
        const CLetterView& view = *mailbox.viewWindow;
        Mouse(view.x + 60, view.y + 80, false); // the attachment's icon
        ASSERT_NE(Recorder(), nullptr);
        Recorder()->ClearRecording();
        mailbox.Render();
        bool drawn = false;
        for (const DrawnText& t : RecordedTexts())
            drawn = drawn || t.text == "M5221 : 640/1000";
        EXPECT_TRUE(drawn);
    }
    ThePlayerData->ClearLetters();
}

TEST_F(ItemTooltipTest, NothingWithoutRecordOrWhenNotShown)
{
    box.shown = 0;
    box.itemType = 17;
    box.itemTypeId = 1;
    box.ShowItemInfo(0, 1, 0, -1, 0, 0, 0, Sink());
    EXPECT_TRUE(lines.empty());
    box.shown = 1;
    box.itemTypeId = 9;
    box.ShowItemInfo(0, 1, 0, -1, 0, 0, 0, Sink());
    EXPECT_TRUE(lines.empty());
}

// The box goes left of the mouse, moves right at the left edge, and stays on the screen.
TEST_F(ItemTooltipTest, BoxesStayOnTheScreen)
{
    struct Case
    {
        int32_t mouseX, mouseY, w, h;
        int32_t x, y;
    } cases[] = {
        {600, 200, 200, 100, 400, 200},  // left of the mouse
        {100, 200, 200, 100, 116, 200},  // no room on the left
        {1020, 700, 200, 100, 820, 668}, // bottom edge
        {500, -5, 200, 100, 300, 0},     // top edge
        {10, 10, 1100, 100, -76, 10},    // wider than the screen: the right edge wins
    };
    for (const Case& c : cases)
    {
        TheCursor.mouseX = c.mouseX;
        TheCursor.mouseY = c.mouseY;
        int32_t x = 0, y = 0;
        CInfoBox::PlaceAtMouse(c.w, c.h, x, y);
        EXPECT_EQ(x, c.x) << c.mouseX << "," << c.mouseY;
        EXPECT_EQ(y, c.y) << c.mouseX << "," << c.mouseY;
    }
}

TEST_F(ItemTooltipTest, CastTimeFormatsAsPythonDoes)
{
    const std::string expected = Python("for q in (1, 2, 4, 11):\n"
                                        "    t = q * 0.25\n"
                                        "    if t == int(t):\n"
                                        "        print('L: %ds' % int(t))\n"
                                        "    elif t * 10 != int(t * 10):\n"
                                        "        print('L: %.2fs' % t)\n"
                                        "    else:\n"
                                        "        print('L: %.1fs' % t)\n");
    std::string ours;
    for (uint8_t quarters : {1, 2, 4, 11})
    {
        char line[CInfoBox::kLineBytes];
        CInfoBox::FormatCastTime(line, sizeof(line), "L", "s", quarters);
        ours += std::string(line) + "\n";
    }
    EXPECT_EQ(ours, expected);
}

TEST_F(ItemTooltipTest, TickCountdown)
{
    struct Case
    {
        uint32_t start, now;
        int32_t remaining;
        int32_t result, left;
    } cases[] = {
        {1000, 1400, 1000, 0, 600},
        {1000, 2000, 1000, 1, 0},
        {1000, 5000, 1000, 1, 0},
        {0xFFFFFF00u, 0x00000100u, 1000, 0, 488}, // the tick count wraps past 2^32
    };
    for (const Case& c : cases)
    {
        clock->Set(c.now);
        int32_t remaining = c.remaining, last = int32_t(c.start);
        EXPECT_EQ(TickCountdown(remaining, last), c.result);
        EXPECT_EQ(remaining, c.left);
        EXPECT_EQ(uint32_t(last), c.now);
    }
    // Nothing left: the last tick stays as it was.
    int32_t remaining = 0, last = 1234;
    EXPECT_EQ(TickCountdown(remaining, last), 0);
    EXPECT_EQ(last, 1234);
}

} // namespace
