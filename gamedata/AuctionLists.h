#pragma once

// The client's copies of the auction records it shows: one record type, the four process-wide
// lists (own offers, own bids, items and money to claim) with their loaded flags, and the window's
// two lists (search results, interest list) while the auction window exists. The records are
// built from the server's fixed-size records field by field; a list owns its records.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "gamedata/PlayerDataRecords.h"

struct AUCTION_DATA
{
    // Type, type id, count, durability, gems and the first 20 bytes of the craft text; the rest 0.
    ITEM_DATA Item;
    uint32_t AuctionId = 0;
    // Packed end of the auction, or of the claim period for claims.
    uint32_t EndTime = 0;
    // The claim kind of item and money claims, 0 elsewhere.
    uint8_t State = 0;
    // Current price and buy-out price; the two amounts of a money claim; 0 for item claims.
    uint32_t FirstPrice = 0;
    uint32_t SecondPrice = 0;
    // The last field of an own-offer record, kept as received.
    uint32_t Extra = 0;
};

using AuctionList = std::vector<std::unique_ptr<AUCTION_DATA>>;

// The list types the windows store with a selection.
enum AuctionListType : int32_t
{
    AuctionSearchResults = 0,
    AuctionSelling = 1,
    AuctionBidding = 2,
    AuctionItemClaims = 3,
    AuctionMoneyClaims = 4,
    AuctionInterest = 5,
};

// The server's record sizes.
constexpr size_t kAuctionOfferSize = 48;
constexpr size_t kAuctionSellingSize = 52;
constexpr size_t kAuctionItemClaimSize = 41;
constexpr size_t kAuctionMoneyClaimSize = 53;

using AuctionOfferBytes = std::span<const uint8_t, kAuctionOfferSize>;
using AuctionSellingBytes = std::span<const uint8_t, kAuctionSellingSize>;
using AuctionItemClaimBytes = std::span<const uint8_t, kAuctionItemClaimSize>;
using AuctionMoneyClaimBytes = std::span<const uint8_t, kAuctionMoneyClaimSize>;

// Records built from the server's layouts.
std::unique_ptr<AUCTION_DATA> ReadAuctionOffer(AuctionOfferBytes record);
std::unique_ptr<AUCTION_DATA> ReadAuctionSelling(AuctionSellingBytes record);
std::unique_ptr<AUCTION_DATA> ReadAuctionItemClaim(AuctionItemClaimBytes record);
std::unique_ptr<AUCTION_DATA> ReadAuctionMoneyClaim(AuctionMoneyClaimBytes record);

// The process-wide lists. A list's loaded flag is set when its fetch is sent and cleared only by
// ClearAuctionLists; answers and notices add to a list only while it is loaded.
extern AuctionList AuctionSellingList;
extern AuctionList AuctionBiddingList;
extern AuctionList AuctionItemClaimList;
extern AuctionList AuctionMoneyClaimList;
extern uint8_t AuctionSellingLoaded;
extern uint8_t AuctionBiddingLoaded;
extern uint8_t AuctionItemClaimLoaded;
extern uint8_t AuctionMoneyClaimLoaded;

// Build a record and append it to lists 1 to 4 (no loaded flag is checked here).
void AddAuctionSelling(AuctionSellingBytes record);
void AddAuctionBidding(AuctionOfferBytes record);
void AddAuctionItemClaim(AuctionItemClaimBytes record);
void AddAuctionMoneyClaim(AuctionMoneyClaimBytes record);

// The auction window lends its search and interest lists while it exists (null for none).
void SetAuctionWindowLists(AuctionList* searchResults, AuctionList* interest);

// The list of a type: null for a type outside 0..5, for lists 1..4 while not loaded and for
// lists 0 and 5 while no auction window exists.
AuctionList* AuctionListOfType(int32_t type);

// Deletes the first record of the list whose auction id matches; nothing when none does or the
// list is unavailable (AuctionListOfType).
void RemoveAuctionRecord(int32_t type, uint32_t auctionId);

// The first record of the list whose auction id matches, or null.
AUCTION_DATA* FindAuctionRecord(int32_t type, uint32_t auctionId);

// The record at an index of a list, or null when the list is unavailable or the index is not in
// it.
AUCTION_DATA* AuctionRecordAt(int32_t type, int32_t index);

// Clears the four loaded flags, then deletes every record of lists 1 to 4.
void ClearAuctionLists();
