/*
 * Holds two generators. tqRandom48 keeps a 48-bit state in three 16-bit words and steps it by a
 * fixed multiply and add, and the free tqRandom functions all draw from one shared instance of it.
 * tqRandomTT800 keeps 25 words that are regenerated together every 25 outputs and tempered one at
 * a time.
 */
#include "corelibs/tqcommon/tqRandom.h"

#include <climits>
#include <cstdint>
#include <ctime>
#include <functional>
#include <thread>

#include "platform/sys/Clock.h"
#include "platform/sys/Process.h"

// The free functions below share this one state and do no locking of their own.
tqRandom48 tqGlobalRandom(0);

void tqRandom48::Seed(uint32_t seed)
{
    uint32_t s = (seed * 0xA5A573A5u) ^ 0x5A5A5A5Au;
    x0 = static_cast<uint16_t>(s);
    x1 = static_cast<uint16_t>(s >> 16);
    x2 = static_cast<uint16_t>(s);
}

void tqRandom48::Step()
{
    // The multiply and add are done in 16-bit pieces, each carry passed on through the >> 16, so
    // the new state is the result kept to 48 bits.
    uint32_t a = uint32_t(x0) * 0xE66Du + 0x000Bu;
    uint16_t n0 = static_cast<uint16_t>(a);
    a = (a >> 16) + uint32_t(x0) * 0xDEECu + uint32_t(x1) * 0xE66Du;
    uint16_t n1 = static_cast<uint16_t>(a);
    a = (a >> 16) + uint32_t(x2) * 0xE66Du + uint32_t(x1) * 0xDEECu + uint32_t(x0) * 0x0005u;
    uint16_t n2 = static_cast<uint16_t>(a);
    x0 = n0;
    x1 = n1;
    x2 = n2;
}

int32_t tqRandom48::GetInt()
{
    Step();
    // These are the top 31 of the 48 bits, so the result is never negative.
    return static_cast<int32_t>((uint32_t(x2) << 15) + (uint32_t(x1) >> 1));
}

float tqRandom48::GetFloat()
{
    Step();
    double v = double(x2) * (1.0 / 65536.0) + double(x1) * (1.0 / 4294967296.0) +
               double(x0) * (1.0 / 281474976710656.0);
    return static_cast<float>(v);
}

int32_t tqRandom48::GetRange(int32_t lo, int32_t hi)
{
    int32_t n = GetInt();
    int64_t span = int64_t(hi) - int64_t(lo);
    int32_t d = static_cast<int32_t>(static_cast<uint32_t>(span)); // signed 32-bit difference
    if (d == 0)
        return lo;
    // n is never negative, so for hi > lo the result lies in [lo, hi - 1]: (0, 10) gives 0 to 9.
    return static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(n % d));
}

float tqRandom48::GetFloatRange(float lo, float hi)
{
    float f = GetFloat();
    return static_cast<float>(double(lo) + double(f) * (double(hi) - double(lo)));
}

int32_t tqRandom()
{
    return tqGlobalRandom.GetInt();
}
int32_t tqRandomRange(int32_t lo, int32_t hi)
{
    return tqGlobalRandom.GetRange(lo, hi);
}
float tqRandomFloat()
{
    return tqGlobalRandom.GetFloat();
}
float tqRandomFloatRange(float lo, float hi)
{
    return tqGlobalRandom.GetFloatRange(lo, hi);
}

int32_t tqRandomPick(int32_t count, const int32_t* weights)
{
    if (count <= 0 || !weights)
        return 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += weights[i];
    // The sum is kept in 64 bits so it cannot wrap; a total of zero, or one past the int32 range,
    // picks index 0.
    if (sum <= 0 || sum > INT32_MAX)
        return 0;
    int32_t r = tqRandomRange(0, static_cast<int32_t>(sum));
    int64_t running = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        running += weights[i];
        // The first index whose running total passes r wins: weights {1, 3} give index 0 for r = 0
        // and index 1 for r = 1 to 3.
        if (running > r)
            return i;
    }
    return count - 1;
}

namespace
{
// The initial state of the published TT800 reference code.
const uint32_t kTT800Init[25] = {
    0x95F24DAB, 0x0B685215, 0xE76CCAE7, 0xAF3EC239, 0x715FAD23, 0x24A590AD, 0x69E4B5EF,
    0xBF456141, 0x96BC1B7B, 0xA7BDF825, 0xC1DE75B7, 0x8858A9C9, 0x2DA87693, 0xB657F9DD,
    0xFFDC8A9F, 0x8121DA71, 0x8B823ECB, 0x885D05F5, 0x4E20CD47, 0x5A9AD5D9, 0x512C0C03,
    0xEA857CCD, 0x4CC1D30F, 0x8891A8A1, 0xA6B7AADB,
};
} // namespace

void tqRandomTT800::SeedPlain(uint32_t startIndex)
{
    // The fixed state gives the same sequence on each run. A start index of 25 or more becomes 0,
    // and a k below 25 lets the first Next read x[k] without regenerating the state.
    k = startIndex < 25 ? startIndex : 0;
    for (int i = 0; i < 25; ++i)
        x[i] = kTT800Init[i];
    mag[0] = 0;
    mag[1] = 0x8EBFD028u;
}

void tqRandomTT800::Seed(uint32_t startIndex)
{
    SeedPlain(startIndex);
    uint32_t thread = static_cast<uint32_t>(std::hash<std::thread::id>{}(std::this_thread::get_id()));
    // The first five words mix the tick count with thread, process and clock values; the other
    // twenty repeat them under different constants.
    x[0] = platform::GetTickCount() ^ kTT800Init[0];
    x[1] = platform::GetTickCount() ^ thread ^ kTT800Init[1];
    x[2] = platform::GetTickCount() ^ platform::ProcessId() ^ kTT800Init[2];
    x[3] = platform::GetTickCount() ^ static_cast<uint32_t>(std::time(nullptr)) ^ kTT800Init[3];
    x[4] = platform::GetTickCount() ^ static_cast<uint32_t>(std::clock()) ^ kTT800Init[4];
    for (int i = 5; i < 25; ++i)
        x[i] = x[i % 5] ^ kTT800Init[i];
}

void tqRandomTT800::Next()
{
    if (k >= 25)
    {
        for (int i = 0; i < 18; ++i)
            x[i] = x[i + 7] ^ (x[i] >> 1) ^ mag[x[i] & 1];
        // These seven words read x[0] to x[6], which the loop above has already rewritten, so the
        // two loops must run in this order.
        for (int i = 18; i < 25; ++i)
            x[i] = x[i - 18] ^ (x[i] >> 1) ^ mag[x[i] & 1];
        k = 0;
    }
    uint32_t y = x[k];
    y ^= (y << 7) & 0x2B5B2500u;
    y ^= (y << 15) & 0xDB8B0000u;
    y ^= y >> 16;
    output = y;
    ++k;
}
