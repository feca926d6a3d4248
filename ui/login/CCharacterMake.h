#pragma once

#include <cstdint>

// The character creation for one slot. Until it exists it shows nothing: Update asks to be drawn.
class CCharacterMake
{
public:
    explicit CCharacterMake(int32_t slot) : Slot(slot) {}
    virtual ~CCharacterMake() = default;

    virtual int32_t LoadScene() { return 1; }
    // 0 or 1 back to the selection, 2 draw.
    virtual int32_t Update() { return 2; }
    virtual void Render() {}

    int32_t Slot = 0;
};
