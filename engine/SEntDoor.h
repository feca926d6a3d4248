#pragma once

// A door: a static prop that slides (types 0..3, offset in units, speed in units per second) or
// swings (types 4..7, angle in degrees, speed in degrees per 100 ms) open and closed, alone or
// together with the doors linked to it. Types above 7 never move. A door starts closed.

#include <cstdint>

#include "engine/SEntStatic.h"

class SEntDoor : public SEntStatic
{
public:
    SEntDoor() = default;
    ~SEntDoor() override;

    // Unlinks the door and restores every default (the door lists reuse pooled doors).
    void Reset();
    // Unlinks other and both partners of this door, then links this -> other.
    void LinkPair(SEntDoor* other);
    // Clears the partners' links back to this door and this door's links.
    void Unlink();
    // False while the door moves; otherwise starts closing an open door or opening a closed one
    // (with its linked doors) and returns true.
    bool Activate();
    void StartOpen();
    void StartClose();
    // The placement moved by the slide offset or turned by the swing angle.
    GfxMatrix GetWorldMatrix() const;

    void Update(int32_t elapsedMs) override;
    void Render() override;

    int32_t index = 0;
    int32_t type = 0;
    float openAngle = 90.0f; // degrees
    float slideDistance = 3.0f;
    float slideSpeed = 1.0f;  // units per second
    float swingSpeed = 12.0f; // degrees per 100 ms
    int32_t autoClose = 1;
    int32_t autoCloseDelay = 30000; // ms
    int32_t extra1 = 0;             // from the world file, not used here
    int32_t extra2 = 0;
    SEntDoor* prevPartner = nullptr;
    SEntDoor* nextPartner = nullptr;
    float swingAngle = 0; // degrees
    float slideOffset = 0;
    uint8_t open = 0;
    uint8_t moving = 0;
    int32_t autoCloseTimer = 0; // ms

private:
    void Start(uint8_t targetOpen);
    void Move(float& value, float step, float limit);
};
