#pragma once

#include <cstdint>

// One card of the card game: its value, which side shows and its half turn. A flip request turns
// it by half a circle at a fixed speed; at the end the other side shows and the angle settles on
// 0 (face up) or pi (face down), whatever angle the turn started from.
class CGameCard
{
public:
    static constexpr float kPi = 3.14159265f;
    // 1300 degrees per second.
    static constexpr float kFlipSpeed = 22.68928f;

    // Face down at pi, no turn asked for or running.
    void Reset();
    // One frame of `elapsed` seconds; true when a turn started in it (the caller plays its sound).
    bool Update(float elapsed);

    int32_t value = 0;
    uint8_t faceUp = 0;
    uint8_t flipRequested = 0;
    uint8_t flipping = 0;
    float angle = kPi;
    float targetAngle = 0.0f;
};
