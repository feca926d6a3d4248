// Personal and guild duels: the requests and answers that open and close the duel boxes, the start
// at a place, the fight signal, the outcomes and the end texts with the duel counters. A request or
// answer naming a character whose look has not come waits for it (net/handlers/LookWaits.h).
#include "net/handlers/CNetWork.h"

#include <cstring>
#include <string_view>

#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/LookWaits.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "world/CWorldMgr.h"

namespace
{

// PrintText type for every duel line.
constexpr int32_t kDuelLineType = 7;
// The boxes' nameless wordings, the names of the duels.
constexpr int32_t kDuelTitle = 5008, kGuildDuelTitle = 5339;
constexpr float kDuelUiDistance = 1000.0f;
// Skill target kind that HasDuelOnlyEffect looks for.
constexpr uint8_t kDuelOnlySkill = 3;

CCharacter* DuelCharacter(uint32_t id)
{
    // Null when there is no world manager or the id is not in view.
    return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
}

bool IsOwnDuelist(uint32_t id)
{
    return id == ThePlayerData->OwnId;
}

bool OwnCharacterDead()
{
    // Without an own character this reports not dead.
    const CCharacter* own = GetOwnCharacter();
    return own && own->DeathState != 0;
}

void DuelLine(int32_t id)
{
    PrintText(kDuelLineType, GetMsg(id));
}

void DuelUiSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kDuelUiDistance);
}

std::string_view NameOf(const CCharacter& c)
{
    // The length is bounded by the field, so a name that fills the field without a terminator is
    // not read past.
    return std::string_view(c.Name, strnlen(c.Name, sizeof c.Name));
}

// The opponent's id and, when it is in view, its name (cut to the record's field).
void SetOpponent(DuelRecord& duel, uint32_t id)
{
    // The id is always stored, but the name only when the character is in view; otherwise the name
    // stays as the caller left it.
    duel.OpponentId = id;
    if (const CCharacter* c = DuelCharacter(id))
        platform::text::CopyToField(duel.OpponentName, NameOf(*c));
}

bool Named(const CCharacter* c)
{
    return c && c->Name[0] != '\0';
}

// The text of the confirmation box: the message with both names, or the box's nameless wording
// when a character is out of view or without a name (its look did not come), so that no earlier
// box's names or text stay.
void FormatRequestText(uint32_t requesterId, uint32_t requestedId, int32_t message, int32_t nameless)
{
    const CCharacter* requester = DuelCharacter(requesterId);
    const CCharacter* requested = DuelCharacter(requestedId);
    // Both names must be present, or neither argument is set and the nameless wording is used.
    const bool named = Named(requester) && Named(requested);
    if (named)
    {
        SetMsgNameArg(MsgArgP, requester->Name);
        SetMsgNameArg(MsgArgT, requested->Name);
    }
    platform::text::CopyToField(ThePlayerData->DuelRequestText, GetMsg(named ? message : nameless));
}

bool HasDuelOnlyEffect(CPlayerData& pd)
{
    // Walks the effect list with its own cursor, so the list's current position moves and is left
    // at the first match.
    for (pd.ActiveEffects.First(); !pd.ActiveEffects.AtEnd(); pd.ActiveEffects.Next())
    {
        const SETSKILL_DATA* effect = pd.ActiveEffects.Current();
        // Null effects and effects without a skill record are skipped.
        const SKILL_INFO* r = effect ? pd.SkillRecord(effect->SkillId, effect->Level) : nullptr;
        if (r && r->TargetKind == kDuelOnlySkill)
            return true;
    }
    return false;
}

// The refusal texts of an answer to the own personal request: 0 none.
int32_t DuelAnswerMessage(uint32_t code, bool own, CPlayerData& pd, const CCharacter& c)
{
    // Codes 0 and 2 name the answering character. Code 3 has a text only when the answer is not
    // from the own character. Code 4 names the own character while a duel-only effect is active
    // (and that character exists), and otherwise the answerer. Every other code gives 0.
    switch (code)
    {
    case 0:
    case 2:
        SetMsgNameArg(MsgArgP, c.Name);
        return code == 0 ? 5326 : 5327;
    case 3:
        return own ? 0 : 5328;
    case 4:
        if (HasDuelOnlyEffect(pd) && GetOwnCharacter())
            SetMsgNameArg(MsgArgP, GetOwnCharacter()->Name);
        else
            SetMsgNameArg(MsgArgP, c.Name);
        return 5334;
    default:
        return 0;
    }
}

void ShowDuelRequest(uint32_t requesterId, uint32_t requestedId)
{
    // A new box opens only when no other request is showing.
    if (!RequestIs(UiRequest::None) || !TheWorldMgr)
        return;
    DuelRecord& duel = TheWorldMgr->Duel;
    // Emptied first so a box for an opponent out of view shows no earlier name.
    duel.OpponentName[0] = '\0';
    if (IsOwnDuelist(requesterId))
    {
        // A dead own character gets no box, no text and no sound.
        if (OwnCharacterDead())
            return;
        SetUiRequest(UiRequest::DuelOwnRequest);
        duel.IsRequester = 1;
        SetOpponent(duel, requestedId);
    }
    else if (IsOwnDuelist(requestedId))
    {
        if (OwnCharacterDead())
            return;
        // With RejectFight set, the request is refused with answer 0 and no box appears.
        if (RejectFight)
        {
            SendDuel_Answer(0);
            return;
        }
        SetUiRequest(UiRequest::DuelIncoming);
        duel.IsRequester = 0;
        SetOpponent(duel, requesterId);
        if (TheSoundManager)
            TheSoundManager->FadeOutEventMusic();
    }
    // When neither id is the own character, no request state is set, yet the text is still
    // formatted and the sound still played.
    FormatRequestText(requesterId, requestedId, 5325, kDuelTitle);
    DuelUiSound("ui_party001.wav");
}

void ShowDuelAnswer(uint32_t answer, uint32_t characterId)
{
    // Accepts an answer only while no box, or one of the two personal duel boxes, is showing.
    if (!RequestIs(UiRequest::None) && !RequestIs(UiRequest::DuelIncoming) &&
        !RequestIs(UiRequest::DuelOwnRequest))
        return;
    const CCharacter* c = DuelCharacter(characterId);
    // An answerer out of view leaves the box open and shows nothing.
    if (!c)
        return;
    if (const int32_t message = DuelAnswerMessage(answer, IsOwnDuelist(characterId), *ThePlayerData, *c))
    {
        DuelLine(message);
        DuelUiSound("ui_error001.wav");
    }
    // Every answer that gets this far closes the box, whether or not it had a text.
    SetUiRequest(UiRequest::None);
}

void ShowGuildDuelRequest(uint32_t requesterId, uint32_t requestedId)
{
    if (!RequestIs(UiRequest::None) || !TheWorldMgr)
        return;
    TheWorldMgr->Duel.OpponentName[0] = '\0';
    // Unlike the personal duel, a dead own character sets no request state here but still gets the
    // text and the sound.
    if (IsOwnDuelist(requesterId) && !OwnCharacterDead())
        SetUiRequest(UiRequest::GuildDuelOwnRequest);
    else if (IsOwnDuelist(requestedId) && !OwnCharacterDead())
        SetUiRequest(UiRequest::GuildDuelIncoming);
    FormatRequestText(requesterId, requestedId, 5340, kGuildDuelTitle);
    DuelUiSound("ui_party001.wav");
}

void ShowGuildDuelAnswer(uint32_t answer, uint32_t characterId)
{
    if (!RequestIs(UiRequest::None) && !RequestIs(UiRequest::GuildDuelIncoming) &&
        !RequestIs(UiRequest::GuildDuelOwnRequest))
        return;
    const CCharacter* c = DuelCharacter(characterId);
    const bool named = Named(c);
    int32_t message = 0;
    if (answer == 0 || answer == 2)
    {
        if (named)
            SetMsgNameArg(MsgArgP, c->Name);
        // For example, answer 2 from an unnamed character shows 5344, and answer 0 from a named
        // one shows 5341.
        message = answer == 0 ? (named ? 5341 : 5342) : (named ? 5343 : 5344);
    }
    else if (answer == 3 && !IsOwnDuelist(characterId))
        message = 5345;
    if (message)
    {
        DuelLine(message);
        DuelUiSound("ui_error001.wav");
    }
    SetUiRequest(UiRequest::None);
}

} // namespace

void CNetWork::OnDuel_Request(uint32_t requesterId, uint32_t requestedId)
{
    // The request is shown only once both characters' looks are available, so their names can be
    // formatted.
    lookwaits::ShowWithLooks({requesterId, requestedId},
                             [requesterId, requestedId] { ShowDuelRequest(requesterId, requestedId); });
}

void CNetWork::OnDuel_Answer(uint32_t answer, uint32_t characterId)
{
    lookwaits::ShowWithLooks({characterId}, [answer, characterId] { ShowDuelAnswer(answer, characterId); });
}

void CNetWork::OnDuel_Start(float x, float z)
{
    if (TheWorldMgr)
        TheWorldMgr->StartDuel(x, z);
}

void CNetWork::OnDuel_2404()
{
    if (TheWorldMgr)
        TheWorldMgr->Duel.FightSignal = 1;
}

void CNetWork::OnDuel_2405(uint32_t code)
{
    if (!TheWorldMgr)
        return;
    TheWorldMgr->Duel.Outcome = static_cast<int32_t>(code);
    // Code 2 also sets LostFlag; every code is stored as the outcome.
    if (code == 2)
        TheWorldMgr->Duel.LostFlag = 1;
}

void CNetWork::OnDuel_End(uint32_t outcome, uint32_t characterId)
{
    if (!TheWorldMgr)
        return;
    CPlayerData& pd = *ThePlayerData;
    DuelRecord& duel = TheWorldMgr->Duel;
    // EndCode is the outcome plus 1 (outcome 2 gives 3) while EndDuel runs, and is reset to 0
    // afterwards.
    duel.EndCode = static_cast<int32_t>(outcome) + 1;
    duel.EndId = characterId;
    const bool own = IsOwnDuelist(characterId);
    const CCharacter* opponent = DuelCharacter(duel.OpponentId);
    // Outcome 0, and outcome 1 from the other side, use the stored opponent name, which may be
    // empty.
    if (outcome == 0 || (outcome == 1 && !own))
    {
        SetMsgNameArg(MsgArgP, duel.OpponentName);
        DuelLine(outcome == 0 ? 5313 : 5336);
    }
    else if (outcome == 1)
        DuelLine(5314);
    else if (outcome == 2 && own)
    {
        // An own loss counts the loss and sets action request 13; the text needs the opponent in
        // view.
        ++pd.DuelLosses;
        pd.OwnActionRequest = 13;
        if (opponent)
        {
            SetMsgNameArg(MsgArgP, opponent->Name);
            DuelLine(5310);
        }
    }
    else if (outcome == 2)
    {
        ++pd.DuelWins;
        pd.OwnActionRequest = 6;
        if (opponent)
        {
            SetMsgNameArg(MsgArgP, opponent->Name);
            DuelLine(5315);
        }
        if (const CCharacter* self = GetOwnCharacter())
            SetMsgNameArg(MsgArgP, self->Name);
        DuelLine(5310);
    }
    else if (outcome == 3)
        DuelLine(5329);
    TheWorldMgr->EndDuel();
    duel.EndCode = 0;
}

void CNetWork::OnGuildDuel_Request(uint32_t requesterId, uint32_t requestedId)
{
    lookwaits::ShowWithLooks({requesterId, requestedId},
                             [requesterId, requestedId] { ShowGuildDuelRequest(requesterId, requestedId); });
}

void CNetWork::OnGuildDuel_Answer(uint32_t answer, uint32_t characterId)
{
    lookwaits::ShowWithLooks({characterId},
                             [answer, characterId] { ShowGuildDuelAnswer(answer, characterId); });
}

void CNetWork::OnGuildDuel_Start(float x, float z, uint32_t value)
{
    if (TheWorldMgr)
        TheWorldMgr->StartGuildDuel(x, z, value);
}

void CNetWork::OnGuildDuel_2504()
{
    if (TheWorldMgr)
        TheWorldMgr->Duel.GuildFightSignal = 1;
}

void CNetWork::OnGuildDuel_2505(uint32_t code)
{
    if (!TheWorldMgr)
        return;
    DuelRecord& duel = TheWorldMgr->Duel;
    duel.GuildOutcome = static_cast<uint8_t>(code);
    // Non-zero outcomes are queued and the field is returned to 0, so 0 is never queued.
    if (duel.GuildOutcome != 0)
    {
        duel.GuildNotices.push_back(duel.GuildOutcome);
        duel.GuildOutcome = 0;
    }
}

void CNetWork::OnGuildDuel_End(uint32_t outcome, uint32_t characterId)
{
    if (!TheWorldMgr)
        return;
    // Stored as the outcome plus 1, as in the personal duel's EndCode.
    TheWorldMgr->Duel.GuildEndKind = static_cast<int32_t>(outcome) + 1;
    TheWorldMgr->Duel.GuildEndId = characterId;
    TheWorldMgr->ShowGuildDuelEnd();
}
