#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Code pages and UTF-16 / UTF-8 conversions. Program text is bytes in the region's code page;
// every conversion to or from another encoding happens here. Code pages are the Windows numbers
// (1252, 949, 932, 936, 950, 1250, 1254, 65001 = UTF-8, 0 = the system default code page).
namespace platform::text
{

constexpr int kCodePageSystem = 0;
constexpr int kCodePageUtf8 = 65001;

// The code page the service region's texts use (0 = system default), as the feature table says.
int RegionCodePage();
// The "system default code page" of the process: 1252 for region 7 and every region without a
// double-byte system page. Tests may override it (0 clears the override).
int SystemCodePage();
void SetSystemCodePageOverride(int codePage);
// A code page number with 0 resolved to SystemCodePage().
int ResolveCodePage(int codePage);

// True when the byte begins a two-byte character in a double-byte code page (932, 936, 949, 950,
// 1361); false for every byte of a single-byte page and of UTF-8.
bool IsDbcsLeadByte(int codePage, uint8_t byte);

// The length in bytes (1 to 4) of the character of the region's texts that begins with the byte:
// UTF-8 sequence lengths in region 3 (any other byte from 0x80 by the system code page), code
// page 932 or the system page in region 4, code page 950 in regions 5 and 9, the system code page
// elsewhere (region 8 too, although its conversions use 950). Every walk over program text by
// characters asks this one rule.
int RegionCharBytes(uint8_t byte);

// Conversions. Bytes that cannot be converted become "?" (or U+003F); they never fail.
std::u16string ToUtf16(std::string_view bytes, int codePage = kCodePageSystem);
std::string FromUtf16(std::u16string_view text, int codePage = kCodePageSystem);
std::string ToUtf8(std::string_view bytes, int codePage = kCodePageSystem);
std::string FromUtf8(std::string_view utf8, int codePage = kCodePageSystem);

// Length of the longest prefix of text that is at most maxBytes long and does not end between a
// lead byte and its trail byte (in codePage; UTF-8 is kept whole by sequence).
size_t SafePrefixLength(std::string_view text, size_t maxBytes, int codePage = kCodePageSystem);

// The same, also where the text itself ends inside a double-byte character (a reader cut it at its
// field's capacity): the prefix never ends on a lone lead byte.
size_t WholeCharacterPrefix(std::string_view text, size_t maxBytes, int codePage = kCodePageSystem);

// THE bounded copy into a fixed text field: copies at most dstSize - 1 bytes of src, never splits
// a double-byte character of codePage, terminates, zero-fills the rest of the field. Returns the
// number of bytes copied. A dstSize of 0 writes nothing.
size_t CopyToField(char* dst, size_t dstSize, std::string_view src, int codePage = kCodePageSystem);

template <size_t N> size_t CopyToField(char (&dst)[N], std::string_view src, int codePage = kCodePageSystem)
{
    return CopyToField(dst, N, src, codePage);
}

} // namespace platform::text
