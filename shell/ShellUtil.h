#pragma once

#include <cstdint>

// Random numbers from the run-time library's generator (seeded once at start-up; main thread).
// RandomInt(a, b): a when a == b, else a + rand() mod (|b - a| + 1).
int32_t RandomInt(int32_t a, int32_t b);
// a when a == b, else a + (rand() / 32767) * |b - a| in floats.
float RandomFloat(float a, float b);

// True when the byte begins a character of more than one byte in the region's encoding; the
// character's length in bytes goes to length (1 when false).
bool IsLeadByte(uint8_t byte, int32_t& length);

// The Windows code page of the service region's texts (0 = the system's default code page).
int32_t GetRegionCodePage();
