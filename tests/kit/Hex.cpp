/*
 * Converts between bytes and lower-case hex text: Hex writes two table digits per byte, and
 * FromHex reads digit pairs through HexDigit until one fails.
 */
#include "tests/kit/Hex.h"

namespace testkit
{

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::string Hex(const void* data, size_t length)
{
    static const char digits[] = "0123456789abcdef";
    const auto* p = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i)
    {
        // High nibble first, so byte 0x0b gives "0b".
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

std::string Hex(const std::string& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

std::string FromHex(const std::string& hex)
{
    std::string out;
    // A trailing odd digit is dropped: "abc" gives the single byte 0xab.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
    {
        const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
        // Bytes read before the bad pair are kept: "0bzz01" gives only 0x0b.
        if (hi < 0 || lo < 0)
            break;
        // "4f" gives 4 * 16 + 15 = 79.
        out.push_back(static_cast<char>(hi * 16 + lo));
    }
    return out;
}

std::vector<uint8_t> BytesFromHex(const std::string& hex)
{
    const std::string bytes = FromHex(hex);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace testkit
