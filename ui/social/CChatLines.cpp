// What the chat window does with a submitted line: the word filter, the player commands, the
// prefixes of the channels, the "/" lines and the sending itself.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/QuotedArgument.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "ui/social/CChat.h"
#include "world/CWorldMgr.h"

namespace
{

// ShowSysMsg type used for refusals: the admin level, the channel 4 limits and unknown slash
// commands. Confirmations use kNoticeType instead.
constexpr int32_t kRefusalType = 17;

// The first n bytes equal, ASCII letters compared without case.
int CompareNoCase(const char* a, const char* b, size_t n)
{
    // Stops at the first pair that differs or at a shared terminator. When only one string ends,
    // its zero differs from the other byte, so a shorter line never matches. Example: "/Chat"
    // against "/chatcolor" with n 10 returns nonzero at the sixth byte.
    for (size_t i = 0; i < n; ++i)
    {
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y || !x)
            return x - y;
    }
    return 0;
}
constexpr int32_t kNoticeType = 7;

bool IsGameMaster()
{
    return ThePlayerData->IsGM != 0;
}

// The line starts with the text of message id (a prefix test over the text's length).
bool StartsWithWord(const char* line, int32_t id, bool ignoreCase = false)
{
    // Message texts are compared as stored. An empty text never matches, otherwise every line
    // would start with it.
    const char* word = GetMsg(id);
    const size_t n = std::strlen(word);
    if (n == 0)
        return false;
    return ignoreCase ? CompareNoCase(line, word, n) == 0 : std::strncmp(line, word, n) == 0;
}

size_t WordLength(int32_t id)
{
    return std::strlen(GetMsg(id));
}

// Whole-line equality, so the word followed by a blank is not the word.
bool IsExactWord(const char* line, int32_t id)
{
    return std::strcmp(line, GetMsg(id)) == 0;
}

// "/party" as the party word: followed by a blank or the end of the line.
bool IsPartyWord(const char* line)
{
    // Example: "/party Bob" and "/party" pass, "/partyBob" does not.
    return std::strncmp(line, "/party", 6) == 0 && (line[6] == '\0' || line[6] == ' ');
}

bool OwnCharacterPresent()
{
    return GetOwnCharacter() != nullptr;
}

void Notice(int32_t id)
{
    ShowSysMsg(kNoticeType, id);
}

// The name a command line gives: its second word, or its first when it has one word. False when
// there is none or it is longer than a character name.
bool CommandName(const char* line, char (&name)[CChat::kNameBytes + 1])
{
    // Index 1 is tried first, so "/party Bob" gives "Bob", and a one-word line falls back to that
    // word itself. The name array of kNameBytes + 1 leaves room for the terminator copied below.
    char word[CChat::kTextSize];
    if (!CChat::LineWord(line, 1, word, sizeof word) && !CChat::LineWord(line, 0, word, sizeof word))
        return false;
    if (std::strlen(word) > CChat::kNameBytes)
        return false;
    std::memcpy(name, word, std::strlen(word) + 1);
    return true;
}

void SetFillMode(uint32_t mode)
{
    // Without a device the request is dropped silently.
    if (GfxDevice* device = TheRenderer.Device())
        device->SetRenderState(GFX_RS_FILLMODE, mode);
}

} // namespace

// Words are runs of bytes other than space and tab. out is emptied first, so a false return leaves
// it empty. False comes for an index past the last word or a word longer than outSize - 1.
// Example: "  /time  120" with index 1 gives "120".
bool CChat::LineWord(const char* line, int32_t index, char* out, size_t outSize)
{
    if (outSize == 0)
        return false;
    out[0] = '\0';
    const char* p = line;
    for (int32_t i = 0;; ++i)
    {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            return false;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t')
            ++p;
        if (i == index)
        {
            const size_t n = size_t(p - start);
            if (n > outSize - 1)
                return false;
            std::memcpy(out, start, n);
            out[n] = '\0';
            return true;
        }
    }
}

// Exactly one byte after the word is skipped without checking what it is; further blanks stay in
// the result. Example: "/x hi" with length 2 gives "hi", while "/x" gives the empty string at its
// terminator.
const char* CChat::TextAfterWord(const char* line, size_t wordLength)
{
    const size_t n = std::strlen(line);
    if (n <= wordLength)
        return line + n;
    return line + wordLength + 1;
}

// Lower numbers pass: the check succeeds when AdminLevel is at most required. On refusal the
// player's own name becomes the message argument.
bool CChat::CheckAdminLevel(int32_t required)
{
    if (ThePlayerData->AdminLevel <= required)
        return true;
    SetMsgArg(MsgArgP, ThePlayerData->CharacterName);
    ShowSysMsg(kRefusalType, 254);
    return false;
}

// The tests run in the numbered order, and the first match consumes the line by returning true. A
// false return lets SubmitLine go on to the prefixes and "/" lines. cp is the region's code page
// for the field copies.
bool CChat::RunPlayerCommand(const char* line)
{
    CPlayerData* pd = ThePlayerData;
    const int cp = platform::text::RegionCodePage();

    // 1: to town.
    if (StartsWithWord(line, 5076) || std::strncmp(line, "/town", 5) == 0)
    {
        CCharacter* own = GetOwnCharacter();
        // Only sent while the player isn't busy and the own character is idle; the line is
        // consumed either way.
        if (!pd->IsBusy() && own && own->ActionState == CharacterAction::Idle)
        {
            SendChar_ToTown();
            Notice(251);
        }
        return true;
    }
    // 2: the 0x1201 line.
    if (StartsWithWord(line, 5077, true))
    {
        // Everything after the word and one separator is sent, its length counting the terminator.
        const char* text = TextAfterWord(line, WordLength(5077));
        SendChat_1201(uint16_t(std::strlen(text) + 1), text);
        Notice(252);
        return true;
    }
    // 3: the emotes.
    for (int32_t i = 0; i < 10; ++i)
        if (IsExactWord(line, 5114 + i))
        {
            // Ten exact words map to motions counting up from 116: message 5114 + i sends 116 + i,
            // so 5117 sends 119. The word is consumed even while busy.
            if (!pd->IsBusy())
                SendChar_Motion(uint8_t(116 + i));
            return true;
        }
    // 4: area speech.
    if (StartsWithWord(line, 5078))
    {
        char text[kTextSize];
        platform::text::CopyToField(text, TextAfterWord(line, WordLength(5078)), cp);
        const size_t untagged = std::strlen(text);
        // A colour tag goes in front, carrying the untagged length: "hello" with colour 3 becomes
        // "<<005c03hello". Only texts of 128 bytes or more are then cut at kTaggedLineLimit on a
        // character boundary of the code page.
        if (chatColour > 0)
        {
            char tagged[kTextSize];
            std::snprintf(tagged, sizeof tagged, "<<%03dc%02d", int(untagged), chatColour);
            const size_t tagLength = std::strlen(tagged);
            platform::text::CopyToField(tagged + tagLength, sizeof tagged - tagLength, text, cp);
            platform::text::CopyToField(text, tagged, cp);
            if (untagged >= 128)
                text[platform::text::SafePrefixLength(text, kTaggedLineLimit, cp)] = '\0';
        }
        // Sent with the game master flag 0 on type 4, whatever the current channel.
        SendChat_Message(0, 4, uint8_t(std::strlen(text) + 1), text);
        return true;
    }
    // 5: party invite by name.
    if (StartsWithWord(line, 5079) || std::strncmp(line, "/초대", 5) == 0 || IsPartyWord(line))
    {
        char name[kNameBytes + 1];
        // A missing or too long name still consumes the line.
        if (!CommandName(line, name))
            return true;
        // Outside a union party a normal party invite goes out. Inside one, role 2 is refused, and
        // roles 0 and 1 are refused once 30 union members are listed.
        if (!pd->InUnionParty)
        {
            SendParty_RequestByName(name);
            SetMsgArg(MsgArgP, name);
            Notice(203);
            return true;
        }
        if (pd->UnionRole == 2)
            Notice(6540);
        else if (pd->UnionPartyMembers.GetCount() >= 30 && (pd->UnionRole == 0 || pd->UnionRole == 1))
            Notice(6539);
        else
        {
            SendUnionParty_RequestByName(name);
            SetMsgArg(MsgArgP, name);
            Notice(203);
        }
        return true;
    }
    // 6: join a union party.
    if (StartsWithWord(line, 6543) || std::strncmp(line, "/참여", 5) == 0 ||
        std::strncmp(line, "/join", 5) == 0)
    {
        // Refused while in a normal party or already in a union party; otherwise the name goes
        // with the auto-join request.
        if (pd->PartyMembers.GetCount() > 0 || pd->InUnionParty)
        {
            Notice(6537);
            return true;
        }
        char name[kNameBytes + 1];
        if (CommandName(line, name))
            SendUnionParty_AutoJoin(name);
        return true;
    }
    // 7: guild invite of the target.
    if (StartsWithWord(line, 5080))
    {
        CCharacter* own = GetOwnCharacter();
        // Needs the player data's target kind to be 2 and a selected target other than 0xFFFFFFFF.
        if (own && pd->TargetKind == 2 && own->SelectedTarget != 0xFFFFFFFFu)
            SendGuild_Invite(own->SelectedTarget);
        return true;
    }
    // 8: end the duel.
    if (IsExactWord(line, 5335))
    {
        // Only sent at duel stage 2, but the word is consumed at any stage.
        if (TheWorldMgr && TheWorldMgr->Duel.Stage == 2)
            SendDuel_End();
        return true;
    }
    // 9..12: the operator's view commands; a refusal goes on down the chain.
    if (std::strncmp(line, "/time", 5) == 0)
    {
        // Only a passed check consumes these four lines. A refused one falls through to the leave
        // test and returns false, so SubmitLine reaches its "/" handling and the line is never
        // sent as chat.
        if (CheckAdminLevel(5))
        {
            char word[kTextSize];
            // "/time 600" sets GameTime to 600. A non-number gives 0 through atoi, and without a
            // second word the time stays as it was.
            if (LineWord(line, 1, word, sizeof word))
                pd->GameTime = uint32_t(std::atoi(word));
            return true;
        }
    }
    else if (std::strncmp(line, "/wire", 5) == 0)
    {
        if (CheckAdminLevel(5))
        {
            SetFillMode(GFX_FILL_WIREFRAME);
            return true;
        }
    }
    else if (std::strncmp(line, "/point", 6) == 0)
    {
        if (CheckAdminLevel(5))
        {
            SetFillMode(GFX_FILL_POINT);
            return true;
        }
    }
    else if (std::strncmp(line, "/basic", 6) == 0)
    {
        if (CheckAdminLevel(5))
        {
            SetFillMode(GFX_FILL_SOLID);
            return true;
        }
    }
    // 13: leave the party.
    if (StartsWithWord(line, 5081))
    {
        // Tested last, so every command above takes precedence over this word.
        SendParty_Leave();
        return true;
    }
    return false;
}

// The caller only runs this when the GroupChoice feature is on. False passes the line on to the
// game master handling.
bool CChat::HandleChatColor(const char* line)
{
    CPlayerData* pd = ThePlayerData;
    if (StartsWithWord(line, 6605))
    {
        // Roles other than 0 and 1 get false, so the line goes on to the game master checks.
        if (pd->UnionRole != 0 && pd->UnionRole != 1)
            return false;
        const size_t n = WordLength(6605);
        char text[kTextSize] = {};
        // A quote anywhere after the word switches to quoted parsing; otherwise the text after the
        // word is copied. An empty result sends nothing but still consumes the line.
        if (std::strchr(line + n, '"'))
            ParseQuotedArgument(text, line + n);
        else
            platform::text::CopyToField(text, TextAfterWord(line, n), platform::text::RegionCodePage());
        if (text[0])
            SendChat_1112(text);
        return true;
    }
    if (CompareNoCase(line, "/chatcolor", 10) == 0 || StartsWithWord(line, 6607))
    {
        // The number is read right after whichever word matched; "/chatcolor" is matched without
        // case.
        const size_t n = CompareNoCase(line, "/chatcolor", 10) == 0 ? 10 : WordLength(6607);
        int value = 0;
        if (std::sscanf(line + n, " %d", &value) == 1 && value >= 1 && value <= 8)
        {
            // Values 1..8 map to colours 1, 3, 4 … 9, so colour 2 is never stored: "/chatcolor 4"
            // stores 5. A missing or out-of-range value turns the colour off.
            chatColour = value == 1 ? 1 : value + 1;
            Notice(483);
        }
        else
        {
            chatColour = 0;
            Notice(484);
        }
        return true;
    }
    if (StartsWithWord(line, 6608))
    {
        chatColour = 0;
        Notice(484);
        return true;
    }
    return false;
}

bool CChat::Channel4Allowed()
{
    // Regions outside 2..17, and region 4, skip both limits.
    if (ServiceRegion < 2 || ServiceRegion > 17 || ServiceRegion == 4)
        return true;
    const uint32_t now = platform::GetTickCount();
    const uint32_t level = ThePlayerData->Level;
    if (level < 15)
    {
        MsgArgV = 15;
        ShowSysMsg(kRefusalType, 5527);
        return false;
    }
    // A stored time of 0 means no send yet, and the unsigned difference stays right across a tick
    // counter wrap. Example: allowed at 10000, a line at 17000 is refused (7000 is not over the
    // limit), one at 17001 passes.
    if (lastChannel4Time != 0 && now - lastChannel4Time <= 7000)
    {
        MsgArgV = 7;
        ShowSysMsg(kRefusalType, 5518);
        return false;
    }
    // Stored only when the line passes, so a refused line doesn't restart the wait.
    lastChannel4Time = now;
    return true;
}

// The tag is written into text in place, so callers pass a writable buffer of kTextSize.
void CChat::SendChat(char* text)
{
    const int cp = platform::text::RegionCodePage();
    bool blank = true;
    // An empty line or one of only spaces sends nothing; a tab counts as content.
    for (const char* p = text; *p; ++p)
        if (*p != ' ')
            blank = false;
    if (blank)
        return;
    if (chatColour > 0)
    {
        char tagged[kTextSize];
        std::snprintf(tagged, sizeof tagged, "<<%03dc%02d", int(std::strlen(text)), chatColour);
        const size_t tagLength = std::strlen(tagged);
        platform::text::CopyToField(tagged + tagLength, sizeof tagged - tagLength, text, cp);
        // Unlike area speech, every tagged line here is cut, whatever its untagged length.
        platform::text::CopyToField(text, kTextSize, tagged, cp);
        // Cut to 127 bytes, never inside a double-byte character.
        text[platform::text::SafePrefixLength(text, kTaggedLineLimit, cp)] = '\0';
    }
    // The game master flag goes with every channel except 5.
    const uint8_t gm = IsGameMaster() ? 1 : 0;
    const uint8_t length = uint8_t(std::strlen(text) + 1);
    // Channels 0 and 2 share one sender with types 0 and 3, and 1 whispers to whisperTarget. Any
    // value other than 0..5 sends nothing.
    switch (channel)
    {
    case 0:
        SendChat_Message(gm, 0, length, text);
        break;
    case 1:
        SendChat_Whisper(gm, whisperTarget, length, text);
        break;
    case 2:
        SendChat_Message(gm, 3, length, text);
        break;
    case 3:
        SendChat_1104(gm, 0, length, text);
        break;
    case 4:
        SendChat_1103(gm, 0, length, text);
        break;
    case 5:
        SendChat_1111(length, text);
        break;
    default:
        break;
    }
}

// True when the line was used up: sent, run, or refused with a notice. False when the filter
// rejected it or there is no own character. A null input counts as an empty line.
bool CChat::SubmitLine(const char* typed)
{
    const int cp = platform::text::RegionCodePage();
    char line[kTextSize];
    platform::text::CopyToField(line, typed ? typed : "", cp);

    // Game masters, region 1, a cleared UseFilter and a missing filter all skip the check.
    if (UseFilter && ServiceRegion != 1 && !IsGameMaster() && TheWordFilter)
    {
        char masked[WordFilter::kTextSize] = {};
        int32_t result = 0;
        TheWordFilter->Check(line, masked, &result, false, true);
        // A banned line shows its masked text in the notice and is dropped.
        if (result == WordFilter::kBanned)
        {
            SetMsgArg(MsgArgB, masked);
            ShowSysMsg(9, 250);
            return false;
        }
        // A replaced line goes on as its masked text. Any other nonzero result drops the line
        // without a notice.
        if (result == WordFilter::kReplaced)
            platform::text::CopyToField(line, masked, cp);
        else if (result != 0)
            return false;
    }
    // Commands and sending both need the own character, which is checked only after the filter.
    if (!OwnCharacterPresent())
        return false;
    if (RunPlayerCommand(line))
        return true;

    char message[kTextSize];
    if (std::strncmp(line, "@ ", 2) == 0 || std::strncmp(line, "# ", 2) == 0 ||
        (std::strncmp(line, "~ ", 2) == 0 && FeatureDefined(Feature::ChatSixRows)))
    {
        // The two-byte prefixes "@ " and "# ", and "~ " when ChatSixRows is defined, select
        // channels 2, 3 and 5. The prefix is stripped before sending.
        channel = line[0] == '@' ? 2 : line[0] == '#' ? 3 : 5;
        platform::text::CopyToField(message, line + 2, cp);
        SendChat(message);
        return true;
    }
    if (std::strncmp(line, "$ ", 2) == 0)
    {
        // channel is set before the limit check, so a refused line still leaves it at 4.
        channel = 4;
        if (!Channel4Allowed())
            return true;
        platform::text::CopyToField(message, line + 2, cp);
        SendChat(message);
        return true;
    }
    if (std::strncmp(line, "! ", 2) == 0)
    {
        char name[kTextSize];
        // The first word after "! " becomes the whisper target, copied into both target fields
        // before AddWhisperName. The message is what follows that word and one separator, so "!
        // Bob hi" whispers "hi" to Bob. Without a name the message is empty and SendChat drops it.
        if (LineWord(line + 2, 0, name, sizeof name))
        {
            platform::text::CopyToField(whisperTarget, name, cp);
            std::memcpy(whisperTargetCopy, whisperTarget, sizeof whisperTarget);
            AddWhisperName(nullptr);
            const char* start = line + 2;
            while (*start == ' ')
                ++start;
            platform::text::CopyToField(message, TextAfterWord(start, std::strlen(name)), cp);
        }
        else
            message[0] = '\0';
        channel = 1;
        SendChat(message);
        return true;
    }
    if (line[0] == '/')
    {
        // Every "/" line ends here as consumed, even when nothing runs, and is never sent as chat.
        // A non-game-master gets no notice.
        if (FeatureDefined(Feature::GroupChoice) && HandleChatColor(line))
            return true;
        if (IsGameMaster())
        {
            // The petition queries are whole lines the commands leave alone.
            if (ExecuteGMCommand(line))
                return true;
            // Checked only after ExecuteGMCommand declines the line. Any other game master line
            // gets refusal 253.
            if (std::strcmp(line, "/UQGET") == 0)
                SendGm_UqGet();
            else if (std::strcmp(line, "/UQCOUNT") == 0)
                SendGm_UqCount();
            else
                ShowSysMsg(kRefusalType, 253);
        }
        return true;
    }
    // A plain line resets both channel and selectedChannel to 0 and goes out as normal speech.
    channel = 0;
    selectedChannel = 0;
    platform::text::CopyToField(message, line, cp);
    SendChat(message);
    return true;
}
