// The gambler's bet answer, the card game's step answers and the bet-cost table. Each answer only
// latches its values and its number into the player data's Gamble (the answers arrive only in the
// world, where the player data exists); the gambler window and the card game poll it once per
// frame and clear the number before their next request, so one answer is outstanding at a time
// and a later answer in the same frame replaces an earlier one.
#include "gamedata/CPlayerData.h"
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
    ThePlayerData->Gamble.Result = uint8_t(result);
    ThePlayerData->Gamble.AnswerCode = 1;
}

void CNetWork::OnGamble_3102(uint32_t result, uint32_t amount, uint32_t amount2)
{
    ThePlayerData->Gamble.Result = uint8_t(result);
    ThePlayerData->Gamble.Amount = amount;
    ThePlayerData->Gamble.SecondAmount = amount2;
    ThePlayerData->Gamble.AnswerCode = 2;
}

void CNetWork::OnGamble_3103(uint32_t result, const uint8_t* cards, uint32_t card, uint32_t amount,
                             uint32_t extra)
{
    ThePlayerData->Gamble.Result = uint8_t(result);
    for (int32_t i = 0; i < 9; ++i)
        ThePlayerData->Gamble.Grid[i] = cards[i];
    ThePlayerData->Gamble.CardValue = uint8_t(card);
    ThePlayerData->Gamble.Amount = amount;
    ThePlayerData->Gamble.ResetFlag = uint8_t(extra);
    ThePlayerData->Gamble.AnswerCode = 3;
}

void CNetWork::OnGamble_3104(uint32_t card)
{
    ThePlayerData->Gamble.CardValue = uint8_t(card);
    ThePlayerData->Gamble.AnswerCode = 4;
}

void CNetWork::OnGamble_3105()
{
    ThePlayerData->Gamble.AnswerCode = 5;
}

void CNetWork::OnGamble_3106(uint32_t amount)
{
    ThePlayerData->Gamble.Amount = amount;
    ThePlayerData->Gamble.AnswerCode = 6;
}

void CNetWork::OnGamble_3107(uint32_t card, uint32_t result, uint32_t amount)
{
    ThePlayerData->Gamble.CardValue = uint8_t(card);
    ThePlayerData->Gamble.Result = uint8_t(result);
    ThePlayerData->Gamble.Amount = amount;
    ThePlayerData->Gamble.AnswerCode = 7;
}

void CNetWork::OnGamble_3108(uint32_t card)
{
    ThePlayerData->Gamble.CardValue = uint8_t(card);
    ThePlayerData->Gamble.AnswerCode = 8;
}

void CNetWork::OnGamble_3109()
{
    ThePlayerData->Gamble.AnswerCode = 9;
}

// The seven costs, level 0 first; the unpacker hands over exactly 28 bytes.
void CNetWork::OnGamble_BetCosts(const uint8_t* costs)
{
    for (int32_t i = 0; i < GambleBetLevels; ++i)
        ThePlayerData->GambleBetCosts[i] = GambleLe32(costs + i * kGambleCostBytes);
}
