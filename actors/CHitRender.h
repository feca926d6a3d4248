#pragma once

#include <cstdint>

// A floating hit number or label. Until the numbers are drawn it keeps what the world gives it
// and reports that it has faded.
class CHitRender
{
public:
    CHitRender() = default;
    virtual ~CHitRender() = default;
    CHitRender(const CHitRender&) = delete;
    CHitRender& operator=(const CHitRender&) = delete;

    // One frame; false once the number has faded and may be deleted.
    virtual bool Update() { return false; }
    // Releases the digit texture every number shares.
    static bool LoadDigits() { return true; }
    static void ReleaseDigits() {}

    float Position[3] = {};
    uint16_t Value = 0;
    uint8_t ResultKind = 0;
    uint8_t ColourClass = 0;
    float DigitHalfWidth = 0.1f;
    float Alpha = 1.0f;
    float Life = 1.0f;
};
