#pragma once

#include <cstdint>

// The character selection. Until it exists it shows nothing: Update asks to be drawn.
class CCharacterSelect
{
public:
    CCharacterSelect() = default;
    virtual ~CCharacterSelect() = default;

    // 0 on failure.
    virtual int32_t Init() { return 1; }
    // 0 quit, 1 enter the world, 2 draw, 3 nothing, 4 faction choice, 5 + slot create.
    virtual int32_t Update() { return 2; }
    virtual void Render() {}
};
