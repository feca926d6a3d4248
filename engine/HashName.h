#pragma once

#include <cstddef>
#include <cstdint>

// Case-insensitive name hash shared by the archive index and the chat word filter: djb2 over the
// bytes taken as signed 8-bit values, with 'A'..'Z' folded to lower case. Compared as a signed
// 32-bit value.
int32_t HashName(const char* name);

// The same hash over the first n bytes of name (zero bytes included).
int32_t HashNameN(const char* name, size_t n);
