/*
 * Gives random numbers in a range and tells how many bytes the character starting at a byte takes
 * under the current service region's text rules.
 */
#include "app/ShellUtil.h"

#include "platform/region/ServiceRegion.h"
#include "platform/sys/CrtRand.h"
#include "platform/text/TextCodec.h"

#include <cstdlib>

int32_t RandomInt(int32_t a, int32_t b)
{
    if (a == b)
        return a;
    // n counts the integers from a to b: for a = 3 and b = 5 it is 3, so the result is 3, 4 or 5;
    // the 64-bit difference keeps extreme bounds from overflowing.
    int64_t n = std::llabs(int64_t(b) - int64_t(a)) + 1;
    return static_cast<int32_t>(a + platform::Rand() % n);
}

float RandomFloat(float a, float b)
{
    if (a == b)
        return a;
    // The CRT value is scaled by 32767, so with a = 1 and b = 3 a draw of 32767 gives 3 and a draw
    // of 0 gives 1.
    float r = static_cast<float>(platform::Rand() / 32767.0);
    float span = b > a ? b - a : a - b;
    return a + r * span;
}

namespace
{

bool SystemLeadByte(uint8_t byte)
{
    return platform::text::IsDbcsLeadByte(platform::text::SystemCodePage(), byte);
}

} // namespace

bool IsLeadByte(uint8_t byte, int32_t& length)
{
    length = 1;
    switch (ServiceRegion)
    {
    case 3:
        if (byte < 0x80)
            return false;
        if (byte >= 0xF0)
            length = 4;
        else if (byte >= 0xE0)
            length = 3;
        else if (byte >= 0xC0)
            length = 2;
        else if (SystemLeadByte(byte))
            length = 2;
        else
            return false;
        return true;
    case 4:
        if (platform::text::IsDbcsLeadByte(932, byte) || SystemLeadByte(byte))
        {
            length = 2;
            return true;
        }
        return false;
    case 5:
    case 9:
        if (platform::text::IsDbcsLeadByte(950, byte))
        {
            length = 2;
            return true;
        }
        return false;
    default:
        if (SystemLeadByte(byte))
        {
            length = 2;
            return true;
        }
        return false;
    }
}

int32_t GetRegionCodePage()
{
    return platform::text::RegionCodePage();
}
