// SHA-1 against the test vectors of RFC 3174 (section 7.3).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/crypto/Digest.h"

namespace
{

// Renders bytes as upper-case hex, two digits per byte, so a digest compares as text against the
// expected strings; for example, the byte 0xA9 becomes "A9".
std::string Hex(const uint8_t* bytes, size_t n)
{
    std::string out;
    // Holds two hex digits plus the terminator, so snprintf never cuts a byte short.
    char two[3];
    for (size_t i = 0; i < n; ++i)
    {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        out += two;
    }
    return out;
}

TEST(Sha1Test, Rfc3174Vectors)
{
    struct Case
    {
        std::string piece;
        int repeat;
        const char* digest;
    };
    const Case cases[] = {
        {"abc", 1, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1,
         "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {"a", 1000000, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
        {"0123456701234567012345670123456701234567012345670123456701234567", 10,
         "DEA356A2CDDD90C7A7ECEDC5EBB563934F460452"},
    };
    for (const Case& c : cases)
    {
        std::string input;
        // Builds each input by repeating its piece: the "a" case becomes a 1,000,000-byte string,
        // and the last case becomes 640 bytes.
        for (int i = 0; i < c.repeat; ++i)
            input += c.piece;
        uint8_t digest[20];
        platform::Sha1(input.data(), input.size(), digest);
        // On failure, shows only the piece's first ten characters and the repeat count, which is
        // enough to tell the cases apart.
        EXPECT_EQ(Hex(digest, sizeof digest), c.digest) << c.piece.substr(0, 10) << " x " << c.repeat;
    }
}

} // namespace
