// The gambler's bet answer, the card game's step answers and the bet-cost table. Each answer only
// latches its values and its number into GambleState; the gambler window and the card game poll
// it once per frame and clear the number before their next request, so one answer is outstanding
// at a time and a later answer in the same frame replaces an earlier one.
#include "gamedata/GambleState.h"
#include "net/handlers/CNetWork.h"

namespace
{

constexpr int32_t kGambleCostBytes = 4;

uint32_t GambleLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

void CNetWork::OnGamble_Bet(uint32_t result)
{
    GambleState.Result = uint8_t(result);
    GambleState.AnswerCode = 1;
}

void CNetWork::OnGamble_3102(uint32_t result, uint32_t amount, uint32_t amount2)
{
    GambleState.Result = uint8_t(result);
    GambleState.Amount = amount;
    GambleState.SecondAmount = amount2;
    GambleState.AnswerCode = 2;
}

void CNetWork::OnGamble_3103(uint32_t result, const uint8_t* cards, uint32_t card, uint32_t amount,
                             uint32_t extra)
{
    GambleState.Result = uint8_t(result);
    for (int32_t i = 0; i < 9; ++i)
        GambleState.Grid[i] = cards[i];
    GambleState.CardValue = uint8_t(card);
    GambleState.Amount = amount;
    GambleState.ResetFlag = uint8_t(extra);
    GambleState.AnswerCode = 3;
}

void CNetWork::OnGamble_3104(uint32_t card)
{
    GambleState.CardValue = uint8_t(card);
    GambleState.AnswerCode = 4;
}

void CNetWork::OnGamble_3105()
{
    GambleState.AnswerCode = 5;
}

void CNetWork::OnGamble_3106(uint32_t amount)
{
    GambleState.Amount = amount;
    GambleState.AnswerCode = 6;
}

void CNetWork::OnGamble_3107(uint32_t card, uint32_t result, uint32_t amount)
{
    GambleState.CardValue = uint8_t(card);
    GambleState.Result = uint8_t(result);
    GambleState.Amount = amount;
    GambleState.AnswerCode = 7;
}

void CNetWork::OnGamble_3108(uint32_t card)
{
    GambleState.CardValue = uint8_t(card);
    GambleState.AnswerCode = 8;
}

void CNetWork::OnGamble_3109()
{
    GambleState.AnswerCode = 9;
}

// The seven costs, level 0 first; the unpacker hands over exactly 28 bytes.
void CNetWork::OnGamble_BetCosts(const uint8_t* costs)
{
    for (int32_t i = 0; i < GambleBetLevels; ++i)
        GambleBetCosts[i] = GambleLe32(costs + i * kGambleCostBytes);
}
