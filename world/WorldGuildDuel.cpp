// The guild duel on the client's side: the opponents marked inside the area, the countdown, the
// fight start, the outcomes announced a second apart and the end texts by kind.
#include <cmath>

#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"
#include "world/DuelMessages.h"

namespace
{

constexpr int32_t kGuildDuelAreaRow = 19;
constexpr float kGuildCountdownSeconds = 6.0f;
// Members of the duelled guild within this ground-plane distance of the centre are marked at the
// start: dx 30 and dz 30 give about 42.4, so that member stays unmarked.
constexpr float kGuildMarkRadius = 40.0f;
constexpr float kGuildNoticeDelay = 1.0f;

} // namespace

// Every duel flag is cleared and the phase set to 1, so the next UpdateGuildDuel arms the
// countdown. Only characters present now are marked or unmarked; the own character and other
// guilds' members are left as they are.
void CWorldMgr::StartGuildDuel(float x, float z, uint32_t guildId)
{
    PlaceDuelArea(x, z);
    Duel.GuildStage = 0;
    Duel.GuildPhase = 1;
    Duel.OutsideWarned = 0;
    Duel.GuildFightSignal = 0;
    Duel.GuildOutcome = 0;
    Duel.GuildEndKind = 0;
    Duel.GuildEndId = 0;
    LoadDuelAreaEffect(kGuildDuelAreaRow, true);
    FadeDuelMusic();
    Duel.DuelGuildId = guildId;
    Duel.GuildNotices.clear();
    Duel.NoticeRunning = 0;
    for (m_characters.First(); !m_characters.AtEnd(); m_characters.Next())
    {
        CCharacter* c = m_characters.Current();
        if (!c || c == OwnCharacter || c->GuildId != guildId)
            continue;
        const float dx = c->Position[0] - Duel.Centre.x, dz = c->Position[2] - Duel.Centre.z;
        c->GuildDuelMark = std::sqrt(dx * dx + dz * dz) <= kGuildMarkRadius ? 1 : 0;
    }
}

void CWorldMgr::ResetGuildDuel()
{
    Duel.GuildPhase = 0;
    Duel.GuildStage = 0;
    FadeDuelMusic();
    DuelEffects.RemoveAll();
}

// Runs every frame from UpdateGuildDuel, even with no duel going. The front outcome waits a second
// of frame time, then is printed, popped and the duel reset, so queued outcomes come one per
// second. Outcomes 1 and 2 print only if their guild name is found; any value other than 1 to 3
// prints nothing but is still popped.
void CWorldMgr::ShowGuildDuelNotice()
{
    if (Duel.GuildNotices.empty())
        return;
    // NoticeRunning is cleared after each pop, so every notice gets a fresh full second.
    if (!Duel.NoticeRunning)
    {
        Duel.NoticeRunning = 1;
        Duel.NoticeTimer = kGuildNoticeDelay;
    }
    Duel.NoticeTimer -= FrameElapsed;
    if (Duel.NoticeTimer > 0.0f)
        return;
    const uint8_t outcome = Duel.GuildNotices.front();
    const char* guild = nullptr;
    if (outcome == 1 && !ThePlayerData->GuildName.empty())
        guild = ThePlayerData->GuildName.c_str();
    else if (outcome == 2)
        if (const GUILD_DATA2* g = ThePlayerData->GuildRanking.Lookup(Duel.DuelGuildId))
            guild = g->Name;
    if (guild)
    {
        SetMsgArg(MsgArgB, guild);
        PrintDuelMessage(5317, 7);
    }
    else if (outcome == 3)
        PrintDuelMessage(5312, 7);
    ResetGuildDuel();
    Duel.GuildNotices.pop_front();
    Duel.NoticeRunning = 0;
}

// Phase 1 only becomes 2 and arms a six-second countdown, 2 runs the countdown and 3 holds stage
// 2. A fight signal is taken only in phase 2; one already set when phase 1 turns into 2 is taken
// in that same frame, starting the fight with the countdown never run.
void CWorldMgr::UpdateGuildDuel()
{
    ShowGuildDuelNotice();
    if (Duel.GuildPhase == 0)
        return;
    UpdateDuelAreaEffects();
    if (Duel.GuildPhase >= 2)
        PlayDuelMusic();
    if (Duel.GuildPhase == 1)
    {
        FadeDuelMusic();
        Duel.GuildPhase = 2;
        Duel.Countdown = kGuildCountdownSeconds;
        Duel.LastSecondShown = static_cast<int32_t>(kGuildCountdownSeconds);
    }
    else if (Duel.GuildPhase == 2)
        RunDuelCountdown(Duel.GuildStage);
    else if (Duel.GuildPhase == 3)
        Duel.GuildStage = 2;
    if (Duel.GuildStage == 1 && OwnCharacter)
        OwnCharacter->SelectedTarget = 0xFFFFFFFFu;
    if (Duel.GuildStage == 1 || Duel.GuildStage == 2)
        WarnOutsideDuelArea();
    if (Duel.GuildFightSignal && Duel.GuildPhase == 2)
    {
        Duel.GuildPhase = 3;
        Duel.GuildFightSignal = 0;
        PrintDuelMessage(5316, 0);
    }
}

// 2 when the own character belongs to the duelled guild, else 7, also with no own character.
int32_t CWorldMgr::GuildDuelMessageType() const
{
    return OwnCharacter && OwnCharacter->GuildId == Duel.DuelGuildId ? 2 : 7;
}

// GuildEndKind is stored one above the kind, so 0 gives -1, matches nothing and is only cleared.
// Kinds 1 and 2 reset the duel when they name the own character; otherwise the named character's
// mark is cleared, so IsDuelEnemy stops counting it. Kind 3 returns before GuildEndKind is
// cleared.
void CWorldMgr::ShowGuildDuelEnd()
{
    const int32_t kind = Duel.GuildEndKind - 1;
    if (kind == 3)
        return; // announced with the character's death (ProcessDuelResult)
    const int32_t type = GuildDuelMessageType();
    const bool own = OwnCharacter && OwnCharacter->Id == Duel.GuildEndId;
    CCharacter* c = GetCharacter(Duel.GuildEndId);
    if (kind == 0 && c)
    {
        SetMsgNameArg(MsgArgP, c->Name);
        PrintDuelMessage(5331, 7);
    }
    else if ((kind == 1 || kind == 2) && own)
    {
        if (kind == 2)
            ThePlayerData->OwnActionRequest = 13;
        PrintDuelMessage(kind == 1 ? 5332 : 5318, type);
        ResetGuildDuel();
    }
    else if ((kind == 1 || kind == 2) && c)
    {
        SetMsgNameArg(MsgArgP, c->Name);
        PrintDuelMessage(kind == 1 ? 5333 : 5319, type);
        c->GuildDuelMark = 0;
    }
    Duel.GuildEndKind = 0;
}

// Same own-or-other split as ShowGuildDuelEnd, without reading or clearing GuildEndKind.
void CWorldMgr::ShowGuildDuelDeathEnd()
{
    const int32_t type = GuildDuelMessageType();
    if (OwnCharacter && OwnCharacter->Id == Duel.GuildEndId)
    {
        PrintDuelMessage(5337, type);
        ResetGuildDuel();
    }
    else if (CCharacter* c = GetCharacter(Duel.GuildEndId))
    {
        SetMsgNameArg(MsgArgP, c->Name);
        PrintDuelMessage(5338, type);
        c->GuildDuelMark = 0;
    }
}
