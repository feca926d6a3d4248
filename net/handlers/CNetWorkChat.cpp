// The speech of the characters in view: normal and area chat put the text on the speaker's
// balloon. The chat lines, the party kind, the word filter and the chat window's panes come with
// the chat window; until then only the balloon is shown.
#include "gamedata/CPlayerData.h"
#include "gamedata/GarbleSpeech.h"
#include "net/handlers/CNetWork.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr uint32_t kNormalChatKind = 0;

// The balloon over a present speaker; speech of the other faction as the own character
// understands it (game masters, and everyone hearing a game master, read it as it was said).
void ShowSpeech(uint32_t speakerId, const char* text, bool fromGameMaster)
{
    if (!TheWorldMgr || !text)
        return;
    CCharacter* speaker = TheWorldMgr->GetCharacter(speakerId);
    if (!speaker)
        return;
    const bool plain =
        fromGameMaster || !ThePlayerData || ThePlayerData->IsGM || speaker->Faction == ThePlayerData->Faction;
    if (plain)
    {
        speaker->SetChat(text);
        return;
    }
    char garbled[kGarbleBufferSize];
    GarbleSpeech(text, garbled);
    speaker->SetChat(garbled);
}

} // namespace

void CNetWork::OnChat_Normal(uint32_t gm, uint32_t party, uint32_t speakerId, uint32_t length,
                             const char* text)
{
    (void)length;
    if (party == kNormalChatKind)
        ShowSpeech(speakerId, text, gm != 0);
}

void CNetWork::OnChat_Area(uint32_t speakerId, uint32_t length, const char* text)
{
    (void)length;
    ShowSpeech(speakerId, text, false);
}
