/*
 * Decodes the server's fixed-size auction records into AUCTION_DATA. Each reader wraps its span in
 * RecordFields and takes little-endian fields at fixed offsets. Offer and own-offer records share
 * FillOffer's layout, and the two claim kinds have their own. The spans' sizes are fixed at
 * compile time, so a record of the wrong length cannot be passed.
 */
#include "gamedata/AuctionLists.h"

namespace
{
namespace auctionrecords
{

// Little-endian fields of a fixed-size record; the spans' sizes bound every offset used below.
class RecordFields
{
public:
    explicit RecordFields(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
    uint8_t U8(size_t at) const { return m_bytes[at]; }
    // Bytes 0x34 0x12 give 0x1234.
    uint16_t U16(size_t at) const { return uint16_t(U8(at) | U8(at + 1) << 8); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }

    // The item part: type, type id, durability, six gems, count, then 20 bytes of craft text
    // (the record's 21st byte is not taken: the record's own terminator stays 0).
    void Item(ITEM_DATA& item, size_t type, size_t durability, size_t gems, size_t count, size_t text) const
    {
        item.Type = U8(type);
        item.TypeId = U8(type + 1);
        item.Durability = U16(durability);
        for (size_t i = 0; i < std::size(item.Gems); ++i)
            item.Gems[i] = U8(gems + i);
        item.Count = U8(count);
        for (size_t i = 0; i + 1 < std::size(item.CraftText); ++i)
            item.CraftText[i] = char(U8(text + i));
    }

private:
    std::span<const uint8_t> m_bytes;
};

void FillOffer(AUCTION_DATA& r, const RecordFields& f)
{
    r.AuctionId = f.U32(0);
    r.FirstPrice = f.U32(4);
    r.SecondPrice = f.U32(8);
    r.EndTime = f.U32(12);
    // Item fields start at 16: type at 16 and 17, durability at 18, gems at 20 to 25, count at 26,
    // craft text from 27.
    f.Item(r.Item, 16, 18, 20, 26, 27);
}

} // namespace auctionrecords
} // namespace

std::unique_ptr<AUCTION_DATA> ReadAuctionOffer(AuctionOfferBytes record)
{
    auto r = std::make_unique<AUCTION_DATA>();
    auctionrecords::FillOffer(*r, auctionrecords::RecordFields(record));
    return r;
}

std::unique_ptr<AUCTION_DATA> ReadAuctionSelling(AuctionSellingBytes record)
{
    const auctionrecords::RecordFields f(record);
    auto r = std::make_unique<AUCTION_DATA>();
    auctionrecords::FillOffer(*r, f);
    // The four bytes after the 48-byte offer layout fill the 52-byte record.
    r->Extra = f.U32(48);
    return r;
}

std::unique_ptr<AUCTION_DATA> ReadAuctionItemClaim(AuctionItemClaimBytes record)
{
    const auctionrecords::RecordFields f(record);
    auto r = std::make_unique<AUCTION_DATA>();
    r->AuctionId = f.U32(0);
    // Item claims carry no prices. The state byte at 4 moves the end time to 5 and the item to 9.
    r->State = f.U8(4);
    r->EndTime = f.U32(5);
    f.Item(r->Item, 9, 11, 13, 19, 20);
    return r;
}

std::unique_ptr<AUCTION_DATA> ReadAuctionMoneyClaim(AuctionMoneyClaimBytes record)
{
    const auctionrecords::RecordFields f(record);
    auto r = std::make_unique<AUCTION_DATA>();
    r->AuctionId = f.U32(0);
    // Bytes 4 to 7 of a money claim are not read.
    r->State = f.U8(8);
    r->FirstPrice = f.U32(9);
    r->SecondPrice = f.U32(13);
    r->EndTime = f.U32(17);
    f.Item(r->Item, 21, 23, 25, 31, 32);
    return r;
}
