/*
 * Garbles speech one character at a time. GarbleCharLength splits the source into single- or
 * multi-byte characters, and GarbleThisCharacter draws a keep-or-garble decision from the player's
 * language skill. GarbleSpeech then copies kept characters and replaces garbled ones, using the
 * four syllable messages in turn for multi-byte characters.
 */
#include "gamedata/GarbleSpeech.h"

#include <cstdint>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "platform/sys/CrtRand.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"

namespace
{

constexpr int32_t kFirstGarbleSyllable = 5092;

// Byte length of the character at pos, never past len.
size_t GarbleCharLength(const char* text, size_t pos, size_t len)
{
    // IsLeadByte may set n to the character's byte count; a result below 1 is treated as 1, so the
    // caller's loop always advances.
    int32_t n = 1;
    IsLeadByte(static_cast<uint8_t>(text[pos]), n);
    const size_t length = n < 1 ? 1 : static_cast<size_t>(n);
    // A character cut off by the end of the string is shortened to the bytes left: a 2-byte lead
    // at the last position gives 1.
    return pos + length > len ? len - pos : length;
}

// The garbling decision for one character at a language-skill level.
bool GarbleThisCharacter(uint8_t level)
{
    // Level 1 garbles about two characters in three, level 2 about 39 in 100 (draws 61 to 99),
    // level 3 none and any other level all.
    switch (level)
    {
    case 1:
        return platform::Rand() % 3 != 0;
    case 2:
        return platform::Rand() % 100 > 60;
    case 3:
        return false;
    default:
        return true;
    }
}

} // namespace

void GarbleSpeech(const char* source, char* destination)
{
    if (!destination)
        return;
    // Cleared before the null source check, so the destination is empty even for a null source.
    std::memset(destination, 0, kGarbleBufferSize);
    if (!source)
        return;
    const uint8_t level = ThePlayerData->LanguageSkill;
    const size_t len = std::strlen(source);
    size_t out = 0;
    // Picks which of the four syllables comes next; it starts at 0 on each call.
    int32_t turn = 0;
    for (size_t pos = 0; pos < len;)
    {
        const size_t n = GarbleCharLength(source, pos, len);
        const bool garble = GarbleThisCharacter(level);
        if (n == 1)
        {
            // Stops once out reaches 258, so the last two bytes always stay zero.
            if (out >= kGarbleBufferSize - 2)
                return;
            destination[out++] = garble ? '~' : source[pos];
        }
        else if (!garble)
        {
            // Multi-byte characters are copied whole or not at all: out 257 with n 2 gives 259 and
            // stops.
            if (out + n >= kGarbleBufferSize - 1)
                return;
            std::memcpy(destination + out, source + pos, n);
            out += n;
        }
        else
        {
            const char* syllable = GetMsg(kFirstGarbleSyllable + turn);
            turn = (turn + 1) % 4;
            const size_t sl = std::strlen(syllable);
            // A syllable that does not fit fills the rest with "~" up to the last byte.
            if (out + sl >= kGarbleBufferSize - 1)
            {
                while (out < kGarbleBufferSize - 1)
                    destination[out++] = '~';
                return;
            }
            std::memcpy(destination + out, syllable, sl);
            out += sl;
        }
        pos += n;
    }
}
