#pragma once

#include <cstdint>

// The card mini-game. Until it exists it ends at once and goes back to the world with the money
// it was given.
class CCardGame
{
public:
    CCardGame() = default;
    virtual ~CCardGame() = default;

    virtual int32_t Load() { return 1; }
    // 1 draw, 2 back to the world, 3 quit.
    virtual int32_t Process() { return 2; }
    virtual void Render() {}

    // The player's money as the mini-game leaves it.
    uint32_t Money = 0;
};
