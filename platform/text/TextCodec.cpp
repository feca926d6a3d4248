/*
 * Converts text between Windows-style code pages and UTF-16 or UTF-8 through iconv, resolving the
 * "system" page from the service region or an override. Convert is the one conversion loop: it
 * fetches a per-thread iconv descriptor, replaces input iconv rejects with "?" and skips a whole
 * character, sized by the source page. IsDbcsLeadByte drives that skipping and also the prefix
 * functions that cut text on character boundaries for fixed-size fields.
 */
#include "platform/text/TextCodec.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <string>
#include <utility>

#include "platform/region/ServiceRegion.h"

namespace platform::text
{
namespace
{

// 0 means no override; a nonzero page stored here is returned by SystemCodePage on every thread.
std::atomic<int> g_systemOverride{0};

std::string IconvName(int codePage)
{
    switch (codePage)
    {
    case kCodePageUtf8:
        return "UTF-8";
    case 936:
        return "GBK";
    case 950:
        return "BIG5";
    case 949:
        return "CP949";
    case 932:
        return "CP932";
    case 1361:
        return "JOHAB";
    default:
        // Other pages use iconv's "CP" names, e.g. 1252 becomes "CP1252".
        return "CP" + std::to_string(codePage);
    }
}

// iconv descriptors are not thread-safe: each thread keeps its own, closed when it ends.
class ConverterCache
{
public:
    ~ConverterCache()
    {
        for (auto& [key, cd] : m_map)
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
    }

    // Descriptors are keyed by target and source name; a failed iconv_open is stored as
    // (iconv_t)-1 as well, so it is not retried.
    iconv_t Get(const std::string& to, const std::string& from)
    {
        auto key = std::make_pair(to, from);
        auto it = m_map.find(key);
        if (it == m_map.end())
            it = m_map.emplace(key, iconv_open(to.c_str(), from.c_str())).first;
        else if (it->second != reinterpret_cast<iconv_t>(-1))
            iconv(it->second, nullptr, nullptr, nullptr, nullptr); // reset shift state
        return it->second;
    }

private:
    std::map<std::pair<std::string, std::string>, iconv_t> m_map;
};

// thread_local gives each thread its own map, whose destructor closes the descriptors when the
// thread ends.
thread_local ConverterCache t_cache;

constexpr int kFromUtf16 = -1; // source marker for Convert

// Converts bytes; input that cannot be converted is replaced with the target's "?" and skipped
// whole (a double-byte pair, a UTF-8 sequence, a UTF-16 unit or surrogate pair).
std::string Convert(std::string_view input, const std::string& from, const std::string& to,
                    const std::string& replacement, int fromCodePage)
{
    std::string out;
    if (input.empty())
        return out;
    iconv_t cd = t_cache.Get(to, from);
    // An unsupported pair of encodings yields an empty result, the same as empty input.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return out;
    out.reserve(input.size() * 2 + 8);
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    char buf[1024];
    while (inLeft > 0)
    {
        char* o = buf;
        size_t oLeft = sizeof(buf);
        // iconv advances in, inLeft, o and oLeft, so the output produced so far is appended even
        // when the call fails.
        const size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out.append(buf, static_cast<size_t>(o - buf));
        if (r != static_cast<size_t>(-1))
            continue;
        // E2BIG only means buf is full; the loop drains it and calls again.
        if (errno == E2BIG)
            continue;
        // EILSEQ or EINVAL (truncated sequence at the end): replace and move on.
        out += replacement;
        const uint8_t lead = static_cast<uint8_t>(*in);
        size_t skip = 1;
        if (fromCodePage == kFromUtf16)
            skip = (inLeft >= 4 && (static_cast<uint8_t>(in[1]) & 0xFC) == 0xD8) ? 4 : 2;
        else if (fromCodePage == kCodePageUtf8)
            skip = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        else if (fromCodePage != 0 && IsDbcsLeadByte(fromCodePage, lead))
            skip = 2;
        // The skip never runs past the end of a truncated input.
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        // Clears any partial state after the skip, before converting again.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Flush any shift state.
    char* o = buf;
    size_t oLeft = sizeof(buf);
    // Null input makes iconv write any closing shift sequence into buf.
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    out.append(buf, static_cast<size_t>(o - buf));
    return out;
}

// Low byte first, matching the "UTF-16LE" iconv name.
std::string Utf16Bytes(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text)
    {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::u16string FromUtf16Bytes(const std::string& bytes)
{
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // An odd trailing byte is dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                             (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return text;
}

const std::string kQuestion = "?";
// Two bytes, "?" and zero, form the UTF-16LE replacement unit.
const std::string kQuestion16 = std::string("?\0", 2);

} // namespace

// Region 3 sizes characters by UTF-8 lead bytes, region 4 by lead bytes of page 932 or the system
// page, regions 5 and 9 by page 950, and the rest by the system page.
int RegionCharBytes(uint8_t byte)
{
    // ASCII is one byte in every region's encoding (no code page leads with a byte below 0x80);
    // text walks ask for every byte, most of them ASCII.
    if (byte < 0x80)
        return 1;
    const int system = SystemCodePage();
    switch (ServiceRegion)
    {
    case 3:
        if (byte < 0x80)
            return 1;
        if (byte >= 0xF0)
            return 4;
        if (byte >= 0xE0)
            return 3;
        if (byte >= 0xC0)
            return 2;
        // Bytes 0x80 to 0xBF reach the system page's lead-byte test.
        return IsDbcsLeadByte(system, byte) ? 2 : 1;
    case 4:
        return IsDbcsLeadByte(932, byte) || IsDbcsLeadByte(system, byte) ? 2 : 1;
    case 5:
    case 9:
        return IsDbcsLeadByte(950, byte) ? 2 : 1;
    default:
        return IsDbcsLeadByte(system, byte) ? 2 : 1;
    }
}

// Regions not listed use kCodePageSystem, which SystemCodePage resolves.
int RegionCodePage()
{
    switch (ServiceRegion)
    {
    case 3:
        return kCodePageUtf8;
    case 4:
        return 932;
    case 5:
    case 8:
    case 9:
        return 950;
    case 12:
        return 1254;
    case 15:
        return 1250;
    default:
        return kCodePageSystem;
    }
}

int SystemCodePage()
{
    const int o = g_systemOverride.load(std::memory_order_relaxed);
    if (o != 0)
        return o;
    // The machine's ANSI code page for the region's market; region 7 (and every region that
    // names no other page) is Western.
    const int region = RegionCodePage();
    // Both UTF-8 (region 3) and the system marker give 1252.
    if (region != kCodePageSystem && region != kCodePageUtf8)
        return region;
    return 1252;
}

void SetSystemCodePageOverride(int codePage)
{
    g_systemOverride.store(codePage, std::memory_order_relaxed);
}

int ResolveCodePage(int codePage)
{
    // Only the kCodePageSystem marker is resolved; any other value passes through.
    return codePage == kCodePageSystem ? SystemCodePage() : codePage;
}

// Only these double-byte pages have lead bytes; every other page, UTF-8 included, returns false.
bool IsDbcsLeadByte(int codePage, uint8_t b)
{
    switch (ResolveCodePage(codePage))
    {
    case 932:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950:
        return b >= 0x81 && b <= 0xFE;
    case 1361:
        return (b >= 0x84 && b <= 0xD3) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
    default:
        return false;
    }
}

std::u16string ToUtf16(std::string_view bytes, int codePage)
{
    const int cp = ResolveCodePage(codePage);
    // The text goes to UTF-16LE bytes and is then assembled into char16_t units; cp decides how
    // far rejected input is skipped.
    return FromUtf16Bytes(Convert(bytes, IconvName(cp), "UTF-16LE", kQuestion16, cp));
}

std::string FromUtf16(std::u16string_view text, int codePage)
{
    const int cp = ResolveCodePage(codePage);
    return Convert(Utf16Bytes(text), "UTF-16LE", IconvName(cp), kQuestion, kFromUtf16);
}

std::string ToUtf8(std::string_view bytes, int codePage)
{
    const int cp = ResolveCodePage(codePage);
    if (cp == kCodePageUtf8)
        return Convert(bytes, "UTF-8", "UTF-8", kQuestion, kCodePageUtf8);
    return Convert(bytes, IconvName(cp), "UTF-8", kQuestion, cp);
}

std::string FromUtf8(std::string_view utf8, int codePage)
{
    const int cp = ResolveCodePage(codePage);
    // The source is UTF-8, so rejected input is skipped by UTF-8 sequence length.
    return Convert(utf8, "UTF-8", IconvName(cp), kQuestion, kCodePageUtf8);
}

size_t SafePrefixLength(std::string_view text, size_t maxBytes, int codePage)
{
    const int cp = ResolveCodePage(codePage);
    if (text.size() <= maxBytes)
        return text.size();
    size_t pos = 0;
    if (cp == kCodePageUtf8)
    {
        // Back off from maxBytes over continuation bytes to the start of the cut sequence.
        size_t cut = maxBytes;
        // text[cut] is in range because text is longer than maxBytes. E.g. "aé" (61 C3 A9) with
        // maxBytes 2 finds A9 at 2, steps back to the C3 at 1 and returns 1.
        while (cut > 0 && (static_cast<uint8_t>(text[cut]) & 0xC0) == 0x80)
            --cut;
        return cut;
    }
    // Other pages are walked from the start, since a trail byte can look like a lead byte; a pair
    // that would cross maxBytes is left out.
    while (pos < maxBytes)
    {
        const size_t len = IsDbcsLeadByte(cp, static_cast<uint8_t>(text[pos])) ? 2 : 1;
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return pos;
}

size_t WholeCharacterPrefix(std::string_view text, size_t maxBytes, int codePage)
{
    // The cut from SafePrefixLength is walked again by lead bytes, so the result ends on a
    // character boundary of that page; for UTF-8 each byte counts as one, so the result equals
    // limit.
    const size_t limit = SafePrefixLength(text, maxBytes, codePage);
    const int cp = ResolveCodePage(codePage);
    size_t n = 0;
    while (n < limit)
    {
        const size_t next = n + (IsDbcsLeadByte(cp, static_cast<uint8_t>(text[n])) ? 2 : 1);
        if (next > limit)
            break;
        n = next;
    }
    return n;
}

size_t CopyToField(char* dst, size_t dstSize, std::string_view src, int codePage)
{
    if (dst == nullptr || dstSize == 0)
        return 0;
    // Stop at an embedded terminator, as a copy of a C text would.
    const size_t nul = src.find('\0');
    if (nul != std::string_view::npos)
        src = src.substr(0, nul);
    // One byte is kept for the terminator: dstSize 8 copies at most 7 bytes, and fewer when 7
    // would split a character.
    const size_t n = SafePrefixLength(src, dstSize - 1, codePage);
    for (size_t i = 0; i < n; ++i)
        dst[i] = src[i];
    // The whole rest of the field is zero-filled, not only one terminator byte.
    for (size_t i = n; i < dstSize; ++i)
        dst[i] = 0;
    return n;
}

} // namespace platform::text
