#pragma once

#include <cstddef>
#include <cstdint>

namespace platform
{

// result = base ^ exponent mod modulus, every number as unsigned little-endian bytes. The result is
// written to result (resultCapacity bytes, zero-filled past its significant bytes) and its length
// in significant bits to *resultBits (0 for a result of zero). False when the modulus is zero or
// the result could not fit (resultCapacity below modulusLength).
bool ModPow(const uint8_t* base, size_t baseLength, const uint8_t* exponent, size_t exponentLength,
            const uint8_t* modulus, size_t modulusLength, uint8_t* result, size_t resultCapacity,
            size_t* resultBits);

} // namespace platform
