/*
 * Modular exponentiation through GMP on unsigned little-endian byte strings: the inputs are
 * imported, raised with mpz_powm and exported into a zeroed buffer.
 */
#include "platform/crypto/BigNumber.h"

#include <cstring>

#include <gmp.h>

namespace platform
{

bool ModPow(const uint8_t* base, size_t baseLength, const uint8_t* exponent, size_t exponentLength,
            const uint8_t* modulus, size_t modulusLength, uint8_t* result, size_t resultCapacity,
            size_t* resultBits)
{
    if (!result || !resultBits || resultCapacity < modulusLength)
        return false;
    mpz_t b, e, m, r;
    mpz_inits(b, e, m, r, nullptr);
    // Least significant byte first, one byte per word.
    mpz_import(b, baseLength, -1, 1, -1, 0, base);
    mpz_import(e, exponentLength, -1, 1, -1, 0, exponent);
    mpz_import(m, modulusLength, -1, 1, -1, 0, modulus);
    const bool ok = mpz_sgn(m) != 0;
    std::memset(result, 0, resultCapacity);
    *resultBits = 0;
    if (ok)
    {
        mpz_powm(r, b, e, m);
        if (mpz_sgn(r) != 0)
        {
            size_t bytes = 0;
            // The result is below the modulus, so it fits in modulusLength bytes, which the
            // capacity check guarantees. Example: r = 5 writes the byte 0x05 and 3 bits.
            mpz_export(result, &bytes, -1, 1, -1, 0, r);
            *resultBits = mpz_sizeinbase(r, 2);
        }
    }
    mpz_clears(b, e, m, r, nullptr);
    return ok;
}

} // namespace platform
