/*
 * Chooses between the particle pairs kEun/kNeun, kI/kGa, kEul/kReul and kEuro/kRo by how a
 * reference ends. When its last two bytes form a double-byte character, that character is
 * converted to UTF-16 and its final-consonant index decides. Otherwise the last byte is matched
 * against fixed sets of digits and letters.
 */
#include "shell/SysMsg.h"

#include "platform/text/TextCodec.h"
#include "shell/ShellUtil.h"

#include <cstring>
#include <string>

namespace
{

// Korean particles in the Korean code page.
const char kEun[] = "\xC0\xBA";
const char kNeun[] = "\xB4\xC2";
const char kI[] = "\xC0\xCC";
const char kGa[] = "\xB0\xA1";
const char kEul[] = "\xC0\xBB";
const char kReul[] = "\xB8\xA6";
const char kEuro[] = "\xC0\xB8\xB7\xCE";
const char kRo[] = "\xB7\xCE";

} // namespace

bool FinalConsonantIndex(const char* reference, int32_t& index)
{
    if (!reference)
        return false;
    size_t len = std::strlen(reference);
    if (len < 2 || !platform::text::IsDbcsLeadByte(platform::text::SystemCodePage(),
                                                   static_cast<uint8_t>(reference[len - 2])))
        return false;
    std::u16string wide =
        platform::text::ToUtf16(std::string_view(reference + len - 2, 2), GetRegionCodePage());
    if (wide.empty())
        return false;
    // By the Unicode Hangul syllable layout, the offset from 0xAC00 modulo 28 is the
    // final-consonant index. U+AC01 gives 1; U+AC1C gives 28 % 28 = 0, which means no final.
    index = (static_cast<int32_t>(wide[0]) - 0xAC00) % 28;
    return true;
}

bool HasFinalConsonant(const char* reference)
{
    int32_t index = 0;
    return FinalConsonantIndex(reference, index) && index != 0;
}

// Only these digits and the letters l, m, n and r in either case count; every other byte, other
// letters included, gives false.
bool EndsInConsonant(uint8_t c)
{
    switch (c)
    {
    case '0':
    case '1':
    case '3':
    case '6':
    case '7':
    case '8':
    case 'l':
    case 'm':
    case 'n':
    case 'r':
    case 'L':
    case 'M':
    case 'N':
    case 'R':
        return true;
    default:
        return false;
    }
}

namespace
{

// True when the reference ends in a consonant, by its last syllable or its last byte.
bool ReferenceEndsInConsonant(const char* reference)
{
    int32_t index = 0;
    if (FinalConsonantIndex(reference, index))
        return index != 0;
    // Null and empty references give false, so they take the second particle of each pair.
    size_t len = reference ? std::strlen(reference) : 0;
    return len > 0 && EndsInConsonant(static_cast<uint8_t>(reference[len - 1]));
}

} // namespace

const char* SelectTopicParticle(const char* reference)
{
    return ReferenceEndsInConsonant(reference) ? kEun : kNeun;
}

const char* SelectSubjectParticle(const char* reference)
{
    return ReferenceEndsInConsonant(reference) ? kI : kGa;
}

const char* SelectParticle(const char* reference)
{
    return ReferenceEndsInConsonant(reference) ? kEul : kReul;
}

const char* SelectDirectionParticle(const char* reference)
{
    int32_t index = 0;
    // Unlike the other pairs, index 8 takes kRo like a syllable with no final. Among last bytes,
    // only 0, 3, 6, m, n, M and N take kEuro.
    if (FinalConsonantIndex(reference, index))
        return index != 0 && index != 8 ? kEuro : kRo;
    size_t len = reference ? std::strlen(reference) : 0;
    if (len == 0)
        return kRo;
    switch (reference[len - 1])
    {
    case '0':
    case '3':
    case '6':
    case 'm':
    case 'n':
    case 'M':
    case 'N':
        return kEuro;
    default:
        return kRo;
    }
}
