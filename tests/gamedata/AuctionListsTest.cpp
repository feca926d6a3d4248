// The auction records built from the server's four layouts (bytes packed by Python's struct), and
// the lists' operations: loaded flags, the window's lent lists, finding, removing and clearing.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "gamedata/AuctionLists.h"
#include "gamedata/CAuctionRecords.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{
namespace auctionliststest
{

// Reads the text two characters at a time as hex bytes. A final odd character is dropped because
// the loop needs both digits of a pair, so "0a1" gives {10}. A pair that is not hex makes
// std::stoi throw, which fails the test.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Puts every field of a record into one line so a whole record is compared in one EXPECT. The byte
// fields are cast to int so they print as numbers, not as characters. The item part follows the
// bar.
std::string Describe(const AUCTION_DATA& r)
{
    std::ostringstream out;
    out << r.AuctionId << " " << r.FirstPrice << " " << r.SecondPrice << " " << r.EndTime << " "
        << int(r.State) << " " << r.Extra << " | " << int(r.Item.Type) << "/" << int(r.Item.TypeId) << " x"
        << int(r.Item.Count) << " d" << r.Item.Durability << " g";
    for (uint8_t g : r.Item.Gems)
        out << int(g) << ",";
    // strnlen is bounded by the array, so a craft text that fills every byte without a zero still
    // stops inside the record; the expected strings show 20 letters.
    out << " '" << std::string(r.Item.CraftText, strnlen(r.Item.CraftText, sizeof r.Item.CraftText)) << "'"
        << " s" << int(r.Item.SocketValue) << " e" << r.Item.Extra;
    return out.str();
}

// The four records, every field distinct, the craft text filling all 21 bytes (the 21st is not
// taken).
TEST(AuctionLists, RecordsAreReadFieldByField)
{
    testkit::TempDir dir;
    // The '<' in each format gives little-endian order with no padding. The offer packs to 48
    // bytes, the selling record is the offer plus a 4-byte tail (52), the item claim is 41 and the
    // money claim 53. The ASSERT_EQs below hold these sizes against the library's constants.
    const std::string out = testkit::RunPython(
        dir, "records.py",
        "import struct\n"
        "text = b'abcdefghijklmnopqrstU'\n"
        "gems = bytes([1, 2, 3, 4, 5, 6])\n"
        "offer = struct.pack('<IIIIBBH6sB21s', 701, 1500, 9000, 0x24DCF25A, 17, 3, 650, gems, 9, text)\n"
        "print(offer.hex())\n"
        "print((offer + struct.pack('<I', 0xDEADBEEF)).hex())\n"
        "print(struct.pack('<IBIBBH6sB21s', 702, 4, 0x4A5B3C3D, 18, 5, 70, gems, 2, text).hex())\n"
        "print(struct.pack('<IIBIIIBBH6sB21s', 703, 77, 2, 1234, 5678, 0x24DCF25A, 19, 6, 7, gems, 1,\n"
        "                  text).hex())\n");
    std::istringstream lines(out);
    std::string offer, selling, itemClaim, moneyClaim;
    // Each print gives one hex token, so the four tokens arrive in print order. If Python printed
    // fewer, its whole output is shown with the failure.
    ASSERT_TRUE(lines >> offer >> selling >> itemClaim >> moneyClaim) << out;
    const std::vector<uint8_t> o = FromHex(offer), s = FromHex(selling), i = FromHex(itemClaim),
                               m = FromHex(moneyClaim);
    ASSERT_EQ(o.size(), kAuctionOfferSize);
    ASSERT_EQ(s.size(), kAuctionSellingSize);
    ASSERT_EQ(i.size(), kAuctionItemClaimSize);
    ASSERT_EQ(m.size(), kAuctionMoneyClaimSize);
    // The offer layout holds no state or tail, so those print 0. 0x24DCF25A prints in decimal as
    // EndTime. The 21st text byte 'U' is not taken.
    EXPECT_EQ(Describe(*ReadAuctionOffer(AuctionOfferBytes(o.data(), kAuctionOfferSize))),
              "701 1500 9000 618459738 0 0 | 17/3 x9 d650 g1,2,3,4,5,6, 'abcdefghijklmnopqrst' s0 e0");
    // The 0xDEADBEEF tail packed after the offer bytes comes back as Extra, 3735928559.
    EXPECT_EQ(
        Describe(*ReadAuctionSelling(AuctionSellingBytes(s.data(), kAuctionSellingSize))),
        "701 1500 9000 618459738 0 3735928559 | 17/3 x9 d650 g1,2,3,4,5,6, 'abcdefghijklmnopqrst' s0 e0");
    // In this layout the state byte 4 follows the id and the prices stay 0.
    EXPECT_EQ(Describe(*ReadAuctionItemClaim(AuctionItemClaimBytes(i.data(), kAuctionItemClaimSize))),
              "702 0 0 1247493181 4 0 | 18/5 x2 d70 g1,2,3,4,5,6, 'abcdefghijklmnopqrst' s0 e0");
    // The 77 after the id appears in no described field. State 2, both prices and EndTime come
    // from the later fields.
    EXPECT_EQ(Describe(*ReadAuctionMoneyClaim(AuctionMoneyClaimBytes(m.data(), kAuctionMoneyClaimSize))),
              "703 1234 5678 618459738 2 0 | 19/6 x1 d7 g1,2,3,4,5,6, 'abcdefghijklmnopqrst' s0 e0");
}

// A zeroed record with the id in its first two bytes, little-endian. Every layout starts with the
// id, so AuctionId equals id for ids below 65536.
std::vector<uint8_t> Record(size_t size, uint32_t id)
{
    std::vector<uint8_t> r(size, 0);
    r[0] = uint8_t(id), r[1] = uint8_t(id >> 8);
    return r;
}

// Gives "none" for a null list and otherwise the ids in list order, joined by commas, so order and
// duplicates both show.
std::string Ids(const AuctionList* list)
{
    if (!list)
        return "none";
    std::string out;
    for (const auto& r : *list)
        out += (out.empty() ? "" : ",") + std::to_string(r->AuctionId);
    return out;
}

class AuctionListOps : public ::testing::Test
{
protected:
    CAuctionRecords records;
    // Adds ids 1, 2, 1 to each of the four lists, offset by 0, 10, 20 and 30. Each list then holds
    // a duplicate at positions 0 and 2; the item claims, for example, become 21,22,21.
    void FillProcessWideLists()
    {
        for (uint32_t id : {1u, 2u, 1u})
        {
            records.AddSelling(
                AuctionSellingBytes(Record(kAuctionSellingSize, id).data(), kAuctionSellingSize));
            records.AddBidding(
                AuctionOfferBytes(Record(kAuctionOfferSize, id + 10).data(), kAuctionOfferSize));
            records.AddItemClaim(
                AuctionItemClaimBytes(Record(kAuctionItemClaimSize, id + 20).data(), kAuctionItemClaimSize));
            records.AddMoneyClaim(AuctionMoneyClaimBytes(Record(kAuctionMoneyClaimSize, id + 30).data(),
                                                         kAuctionMoneyClaimSize));
        }
    }
};

TEST_F(AuctionListOps, ListsAnswerOnlyWhileLoadedOrLent)
{
    FillProcessWideLists();
    // With no loaded flag set and no window lists lent, every type answers null, including -1 and
    // 6 at both ends.
    for (int32_t type : {-1, 0, 1, 2, 3, 4, 5, 6})
        EXPECT_EQ(records.ListOfType(type), nullptr) << type;
    EXPECT_EQ(Ids(&records.SellingList), "1,2,1") << "adding checks no flag";
    records.Remove(AuctionSelling, 1);
    EXPECT_EQ(records.Find(AuctionSelling, 2), nullptr);
    EXPECT_EQ(Ids(&records.SellingList), "1,2,1") << "not loaded: nothing removed";

    records.SellingLoaded = records.BiddingLoaded = records.ItemClaimLoaded = records.MoneyClaimLoaded = 1;
    AuctionList search, interest;
    // The window's two lists are lent by pointer. ListOfType then returns these addresses, not
    // copies.
    records.SetWindowLists(&search, &interest);
    EXPECT_EQ(records.ListOfType(AuctionSearchResults), &search);
    EXPECT_EQ(records.ListOfType(AuctionInterest), &interest);
    EXPECT_EQ(records.ListOfType(AuctionSelling), &records.SellingList);
    EXPECT_EQ(records.ListOfType(AuctionMoneyClaims), &records.MoneyClaimList);
    EXPECT_EQ(records.ListOfType(6), nullptr);
}

TEST_F(AuctionListOps, FindRemoveAndIndexTakeTheFirstMatch)
{
    FillProcessWideLists();
    records.SellingLoaded = records.BiddingLoaded = records.ItemClaimLoaded = records.MoneyClaimLoaded = 1;
    // The pointer to the later duplicate is kept so the test can show that removing the first
    // match leaves this record in place and at the same address.
    AUCTION_DATA* second = records.SellingList[2].get();
    EXPECT_EQ(records.Find(AuctionSelling, 1), records.SellingList[0].get());
    records.Remove(AuctionSelling, 1);
    EXPECT_EQ(Ids(&records.SellingList), "2,1");
    EXPECT_EQ(records.Find(AuctionSelling, 1), second);
    records.Remove(AuctionSelling, 99);
    EXPECT_EQ(Ids(&records.SellingList), "2,1");
    EXPECT_EQ(records.Find(AuctionBidding, 99), nullptr);
    // Index 2 of the item claims is the second id 21 (1 + 20). Index 3 is one past the end and,
    // like -1, gives null.
    EXPECT_EQ(records.RecordAt(AuctionItemClaims, 2)->AuctionId, 21u);
    EXPECT_EQ(records.RecordAt(AuctionItemClaims, 3), nullptr);
    EXPECT_EQ(records.RecordAt(AuctionItemClaims, -1), nullptr);
    EXPECT_EQ(records.RecordAt(AuctionSearchResults, 0), nullptr) << "no window";
    // No interest list was lent in this test, so the removal must do nothing and the find must
    // still give null.
    records.Remove(AuctionInterest, 1);
    EXPECT_EQ(records.Find(AuctionInterest, 1), nullptr);
}

TEST_F(AuctionListOps, ClearingEmptiesListsOneToFourAndLowersTheFlags)
{
    records.SellingLoaded = records.BiddingLoaded = records.ItemClaimLoaded = records.MoneyClaimLoaded = 1;
    // Clearing with all four flags up and empty lists still lowers every flag.
    records.Clear();
    EXPECT_EQ(records.SellingLoaded + records.BiddingLoaded + records.ItemClaimLoaded +
                  records.MoneyClaimLoaded,
              0);
    FillProcessWideLists();
    AuctionList search;
    search.push_back(std::make_unique<AUCTION_DATA>());
    // Only a search list is lent; the interest pointer is null, so Clear must cope with a missing
    // window list.
    records.SetWindowLists(&search, nullptr);
    records.MoneyClaimLoaded = 1;
    records.Clear();
    EXPECT_EQ(records.MoneyClaimLoaded, 0);
    for (const AuctionList* list :
         {&records.SellingList, &records.BiddingList, &records.ItemClaimList, &records.MoneyClaimList})
        EXPECT_TRUE(list->empty());
    EXPECT_EQ(search.size(), 1u) << "the window's lists are its own";
}

} // namespace auctionliststest
} // namespace
