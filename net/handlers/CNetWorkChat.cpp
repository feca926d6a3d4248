// Speech: normal, party, area, whisper, guild, faction, union and monster lines go to the chat
// window's panes with a message type per channel, the speakers in view get their balloons, the
// other faction's speech is garbled, blocked whisperers are dropped and whisper partners are
// remembered by the chat window. A speaker in view whose look has not come yet is named and
// placed in a faction by it: the line waits for the look (net/handlers/LookWaits.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "actors/CMonster.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/GarbleSpeech.h"
#include "net/handlers/CNetWork.h"
#include "net/handlers/LookWaits.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr size_t kChatLineSize = 260;
constexpr size_t kNameField = 21;

bool ReaderIsGameMaster()
{
    return ThePlayerData->IsGM != 0;
}

// "%s : %s" into a 260-byte line: names and texts are arguments, the result is cut on a character
// boundary.
void FormatSpeech(char (&line)[kChatLineSize], const char* name, const char* separator, const char* text)
{
    std::string joined = std::string(name ? name : "") + separator + (text ? text : "");
    platform::text::CopyToField(line, joined, platform::text::RegionCodePage());
}

// A speaker's line: "name : text", or the text alone for a speaker without a name (its look did
// not come in time).
void FormatSpeakerLine(char (&line)[kChatLineSize], const CCharacter& speaker, const char* text)
{
    FormatSpeech(line, speaker.Name, speaker.Name[0] ? " : " : "", text);
}

// The text as the own character reads it: garbled when the speaker is of the other faction, or
// not known to be of the own one (its look did not come in time), unless the reader is a game
// master.
const char* AsUnderstood(const CCharacter& speaker, const char* text, char (&garbled)[kGarbleBufferSize])
{
    const bool sameFaction = !lookwaits::LookPending(speaker) && speaker.Faction == ThePlayerData->Faction;
    if (sameFaction || ReaderIsGameMaster())
        return text;
    GarbleSpeech(text, garbled);
    return garbled;
}

// The balloon, unless the word filter found a filtered word in it (outside region 1, with the
// filter switched on).
void ShowBalloon(CCharacter& speaker, const char* text)
{
    if (ServiceRegion != 1 && UseFilter && TheWordFilter)
    {
        int32_t result = 0;
        TheWordFilter->Check(text, nullptr, &result, false, false);
        if (result != 0)
            return;
    }
    speaker.SetChat(text);
}

// A block-list name equals the sender: compared within the 21-byte field (a record may lack its
// terminator).
bool SenderBlocked(const char* sender)
{
    if (!sender)
        return false;
    auto& list = ThePlayerData->BlockList;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        const BLOCK_DATA* entry = list.GetAt(i);
        if (entry && std::strncmp(entry->Name, sender, kNameField) == 0)
            return true;
    }
    return false;
}

void PrintWithNameAndText(int32_t id, int32_t type, const char* name, const char* text)
{
    // An empty argument would leave the one before in place.
    MsgArgP[0] = '\0';
    MsgArgB[0] = '\0';
    SetMsgArg(MsgArgP, name);
    SetMsgArg(MsgArgB, text);
    ShowSysMsg(type, id);
}

// A sound file the server names: a plain name of letters, digits, "_", "-" and "." ending in
// ".wav".
bool PlainWaveName(const char* name)
{
    const size_t n = std::strlen(name);
    if (n < 5 || n > 31 || std::strcmp(name + n - 4, ".wav") != 0 || name[0] == '.')
        return false;
    for (size_t i = 0; i < n; ++i)
    {
        const char c = name[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return std::strstr(name, "..") == nullptr;
}

// A line of normal speech (a game master's when gm) with the speaker's balloon.
void ShowNormalSpeech(uint32_t speakerId, bool gm, const char* text)
{
    CCharacter* speaker = TheWorldMgr ? TheWorldMgr->GetCharacter(speakerId) : nullptr;
    if (!speaker)
        return;
    char garbled[kGarbleBufferSize];
    const char* shown = text;
    int32_t type = 9;
    if (gm)
    {
        speaker->SetChat(text);
        type = 16;
    }
    else
    {
        shown = AsUnderstood(*speaker, text, garbled);
        ShowBalloon(*speaker, shown);
    }
    char line[kChatLineSize];
    FormatSpeakerLine(line, *speaker, shown);
    PrintText(type, line);
}

void ShowAreaSpeech(uint32_t speakerId, const char* text)
{
    CCharacter* speaker = TheWorldMgr ? TheWorldMgr->GetCharacter(speakerId) : nullptr;
    if (!speaker)
        return;
    char garbled[kGarbleBufferSize];
    const char* shown = AsUnderstood(*speaker, text, garbled);
    speaker->SetChat(shown);
    char line[kChatLineSize];
    FormatSpeakerLine(line, *speaker, shown);
    PrintText(14, line);
}

} // namespace

void CNetWork::OnChat_Normal(uint32_t gm, uint32_t party, uint32_t speakerId, uint32_t length,
                             const char* text)
{
    (void)length;
    if (!text)
        return;
    if (party == 1)
    {
        if (ThePlayerData->InUnionParty)
        {
            if (const PARTY_DATA* member = ThePlayerData->UnionPartyMembers.Lookup(speakerId))
                PrintWithNameAndText(353, 10, member->Name, text);
            return;
        }
        auto& members = ThePlayerData->PartyMembers;
        for (int i = 0; i < members.GetCount(); ++i)
        {
            const PARTY_DATA* member = members.GetAt(i);
            if (member && member->CharId == speakerId)
                PrintWithNameAndText(353, 10, member->Name, text);
        }
        return;
    }
    lookwaits::ShowWithLooks({speakerId}, [speakerId, gm, said = std::string(text)]
                             { ShowNormalSpeech(speakerId, gm != 0, said.c_str()); });
}

void CNetWork::OnChat_Whisper(uint32_t echo, uint32_t gm, uint32_t variant, const char* name, uint32_t length,
                              const char* text)
{
    (void)length;
    if (echo)
    {
        if (variant == 0)
            PrintWithNameAndText(354, 11, ThePlayerData->CharacterName, text);
        return;
    }
    char sender[kNameField + 1] = {};
    if (name)
        std::memcpy(sender, name, strnlen(name, kNameField));
    const bool shown = gm || !SenderBlocked(sender);
    switch (variant)
    {
    case 0:
        if (!shown)
            return;
        PrintWithNameAndText(354, 11, sender, text);
        NetWorkInterface->AddWhisperName(sender);
        return;
    case 1:
        if (shown)
            PrintWithNameAndText(355, 13, sender, text);
        return;
    case 2:
        if (shown)
            PrintWithNameAndText(370, 12, sender, text);
        return;
    case 3:
        if (shown)
            PrintWithNameAndText(481, 30, sender, text);
        return;
    case 4:
    case 5:
    {
        // The monster's id travels in the name field.
        uint32_t id = 0;
        if (name)
            std::memcpy(&id, name, sizeof id);
        CMonster* monster = TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr;
        const MONSTER_INFO* record = monster ? monster->Record() : nullptr;
        if (!record)
            return;
        char line[kChatLineSize];
        FormatSpeech(line, record->Name, " : ", text);
        PrintText(variant == 4 ? 15 : 30, line);
        return;
    }
    default:
        return;
    }
}

void CNetWork::OnChat_Area(uint32_t speakerId, uint32_t length, const char* text)
{
    (void)length;
    if (!text)
        return;
    lookwaits::ShowWithLooks({speakerId}, [speakerId, said = std::string(text)]
                             { ShowAreaSpeech(speakerId, said.c_str()); });
}

void CNetWork::OnChat_1111(const char* name, uint32_t length, const char* text)
{
    (void)length;
    if (!name || !text)
        return;
    char sender[kNameField + 1] = {};
    std::memcpy(sender, name, strnlen(name, kNameField));
    PrintWithNameAndText(482, 31, sender, text);
}

void CNetWork::OnChat_MobSay(uint32_t mobId, uint32_t textId)
{
    CMonster* monster = TheWorldMgr ? TheWorldMgr->GetMonster(mobId) : nullptr;
    const MONSTER_INFO* record = monster ? monster->Record() : nullptr;
    if (!record)
        return;
    char line[kChatLineSize];
    FormatSpeech(line, record->Name, " : ", GetMsg(int32_t(textId)));
    PrintText(30, line);
}

void CNetWork::OnChat_MobSound(uint32_t mobId, const char* fileName)
{
    CMonster* monster = TheWorldMgr ? TheWorldMgr->GetMonster(mobId) : nullptr;
    if (!monster || !fileName || !fileName[0])
        return;
    char name[33] = {};
    std::memcpy(name, fileName, strnlen(fileName, 32));
    if (!PlainWaveName(name))
    {
        DefaultLogger.Print(TQLOG_WARN, "monster %u: sound name refused", mobId);
        return;
    }
    if (TheSoundManager)
    {
        const SoundVec at{monster->Position[0], monster->Position[1], monster->Position[2]};
        TheSoundManager->PlaySound3D(name, at, 100.0f, false);
    }
}

void CNetWork::OnChat_1106(uint32_t value)
{
    (void)value;
    ShowSysMsg(17, 331);
}

void CNetWork::OnGmChat_F106(uint32_t length, const char* text)
{
    (void)length;
    MsgArgB[0] = '\0';
    SetMsgArg(MsgArgB, text);
    ShowSysMsg(8, 356);
}

void CNetWork::OnChat_1112(const char* text)
{
    MsgArgB[0] = '\0';
    SetMsgArg(MsgArgB, text);
    ShowSysMsg(32, 6606);
}
