// The NPC services' answers and the trade and duel-stake messages, written by the peer's own
// layouts and delivered through the real receive path: every result, the automatic refusal of a
// trade, the save points by their own index, and the frames that name places outside their
// containers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CNpc.h"
#include "net/handlers/CNetWork.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/UiRequest.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "world/CWorldMgr.h"

namespace
{

// Ids of the characters and the NPC placed by SetUp: kTrader must equal OwnId so that messages
// naming it are taken as the player's own, kPartner is the named trade partner, kTraveller is the
// bystander whose only reaction is checked, and kMarkedNpc carries the quest mark that shows
// whether a refresh ran.
constexpr uint32_t kTrader = 3, kPartner = 44, kTraveller = 45, kMarkedNpc = 500;

// Stands in for the UI hooks and the message log at once, so one object can be installed as both
// NetWorkInterface and the message log; it records every printed line and counts inventory closes,
// and the other overrides do nothing.
struct ServiceShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    // Counted rather than flagged so the stake-end case can require exactly one close per message.
    void CloseInventory() override { ++inventoryClosed; }
    void Print(int32_t type, const char* text) override
    {
        // Stored as "type text", so a case expects, for example, "17 not now" for text 303 printed
        // with type 17, or "3 bought Short Sword" after the item name replaced <i>.
        lines.push_back(std::to_string(type) + " " + text);
    }
    std::vector<std::string> lines;
    int inventoryClosed = 0;
};

// Builds the JSON form of one peer message, for example {"msg": "Shop_List", "fields": {...}};
// with no fields the object is empty, and several frames are later joined into one JSON array for
// the peer encoder.
std::string Frame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// Renders a slot compactly as Type/TypeId x Count, d Durability, g with each gem value appended as
// decimal with no separator, and the craft text in quotes; the sword from Reset becomes "1/1x5 d40
// g700000 'crafted'", so whole slots can be compared in one expectation.
std::string Item(const ITEM_DATA& s)
{
    std::string out = std::to_string(s.Type) + "/" + std::to_string(s.TypeId) + "x" +
                      std::to_string(s.Count) + " d" + std::to_string(s.Durability) + " g";
    for (uint8_t g : s.Gems)
        out += std::to_string(g);
    // strnlen bounded by the field size keeps the read inside CraftText even when the text fills
    // the array without a terminator.
    return out + " '" + std::string(s.CraftText, strnlen(s.CraftText, sizeof s.CraftText)) + "'";
}

// Builds the shop answer with every field the buy and sell cases vary; money is the value the
// player is left with, not a difference, as the 750 after a buy from 1000 shows.
std::string ShopAnswer(const char* msg, int result, int bag, int slot, int type, int typeId, int count,
                       uint32_t money)
{
    return Frame(msg, R"("result": )" + std::to_string(result) + R"(, "bag": )" + std::to_string(bag) +
                          R"(, "slot": )" + std::to_string(slot) + R"(, "type": )" + std::to_string(type) +
                          R"(, "type_id": )" + std::to_string(typeId) + R"(, "count": )" +
                          std::to_string(count) + R"(, "money": )" + std::to_string(money));
}

// One named number plus optional extra text; the extra text is pasted raw after the value, so it
// must begin with a comma and be valid JSON fields.
std::string Coded(const char* msg, const char* field, uint32_t value, const std::string& more = "")
{
    return Frame(msg, std::string("\"") + field + "\": " + std::to_string(value) + more);
}

// Two integer fields in the given order, used for the confirm, lock and removal messages that
// carry a side and one more value.
std::string TwoBytes(const char* msg, const char* a, int va, const char* b, int vb)
{
    return Frame(msg, std::string("\"") + a + "\": " + std::to_string(va) + ", \"" + b +
                          "\": " + std::to_string(vb));
}

// The own-offer fields: the bag and slot the item is taken from, how many are offered, and the
// trade position it goes to.
std::string OfferAdd(const char* msg, int bag, int slot, int count, int position)
{
    return Frame(msg, R"("bag": )" + std::to_string(bag) + R"(, "slot": )" + std::to_string(slot) +
                          R"(, "count": )" + std::to_string(count) + R"(, "position": )" +
                          std::to_string(position));
}

// A partner item with fixed type, id, count, durability and gems, so only the position and the
// craft text vary; the craft text is inserted without escaping, so it must hold no quote or
// backslash.
std::string PartnerItem(const char* msg, int position, const char* craft)
{
    return Frame(msg,
                 R"("position": )" + std::to_string(position) +
                     R"(, "type": 17, "type_id": 2, "count": 1, "durability": 900, "gems": "010200000003",)"
                     R"( "craft": ")" +
                     craft + "\"");
}

// Shared fixture; EveryAnswer runs all its cases in one instance, so anything a case changes
// outside what Reset restores has to be undone by that case itself.
class ShopTradeHandlers : public ::testing::Test
{
public:
    // Builds the player data and the small world that the handlers look into: the item table (for
    // item names and buy durability), the own character, a named partner, a sitting bystander and
    // an NPC, then installs the shell as both global hooks.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Trader");
        // The item body comes from the same writer the data tool uses and is parsed by the real
        // table parser; ASSERT_TRUE ends SetUp early if parsing fails, so no case runs against an
        // empty table.
        const std::string body = mkdata::ItemBody(mkdata::SampleItemTable());
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        // Must match the id given to world.Own, or the travel message for kTrader would be handled
        // as another character's.
        player->OwnId = kTrader;
        own = world.Own(kTrader, 0, 0.9f, 0);
        own->SetName("Trader");
        CCharacter* partner = world.Character(kPartner, 5, 0.9f, 5);
        partner->SetName("Partner");
        partner->AppearanceState = 2; // its look has come
        bystander = world.Character(kTraveller, 9, 0.9f, 9);
        npc = world.Npc(kMarkedNpc, 3, 3);
        // Both hooks are globals that outlive the fixture, which is why TearDown clears them
        // again.
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    // Resets every global a case may have set, so a later test never sees a dangling shell
    // pointer, a leftover UI request or the refusal flag; the own character is restored because
    // one case removes it.
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        PendingUiRequest = UiRequest::None;
        RejectTrade = false;
        world->SetOwnCharacter(own);
    }
    // The state every case starts from: a sword in bag 1 slot 2, money, a pending request, an
    // offer on both sides, four save points, a quest mark waiting for its refresh.
    void Reset()
    {
        // Each step below restores a value that some case changes or inspects, so every case
        // starts from the same values whatever ran before it.
        CPlayerData& pd = player.Data();
        // Empties every slot, so a buy into an empty slot shows only what the answer wrote.
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        // The only occupied slot, whose rendering is untouchedSword; sale and offer cases read
        // from bag 1 slot 2.
        ITEM_DATA& sword = pd.Bags[1][2];
        sword.Type = 1, sword.TypeId = 1, sword.Count = 5, sword.Durability = 40;
        sword.Gems[0] = 7;
        std::strcpy(sword.CraftText, "crafted");
        pd.Money = 1000;
        pd.ShopGoodsCount = 0;
        pd.HG = pd.VG = 0;
        pd.CG = pd.OG = pd.IG = 0;
        pd.PriestServiceState = 0;
        pd.RemoteStorageMode = 0;
        // A partner id unlike kPartner and -1, so both setting and clearing the partner can be
        // seen.
        pd.TradePartnerId = 9;
        pd.TradeSlots = TRADE_STATE{};
        // Own[0] type 26 and Partner[0] type 27 differ, so a removal case can prove only the named
        // side was cleared.
        pd.TradeSlots.Own[0].Type = 26;
        pd.TradeSlots.Sources[0] = {2, 3, 4};
        pd.TradeSlots.Partner[0].Type = 27;
        // A non-zero byte at index 20 lets the partner-item case prove that the terminator there
        // is written.
        pd.TradeSlots.Partner[2].CraftText[20] = 'x';
        // With these offers a completed trade turns 1000 into 1000 - 100 + 300 = 1200.
        pd.TradeSlots.OwnMoney = 100;
        pd.TradeSlots.PartnerMoney = 300;
        std::memset(pd.RequesterName, 0, sizeof pd.RequesterName);
        // Each point gets Value8 = index + 1 and Value16 = 9, so cases that must change nothing
        // check that every Value16 is still 9.
        for (int i = 0; i < 4; ++i)
            pd.SavePoints[i] = SAVE_POINT{uint8_t(i + 1), 9, {1, 2, 3}};
        // All four set to 1, so travelling home can be seen clearing elements 0, 1 and 3 and
        // leaving element 2.
        pd.CastState[0] = pd.CastState[1] = pd.CastState[2] = pd.CastState[3] = 1;
        ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{};
        // Sitting, so the travel case can see it become Idle.
        bystander->ActionState = CharacterAction::SittingDown;
        own->ShopOpen = 0;
        // Any non-zero mark; 0 after a message means the NPC marks were refreshed.
        npc->QuestMark = 9;
        PendingUiRequest = UiRequest::None;
        RejectTrade = false;
        world->SetOwnCharacter(own);
        shell.lines.clear();
        shell.inventoryClosed = 0;
        // The recorders are cleared last so each case sees only its own output.
        sounds.played.clear();
        sent.Clear();
        log.Clear();
    }

    testkit::CapturingSender sent; // first: holds the connection the receive path uses
    testkit::FakeGlobalDefine features;
    // Declared after features, so the fake table exists before it is installed and is still alive
    // when it is removed.
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    testkit::SmallWorld world;
    // Message numbers mapped to short texts; the expected lines show the placeholders being
    // filled, for example 1108 "<t> <s>" becoming "Trader home" and 821 "to <t>" becoming "to
    // Plains".
    testkit::SysMsgStub messages{
        {52, "bought <i>"},    {54, "sold <i>"},    {303, "not now"},      {238, "no room"},
        {239, "cannot sell"},  {311, "no money"},   {6604, "closed gate"}, {6603, "level"},
        {5238, "cannot move"}, {441, "saved?"},     {227, "not here"},     {1108, "<t> <s>"},
        {5289, "home"},        {821, "to <t>"},     {5417, "the capital"}, {5069, "Plains"},
        {8038, "portal 0"},    {8039, "portal 1"},  {8040, "portal 2"},    {8041, "portal 3"},
        {8042, "portal 4"},    {8044, "portal 6"},  {8047, "portal 7"},    {8045, "portal 8"},
        {6600, "portal 9"},    {6601, "portal 10"}, {6602, "portal 11"},   {321, "refused"},
        {322, "busy"},         {211, "traded"},     {212, "cancelled"},    {240, "full"},
        {241, "too heavy"},    {242, "no gold"},    {468, "too rich"},     {469, "partner rich"}};
    ServiceShell shell;
    // The real receive path that the encoded payloads are delivered through.
    CNetWork net;
    // Records each played sound in the form the error and pay constants in EveryAnswer use.
    testkit::RecordingSounds sounds{player.Data()};
    // Captures the drop reports; cases name a fragment such as "bag 6 slot 0" that must appear.
    testkit::LogCapture log;
    CCharacter* own = nullptr;
    CCharacter* bystander = nullptr;
    CNpc* npc = nullptr;
};

using Check = std::function<void(ShopTradeHandlers&)>;

// Table-driven: each case gives a frame, an optional setup, the expected pending UI request,
// printed lines, sounds and sent payload, plus an optional extra check and an optional drop report
// fragment.
TEST_F(ShopTradeHandlers, EveryAnswer)
{
    // The two sounds as the recorder writes them; refusals expect the first, completed buys and
    // sales the second.
    const std::string error = "ui_error001.wav@1000", pay = "ui_pay001.wav@1000";
    // Item() of the sword exactly as Reset leaves it, for cases where a refused sale must not
    // touch the slot.
    const std::string untouchedSword = "1/1x5 d40 g700000 'crafted'";
    // Members after sounds have defaults, so most entries list only the first six; sent defaults
    // to empty, which also asserts that nothing was sent.
    struct Case
    {
        const char* what;
        std::function<void(ShopTradeHandlers&)> before;
        std::string frame;
        UiRequest pending;
        std::vector<std::string> lines;
        std::vector<std::string> sounds;
        Check check = nullptr;
        std::string sent = "";   // the payload sent back, if any
        const char* logged = ""; // a fragment of the drop report, if one is expected
    } cases[] = {
        // ---- the shop ----
        {"the goods list",
         nullptr,
         Frame("Shop_List", R"("count": 3, "goods": [{"type": 1, "type_id": 1}, {"type": 17, "type_id": 2},)"
                            R"( {"type": 25, "type_id": 1}])"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // The count and each entry come from the list in order; the third entry is type 25,
             // which the buy case shows is missing from the item table.
             EXPECT_EQ(t.player->ShopGoodsCount, 3);
             EXPECT_EQ(t.player->ShopGoods[1].Type, 17);
             EXPECT_EQ(t.player->ShopGoods[2].TypeId, 1);
         }},
        {"a buy fills the slot with full durability",
         nullptr,
         ShopAnswer("Shop_Buy", 0, 3, 23, 1, 1, 1, 750),
         UiRequest::None,
         {"3 bought Short Sword"},
         {pay},
         [](ShopTradeHandlers& t)
         {
             // The frame carries no durability, yet the slot gets 1100 and gemless empty text, so
             // a buy takes the durability from the item table; the count comes from the frame.
             EXPECT_EQ(Item(t.player->Bags[3][23]), "1/1x1 d1100 g000000 ''");
             EXPECT_EQ(t.player->Money, 750u);
             // Money is set to the frame's 750, not reduced by it, and the NPC marks are refreshed
             // after the purchase.
             EXPECT_EQ(t.npc->QuestMark, 0) << "the NPC marks are refreshed";
         }},
        {"a buy of an item missing from the table: no text, no sound, no refresh",
         nullptr,
         ShopAnswer("Shop_Buy", 0, 3, 0, 25, 1, 2, 600),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // With no table entry the slot is still filled from the frame, but durability stays 0
             // and no name can be printed.
             EXPECT_EQ(Item(t.player->Bags[3][0]), "25/1x2 d0 g000000 ''");
             EXPECT_EQ(t.player->Money, 600u);
             // The mark stays 9, so an unknown item also skips the refresh.
             EXPECT_EQ(t.npc->QuestMark, 9);
         }},
        {"buy refused: result 1",
         nullptr,
         ShopAnswer("Shop_Buy", 1, 3, 0, 1, 1, 1, 5),
         UiRequest::None,
         {"17 not now"},
         {error},
         [](ShopTradeHandlers& t)
         {
             // A refused buy leaves money and the slot alone, yet the marks are still refreshed.
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(t.player->Bags[3][0].Type, 0);
             EXPECT_EQ(t.npc->QuestMark, 0);
         }},
        {"buy refused: result 2",
         nullptr,
         ShopAnswer("Shop_Buy", 2, 3, 0, 1, 1, 1, 5),
         UiRequest::None,
         {"17 no room"},
         {error},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.npc->QuestMark, 0); }},
        {"buy refused silently: result 3",
         nullptr,
         ShopAnswer("Shop_Buy", 3, 3, 0, 1, 1, 1, 5),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Result 3 prints and plays nothing, but the refresh still runs.
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(t.npc->QuestMark, 0);
         }},
        {"a buy into bag 6 is dropped",
         nullptr,
         ShopAnswer("Shop_Buy", 0, 6, 0, 1, 1, 1, 5),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); },
         "",
         "bag 6 slot 0"},
        {"a buy into slot 24 is dropped",
         nullptr,
         ShopAnswer("Shop_Buy", 0, 1, 24, 1, 1, 1, 5),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); },
         "",
         "bag 1 slot 24"},
        {"a sale leaves the count",
         nullptr,
         ShopAnswer("Shop_Sell", 0, 1, 2, 1, 1, 3, 1200),
         UiRequest::None,
         {"3 sold Short Sword"},
         {pay},
         [](ShopTradeHandlers& t)
         {
             // A sale writes the remaining count from the frame (5 down to 3) and keeps the
             // durability, gems and text; money again becomes the frame's value, 1200.
             EXPECT_EQ(Item(t.player->Bags[1][2]), "1/1x3 d40 g700000 'crafted'");
             EXPECT_EQ(t.player->Money, 1200u);
         }},
        {"a sale of the last one empties the slot with its text and gems",
         nullptr,
         ShopAnswer("Shop_Sell", 0, 1, 2, 1, 1, 0, 1300),
         UiRequest::None,
         {"3 sold Short Sword"},
         {pay},
         [](ShopTradeHandlers& t)
         {
             // A count of 0 clears the whole slot, craft text and gems included, not just the
             // count.
             EXPECT_EQ(Item(t.player->Bags[1][2]), "0/0x0 d0 g000000 ''");
             EXPECT_EQ(t.player->Money, 1300u);
         }},
        {"sale refused: result 1",
         nullptr,
         ShopAnswer("Shop_Sell", 1, 1, 2, 1, 1, 0, 5),
         UiRequest::None,
         {"17 cannot sell"},
         {error},
         [&](ShopTradeHandlers& t) { EXPECT_EQ(Item(t.player->Bags[1][2]), untouchedSword); }},
        {"sale refused silently: result 2",
         nullptr,
         ShopAnswer("Shop_Sell", 2, 1, 2, 1, 1, 0, 5),
         UiRequest::None,
         {},
         {},
         [&](ShopTradeHandlers& t) { EXPECT_EQ(Item(t.player->Bags[1][2]), untouchedSword); }},
        {"a sale from bag 9 is dropped",
         nullptr,
         ShopAnswer("Shop_Sell", 0, 9, 2, 1, 1, 0, 5),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); },
         "",
         "bag 9 slot 2"},
        // ---- the priest ----
        {"the priest's values open its window",
         nullptr,
         Frame("Priest_0F01",
               R"("result": 1, "value1": 700, "value2": 65000, "value3": 3, "value4": 4, "value5": 250)"),
         UiRequest::Priest,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // value1 to value5 land in HG, VG, CG, OG and IG in that order, and the window
             // request is raised only for result 1.
             const CPlayerData& pd = t.player.Data();
             EXPECT_EQ(pd.HG, 700);
             EXPECT_EQ(pd.VG, 65000);
             EXPECT_EQ(pd.CG, 3);
             EXPECT_EQ(pd.OG, 4);
             EXPECT_EQ(pd.IG, 250);
         }},
        {"the priest refuses",
         nullptr,
         Coded("Priest_0F01", "result", 0),
         UiRequest::None,
         {"17 not now"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->HG, 0); }},
        {"the priest's service done",
         nullptr,
         Coded("Priest_0F02", "result", 1),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->PriestServiceState, 1u); }},
        {"the priest's service refused",
         nullptr,
         Coded("Priest_0F02", "result", 2),
         UiRequest::None,
         {"17 not now"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->PriestServiceState, 0u); }},
        // ---- the gate keeper ----
        {"the gate keeper takes the fee",
         nullptr,
         Coded("GateKeeper_Move", "result", 1, R"(, "money": 40)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 40u); }},
        {"gate keeper result 2",
         nullptr,
         Coded("GateKeeper_Move", "result", 2, R"(, "money": 40)"),
         UiRequest::None,
         {"17 no money"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); }},
        {"gate keeper result 3",
         nullptr,
         Coded("GateKeeper_Move", "result", 3),
         UiRequest::None,
         {"17 closed gate"},
         {}},
        {"gate keeper result 12",
         nullptr,
         Coded("GateKeeper_Move", "result", 12),
         UiRequest::None,
         {"17 level"},
         {}},
        {"gate keeper, any other result",
         nullptr,
         Coded("GateKeeper_Move", "result", 0),
         UiRequest::None,
         {"17 cannot move"},
         {}},
        // ---- the war manager ----
        {"first grade answer",
         nullptr,
         Coded("War_0219", "result", 2, R"(, "value": 9)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers&)
         {
             // Both war answers set Pending; Kind tells them apart, 1 for War_0219 and 2 for
             // War_021A, and result and value are copied as sent.
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Pending, 1u);
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Kind, 1u);
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Result, 2u);
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Value, 9u);
         }},
        {"second grade answer",
         nullptr,
         Coded("War_021A", "result", 0, R"(, "value": 123456)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers&)
         {
             // A value of 123456 arriving intact shows that the value is not cut to 16 bits.
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Pending, 1u);
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Kind, 2u);
             EXPECT_EQ(ThePlayerData->WarManagerAnswer.Value, 123456u);
         }},
        // ---- save points, travel and portals ----
        {"saving refused: result 1",
         nullptr,
         Coded("SavePos_Save", "result", 1, R"(, "slot": 2, "map": 5)"),
         UiRequest::None,
         {"17 saved?"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->SavePoints[1].Value16, 9); }},
        {"saving refused: result 2",
         nullptr,
         Coded("SavePos_Save", "result", 2, R"(, "slot": 2, "map": 5)"),
         UiRequest::None,
         {"17 not here"},
         {}},
        {"a point saved at index 2",
         nullptr,
         Coded("SavePos_Save", "result", 0, R"(, "slot": 2, "map": 5, "x": 10.5, "y": 1, "z": -4)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // The save index is counted from 1: index 2 lands in element 1, and Value8 keeps the
             // index itself while Value16 takes the map.
             const SAVE_POINT& p = t.player->SavePoints[1];
             EXPECT_EQ(p.Value8, 2);
             EXPECT_EQ(p.Value16, 5);
             EXPECT_EQ(p.Position[0], 10.5f);
             EXPECT_EQ(p.Position[2], -4.0f);
         }},
        {"index 0 changes nothing",
         nullptr,
         Coded("SavePos_Save", "result", 0, R"(, "slot": 0, "map": 5)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Index 0 is outside the points, so all four keep their Value16 of 9.
             for (const SAVE_POINT& p : t.player->SavePoints)
                 EXPECT_EQ(p.Value16, 9);
         }},
        {"index 5 changes nothing",
         nullptr,
         Coded("SavePos_Save", "result", 0, R"(, "slot": 5, "map": 5)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Index 5 lies past the fourth point and is dropped the same way as 0.
             for (const SAVE_POINT& p : t.player->SavePoints)
                 EXPECT_EQ(p.Value16, 9);
         }},
        {"a list with points 1 and 3 leaves 2 and 4 empty",
         nullptr,
         Frame("Char_0225", R"("count": 3, "places": [{"index": 3, "map": 30, "x": 1.5},)"
                            R"( {"index": 1, "map": 10, "z": 2.5}, {"index": 7, "map": 70}])"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Places land by their own index, not by list order: index 3 fills element 2 and
             // index 1 fills element 0, unlisted points 2 and 4 are zeroed, and index 7 is
             // ignored.
             const SAVE_POINT* p = t.player->SavePoints;
             EXPECT_EQ(p[0].Value8, 1);
             EXPECT_EQ(p[0].Value16, 10);
             EXPECT_EQ(p[0].Position[2], 2.5f);
             EXPECT_EQ(p[2].Value16, 30);
             EXPECT_EQ(p[2].Position[0], 1.5f);
             EXPECT_EQ(p[1].Value8 + p[1].Value16 + p[3].Value8 + p[3].Value16, 0);
         }},
        {"the player travels home",
         nullptr,
         Coded("Char_0222", "char_id", kTrader, R"(, "index": 0)"),
         UiRequest::None,
         {"17 Trader home"},
         {},
         [](ShopTradeHandlers& t)
         {
             // Travelling home clears cast states 0, 1 and 3, keeps 2, and stands the own
             // character up; the line joins the character name and the home text.
             const uint32_t* s = t.player->CastState;
             EXPECT_EQ(s[0] + s[1] + s[3], 0u);
             EXPECT_EQ(s[2], 1u) << "the third value stays";
             EXPECT_EQ(t.own->ActionState, CharacterAction::Idle);
         }},
        {"the player travels to save point 2",
         [](ShopTradeHandlers& t) { t.player->SavePoints[1].Value16 = 1; },
         Coded("Char_0222", "char_id", kTrader, R"(, "index": 2)"),
         UiRequest::None,
         {"7 to Plains"},
         {}},
        {"the player travels to the capital",
         nullptr,
         Coded("Char_0222", "char_id", kTrader, R"(, "index": 254)"),
         UiRequest::None,
         {"7 to the capital"},
         {}},
        {"another character travels: it only stops",
         nullptr,
         Coded("Char_0222", "char_id", kTraveller, R"(, "index": 0)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Another character's travel only changes its action; the player's cast state keeps
             // its 1.
             EXPECT_EQ(t.bystander->ActionState, CharacterAction::Idle);
             EXPECT_EQ(t.player->CastState[0], 1u);
         }},
        {"portal answer 5 asks for confirmation",
         nullptr,
         Coded("Char_EnterPortal", "result", 5),
         UiRequest::PortalQuestion,
         {},
         {}},
        {"portal answer 13 says nothing",
         nullptr,
         Coded("Char_EnterPortal", "result", 13),
         UiRequest::None,
         {},
         {}},
        // ---- trade requests and answers ----
        {"a trade request asks the player",
         nullptr,
         Coded("Trade_Request", "char_id", kPartner),
         UiRequest::TradeQuestion,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_STREQ(t.player->RequesterName, "Partner"); }},
        {"REJECT_TRADE refuses at once",
         [](ShopTradeHandlers&) { RejectTrade = true; },
         Coded("Trade_Request", "char_id", kPartner),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_STREQ(t.player->RequesterName, ""); },
         std::string("\x02\x0A\x01", 3)},
        {"an open personal shop refuses at once",
         [](ShopTradeHandlers& t) { t.own->ShopOpen = 1; },
         Coded("Trade_Request", "char_id", kPartner),
         UiRequest::None,
         {},
         {},
         nullptr,
         std::string("\x02\x0A\x01", 3)},
        {"an NPC service in use refuses at once",
         [](ShopTradeHandlers& t) { t.player->RemoteStorageMode = 1; },
         Coded("Trade_Request", "char_id", kPartner),
         UiRequest::None,
         {},
         {},
         nullptr,
         std::string("\x02\x0A\x01", 3)},
        {"no own character: ignored",
         [](ShopTradeHandlers& t) { t.world->SetOwnCharacter(nullptr); },
         Coded("Trade_Request", "char_id", kPartner),
         UiRequest::None,
         {},
         {}},
        {"the longest name fits the requester's field",
         [](ShopTradeHandlers& t) { t.world->GetCharacter(kPartner)->SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ"); },
         Coded("Trade_Request", "char_id", kPartner),
         UiRequest::TradeQuestion,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // 26 letters are sent and 20 are kept, which is as many as the requester field holds
             // besides its terminator.
             EXPECT_STREQ(t.player->RequesterName, "ABCDEFGHIJKLMNOPQRST");
             // The world is not rebuilt between cases and Reset does not restore names, so the
             // partner's name is put back here.
             t.world->GetCharacter(kPartner)->SetName("Partner");
         }},
        {"the partner agreed: the trade window",
         nullptr,
         Coded("Trade_0A03", "partner", kPartner, R"(, "result": 0)"),
         UiRequest::Trade,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradePartnerId, int32_t(kPartner)); }},
        {"the partner refused",
         nullptr,
         Coded("Trade_0A03", "partner", kPartner, R"(, "result": 1)"),
         UiRequest::None,
         {"7 refused"},
         {error}},
        {"the partner is busy",
         nullptr,
         Coded("Trade_0A03", "partner", kPartner, R"(, "result": 2)"),
         UiRequest::None,
         {"7 busy"},
         {error}},
        {"another trade answer does nothing more",
         nullptr,
         Coded("Trade_0A03", "partner", kPartner, R"(, "result": 3)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradePartnerId, int32_t(kPartner)); }},
        {"the stake partner agreed: the stake window",
         nullptr,
         Coded("Duel_2407", "partner", kPartner, R"(, "result": 0)"),
         UiRequest::StakeTrade,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradePartnerId, int32_t(kPartner)); }},
        {"the stake partner is busy",
         nullptr,
         Coded("Duel_2407", "partner", kPartner, R"(, "result": 2)"),
         UiRequest::None,
         {"7 busy"},
         {error}},
        {"stake answer 1 does nothing more",
         nullptr,
         Coded("Duel_2407", "partner", kPartner, R"(, "result": 1)"),
         UiRequest::None,
         {},
         {}},
        // ---- the end of a trade or a stake ----
        {"a completed trade moves the money by the offers",
         [](ShopTradeHandlers&) { PendingUiRequest = UiRequest::Trade; },
         Coded("Trade_0A04", "outcome", 0),
         UiRequest::None,
         {"7 traded"},
         {},
         [](ShopTradeHandlers& t)
         {
             // 1000 minus the own offer of 100 plus the partner's 300 gives 1200; the partner id
             // is cleared to -1 and the pending trade window is dropped.
             EXPECT_EQ(t.player->Money, 1200u);
             EXPECT_EQ(t.player->TradePartnerId, -1);
         }},
        {"a completed trade without money",
         [](ShopTradeHandlers& t) { t.player->TradeSlots.PartnerMoney = 100; },
         Coded("Trade_0A04", "outcome", 0),
         UiRequest::None,
         {"7 traded"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); }},
        {"money never wraps below zero",
         [](ShopTradeHandlers& t) { t.player->TradeSlots.OwnMoney = 4000000000u; },
         Coded("Trade_0A04", "outcome", 0),
         UiRequest::None,
         {"7 traded"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 0u); }},
        {"money never wraps above the purse",
         [](ShopTradeHandlers& t)
         {
             // 4000000000 plus 4000000000 does not fit in 32 bits; the sum is capped at
             // 4294967295.
             t.player->Money = 4000000000u;
             t.player->TradeSlots.PartnerMoney = 4000000000u;
         },
         Coded("Trade_0A04", "outcome", 0),
         UiRequest::None,
         {"7 traded"},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->Money, 4294967295u); }},
        {"trade end 1: nothing more",
         [](ShopTradeHandlers&) { PendingUiRequest = UiRequest::Trade; },
         Coded("Trade_0A04", "outcome", 1),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Outcome 1 closes the trade and clears the partner but moves no money.
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(t.player->TradePartnerId, -1);
         }},
        {"trade end 2",
         nullptr,
         Coded("Trade_0A04", "outcome", 2),
         UiRequest::None,
         {"7 cancelled"},
         {error}},
        {"trade end 3", nullptr, Coded("Trade_0A04", "outcome", 3), UiRequest::None, {"7 full"}, {error}},
        {"trade end 4",
         nullptr,
         Coded("Trade_0A04", "outcome", 4),
         UiRequest::None,
         {"7 too heavy"},
         {error}},
        {"trade end 5", nullptr, Coded("Trade_0A04", "outcome", 5), UiRequest::None, {"7 no gold"}, {error}},
        {"trade end 6", nullptr, Coded("Trade_0A04", "outcome", 6), UiRequest::None, {"7 too rich"}, {error}},
        {"trade end 7",
         nullptr,
         Coded("Trade_0A04", "outcome", 7),
         UiRequest::None,
         {"7 partner rich"},
         {error}},
        {"trade end 8: nothing", nullptr, Coded("Trade_0A04", "outcome", 8), UiRequest::None, {}, {}},
        {"a stake ends: the inventory closes",
         [](ShopTradeHandlers&) { PendingUiRequest = UiRequest::StakeTrade; },
         Coded("Duel_2408", "result", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Ending a stake closes the inventory once and clears the partner id, but leaves the
             // money alone.
             EXPECT_EQ(t.shell.inventoryClosed, 1);
             EXPECT_EQ(t.player->TradePartnerId, -1);
             EXPECT_EQ(t.player->Money, 1000u) << "a stake moves no money itself";
         }},
        {"a stake ends with result 2",
         nullptr,
         Coded("Duel_2408", "result", 2),
         UiRequest::None,
         {},
         {error}},
        {"a stake ends with result 3",
         nullptr,
         Coded("Duel_2408", "result", 3),
         UiRequest::None,
         {},
         {error}},
        // ---- offers, locks and confirmations ----
        {"own confirmation",
         nullptr,
         TwoBytes("Trade_Confirm", "side", 1, "state", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Side 1 is the own flag, 2 the partner's and 3 both; for confirmations state 0 sets
             // the flag.
             EXPECT_EQ(t.player->TradeSlots.OwnConfirm, 1u);
             EXPECT_EQ(t.player->TradeSlots.PartnerConfirm, 0u);
         }},
        {"partner's confirmation of a stake",
         nullptr,
         TwoBytes("0x2409", "side", 2, "state", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // The stake message is handled like the trade confirmation.
             EXPECT_EQ(t.player->TradeSlots.OwnConfirm, 0u);
             EXPECT_EQ(t.player->TradeSlots.PartnerConfirm, 1u);
         }},
        {"both confirmed",
         nullptr,
         TwoBytes("Trade_Confirm", "side", 3, "state", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Side 3 sets both flags together.
             EXPECT_EQ(t.player->TradeSlots.OwnConfirm, 1u);
             EXPECT_EQ(t.player->TradeSlots.PartnerConfirm, 1u);
         }},
        {"both cleared",
         [](ShopTradeHandlers& t)
         { t.player->TradeSlots.OwnConfirm = t.player->TradeSlots.PartnerConfirm = 1; },
         TwoBytes("Trade_Confirm", "side", 3, "state", 1),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // State 1 clears the confirmations, the opposite of the locks below, where state 1
             // sets the lock.
             EXPECT_EQ(t.player->TradeSlots.OwnConfirm, 0u);
             EXPECT_EQ(t.player->TradeSlots.PartnerConfirm, 0u);
         }},
        {"own lock",
         nullptr,
         TwoBytes("Trade_Lock", "side", 1, "state", 1),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // For locks, state 1 sets the flag of the named side only.
             EXPECT_EQ(t.player->TradeSlots.OwnLock, 1u);
             EXPECT_EQ(t.player->TradeSlots.PartnerLock, 0u);
         }},
        {"partner's lock lifted",
         [](ShopTradeHandlers& t) { t.player->TradeSlots.PartnerLock = 1; },
         TwoBytes("Trade_Lock", "side", 2, "state", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradeSlots.PartnerLock, 0u); }},
        {"an own offer copies the slot with the offered count",
         nullptr,
         OfferAdd("Trade_AddItem", 1, 2, 3, 7),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // The offered slot is copied with its count replaced by the offered count, 3 of the
             // 5.
             const TRADE_STATE& s = t.player->TradeSlots;
             EXPECT_EQ(Item(s.Own[7]), "1/1x3 d40 g700000 'crafted'");
             // Packs the source into one number: bag 1 + 10 * slot 2 + 100 * count 3 = 321.
             EXPECT_EQ(s.Sources[7].Bag + 10 * s.Sources[7].Slot + 100 * s.Sources[7].Count, 321);
         }},
        {"an own stake",
         nullptr,
         OfferAdd("0x240A", 1, 2, 1, 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         { EXPECT_EQ(Item(t.player->TradeSlots.Own[0]), "1/1x1 d40 g700000 'crafted'"); }},
        {"an own offer at position 8 is dropped",
         nullptr,
         OfferAdd("Trade_AddItem", 1, 2, 3, 8),
         UiRequest::None,
         {},
         {},
         nullptr,
         "",
         "position 8"},
        {"an own offer from bag 6 is dropped",
         nullptr,
         OfferAdd("Trade_AddItem", 6, 2, 3, 1),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradeSlots.Own[1].Type, 0); },
         "",
         "bag 6 slot 2"},
        {"an own offer from slot 24 is dropped",
         nullptr,
         OfferAdd("Trade_AddItem", 1, 24, 3, 1),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradeSlots.Sources[1].Count, 0); },
         "",
         "bag 1 slot 24"},
        {"a partner's item",
         nullptr,
         PartnerItem("Trade_OtherItem", 2, "hand made"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // The text is copied in and index 20, which Reset set to 'x', becomes the terminator.
             EXPECT_EQ(Item(t.player->TradeSlots.Partner[2]), "17/2x1 d900 g120003 'hand made'");
             EXPECT_EQ(t.player->TradeSlots.Partner[2].CraftText[20], '\0');
         }},
        {"a partner's item text of 21 bytes keeps 20 and its terminator",
         nullptr,
         PartnerItem("0x240D", 2, "ABCDEFGHIJKLMNOPQRSTU"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         { EXPECT_EQ(Item(t.player->TradeSlots.Partner[2]), "17/2x1 d900 g120003 'ABCDEFGHIJKLMNOPQRST'"); }},
        {"a partner's item at position 9 is dropped",
         nullptr,
         PartnerItem("Trade_OtherItem", 9, "x"),
         UiRequest::None,
         {},
         {},
         nullptr,
         "",
         "position 9"},
        {"own offer taken back",
         nullptr,
         TwoBytes("Trade_RemoveItem", "side", 1, "position", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Taking back an own offer clears both the item and its source record, while the
             // partner's side keeps its type 27.
             const TRADE_STATE& s = t.player->TradeSlots;
             EXPECT_EQ(s.Own[0].Type, 0);
             EXPECT_EQ(s.Sources[0].Bag + s.Sources[0].Slot + s.Sources[0].Count, 0);
             EXPECT_EQ(s.Partner[0].Type, 27);
         }},
        {"partner's stake taken back",
         nullptr,
         TwoBytes("0x240B", "side", 2, "position", 0),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Side 2 clears the partner's slot only; the own offer of type 26 remains.
             EXPECT_EQ(t.player->TradeSlots.Partner[0].Type, 0);
             EXPECT_EQ(t.player->TradeSlots.Own[0].Type, 26);
         }},
        {"a removal at position 8 is dropped",
         nullptr,
         TwoBytes("Trade_RemoveItem", "side", 1, "position", 8),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t) { EXPECT_EQ(t.player->TradeSlots.Own[0].Type, 26); },
         "",
         "position 8"},
        {"own money offer",
         nullptr,
         Coded("Trade_Money", "side", 1, R"(, "money": 4000000000)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // A money offer replaces the named side's amount; 4000000000 fits the 32-bit field,
             // and the partner's 300 is left as it was.
             EXPECT_EQ(t.player->TradeSlots.OwnMoney, 4000000000u);
             EXPECT_EQ(t.player->TradeSlots.PartnerMoney, 300u);
         }},
        {"partner's money stake changes only the partner's offer",
         nullptr,
         Coded("0x240C", "side", 2, R"(, "money": 77)"),
         UiRequest::None,
         {},
         {},
         [](ShopTradeHandlers& t)
         {
             // Only the partner's amount changes; the own 100 stays.
             EXPECT_EQ(t.player->TradeSlots.OwnMoney, 100u);
             EXPECT_EQ(t.player->TradeSlots.PartnerMoney, 77u);
         }},
    };
    // One run of the peer's encoder for the whole table.
    std::string all;
    // Joins every frame into one JSON array so the peer encoder runs once for the whole table.
    for (const Case& c : cases)
        all += (all.empty() ? "[" : ", ") + c.frame;
    std::string encodeError;
    const std::vector<std::string> payloads = testkit::PeerCodec::Encode("server", all + "]", &encodeError);
    // Payload i must belong to case i; if the encoder rejected or merged frames, the counts differ
    // and the loop does not run against misaligned cases.
    ASSERT_EQ(payloads.size(), std::size(cases)) << encodeError;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        // Reset runs before the case's own setup, so that setup can override the standard state.
        Reset();
        if (c.before)
            c.before(*this);
        // Each payload goes through the real receive path on its own, after the state for its case
        // is in place.
        testkit::DeliverPayloads(net, {payloads[i]});
        EXPECT_EQ(PendingUiRequest, c.pending);
        EXPECT_EQ(shell.lines, c.lines);
        EXPECT_EQ(sounds.played, c.sounds);
        // Compared on every case, so cases that expect no reply also prove that nothing was sent.
        EXPECT_EQ(sent.Last(), c.sent);
        // An empty fragment means no drop report is required; it does not check that none was
        // written.
        if (*c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        if (c.check)
            c.check(*this);
    }
}

// Every portal answer with a text prints it as a travel line.
TEST_F(ShopTradeHandlers, PortalTexts)
{
    // Indexed by the result number; 5 asks for confirmation and prints nothing, and 12 gives the
    // level text.
    const char* expected[] = {"portal 0",  "portal 1",  "portal 2", "portal 3", "portal 4",
                              nullptr,     "portal 6",  "portal 7", "portal 8", "portal 9",
                              "portal 10", "portal 11", "level"};
    std::string all;
    // Results 0 to 12 in order, one frame each, joined into a single array.
    for (size_t r = 0; r < std::size(expected); ++r)
        all += (all.empty() ? "[" : ", ") + Coded("Char_EnterPortal", "result", uint32_t(r));
    Reset();
    // Delivered in one go without a Reset between messages, so the lines accumulate in the order
    // the results were sent.
    testkit::DeliverPeerMessages(net, all + "]");
    std::vector<std::string> lines;
    // Skips the silent result and prefixes each text with the travel line's type 7, matching how
    // the shell records it.
    for (const char* e : expected)
        if (e)
            lines.push_back(std::string("7 ") + e);
    EXPECT_EQ(shell.lines, lines);
}

} // namespace
