// Every reader refuses bad bytes without reading outside them (run under the sanitizer build).

#include "corelibs/tqcommon/tqEnc.h"
#include "gamedata/CDataFile.h"
#include "gamedata/CKillStatusFile.h"
#include "gamedata/CNPCFile.h"
#include "gamedata/SDataFile.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Copies the string's bytes, so a parser is given a buffer of exactly that length.
std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Overwrites four bytes at offset, low byte first: 0x01020304 is written as 04 03 02 01. The
// caller keeps offset + 3 inside s.
void PutU32(std::string& s, size_t offset, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(SDataDecodeTest, MalformedFilesAreRefused)
{
    // Keys are reset before encoding so this test starts from the built-in state, whatever earlier
    // tests did.
    tqEncUtil::ResetBuiltinKeys();
    const std::string good = mkdata::EncodeSData(mkdata::MonsterBody(mkdata::SampleMonsters()));
    std::vector<uint8_t> body;
    // The untouched file must decode first, so each refusal below comes only from that case's
    // single change.
    ASSERT_EQ(DecodeSData(reinterpret_cast<const uint8_t*>(good.data()), good.size(), body), SDataResult::Ok);

    // The cases rely on this layout: a 64-byte header whose signature area includes bytes 7 and
    // 39, a CRC at 40 and a length at 44, then a body in 16-byte blocks. Fewer than 64 bytes is
    // Truncated, while a 64-byte header with no body is BadLength.
    struct Case
    {
        const char* what;
        std::function<std::string()> make;
        SDataResult expected;
    } cases[] = {
        {"empty", [] { return std::string(); }, SDataResult::Truncated},
        {"63 bytes", [&] { return good.substr(0, 63); }, SDataResult::Truncated},
        {"header only", [&] { return good.substr(0, 64); }, SDataResult::BadLength},
        {"body cut by one block", [&] { return good.substr(0, good.size() - 16); }, SDataResult::BadLength},
        {"body cut inside a block", [&] { return good.substr(0, good.size() - 5); }, SDataResult::BadLength},
        {"one block too many", [&] { return good + std::string(16, '\0'); }, SDataResult::BadLength},
        {"length larger than the body",
         [&]
         {
             std::string s = good;
             // The whole file size counts the 64 header bytes as well, so this length exceeds the
             // body by 64.
             PutU32(s, 44, static_cast<uint32_t>(good.size()));
             return s;
         },
         SDataResult::BadLength},
        {"huge length",
         [&]
         {
             std::string s = good;
             // A value near 2^32, where adding the header size would wrap a 32-bit sum; it must
             // still come back as BadLength.
             PutU32(s, 44, 0xFFFFFFF0u);
             return s;
         },
         SDataResult::BadLength},
        {"signature differs",
         [&]
         {
             std::string s = good;
             s[7] ^= 1;
             return s;
         },
         SDataResult::BadSignature},
        {"signature cut short by a zero",
         [&]
         {
             std::string s = good;
             // A zero inside the signature area ends it early, and that too is BadSignature.
             s[39] = 0;
             return s;
         },
         SDataResult::BadSignature},
        {"CRC differs",
         [&]
         {
             std::string s = good;
             s[40] ^= 0x55;
             return s;
         },
         SDataResult::BadCrc},
        {"body byte changed",
         [&]
         {
             std::string s = good;
             // Only a body byte changes, leaving the header as it was, so it is the CRC check that
             // must refuse the file.
             s[64 + 20] ^= 0x01;
             return s;
         },
         SDataResult::BadCrc},
    };
    for (const Case& c : cases)
    {
        const std::string file = c.make();
        EXPECT_EQ(DecodeSData(reinterpret_cast<const uint8_t*>(file.data()), file.size(), body), c.expected)
            << c.what;
        // Every refused file must leave body empty, even though the decode of good above filled
        // it.
        EXPECT_TRUE(body.empty()) << c.what;
    }
}

// A body that makes every parser reach its limits: each proper prefix must be refused.
std::vector<mkdata::CashRow> FirstCashProducts(size_t count)
{
    // resize with min never grows the list, so fewer than count products are returned unchanged.
    std::vector<mkdata::CashRow> products = mkdata::SampleCashProducts();
    products.resize(std::min(products.size(), count));
    return products;
}

// For each parser, every prefix of length 0 up to size - 1 must be refused.
TEST(TableBodyTest, EveryTruncationOfABodyIsRefused)
{
    struct Parser
    {
        const char* what;
        std::string body;
        std::function<bool(const uint8_t*, size_t)> parse;
    };
    CDataFile tables;
    CKillStatusFile ranks;
    Parser parsers[] = {
        {"items", mkdata::ItemBody({{mkdata::ItemRow{"A", "B", {}}}, {}, {mkdata::ItemRow{"C", "", {}}}}),
         [&](const uint8_t* d, size_t n) { return tables.ParseItemBody(d, n); }},
        {"monsters", mkdata::MonsterBody({{"M", {}}, {"N", {}}}),
         [&](const uint8_t* d, size_t n) { return tables.ParseMonsterBody(d, n); }},
        {"skills", mkdata::SkillBody({mkdata::SkillRow{}}),
         [&](const uint8_t* d, size_t n) { return tables.ParseSkillBody(d, n); }},
        // The sample's first six products carry every kind of field; the three hundred bulk ones
        // after them repeat the same record and would only multiply the cuts.
        {"cash", mkdata::CashBody(FirstCashProducts(6)),
         [&](const uint8_t* d, size_t n) { return tables.ParseCashBody(d, n); }},
        {"kill ranks", mkdata::KillStatusBody(mkdata::SampleKillRanks()),
         [&](const uint8_t* d, size_t n) { return ranks.ParseRecords(d, n); }},
    };
    for (const Parser& p : parsers)
    {
        const std::vector<uint8_t> whole = Bytes(p.body);
        // The whole body must parse first, so any refusal below is caused only by the cut.
        ASSERT_TRUE(p.parse(whole.data(), whole.size())) << p.what;
        for (size_t n = 0; n < whole.size(); ++n)
        {
            // A copy of exactly n bytes, so the sanitizer sees any read past the end.
            std::vector<uint8_t> prefix(whole.begin(), whole.begin() + n);
            // The parser object is reused across cuts, so each call must fail whatever the
            // previous call left behind.
            EXPECT_FALSE(p.parse(prefix.data(), prefix.size())) << p.what << " cut at " << n;
        }
    }
}

TEST(TableBodyTest, NpcBodyTruncationsAreRefused)
{
    mkdata::NpcQuestTable table = mkdata::SampleNpcQuests();
    // Only the first quest is kept.
    table.quests.resize(1);
    const std::vector<uint8_t> whole = Bytes(mkdata::NpcQuestBody(table));
    CNPCFile npcs;
    ASSERT_TRUE(npcs.ParseBody(whole.data(), whole.size()));
    // Every cut inside the NPC records; cuts after the quest-list block parse half a megabyte
    // each, so those inside the block and inside the quest are sampled (kept few: this test
    // also runs under the sanitizers).
    std::vector<size_t> cuts;
    for (size_t n = 0; n < 1500; ++n)
        cuts.push_back(n);
    // Between byte 1500 and 400 bytes before the end, only every 40000th length is tried.
    for (size_t n = 1500; n < whole.size() - 400; n += 40000)
        cuts.push_back(n);
    // The last 400 lengths are tried at a step of 7.
    for (size_t n = whole.size() - 400; n < whole.size(); n += 7)
        cuts.push_back(n);
    // The cut just one byte short of the whole body is always tried.
    cuts.push_back(whole.size() - 1);
    for (size_t n : cuts)
    {
        std::vector<uint8_t> prefix(whole.begin(), whole.begin() + n);
        EXPECT_FALSE(npcs.ParseBody(prefix.data(), prefix.size())) << "cut at " << n;
    }
}

TEST(TableBodyTest, HugeCountsAndTextsPastTheEnd)
{
    CDataFile tables;
    CNPCFile npcs;
    CKillStatusFile ranks;
    // Counts far above what the bytes can hold, and a text length past the end.
    mkdata::BodyWriter hugeTypes;
    // A first count of 1 followed by a second count of 0x7FFFFFFF, far more records than eight
    // bytes can hold.
    hugeTypes.U32(1);
    hugeTypes.U32(0x7FFFFFFF);
    mkdata::BodyWriter hugeText;
    hugeText.U32(1);
    hugeText.U32(1);
    // A text length of 0xFFFFFFFF placed before only the three bytes of "abc".
    hugeText.U32(0xFFFFFFFF);
    hugeText.Text("abc");
    mkdata::BodyWriter hugeCount;
    // A leading count of 0xFFFFFFFF with a single zero word after it.
    hugeCount.U32(0xFFFFFFFF);
    hugeCount.U32(0);
    // Each short body goes to all six parsers, and none may accept it or read past its end.
    for (const std::string& body : {hugeTypes.Data(), hugeText.Data(), hugeCount.Data()})
    {
        const std::vector<uint8_t> b = Bytes(body);
        EXPECT_FALSE(tables.ParseItemBody(b.data(), b.size()));
        EXPECT_FALSE(tables.ParseMonsterBody(b.data(), b.size()));
        EXPECT_FALSE(tables.ParseSkillBody(b.data(), b.size()));
        EXPECT_FALSE(tables.ParseCashBody(b.data(), b.size()));
        EXPECT_FALSE(npcs.ParseBody(b.data(), b.size()));
        EXPECT_FALSE(ranks.ParseRecords(b.data(), b.size()));
    }
}

TEST(TableBodyTest, AFailedItemLoadKeepsTheRecordsReadBeforeIt)
{
    mkdata::ItemTable types(2);
    types[0].push_back({"First", "", {}});
    types[0].push_back({"Second", "", {}});
    types[1].push_back({"Third", "", {}});
    std::string body = mkdata::ItemBody(types);
    // Only type 2's single record is damaged; both records of type 1 are still whole.
    body.resize(body.size() - 1); // the last record loses its last byte
    const std::vector<uint8_t> b = Bytes(body);
    CDataFile tables;
    EXPECT_FALSE(tables.ParseItemBody(b.data(), b.size()));
    // Ids start at 1: (1, 2) is type 1's second record, read before the failure and still present
    // afterwards.
    ASSERT_NE(tables.GetItemInfo(1, 2), nullptr);
    EXPECT_STREQ(tables.GetItemInfo(1, 2)->Name, "Second");
    EXPECT_EQ(tables.GetItemInfo(2, 1), nullptr) << "a record that fails is not half-kept";
}

TEST(TableBodyTest, NpcListsLongerThanTheRecordsAreRefused)
{
    mkdata::NpcQuestTable t = mkdata::SampleNpcQuests();
    // 101 goods are refused here, as are 101 entries in questList2 below, while exactly 100 goods
    // parse; 100 is the most these lists accept.
    t.byKind[1][0].goods.assign(101, {1, 1});
    std::vector<uint8_t> b = Bytes(mkdata::NpcQuestBody(t));
    CNPCFile npcs;
    EXPECT_FALSE(npcs.ParseBody(b.data(), b.size()));

    t = mkdata::SampleNpcQuests();
    t.byKind[3][0].questList2.assign(101, 1);
    b = Bytes(mkdata::NpcQuestBody(t));
    EXPECT_FALSE(npcs.ParseBody(b.data(), b.size()));

    t = mkdata::SampleNpcQuests();
    t.byKind[1][0].goods.assign(100, {1, 1}); // exactly full is fine
    b = Bytes(mkdata::NpcQuestBody(t));
    EXPECT_TRUE(npcs.ParseBody(b.data(), b.size()));
    // The count read back confirms that all 100 goods were kept.
    EXPECT_EQ(npcs.GetShopNpc(1)->GoodsCount, 100u);
}

TEST(TableBodyTest, KillRanksOfAnUnknownFactionOrTooManyRanksAreRefused)
{
    CKillStatusFile ranks;
    std::vector<uint8_t> b = Bytes(mkdata::KillStatusBody(mkdata::SampleKillRanks()));
    ASSERT_TRUE(ranks.ParseRecords(b.data(), b.size()));

    std::vector<mkdata::KillRankRow> rows = mkdata::SampleKillRanks();
    // A faction of 2 is refused, and the six rows of faction 0 from the earlier good load stay in
    // place.
    rows[3].faction = 2;
    b = Bytes(mkdata::KillStatusBody(rows));
    EXPECT_FALSE(ranks.ParseRecords(b.data(), b.size()));
    EXPECT_EQ(ranks.GetRowCount(0), 6) << "a refused file leaves the table as it was";

    rows.assign(255, mkdata::KillRankRow{});
    b = Bytes(mkdata::KillStatusBody(rows));
    EXPECT_TRUE(ranks.ParseRecords(b.data(), b.size())); // 255 ranks fit
    // 255 rows give a row count of 256 for faction 0, one more than the rows supplied; 256 rows
    // are refused.
    EXPECT_EQ(ranks.GetRowCount(0), 256);
    rows.push_back(mkdata::KillRankRow{});
    b = Bytes(mkdata::KillStatusBody(rows));
    EXPECT_FALSE(ranks.ParseRecords(b.data(), b.size()));
}

TEST(TableBodyTest, FeatureAndRegionRules)
{
    // Forty-six types with one record each, all holding 100 at fixed 16-bit field 37 except the
    // last, which holds 0x9000.
    mkdata::ItemTable types(46);
    for (int t = 0; t < 46; ++t)
    {
        mkdata::ItemRow r{"I", "", {}};
        r.fixed.Set16(37, t == 45 ? 0x9000 : 100);
        types[t].push_back(r);
    }
    const std::vector<uint8_t> b = Bytes(mkdata::ItemBody(types));
    CDataFile tables;
    ASSERT_TRUE(tables.ParseItemBody(b.data(), b.size()));
    EXPECT_EQ(tables.GetItemInfo(1, 1)->MaxDurability, 100);
    testkit::FakeGlobalDefine features{53};
    testkit::ScopedFeatureTable installed(&features);
    // Once the table built with 53 is installed, the same bytes are parsed again and some
    // durabilities double. The type number is one above its position, so type 16 (position 15)
    // stays 100.
    ASSERT_TRUE(tables.ParseItemBody(b.data(), b.size()));
    EXPECT_EQ(tables.GetItemInfo(1, 1)->MaxDurability, 200);  // position 0
    EXPECT_EQ(tables.GetItemInfo(15, 1)->MaxDurability, 200); // position 14
    EXPECT_EQ(tables.GetItemInfo(16, 1)->MaxDurability, 100); // position 15
    EXPECT_EQ(tables.GetItemInfo(45, 1)->MaxDurability, 200); // position 44
    // 0x9000 doubled is 0x12000, which is above 0xFFFF, so the value is held at 0xFFFF.
    EXPECT_EQ(tables.GetItemInfo(46, 1)->MaxDurability, 0xFFFF) << "doubling stops at the largest value";

    mkdata::NpcQuestTable t = mkdata::SampleNpcQuests();
    // Field 46 of the quest's fixed data is read back as DwordsH[4].
    t.quests[0].fixed.Set32(46, 1234); // the fifth of the five 32-bit values
    const std::vector<uint8_t> nb = Bytes(mkdata::NpcQuestBody(t));
    CNPCFile npcs;
    ASSERT_TRUE(npcs.ParseBody(nb.data(), nb.size()));
    EXPECT_EQ(npcs.GetQuest(1)->DwordsH[4], 1234u);
    {
        // Under service region 3, the same bytes give 0 for that value. The region ends at the
        // closing brace.
        ScopedServiceRegion region3(3);
        ASSERT_TRUE(npcs.ParseBody(nb.data(), nb.size()));
        EXPECT_EQ(npcs.GetQuest(1)->DwordsH[4], 0u);
    }
}

TEST(TableFileTest, MissingAndBrokenFilesLoadNothing)
{
    tqEncUtil::ResetBuiltinKeys();
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cwd(dir.Path());
    CDataFile tables;
    CNPCFile npcs;
    CKillStatusFile ranks;
    // The temporary working directory is empty, so all three loads find no file and return false.
    EXPECT_FALSE(tables.LoadItemTable("data/Item", "item.SData"));
    EXPECT_FALSE(npcs.Load("data/NPC", "NpcQuest.SData"));
    EXPECT_FALSE(ranks.Load("data/Character", "KillStatus.SData"));

    // A good item file whose CRC no longer matches.
    std::string file = mkdata::EncodeSData(mkdata::ItemBody(mkdata::SampleItemTable()));
    // Flipping a bit at offset 41, inside the CRC area that starts at 40, makes the load fail, and
    // no item types are left loaded.
    file[41] ^= 0x10;
    dir.Write("data/Item/item.SData", file);
    EXPECT_FALSE(tables.LoadItemTable("data/Item", "item.SData"));
    EXPECT_EQ(tables.GetItemTypeCount(), 0);
    // An enciphered kill-rank file with a bad CRC is refused, not read as the plain form.
    std::string kills = mkdata::EncodeSData(mkdata::KillStatusBody(mkdata::SampleKillRanks()));
    // An enciphered kill-rank file with a bad CRC must be refused outright rather than being tried
    // again as the plain form.
    kills[40] ^= 0x10;
    dir.Write("data/Character/KillStatus.SData", kills);
    EXPECT_FALSE(ranks.Load("data/Character", "KillStatus.SData"));
    // A plain kill-rank file cut short.
    dir.Write("data/Character/KillStatus.SData",
              mkdata::KillStatusBody(mkdata::SampleKillRanks()).substr(0, 30));
    // The plain form cut to 30 bytes is also refused.
    EXPECT_FALSE(ranks.Load("data/Character", "KillStatus.SData"));
}

} // namespace
