/*
 * Wraps the platform random generator and the region text codec for the shell's callers.
 */
#include "shell/ShellUtil.h"

#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"

#include <cstdlib>

int32_t RandomInt(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    // Computed in 64 bits so that |b - a| + 1 cannot overflow; with a = 2 and b = 5, n = 4 and the
    // result is a plus Rand() mod 4.
    int64_t n = std::llabs(int64_t(b) - int64_t(a)) + 1;
    return static_cast<int32_t>(a + platform::Rand() % n);
}

float RandomFloat(float a, float b)
{
    if (a == b)
        return a;
    // Divides in double before narrowing to float.
    float r = static_cast<float>(platform::Rand() / 32767.0);
    float span = b > a ? b - a : a - b;
    return a + r * span;
}

bool IsLeadByte(uint8_t byte, int32_t& length)
{
    length = platform::text::RegionCharBytes(byte);
    return length > 1;
}

int32_t GetRegionCodePage()
{
    return platform::text::RegionCodePage();
}
