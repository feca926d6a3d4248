/*
 * Holds the message table and the message arguments, and expands a message's tags into one of five
 * rotating result buffers. GetMsg copies the literal text around each "<name>" tag. It fills the
 * tag from an argument buffer, from MsgArgV..MsgArgV3 in decimal, from another message fetched one
 * level deep, or with a particle chosen by the last value placed. Callers fill the arguments
 * first. They must use a result before four more GetMsg calls, nested ones included, reuse its
 * buffer. FormatGradeText builds item-grade names from such messages.
 */
#include "shell/SysMsg.h"

#include "corelibs/tqcommon/tqString.h"
#include "platform/text/TextCodec.h"
#include "shell/GlobalDefine.h"

#include <cstdio>
#include <cstring>

// Each text is its own heap copy owned by the map; replacing or clearing an entry frees the old
// copy.
std::map<int32_t, std::unique_ptr<char[]>> SysMsgTable;

char MsgArgP[kMsgArgSize];
char MsgArgT[kMsgArgSize];
char MsgArgS[kMsgArgSize];
char MsgArgI[kMsgArgSize];
char MsgArgR[kMsgArgSize];
char MsgArgB[kMsgArgBSize];
int32_t MsgArgV = 0;
int32_t MsgArgV2 = 0;
int32_t MsgArgV3 = 0;
uint8_t MsgArgHp = 0;
uint8_t MsgArgZz = 0;

namespace
{

constexpr size_t kResultSize = 1024;
constexpr int kResultCount = 5;
char g_results[kResultCount][kResultSize];
// The index of the result buffer last handed out; it starts at 0, so the first call writes buffer
// 1.
int32_t g_rotation = 0;

// The Korean particle tags, in the Korean code page.
const char kTagTopic[] = "\xC0\xBA\xB4\xC2";     // eun/neun
const char kTagSubject[] = "\xC0\xCC\xB0\xA1";   // i/ga
const char kTagObject[] = "\xC0\xBB\xB8\xA6";    // eul/reul
const char kTagDirection[] = "\xC0\xB8\xB7\xCE"; // euro/ro

// Folds case for ASCII letters only, and the lengths must be equal, so "v" does not match "v2" and
// the Korean tags match byte for byte.
bool TagIs(const char* name, size_t len, const char* tag)
{
    size_t n = std::strlen(tag);
    if (n != len)
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        char a = name[i], b = tag[i];
        if (a >= 'A' && a <= 'Z')
            a += 32;
        if (b >= 'A' && b <= 'Z')
            b += 32;
        if (a != b)
            return false;
    }
    return true;
}

// Set while a mode or result text is being expanded inside another message. Those texts are
// messages too, and one that holds a mode or result marker (416 holding "<hp>", or 416 holding
// "<zz>" whose result text holds "<hp>") would otherwise expand itself until the stack overflows:
// markers are expanded one level deep, and inside a nested text they place nothing.
bool g_nested = false;

const char* NestedMsg(int32_t id)
{
    // A nested call gets null, so the marker inside the nested text places nothing.
    if (g_nested)
        return nullptr;
    g_nested = true;
    const char* text = GetMsg(id);
    g_nested = false;
    return text;
}

// Appends as much of value as fits below 1024 bytes, never splitting a character.
void AppendValue(char* work, size_t& len, const char* value)
{
    size_t n = std::strlen(value);
    // With len 1020 and a 10-byte value, room is 3, and SafePrefixLength cuts the value to at most
    // 3 bytes ending on a character boundary.
    size_t room = kResultSize - 1 - len;
    if (n > room)
        n = platform::text::SafePrefixLength(std::string_view(value, n), room,
                                             platform::text::RegionCodePage());
    std::memcpy(work + len, value, n);
    len += n;
    work[len] = '\0';
}

} // namespace

void ClearSysMsgTable()
{
    SysMsgTable.clear();
}

void SetSysMsgText(int32_t id, const char* text)
{
    // A null text is stored as an empty string.
    size_t n = text ? std::strlen(text) : 0;
    auto copy = std::make_unique<char[]>(n + 1);
    if (n)
        std::memcpy(copy.get(), text, n);
    copy[n] = '\0';
    SysMsgTable[id] = std::move(copy);
}

void SetMsgArg(char* destination, size_t destinationSize, const char* source)
{
    if (!destination || !source || !*source || destinationSize == 0)
        return;
    platform::text::CopyToField(destination, destinationSize, source, platform::text::RegionCodePage());
}

const char* GetModeText()
{
    // Any MsgArgHp above 2, or a call made while already nested, gives the empty string.
    const char* text = MsgArgHp <= 2 ? NestedMsg(416 + MsgArgHp) : nullptr;
    return text ? text : "";
}

const char* GetSkillResultText(int32_t kind)
{
    // Kind 1 gives message 419 and kind 15 gives 433.
    return kind >= 1 && kind <= 15 ? NestedMsg(418 + kind) : nullptr;
}

const char* GetMsg(int32_t id)
{
    // Advances before anything else, so even an unknown id's error text takes a fresh buffer and
    // the previous four results survive.
    g_rotation = (g_rotation + 1) % kResultCount;
    std::memset(g_results[g_rotation], 0, kResultSize);

    auto it = SysMsgTable.find(id);
    if (it == SysMsgTable.end())
    {
        std::snprintf(g_results[g_rotation], kResultSize, "GetMsg Error %d", id);
        return g_results[g_rotation];
    }
    const char* text = it->second.get();

    // work collects the expansion; reference holds the last value placed, for the particle tags;
    // error holds a failure text that replaces the whole result.
    char work[kResultSize];
    size_t len = 0;
    work[0] = '\0';
    char reference[kResultSize];
    reference[0] = '\0';
    char error[64] = {};

    // run marks the literal text not yet copied, and p stops only at a '<'.
    const char* run = text;
    const char* p = text;
    while (*p)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        size_t runLen = static_cast<size_t>(p - run);
        // A literal run that would fill the 1024 bytes stops the expansion with the "buf2" error.
        if (len + runLen >= kResultSize)
        {
            std::snprintf(error, sizeof(error), "GetMsg Error %d buf2:%d", id,
                          static_cast<int>(len + runLen));
            break;
        }
        std::memcpy(work + len, run, runLen);
        len += runLen;
        work[len] = '\0';

        const char* name = p + 1;
        const char* close = name;
        // The name runs to the next '>' or to the end of the text.
        while (*close && *close != '>')
            ++close;
        size_t nameLen = static_cast<size_t>(close - name);
        // A name of 20 bytes or more stops the expansion with the "s:" error.
        if (nameLen >= 20)
        {
            std::snprintf(error, sizeof(error), "GetMsg Error %d s:%d", id, static_cast<int>(nameLen));
            break;
        }

        const char* value = nullptr;
        char number[16];
        struct TextTag
        {
            const char* tag;
            const char* buffer;
            size_t maxLen;
        };
        const TextTag textTags[] = {{"p", MsgArgP, 255}, {"t", MsgArgT, 255}, {"s", MsgArgS, 255},
                                    {"i", MsgArgI, 255}, {"r", MsgArgR, 255}, {"b", MsgArgB, 511}};
        bool matched = false;
        for (const TextTag& t : textTags)
            if (TagIs(name, nameLen, t.tag))
            {
                // strnlen reads at most maxLen + 1 bytes, and a buffer is placed only with
                // 1..maxLen bytes. An empty MsgArgP places nothing, and so does one of 300 bytes
                // (counted as 256).
                size_t n = strnlen(t.buffer, t.maxLen + 1);
                if (n >= 1 && n <= t.maxLen)
                    value = t.buffer;
                matched = true;
                break;
            }
        // Particle tags append a particle chosen from reference, the last value placed in this
        // message (empty before any), and leave reference unchanged. A tag of any other name
        // places nothing and is dropped.
        if (!matched)
        {
            if (TagIs(name, nameLen, "v") || TagIs(name, nameLen, "v2") || TagIs(name, nameLen, "v3"))
            {
                // name[1] is the digit, so an upper-case "V2" takes MsgArgV2 as well.
                int32_t v = nameLen == 1 ? MsgArgV : (name[1] == '2' ? MsgArgV2 : MsgArgV3);
                std::snprintf(number, sizeof(number), "%d", v);
                value = number;
            }
            else if (TagIs(name, nameLen, "hp") || TagIs(name, nameLen, "up"))
                value = GetModeText();
            else if (TagIs(name, nameLen, "zz"))
                value = GetSkillResultText(MsgArgZz);
            else if (TagIs(name, nameLen, kTagTopic))
                AppendValue(work, len, SelectTopicParticle(reference));
            else if (TagIs(name, nameLen, kTagSubject))
                AppendValue(work, len, SelectSubjectParticle(reference));
            else if (TagIs(name, nameLen, kTagObject))
                AppendValue(work, len, SelectParticle(reference));
            else if (TagIs(name, nameLen, kTagDirection))
                AppendValue(work, len, SelectDirectionParticle(reference));
        }
        if (value)
        {
            // Copy first: the value may live in a result buffer that a nested call reuses.
            platform::text::CopyToField(reference, value);
            AppendValue(work, len, reference);
        }
        // A tag left open at the end of the text still places its value: "abc<p" with MsgArgP
        // "Bob" gives "abcBob".
        if (!*close)
        {
            run = close;
            p = close;
            break;
        }
        // Resumes after the '>', which is not copied.
        p = close + 1;
        run = p;
    }
    if (!error[0])
    {
        // The literal text after the last tag; an overflow here gives the "buf1" error.
        size_t runLen = static_cast<size_t>(p - run);
        if (len + runLen >= kResultSize)
            std::snprintf(error, sizeof(error), "GetMsg Error %d buf1:%d", id,
                          static_cast<int>(len + runLen));
        else
        {
            std::memcpy(work + len, run, runLen);
            len += runLen;
            work[len] = '\0';
        }
    }

    // Nested look-ups (mode and result texts) moved the rotation on: the result goes where it
    // points now.
    char* result = g_results[g_rotation];
    // An empty expansion gives "GetMsg Error <id>" rather than an empty string; a message of only
    // "<p>" with MsgArgP empty is one example.
    if (error[0])
        std::snprintf(result, kResultSize, "%s", error);
    else if (len == 0)
        std::snprintf(result, kResultSize, "GetMsg Error %d", id);
    else
    {
        std::memcpy(result, work, len);
        result[len] = '\0';
    }
    return result;
}

void FormatGradeText(uint8_t grade, char* destination, size_t destinationSize)
{
    if (!destination || destinationSize == 0)
        return;
    // Without the grade feature, only grades 1..4 have their own message, and grade 0 or any grade
    // above 4 takes 5270.
    std::string text;
    if (FeatureDefined(Feature::GradeMessages))
    {
        if (grade == 0)
            text = GetMsg(5270);
        else
        {
            // Grade 6 gives message 5204 + 5 mod 4 = 5205, followed by the numeral for 5 / 4 + 1 =
            // 2; grade 0 was taken apart above, so grade - 1 is never negative here.
            std::string word = GetMsg(5204 + (grade - 1) % 4);
            text = word + " " + tqToRoman(static_cast<uint32_t>((grade - 1) / 4 + 1));
        }
    }
    else if (grade >= 1 && grade <= 4)
        text = GetMsg(5204 + grade - 1);
    else
        text = GetMsg(5270);
    platform::text::CopyToField(destination, destinationSize, text, platform::text::RegionCodePage());
}
