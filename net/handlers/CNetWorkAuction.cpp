// The auction house answers: search pages, the four list fetches, the results of the window's
// requests (register, cancel, buy out, bid, the claims with their claim-all chains, the interest
// list) and the server's notices about the player's offers and bids. Fixed bodies are read whole
// before anything changes; a list's count is checked against the bytes left and only whole
// records are taken.
#include "net/handlers/CNetWork.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CAuctionRecords.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "net/PacketReader.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"

namespace
{
namespace auctionanswers
{

constexpr int32_t kNoticeType = 3, kServerNoticeType = 8;
constexpr int32_t kPreviousPageCommand = 7, kClaimAllItemsCommand = 17, kClaimAllMoneyCommand = 19;
constexpr int32_t kBidRaised = 5;

// The player data's auction lists (OnAuctionPacket answers only while the player data exists).
CAuctionRecords& Records()
{
    return ThePlayerData->Auctions;
}

// Little-endian fields of a body read whole.
class AnswerFields
{
public:
    AnswerFields(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    // U8 returns 0 for any offset at or past the size, so a field read beyond the body yields
    // zeros instead of bytes outside it; U16 and U32 are built from it, so the same holds for
    // them.
    uint8_t U8(size_t at) const { return at < m_size ? m_data[at] : 0; }
    uint16_t U16(size_t at) const { return uint16_t(U8(at) | U8(at + 1) << 8); }
    // Bytes are taken lowest first: the bytes 01 02 03 04 at `at` give U16(at) 0x0201 and U32(at)
    // 0x04030201.
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) | uint32_t(U16(at + 2)) << 16; }

private:
    const uint8_t* m_data;
    size_t m_size;
};

// Reads a body of `size` bytes; a shorter one is reported as a packet error and refused.
bool ReadAuctionBody(PacketReader& reader, uint8_t* body, size_t size)
{
    // Nothing is consumed when the check fails, and a negative BytesLeft also fails it; callers
    // return at once, so a short body changes no state.
    if (reader.BytesLeft() < int32_t(size))
    {
        reader.ReportError();
        return false;
    }
    reader.Read(body, int32_t(size));
    return true;
}

template <size_t N> using Record = std::array<uint8_t, N>;

// `count` records of N bytes as far as whole ones are left; a count that promises more is one
// packet error and the rest is dropped.
template <size_t N> std::vector<Record<N>> ReadWholeRecords(PacketReader& reader, uint32_t count)
{
    // A negative BytesLeft counts as 0. For example, with 250 bytes left and N 100, whole is 2; a
    // count of 3 reports one error and reads 2 records, and the trailing 50 bytes are left unread.
    const uint32_t whole = uint32_t(reader.BytesLeft() > 0 ? reader.BytesLeft() : 0) / uint32_t(N);
    if (whole < count)
    {
        reader.ReportError();
        count = whole;
    }
    // The vector is sized before reading, so each record is filled by exactly N bytes.
    std::vector<Record<N>> records(count);
    for (Record<N>& r : records)
        reader.Read(r.data(), int32_t(N));
    return records;
}

// The count is a single byte, so at most 255 records; when that byte is missing the error is
// reported and an empty list is returned.
template <size_t N> std::vector<Record<N>> ReadCountedRecords(PacketReader& reader)
{
    uint8_t count = 0;
    if (!ReadAuctionBody(reader, &count, 1))
        return {};
    return ReadWholeRecords<N>(reader, count);
}

// Wraps the bytes without copying; the caller must have N readable bytes at `at`.
template <size_t N> std::span<const uint8_t, N> Bytes(const uint8_t* at)
{
    return std::span<const uint8_t, N>(at, N);
}

// The window, when one exists.
INetWorkInterface* Window()
{
    return NetWorkInterface->AuctionExists() ? NetWorkInterface : nullptr;
}

// The window's request was answered.
INetWorkInterface* Answered()
{
    // Tells the window its request was answered and passes the window on; null means there is no
    // window, which ShowMessage and ContinueClaimChain treat as nothing to do.
    INetWorkInterface* window = Window();
    if (window)
        window->AuctionAnswered();
    return window;
}

void ShowMessage(INetWorkInterface* window, int32_t message)
{
    // A message of 0 is what ResultText gives for an unlisted result, so unknown results show
    // nothing.
    if (window && message != 0)
        window->AuctionShowMessage(message);
}

// The text of a result from a table of (result, text); 0 when the result has none.
int32_t ResultText(uint8_t result, std::initializer_list<std::array<int32_t, 2>> texts)
{
    // The first row whose result matches wins.
    for (const auto& row : texts)
        if (row[0] == result)
            return row[1];
    return 0;
}

void ColourMarked(char* out, size_t size, const char* text, uint32_t colour)
{
    if (FeatureDefined(Feature::ColourMarkup))
        std::snprintf(out, size, "<<%03dc%02d%s", int(std::strlen(text) + 1), int(colour), text);
    else
        std::snprintf(out, size, "%s", text);
}

// A notice naming an item: shown only when the item is in the table.
void ItemNotice(uint8_t type, uint8_t typeId, int32_t message)
{
    const ITEM_INFO* info = ThePlayerData->GameTables.GetItemInfo(type, typeId);
    // An item missing from the table produces no notice, and its name argument is not set.
    if (!info)
        return;
    char marked[160] = {};
    ColourMarked(marked, sizeof marked, info->Name ? info->Name : "", itemfields::Grade(*info));
    SetMsgArg(MsgArgI, marked);
    ShowSysMsg(kNoticeType, message);
}

// The inventory slot a register answer names, null (and logged) outside bags 0..5 and slots
// 0..23.
ITEM_DATA* RegisteredSlot(CPlayerData& pd, uint32_t bag, uint32_t slot)
{
    if (bag < uint32_t(BagCount) && slot < uint32_t(BagSlotCount))
        return &pd.Bags[bag][slot];
    DefaultLogger.PrintReport(
        TQLOG_WARN, "CNetWork::OnAuctionPacket", __FILE__, __LINE__,
        "auction register answer naming bag %u slot %u outside the bags: bags left as they were", bag, slot);
    return nullptr;
}

uint32_t FirstAuctionId(int32_t type)
{
    // Gives 0 for an empty list; ContinueClaimChain checks the list is non-empty before sending,
    // so that 0 is not sent from there.
    const AUCTION_DATA* first = Records().RecordAt(type, 0);
    return first ? first->AuctionId : 0;
}

// After a successful claim under a claim-all command: the next claim is asked for, or the chain
// ends; a chain that ended (or none) shows its success text.
void ContinueClaimChain(INetWorkInterface* window, int32_t chainCommand, int32_t listType,
                        void (*send)(uint32_t), int32_t doneText)
{
    if (!window)
        return;
    // Under the claim-all command, an emptied list resets the pending command to 0, which lets the
    // check below show doneText; otherwise the claim for the list's first record is sent and the
    // command stays pending, so no text yet. For example, with two money claims under claim-all,
    // the first answer removes one and asks for the other, and the second answer empties the list
    // and shows doneText.
    if (window->AuctionPendingCommand() == chainCommand)
    {
        if (!Records().RecordAt(listType, 0))
            window->AuctionSetPendingCommand(0);
        else
        {
            send(FirstAuctionId(listType));
            window->AuctionBeginRequest(false);
        }
    }
    // A single claim (pending 0) shows doneText at once; a different nonzero pending command shows
    // nothing.
    if (window->AuctionPendingCommand() == 0)
        window->AuctionShowMessage(doneText);
}

void SearchPage(uint16_t opcode, PacketReader& reader)
{
    // Bytes 0 and 1 go to AuctionBeginSearchPage; byte 2 is the record count.
    uint8_t head[3];
    if (!ReadAuctionBody(reader, head, sizeof head))
        return;
    // The records are read before the window checks, so the packet is consumed even when no page
    // is shown.
    const std::vector<Record<kAuctionOfferSize>> records =
        ReadWholeRecords<kAuctionOfferSize>(reader, head[2]);
    // The window is used directly rather than through Window(): results are taken when it exists
    // or is open for results.
    INetWorkInterface* window = NetWorkInterface;
    if (!window->AuctionExists() && !window->AuctionOpenForResults())
        return;
    window->AuctionAnswered();
    // Only opcode 0x1C03 under the previous-page command is reversed; the pending command is
    // cleared before the search-page check, so it is cleared even when no page exists.
    const bool reversed = opcode == 0x1C03 && window->AuctionPendingCommand() == kPreviousPageCommand;
    if (reversed)
        window->AuctionSetPendingCommand(0);
    if (!window->AuctionSearchPageExists())
        return;
    window->AuctionClearSelection();
    window->AuctionBeginSearchPage(head[0], head[1]);
    if (!reversed)
    {
        for (const auto& r : records)
            window->AuctionAddSearchResult(Bytes<kAuctionOfferSize>(r.data()));
        return;
    }
    // The page is filled from the last record to the first, skipping records whose first 32-bit
    // field is 0: records A, B (field 0), C are added as C, A.
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (AnswerFields(r->data(), r->size()).U32(0) != 0)
            window->AuctionAddSearchResult(Bytes<kAuctionOfferSize>(r->data()));
}

void InterestList(PacketReader& reader)
{
    // Read before the window check, so the records are consumed either way.
    const std::vector<Record<kAuctionOfferSize>> records = ReadCountedRecords<kAuctionOfferSize>(reader);
    INetWorkInterface* window = Answered();
    if (!window || !window->AuctionInterestPageExists())
        return;
    window->AuctionClearSelection();
    window->AuctionBeginInterestPage();
    for (const auto& r : records)
        window->AuctionAddInterestRecord(Bytes<kAuctionOfferSize>(r.data()));
}

void Registered(PacketReader& reader)
{
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    if (result == 0)
    {
        // The layout is bag at 0, slot at 1, count taken at 2, the new money total at 3..6, and
        // the selling record from 7.
        uint8_t body[7 + kAuctionSellingSize];
        if (!ReadAuctionBody(reader, body, sizeof body))
            return;
        const AnswerFields f(body, sizeof body);
        CPlayerData& pd = *ThePlayerData;
        // Money is set even when the named slot is outside the bags.
        pd.Money = f.U32(3);
        if (ITEM_DATA* slot = RegisteredSlot(pd, f.U8(0), f.U8(1)))
        {
            // A count at or above the slot's empties it instead of wrapping.
            if (f.U8(2) >= slot->Count)
                slot->Clear();
            else
                slot->Count = uint8_t(slot->Count - f.U8(2));
        }
        // The selling record is added only while the selling list is marked loaded.
        if (Records().SellingLoaded)
            Records().AddSelling(Bytes<kAuctionSellingSize>(body + 7));
    }
    // Answered runs after the state changes; a nonzero result reads no body and shows the failure
    // text.
    ShowMessage(Answered(), result == 0 ? 7116 : 7117);
}

void SaleCancelled(PacketReader& reader)
{
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    if (result == 0)
    {
        uint8_t claim[kAuctionItemClaimSize];
        if (!ReadAuctionBody(reader, claim, sizeof claim))
            return;
        // The claim's first 32-bit field is the auction id removed from the selling list; the same
        // bytes then join the item claims.
        Records().Remove(AuctionSelling, AnswerFields(claim, sizeof claim).U32(0));
        if (Records().ItemClaimLoaded)
            Records().AddItemClaim(Bytes<kAuctionItemClaimSize>(claim));
    }
    ShowMessage(Answered(), result == 0 ? 7119 : 7120);
}

void BoughtOut(PacketReader& reader)
{
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    if (result == 0)
    {
        // The new money total comes first, then an item claim record whose first 32-bit field is
        // the auction id.
        uint8_t body[4 + kAuctionItemClaimSize];
        if (!ReadAuctionBody(reader, body, sizeof body))
            return;
        const AnswerFields f(body, sizeof body);
        ThePlayerData->Money = f.U32(0);
        // The bought record leaves both the search results and the bidding list.
        Records().Remove(AuctionSearchResults, f.U32(4));
        Records().Remove(AuctionBidding, f.U32(4));
        if (Records().ItemClaimLoaded)
            Records().AddItemClaim(Bytes<kAuctionItemClaimSize>(body + 4));
    }
    ShowMessage(Answered(), ResultText(result, {{0, 7111}, {1, 7107}, {2, 7108}, {3, 7102}}));
}

void BidAnswered(PacketReader& reader)
{
    // The auction id is at 0..3 and the result at 4.
    uint8_t head[5];
    if (!ReadAuctionBody(reader, head, sizeof head))
        return;
    const AnswerFields h(head, sizeof head);
    const uint32_t auctionId = h.U32(0);
    const uint8_t result = h.U8(4);
    if (result == 0)
    {
        uint8_t body[4 + kAuctionOfferSize];
        if (!ReadAuctionBody(reader, body, sizeof body))
            return;
        const AnswerFields f(body, sizeof body);
        ThePlayerData->Money = f.U32(0);
        if (AUCTION_DATA* shown = Records().Find(AuctionSearchResults, auctionId))
            shown->FirstPrice = f.U32(4 + 4);
        if (Records().BiddingLoaded)
            Records().AddBidding(Bytes<kAuctionOfferSize>(body + 4));
    }
    else if (result == kBidRaised)
    {
        uint8_t price[4];
        if (!ReadAuctionBody(reader, price, sizeof price))
            return;
        if (AUCTION_DATA* shown = Records().Find(AuctionSearchResults, auctionId))
            shown->FirstPrice = AnswerFields(price, sizeof price).U32(0);
    }
    ShowMessage(
        Answered(),
        ResultText(result, {{0, 7106}, {1, 7107}, {2, 7108}, {3, 7109}, {4, 7102}, {kBidRaised, 7104}}));
}

void MoneyClaimed(PacketReader& reader)
{
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    if (result != 0)
    {
        ShowMessage(Answered(), 7124);
        return;
    }
    // The claim's auction id is at 0..3 and the new money total at 4..7.
    uint8_t body[8];
    if (!ReadAuctionBody(reader, body, sizeof body))
        return;
    const AnswerFields f(body, sizeof body);
    CPlayerData& pd = *ThePlayerData;
    // Computed before the assignment below, as the new total minus the money held: 1500 held and
    // 2000 reported gives 500.
    const uint32_t gain = f.U32(4) - pd.Money;
    pd.Money = f.U32(4);
    char formatted[64] = {};
    CPlayerData::FormatMoney(gain, formatted, sizeof formatted, 0);
    char marked[128] = {};
    ColourMarked(marked, sizeof marked, formatted, 0);
    SetMsgArg(MsgArgB, marked);
    ShowSysMsg(kNoticeType, 53);
    // Removed before ContinueClaimChain, so the next claim asked for is the list's new first
    // record.
    Records().Remove(AuctionMoneyClaims, f.U32(0));
    ContinueClaimChain(Answered(), kClaimAllMoneyCommand, AuctionMoneyClaims, &SendAuction_ClaimMoney, 7123);
}

void InterestAdded(PacketReader& reader)
{
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    // Zero-filled, and read only when the result is 0.
    Record<kAuctionOfferSize> record{};
    if (result == 0 && !ReadAuctionBody(reader, record.data(), record.size()))
        return;
    INetWorkInterface* window = Answered();
    // The record goes to the window only, not to the player data's lists.
    if (window && result == 0)
        window->AuctionAddInterestRecord(Bytes<kAuctionOfferSize>(record.data()));
    ShowMessage(window, ResultText(result, {{0, 7125}, {1, 7126}, {2, 7127}, {3, 7128}}));
}

void InterestRemoved(PacketReader& reader)
{
    uint8_t body[5];
    if (!ReadAuctionBody(reader, body, sizeof body))
        return;
    // The window is told of the answer whatever the result; the interest record leaves the list
    // only when byte 4 is 0.
    Answered();
    const AnswerFields f(body, sizeof body);
    if (f.U8(4) == 0)
        Records().Remove(AuctionInterest, f.U32(0));
}

void InterestCleared(PacketReader& reader)
{
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    Answered();
    // ListOfType can give null, and then nothing is cleared.
    AuctionList* interest = Records().ListOfType(AuctionInterest);
    if (result == 0 && interest)
        interest->clear();
}

// A sold or returned own offer, a won or outbid bid: the record leaves `from` and its claim joins
// the claim list while that is loaded.
template <size_t N>
void ClaimNotice(PacketReader& reader, int32_t from, size_t itemAt,
                 void (CAuctionRecords::*add)(std::span<const uint8_t, N>), uint8_t loaded, int32_t message)
{
    // The first 32-bit field is the auction id; the item's type and typeId are the two bytes at
    // `itemAt`.
    uint8_t record[N];
    if (!ReadAuctionBody(reader, record, sizeof record))
        return;
    const AnswerFields f(record, sizeof record);
    Records().Remove(from, f.U32(0));
    // `loaded` is the flag's value read at the dispatch, before this record was read.
    if (loaded)
        (Records().*add)(Bytes<N>(record));
    ItemNotice(f.U8(itemAt), f.U8(itemAt + 1), message);
}

void OfferBid(PacketReader& reader)
{
    // The auction id is at 0..3, the price at 4..7, and the item type and typeId at 8 and 9; byte
    // 10 is read but never used.
    uint8_t body[11];
    if (!ReadAuctionBody(reader, body, sizeof body))
        return;
    const AnswerFields f(body, sizeof body);
    // The price changes only for an offer already in the selling list, but the notice is shown
    // either way when the item is known.
    if (AUCTION_DATA* own = Records().Find(AuctionSelling, f.U32(0)))
        own->FirstPrice = f.U32(4);
    char price[64] = {};
    CPlayerData::FormatMoney(f.U32(4), price, sizeof price, 0);
    // The price argument is set here and the item name argument inside ItemNotice, before the
    // message is shown.
    SetMsgArg(MsgArgB, price);
    ItemNotice(f.U8(8), f.U8(9), 7132);
}

void ServerNotice(PacketReader& reader)
{
    uint8_t kind = 0;
    if (!ReadAuctionBody(reader, &kind, 1))
        return;
    // Other kinds are consumed and ignored.
    if (kind == 0)
        ShowSysMsg(kServerNoticeType, 7135);
    else if (kind == 1)
        ShowSysMsg(kServerNoticeType, 7136);
}

} // namespace auctionanswers
} // namespace

void CNetWork::OnAuctionPacket(uint16_t opcode, PacketReader& reader)
{
    using namespace auctionanswers;
    // Unknown opcodes return without reading anything.
    switch (opcode)
    {
    case 0x1C01:
    case 0x1C02:
    case 0x1C03:
        return SearchPage(opcode, reader);
    case 0x1C04:
        // The list fetches append each whole record; nothing here clears a list first or sets its
        // loaded flag.
        for (const auto& r : ReadCountedRecords<kAuctionSellingSize>(reader))
            Records().AddSelling(Bytes<kAuctionSellingSize>(r.data()));
        return;
    case 0x1C05:
        for (const auto& r : ReadCountedRecords<kAuctionOfferSize>(reader))
            Records().AddBidding(Bytes<kAuctionOfferSize>(r.data()));
        return;
    case 0x1C06:
        for (const auto& r : ReadCountedRecords<kAuctionItemClaimSize>(reader))
            Records().AddItemClaim(Bytes<kAuctionItemClaimSize>(r.data()));
        return;
    case 0x1C07:
        for (const auto& r : ReadCountedRecords<kAuctionMoneyClaimSize>(reader))
            Records().AddMoneyClaim(Bytes<kAuctionMoneyClaimSize>(r.data()));
        return;
    case 0x1C08:
        return Registered(reader);
    case 0x1C09:
        return SaleCancelled(reader);
    case 0x1C0A:
        return BoughtOut(reader);
    case 0x1C0B:
        return BidAnswered(reader);
    case 0x1C0C:
        return OnAuctionItemClaimed(reader);
    case 0x1C0D:
        return MoneyClaimed(reader);
    case 0x1C0E:
        // 21 and 9 are the byte offsets of the item type within a money claim record and an item
        // claim record.
        return ClaimNotice<kAuctionMoneyClaimSize>(
            reader, AuctionSelling, 21, &CAuctionRecords::AddMoneyClaim, Records().MoneyClaimLoaded, 7130);
    case 0x1C0F:
        return ClaimNotice<kAuctionItemClaimSize>(reader, AuctionSelling, 9, &CAuctionRecords::AddItemClaim,
                                                  Records().ItemClaimLoaded, 7131);
    case 0x1C10:
        return OfferBid(reader);
    case 0x1C11:
        return ClaimNotice<kAuctionItemClaimSize>(reader, AuctionBidding, 9, &CAuctionRecords::AddItemClaim,
                                                  Records().ItemClaimLoaded, 7133);
    case 0x1C12:
        return ClaimNotice<kAuctionMoneyClaimSize>(
            reader, AuctionBidding, 21, &CAuctionRecords::AddMoneyClaim, Records().MoneyClaimLoaded, 7134);
    case 0x1C13:
        return ServerNotice(reader);
    case 0x1C14:
        return InterestList(reader);
    case 0x1C15:
        return InterestAdded(reader);
    case 0x1C16:
        return InterestRemoved(reader);
    case 0x1C17:
        return InterestCleared(reader);
    default:
        return;
    }
}

// A claimed item goes to the inventory exactly as a picked-up item (with the pick-up's own checks
// of the place), then leaves the item claims.
void CNetWork::OnAuctionItemClaimed(PacketReader& reader)
{
    using namespace auctionanswers;
    uint8_t result = 0;
    if (!ReadAuctionBody(reader, &result, 1))
        return;
    if (result != 0)
    {
        ShowMessage(Answered(), 7122);
        return;
    }
    // The claim's auction id is at 0..3, the pick-up fields at 4..16 (with a 16-bit field at
    // 9..10), and a 20-byte text at 17..36; byte 37 is not read.
    uint8_t body[38];
    if (!ReadAuctionBody(reader, body, sizeof body))
        return;
    const AnswerFields f(body, sizeof body);
    char text[21] = {};
    // Only 20 bytes are copied into the 21-byte zeroed buffer, so the text always ends with a
    // zero.
    std::memcpy(text, body + 17, sizeof text - 1);
    OnItem_Pickup(f.U8(4), f.U8(5), f.U8(6), f.U8(7), f.U8(8), f.U16(9), f.U8(11), f.U8(12), f.U8(13),
                  f.U8(14), f.U8(15), f.U8(16), text);
    // The claim leaves the list after the pick-up and before ContinueClaimChain, which then asks
    // for the new first claim.
    Records().Remove(AuctionItemClaims, f.U32(0));
    ContinueClaimChain(Answered(), kClaimAllItemsCommand, AuctionItemClaims, &SendAuction_ClaimItem, 7121);
}
