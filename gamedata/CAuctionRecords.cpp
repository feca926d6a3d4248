/*
 * Holds the player's auction records and maps an auction type number to the list that serves it.
 * Types 1 to 4 are the four owned lists, each offered only while its loaded flag is set. Types 0
 * and 5 are the window's lists, lent through SetWindowLists. Remove, Find and RecordAt all resolve
 * their list through ListOfType, so an unloaded or absent list makes them do nothing or return
 * null. Records are held by unique_ptr, so erase and clear destroy them.
 */
#include "gamedata/CAuctionRecords.h"

#include <algorithm>

namespace
{
namespace auctionrecords
{

// Linear search from the front, so only the first record with the id is found and later duplicates
// are never reached; returns list.end() when none matches.
AuctionList::iterator FindInList(AuctionList& list, uint32_t auctionId)
{
    return std::find_if(list.begin(), list.end(),
                        [auctionId](const std::unique_ptr<AUCTION_DATA>& r)
                        { return r->AuctionId == auctionId; });
}

} // namespace auctionrecords
} // namespace

void CAuctionRecords::AddSelling(AuctionSellingBytes record)
{
    SellingList.push_back(ReadAuctionSelling(record));
}

void CAuctionRecords::AddBidding(AuctionOfferBytes record)
{
    BiddingList.push_back(ReadAuctionOffer(record));
}

void CAuctionRecords::AddItemClaim(AuctionItemClaimBytes record)
{
    ItemClaimList.push_back(ReadAuctionItemClaim(record));
}

void CAuctionRecords::AddMoneyClaim(AuctionMoneyClaimBytes record)
{
    MoneyClaimList.push_back(ReadAuctionMoneyClaim(record));
}

void CAuctionRecords::SetWindowLists(AuctionList* searchResults, AuctionList* interest)
{
    m_windowSearch = searchResults;
    m_windowInterest = interest;
}

AuctionList* CAuctionRecords::ListOfType(int32_t type)
{
    // An unloaded owned list answers null rather than an empty list, so callers cannot tell it
    // from an unknown type.
    switch (type)
    {
    case AuctionSearchResults:
        return m_windowSearch;
    case AuctionSelling:
        return SellingLoaded ? &SellingList : nullptr;
    case AuctionBidding:
        return BiddingLoaded ? &BiddingList : nullptr;
    case AuctionItemClaims:
        return ItemClaimLoaded ? &ItemClaimList : nullptr;
    case AuctionMoneyClaims:
        return MoneyClaimLoaded ? &MoneyClaimList : nullptr;
    case AuctionInterest:
        return m_windowInterest;
    default:
        return nullptr;
    }
}

void CAuctionRecords::Remove(int32_t type, uint32_t auctionId)
{
    AuctionList* list = ListOfType(type);
    if (!list)
        return;
    const auto found = auctionrecords::FindInList(*list, auctionId);
    if (found != list->end())
        list->erase(found);
}

AUCTION_DATA* CAuctionRecords::Find(int32_t type, uint32_t auctionId)
{
    AuctionList* list = ListOfType(type);
    if (!list)
        return nullptr;
    const auto found = auctionrecords::FindInList(*list, auctionId);
    return found != list->end() ? found->get() : nullptr;
}

AUCTION_DATA* CAuctionRecords::RecordAt(int32_t type, int32_t index)
{
    AuctionList* list = ListOfType(type);
    // The negative test runs before the size_t cast; -1 is refused here instead of wrapping to a
    // huge index.
    if (!list || index < 0 || size_t(index) >= list->size())
        return nullptr;
    return (*list)[size_t(index)].get();
}

void CAuctionRecords::Clear()
{
    SellingLoaded = 0;
    BiddingLoaded = 0;
    ItemClaimLoaded = 0;
    MoneyClaimLoaded = 0;
    SellingList.clear();
    BiddingList.clear();
    ItemClaimList.clear();
    MoneyClaimList.clear();
}
