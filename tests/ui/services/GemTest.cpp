/*
 * Tests the lapis socketing window by calling its steps directly on a CGem, without clicking
 * through it. SetUp patches a sample item table with the lapis, target and aid records the tests
 * need and parses it into the game tables. It also sets player defaults and installs a fake
 * feature table that each test switches on or off. Fresh empties the bags, makes a new CGem and
 * clears the captured output, so each case starts clean. Put then places items, and the cases
 * check what PlaceItem accepts, what ComputeCost yields against a Python model, the server price
 * query and the removal message forms.
 */
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/services/CGem.h"

namespace
{

// Used as the talk NPC object; RemovalForms shows that the long removal form is only sent while
// this is nonzero.
constexpr uint32_t kSocketer = 9104;

// The lapis socketing window driven through its own steps, with a sample table whose lapis 30/1
// (grade 32) fits upper bodies, 30/2 (grade 30, two sockets) weapons from level 50, 30/3 (grade 40,
// two sockets) upper bodies; the upper body 17/1 has two sockets, the weapon 1/2 two at level 20;
// aids of type 44: 44/1 a rate aid (rate value 0), 44/2 a sure aid; 41/1 a removal aid showing 77.
class GemTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        mkdata::ItemTable table = mkdata::SampleItemTable();
        // Type 30 records sit at table index 29, indexed by typeId - 1. The lambda writes grade,
        // socket count, weapon level and minimum level into the fixed bytes. It clears bytes 6 to
        // 13 before setting the upper-body flag, so only that one fitting flag remains.
        auto lapis =
            [&table](int typeId, int grade, int sockets, int weaponLevel, int upperFlag, int minLevel)
        {
            auto& f = table[29][size_t(typeId - 1)].fixed;
            f.Set8(31, grade).Set8(36, sockets).Set16(4, weaponLevel).Set16(22, minLevel).Set16(28, 0);
            for (int b = 6; b <= 13; ++b)
                f.Set8(b, 0);
            f.Set8(7, upperFlag).Set16(16, 0);
        };
        lapis(1, 32, 1, 0, 1, 0);
        lapis(2, 30, 2, 5, 0, 50);
        lapis(3, 40, 2, 1, 1, 0);
        // Table indices are type minus one: this is upper body 17/1, then weapon 1/2, aids 44/1
        // and 44/2, and removal aid 41/1.
        table[16][0].fixed.Set8(36, 2).Set16(4, 40);
        table[0][1].fixed.Set8(36, 2).Set16(4, 20);
        table[43][0].fixed.Set8(35, 36).Set16(28, 0);
        table[43][1].fixed.Set8(35, 69).Set16(28, 120);
        table[40][0].fixed.Set8(35, 58).Set16(28, 77);
        const std::string body = mkdata::ItemBody(table);
        // Without a parsed body, PlaceItem finds no records and every case below would fail for
        // that reason alone.
        ASSERT_TRUE(ThePlayerData->GameTables.ParseItemBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                            body.size()));
        // These defaults match the first cost case (VG 25, level 40), and the money is high enough
        // that no price runs short unless a case lowers it.
        ThePlayerData->TalkNpcObjectId = kSocketer;
        ThePlayerData->Money = 2000000;
        ThePlayerData->VG = 25;
        ThePlayerData->Level = 40;
        ThePlayerData->MapId = 1;
        ThePlayerData->ExtraBags = 0;
        // installed holds a pointer into features, so it is created after features and reset
        // before it in TearDown.
        features.emplace();
        installed.emplace(&*features);
    }
    void TearDown() override
    {
        gem.reset();
        installed.reset();
        features.reset();
        // CostFollowsTheModel allocates this table per case, so it is dropped here before the next
        // test.
        ThePlayerData->GuildHouseNpcs.reset();
        RequestSwitchFixture::TearDown();
    }
    // Clears the slot first so earlier gems or types never leak in; gems fill the sockets from
    // index 0.
    void Put(uint8_t bag, uint8_t slot, uint8_t type, uint8_t typeId, std::vector<uint8_t> gems = {})
    {
        ITEM_DATA& s = ThePlayerData->Bags[bag][slot];
        s = ITEM_DATA{};
        s.Type = type, s.TypeId = typeId, s.Count = 1;
        for (size_t i = 0; i < gems.size(); ++i)
            s.Gems[i] = gems[i];
    }
    void Fresh()
    {
        for (auto& bag : ThePlayerData->Bags)
            for (ITEM_DATA& s : bag)
                s = ITEM_DATA{};
        gem = std::make_unique<CGem>();
        printed.clear();
        sent.Clear();
    }
    // Joins the runs of the box's first line; yields an empty string when there is no box or no
    // line.
    std::string BoxText(const std::unique_ptr<CMessage>& box) const
    {
        std::string text;
        if (box && box->GetLine(0))
            for (const CStaticText::Run& run : box->GetLine(0)->runs)
                text += run.text;
        return text;
    }

    std::unique_ptr<CGem> gem;
    std::optional<testkit::FakeGlobalDefine> features;
    std::optional<testkit::ScopedFeatureTable> installed;
    // Message codes map to short templates; the window fills <b> with the price and <v> with the
    // rate, as in "insert 11,248 at 35%".
    testkit::SysMsgStub texts{{62, "not for this"},   {63, "same lapis"},       {64, "no sockets"},
                              {241, "no room"},       {10010, "short <b>"},     {10011, "insert <b> at <v>%"},
                              {10012, "set <b> <v>"}, {10013, "short out <b>"}, {10014, "remove <b> at <v>%"},
                              {840, "aid <b> <v>"},   {801, "with aid:"},       {10101, "warning"},
                              {10107, "asking"},      {10108, "asking removal"}};
};

TEST_F(GemTest, WhichLapisATargetTakes)
{
    struct Case
    {
        const char* name;
        uint8_t targetType, targetId;
        std::vector<uint8_t> gems;
        uint8_t lapisId;
        bool taken;
        std::vector<std::string> printed;
        uint8_t socket = 0;
    } cases[] = {
        {"a fitting lapis", 17, 1, {}, 1, true, {}, 0},
        {"a weapon lapis on an upper body", 17, 1, {}, 2, false, {"17:not for this"}},
        {"a target below the lapis's minimum level", 1, 2, {}, 2, false, {"17:not for this"}},
        {"an upper-body lapis on a weapon", 1, 2, {}, 1, false, {"17:not for this"}},
        {"the same lapis again", 17, 1, {1}, 1, false, {"17:same lapis"}},
        {"two sockets on one free", 17, 1, {1}, 3, false, {"17:no sockets"}},
        {"a lapis without a record is ignored", 17, 1, {}, 99, false, {}},
    };
    // The target must be accepted first, since the lapis checks are made against it; a lapis taken
    // into bag 1 marks acceptance.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        Put(1, 0, c.targetType, c.targetId, c.gems);
        Put(1, 1, 30, c.lapisId);
        gem->PlaceItem(1, 0);
        ASSERT_EQ(gem->targetBag, 1);
        gem->PlaceItem(1, 1);
        EXPECT_EQ(gem->lapisBag == 1, c.taken);
        EXPECT_EQ(printed, c.printed);
        if (c.taken)
        {
            // With no gems on the target, the first free socket is 0.
            EXPECT_EQ(gem->targetSocket, c.socket);
        }
    }
}

// Price and rate against a model of their steps in Python (single-precision aid factor).
TEST_F(GemTest, CostFollowsTheModel)
{
    struct Case
    {
        const char* name;
        uint8_t lapis; // inserted lapis; 0: removal of every lapis of `gems`
        std::vector<uint8_t> gems;
        int16_t vg;
        uint32_t level;
        int aid; // 0 none, 1 rate aid (rate value 0), 2 sure aid, 3 rate aid of 120
        uint8_t serviceKind;
        int houseRate, houseDiscount; // -1: not on a guild-house map
        uint32_t price;
        int32_t rate;
    } cases[] = {
        {"grade 32, VG 25, level 40", 1, {}, 25, 40, 0, 0, -1, 0, 11248, 35},
        {"grade 40 at level 100", 3, {}, 25, 100, 0, 0, -1, 0, 1039998, 1},
        {"grade 30 at level 1", 2, {}, 0, 1, 0, 0, -1, 0, 1000, 49},
        {"a rate aid of 0", 1, {}, 25, 40, 1, 0, -1, 0, 11248, 1},
        {"a rate aid of 120", 1, {}, 25, 40, 3, 0, -1, 0, 11248, 42},
        {"a sure aid", 1, {}, 25, 40, 2, 0, -1, 0, 11248, 100},
        {"service kind 2", 1, {}, 25, 40, 0, 2, -1, 0, 11248, 50},
        {"negative VG", 1, {}, -25, 40, 0, 0, -1, 0, 11252, 35},
        {"guild house", 1, {}, 25, 40, 0, 0, 5, 10, 10123, 40},
        {"guild house discount above 100", 1, {}, 25, 40, 0, 0, 0, 200, 0, 35},
        {"removal of all", 0, {1, 3}, 25, 40, 0, 0, -1, 0, 11248 + 1039998, 1},
        {"removal of all, last lapis without a record",
         0,
         {1, 3, 99},
         25,
         40,
         0,
         0,
         -1,
         0,
         11248 + 1039998,
         0},
    };
    // Collects the rate of each case in order, space-separated, to compare with the Python output.
    std::string model;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        // A negative VG is passed through uint16_t, and the price moves from 11,248 to 11,252.
        ThePlayerData->VG = uint16_t(c.vg);
        ThePlayerData->Level = c.level;
        ThePlayerData->ServiceKind = c.serviceKind;
        // Map 51 is the guild-house map. The first house entry holds rate and discount, so a
        // discount of 10 gives 11248 * 0.9 = 10,123, and 200 gives 0.
        ThePlayerData->MapId = c.houseRate >= 0 ? 51 : 1;
        ThePlayerData->GuildHouseNpcs = std::make_unique<GUILDHOUSE_NPC[]>(GuildHouseNpcCount);
        ThePlayerData->GuildHouseNpcs[0].NpcCode = 3;
        ThePlayerData->GuildHouseNpcs[0].ValueA = uint8_t(c.houseRate < 0 ? 0 : c.houseRate);
        ThePlayerData->GuildHouseNpcs[0].ValueB = uint8_t(c.houseDiscount);
        features->Set(0, true);
        Put(1, 0, 17, 1, c.gems);
        Put(1, 1, 30, c.lapis ? c.lapis : 1);
        // A sure aid is type 44/2; the other aid cases use 44/1.
        Put(1, 2, 44, c.aid == 2 ? 2 : 1);
        gem->PlaceItem(1, 0);
        // The lapis position is set directly, so the cost is computed without going through
        // PlaceItem's fit checks.
        if (c.lapis)
        {
            ThePlayerData->Bags[1][0].Gems[0] = 0;
            gem->lapisBag = 1, gem->lapisSlot = 1;
        }
        if (c.aid)
            gem->PlaceItem(1, 2);
        // Replaces the placed aid's rate after placement, which gives the "rate aid of 120" case.
        if (c.aid == 3)
            gem->aidRate = 120;
        uint32_t price = 0;
        int32_t rate = 0;
        // Passing 1 prices an insertion and 0 a removal of every gem. The removal of lapis 1 and 3
        // costs 11,248 + 1,039,998, and a record-less last lapis turns the rate to 0.
        gem->ComputeCost(c.lapis ? 1 : 0, price, rate);
        EXPECT_EQ(price, c.price);
        EXPECT_EQ(rate, c.rate);
        model += std::to_string(rate) + " ";
    }
    // The rate steps for the insertions, by the model: grade, level, aid factor, service kind, house.
    const std::string script = R"(
import struct, math
def f32(v): return struct.unpack("<f", struct.pack("<f", v))[0]
def rate(grade, level, aid=None, sure=False, kind=0, house=None):
    r = max(1, math.trunc(289 - 8 * grade + 0.05 * level))
    if aid is not None:
        r = math.trunc(f32(f32(aid / 100.0) * r))
    if kind == 2:
        r = math.trunc(r * 0.5 + r)
    if house is not None:
        r += house
    r = min(50, max(1, r))
    return 100 if sure else r
print(rate(32, 40), rate(40, 100), rate(30, 1), rate(32, 40, 0), rate(32, 40, 120), rate(32, 40, 120, True),
      rate(32, 40, kind=2), rate(32, 40), rate(32, 40, house=5), rate(32, 40, house=0), end=" ")
)";
    // The script covers only the ten insertion cases, so the model string is compared as a prefix
    // of that length.
    const std::string expected = testkit::RunPython(dir, "gem.py", script);
    EXPECT_EQ(model.substr(0, expected.size()), expected);
}

// Feature 63 asks the server: the query is sent, a box without buttons waits, and the answer opens
// the confirmation with the server's rate; too little money the OK-only box.
TEST_F(GemTest, ServerPriceAnswers)
{
    features->Set(63, true);
    struct Case
    {
        const char* name;
        bool insertion;
        uint32_t money;
        int32_t rate;
        uint32_t price;
        std::string query, waiting, box;
    } cases[] = {
        {"insertion", true, 2000000, 35, 11248,
         "Gem_InsertPrice aid_bag=0 aid_slot=0 lapis_bag=1 lapis_slot=1 target_bag=1 target_slot=0", "asking",
         "insert 11,248 at 35%"},
        {"insertion too dear", true, 100, 35, 11248, "", "asking", "short 11,248"},
        {"removal", false, 2000000, 7, 500,
         "Gem_RemovePrice aid_bag=0 aid_slot=0 socket=0 target_bag=1 target_slot=0 with_aid=0",
         "asking removal", "remove 500 at 7%"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        ThePlayerData->Money = c.money;
        Put(1, 0, 17, 1, c.insertion ? std::vector<uint8_t>{} : std::vector<uint8_t>{1});
        Put(1, 1, 30, 1);
        gem->PlaceItem(1, 0);
        if (c.insertion)
            gem->PlaceItem(1, 1);
        // With feature 63 on, Insert and Remove send exactly one price query. The "too dear" case
        // only checks that count.
        c.insertion ? gem->Insert() : gem->Remove();
        const std::vector<std::string> sentLines = Sent();
        ASSERT_EQ(sentLines.size(), 1u);
        if (!c.query.empty())
        {
            EXPECT_EQ(sentLines[0].substr(0, c.query.size()), c.query);
        }
        // While waiting, the box shows the asking text and is of kind 25.
        EXPECT_EQ(BoxText(gem->priceBox), c.waiting);
        EXPECT_EQ(gem->priceBox->kind, 25);
        // The answer turns the waiting box into the priced confirmation. With only 100 money, the
        // short-of-money template is shown instead.
        gem->OnCostAnswer(c.insertion ? 1 : 0, 0, c.rate, c.price);
        EXPECT_EQ(BoxText(gem->priceBox), c.box);
    }
}

// A confirmed removal: the short form without feature 0 whatever the NPC, the long form with it
// only while talking to one, nothing without a free bag slot.
TEST_F(GemTest, RemovalForms)
{
    struct Case
    {
        const char* name;
        bool positions;
        uint32_t talking;
        bool bagsFull;
        bool removalAid;
        std::vector<std::string> sent;
        std::vector<std::string> printed = {};
    } cases[] = {
        {"short form", false, kSocketer, false, false, {"Gem_Remove bag=1 long_form= slot=0"}},
        {"short form without an NPC", false, 0, false, false, {"Gem_Remove bag=1 long_form= slot=0"}},
        {"long form, every lapis",
         true,
         kSocketer,
         false,
         false,
         {"Gem_Remove bag=1 long_form=00000000 slot=0"}},
        {"long form, the chosen lapis with the aid",
         true,
         kSocketer,
         false,
         true,
         {"Gem_Remove bag=1 long_form=01010102 slot=0"}},
        {"long form without an NPC", true, 0, false, false, {}},
        {"no free slot", false, kSocketer, true, false, {}, {"7:no room"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Fresh();
        // Feature 0 selects the long form, which is only sent while a talk NPC object is set.
        features->Set(0, c.positions);
        ThePlayerData->TalkNpcObjectId = c.talking;
        Put(1, 0, 17, 1, {1, 3});
        Put(1, 2, 41, 1);
        gem->PlaceItem(1, 0);
        if (c.removalAid)
        {
            gem->PlaceItem(1, 2);
            // The chosen socket and the placed removal aid change the long-form field from all
            // zeros.
            gem->selectedSocket = 2;
        }
        // Fills every empty slot in bags 1 and 2, so the removed lapis has nowhere to go and "no
        // room" is printed instead of a send.
        if (c.bagsFull)
            for (int bag = 1; bag <= 2; ++bag)
                for (ITEM_DATA& s : ThePlayerData->Bags[bag])
                    if (s.Type == 0)
                        s.Type = 26, s.TypeId = 1;
        // Mode 0 makes CarryOut perform the removal.
        gem->mode = 0;
        gem->CarryOut();
        EXPECT_EQ(Sent(), c.sent);
        EXPECT_EQ(printed, c.printed);
        // The socket choice is reset in every case, including those that send nothing.
        EXPECT_EQ(gem->selectedSocket, -1);
    }
}

// A dropped item the aid area refuses leaves the aid in the window placed and locked; a taken one
// replaces it.
TEST_F(GemTest, AnIgnoredAidDropKeepsTheOldAid)
{
    Fresh();
    Put(1, 0, 17, 1);
    Put(1, 2, 44, 1);
    Put(1, 3, 41, 1); // a removal aid: ignored without feature 0
    Put(1, 4, 44, 2);
    gem->PlaceItem(1, 0);
    gem->PlaceItem(1, 2);
    // The first aid is accepted before the drops that test replacement.
    ASSERT_EQ(gem->aidPlaced, 1);
    gem->PlaceItem(1, 3);
    EXPECT_EQ(gem->aidPlaced, 1);
    EXPECT_EQ(gem->aidSlot, 2);
    gem->PlaceItem(1, 4);
    // A sure aid dropped on the area replaces the rate aid and sets sure.
    EXPECT_EQ(gem->aidSlot, 4);
    EXPECT_EQ(gem->sure, 1);
}

} // namespace
