// The personal duel on the client's side: the area the server places, marked by an effect, the
// six-second countdown, the target lock, the out-of-area warning, the duel music and the end.
#include <cmath>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CEffectData.h"
#include "shell/FrameTime.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"
#include "world/DuelMessages.h"
#include "world/WorldVector.h"

namespace
{

constexpr int32_t kDuelAreaRow = 19;
constexpr float kDuelCountdownSeconds = 6.0f;
constexpr float kDuelAreaRadius = 35.0f;
constexpr float kDuelUiSoundRange = 1000.0f;
// The drop test under the centre: from this far above the own character's height, this long.
constexpr float kDuelProbeAbove = 2.0f, kDuelProbeLength = 3.0f;
constexpr float kDuelNoHit = 999999.0f;
constexpr uint8_t kDuelOnlyTargetKind = 3;
constexpr int32_t kDuelUncountedLossRegion = 2;

void DuelSound(const char* wave)
{
    if (ThePlayerData->Hooks.PlayCameraSound)
        ThePlayerData->Hooks.PlayCameraSound(wave, kDuelUiSoundRange);
}

float DuelPlanarDistance(const float* position, const Vec3& centre)
{
    const float dx = position[0] - centre.x, dz = position[2] - centre.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void CWorldMgr::RunDuelCountdown(int32_t& stage)
{
    DuelRecord& duel = Duel;
    duel.Countdown -= FrameElapsed;
    if (duel.Countdown < 0.0f)
        duel.Countdown = 0.0f;
    const int32_t whole = static_cast<int32_t>(duel.Countdown);
    if (whole != duel.LastSecondShown)
    {
        MsgArgV = whole;
        PrintDuelMessage(5308, 0);
        duel.LastSecondShown = whole;
    }
    stage = 1;
}

void CWorldMgr::WarnOutsideDuelArea()
{
    DuelRecord& duel = Duel;
    const CCharacter* own = OwnCharacter;
    if (!own)
        return;
    if (DuelPlanarDistance(own->Position, duel.Centre) <= kDuelAreaRadius)
    {
        duel.OutsideWarned = 0;
        return;
    }
    if (!duel.OutsideWarned)
    {
        PrintDuelMessage(5309, 7);
        duel.OutsideWarned = 1;
    }
}

void CWorldMgr::PlaceDuelArea(float x, float z)
{
    const float ownY = OwnCharacter ? OwnCharacter->Position[1] : 0.0f;
    Duel.Centre = Vec3(x, FloorHeight(x, z), z);
    const Segment drop{Vec3(x, ownY + kDuelProbeAbove, z),
                       Vec3(x, ownY + kDuelProbeAbove - kDuelProbeLength, z)};
    float distance = kDuelNoHit;
    Vec3 hit(0.0f);
    bool found = DungeonScene.root && DungeonScene.RayPick(drop, distance, hit, 0.0f);
    for (const int tree : {BuildingTree, ShapeTree, DungeonTree})
    {
        if (found)
            break;
        distance = kDuelNoHit;
        found = EntityTrees[tree].RayPick(drop, distance, hit, 0.0f);
    }
    if (found && hit.y > Duel.Centre.y)
        Duel.Centre.y = hit.y;
}

void CWorldMgr::StartDuel(float x, float z)
{
    PlaceDuelArea(x, z);
    Duel.Stage = 0;
    Duel.Phase = 1;
    Duel.OutsideWarned = 0;
    Duel.FightSignal = 0;
    Duel.Outcome = 0;
    LoadDuelAreaEffect(kDuelAreaRow, false);
    FadeDuelMusic();
}

void CWorldMgr::LoadDuelAreaEffect(int32_t row, bool guild)
{
    DuelEffects.RemoveAll();
    CEffectData& area = EffectTable[kDuelAreaRow];
    area.Free();
    if (!area.LoadFile("data/Effect", guild ? "Guild.EFT" : "Duel.EFT"))
        return;
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(row, 0);
    if (!pairs)
        return;
    const float direction[3] = {OwnCharacter ? OwnCharacter->Facing[0] : 0.0f,
                                OwnCharacter ? OwnCharacter->Facing[1] : 0.0f,
                                OwnCharacter ? OwnCharacter->Facing[2] : 1.0f};
    for (const EffectSequenceEntry& pair : *pairs)
    {
        std::unique_ptr<CParticleSystem> system = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!system)
            break;
        system->Row = row;
        system->StartDelay = pair.delay;
        StoreVec(system->Position, Duel.Centre);
        std::memcpy(system->Direction, direction, sizeof direction);
        StoreVec(system->Up, Vec3(0.0f, 1.0f, 0.0f));
        DuelEffects.Add(system.release());
    }
}

void CWorldMgr::UpdateDuelAreaEffects()
{
    for (DuelEffects.First(); !DuelEffects.AtEnd();)
    {
        CParticleSystem* system = DuelEffects.Current();
        if (system && !system->Update())
            DuelEffects.DeleteCurrent();
        else
            DuelEffects.Next();
    }
}

void CWorldMgr::DrawDuelAreaEffects()
{
    for (DuelEffects.First(); !DuelEffects.AtEnd(); DuelEffects.Next())
        if (CParticleSystem* system = DuelEffects.Current())
        {
            StoreVec(system->Position, Duel.Centre);
            system->Render();
        }
}

void CWorldMgr::UpdateDuel()
{
    if (Duel.Phase == 0)
        return;
    UpdateDuelAreaEffects();
    if (Duel.Phase >= 2)
        PlayDuelMusic();
    const CCharacter* opponent = GetCharacter(Duel.OpponentId);
    if (Duel.Phase == 1)
    {
        FadeDuelMusic();
        Duel.Phase = 2;
        Duel.Countdown = kDuelCountdownSeconds;
        Duel.LastSecondShown = static_cast<int32_t>(kDuelCountdownSeconds);
        if (Duel.IsRequester && opponent)
        {
            SetMsgNameArg(MsgArgT, opponent->Name);
            PrintDuelMessage(5307, 0);
        }
    }
    else if (Duel.Phase == 2)
        RunDuelCountdown(Duel.Stage);
    else if (Duel.Phase == 3)
        Duel.Stage = 2;
    if (!Duel.OpponentName[0] && opponent)
        platform::text::CopyToField(
            Duel.OpponentName,
            std::string_view(opponent->Name, strnlen(opponent->Name, sizeof opponent->Name)));
    if (Duel.Stage == 1 && OwnCharacter && OwnCharacter->SelectedTarget == Duel.OpponentId)
        OwnCharacter->SelectedTarget = 0xFFFFFFFFu;
    if (Duel.Stage == 1 || Duel.Stage == 2)
        WarnOutsideDuelArea();
    if (Duel.FightSignal && Duel.Phase == 2)
    {
        Duel.Phase = 3;
        Duel.FightSignal = 0;
        PrintDuelMessage(5311, 0);
        DuelSound("ui_challenge01.wav");
    }
}

void CWorldMgr::EndDuel()
{
    if (CPlayerData* pd = ThePlayerData)
    {
        // Each removal re-evaluates the effects, so the walk starts again after every one.
        bool removed = true;
        while (removed)
        {
            removed = false;
            for (pd->ActiveEffects.First(); !pd->ActiveEffects.AtEnd(); pd->ActiveEffects.Next())
            {
                const SETSKILL_DATA* effect = pd->ActiveEffects.Current();
                const SKILL_INFO* r = effect ? pd->SkillRecord(effect->SkillId, effect->Level) : nullptr;
                if (!r || r->TargetKind != kDuelOnlyTargetKind || r->HoursFlag != 0)
                    continue;
                pd->RemoveSkillEffectStats(effect->SkillId, effect->Level, false);
                pd->ActiveEffects.DeleteCurrent();
                pd->EvaluateActiveEffects();
                removed = true;
                break;
            }
        }
    }
    DuelSound("ui_challenge02.wav");
    Duel.Phase = 0;
    Duel.Stage = 0;
    FadeDuelMusic();
    DuelEffects.RemoveAll();
}

void CWorldMgr::EndDuelsOfStay()
{
    Duel = DuelRecord{};
    DuelEffects.RemoveAll();
    FadeDuelMusic();
}

void CWorldMgr::ProcessDuelResult()
{
    CPlayerData* pd = ThePlayerData;
    if (Duel.Outcome != 0)
    {
        if (Duel.Outcome == 1)
        {
            ++pd->DuelWins;
            pd->OwnActionRequest = 6;
            if (OwnCharacter)
                SetMsgNameArg(MsgArgP, OwnCharacter->Name);
            PrintDuelMessage(5310, 7);
        }
        else if (Duel.Outcome == 2)
        {
            if (ServiceRegion != kDuelUncountedLossRegion)
                ++pd->DuelLosses;
            if (const CCharacter* opponent = GetCharacter(Duel.OpponentId))
            {
                SetMsgNameArg(MsgArgP, opponent->Name);
                PrintDuelMessage(5310, 7);
            }
            pd->RemoveAllEffectStats();
        }
        else if (Duel.Outcome == 3)
            PrintDuelMessage(5312, 7);
        EndDuel();
        Duel.Outcome = 0;
    }
    if (Duel.GuildEndKind == 4)
    {
        ShowGuildDuelDeathEnd();
        Duel.GuildEndKind = 0;
    }
}
