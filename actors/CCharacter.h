#pragma once

#include <cstdint>

// A character of the world. Until the actors exist it holds only what the shell moves and resets.
class CCharacter
{
public:
    CCharacter() = default;
    virtual ~CCharacter() = default;

    virtual void AttachEffect(int32_t row, int32_t a, int32_t b)
    {
        (void)row;
        (void)a;
        (void)b;
    }
    virtual void BuildWeaponItems() {}

    float Position[3] = {};
    float PreviousPosition[3] = {};
    int32_t Vitals[3] = {};    // current health, mana, stamina
    int32_t MaxVitals[3] = {};
    uint8_t Mode = 0;
    void* Attachments[2] = {}; // owned attached objects (none yet)
    int32_t State = 0;
    int32_t Motion = 0;
    float MotionTime = 0.0f;
    int32_t MotionValue = 0;
    int32_t CharacterState = 0;
    int32_t MovementMode = 0;
};
