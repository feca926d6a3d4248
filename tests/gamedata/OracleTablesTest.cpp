// The table readers and the data tool's writers against files made by an independent Python
// writer (struct, zlib's CRC-32 and the SEED-ECB of python3-cryptography).

#include "corelibs/tqcommon/tqEnc.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CKillStatusFile.h"
#include "gamedata/CNPCFile.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/SDataFile.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/SDataWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// Byte i of a test pattern starting at base.
uint32_t P8(int base, int i)
{
    // The pattern wraps modulo 256, for example P8(200, 60) is 4. This lets a field be checked by
    // recomputing the bytes at its offset.
    return static_cast<uint32_t>((base + i) & 0xFF);
}
// Little-endian: byte i is the low byte. For example, P16(1, 4) is 5 | 6 << 8.
uint32_t P16(int base, int i)
{
    return P8(base, i) | (P8(base, i + 1) << 8);
}
// Two little-endian halves, so bytes i to i+3 are read from low to high.
uint32_t P32(int base, int i)
{
    return P16(base, i) | (P16(base, i + 2) << 16);
}

// Fills an N-byte fixed block with the P8 sequence, so each decoded field can be predicted from
// its byte offset alone.
template <size_t N> mkdata::FixedBlock<N> Pattern(int base)
{
    mkdata::FixedBlock<N> block;
    for (size_t i = 0; i < N; ++i)
        block.bytes[i] = static_cast<uint8_t>(P8(base, static_cast<int>(i)));
    return block;
}

// The same content as the Python oracle, built with the data tool's writers.
std::string OurItemBody()
{
    // Three item types, with index 1 left empty and index 2 holding two records. The readers
    // address types and ids from 1, so Sword is type 1 id 1 and Gem is type 3 id 1.
    mkdata::ItemTable types(3);
    types[0].push_back({"Sword", "Sharp blade", Pattern<81>(1)});
    types[2].push_back({"Gem", "", Pattern<81>(100)});
    types[2].push_back({"Second", "Two", Pattern<81>(200)});
    return mkdata::ItemBody(types);
}

std::string OurMonsterBody()
{
    return mkdata::MonsterBody({{"Rat", Pattern<31>(1)}, {"Wolf", Pattern<31>(50)}});
}

std::string OurSkillBody()
{
    // One skill with nine level rows, each with its own pattern base (10 per level). Bytes 22-23
    // of each row are overwritten with 1074 to exercise the reader's SkillKind.
    mkdata::SkillRow levels;
    for (int level = 1; level <= 9; ++level)
    {
        levels[level - 1] = {"Slash", "Level " + std::to_string(level), Pattern<116>(level * 10)};
        levels[level - 1].fixed.Set16(22, 1074);
    }
    return mkdata::SkillBody({levels});
}

std::string OurCashBody()
{
    mkdata::CashRow r;
    r.valueA = 1;
    r.category = 2;
    r.valueC = 3;
    r.valueD = 4;
    for (int k = 0; k < 24; ++k)
    {
        r.itemCodes[k] = 1000 + k;
        r.itemCounts[k] = static_cast<uint8_t>(k);
    }
    // Sixty characters, more than the 50 the reader keeps.
    r.name = std::string(60, 'X');
    r.key = "KEY1";
    return mkdata::CashBody({r});
}

mkdata::NpcQuestTable OurNpcTable()
{
    // Holds one NPC of each of kinds 1, 2 and 3, all with id 1. The shop carries goods, the gate
    // has three destinations and no description, and the guard has a description. Both lists of
    // the quest-list entry hold quest 1, which is the only quest.
    mkdata::NpcQuestTable t;
    mkdata::NpcRow shop;
    shop.kind = 1;
    shop.id = 1;
    shop.value = 7;
    shop.values = {1, 2, 3, 4};
    shop.name = "Shop";
    shop.description = "Desc";
    shop.goods = {{3, 4}, {5, 6}};
    shop.questList1 = {1};
    t.byKind[1].push_back(shop);
    mkdata::NpcRow gate;
    gate.kind = 2;
    gate.id = 1;
    gate.values = {5, 6, 7, 8};
    gate.name = "Gate";
    for (uint32_t i = 0; i < 3; ++i)
        gate.destinations[i] = {
            static_cast<uint16_t>(10 + i), {100 + i, 200 + i, 300 + i}, "D" + std::to_string(i), 400 + i};
    gate.questList2 = {1};
    t.byKind[2].push_back(gate);
    mkdata::NpcRow guard;
    guard.kind = 3;
    guard.id = 1;
    guard.values = {9, 10, 11, 12};
    guard.name = "Guard";
    guard.description = "Watches";
    guard.questList1 = {1};
    t.byKind[3].push_back(guard);
    t.questLists.push_back({257, {std::vector<uint16_t>{1}, std::vector<uint16_t>{1}}});
    mkdata::QuestRow q;
    q.id = 1;
    q.name = "Q";
    q.summary = "S";
    q.fixed = Pattern<87>(1);
    // Bytes 2-3 of the quest's fixed part become 60, and the reader's MaxLevel is checked against
    // them.
    q.fixed.Set16(2, 60);
    for (int r = 0; r < 3; ++r)
        q.results[r] = Pattern<26>(100 + r);
    for (int k = 0; k < 7; ++k)
        q.texts[k] = "T" + std::to_string(k);
    t.quests.push_back(q);
    return t;
}

std::vector<mkdata::KillRankRow> OurKillRanks()
{
    // Category 0 gets thresholds 10 and 100, and category 1 a single threshold of 5. Each pair is
    // a code and the bonus the reader places at slot 3 + code.
    std::vector<mkdata::KillRankRow> rows(3);
    rows[0] = {0, 10, 1, {{{1, 5}, {2, 7}, {0, 9}, {28, 9}, {3, 1}, {4, 1}}}};
    rows[1] = {0, 100, 2, {{{1, 3}, {2, 9}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}};
    rows[2] = {1, 5, 1, {{{27, 11}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}};
    return rows;
}

mkdata::GuildHouseTable OurGuildHouse()
{
    // Eight codes, each repeated counts[c] times, give 36 records (4+4+4+4+6+4+6+4). Record i gets
    // byte fields i and i % 4, 8000 + i, 100 * i and 10 * i, plus its group's code.
    static const uint16_t codes[8] = {2, 257, 513, 769, 6, 0, 3, 1025};
    static const int counts[8] = {4, 4, 4, 4, 6, 4, 6, 4};
    mkdata::GuildHouseTable t;
    t.ignored = 9;
    t.valueA = 1;
    t.valueB = 2;
    int i = 0;
    for (int c = 0; c < 8; ++c)
        for (int k = 0; k < counts[c]; ++k, ++i)
            t.npcs[i] = {static_cast<uint8_t>(i),
                         static_cast<uint8_t>(i % 4),
                         1,
                         2,
                         30,
                         24,
                         static_cast<uint16_t>(8000 + i),
                         static_cast<uint16_t>(100 * i),
                         static_cast<uint16_t>(10 * i),
                         codes[c]};
    // Facility maps are written as 1 to 24 in order. The loader's reordering is checked in
    // GuildHouseFileOverTheDefaults.
    for (uint32_t m = 0; m < 24; ++m)
        t.facilityMaps[m] = m + 1;
    return t;
}

// The whole suite shares one temporary directory. SetUpTestSuite runs the Python oracle once to
// write its files under data/, and every test then stops in SetUp if that run failed.
class OracleTablesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Runs before the key and the signature are read for the command line, so both come from
        // the built-in set.
        tqEncUtil::ResetBuiltinKeys();
        s_dir = new testkit::TempDir();
        const std::string script = (testkit::SourceDir() / "tests/gamedata/sdata_oracle.py").string();
        const std::string command = "/usr/bin/python3 '" + script + "' '" + s_dir->File("data") + "' " +
                                    tqEncKey::kDefaultSeedKeyHex + " " + tqEncUtil::DataSignature();
        // std::system returns the command's status. Any non-zero status, including a missing
        // interpreter, leaves s_pythonOk false.
        s_pythonOk = std::system(command.c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_pythonOk) << "the Python oracle did not run"; }

    // Reads a file the oracle wrote. The byte test asserts that it is non-empty before comparing.
    static std::string Oracle(const std::string& name) { return s_dir->Read("data/" + name); }

    static inline testkit::TempDir* s_dir = nullptr;
    static inline bool s_pythonOk = false;
};

// Each case builds the oracle's content with the data tool and compares whole files. Most cases go
// through EncodeSData, KillStatusPlain is the bare body, and GuildHouse uses its own file writer.
TEST_F(OracleTablesTest, OurWritersProduceTheOraclesBytes)
{
    struct Case
    {
        const char* file;
        std::string ours;
    } cases[] = {
        {"item.SData", mkdata::EncodeSData(OurItemBody())},
        {"Monster.SData", mkdata::EncodeSData(OurMonsterBody())},
        {"Skill.SData", mkdata::EncodeSData(OurSkillBody())},
        {"Cash.SData", mkdata::EncodeSData(OurCashBody())},
        {"NpcQuest.SData", mkdata::EncodeSData(mkdata::NpcQuestBody(OurNpcTable()))},
        {"KillStatus.SData", mkdata::EncodeSData(mkdata::KillStatusBody(OurKillRanks()))},
        {"KillStatusPlain.SData", mkdata::KillStatusBody(OurKillRanks())},
        {"GuildHouse.SData", mkdata::GuildHouseFileBytes(OurGuildHouse())},
    };
    for (const Case& c : cases)
    {
        const std::string oracle = Oracle(c.file);
        ASSERT_FALSE(oracle.empty()) << c.file;
        // Comparing with == under EXPECT_TRUE avoids printing two binary buffers; only their sizes
        // are reported.
        EXPECT_TRUE(oracle == c.ours)
            << c.file << ": " << oracle.size() << " oracle bytes, " << c.ours.size() << " ours";
    }
}

TEST_F(OracleTablesTest, ItemTableFieldByField)
{
    // The readers open paths relative to the working directory, so each test changes into the
    // oracle's directory and passes "data".
    testkit::ScopedWorkingDir cwd(s_dir->Path());
    CDataFile tables;
    ASSERT_TRUE(tables.LoadItemTable("data", "item.SData"));
    // Types and ids are 1-based. Type 2 is the empty one, and 0 or one past the end on either axis
    // gives null.
    EXPECT_EQ(tables.GetItemTypeCount(), 3);
    EXPECT_EQ(tables.GetItemCount(2), 0);
    EXPECT_EQ(tables.GetItemInfo(2, 1), nullptr); // a type without records
    EXPECT_EQ(tables.GetItemInfo(0, 1), nullptr);
    EXPECT_EQ(tables.GetItemInfo(1, 0), nullptr);
    EXPECT_EQ(tables.GetItemInfo(1, 2), nullptr);
    EXPECT_EQ(tables.GetItemInfo(4, 1), nullptr);

    // Gem was written with base 100, so each field is the pattern value at the offset the reader
    // takes it from. For example, RequiredLevel is P16(100, 4), which is 104 | 105 << 8.
    const ITEM_INFO* r = tables.GetItemInfo(3, 1);
    ASSERT_NE(r, nullptr);
    const int b = 100;
    EXPECT_STREQ(r->Name, "Gem");
    EXPECT_EQ(r->Description, nullptr); // stored length 0
    EXPECT_EQ(r->Type, P8(b, 15));      // bytes 0 and 14 are overwritten by byte 15
    EXPECT_EQ(r->TypeId, P8(b, 1));
    EXPECT_EQ(r->Value2, P8(b, 2));
    EXPECT_EQ(r->Value3, P8(b, 3));
    EXPECT_EQ(r->RequiredLevel, P16(b, 4));
    EXPECT_EQ(r->RaceRule, P8(b, 6));
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(r->ClassFlags[c], P8(b, 7 + c));
    EXPECT_EQ(r->RequiredGrow, P8(b, 13));
    EXPECT_EQ(r->Value16, P16(b, 16));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r->Values18[i], P16(b, 18 + 2 * i));
    EXPECT_EQ(r->Value30, P8(b, 30));
    EXPECT_EQ(r->Duration, P8(b, 31));
    EXPECT_EQ(r->AttackRange, P8(b, 32));
    EXPECT_EQ(r->Value33, P8(b, 33));
    EXPECT_EQ(r->AttackSpeed, P8(b, 34));
    EXPECT_EQ(r->Kind, P8(b, 35));
    EXPECT_EQ(r->SocketCount, P8(b, 36));
    EXPECT_EQ(r->MaxDurability, P16(b, 37));
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(r->Values39[i], P16(b, 39 + 2 * i));
    EXPECT_EQ(r->Value65, P8(b, 65));
    EXPECT_EQ(r->Value66, P8(b, 66));
    EXPECT_EQ(r->Value67, P32(b, 67));
    EXPECT_EQ(r->Value71, P32(b, 71));
    EXPECT_EQ(r->Value75, P16(b, 75));
    EXPECT_EQ(r->Value77, P16(b, 77));
    EXPECT_EQ(r->Value79, P8(b, 79));
    EXPECT_EQ(r->Value80, P8(b, 80));

    // Name lookups ignore case. The type and id returned come from the record's fixed bytes 15 and
    // 1, not from its place in the table.
    EXPECT_EQ(tables.FindItemInfoByName("sWORD"), tables.GetItemInfo(1, 1));
    uint8_t type = 0, typeId = 0;
    EXPECT_TRUE(tables.FindItemTypeIdByName("second", type, typeId));
    EXPECT_EQ(type, P8(200, 15));
    EXPECT_EQ(typeId, P8(200, 1));
    EXPECT_FALSE(tables.FindItemTypeIdByName("Axe", type, typeId));
}

TEST_F(OracleTablesTest, MonsterTableFieldByField)
{
    testkit::ScopedWorkingDir cwd(s_dir->Path());
    CDataFile tables;
    // Monsters are 0-based, so index 1 is Wolf and index 2 is past the end.
    ASSERT_TRUE(tables.LoadMonsterTable("data", "Monster.SData"));
    EXPECT_EQ(tables.GetMonsterCount(), 2);
    EXPECT_EQ(tables.GetMonsterInfo(2), nullptr);
    const MONSTER_INFO* r = tables.GetMonsterInfo(1); // the last one
    ASSERT_NE(r, nullptr);
    const int b = 50;
    EXPECT_STREQ(r->Name, "Wolf");
    EXPECT_EQ(r->Value0, P16(b, 0));
    EXPECT_EQ(r->Value2, P16(b, 2));
    EXPECT_EQ(r->Value4, P8(b, 4));
    EXPECT_EQ(r->MaxHp, P32(b, 5));
    EXPECT_EQ(r->Value9, P8(b, 9));
    EXPECT_EQ(r->Value10, P8(b, 10));
    EXPECT_EQ(r->Value11, P8(b, 11));
    EXPECT_EQ(r->Value12, P32(b, 12));
    EXPECT_EQ(r->Value16, P8(b, 16));
    EXPECT_EQ(r->Value17, P32(b, 17));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->Values21[i], P8(b, 21 + i));
    EXPECT_EQ(r->Value29, P16(b, 29));
    // Index lookup ignores case and returns -1 for an empty or unknown name.
    EXPECT_EQ(tables.FindMonsterInfoIndexByName("rat"), 0);
    EXPECT_EQ(tables.FindMonsterInfoIndexByName(""), -1);
    EXPECT_EQ(tables.FindMonsterInfoIndexByName("Bat"), -1);
    EXPECT_EQ(tables.FindMonsterInfoByName("WOLF"), r);
}

TEST_F(OracleTablesTest, SkillTableFieldByField)
{
    testkit::ScopedWorkingDir cwd(s_dir->Path());
    CDataFile tables;
    ASSERT_TRUE(tables.LoadSkillTable("data", "Skill.SData"));
    EXPECT_EQ(tables.GetSkillCount(), 1);
    // Skills are addressed by a 1-based skill number and a level from 1 to 9. Level 0, level 10,
    // skill 0 and skill 2 all give null.
    EXPECT_EQ(tables.GetSkillInfo(1, 10), nullptr);
    EXPECT_EQ(tables.GetSkillInfo(1, 0), nullptr);
    EXPECT_EQ(tables.GetSkillInfo(2, 1), nullptr);
    EXPECT_EQ(tables.GetSkillInfo(0, 1), nullptr);
    const SKILL_INFO* r = tables.GetSkillInfo(1, 9);
    ASSERT_NE(r, nullptr);
    // Level 9 was written with base 90. Unused reads 0 while Value0 takes byte 0.
    const int b = 90;
    EXPECT_EQ(r->Unused, 0);
    EXPECT_EQ(r->Value0, P8(b, 0));
    EXPECT_STREQ(r->Name, "Slash");
    EXPECT_STREQ(r->Description, "Level 9");
    EXPECT_EQ(r->Value1, P16(b, 1));
    EXPECT_EQ(r->AnimationCode, P8(b, 3));
    EXPECT_EQ(r->VisualSkillId, P16(b, 4));
    EXPECT_EQ(r->Value6, P16(b, 6));
    EXPECT_EQ(r->SortKey, P16(b, 8));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(r->Values10[i], P8(b, 10 + i));
    EXPECT_EQ(r->SkillPointCost, P8(b, 18));
    EXPECT_EQ(r->Value19, P8(b, 19));
    EXPECT_EQ(r->Delivery, P8(b, 20));
    EXPECT_EQ(r->TargetKind, P8(b, 21));
    EXPECT_EQ(r->SkillKind, 74); // stored 1074
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(r->Values24[i], P8(b, 24 + i));
    EXPECT_EQ(r->Value40, P16(b, 40));
    EXPECT_EQ(r->Value42, P16(b, 42));
    EXPECT_EQ(r->CastTime, P8(b, 44));
    EXPECT_EQ(r->Cooldown, P16(b, 45));
    EXPECT_EQ(r->Value47, P8(b, 47));
    EXPECT_EQ(r->Value48, P8(b, 48));
    EXPECT_EQ(r->Attribute, P8(b, 49));
    EXPECT_EQ(r->Value50, P16(b, 50));
    EXPECT_EQ(r->Value52, P16(b, 52));
    EXPECT_EQ(r->Value54, P8(b, 54));
    EXPECT_EQ(r->Value55, P8(b, 55));
    EXPECT_EQ(r->EffectStyle, P8(b, 56));
    EXPECT_EQ(r->EffectParam, P8(b, 57));
    EXPECT_EQ(r->Value58, P8(b, 58));
    EXPECT_EQ(r->Duration, P16(b, 59));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r->Values61[i], P8(b, 61 + i));
    EXPECT_EQ(r->Value65, P16(b, 65));
    EXPECT_EQ(r->Value67, P8(b, 67));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r->Values68[i], P16(b, 68 + 2 * i));
    EXPECT_EQ(r->Value74, P8(b, 74));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r->Values75[i], P16(b, 75 + 2 * i));
    EXPECT_EQ(r->Ability1, P8(b, 87));
    EXPECT_EQ(r->Amount1, P16(b, 88));
    EXPECT_EQ(r->Ability2, P8(b, 90));
    EXPECT_EQ(r->Amount2, P16(b, 91));
    EXPECT_EQ(r->Ability3, P8(b, 93));
    EXPECT_EQ(r->Amount3, P16(b, 94));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(r->Values96[i], P16(b, 96 + 2 * i));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r->Values108[i], P8(b, 108 + i));
    EXPECT_EQ(r->HoursFlag, P8(b, 111));
    EXPECT_EQ(r->Value112, P16(b, 112));
    EXPECT_EQ(r->Value114, P16(b, 114));
    // Level 1 used base 10, so its first byte shows that each level keeps its own block.
    EXPECT_EQ(tables.GetSkillInfo(1, 1)->Value0, P8(10, 0));
}

TEST_F(OracleTablesTest, CashTableFieldByField)
{
    testkit::ScopedWorkingDir cwd(s_dir->Path());
    CDataFile tables;
    ASSERT_TRUE(tables.LoadCashTable("data", "Cash.SData"));
    ASSERT_EQ(tables.GetCashProductCount(), 1);
    // Products are 0-based, so index 1 is past the single product.
    EXPECT_EQ(tables.GetCashProductByIndex(1), nullptr);
    const CASH_INFO* r = tables.GetCashProductByIndex(0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->Name), std::string(50, 'X')); // at most 50 characters kept
    EXPECT_STREQ(r->Key, "KEY1");
    // The writer set no third text, and it reads back as null, like the empty descriptions
    // elsewhere in this file.
    EXPECT_EQ(r->Text3, nullptr);
    EXPECT_EQ(r->ValueA, 1u);
    EXPECT_EQ(r->Category, 2u);
    EXPECT_EQ(r->ValueC, 3u);
    EXPECT_EQ(r->ValueD, 4u);
    for (int k = 0; k < 24; ++k)
    {
        EXPECT_EQ(r->ItemCodes[k], 1000u + k);
        EXPECT_EQ(r->ItemCounts[k], k);
    }
    EXPECT_EQ(tables.FindCashProductByName("KEY1"), r);
    EXPECT_EQ(tables.FindCashProductByName("key1"), nullptr); // exact match only
}

TEST_F(OracleTablesTest, NpcAndQuestTableFieldByField)
{
    testkit::ScopedWorkingDir cwd(s_dir->Path());
    CNPCFile npcs;
    ASSERT_TRUE(npcs.Load("data", "NpcQuest.SData"));

    // Shops are looked up by id, and 0 or an unknown id gives null. QuestList2 was never filled
    // and reads a count of 0.
    const NPC_INFO* shop = npcs.GetShopNpc(1);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->Kind, 1);
    EXPECT_EQ(shop->Value, 7);
    EXPECT_EQ(shop->Values[3], 4u);
    EXPECT_STREQ(shop->Name, "Shop");
    EXPECT_STREQ(shop->Description, "Desc");
    ASSERT_EQ(shop->GoodsCount, 2u);
    EXPECT_EQ(shop->Goods[1].Type, 5);
    EXPECT_EQ(shop->Goods[1].TypeId, 6);
    ASSERT_EQ(shop->QuestList1.Count, 1u);
    EXPECT_EQ(shop->QuestList1.QuestIds[0], 1);
    EXPECT_EQ(shop->QuestList2.Count, 0u);
    EXPECT_EQ(npcs.GetShopNpc(2), nullptr);
    EXPECT_EQ(npcs.GetShopNpc(0), nullptr);

    // Destination i was written as 10+i, (100+i, 200+i, 300+i), "Di" and 400+i.
    const NPC_INFO* gate = npcs.GetNpcKind2(1);
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->Values[0], 5u);
    EXPECT_EQ(gate->Description, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(gate->Destinations[i].Value, 10 + i);
        EXPECT_EQ(gate->Destinations[i].Values[0], 100u + i);
        EXPECT_EQ(gate->Destinations[i].Values[2], 300u + i);
        EXPECT_EQ(std::string(gate->Destinations[i].Text), "D" + std::to_string(i));
        EXPECT_EQ(gate->Destinations[i].Value2, 400u + i);
    }
    EXPECT_EQ(gate->QuestList2.Count, 1u);

    const NPC_INFO* guard = npcs.GetNpc(3, 1);
    ASSERT_NE(guard, nullptr);
    EXPECT_STREQ(guard->Name, "Guard");
    EXPECT_EQ(npcs.GetNpc(4, 1), nullptr);
    EXPECT_EQ(npcs.GetNpc(14, 1), nullptr);
    EXPECT_EQ(npcs.GetNpc(2, 1), nullptr); // kinds 1 and 2 have their own look-ups
    uint8_t kind = 0;
    uint16_t id = 0;
    // The name search reports the kind and id through the out parameters and returns false when
    // nothing matches.
    EXPECT_TRUE(npcs.FindNpcByName("Guard", kind, id));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(npcs.FindNpcByName("Nobody", kind, id));

    const NPC_QUEST_LISTS* lists = npcs.GetNpcQuestLists(1, 1);
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->First.Count, 1u);
    EXPECT_EQ(lists->Second.QuestIds[0], 1);
    // The kind 2 gate still has a quest-list entry, so dereferencing it is expected to succeed,
    // and its first list is empty.
    EXPECT_EQ(npcs.GetNpcQuestLists(2, 1)->First.Count, 0u);

    const QUEST_INFO* q = npcs.GetQuest(1);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(npcs.GetQuest(2), nullptr);
    EXPECT_EQ(npcs.GetQuest(0), nullptr);
    EXPECT_STREQ(q->Name, "Q");
    EXPECT_STREQ(q->Summary, "S");
    // MinLevel is bytes 0-1 of the fixed part, written with pattern base 1.
    EXPECT_EQ(q->MinLevel, P16(1, 0));
    EXPECT_EQ(q->MaxLevel, 70); // a stored 60 reads 70
    // Walk the stream order of the fixed part.
    int o = 4;
    auto b8 = [&o]() { return P8(1, o++); };
    auto b16 = [&o]()
    {
        uint32_t v = P16(1, o);
        o += 2;
        return v;
    };
    auto b32 = [&o]()
    {
        uint32_t v = P32(1, o);
        o += 4;
        return v;
    };
    for (uint8_t v : q->BytesA)
        EXPECT_EQ(v, b8());
    for (uint8_t v : q->BytesB)
        EXPECT_EQ(v, b8());
    EXPECT_EQ(q->WordsC[0], b16());
    EXPECT_EQ(q->WordsC[1], b16());
    for (uint8_t v : q->BytesD)
        EXPECT_EQ(v, b8());
    EXPECT_EQ(q->WordE, b16());
    EXPECT_EQ(q->DwordF, b32());
    for (uint8_t v : q->BytesG)
        EXPECT_EQ(v, b8());
    for (uint32_t v : q->DwordsH)
        EXPECT_EQ(v, b32());
    for (uint8_t v : q->BytesI)
        EXPECT_EQ(v, b8());
    EXPECT_EQ(q->WordJ, b16());
    for (uint8_t v : q->BytesK)
        EXPECT_EQ(v, b8());
    for (uint8_t v : q->BytesL)
        EXPECT_EQ(v, b8());
    EXPECT_EQ(q->WordM, b16());
    for (const QUEST_REQUIRED_ITEM& item : q->RequiredItems)
    {
        EXPECT_EQ(item.Type, b8());
        EXPECT_EQ(item.TypeId, b8());
        EXPECT_EQ(item.Count, b8());
    }
    EXPECT_EQ(q->RequiredExtra, b8());
    EXPECT_EQ(q->WordN, b16());
    EXPECT_EQ(q->ByteO, b8());
    EXPECT_EQ(q->WordP, b16());
    for (uint8_t v : q->BytesQ)
        EXPECT_EQ(v, b8());
    EXPECT_EQ(o, 87);
    // Result r used base 100 + r. Bytes2 starts at offset 2, so its element 2 is byte 4.
    for (int r = 0; r < 3; ++r)
    {
        const QUEST_RESULT& res = q->Results[r];
        const int base = 100 + r;
        EXPECT_EQ(res.Value0, P16(base, 0));
        EXPECT_EQ(res.Bytes2[2], P8(base, 4));
        EXPECT_EQ(res.Value5, P32(base, 5));
        EXPECT_EQ(res.Value9, P16(base, 9));
        EXPECT_EQ(res.Value11, P16(base, 11));
        EXPECT_EQ(res.Value13, P8(base, 13));
        EXPECT_EQ(res.Value14, P32(base, 14));
        EXPECT_EQ(res.Value18, P32(base, 18));
        EXPECT_EQ(res.Value22, P8(base, 22));
        EXPECT_EQ(res.Value23, P8(base, 23));
        EXPECT_EQ(res.Value24, P16(base, 24));
    }
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(std::string(q->Texts[k]), "T" + std::to_string(k));
    // An unknown name gives 0xFFFF rather than 0, and GetQuest(0) above is null.
    EXPECT_EQ(npcs.FindQuestIdByName("Q"), 1);
    EXPECT_EQ(npcs.FindQuestIdByName("Nothing"), 0xFFFF);
    EXPECT_EQ(npcs.LookupCategoryText(0, 5, 0), nullptr); // this file leaves them empty
    EXPECT_EQ(npcs.LookupCategoryText(4, 5, 0), nullptr);
}

TEST_F(OracleTablesTest, KillRanksInBothForms)
{
    testkit::ScopedWorkingDir cwd(s_dir->Path());
    // The encoded file and the bare body must load to the same tables. Each category counts one
    // row more than was written, for the row 0 that kills below the first threshold fall to.
    for (const char* file : {"KillStatus.SData", "KillStatusPlain.SData"})
    {
        SCOPED_TRACE(file);
        CKillStatusFile ranks;
        ASSERT_TRUE(ranks.Load("data", file));
        EXPECT_EQ(ranks.GetRowCount(0), 3);
        EXPECT_EQ(ranks.GetRowCount(1), 2);
        EXPECT_EQ(ranks.FindRank(0, 9)[0], 0); // below the first threshold: row 0
        // FindRank takes the highest row whose threshold the kill count reaches, so 10 selects the
        // threshold-10 row and 1000000 the threshold-100 row. row[1] holds the threshold and slot
        // 3 + code the bonus.
        const int32_t* row = ranks.FindRank(0, 10);
        EXPECT_EQ(row[0], 1);
        EXPECT_EQ(row[1], 10);
        EXPECT_EQ(row[2], 1);
        EXPECT_EQ(row[3 + 1], 5);
        EXPECT_EQ(row[3 + 2], 7);
        EXPECT_EQ(row[3 + 0], 0); // code 0 is never filled
        row = ranks.FindRank(0, 1000000);
        EXPECT_EQ(row[0], 2);
        EXPECT_EQ(row[3 + 1], 5) << "a lower bonus than the rank below is raised to it";
        EXPECT_EQ(row[3 + 2], 9);
        // Code 3 is absent from the threshold-100 row, yet it keeps the 1 from the row below.
        EXPECT_EQ(row[3 + 3], 1);
        EXPECT_EQ(ranks.FindRank(1, 5)[3 + 27], 11);
        // An unknown category gives null. GetTopRankKills is the highest threshold of a category
        // and 0 for a negative one.
        EXPECT_EQ(ranks.FindRank(2, 5), nullptr);
        EXPECT_EQ(ranks.GetTopRankKills(0), 100);
        EXPECT_EQ(ranks.GetTopRankKills(1), 5);
        EXPECT_EQ(ranks.GetTopRankKills(-1), 0);
    }
}

TEST_F(OracleTablesTest, GuildHouseFileOverTheDefaults)
{
    // LoadGuildHouseData takes no path and reads data/Npc/GuildHouse.SData under the working
    // directory, so the oracle's file is copied there in a fresh directory.
    testkit::TempDir dir;
    dir.Write("data/Npc/GuildHouse.SData", Oracle("GuildHouse.SData"));
    testkit::ScopedWorkingDir cwd(dir.Path());
    CPlayerData pd;
    ASSERT_TRUE(pd.LoadGuildHouseData());
    EXPECT_EQ(pd.GuildHouseValueA, 1u);
    EXPECT_EQ(pd.GuildHouseValueB, 2u);
    // Record 35 is the last of the 36, in the eighth group. Its values are 35, 35 % 4 = 3, 8000 +
    // 35, 100 * 35 and 10 * 35.
    const GUILDHOUSE_NPC& r = pd.GuildHouseNpcs[35];
    EXPECT_EQ(r.Percent, 35);
    EXPECT_EQ(r.Level, 3);
    EXPECT_EQ(r.ValueA, 1);
    EXPECT_EQ(r.ValueB, 2);
    EXPECT_EQ(r.MaxRankPlace, 30);
    EXPECT_EQ(r.Value16, 24);
    EXPECT_EQ(r.TextId, 8035);
    EXPECT_EQ(r.CostA, 3500);
    EXPECT_EQ(r.CostB, 350);
    EXPECT_EQ(r.NpcCode, 1025);
    // File order NPC 2, 257, 513, 769 (maps 1..24) kept as 257, 513, 769, 2.
    EXPECT_EQ(pd.GuildHouseFacilityRanges[0], 7u);
    // With six maps per NPC, slots 0-5 hold maps 7-12, slot 12 starts 769's maps at 19, and slots
    // 18-23 hold maps 1-6.
    EXPECT_EQ(pd.GuildHouseFacilityRanges[12], 19u);
    EXPECT_EQ(pd.GuildHouseFacilityRanges[18], 1u);
    EXPECT_EQ(pd.GuildHouseFacilityRanges[23], 6u);
}

TEST(GuildHouseLoadTest, WithoutTheFileTheDefaultsStay)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd(dir.Path());
    CPlayerData pd;
    // With no file the loader returns false but the built-in table stays, and record 4's defaults
    // are checked both before and after a bad file.
    EXPECT_FALSE(pd.LoadGuildHouseData());
    ASSERT_NE(pd.GuildHouseNpcs, nullptr);
    EXPECT_EQ(pd.GuildHouseNpcs[4].NpcCode, 257);
    EXPECT_EQ(pd.GuildHouseNpcs[4].Percent, 5);

    dir.Write("data/Npc/GuildHouse.SData", std::string(100, '\x7F')); // too short
    EXPECT_FALSE(pd.LoadGuildHouseData());
    EXPECT_EQ(pd.GuildHouseNpcs[4].Percent, 5);
}

} // namespace
