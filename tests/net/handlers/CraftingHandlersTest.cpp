// The crafting answers written by the peer's own layouts and delivered through the real receive
// path: lapis set and taken out (both removal forms), the enchant stone with its shown numbers,
// remodel, compose and the mixes, the emblem answers, and the frames that name places outside the
// inventory or a socket that does not exist.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "shell/MessageLog.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/PlayerDataBuilder.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"

namespace
{
namespace craftingtest
{

// Feeds the crafting answers of CNetWork through the receive path as JSON frames built by the
// helper functions, then checks what each answer leaves in the player data, the printed message
// lines, the played sounds and the drop log. The fixture parses the item table once per test and
// installs CraftShell as both network interface and message log. Each table case calls Reset to
// rebuild the same bags, money and craft state, runs its optional before step, delivers one frame,
// compares lines and sounds exactly, then runs its own check. kGemPositionFeature is the feature
// index that gives removal answers a position, and it is cleared after every case and in TearDown.
constexpr int32_t kGemPositionFeature = 0;
// Equipment slot 3 holds the socketed sword; bag 1 the stones.
constexpr int kSwordSlot = 3;

// Stands in for both the network interface and the message log. The fatal and gem-cost hooks do
// nothing, and Print keeps every line so a case can compare the whole list.
struct CraftShell : testkit::NullNetWorkInterface, IMessageLog
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    // Records each line as the type number, a space and the text, so a failed removal reads "17
    // Weapon 1-2 kept its lapis".
    void Print(int32_t type, const char* text) override
    {
        lines.push_back(std::to_string(type) + " " + text);
    }
    // Reset clears this before each case, and the loop compares it whole with Case::lines, so an
    // empty expectation asserts that nothing was printed.
    std::vector<std::string> lines;
};

// Wraps the message name and the raw field text as {"msg": msg, "fields": {fields}}. Nothing is
// escaped, so callers pass comma-separated JSON members without braces, and an empty fields gives
// an empty object.
std::string CraftFrame(const std::string& msg, const std::string& fields = "")
{
    return R"({"msg": ")" + msg + R"(", "fields": {)" + fields + "}}";
}

// Renders a slot as Type/TypeId, xCount, dDurability, then g and each gem byte in decimal with no
// separator, then the craft text in quotes. After Reset the sword reads "1/2x1 d1500 g123000 ''".
std::string SlotText(const ITEM_DATA& s)
{
    std::string out = std::to_string(s.Type) + "/" + std::to_string(s.TypeId) + "x" +
                      std::to_string(s.Count) + " d" + std::to_string(s.Durability) + " g";
    for (uint8_t g : s.Gems)
        out += std::to_string(g);
    // strnlen bounds the read to the array, so a text that fills CraftText with no terminator
    // still renders without overrunning.
    return out + " '" + std::string(s.CraftText, strnlen(s.CraftText, sizeof s.CraftText)) + "'";
}

// Builds a Gem_Insert answer. `returned` is pasted raw after gem_type_id, so it must begin with a
// comma. Money is always 700, so a handled insertion leaves Money at 700 whatever it was before.
std::string Insert(int result, int gemBag, int gemSlot, int gemCount, int itemBag, int itemSlot, int position,
                   int gemTypeId, const std::string& returned = "")
{
    return CraftFrame(
        "Gem_Insert",
        "\"result\": " + std::to_string(result) + ", \"gem_bag\": " + std::to_string(gemBag) +
            ", \"gem_slot\": " + std::to_string(gemSlot) + ", \"gem_count\": " + std::to_string(gemCount) +
            ", \"target_bag\": " + std::to_string(itemBag) +
            ", \"target_slot\": " + std::to_string(itemSlot) + ", \"position\": " + std::to_string(position) +
            ", \"gem_type_id\": " + std::to_string(gemTypeId) + returned + ", \"money\": 700");
}

// A removal answer; `position` < 0 writes the short form (feature 0 off).
std::string Remove(int result, int bag, int slot, int position, const std::string& returned = "")
{
    // The money is fixed at 600, the value a handled removal leaves behind.
    std::string fields = "\"result\": " + std::to_string(result) + ", \"bag\": " + std::to_string(bag) +
                         ", \"slot\": " + std::to_string(slot) + returned + ", \"money\": 600";
    // Only a position of zero or above adds the field, so -1 gives the short form and 255 or 6 are
    // written as they are.
    if (position >= 0)
        fields += ", \"position\": " + std::to_string(position);
    return CraftFrame("Gem_Remove", fields);
}

// Builds an enchant answer with the stone in bag 1 at count 0 and the material in bag 1 slot 2 at
// count 4, with money 500. The default stoneSlot 0 names the charm at Bags[1][0], while 3 names
// the second charm that SetUp marks as the keeping stone. `craft` is inserted unescaped.
std::string Enchant(int result, int itemBag, int itemSlot, const char* craft, int stoneSlot = 0)
{
    return CraftFrame("Craft_0805", "\"result\": " + std::to_string(result) +
                                        R"(, "stone_bag": 1, "stone_slot": )" + std::to_string(stoneSlot) +
                                        R"(, "stone_count": 0, "material_bag": 1, "material_slot": 2,)"
                                        R"( "material_count": 4, "item_bag": )" +
                                        std::to_string(itemBag) +
                                        ", \"item_slot\": " + std::to_string(itemSlot) +
                                        R"(, "money": 500, "craft": ")" + craft + "\"");
}

// Builds a produced-item answer shared by the mixes, with a fixed item 1/2, durability 77, first
// gem 2, count 1 and text "mixed". A handled mix therefore renders as "1/2x1 d77 g200000 'mixed'"
// at the named bag and slot.
std::string Produced(const char* msg, int result, int bag, int slot)
{
    return CraftFrame(msg, "\"result\": " + std::to_string(result) + ", \"bag\": " + std::to_string(bag) +
                               ", \"slot\": " + std::to_string(slot) +
                               R"(, "type": 1, "type_id": 2, "durability": 77, "gem1": 2, "count": 1,)"
                               R"( "craft": "mixed")");
}

class CraftingHandlers : public ::testing::Test
{
public:
    // Runs before every test, so each test gets its own parsed table and its own shell hooked into
    // the globals.
    void SetUp() override
    {
        player.AsThePlayerData().Character("Smith");
        mkdata::ItemTable table = mkdata::SampleItemTable();
        table[43][1].fixed.Set8(35, 76); // the second charm is a stone that keeps the enchant
        const std::string body = mkdata::ItemBody(table);
        // An ASSERT inside SetUp stops the test if the item body does not parse, so no case runs
        // against an empty table.
        ASSERT_TRUE(
            player->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
        // The handlers reach the shell through these globals, so TearDown must reset them or a
        // later test would call a destroyed shell.
        NetWorkInterface = &shell;
        SetMessageLog(&shell);
    }
    void TearDown() override
    {
        NetWorkInterface = nullptr;
        SetMessageLog(nullptr);
        // The feature table and the emblem answer are shared state outside the fixture. Resetting
        // them here stops one test from leaking into the next.
        features.Set(kGemPositionFeature, false);
        ThePlayerData->EmblemAnswer = EMBLEM_ANSWER{};
    }
    // An equipped sword (1/2, durability above its table maximum) holding a ruby, a sapphire and
    // an emerald with their bonuses counted; three rubies, a charm, a material stack, a plain
    // sword with an enchant text in bag 1.
    void Reset()
    {
        // Every bag slot is cleared first, so slots a case writes, such as Bags[1][10] or
        // Bags[2][7], start empty and a later "Type 0" check is meaningful.
        CPlayerData& pd = player.Data();
        for (auto& bag : pd.Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        // The sums are zeroed before AddGemStats, so they hold only the sword's three bonuses,
        // which is the allThree vector.
        std::memset(pd.GemStatSums, 0, sizeof pd.GemStatSums);
        ITEM_DATA& sword = pd.Bags[0][kSwordSlot];
        sword.Type = 1, sword.TypeId = 2, sword.Count = 1, sword.Durability = 1500, sword.SocketValue = 0;
        sword.Gems[0] = 1, sword.Gems[1] = 2, sword.Gems[2] = 3;
        pd.AddGemStats(kSwordSlot);
        // Bags[1][0] holds one charm, so an enchant whose frame says stone_count 0 empties that
        // slot.
        Put(pd.Bags[1][0], 44, 1, 1);
        // The stack of three at Bags[1][1] is the stone the insertion frames name. The "changes
        // nothing" cases check that it still counts 3.
        Put(pd.Bags[1][1], 30, 1, 3);
        // A stack of nine that the enchant frame sets to 4, so the check can see that the handler
        // used the frame's material_count.
        Put(pd.Bags[1][2], 26, 1, 9);
        Put(pd.Bags[1][3], 44, 2, 1);
        Put(pd.Bags[1][4], 1, 1, 1);
        // The "…12" text is what KeptItsText expects to survive a refused remodel or composition.
        std::strcpy(pd.Bags[1][4].CraftText, "00000000000000000012");
        // 1000 differs from every money value in the frames, so an unchanged 1000 shows the frame
        // was rejected.
        pd.Money = 1000;
        pd.CraftNpcState = 0, pd.CraftNpcValue = 0;
        // -1 marks "no produced item yet". The mix checks expect the handler to set these from the
        // frame's bag and slot.
        pd.CraftMode = 0, pd.CraftBag = -1, pd.CraftSlot = -1;
        ThePlayerData->EmblemAnswer = EMBLEM_ANSWER{};
        // Clearing the captures here means each case compares only what its own frame produced.
        shell.lines.clear();
        sounds.played.clear();
        log.Clear();
    }
    // Sets only the three fields and leaves durability, gems and text as the cleared slot had
    // them.
    static void Put(ITEM_DATA& s, uint8_t type, uint8_t typeId, uint8_t count)
    {
        s.Type = type, s.TypeId = typeId, s.Count = count;
    }
    // All of the sword's bonuses come off before the gem byte changes and go back on after, so the
    // sums follow the sockets. EmptySocket(2) drops the emerald and leaves {5+10, 2+4, 3+6} = {15,
    // 6, 9}.
    void EmptySocket(int n)
    {
        player->RemoveGemStats(kSwordSlot);
        player->Bags[0][kSwordSlot].Gems[n] = 0;
        player->AddGemStats(kSwordSlot);
    }
    // Copies the first three sums into a vector so a case can compare them in one EXPECT_EQ.
    std::vector<uint16_t> Sums()
    {
        return {player->GemStatSums[0], player->GemStatSums[1], player->GemStatSums[2]};
    }

    testkit::CapturingSender sent; // first: holds the connection the receive path uses
    // The feature table is declared before installedFeatures, so it is built before it is
    // installed and is still alive when the scope removes it.
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures{&features};
    testkit::PlayerDataBuilder player;
    // Maps system message ids to templates. The printed lines show the placeholders filled, for
    // example "<i> now +<v>" becoming "Short Sword now +13".
    testkit::SysMsgStub messages{
        {55, "<r> set in <i>"},     {56, "<r> broke on <i>"}, {57, "lapis out of <i>"},
        {58, "<i> kept its lapis"}, {67, "<i> now +<v>"},     {68, "<i> stays +<v>"},
        {5502, "remodel failed"},   {5503, "compose failed"}, {5511, "mix failed"},
        {5513, "mix lacks"},        {2030, "rune mix failed"}};
    CraftShell shell;
    // The receive path under test. DeliverPeerMessages hands each frame to it.
    CNetWork net;
    // Records each played sound as a string, cleared by Reset and compared whole per case.
    testkit::RecordingSounds sounds{player.Data()};
    // Captures the drop reports. A case with `logged` set expects a fragment such as "bag 6 slot
    // 0" to appear in it.
    testkit::LogCapture log;
};

using CraftCheck = std::function<void(CraftingHandlers&)>;

// A refused remodel or composition: the item keeps the text it had and nothing flashes.
void KeptItsText(CraftingHandlers& t)
{
    // Reset's text; a handled remodel or composition would have overwritten it.
    EXPECT_STREQ(t.player->Bags[1][4].CraftText, "00000000000000000012");
    // Success cases set this to 1, so 0 shows nothing flashed.
    EXPECT_EQ(t.player->CraftNpcState, 0);
}

// One table of cases run against a fresh Reset. A failed expectation names its case through
// SCOPED_TRACE.
TEST_F(CraftingHandlers, EveryAnswer)
{
    // Every success case expects exactly the first sound, every failure case the second, and
    // silent cases an empty list.
    const std::string success = "ui_rapis001.wav@1000", failure = "ui_rapis002.wav@1000";
    // The sword as Reset leaves it, with gems 1, 2 and 3 in the first three sockets. The cases
    // that must change nothing compare against this.
    const std::string sword = "1/2x1 d1500 g123000 ''";
    // The sums of ruby + sapphire + emerald: [0] from bonus 4, [2] from bonus 5, [1] from bonus 6.
    const std::vector<uint16_t> allThree{5 + 10 + 15, 2 + 4 + 6, 3 + 6 + 9};
    // `before` runs after Reset and before delivery. An empty `lines` or `sounds` asserts that
    // nothing was printed or played, a null `check` is skipped, and an empty `logged` skips the
    // drop-log check.
    struct Case
    {
        const char* what;
        std::function<void(CraftingHandlers&)> before;
        std::string frame;
        std::vector<std::string> lines;
        std::vector<std::string> sounds;
        CraftCheck check = nullptr;
        const char* logged = ""; // a fragment of the drop report, if one is expected
    } cases[] = {
        // ---- lapis insertion ----
        {"a lapis set into the equipped sword counts its bonus",
         [](CraftingHandlers& t) { t.EmptySocket(2); },
         Insert(1, 1, 1, 2, 0, kSwordSlot, 2, 3),
         {"3 Emerald set in Weapon 1-2"},
         {success},
         [&](CraftingHandlers& t)
         {
             // EmptySocket(2) emptied the third socket and the frame set gem 3 at position 2, so
             // the sword is back to its Reset state.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), sword);
             EXPECT_EQ(t.Sums(), allThree);
             // gem_count 2 in the frame replaces the stack of three rather than subtracting from
             // it.
             EXPECT_EQ(SlotText(t.player->Bags[1][1]), "30/1x2 d0 g000000 ''");
             // Money is set from the frame's 700, not reduced from 1000.
             EXPECT_EQ(t.player->Money, 700u);
         }},
        {"a failed insertion uses the stone and leaves the sockets",
         [](CraftingHandlers& t) { t.EmptySocket(2); },
         Insert(0, 1, 1, 0, 0, kSwordSlot, 2, 3),
         {"3 Emerald broke on Weapon 1-2"},
         {failure},
         [&](CraftingHandlers& t)
         {
             // A failed insertion leaves the emptied socket at 0.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), "1/2x1 d1500 g120000 ''");
             EXPECT_EQ(t.Sums(), (std::vector<uint16_t>{15, 6, 9})) << "the bonuses of the two left";
             // gem_count 0 clears the stone slot completely.
             EXPECT_EQ(SlotText(t.player->Bags[1][1]), "0/0x0 d0 g000000 ''");
             EXPECT_EQ(t.player->Money, 700u);
         }},
        {"the lapis a socket held comes back into the named slot",
         nullptr,
         Insert(1, 1, 1, 2, 1, 4, 0, 2,
                R"(, "return_bag": 2, "return_slot": 5, "return_type_id": 1, "return_count": 1)"),
         {"3 Sapphire set in Short Sword"},
         {success},
         [](CraftingHandlers& t)
         {
             // The target here is the unequipped sword at Bags[1][4], so no bonus sums are
             // involved.
             EXPECT_EQ(t.player->Bags[1][4].Gems[0], 2);
             // The returned stone lands at the return bag and slot, built from return_type_id 1
             // and return_count 1 as 30/1x1.
             EXPECT_EQ(SlotText(t.player->Bags[2][5]), "30/1x1 d0 g000000 ''");
         }},
        {"a gem missing from the table: the sockets change, nothing is said",
         nullptr,
         Insert(1, 1, 1, 2, 1, 4, 0, 99),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Bags[1][4].Gems[0], 99); }},
        {"an insertion naming bag 6 changes nothing",
         nullptr,
         Insert(1, 1, 1, 2, 6, 0, 0, 2),
         {},
         {},
         [](CraftingHandlers& t)
         {
             // A rejected frame leaves both the money and the stone stack from Reset.
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(t.player->Bags[1][1].Count, 3);
         },
         "bag 6 slot 0"},
        {"an insertion naming stone slot 24 changes nothing",
         nullptr,
         Insert(1, 1, 24, 2, 1, 4, 0, 2),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Bags[1][4].Gems[0], 0); },
         "bag 1 slot 24"},
        {"an insertion returning into bag 9 changes nothing",
         nullptr,
         Insert(1, 1, 1, 2, 1, 4, 0, 2,
                R"(, "return_bag": 9, "return_slot": 0, "return_type_id": 1, "return_count": 1)"),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Bags[1][4].Gems[0], 0); },
         "bag 9 slot 0"},
        {"an insertion into socket 6 changes nothing",
         nullptr,
         Insert(1, 1, 1, 2, 1, 4, 6, 2),
         {},
         {},
         [](CraftingHandlers& t)
         {
             // Socket 6 is out of range, so the frame is dropped before money or stones change.
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(t.player->Bags[1][1].Count, 3);
         },
         "gem position 6"},
        // ---- removal, short form ----
        {"every lapis out: the stones come back, the sword's own sockets and durability return",
         nullptr,
         Remove(1, 0, kSwordSlot, -1,
                R"(, "bags": "010200000000", "slots": "0a0b00000000",)"
                R"( "type_ids": "010200000000", "counts": "010100000000")"),
         {"3 lapis out of Weapon 1-2"},
         {success},
         [](CraftingHandlers& t)
         {
             // The frame carries neither 1200 nor 2. Both are set by the handler, replacing
             // Reset's durability 1500 and SocketValue 0.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), "1/2x1 d1200 g000000 ''");
             EXPECT_EQ(t.player->Bags[0][kSwordSlot].SocketValue, 2);
             // With every gem gone, all three bonus sums fall to zero.
             EXPECT_EQ(t.Sums(), (std::vector<uint16_t>{0, 0, 0}));
             // The per-socket lists in the body send the stones back to bag 1 slot 10 and bag 2
             // slot 11.
             EXPECT_EQ(SlotText(t.player->Bags[1][10]), "30/1x1 d0 g000000 ''");
             EXPECT_EQ(SlotText(t.player->Bags[2][11]), "30/2x1 d0 g000000 ''");
             // Money comes from the removal frame's 600.
             EXPECT_EQ(t.player->Money, 600u);
         }},
        {"a failed removal still empties the sockets and returns nothing",
         nullptr,
         Remove(0, 0, kSwordSlot, -1,
                R"(, "bags": "010000000000", "slots": "0a0000000000",)"
                R"( "type_ids": "010000000000", "counts": "010000000000")"),
         {"17 Weapon 1-2 kept its lapis"},
         {failure},
         [](CraftingHandlers& t)
         {
             // Even with result 0 the sockets are emptied and the durability is set.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), "1/2x1 d1200 g000000 ''");
             // A failure returns no stone, even though the lists name one.
             EXPECT_EQ(t.player->Bags[1][10].Type, 0);
         }},
        {"a removal returning into slot 30 changes nothing",
         nullptr,
         Remove(1, 0, kSwordSlot, -1,
                R"(, "bags": "000001000000", "slots": "00001e000000",)"
                R"( "type_ids": "000001000000", "counts": "000001000000")"),
         {},
         {},
         [&](CraftingHandlers& t)
         {
             // One bad return slot rejects the whole removal, so the sword and its bonuses are
             // untouched.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), sword);
             EXPECT_EQ(t.Sums(), allThree);
         },
         "bag 1 slot 30"},
        // ---- removal with a position (feature 0) ----
        {"one lapis out of the equipped sword: the bonuses of the others stay",
         [](CraftingHandlers& t) { t.features.Set(kGemPositionFeature, true); },
         Remove(1, 0, kSwordSlot, 1,
                R"(, "bags": "010000000000", "slots": "050000000000",)"
                R"( "type_ids": "020000000000", "counts": "010000000000")"),
         {"3 lapis out of Weapon 1-2"},
         {success},
         [](CraftingHandlers& t)
         {
             // Only socket 1, the sapphire, is cleared.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), "1/2x1 d1200 g103000 ''");
             // The ruby and emerald bonuses stay: {5+15, 2+6, 3+9} = {20, 8, 12}.
             EXPECT_EQ(t.Sums(), (std::vector<uint16_t>{5 + 15, 2 + 6, 3 + 9}));
             // The single returned stone lands at bag 1 slot 5 as 30/2.
             EXPECT_EQ(SlotText(t.player->Bags[1][5]), "30/2x1 d0 g000000 ''");
         }},
        {"position 255 takes every lapis",
         [](CraftingHandlers& t) { t.features.Set(kGemPositionFeature, true); },
         Remove(1, 0, kSwordSlot, 255),
         {"3 lapis out of Weapon 1-2"},
         {success},
         [](CraftingHandlers& t)
         { EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), "1/2x1 d1200 g000000 ''"); }},
        {"position 6 changes nothing",
         [](CraftingHandlers& t) { t.features.Set(kGemPositionFeature, true); },
         Remove(1, 0, kSwordSlot, 6),
         {},
         {},
         [&](CraftingHandlers& t)
         {
             // With the feature on, an out-of-range position is rejected and money stays at 1000.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), sword);
             EXPECT_EQ(t.player->Money, 1000u);
         },
         "gem position 6"},
        // ---- the enchant stone ----
        {"a success shows the new text's level",
         nullptr,
         Enchant(1, 1, 4, "00000000000000000013"),
         {"3 Short Sword now +13"},
         {success},
         [](CraftingHandlers& t)
         {
             // The frame's text replaces the item's text as it stands.
             EXPECT_EQ(SlotText(t.player->Bags[1][4]), "1/1x1 d0 g000000 '00000000000000000013'");
             // A success sets the flash state, and the next case shows a failure clearing it.
             EXPECT_EQ(t.player->CraftNpcState, 1);
             // stone_count 0 in the frame empties the charm slot.
             EXPECT_EQ(t.player->Bags[1][0].Type, 0) << "the last stone is used";
             // The material stack takes the frame's count of 4 in place of 9.
             EXPECT_EQ(t.player->Bags[1][2].Count, 4);
             EXPECT_EQ(t.player->Money, 500u);
         }},
        {"a failure on digits 12 shows 13",
         [](CraftingHandlers& t) { t.player->CraftNpcState = 1; },
         Enchant(0, 1, 4, "00000000000000000012"),
         {"3 Short Sword stays +13"},
         {failure},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->CraftNpcState, 0); }},
        {"a failure on digits 55 shows 6",
         nullptr,
         Enchant(0, 1, 4, "00000000000000000055"),
         {"3 Short Sword stays +6"},
         {failure}},
        {"a keeping stone's failure reads the item's current text",
         nullptr,
         Enchant(0, 1, 4, "00000000000000000055", 3),
         {"3 Short Sword stays +13"},
         {failure},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Bags[1][4].CraftText[19], '5'); }},
        {"a 19-character text writes an empty one",
         nullptr,
         Enchant(1, 1, 4, "0000000000000000001"),
         {"3 Short Sword now +0"},
         {success},
         [](CraftingHandlers& t) { EXPECT_STREQ(t.player->Bags[1][4].CraftText, ""); }},
        {"an item missing from the table: nothing changes",
         [](CraftingHandlers& t) { t.player->Bags[1][4].Type = 25; },
         Enchant(1, 1, 4, "00000000000000000013"),
         {},
         {},
         [](CraftingHandlers& t)
         {
             // With type 25 not in the table, the handler stops before money or stones change.
             EXPECT_EQ(t.player->Money, 1000u);
             EXPECT_EQ(t.player->Bags[1][0].Count, 1);
         }},
        {"an enchant naming bag 7 changes nothing",
         nullptr,
         Enchant(1, 7, 4, "00000000000000000013"),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Money, 1000u); },
         "bag 7 slot 4"},
        // ---- remodel, compose, mixes ----
        {"a remodel writes the text and flashes",
         nullptr,
         CraftFrame("ItemRemodel_Make",
                    R"("result": 0, "bag": 1, "slot": 4, "craft": "ABCDEFGHIJKLMNOPQRST")"),
         {},
         {success},
         [](CraftingHandlers& t)
         {
             // The remodel text is copied as the frame gives it.
             EXPECT_STREQ(t.player->Bags[1][4].CraftText, "ABCDEFGHIJKLMNOPQRST");
             EXPECT_EQ(t.player->CraftNpcState, 1);
             // Only a lower bound is checked on this value.
             EXPECT_GE(t.player->CraftNpcValue, 500u);
         }},
        {"a remodel refused with result 1 leaves the target as it was, whatever the body names",
         nullptr,
         CraftFrame("ItemRemodel_Make",
                    R"("result": 1, "bag": 1, "slot": 4, "craft": "ABCDEFGHIJKLMNOPQRST")"),
         {"3 remodel failed"},
         {failure},
         KeptItsText},
        {"remodel result 2 says nothing", nullptr, CraftFrame("ItemRemodel_Make", R"("result": 2)"), {}, {}},
        {"a remodel into slot 24 changes nothing",
         nullptr,
         CraftFrame("ItemRemodel_Make",
                    R"("result": 0, "bag": 1, "slot": 24, "craft": "ABCDEFGHIJKLMNOPQRST")"),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->CraftNpcState, 0); },
         "bag 1 slot 24"},
        {"a composition with a short text writes it empty",
         nullptr,
         CraftFrame("ItemCompose_Make", R"("result": 0, "bag": 1, "slot": 4, "craft": "short")"),
         {},
         {success},
         [](CraftingHandlers& t) { EXPECT_STREQ(t.player->Bags[1][4].CraftText, ""); }},
        {"a composition fails",
         nullptr,
         CraftFrame("ItemCompose_Make", R"("result": 4)"),
         {"3 compose failed"},
         {failure}},
        {"a composition refused with result 1 leaves the item as it was",
         nullptr,
         CraftFrame("ItemCompose_Make", R"("result": 1)"),
         {"3 compose failed"},
         {failure},
         KeptItsText},
        {"a mix writes the produced item into the equipment under the gem rule",
         nullptr,
         Produced("ItemMix_Make", 0, 0, kSwordSlot),
         {},
         {success},
         [](CraftingHandlers& t)
         {
             // The produced item replaces the sword, including its gems and durability.
             EXPECT_EQ(SlotText(t.player->Bags[0][kSwordSlot]), "1/2x1 d77 g200000 'mixed'");
             // Only the produced gem 2 counts now, the sapphire's {10, 4, 6}. The old three
             // bonuses are removed.
             EXPECT_EQ(t.Sums(), (std::vector<uint16_t>{10, 4, 6}));
             // The mix records where its item went: mode 1 with the frame's bag and slot.
             EXPECT_EQ(t.player->CraftMode, 1);
             EXPECT_EQ(t.player->CraftBag, 0);
             EXPECT_EQ(t.player->CraftSlot, kSwordSlot);
         }},
        {"mix result 2", nullptr, Produced("ItemMix_Make", 2, 0, 0), {"3 mix failed"}, {failure}},
        {"mix result 3", nullptr, Produced("ItemMix_Make", 3, 0, 0), {"3 mix lacks"}, {failure}},
        {"mix result 4 says nothing",
         nullptr,
         Produced("ItemMix_Make", 4, 1, 6),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Bags[1][6].Type, 0); }},
        {"a mix into bag 6 changes nothing",
         nullptr,
         Produced("ItemMix_Make", 0, 6, 0),
         {},
         {},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->CraftMode, 0); },
         "bag 6 slot 0"},
        {"a lapis mix",
         nullptr,
         Produced("Craft_080B", 0, 2, 7),
         {},
         {success},
         [](CraftingHandlers& t) { EXPECT_EQ(SlotText(t.player->Bags[2][7]), "1/2x1 d77 g200000 'mixed'"); }},
        {"a lapis mix under its second opcode",
         nullptr,
         Produced("0x080C", 0, 2, 8),
         {},
         {success},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->CraftSlot, 8); }},
        {"a failed lapis mix says nothing", nullptr, CraftFrame("Craft_080B", R"("result": 2)"), {}, {}},
        {"a rune mix",
         nullptr,
         Produced("Craft_080D", 0, 3, 1),
         {},
         {success},
         [](CraftingHandlers& t) { EXPECT_EQ(t.player->Bags[3][1].TypeId, 2); }},
        {"a rune mix fails with result 2",
         nullptr,
         CraftFrame("Craft_080D", R"("result": 2)"),
         {"17 rune mix failed"},
         {}},
        {"rune mix result 3 says nothing", nullptr, CraftFrame("Craft_080D", R"("result": 3)"), {}, {}},
        // ---- the emblem shop ----
        {"the emblem make answer is kept for the window",
         nullptr,
         CraftFrame("Emblem_Make",
                    R"("result": 0, "value1": 4, "value2": 5, "emblem": "010203040506", "money": 77)"),
         {},
         {},
         [](CraftingHandlers& t)
         {
             // The make answer is stored in ThePlayerData's EmblemAnswer with its answered flag
             // set, for the window to read.
             EXPECT_EQ(ThePlayerData->EmblemAnswer.MakeAnswered, 1);
             EXPECT_EQ(ThePlayerData->EmblemAnswer.MakeResult, 0);
             EXPECT_EQ(ThePlayerData->EmblemAnswer.Money, 77u);
             EXPECT_EQ(ThePlayerData->EmblemAnswer.Emblem[5], 6);
             EXPECT_EQ(ThePlayerData->EmblemAnswer.MakeValues[1], 5);
             // The frame's money 77 is only stored in the answer, so the player's money stays at
             // Reset's 1000.
             EXPECT_EQ(t.player->Money, 1000u) << "the window sets the money";
         }},
        {"the emblem remove answer",
         nullptr,
         CraftFrame("Emblem_Remove", R"("value1": 1, "value2": 2)"),
         {},
         {},
         [](CraftingHandlers&)
         {
             // A remove answer sets only its own flag and leaves the make flag at 0.
             EXPECT_EQ(ThePlayerData->EmblemAnswer.RemoveAnswered, 1);
             EXPECT_EQ(ThePlayerData->EmblemAnswer.MakeAnswered, 0);
         }},
    };
    // Cases run in table order against the same fixture, so Reset must rebuild every piece of
    // state a case reads.
    for (const Case& c : cases)
    {
        // Names the failing case in the output of every expectation inside this iteration.
        SCOPED_TRACE(c.what);
        Reset();
        if (c.before)
            c.before(*this);
        // Each case's single frame is wrapped in a JSON array, the form DeliverPeerMessages takes.
        testkit::DeliverPeerMessages(net, "[" + c.frame + "]");
        EXPECT_EQ(shell.lines, c.lines);
        EXPECT_EQ(sounds.played, c.sounds);
        // `logged` defaults to "", so the first character tells whether a drop report is expected.
        if (*c.logged)
        {
            EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        }
        if (c.check)
            c.check(*this);
        // Cases that turn the feature on in `before` must not leave it on for the cases after
        // them.
        features.Set(kGemPositionFeature, false);
    }
}

} // namespace craftingtest
} // namespace
