// The game master's commands typed on the chat line: one table row per command with its Korean
// and English spellings, the admin level it needs and what it does. Each row reads its arguments
// with the bounded reader, leaves the text to print on the server's answer in the network object's
// queue and sends its request.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "actors/CCharacter.h"
#include "actors/CMonster.h"
#include "gamedata/CPlayerData.h"
#include "net/NetMessageBuilder.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/region/ServiceRegion.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/QuotedArgument.h"
#include "shell/SysMsg.h"
#include "ui/social/CChat.h"
#include "ui/social/GmArgumentReader.h"
#include "ui/social/ItemInfoText.h"
#include "world/CWorldMgr.h"

namespace
{
namespace gmcmd
{

// The message type passed to ShowSysMsg by Refuse, and directly by the guild value, auction and
// quest-refusal paths, so those texts show at once instead of waiting in the queue for the
// server's answer.
constexpr int32_t kGmRefusalType = 17;
// Name buffers hold this many bytes plus the terminator (21 in all), so a longer name fails the
// bounded reader's Word and the row sends nothing.
constexpr size_t kCharacterName = 20;
// Guild buffers are kGuildName + 1 bytes; a quoted guild name longer than this is rejected in
// ReadGuildAndMember before it is copied.
constexpr size_t kGuildName = 24;
// Quoted texts, notices and item, monster, quest and event names are read into buffers of this
// size.
constexpr size_t kArgumentText = 260;

using Name = char[kCharacterName + 1];

// What a row sees: the chat window, the whole line, the text after the matched word and which
// spelling matched.
struct GmLine
{
    // The window a row acts on, for rows that read or write its fields (watchedName, autoCure,
    // cameraLimit, HandleChatColor).
    CChat& chat;
    // The whole typed line, never null here; ReadGuildAndMember and ChatColourRow parse it from
    // its start instead of from args.
    const char* line;
    // Points into line just past the matched word, clamped to the line's end, so it is always a
    // valid (possibly empty) string.
    const char* args;
    // The byte count the row's word matched with: its koreanBytes or englishBytes when set, else
    // the word's strlen.
    size_t wordLength;
    // Set only when the Korean spelling failed and the English one matched; Row29MonsterInfo and
    // ReadGuildAndMember parse differently on it.
    bool english;
    // A row that returns false with this left at -1 makes ExecuteGMCommand answer false at once.
    // Row3MonsterInfo sets 23, and the scan resumes at table index 23.
    int resumeAt = -1; // a row that lets the later rows try the line sets the row to go on from
};

enum : uint8_t
{
    // Compare the word through CompareGmWordNoCase, so "/CAMLIMIT ON" matches "/camlimit on".
    kCaseless = 1,
    // The line must equal the word exactly via strcmp: "/pvpon" matches, "/pvpon x" and "/pvpo" do
    // not.
    kWholeLine = 2,
};

// One table entry. ExecuteGMCommand tries the Korean spelling first, then the English one. The
// first row in table order that matches and passes its level check runs.
struct GmCommandRow
{
    // Compared as raw bytes from the line's start. The kFromMessage pointer instead fetches the
    // word from the message table by index.
    const char* korean;  // code-page-949 bytes; null when there is none
    const char* english; // null when there is none
    // A nonzero count compares only that many bytes. With 8 on the Korean "/gmove " word, only its
    // first 8 bytes must match, so the trailing bytes and the space are optional, and args starts
    // after byte 8.
    uint8_t koreanBytes; // bytes compared; 0: the word's length
    uint8_t englishBytes;
    uint8_t flags;
    // Otherwise the value is passed to CheckAdminLevel before the row runs; a refusal still ends
    // the line as handled.
    int8_t level; // -1: no admin check
    // Returns true when the line is consumed. False hands control back to ExecuteGMCommand, which
    // stops or resumes according to resumeAt.
    bool (*run)(GmLine&);
};

// True when SysMsgTable has an entry for id; the queueing helpers check this before calling
// GetMsg.
bool HasMessage(int32_t id)
{
    return SysMsgTable.find(id) != SysMsgTable.end();
}

// Texts pushed here wait in the network object's GmCommandQueue for the server's answer. With no
// network object the text is dropped silently.
void QueueText(const std::string& text)
{
    if (TheNetWork)
        TheNetWork->GmCommandQueue.push(text);
}

// The text of a message, with its arguments as set, queued for the server's answer; a message the
// table lacks queues nothing.
void Queue(int32_t id)
{
    // Message arguments (MsgArgP, MsgArgB, MsgArgV) must be set before this call, because the text
    // is built from them here.
    if (HasMessage(id))
        QueueText(GetMsg(id));
}

// The attribute lets the compiler check each call's arguments against its printf format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    // Output past 1023 bytes is cut by vsnprintf, which always terminates the buffer.
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

// Shown immediately through ShowSysMsg instead of queued, so a refusal appears even if no server
// answer arrives.
void Refuse(int32_t id)
{
    ShowSysMsg(kGmRefusalType, id);
}

const char* OwnName()
{
    // Read at call time from the global player data, which must exist when it is called.
    return ThePlayerData->CharacterName;
}

CPlayerData* Pd()
{
    // Can be null; most rows check it before using the game tables or the map id.
    return ThePlayerData;
}

// Rows that take a character name as their only argument: the name into <p>, the text queued, the
// request sent. A name longer than its field sends nothing.
template <void (*Send)(const char*), int32_t Message> bool NameRow(GmLine& l)
{
    // The reader starts just after the matched word. A missing or overlong name leaves Failed()
    // set, and the row then returns true without queueing or sending.
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    // The name fills the <p> argument of the queued message; the message id comes from the
    // template argument.
    SetMsgArg(MsgArgP, name);
    Queue(Message);
    Send(name);
    return true;
}

// Ignores everything after the word, so "/char on extra" runs the same request.
template <void (*Send)(), int32_t Message> bool PlainRow(GmLine&)
{
    Queue(Message);
    Send();
    return true;
}

// A quoted argument after the word.
bool QuotedArgument(const char* text, char* out, size_t size)
{
    // The output is emptied first, so callers test out[0] and can ignore the result; a line
    // without '"' gives an empty string.
    out[0] = '\0';
    if (!std::strchr(text, '"'))
        return false;
    // Parses the first quoted string of text into out, bounded by size.
    ParseQuotedArgument(out, size, text);
    return true;
}

// ---- rows ----

bool Row3MonsterInfo(GmLine& l)
{
    // Reads an id after the word, 0 when none parses, and dumps that monster's info through the
    // world manager.
    GmArgumentReader r(l.args);
    uint32_t id = 0;
    r.UInt32(id);
    if (TheWorldMgr)
        TheWorldMgr->DumpMonsterInfo(id);
    // The loop in ExecuteGMCommand sets i to 22, and its increment moves the scan to index 23. So
    // the rest of the line is tested against the query row and the rows after it, not against rows
    // 3..22.
    l.resumeAt = 23; // the tests go on at the query row
    return false;
}

bool Row7MoveToChar(GmLine& l)
{
    Name name = {};
    GmArgumentReader r(l.args);
    // A line that ends right at the matched word reads no name, so the request goes out with an
    // empty name.
    if (std::strlen(l.line) > l.wordLength)
        r.Word(name);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    Queue(267);
    SendGm_MoveToChar(name);
    return true;
}

bool Row8MoveTo(GmLine& l)
{
    GmArgumentReader r(l.args);
    // The map defaults to -1. When the line gives no map, the request uses the player's current
    // MapId and the text omits the map part.
    int32_t x = 0, z = 0, map = -1;
    r.Int32(x);
    r.Int32(z);
    r.Int32(map);
    // Without player data the map fallback is impossible, so the row stops here even when parsing
    // succeeded.
    if (r.Failed() || !Pd())
        return true;
    if (HasMessage(268))
        QueueText(map == -1 ? Format("[%d,%d] %s", x, z, GetMsg(268))
                            : Format("[map%d, %d,%d] %s", map, x, z, GetMsg(268)));
    SendGm_MoveTo(float(x), float(z), map == -1 ? Pd()->MapId : uint16_t(map));
    return true;
}

bool Row9MoveMap(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t map = -1;
    r.Int32(map);
    if (r.Failed())
        return true;
    if (HasMessage(269))
        QueueText(map == -1 ? std::string(GetMsg(269)) : Format("[map%d] %s", map, GetMsg(269)));
    // An absent map stays -1, and uint16_t(-1) is 65535 in the request.
    SendGm_MoveMap(uint16_t(map));
    return true;
}

bool Row10ItemLevel(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t value = 0;
    // A missing number or a negative one ends the line without effect.
    if (!r.Int32(value) || value < 0)
        return true;
    SetMsgArg(MsgArgP, GetMsg(5289));
    // MsgArgV carries the level into message 218, shown at once with type 9.
    MsgArgV = value;
    ShowSysMsg(9, 218);
    if (CCharacter* own = GetOwnCharacter())
    {
        // Changes only the local character's weapon enchant; nothing is sent. The cast keeps the
        // low byte, so 300 becomes 44.
        own->Enchant[CCharacter::WeaponSlot] = uint8_t(value);
        // Applies the new enchant to the character's displayed parts.
        own->RebuildParts();
    }
    return true;
}

bool Row11CallFaction(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t faction = 0;
    r.Int32(faction);
    // Only 1 or 2 are accepted; they go out as 0 or 1. Any other value shows message 2022 and
    // sends nothing.
    if (faction == 1 || faction == 2)
    {
        ShowSysMsg(9, 336);
        SendGm_CallCountry(uint8_t(faction - 1));
    }
    else
        ShowSysMsg(9, 2022);
    return true;
}

bool Row12TacticsZone(GmLine&)
{
    // Purely local: toggles the world manager's tactics-zone display, and does nothing without a
    // world manager.
    if (TheWorldMgr)
        TheWorldMgr->ShowTacticsZones = !TheWorldMgr->ShowTacticsZones;
    return true;
}

// Rows 13 and 14: the fog distance, a whole number (0 when absent).
template <float& Fog> bool FogRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t value = 0;
    r.Int32(value);
    // Writes the global fog distance named by the template argument; nothing is sent.
    Fog = float(value);
    return true;
}

bool Row15GuildMove(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t x = 0, z = 0, map = -1;
    char guild[kGuildName + 1] = {};
    r.Int32(x);
    r.Int32(z);
    r.Int32(map);
    // The guild name comes after the coordinates and map, bounded to kGuildName bytes.
    r.Word(guild);
    if (r.Failed())
        return true;
    if (HasMessage(268))
        QueueText(map == -1 ? Format("szGuildName : [%d,%d] %s", x, z, GetMsg(268))
                            : Format("szGuildName : [map%d, %d,%d] %s", map, x, z, GetMsg(268)));
    // Unlike Row8MoveTo, an absent map is not replaced by the current map; -1 is sent as 65535.
    SendGm_GuildMove(float(x), float(z), uint16_t(map), guild);
    return true;
}

bool Row16Warning(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    char text[kArgumentText] = {};
    // The quoted warning text is optional; when the line ends after the name, an empty text is
    // sent.
    if (!r.AtEnd())
        r.Quoted(text);
    SetMsgArg(MsgArgP, name);
    Queue(270);
    SendGm_Warning(name, text);
    return true;
}

bool Row18ChatWatchOff(GmLine& l)
{
    // Nothing is being watched, so there is nothing to cancel and no request.
    if (!l.chat.watchedName[0])
        return true;
    // The stored name is used, not anything typed after the word.
    SetMsgArg(MsgArgP, l.chat.watchedName);
    Queue(273);
    SendGm_ChatWatchOff();
    // Cleared after sending, so a second cancel does nothing.
    l.chat.watchedName[0] = '\0';
    return true;
}

bool Row19ChatWatch(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    // Remembers the watched name so the cancel row knows whom to name. snprintf bounds it to the
    // window's field.
    std::snprintf(l.chat.watchedName, sizeof l.chat.watchedName, "%s", name);
    SetMsgArg(MsgArgP, name);
    Queue(272);
    SendGm_ChatWatch(name);
    return true;
}

// Rows 21 and 22: a leading count, then the name.
template <void (*Send)(uint16_t, const char*), int32_t Message> bool CountedNameRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    uint16_t count = 0;
    // The count comes before the name, e.g. "/silence 30 Name"; how it is read is the reader's
    // LeadingCount.
    r.LeadingCount(count);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    Queue(Message);
    Send(count, name);
    return true;
}

// Queues and sends two requests, a watch and then a summon, for the same name.
bool Row25Summon(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    Queue(279);
    SendGm_Watch(name);
    // The <p> argument is set again before the second message is queued.
    SetMsgArg(MsgArgP, name);
    Queue(280);
    SendGm_SummonChar(name);
    return true;
}

// Rows 26 and 27: name, x, z and map (-1 when absent); the summon text pairs the name with its
// particle.
bool ReadSummon(GmLine& l, Name& name, int32_t& x, int32_t& z, int32_t& map)
{
    GmArgumentReader r(l.args);
    r.Word(name);
    r.Int32(x);
    r.Int32(z);
    r.Int32(map);
    // Any failed field, including an overlong name, makes both summon rows send nothing.
    return !r.Failed();
}

void QueueSummonText(const char* name, int32_t x, int32_t z, int32_t map)
{
    // Without message 281 no text is queued, but the calling row still sends its request.
    if (!HasMessage(281))
        return;
    // The particle chosen for this name goes right after the bracketed name in the text.
    const std::string particle = SelectParticle(name);
    // Example: name "Abc" at 10,20 with no map gives "[Abc]" + particle + " [10, 20]" + message
    // 281.
    QueueText(map == -1 ? Format("[%s]%s [%d, %d]%s", name, particle.c_str(), x, z, GetMsg(281))
                        : Format("[%s]%s [map%d, %d, %d]%s", name, particle.c_str(), map, x, z, GetMsg(281)));
}

bool Row26SummonTo(GmLine& l)
{
    Name name = {};
    int32_t x = 0, z = 0, map = -1;
    if (!ReadSummon(l, name, x, z, map))
        return true;
    SetMsgArg(MsgArgP, name);
    // Like Row25Summon, a watch is requested before the summon so the summoned character's state
    // is followed.
    Queue(279);
    SendGm_Watch(name);
    QueueSummonText(name, x, z, map);
    SendGm_SummonCharTo(name, float(x), float(z), uint16_t(map));
    return true;
}

bool Row27SummonParty(GmLine& l)
{
    Name name = {};
    int32_t x = 0, z = 0, map = -1;
    if (!ReadSummon(l, name, x, z, map))
        return true;
    // Queues no watch, unlike Row26SummonTo; only the summon text and the party summon request.
    QueueSummonText(name, x, z, map);
    SendGm_SummonParty(name, float(x), float(z), uint16_t(map));
    return true;
}

bool Row28ItemInfo(GmLine& l)
{
    char quoted[kArgumentText] = {};
    // The item name must be in double quotes. Without quotes the lookup sees an empty name and the
    // row refuses it with 255.
    QuotedArgument(l.args, quoted, sizeof quoted);
    const ITEM_INFO* info = Pd() ? Pd()->GameTables.FindItemInfoByName(quoted) : nullptr;
    if (!info)
    {
        Refuse(255);
        return true;
    }
    // The result is printed locally with type 9 and nothing goes to the server: the quoted name in
    // brackets, then the item's formatted info.
    PrintText(9, ("[" + std::string(quoted) + "] " + FormatItemInfoText(*info)).c_str());
    return true;
}

bool Row29MonsterInfo(GmLine& l)
{
    char quoted[kArgumentText] = {};
    QuotedArgument(l.args, quoted, sizeof quoted);
    const MONSTER_INFO* info = nullptr;
    // With the English spelling the quoted text is read as a numeric monster id; with the Korean
    // one it is looked up as a name.
    if (Pd() && l.english)
    {
        GmArgumentReader r(quoted);
        uint16_t id = 0;
        if (r.UInt16(id))
            info = Pd()->GameTables.GetMonsterInfo(id);
    }
    else if (Pd())
        info = Pd()->GameTables.FindMonsterInfoByName(quoted);
    if (!info)
    {
        Refuse(255);
        return true;
    }
    // Prints the quoted text, MaxHp and Value0 locally; no request is sent.
    PrintText(9, Format("[%s] HP:%d, LV:%d", quoted, int(info->MaxHp), int(info->Value0)).c_str());
    return true;
}

// The guild name of rows 30 and 31: quoted in the regions that allow blanks in it (English
// spelling only), else the first word.
bool GuildQuotedRegion()
{
    // The quoted-guild-name syntax is allowed only for these ServiceRegion values: 6, 7, 10 and 12
    // through 17.
    return ServiceRegion == 6 || ServiceRegion == 7 || ServiceRegion == 10 ||
           (ServiceRegion >= 12 && ServiceRegion <= 17);
}

bool ReadGuildAndMember(GmLine& l, char (&guild)[kGuildName + 1], char* member, size_t memberSize,
                        int32_t& grade, GmArgumentReader& r)
{
    // Only the first 200 bytes are searched for a quote, and strnlen keeps the copy from reading
    // past them.
    const std::string head(l.line, strnlen(l.line, 200));
    if (l.english && GuildQuotedRegion() && head.find('"') != std::string::npos)
    {
        char quoted[kArgumentText] = {};
        // The quoted guild name is taken from the first quote of the whole line, not from args, so
        // it works whatever separators follow the word.
        const char* after = ParseQuotedArgument(quoted, l.line);
        const size_t length = std::strlen(quoted);
        // A quoted name longer than the guild field is rejected instead of being cut.
        if (length > kGuildName)
            return false;
        std::memcpy(guild, quoted, length + 1);
        // Parsing continues right after the closing quote: the reader is replaced so the member
        // and grade are read from there.
        r = GmArgumentReader(after);
    }
    else
        r.Word(guild);
    // The member is bounded by the caller's buffer, so Row31GuildGrade2's 16-byte field takes at
    // most 15 bytes.
    r.Word(member, memberSize, memberSize - 1);
    r.Int32(grade);
    return !r.Failed();
}

bool Row30GuildGrade(GmLine& l)
{
    GmArgumentReader r(l.args);
    char guild[kGuildName + 1] = {};
    Name member = {};
    int32_t grade = 0;
    if (!ReadGuildAndMember(l, guild, member, sizeof member, grade, r))
        return true;
    SetMsgArg(MsgArgP, member);
    SetMsgArg(MsgArgB, GetMsg(5354));
    Queue(294);
    SendGm_GuildGrade(guild, member, uint8_t(grade));
    return true;
}

bool Row31GuildGrade2(GmLine& l)
{
    GmArgumentReader r(l.args);
    char guild[kGuildName + 1] = {};
    // The member field holds a number here, so it is narrower than a name.
    char member[16] = {};
    int32_t grade = 0;
    if (!ReadGuildAndMember(l, guild, member, sizeof member, grade, r))
        return true;
    GmArgumentReader number(member);
    uint32_t value = 0;
    // The member must parse as an unsigned 32-bit number, e.g. "12345"; otherwise nothing is
    // queued or sent.
    number.UInt32(value);
    if (number.Failed())
        return true;
    SetMsgArg(MsgArgP, member);
    SetMsgArg(MsgArgB, GetMsg(5354));
    Queue(294);
    // Sends the number instead of the member name, with the grade cut to a byte.
    SendGm_GuildGrade2(guild, value, uint8_t(grade));
    return true;
}

template <typename Value> bool ReadGuildValue(GmLine& l, char (&guild)[kGuildName + 1], Value& value)
{
    GmArgumentReader r(l.args);
    r.Word(guild);
    int32_t v = 0;
    r.Int32(v);
    // The cast keeps the low bytes: a rank of 300 becomes 44 as uint8_t, while points keep the
    // full 32-bit pattern.
    value = Value(v);
    if (r.Failed())
        return false;
    SetMsgArg(MsgArgP, guild);
    SetMsgArg(MsgArgB, GetMsg(5354));
    // Shows message 294 immediately instead of queueing it, and only after a successful parse,
    // before the caller sends.
    ShowSysMsg(kGmRefusalType, 294);
    return true;
}

bool Row32GuildRank(GmLine& l)
{
    char guild[kGuildName + 1] = {};
    uint8_t rank = 0;
    if (ReadGuildValue(l, guild, rank))
        SendGm_GuildRank(guild, rank);
    return true;
}

bool Row33GuildPoint(GmLine& l)
{
    char guild[kGuildName + 1] = {};
    uint32_t points = 0;
    if (ReadGuildValue(l, guild, points))
        SendGm_GuildPoint(guild, points);
    return true;
}

// Rows 34, 36 and 37: the notice of the kind stopped.
template <void (*Send)(uint16_t, const char*)> bool NoticeOffRow(GmLine&)
{
    // All three rows stop their notice kind by sending a zero count and no text.
    Queue(2000);
    Send(0, nullptr);
    return true;
}

bool Row35WhisperNoticeOff(GmLine&)
{
    Queue(2000);
    // The whisper notice stop always goes out with the fixed name "dump", count 0 and no text.
    SendGm_NoticeWhisper("dump", 0, nullptr);
    return true;
}

bool Row38FactionNoticeOff(GmLine&)
{
    Queue(2000);
    // Faction 0, count 0 and no text stop the faction notice.
    SendGm_NoticeCountry(0, 0, nullptr);
    return true;
}

bool Row39GmNotice(GmLine& l)
{
    char text[kArgumentText] = {};
    QuotedArgument(l.args, text, sizeof text);
    // A missing or empty quoted text sends nothing and queues nothing.
    if (!text[0])
        return true;
    Queue(257);
    SendGm_NoticeGm(text);
    return true;
}

// Rows 40, 42 and 43: a leading count, then the quoted text.
template <void (*Send)(uint16_t, const char*)> bool CountedNoticeRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    uint16_t count = 0;
    r.LeadingCount(count);
    char text[kArgumentText] = {};
    r.Quoted(text);
    // Either a failed count or an empty quoted text ends the row without a request.
    if (r.Failed() || !text[0])
        return true;
    Queue(257);
    Send(count, text);
    return true;
}

bool Row41WhisperNotice(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    // Skips one character between the name and the count.
    r.SkipOne();
    uint16_t count = 0;
    r.LeadingCount(count);
    char text[kArgumentText] = {};
    r.Quoted(text);
    // Needs a name, a parseable count and a non-empty quoted text; any missing piece sends
    // nothing.
    if (r.Failed() || !name[0] || !text[0])
        return true;
    Queue(257);
    SendGm_NoticeWhisper(name, count, text);
    return true;
}

bool Row44FactionNotice(GmLine& l)
{
    GmArgumentReader r(l.args);
    char word[kArgumentText] = {};
    r.Word(word);
    r.SkipOne();
    uint16_t count = 0;
    r.LeadingCount(count);
    char text[kArgumentText] = {};
    r.Quoted(text);
    if (r.Failed())
        return true;
    uint8_t faction = 0;
    // The word must equal one of two fixed byte strings, which select faction 0 or 1.
    if (std::strcmp(word, "\xBA\xFB") == 0)
        faction = 0;
    else if (std::strcmp(word, "\xBE\xEE\xB5\xD2") == 0)
        faction = 1;
    else
    {
        // Any other word shows refusal 256 and sends nothing, before the text is even checked.
        Refuse(256);
        return true;
    }
    // A valid faction with an empty text still sends nothing.
    if (!text[0])
        return true;
    Queue(257);
    SendGm_NoticeCountry(faction, count, text);
    return true;
}

bool Row45AuctionRecall(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    int32_t number = 0;
    r.Word(name);
    r.Int32(number);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    MsgArgV = number;
    // Shown at once with the refusal type, with the name and number as <p> and V; the recall is
    // sent afterwards.
    ShowSysMsg(kGmRefusalType, 7140);
    SendGm_AuctionRecall(name, uint32_t(number));
    return true;
}

bool Row46AuctionSearch(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    // Shown at once with the name as <p>, then the search is sent.
    ShowSysMsg(kGmRefusalType, 7141);
    SendGm_AuctionSearch(name);
    return true;
}

void ClearOwnSkillCooldowns()
{
    if (!Pd())
        return;
    // Null skill entries are skipped. Both the cooldown and the time left are zeroed, so every own
    // skill can be used again at once.
    for (int i = 0; i < Pd()->Skills.GetCount(); ++i)
        if (SKILL_DATA* s = Pd()->Skills.GetAt(i))
            s->Cooldown = s->CooldownLeft = 0;
}

// Rows 47, 50 and 51: an optional name (the own one when absent), sent before the text is queued.
template <void (*Send)(const char*), int32_t Message> bool OwnOrNamedRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    // A Word that returns false without failing means no name was typed; the own character's name
    // takes its place. A name too long fails and ends the row.
    if (!r.Word(name) && !r.Failed())
        std::snprintf(name, sizeof name, "%s", OwnName());
    if (r.Failed())
        return true;
    // The request goes out before the message is queued, unlike the other name rows.
    Send(name);
    SetMsgArg(MsgArgP, name);
    Queue(Message);
    // Message is a template argument, so only the cure row (282) also clears the local skill
    // cooldowns.
    if (Message == 282)
        ClearOwnSkillCooldowns();
    return true;
}

// Rows 48, 49 and 92: a switch of the chat window set on or off.
template <uint8_t CChat::*Switch, uint8_t Value> bool SwitchRow(GmLine& l)
{
    // Writes the window field named by the pointer-to-member, e.g. &CChat::autoCure or
    // &CChat::cameraLimit, with the fixed value; nothing is sent.
    l.chat.*Switch = Value;
    return true;
}

const char* QuestName(uint16_t id)
{
    const QUEST_INFO* q = Pd() ? Pd()->NpcFile.GetQuest(id) : nullptr;
    // Returns an empty string for an unknown quest or one without a name, so SetMsgArg always gets
    // a valid pointer.
    return q && q->Name ? q->Name : "";
}

// The id a failed name lookup gives, and what is sent for an unknown quest where the row does not
// refuse it.
constexpr uint16_t kUnknownQuest = 65535;

bool Row52QuestOpenByName(GmLine& l)
{
    char quest[kArgumentText] = {};
    QuotedArgument(l.args, quest, sizeof quest);
    const uint16_t id = Pd() ? Pd()->NpcFile.FindQuestIdByName(quest) : kUnknownQuest;
    // The quest name is set as <b> before the test, so refusal 258 can show it.
    SetMsgArg(MsgArgB, quest);
    if (id == kUnknownQuest)
    {
        Refuse(258);
        return true;
    }
    Queue(259);
    SendGm_QuestOn(id);
    return true;
}

// Rows 53 and 55: a quest id, known quests only.
template <void (*Send)(uint16_t), int32_t Message> bool QuestIdRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    uint16_t id = 0;
    // Parse failure, missing player data or an unknown quest id all end the row silently.
    if (!r.UInt16(id) || !Pd() || !Pd()->NpcFile.GetQuest(id))
        return true;
    SetMsgArg(MsgArgB, QuestName(id));
    Queue(Message);
    Send(id);
    return true;
}

bool Row54QuestDownByName(GmLine& l)
{
    char quest[kArgumentText] = {};
    QuotedArgument(l.args, quest, sizeof quest);
    // Unlike the open row, an unknown name is not refused: id 65535 is queued and sent.
    const uint16_t id = Pd() ? Pd()->NpcFile.FindQuestIdByName(quest) : kUnknownQuest;
    SetMsgArg(MsgArgB, quest);
    Queue(260);
    SendGm_QuestOff(id);
    return true;
}

// Rows 56 and 60: a name, then the quoted quest name (65535 when unknown).
template <void (*Send)(const char*, uint16_t), int32_t Message> bool NamedQuestByNameRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    char quest[kArgumentText] = {};
    r.Quoted(quest);
    if (r.Failed())
        return true;
    // An unknown quest name is not refused; the request carries 65535.
    const uint16_t id = Pd() ? Pd()->NpcFile.FindQuestIdByName(quest) : kUnknownQuest;
    SetMsgArg(MsgArgP, name);
    SetMsgArg(MsgArgB, quest);
    Queue(Message);
    Send(name, id);
    return true;
}

// Rows 57 and 61: "%s %d", known quests only.
template <void (*Send)(const char*, uint16_t), int32_t Message> bool NamedQuestIdRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    uint16_t id = 0;
    // The id must parse and name a known quest, otherwise nothing is queued or sent.
    if (!r.UInt16(id) || r.Failed() || !Pd() || !Pd()->NpcFile.GetQuest(id))
        return true;
    SetMsgArg(MsgArgP, name);
    SetMsgArg(MsgArgB, QuestName(id));
    Queue(Message);
    Send(name, id);
    return true;
}

// Rows 62 and 63: the quoted event name.
template <void (*Send)(const char*)> bool EventRow(GmLine& l)
{
    char event[kArgumentText] = {};
    // Never refused: a missing quote sends an empty event name.
    QuotedArgument(l.args, event, sizeof event);
    SetMsgArg(MsgArgB, event);
    Queue(285);
    Send(event);
    return true;
}

// Rows 64 and 65: a word, then a quoted text.
template <void (*Send)(const char*, const char*), int32_t Message> bool EventPairRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    // The first word is bounded like a character name.
    Name word = {};
    r.Word(word);
    char text[kArgumentText] = {};
    r.Quoted(text);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, word);
    SetMsgArg(MsgArgB, text);
    Queue(Message);
    Send(word, text);
    return true;
}

// Rows 68 and 86: days, then the name.
template <void (*Send)(uint16_t, const char*)> bool BanRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    uint16_t days = 0;
    r.UInt16(days);
    Name name = {};
    r.Word(name);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    MsgArgV = days;
    // A day count of 0 queues message 290 and any other count message 291. The same request goes
    // out either way, with days as sent.
    Queue(days != 0 ? 291 : 290);
    Send(days, name);
    return true;
}

bool Row69SetStat(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    char word[32] = {};
    int32_t value = 0;
    r.Word(name);
    r.Word(word);
    r.Int32(value);
    if (r.Failed())
        return true;
    // A code of 100 is refused with message 293; any other code goes out as a byte.
    const int32_t code = ParseStatName(word);
    if (code == 100)
    {
        Refuse(293);
        return true;
    }
    SetMsgArg(MsgArgP, name);
    SetMsgArg(MsgArgB, word);
    Queue(294);
    SendGm_SetStat(name, uint8_t(code), uint32_t(value));
    return true;
}

// A quoted name and the count after it (1 when absent).
bool QuotedAndCount(GmLine& l, char (&quoted)[kArgumentText], int32_t& count)
{
    GmArgumentReader r(l.args);
    r.Quoted(quoted);
    // Set before Int32 so the count stays 1 when the line gives none.
    count = 1;
    r.Int32(count);
    return !r.Failed();
}

bool Row70MakeItemByName(GmLine& l)
{
    char item[kArgumentText] = {};
    int32_t count = 1;
    if (!QuotedAndCount(l, item, count))
        return true;
    uint8_t type = 0, typeId = 0;
    // Converts the quoted name into the item's type and type id. An unknown name shows refusal 296
    // with the name as the <i> argument.
    if (!Pd() || !Pd()->GameTables.FindItemTypeIdByName(item, type, typeId))
    {
        SetMsgArg(MsgArgI, item);
        Refuse(296);
        return true;
    }
    SetMsgArg(MsgArgB, item);
    Queue(295);
    // The count goes out cut to a byte, so 300 becomes 44.
    SendGm_MakeItem(type, typeId, uint8_t(count));
    return true;
}

bool Row71RecallItem(GmLine& l)
{
    GmArgumentReader r(l.args);
    Name name = {};
    r.Word(name);
    char item[kArgumentText] = {};
    r.Quoted(item);
    if (r.Failed())
        return true;
    uint8_t type = 0, typeId = 0;
    // The item argument is set before the lookup so refusal 296 can name it.
    SetMsgArg(MsgArgI, item);
    if (!Pd() || !Pd()->GameTables.FindItemTypeIdByName(item, type, typeId))
    {
        Refuse(296);
        return true;
    }
    SetMsgArg(MsgArgP, name);
    Queue(297);
    SendGm_RecallItem(name, type, typeId);
    return true;
}

bool Row72GetItem(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t type = 0, typeId = 0, count = 1;
    r.Int32(type);
    r.Int32(typeId);
    r.Int32(count);
    if (r.Failed() || !Pd())
        return true;
    // A zero or negative count becomes 1.
    if (count < 1)
        count = 1;
    const ITEM_INFO* info = Pd()->GameTables.GetItemInfo(uint8_t(type), uint8_t(typeId));
    // An unknown type and type id pair ends the row silently.
    if (!info)
        return true;
    // A known item with no name is refused with 461 instead of being made.
    if (!info->Name || !info->Name[0])
    {
        Refuse(461);
        return true;
    }
    SetMsgArg(MsgArgB, info->Name);
    Queue(295);
    SendGm_MakeItem(uint8_t(type), uint8_t(typeId), uint8_t(count));
    return true;
}

// Rows 73 and 78: "%hu %d", a known monster.
template <void (*Send)(uint16_t, uint8_t)> bool MonsterIdRow(GmLine& l)
{
    GmArgumentReader r(l.args);
    uint16_t id = 0;
    int32_t count = 1;
    r.UInt16(id);
    r.Int32(count);
    if (r.Failed() || !Pd())
        return true;
    // A count below 1 becomes 1 before it is cut to a byte.
    if (count < 1)
        count = 1;
    const MONSTER_INFO* info = Pd()->GameTables.GetMonsterInfo(id);
    // An unknown monster id ends the row silently.
    if (!info)
        return true;
    SetMsgArg(MsgArgB, info->Name);
    Queue(295);
    Send(id, uint8_t(count));
    return true;
}

// Rows 74, 76 and 79: a quoted monster name and a count.
template <void (*Send)(uint16_t, uint8_t), int32_t Message, int32_t Unknown> bool MonsterNameRow(GmLine& l)
{
    char name[kArgumentText] = {};
    int32_t count = 1;
    if (!QuotedAndCount(l, name, count))
        return true;
    // The table index found by name is the id sent; -1 means no monster has that name.
    const int index = Pd() ? Pd()->GameTables.FindMonsterInfoIndexByName(name) : -1;
    SetMsgArg(MsgArgB, name);
    if (index < 0)
    {
        // The refusal id is the template's Unknown argument (298 for making, 324 for erasing),
        // shown with type 16 and the name as <b>.
        ShowSysMsg(16, Unknown);
        return true;
    }
    Queue(Message);
    Send(uint16_t(index), uint8_t(count));
    return true;
}

bool Row75EraseTarget(GmLine&)
{
    CCharacter* own = GetOwnCharacter();
    CMonster* monster = nullptr;
    // Only a selected target of kind 0 whose id is other than 0xFFFFFFFF is looked up in the
    // world; otherwise monster stays null and the row refuses with 323.
    if (Pd() && own && Pd()->TargetKind == 0 && own->SelectedTarget != 0xFFFFFFFFu && TheWorldMgr)
        monster = TheWorldMgr->GetMonster(own->SelectedTarget);
    const MONSTER_INFO* info =
        monster && Pd() ? Pd()->GameTables.GetMonsterInfo(uint16_t(monster->MonsterId)) : nullptr;
    if (!info)
    {
        ShowSysMsg(16, 323);
        return true;
    }
    SetMsgArg(MsgArgB, info->Name);
    Queue(299);
    // The request names the monster's world id, not its table id.
    SendGm_EraseTarget(monster->WorldId);
    return true;
}

bool Row77EraseMobById(GmLine& l)
{
    GmArgumentReader r(l.args);
    uint16_t id = 0;
    int32_t count = 1;
    r.UInt16(id);
    r.Int32(count);
    if (r.Failed() || !Pd())
        return true;
    const MONSTER_INFO* info = Pd()->GameTables.GetMonsterInfo(id);
    if (!info)
    {
        // The unknown id is printed in decimal as the <b> argument of message 324.
        SetMsgArg(MsgArgB, std::to_string(id).c_str());
        ShowSysMsg(16, 324);
        return true;
    }
    SetMsgArg(MsgArgB, info->Name);
    Queue(299);
    // Unlike the id rows that make monsters, the count is not raised to 1 before it is cut to a
    // byte.
    SendGm_EraseMob(id, uint8_t(count));
    return true;
}

// Rows 80 and 82: a quoted NPC name and a count.
template <void (*Send)(uint8_t, uint16_t, uint8_t), int32_t Message> bool NpcNameRow(GmLine& l)
{
    char name[kArgumentText] = {};
    int32_t count = 1;
    if (!QuotedAndCount(l, name, count))
        return true;
    uint8_t kind = 0;
    uint16_t id = 0;
    SetMsgArg(MsgArgB, name);
    // The lookup sets both the NPC kind and its id from the quoted name; an unknown name shows
    // 325.
    if (!Pd() || !Pd()->NpcFile.FindNpcByName(name, kind, id))
    {
        ShowSysMsg(16, 325);
        return true;
    }
    Queue(Message);
    Send(kind, id, uint8_t(count));
    return true;
}

const NPC_INFO* NpcOf(int32_t kind, int32_t id)
{
    // Ids outside 0..65535 cannot name an NPC and give null, before any cast.
    if (!Pd() || id < 0 || id > UINT16_MAX)
        return nullptr;
    // Kinds 1 and 2 have their own lookups; every other kind goes through GetNpc with the kind.
    if (kind == 1)
        return Pd()->NpcFile.GetShopNpc(uint16_t(id));
    if (kind == 2)
        return Pd()->NpcFile.GetNpcKind2(uint16_t(id));
    return Pd()->NpcFile.GetNpc(kind, uint16_t(id));
}

bool Row81MakeNpc(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t kind = 0, id = 0;
    r.Int32(kind);
    r.Int32(id);
    if (r.Failed())
        return true;
    // The NPC's name fills <b> only for kinds 1 through 13 that resolve; the request is sent
    // either way with a count of 1.
    if (kind >= 1 && kind <= 13)
        if (const NPC_INFO* npc = NpcOf(kind, id))
            SetMsgArg(MsgArgB, npc->Name);
    Queue(295);
    SendGm_MakeNpc(uint8_t(kind), uint16_t(id), 1);
    return true;
}

bool Row83EraseNpc(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t kind = 0, id = 0;
    r.Int32(kind);
    r.Int32(id);
    if (r.Failed())
        return true;
    int32_t found = 0;
    const NPC_INFO* npc = nullptr;
    // Tries the typed kind first, then kinds 1 and 2. For example, "/nera 5 12" with no kind-5 NPC
    // 12 but a kind-1 NPC 12 erases the kind-1 one.
    for (int32_t k : {kind, 1, 2})
        if ((npc = NpcOf(k, id)) != nullptr)
        {
            // The kind that resolved is the one sent, which may differ from the typed kind.
            found = k;
            break;
        }
    if (!npc)
    {
        // When no kind resolves, the typed kind and id are shown with message 325.
        SetMsgArg(MsgArgB, Format("%d %d", kind, id).c_str());
        ShowSysMsg(16, 325);
        return true;
    }
    SetMsgArg(MsgArgB, npc->Name);
    Queue(299);
    SendGm_EraseNpc(uint8_t(found), uint16_t(id), 1);
    return true;
}

// The union notice and the chat colour rows: the chat window reads the whole line.
bool ChatColourRow(GmLine& l)
{
    // The window's colour handler parses the whole line. When it returns false, ExecuteGMCommand
    // reports the line as not a command and tries no later rows.
    return l.chat.HandleChatColor(l.line);
}

bool Row93GivePower(GmLine& l)
{
    GmArgumentReader r(l.args);
    int32_t level = 0;
    Name name = {};
    r.Int32(level);
    r.Word(name);
    if (r.Failed())
        return true;
    SetMsgArg(MsgArgP, name);
    // The message shows only the low byte, matching the byte that is sent.
    MsgArgV = level & 0xFF;
    Queue(329);
    SendGm_GivePower(name, uint8_t(level));
    return true;
}

bool Row95Command(GmLine& l)
{
    // Sends the raw text after the word unchanged, with no parsing and no queued message.
    SendGm_Command(l.args);
    return true;
}

// Rows 2, 90 and 91 take their Korean word from the message table (kFromMessage + id).
constexpr const char* kFromMessage = "";

// Rows are tried in order and the first match wins, so a longer word must come before any prefix
// of it. "/cwatch off" precedes "/cwatch ", and "/mera t" precedes "/mera ". A trailing space in a
// word requires an argument separator, so "/mmakeall 5" does not match "/mmake ".
const GmCommandRow kRows[] = {
    {"/\xC5\xF5\xB8\xED\xBC\xB3\xC1\xA4", "/char on", 0, 0, 0, 5, PlainRow<SendGm_CharOn, 263>},
    {kFromMessage, nullptr, 0, 0, 0, -1, ChatColourRow},
    {"/\xB8\xF7\xC1\xA4\xBA\xB8", nullptr, 0, 0, 0, -1, Row3MonsterInfo},
    {"/\xC5\xF5\xB8\xED\xC7\xD8\xC1\xA6", "/char off", 0, 0, 0, 5, PlainRow<SendGm_CharOff, 264>},
    {"/\xB0\xF8\xB0\xDD\xBC\xB3\xC1\xA4", "/attack on", 0, 0, 0, 5, PlainRow<SendGm_AttackOn, 265>},
    {"/\xB0\xF8\xB0\xDD\xC7\xD8\xC1\xA6", "/attack off", 0, 0, 0, 5, PlainRow<SendGm_AttackOff, 266>},
    {"/\xC0\xCC\xB5\xBF ", "/amove ", 0, 0, 0, 5, Row7MoveToChar},
    {"/\xC1\xB8\xC0\xCC\xB5\xBF ", "/bmove ", 0, 0, 0, 5, Row8MoveTo},
    {"/\xB8\xCA\xC0\xCC\xB5\xBF", "/cmove", 0, 0, 0, 5, Row9MoveMap},
    {nullptr, "/itemlv", 0, 0, 0, 5, Row10ItemLevel},
    {"/\xC1\xF8\xBF\xB5\xBC\xD2\xC8\xAF", "/xcall", 0, 0, 0, 5, Row11CallFaction},
    {nullptr, "/tacticszone", 0, 0, 0, 5, Row12TacticsZone},
    {nullptr, "/fogstart", 0, 9, 0, 5, FogRow<FogStart>},
    {nullptr, "/fogend", 0, 7, 0, 5, FogRow<FogEnd>},
    {"/\xB1\xE6\xC1\xB8\xC0\xCC\xB5\xBF ", "/gmove ", 8, 0, 0, 5, Row15GuildMove},
    {"/\xB0\xE6\xB0\xED ", "/warning ", 0, 0, 0, 5, Row16Warning},
    {"/\xB0\xA8\xBD\xC3 ", "/watch ", 0, 0, 0, 5, NameRow<SendGm_Watch, 271>},
    {"/\xB4\xEB\xC8\xAD\xB0\xA8\xBD\xC3\xC7\xD8\xC1\xA6 ", "/cwatch off", 0, 0, 0, 5, Row18ChatWatchOff},
    {"/\xB4\xEB\xC8\xAD\xB0\xA8\xBD\xC3 ", "/cwatch ", 0, 0, 0, 5, Row19ChatWatch},
    {"/\xC3\xA4\xB1\xDD\xC7\xD8\xC1\xA6 ", "/silence off", 0, 0, 0, 5, NameRow<SendGm_SilenceOff, 275>},
    {"/\xC3\xA4\xB1\xDD ", "/silence ", 0, 0, 0, 5, CountedNameRow<SendGm_Silence, 274>},
    {"/\xC0\xCC\xB5\xBF\xB1\xDD\xC1\xF6 ", "/stopon ", 0, 0, 0, 5, CountedNameRow<SendGm_StopOn, 276>},
    {"/\xC0\xCC\xB5\xBF\xB1\xDD\xC1\xF6\xC7\xD8\xC1\xA6 ", "/stopoff ", 0, 0, 0, 5,
     NameRow<SendGm_StopOff, 277>},
    {"/\xC1\xB6\xC8\xB8 ", "/quiry ", 0, 0, 0, 4, NameRow<SendGm_Query, 278>},
    {"/\xC4\xB3\xB8\xAF\xC0\xCC\xB5\xBF ", "/asummon ", 0, 0, 0, 4, Row25Summon},
    {"/\xC4\xB3\xB8\xAF\xC1\xB8\xC0\xCC\xB5\xBF ", "/bsummon ", 0, 0, 0, 4, Row26SummonTo},
    {"/\xC6\xC4\xC6\xBC\xC0\xCC\xB5\xBF ", "/partysummon ", 0, 0, 0, 4, Row27SummonParty},
    {"/\xBE\xC6\xC0\xCC\xC5\xDB\xBA\xB8\xB1\xE2 ", "/item ", 0, 0, 0, 4, Row28ItemInfo},
    {"/\xB8\xF7\xBA\xB8\xB1\xE2 ", "/mob ", 0, 0, 0, 4, Row29MonsterInfo},
    {"/\xB1\xE6\xBF\xF8\xB5\xEE\xB1\xDE ", "/guildgrade ", 0, 0, 0, 4, Row30GuildGrade},
    {"/\xB1\xE6\xBF\xF8\xB5\xEE\xB1\xDE"
     "2 ",
     "/guildgrade2 ", 0, 0, 0, 4, Row31GuildGrade2},
    {"/\xB1\xE6\xB5\xE5\xBC\xF8\xC0\xA7 ", "/guildrank ", 0, 0, 0, 4, Row32GuildRank},
    {"/\xB1\xE6\xB5\xE5\xC6\xF7\xC0\xCE\xC6\xAE ", "/guildpoint ", 0, 0, 0, 4, Row33GuildPoint},
    {"/\xC3\xAA\xB0\xF8\xC1\xF6\xC7\xD8\xC1\xA6", nullptr, 0, 0, 0, 4, NoticeOffRow<SendGm_NoticeChat>},
    {"/\xB1\xD3\xB0\xF8\xC1\xF6\xC7\xD8\xC1\xA6", nullptr, 0, 0, 0, 4, Row35WhisperNoticeOff},
    {"/\xB0\xF8\xC1\xF6\xC7\xD8\xC1\xA6", nullptr, 0, 0, 0, 4, NoticeOffRow<SendGm_Notice>},
    {"/\xB8\xCA\xB0\xF8\xC1\xF6\xC7\xD8\xC1\xA6", nullptr, 0, 0, 0, 4, NoticeOffRow<SendGm_NoticeZone>},
    {"/\xC1\xBE\xC1\xB7\xB0\xF8\xC1\xF6\xC7\xD8\xC1\xA6", nullptr, 0, 0, 0, 4, Row38FactionNoticeOff},
    {"/\xBF\xEE\xBF\xB5\xC0\xDA\xB0\xF8\xC1\xF6 ", "/gmnotice ", 0, 0, 0, 4, Row39GmNotice},
    {"/\xC3\xAA\xB0\xF8\xC1\xF6 ", "/cnotice ", 0, 0, 0, 4, CountedNoticeRow<SendGm_NoticeChat>},
    {"/\xB1\xD3\xB0\xF8\xC1\xF6 ", "/wnotice ", 0, 0, 0, 4, Row41WhisperNotice},
    {"/\xB0\xF8\xC1\xF6 ", "/notice ", 0, 0, 0, 4, CountedNoticeRow<SendGm_Notice>},
    {"/\xB8\xCA\xB0\xF8\xC1\xF6 ", "/znotice ", 0, 0, 0, 4, CountedNoticeRow<SendGm_NoticeZone>},
    {"/\xC1\xBE\xC1\xB7\xB0\xF8\xC1\xF6 ", "/bnotice ", 0, 0, 0, 4, Row44FactionNotice},
    {"/\xB0\xE6\xB8\xC5\xC8\xB8\xBC\xF6 ", "/auctionrecall ", 0, 0, 0, 4, Row45AuctionRecall},
    {"/\xB0\xE6\xB8\xC5\xB0\xCB\xBB\xF6 ", "/auctionsearch ", 0, 0, 0, 4, Row46AuctionSearch},
    {"/\xC4\xA1\xB7\xE1", "/cure", 0, 0, 0, 3, OwnOrNamedRow<SendGm_Cure, 282>},
    {"/\xC0\xDA\xB5\xBF\xC4\xA1\xB7\xE1", "/autocure", 0, 0, 0, -1, SwitchRow<&CChat::autoCure, 1>},
    {"/\xC0\xDA\xB5\xBF\xC4\xA1\xB7\xE1\xC7\xD8\xC1\xA6", "/noautocure", 0, 0, 0, -1,
     SwitchRow<&CChat::autoCure, 0>},
    {"/\xC0\xCE\xBA\xA5\xC3\xBB\xBC\xD2", "/iclear", 0, 0, 0, 3, OwnOrNamedRow<SendGm_ClearInventory, 283>},
    {"/\xC0\xE5\xC2\xF8\xC3\xBB\xBC\xD2", "/eclear", 0, 0, 0, 3, OwnOrNamedRow<SendGm_ClearEquipment, 284>},
    {"/\xC4\xF9\xBD\xBA\xC6\xAE\xBF\xC0\xC7\xC2 ", nullptr, 0, 0, 0, 3, Row52QuestOpenByName},
    {nullptr, "/queston ", 0, 0, 0, 3, QuestIdRow<SendGm_QuestOn, 259>},
    {"/\xC4\xF9\xBD\xBA\xC6\xAE\xB4\xD9\xBF\xEE ", nullptr, 0, 0, 0, 3, Row54QuestDownByName},
    {nullptr, "/questoff ", 0, 0, 0, 3, QuestIdRow<SendGm_QuestOff, 260>},
    {"/\xC4\xF9\xBD\xBA\xC6\xAE\xC3\xDF\xB0\xA1 ", nullptr, 0, 0, 0, 3,
     NamedQuestByNameRow<SendGm_QuestAdd, 261>},
    {nullptr, "/questadd ", 0, 0, 0, 3, NamedQuestIdRow<SendGm_QuestAdd, 261>},
    {nullptr, "/pvpon", 0, 0, kWholeLine, -1, PlainRow<SendGm_PvpOn, 266>},
    {nullptr, "/pvpoff", 0, 0, kWholeLine, -1, PlainRow<SendGm_PvpOff, 265>},
    {"/\xC4\xF9\xBD\xBA\xC6\xAE\xBB\xE8\xC1\xA6 ", nullptr, 0, 0, 0, 3,
     NamedQuestByNameRow<SendGm_QuestRemove, 262>},
    {nullptr, "/questrem ", 0, 0, 0, 3, NamedQuestIdRow<SendGm_QuestRemove, 262>},
    {"/\xC0\xCC\xBA\xA5\xC6\xAE\xBD\xC3\xC0\xDB ", "/event on ", 0, 0, 0, 3, EventRow<SendGm_EventOn>},
    {"/\xC0\xCC\xBA\xA5\xC6\xAE\xC1\xBE\xB7\xE1 ", "/event off ", 0, 0, 0, 3, EventRow<SendGm_EventOff>},
    {"/\xC0\xCC\xBA\xA5\xC6\xAE\xC3\xDF\xB0\xA1 ", "/eventadd ", 0, 0, 0, 3,
     EventPairRow<SendGm_EventAdd, 287>},
    {"/\xC0\xCC\xBA\xA5\xC6\xAE\xBB\xE8\xC1\xA6 ", "/eventrem ", 0, 0, 0, 3,
     EventPairRow<SendGm_EventRemove, 288>},
    {"/\xC5\xB1 ", "/kick ", 0, 0, 0, 3, NameRow<SendGm_Kick, 289>},
    {"/\xB9\xEA\xC3\xEB\xBC\xD2 ", "/bancan ", 0, 0, 0, 3, NameRow<SendGm_BanCancel, 292>},
    {"/\xB9\xEA ", "/ban ", 0, 0, 0, 3, BanRow<SendGm_Ban>},
    {"/\xBC\xC2\xC6\xC3 ", "/set ", 0, 0, 0, 2, Row69SetStat},
    {"/\xBB\xFD\xBC\xBA ", "/imake ", 0, 0, 0, 2, Row70MakeItemByName},
    {"/\xB8\xAE\xC4\xDD\xBE\xC6\xC0\xCC\xC5\xDB ", "/recallitem ", 0, 0, 0, 2, Row71RecallItem},
    {nullptr, "/getitem ", 0, 0, 0, 2, Row72GetItem},
    {nullptr, "/mmake ", 0, 0, 0, 2, MonsterIdRow<SendGm_MakeMob>},
    {"/\xB8\xF7\xBB\xFD\xBC\xBA ", nullptr, 0, 0, 0, 2, MonsterNameRow<SendGm_MakeMob, 295, 298>},
    {"/\xB8\xF7\xBB\xE8\xC1\xA6 t", "/mera t", 0, 0, 0, 2, Row75EraseTarget},
    {"/\xB8\xF7\xBB\xE8\xC1\xA6 ", nullptr, 0, 0, 0, 2, MonsterNameRow<SendGm_EraseMob, 299, 324>},
    {nullptr, "/mera ", 0, 0, 0, 2, Row77EraseMobById},
    {nullptr, "/mmakeall ", 0, 0, 0, 2, MonsterIdRow<SendGm_MakeMobAll>},
    {"/\xB8\xF7\xBB\xFD\xBC\xBA\xC0\xFC\xC3\xBC ", nullptr, 0, 0, 0, 2,
     MonsterNameRow<SendGm_MakeMobAll, 295, 298>},
    {"/NPC\xBB\xFD\xBC\xBA ", nullptr, 0, 0, kCaseless, 2, NpcNameRow<SendGm_MakeNpc, 295>},
    {nullptr, "/nmake ", 0, 0, 0, 2, Row81MakeNpc},
    {"/NPC\xBB\xE8\xC1\xA6 ", nullptr, 0, 0, kCaseless, 2, NpcNameRow<SendGm_EraseNpc, 299>},
    {nullptr, "/nera ", 0, 0, 0, 2, Row83EraseNpc},
    {"/\xC0\xAF\xC0\xFA\xC5\xB1 ", "/akick ", 0, 0, 0, 2, NameRow<SendGm_AccountKick, 289>},
    {"/\xC0\xAF\xC0\xFA\xB9\xEA\xC3\xEB\xBC\xD2 ", "/abancan ", 0, 0, 0, 2,
     NameRow<SendGm_AccountBanCancel, 292>},
    {"/\xC0\xAF\xC0\xFA\xB9\xEA ", "/aban ", 0, 0, 0, 2, BanRow<SendGm_AccountBan>},
    {"/\xBC\xAD\xB9\xF6\xC1\xA6\xC7\xD1\xC3\xEB\xBC\xD2", "/server on", 0, 0, 0, 2,
     PlainRow<SendGm_ServerOn, 326>},
    {"/\xBC\xAD\xB9\xF6\xC1\xA6\xC7\xD1", "/server off", 0, 10, 0, 2, PlainRow<SendGm_ServerOff, 327>},
    {"/\xBC\xAD\xB9\xF6\xB4\xD9\xBF\xEE", "/shutdown", 0, 0, 0, 2, PlainRow<SendGm_Shutdown, 328>},
    {kFromMessage, "/chatcolor", 0, 0, kCaseless, -1, ChatColourRow},
    {kFromMessage, nullptr, 0, 0, 0, -1, ChatColourRow},
    {nullptr, "/camlimit on", 0, 0, kCaseless, -1, SwitchRow<&CChat::cameraLimit, 1>},
    {nullptr, "/camlimit off", 0, 0, kCaseless, -1, SwitchRow<&CChat::cameraLimit, 0>},
    {"/\xB1\xC7\xC7\xD1\xBA\xCE\xBF\xA9 ", "/apower ", 0, 0, 0, 1, Row93GivePower},
    {"/\xB1\xC7\xC7\xD1\xC3\xEB\xBC\xD2 ", "/apowercan ", 0, 0, 0, 1, NameRow<SendGm_CancelPower, 330>},
    {"/\xB8\xED\xB7\xC9\xBE\xEE ", "/cmd ", 0, 0, 0, 1, Row95Command},
};

// The message whose text is the Korean word of a row taking it from the table.
int32_t WordMessageOf(size_t index)
{
    // The index counts from 0: 1 is the second table row and 88 and 89 are the two chat-colour
    // rows near the end.
    switch (index)
    {
    case 1:
        return 6605;
    case 88:
        return 6607;
    case 89:
        return 6608;
    default:
        // For any other row, ExecuteGMCommand keeps the row's own korean pointer.
        return 0;
    }
}

// The first n bytes equal, ASCII letters compared without case.
int CompareGmWordNoCase(const char* a, const char* b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
    {
        // The cast to unsigned char keeps bytes of 128 and above valid for tolower, which leaves
        // them unchanged.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        // Stops at the first difference or at a terminator both strings share, so a line shorter
        // than n cannot match unless the word ends at the same place.
        if (x != y || !x)
            return x - y;
    }
    return 0;
}

// The length of the word matched at the start of the line, 0 when it does not match.
size_t MatchWord(const char* line, const char* word, uint8_t bytes, uint8_t flags)
{
    // A null spelling (no Korean or no English word) or an empty one never matches.
    if (!word || !word[0])
        return 0;
    // The row's byte count wins over the word's length, e.g. 10 for "/server off", so "/server of"
    // also matches.
    const size_t n = bytes ? bytes : std::strlen(word);
    if (flags & kWholeLine)
        return std::strcmp(line, word) == 0 ? n : 0;
    const int difference =
        (flags & kCaseless) ? CompareGmWordNoCase(line, word, n) : std::strncmp(line, word, n);
    return difference == 0 ? n : 0;
}

} // namespace gmcmd
} // namespace

bool CChat::ExecuteGMCommand(const char* line)
{
    using namespace gmcmd;
    // A null line is never a command.
    if (!line)
        return false;
    constexpr size_t count = sizeof kRows / sizeof kRows[0];
    for (size_t i = 0; i < count; ++i)
    {
        const GmCommandRow& row = kRows[i];
        // Rows are recognised by their korean pointer being kFromMessage itself; their word is
        // then the text of the message WordMessageOf gives.
        const char* korean =
            row.korean == kFromMessage && WordMessageOf(i) ? GetMsg(WordMessageOf(i)) : row.korean;
        // When the table lacks that message, the Korean spelling is disabled and only the English
        // one can match.
        if (row.korean == kFromMessage && !HasMessage(WordMessageOf(i)))
            korean = nullptr;
        size_t matched = MatchWord(line, korean, row.koreanBytes, row.flags);
        bool english = false;
        if (!matched)
        {
            matched = MatchWord(line, row.english, row.englishBytes, row.flags);
            english = matched != 0;
        }
        if (!matched)
            continue;
        // A refused level still counts as handled, so the line is not sent as chat. The admin
        // check owns any refusal text.
        if (row.level >= 0 && !CheckAdminLevel(row.level))
            return true;
        // Clamping the offset to the line's length keeps args inside the string when a row's byte
        // count exceeds what strncmp actually compared.
        GmLine context{*this, line, line + std::min(matched, std::strlen(line)), matched, english};
        if (row.run(context))
            return true;
        // A row that declines without a resume point ends the search; later rows are not tried.
        if (context.resumeAt < 0)
            return false;
        // Subtracting 1 offsets the loop's increment, so the next row tested is resumeAt itself.
        i = size_t(context.resumeAt) - 1;
    }
    return false;
}

void CChat::RunAutoCure(uint32_t now)
{
    const CPlayerData* pd = ThePlayerData;
    // Runs only while the switch is on, the player is a GM and the server address is internal. The
    // player data is used without a null check, so it must exist before this is called.
    if (!autoCure || !pd->IsGM || !IsInternalServerAddress())
        return;
    if (!autoCureStarted)
    {
        autoCureStarted = 1;
        // The first call only starts the clock, so the first cure waits for the interval.
        autoCureTick = now;
    }
    // Unsigned subtraction keeps this right across a wrap of the tick count. For example, with a
    // start at 1000, a call at 1100 waits and one at 1101 sends.
    if (now - autoCureTick <= 100)
        return;
    // Cures the own character by name, the same request as the cure command with no name.
    SendGm_Cure(pd->CharacterName);
    autoCureTick = now;
    // Also clears every own skill cooldown locally, as the cure row does.
    gmcmd::ClearOwnSkillCooldowns();
}
