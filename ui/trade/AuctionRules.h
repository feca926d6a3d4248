#pragma once

// The auction house's amount and filter rules, shared by its window and its bid and sell windows.

#include <cstddef>
#include <cstdint>

// The least bid above a current price, and the least buy-out above a start price: the price plus
// 5 % of it, computed in double precision and truncated (1,000 gives 1,050; 19 gives 19). Saturates
// at the largest amount.
uint32_t AuctionMinimumRaise(uint32_t price);

// Running hours of duration index 0..3 (7, 24, 72, 168); 0 for any other index.
uint32_t AuctionDurationHours(int32_t durationIndex);

// The registration fee of a start price: hours x 5 x the start price in whole 500,000s, rounded up.
uint32_t AuctionRegisterFee(int32_t durationIndex, uint32_t startPrice);

// The fee kept from a sale's money claim: 2 % of the second amount, truncated.
uint32_t AuctionMoneyClaimFee(uint32_t secondAmount);

// The end date of a record on the client's clock, "%d/%d %d:%d" (month, day, hour, minute, no
// leading zeros): the packed end on the server's clock less the server's lead. Empty when the
// date cannot be converted.
void FormatAuctionEndDate(uint32_t end, int64_t serverTimeOffset, char* out, size_t size);

// The category code of an open category 0..4 and its chosen sub-category; 0 with none open or
// chosen, or a sub-category the category does not have.
int32_t AuctionCategoryCode(int32_t openCategory, int32_t subCategory);

// The search page's filters as the player set them.
struct AUCTION_SEARCH_FILTER
{
    bool checkBox1 = true;
    bool checkBox2 = true;
    int32_t minLevelIndex = 0; // 0..7: level index x 10
    int32_t maxLevelIndex = 0; // 0..7; 0 = no upper limit
    int32_t gradeIndex = 7;    // 0..7; 7 = every grade
    int32_t category = 0;      // category code 0..25
    char name[32] = {};        // the name filter, at most 14 bytes
};

// Sends the search request of the filters: mode 1 or 2 for one ticked box, else 0; levels x 10
// (an upper limit of 0 as 255); grade indexes 0..5 as they are, 6 as 7, 7 as 255; the name with its
// terminator, the rest of its 32 bytes zero.
void SendAuctionSearch(const AUCTION_SEARCH_FILTER& filter);
