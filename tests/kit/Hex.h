#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testkit
{

// Bytes as lower-case hex digits, two per byte, nothing between them ("0b0100").
std::string Hex(const void* data, size_t length);
std::string Hex(const std::string& bytes);
std::string Hex(const std::vector<uint8_t>& bytes);

// The value of one hex digit (either case); -1 for any other character.
int HexDigit(char c);

// The bytes of a hex text (either case); stops at the first pair that is not two hex digits.
std::string FromHex(const std::string& hex);
std::vector<uint8_t> BytesFromHex(const std::string& hex);

} // namespace testkit
