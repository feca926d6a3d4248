#pragma once

// The auction record the client shows, its list type and the readers that build one from the
// server's fixed-size records field by field; a list owns its records. The player data keeps the
// lists (gamedata/CAuctionRecords.h).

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
