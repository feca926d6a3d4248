/*
 * Computes the auction money rules (minimum bid, listing fee, money-claim fee), formats an end
 * date, maps category pairs to codes and sends a search built from a filter. Raise and fee amounts
 * are computed in double and clamped to the 32-bit maximum instead of wrapping.
 */
#include "ui/trade/AuctionRules.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "gamedata/PackedTime.h"
#include "net/NetSenders.h"

namespace
{
namespace auctionrules
{
constexpr uint32_t kDurationHours[] = {7, 24, 72, 168};
constexpr int32_t kSubCategories[] = {10, 7, 3, 2, 3};
constexpr int32_t kFirstCode[] = {1, 11, 18, 21, 23};
constexpr double kAmountLimit = 4294967295.0;

uint32_t SaturatedAmount(double value)
{
    // Values at or above 4294967295 become 0xFFFFFFFF; smaller values are truncated toward zero.
    return value >= kAmountLimit ? 0xFFFFFFFFu : uint32_t(value);
}
} // namespace auctionrules
} // namespace

uint32_t AuctionMinimumRaise(uint32_t price)
{
    // Adds 5% of the price, truncated. A price of 1000 gives 1050, and a price of 19 gives 19,
    // since 0.95 truncates to 0.
    const double raise = std::trunc(double(price) * 0.05);
    return auctionrules::SaturatedAmount(double(price) + raise);
}

uint32_t AuctionDurationHours(int32_t durationIndex)
{
    // Indexes outside 0..3 give 0 hours, which makes the register fee 0.
    if (durationIndex < 0 || durationIndex >= int32_t(std::size(auctionrules::kDurationHours)))
        return 0;
    return auctionrules::kDurationHours[durationIndex];
}

uint32_t AuctionRegisterFee(int32_t durationIndex, uint32_t startPrice)
{
    // The fee is hours × 5 × the start price in 500000-unit steps, rounded up. Index 1 (24 h) with
    // a start of 600000 gives 2 units and a fee of 240; a start of 0 costs nothing.
    const double units = std::ceil(double(startPrice) / 500000.0);
    return auctionrules::SaturatedAmount(double(AuctionDurationHours(durationIndex)) * 5.0 * units);
}

uint32_t AuctionMoneyClaimFee(uint32_t secondAmount)
{
    // 2% truncated by the cast, so 1000 yields 20 and 49 yields 0.
    return uint32_t(double(secondAmount) * 0.02);
}

void FormatAuctionEndDate(uint32_t end, int64_t serverTimeOffset, char* out, size_t size)
{
    if (size == 0)
        return;
    // `out` is left empty whenever the time conversion fails.
    out[0] = '\0';
    SYSTEM_TIME date = {};
    DecodePackedTime(end, date);
    SYSTEM_TIME local = {};
    // The server offset is subtracted from the packed end time before converting it to a calendar
    // date.
    if (!TimeToSystemTime(DateToTime(date) - serverTimeOffset, local))
        return;
    // Fields are not zero-padded, so March 7 at 9:05 prints as "3/7 9:5".
    std::snprintf(out, size, "%d/%d %d:%d", local.Month, local.Day, local.Hour, local.Minute);
}

int32_t AuctionCategoryCode(int32_t openCategory, int32_t subCategory)
{
    // Rejects a bad category or a sub-category beyond that category's count with code 0.
    if (openCategory < 0 || openCategory >= int32_t(std::size(auctionrules::kSubCategories)) ||
        subCategory < 0 || subCategory >= auctionrules::kSubCategories[openCategory])
        return 0;
    // Codes run contiguously from 1 to 25; category 2, sub-category 1 gives 18 + 1 = 19.
    return auctionrules::kFirstCode[openCategory] + subCategory;
}

void SendAuctionSearch(const AUCTION_SEARCH_FILTER& filter)
{
    // Equal check boxes give mode 0, only the first gives 1, and only the second gives 2.
    const uint8_t mode = filter.checkBox1 == filter.checkBox2 ? 0 : filter.checkBox1 ? 1 : 2;
    // Max level index 0 means no limit (255); otherwise index × 10, matching the minimum's scale.
    const uint8_t maxLevel = filter.maxLevelIndex == 0 ? 255 : uint8_t(filter.maxLevelIndex * 10);
    // Grade index 6 is sent as 7, index 7 as 255, and the others unchanged.
    const uint8_t grade = filter.gradeIndex == 6   ? 7
                          : filter.gradeIndex == 7 ? 255
                                                   : uint8_t(filter.gradeIndex);
    char name[sizeof filter.name] = {};
    // Copies all but the last byte, so the zero-filled buffer always ends terminated.
    std::memcpy(name, filter.name, sizeof name - 1);
    SendAuction_Search(mode, uint8_t(filter.minLevelIndex * 10), maxLevel, uint8_t(filter.category), grade,
                       name);
}
