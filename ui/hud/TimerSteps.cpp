// The countdowns' step, the control-loss flags and the row of active effects, run for the manager
// through the window-maker table's timers row.

#include "ui/hud/TimerSteps.h"

#include <algorithm>
#include <cmath>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "render/CScreenDistortion.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/EffectTimers.h"
#include "ui/framework/ICursorWorld.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr uint8_t kFxNpcSkillLevel = 100;
constexpr uint8_t kFxSecondsUnit = 1;
constexpr uint8_t kFxHighlightedKind = 3;
constexpr uint32_t kFxMinuteMs = 60000;
constexpr uint32_t kFxFlagThreshold = 1000;
constexpr int32_t kFxRowLength = 8;
constexpr int32_t kFxSlotStep = 40;
constexpr int32_t kFxIconSize = 32;
constexpr int32_t kFxRowTop = 60;
constexpr uint8_t kFxCancelTarget = 255;
constexpr GfxColour kFxCastBarColour = 0xFF0000FF;
constexpr GfxColour kFxEffectBarColour = 0xFFFFFF00;
constexpr int32_t kFxServiceRegionWithCastToggle = 2;

// The skill kinds of the control-loss and distortion effects.
enum : uint16_t
{
    kFxFollowKind = 74,
    kFxRandomWalkKind = 75,
    kFxPushKind = 76,
    kFxDistortionKind = 77,
};

// Control-state words of the player data: the three flags and the character to follow.
enum : size_t
{
    kFxFollowWord = 0,
    kFxFollowIdWord = 1,
    kFxPushWord = 2,
    kFxRandomWalkWord = 6,
};

bool EffectCancelableKind(uint16_t kind)
{
    return kind == 88 || kind == 90 || kind == 94 || kind == 95;
}

bool InEffectIcon(int32_t mx, int32_t my, int32_t x, int32_t y)
{
    return mx >= x && mx <= x + kFxIconSize && my >= y && my <= y + kFxIconSize;
}

// The seconds an effect has left, whatever unit it counts in.
uint32_t EffectSecondsLeft(const SETSKILL_DATA& e, const SKILL_INFO* record)
{
    return record && record->HoursFlag == kFxSecondsUnit ? e.Remaining : e.Remaining / 1000;
}

// The own cast has run out: the character stands idle again.
void EndOwnCastTimer(CPlayerData& pd)
{
    if (!CursorWorld->StandOwnIdle())
        return;
    std::fill(std::begin(pd.CastState), std::end(pd.CastState), 0u);
    pd.InCombat = 0;
}

// Counts the active effects down in key order. False when an effect has no skill record: the
// countdowns after it wait for it to go.
bool CountEffectsDown(CPlayerData& pd, uint32_t seconds)
{
    CMap<uint32_t, SETSKILL_DATA>& effects = pd.ActiveEffects;
    for (effects.First(); !effects.AtEnd(); effects.Next())
    {
        SETSKILL_DATA* e = effects.Current();
        const SKILL_INFO* record = e ? pd.SkillRecord(e->SkillId, e->Level) : nullptr;
        if (!record)
            return false;
        if (record->HoursFlag == kFxSecondsUnit)
            e->Remaining = e->Remaining > seconds ? e->Remaining - seconds : 0;
        else
            TickCountdown(e->Remaining, e->StartTick);
    }
    return true;
}

// The projected place of the casting bar: half a unit to the side of the own character as the
// camera looks. With the camera straight above there is no side: the bar goes at the character.
bool CastBarPlace(const float (&own)[3], int32_t& x, int32_t& y)
{
    float vx = TheRenderer.eye.x - TheRenderer.target.x;
    float vz = TheRenderer.eye.z - TheRenderer.target.z;
    const float length = std::sqrt(vx * vx + vz * vz);
    GfxVector3 at(own[0], own[1], own[2]);
    if (std::isfinite(length) && length > 1e-6f)
    {
        vx /= length;
        vz /= length;
        at.x += 0.5f * -vz;
        at.z += 0.5f * vx;
    }
    GfxVector3 screen{};
    TheRenderer.Project(&screen, &at);
    constexpr float kLimit = 1e6f; // far off the screen, and still an int
    if (!std::isfinite(screen.x) || !std::isfinite(screen.y) || std::fabs(screen.x) > kLimit ||
        std::fabs(screen.y) > kLimit)
        return false;
    x = int32_t(screen.x);
    y = int32_t(screen.y);
    return true;
}

void UpdateTimers(CInterfaceMgr& mgr)
{
    CPlayerData* pd = ThePlayerData;
    uint32_t* cast = pd->CastState; // active, total, last tick, remaining
    if (cast[0] != 0 && TickCountdown(cast[3], cast[2]) == 1)
        EndOwnCastTimer(*pd);

    for (int i = 0; i < pd->Skills.GetCount(); ++i)
        if (SKILL_DATA* s = pd->Skills.GetAt(i))
            TickCountdown(s->CooldownLeft, s->CooldownStart);
    for (size_t g = 0; g < std::size(pd->ItemCooldownLeft); ++g)
        TickCountdown(pd->ItemCooldownLeft[g], pd->ItemCooldownStart[g]);
    TickCountdown(pd->ItemTimerLeft, pd->ItemTimerStart);

    const uint32_t now = platform::GetTickCount();
    const uint32_t seconds = TakeWholeSeconds(pd->EffectSecondClock, now);
    if (!CountEffectsDown(*pd, seconds))
        return;

    if (now - mgr.minuteClock > kFxMinuteMs)
    {
        mgr.MinuteCarry += now - mgr.minuteClock;
        mgr.minuteClock = now;
    }
    while (mgr.MinuteCarry > kFxMinuteMs)
    {
        for (int i = 0; i < pd->Quests.GetCount(); ++i)
            // One minute stays one minute until the server ends the quest; 0 is a quest without
            // a time limit.
            if (QUEST_DATA* q = pd->Quests.GetAt(i); q && q->Time > 1)
                --q->Time;
        mgr.MinuteCarry -= kFxMinuteMs;
    }
    StepHighlight(pd->Highlight, FrameElapsed);
}

void SetScreenEffectFlags(CInterfaceMgr&)
{
    CPlayerData* pd = ThePlayerData;
    bool follow = false, randomWalk = false, push = false, distortion = false;
    CMap<uint32_t, SETSKILL_DATA>& effects = pd->ActiveEffects;
    for (effects.First(); !effects.AtEnd(); effects.Next())
    {
        const SETSKILL_DATA* e = effects.Current();
        if (!e || e->Remaining <= kFxFlagThreshold)
            continue;
        if (const SKILL_INFO* r = pd->GameTables.GetSkillInfo(e->SkillId, e->Level))
        {
            follow |= r->SkillKind == kFxFollowKind;
            randomWalk |= r->SkillKind == kFxRandomWalkKind;
            push |= r->SkillKind == kFxPushKind;
            distortion |= r->SkillKind == kFxDistortionKind;
        }
        else if (const SKILL_INFO* npc = pd->NpcSkillTable.GetSkillInfo(e->SkillId, 1))
            push |= npc->SkillKind == kFxPushKind;
    }
    uint32_t* block = pd->ControlStateBlock;
    block[kFxFollowWord] = follow ? 1 : 0;
    block[kFxRandomWalkWord] = !follow && randomWalk ? 1 : 0;
    block[kFxPushWord] = !follow && !randomWalk && push ? 1 : 0;
    if (!follow && !randomWalk && !push)
        block[kFxFollowIdWord] = 0;
    TheScreenDistortion.fadingIn = distortion ? 1 : 0;
}

void RenderActiveEffects(CInterfaceMgr& mgr)
{
    CPlayerData* pd = ThePlayerData;
    float own[3] = {};
    const bool ownShown = CursorWorld->OwnPosition(own);
    const uint32_t* cast = pd->CastState;
    int32_t barX = 0, barY = 0;
    if (cast[0] != 0 && ownShown && (ServiceRegion != kFxServiceRegionWithCastToggle || pd->CastBarShown) &&
        CastBarPlace(own, barX, barY))
        DrawVerticalTimeBar(kFxCastBarColour, barX, barY, cast[1], cast[3]);

    mgr.infoBox.shown = 0;
    const UiMouseState mouse = UiMouse();
    const bool rightPressed =
        TheInput && TheInput->GetRightState() == 1 && TheInput->GetPrevRightState() == 0;
    const bool internalServer = IsInternalServerAddress();
    const int32_t left = ScreenWidth / 2 - 130;
    int32_t slot = 0;
    uint32_t hovered = 0;
    CMap<uint32_t, SETSKILL_DATA>& effects = pd->ActiveEffects;
    for (effects.First(); !effects.AtEnd(); effects.Next())
    {
        SETSKILL_DATA* e = effects.Current();
        if (!e)
            continue;
        const int32_t x = left + kFxSlotStep * (slot % kFxRowLength);
        const int32_t y = kFxRowTop + kFxSlotStep * (slot / kFxRowLength);
        CInfoBox::DrawSkillIcon(0xFFFFFFFF, x, y, e->SkillId, e->Level, 1);
        DrawIconTimeBar(kFxEffectBarColour, x, y, e->Duration, e->Remaining);
        const uint32_t seconds = EffectSecondsLeft(*e, pd->SkillRecord(e->SkillId, e->Level));
        bool highlighted = e->Level == kFxNpcSkillLevel;
        if (!highlighted)
        {
            const SKILL_INFO* r = pd->GameTables.GetSkillInfo(e->SkillId, e->Level);
            if (!r)
                continue; // no slot: the next effect is drawn in its place
            highlighted = r->TargetKind == kFxHighlightedKind;
            if (!highlighted && rightPressed && InEffectIcon(mouse.x, mouse.y, x, y) &&
                (internalServer || EffectCancelableKind(r->SkillKind)))
                SendSkill_Use(kFxCancelTarget, e->Key);
        }
        if (FeatureDefined(Feature::EffectExpiry) && e->NoticeOn == 1)
            e->NoticeValue =
                uint32_t(ExpiryWarning(int32_t(e->NoticeValue), int32_t(e->NoticeText), seconds));
        if (InEffectIcon(mouse.x, mouse.y, x, y))
        {
            mgr.infoBox.shown = 1;
            mgr.infoBox.skillId = e->SkillId;
            mgr.infoBox.skillLevel = e->Level;
            hovered = seconds;
        }
        if (highlighted)
            DrawColorBox(pd->Highlight.colour, x, y, kFxIconSize, kFxIconSize);
        ++slot;
    }
    if (hovered == 0)
    {
        mgr.infoBox.ShowSkillInfo();
        return;
    }
    uint8_t days = 0, hours = 0, minutes = 0, secs = 0;
    SplitSeconds(hovered, days, hours, minutes, secs);
    mgr.infoBox.ShowBuffInfo(days, hours, minutes, secs);
}

} // namespace

TimerRow TimerSteps()
{
    return {&UpdateTimers, &SetScreenEffectFlags, &RenderActiveEffects};
}
