#pragma once

#include <array>
#include <cstdint>

// The gamble answers and the card game's shared values, held by the player data
// (CPlayerData::Gamble): the gamble answer handlers write the answers, the gambler window and the
// card game read them, clear the answer code before each request and keep their own values (bet
// level, dealer height, mode) here between screens.
struct GAMBLE_STATE
{
    // 0 none; otherwise the number of the last answer (1 for 0x3101 ... 9 for 0x3109).
    uint32_t AnswerCode = 0;
    uint8_t Result = 0;    // answers 1, 2, 3 and 7
    uint8_t ResetFlag = 0; // answer 3
    uint8_t Grid[9] = {};  // answer 3, row by row
    uint8_t CardValue = 0; // answers 3 (win flag), 4, 7 and 8
    int32_t BetLevel = 0;  // the accepted level 0..6
    // The accepted bet's stake, later the amount of answers 2, 3, 6 and 7.
    uint32_t Amount = 0;
    uint32_t SecondAmount = 0; // answer 2
    float DealerHeightOffset = 0.0f;
    uint8_t Mode = 1;      // 1 slot mode, 0 card mode
    uint8_t FlipSound = 0; // card flips sound while set
};

constexpr int32_t GambleBetLevels = 7;
// The stake of each bet level until the server replaces all seven (CPlayerData::GambleBetCosts).
using GambleBetCostTable = std::array<uint32_t, GambleBetLevels>;
constexpr GambleBetCostTable DefaultGambleBetCosts = {100, 300, 500, 1000, 1500, 2000, 3000};
