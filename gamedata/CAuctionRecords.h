#pragma once

// The auction records the player's data keeps: the four lists of the player's own auctions (own
// offers, own bids, items and money to claim) with their loaded flags, and the auction window's two
// lists (search results, interest list), which the window lends while it exists.

#include <cstdint>

#include "gamedata/AuctionLists.h"

class CAuctionRecords
{
public:
    // A list's loaded flag is set when its fetch is sent and cleared only by Clear; answers and
    // notices add to a list only while it is loaded.
    AuctionList SellingList;
    AuctionList BiddingList;
    AuctionList ItemClaimList;
    AuctionList MoneyClaimList;
    uint8_t SellingLoaded = 0;
    uint8_t BiddingLoaded = 0;
    uint8_t ItemClaimLoaded = 0;
    uint8_t MoneyClaimLoaded = 0;

    // Build a record and append it to lists 1 to 4 (no loaded flag is checked here).
    void AddSelling(AuctionSellingBytes record);
    void AddBidding(AuctionOfferBytes record);
    void AddItemClaim(AuctionItemClaimBytes record);
    void AddMoneyClaim(AuctionMoneyClaimBytes record);

    // The auction window lends its search and interest lists while it exists (null for none).
    void SetWindowLists(AuctionList* searchResults, AuctionList* interest);

    // The list of a type: null for a type outside 0..5, for lists 1..4 while not loaded and for
    // lists 0 and 5 while no auction window exists.
    AuctionList* ListOfType(int32_t type);

    // Deletes the first record of the list whose auction id matches; nothing when none does or
    // the list is unavailable (ListOfType).
    void Remove(int32_t type, uint32_t auctionId);

    // The first record of the list whose auction id matches, or null.
    AUCTION_DATA* Find(int32_t type, uint32_t auctionId);

    // The record at an index of a list, or null when the list is unavailable or the index is not
    // in it.
    AUCTION_DATA* RecordAt(int32_t type, int32_t index);

    // Clears the four loaded flags, then deletes every record of lists 1 to 4 (the window's lists
    // stay the window's).
    void Clear();

private:
    AuctionList* m_windowSearch = nullptr;
    AuctionList* m_windowInterest = nullptr;
};
