// The world's per-frame update: movement reports, the camera feed and every actor and effect of
// the world's tables and lists, with the visibility the render draws from.
#include "world/WorldUpdate.h"

#include <cmath>

#include "engine/CSoundManager.h"
#include "engine/CSoundZones.h"
#include "engine/SceneMath.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/sys/Clock.h"
#include "render/CEffectModel.h"
#include "render/CRenderer.h"
#include "render/CScreenDistortion.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/ScreenState.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/FacingHeading.h"
#include "world/WorldVector.h"

namespace
{

// Motion codes for the movement report. On a ladder the code is always kLadderMotion, even for the
// final report; otherwise a final report sends kFinalStoppedMotion.
constexpr uint8_t kLadderMotion = 3;
constexpr uint8_t kFinalStoppedMotion = 4;
// The three ranges are in world units. Appearance and details ranges are compared with an actor's
// DistanceToOwn; the battle range is the distance between a hostile character and the own
// character.
constexpr float kAppearanceRange = 80.0f;
constexpr float kDetailsRange = 60.0f;
constexpr float kBattleRange = 80.0f;
// Passed to GetViewRange to set the frustum's depth for actors and effects.
constexpr uint32_t kActorViewKind = 8;
// Effects in this row are skipped, but kept, while outside the frustum.
constexpr int32_t kZoneEffectRow = 1;
// Maps where Battle is forced back to 0 after the character loop.
constexpr uint16_t kPeacefulMaps[] = {40, 42};

SoundVec ToSound(const Vec3& v)
{
    return SoundVec{v.x, v.y, v.z};
}

// Clamps at zero so that the cooldown tests, which compare with exactly 0.0f, become true.
// Example: 0.05 left with a 0.1 s frame gives -0.05, which is stored as 0.
void RunDown(float& cooldown)
{
    cooldown -= FrameElapsed;
    if (cooldown < 0.0f)
        cooldown = 0.0f;
}

// Flag is 1 except while ApproachFlag is set. In that case it is 0 and the motion reverts to
// RunMode, even for a final report. Example: final with ApproachFlag on and no ladder sends flag 0
// and RunMode, not kFinalStoppedMotion.
void SendReport(const CWorldMgr& world, const CCharacter& own, bool final)
{
    uint8_t flag = 1;
    uint8_t motion = static_cast<uint8_t>(final ? kFinalStoppedMotion : own.RunMode);
    if (own.OnLadder)
        motion = kLadderMotion;
    else if (world.ApproachFlag)
    {
        flag = 0;
        motion = static_cast<uint8_t>(own.RunMode);
    }
    SendChar_Move(flag, motion, own.StandsOnObject, MovementHeading(own.Facing), own.Position[0],
                  own.Position[1], own.Position[2]);
}

// Every still frame renews the report time, so the first moving frame after standing waits the
// full period; releasing the keys sends one final report unless the control step reported itself.
void ReportMovement(CWorldMgr& world)
{
    CWorldMgr::UpdateState& state = world.Updates;
    // The first call starts the report clock, so the first period counts from the first update
    // rather than from zero.
    if (!state.Started)
    {
        state.Started = true;
        state.ReportTime = platform::GetTickCount();
    }
    // A character that walked away no longer waits for a skill answer.
    if (state.WasMoving)
        ThePlayerData->SkillRequestPending = 0;
    const CCharacter* own = world.OwnCharacter;
    if (!own)
        return;
    // While seated or waiting for a portal, nothing is sent and WasMoving is kept. The final
    // report therefore waits until these states end.
    if (own->ActionState == CharacterAction::SittingDown || own->ActionState == CharacterAction::Seated ||
        PortalRequestPending)
        return;
    if (world.MovingFlag == 1)
    {
        state.WasMoving = true;
        if (platform::GetTickCount() - state.ReportTime > MovementReportPeriodMs)
        {
            SendReport(world, *own, false);
            state.ReportTime = platform::GetTickCount();
        }
        return;
    }
    // A MovingFlag of 2 cancels the pending final report. Any other value besides 1 and 2 sends it
    // once, if the previous frames moved.
    if (world.MovingFlag == 2)
        state.WasMoving = false;
    state.ReportTime = platform::GetTickCount();
    if (state.WasMoving)
        SendReport(world, *own, true);
    state.WasMoving = false;
}

Sphere EffectSphere(const CParticleSystem& system)
{
    // The sphere covers the system's own extent plus its model's radius when it has one.
    float radius = system.Extent;
    if (system.Model)
        radius += system.Model->Radius;
    return Sphere{VecOf(system.Position), radius};
}

// Advances a fade by the frame: an actor past the far plane fades out while still drawn, one that
// comes into view fades in, one merely beside the view is hidden at full fade. True when in view.
template <typename Actor> bool VisibilityStep(Actor& actor, const Sphere& sphere)
{
    // FirstOutsidePlane gives the first plane the sphere lies wholly outside, or a negative value
    // when it is inside all of them. Example: Fade 0.3 with a 0.1 s frame past plane 1 drops to
    // 0.2, stays drawn and returns false. Fade 0.05 would go to -0.05, which hides the actor and
    // is clamped to 0.
    const int32_t plane = FirstOutsidePlane(TheGameCamera->frustum.planes, sphere);
    if (plane == 1)
    {
        actor.Fade -= FrameElapsed;
        actor.Visible = actor.Fade >= 0.0f ? 1 : 0;
        if (actor.Fade < 0.0f)
            actor.Fade = 0.0f;
        return false;
    }
    actor.Fade += FrameElapsed;
    if (actor.Fade > 1.0f)
        actor.Fade = 1.0f;
    actor.Visible = plane < 0 ? 1 : 0;
    return plane < 0;
}

template <typename Actor> void MeasureDistances(Actor& actor, const Vec3& own)
{
    const Vec3 position = VecOf(actor.Position);
    actor.DistanceToOwn = Distance(position, own);
    actor.DistanceToCamera = Distance(position, Vec3(TheRenderer.eye));
}

Sphere CharacterSphere(const CCharacter& c)
{
    // A unit sphere raised 0.1 above the character's feet, shared by living characters and bodies.
    return Sphere{Vec3(c.Position[0], c.Position[1] + 0.1f, c.Position[2]), 1.0f};
}

bool IsHostileNear(const CCharacter& c, const CCharacter& own)
{
    const uint8_t faction = ThePlayerData->Faction;
    // Id 0, unloaded, game master, same-faction, stealthed or dying characters never start battle
    // music.
    return c.Id != 0 && c.Loaded && !c.IsGameMaster && c.Faction != faction && !c.Stealth &&
           c.DeathState == 0 && Distance(VecOf(c.Position), VecOf(own.Position)) < kBattleRange;
}

bool OnPeacefulMap()
{
    for (const uint16_t map : kPeacefulMaps)
        if (ThePlayerData->MapId == map)
            return true;
    return false;
}

template <typename T, typename Step> void UpdateList(CList<T>& list, Step step)
{
    // Null entries are stepped over. After DeleteCurrent the loop does not call Next, so it relies
    // on the cursor already resting on the following item.
    for (list.First(); !list.AtEnd();)
    {
        T* item = list.Current();
        if (item && !step(*item))
            list.DeleteCurrent();
        else
            list.Next();
    }
}

// The own character's death ends as another player's does: once its death motion has left the
// body (or three seconds after the report when the motion never started) the body is handed over
// (death state 2), which is what the revival prompt waits for. Other players get there through
// their remote step, which the own character does not run.
void HandOverOwnBody(CCharacter& own)
{
    constexpr float kLateDeathSeconds = 3.0f;
    constexpr uint8_t kBodyLeft = 2;
    // Example: 3.1 s after the report with the motion never reaching Dead, the body is left and
    // the state becomes 2. If CorpseState is already 2, the state becomes 2 on the first frame.
    if (own.DeathState != 1)
        return;
    own.DeathTimer += FrameElapsed;
    if (own.CorpseState != kBodyLeft &&
        (own.DeathTimer <= kLateDeathSeconds || own.ActionState == CharacterAction::Dead))
        return;
    if (own.CorpseState != kBodyLeft)
    {
        own.CorpseState = kBodyLeft;
        own.ActionState = CharacterAction::Idle;
        own.LeaveBody(own.Position);
    }
    own.DeathState = 2;
}

} // namespace

// Declared for the tests in tests/kit/StateQueries.h.
void ResetWorldUpdateState()
{
    // Clears the report clock, the moving flag and all three request cooldowns together.
    if (TheWorldMgr)
        TheWorldMgr->Updates = CWorldMgr::UpdateState{};
}

void UpdateGameWorld()
{
    if (!TheWorldMgr)
        return;
    // Movement is reported first. The camera then takes the renderer's eye and target, so the
    // frustum built inside UpdateWorld uses this frame's view.
    ReportMovement(*TheWorldMgr);
    TheGameCamera->SetEyeTarget(TheRenderer.eye, TheRenderer.target);
    TheWorldMgr->UpdateWorld();
}

void CWorldMgr::UpdateWorld()
{
    // Cooldowns run down before the actor loops, so a request can go out on the same frame a
    // cooldown reaches zero.
    RunDown(Updates.AppearanceCooldown);
    RunDown(Updates.DetailsCooldown);
    RunDown(Updates.MonsterDetailsCooldown);
    CCharacter* own = OwnCharacter;
    // Time of day advances outside dungeons, and in dungeons only when they have their own sky.
    if (own && (!Dungeon || DungeonSky))
        Sky.UpdateTimeOfDay(own->Position);
    if (TheSoundZones)
        TheSoundZones->Update(static_cast<int32_t>(FrameElapsed * 1000.0f), ToSound(TheGameCamera->eye));
    if (TheSoundManager)
    {
        // The listener follows the own character when there is one, otherwise the camera.
        if (own)
            TheSoundManager->SetListener(ToSound(VecOf(own->Position)), ToSound(VecOf(own->Facing)),
                                         ToSound(VecOf(own->Up)));
        else
            TheSoundManager->SetListener(ToSound(TheGameCamera->eye), ToSound(TheGameCamera->direction),
                                         ToSound(TheGameCamera->up));
    }
    // Built before effects and actors, since every visibility test below reads this frustum.
    TheGameCamera->BuildFrustum(GetViewRange(kActorViewKind));
    UpdateEffects();
    UpdateActors();
    LookWaits.ShowOverdue(platform::GetTickCount());
    // A marker whose Update returns false is deleted and its slot nulled, so it is neither updated
    // nor deleted again.
    for (CParticleSystem*& marker : GroundMarker)
        if (marker && !marker->Update())
        {
            delete marker;
            marker = nullptr;
        }
    UpdateDuel();
    UpdateGuildDuel();
    TheScreenDistortion.Update(FrameElapsed);
}

void CWorldMgr::UpdateEffects()
{
    const Plane* planes = TheGameCamera->frustum.planes;
    UpdateList(LiveEffects,
               [planes](CParticleSystem& system)
               {
                   if (system.Row == kZoneEffectRow && !IsSphereInFrustum(planes, EffectSphere(system)))
                   {
                       system.Visible = 0;
                       return true;
                   }
                   system.Visible = 1;
                   return system.Update();
               });
    // Grid cells are gathered around the own character, or the camera without one, at truncated
    // integer coordinates.
    const Vec3 centre = OwnCharacter ? VecOf(OwnCharacter->Position) : TheGameCamera->eye;
    ParticleGrid.CollectVisible(static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.z));
    for (CParticleSystem* system = ParticleGrid.GetFirstVisible(); system;
         system = ParticleGrid.GetNextVisible())
    {
        // The zone's placed effects stay in the grid whatever their update says.
        system->Visible = IsSphereInFrustum(planes, EffectSphere(*system)) ? 1 : 0;
        if (system->Visible)
            system->Update();
    }
    UpdateList(Arrows, [](CArrow& arrow) { return arrow.Update(); });
    UpdateList(Meteors, [](CMeteorSystem& meteor) { return meteor.Update(); });
    UpdateList(HitTexts, [](CHitRender& text) { return text.Update(); });
}

void CWorldMgr::UpdateActors()
{
    const Vec3 ownPosition = OwnCharacter ? VecOf(OwnCharacter->Position) : TheGameCamera->eye;
    // Movement, animation and particles advance even out of view. Only visible monsters measure
    // distances and ask for details.
    for (m_monsters.First(); !m_monsters.AtEnd(); m_monsters.Next())
    {
        CMonster* m = m_monsters.Current();
        if (!m)
            continue;
        m->UpdateMovement();
        m->UpdateAnimation();
        m->UpdateParticles();
        const Sphere sphere{Vec3(m->Position[0], m->Position[1] + m->Height * 0.5f, m->Position[2]),
                            m->Height * 0.5f};
        if (!VisibilityStep(*m, sphere))
            continue;
        MeasureDistances(*m, ownPosition);
        // Leaving the range clears the flag, so coming back asks again. One cooldown is shared by
        // all monsters, so at most one request goes out per period.
        if (m->DistanceToOwn >= kDetailsRange)
            m->DetailsRequested = 0;
        else if (m->DetailsRequested == 0 && Updates.MonsterDetailsCooldown == 0.0f)
        {
            SendUser_MobInfo(m->WorldId);
            Updates.MonsterDetailsCooldown = RequestPeriod;
            m->DetailsRequested = 1;
        }
    }
    for (m_npcs.First(); !m_npcs.AtEnd(); m_npcs.Next())
    {
        CNpc* n = m_npcs.Current();
        if (!n)
            continue;
        n->Update();
        n->UpdateAnimation();
        n->UpdateParticles();
        // NPCs use a fixed unit sphere one unit above their feet.
        const Sphere sphere{Vec3(n->Position[0], n->Position[1] + 1.0f, n->Position[2]), 1.0f};
        if (VisibilityStep(*n, sphere))
            MeasureDistances(*n, ownPosition);
    }
    UpdateCharacters(ownPosition);
    // Bodies only update particles and fade. Marking them as having their appearance stops any
    // appearance request for them.
    for (m_bodies.First(); !m_bodies.AtEnd(); m_bodies.Next())
    {
        CCharacter* body = m_bodies.Current();
        if (!body)
            continue;
        body->UpdateParticles();
        if (VisibilityStep(*body, CharacterSphere(*body)))
            body->AppearanceState = 1; // a body never asks for its looks
    }
}

void CWorldMgr::UpdateCharacters(const Vec3& ownPosition)
{
    // Battle is rebuilt from scratch each frame.
    Battle = 0;
    for (m_characters.First(); !m_characters.AtEnd(); m_characters.Next())
    {
        CCharacter* c = m_characters.Current();
        if (!c)
            continue;
        c->Update();
        c->UpdateParticles();
        // The own character is always visible and skips the remote step, hostility, fading and
        // every request.
        if (OwnCharacter && c->Id == OwnCharacter->Id)
        {
            c->Visible = 1;
            HandOverOwnBody(*c);
            continue;
        }
        // Hostility is checked before the visibility test, so a hostile out of view still counts.
        if (OwnCharacter && IsHostileNear(*c, *OwnCharacter))
            Battle = 1;
        c->UpdateRemote();
        if (!VisibilityStep(*c, CharacterSphere(*c)))
            continue;
        MeasureDistances(*c, ownPosition);
        // Unlike details, the appearance state is never reset by distance, so each character is
        // asked for its appearance once.
        if (c->AppearanceState == 0 && c->DistanceToOwn < kAppearanceRange &&
            Updates.AppearanceCooldown == 0.0f)
        {
            SendUser_Appearance(c->Id);
            Updates.AppearanceCooldown = RequestPeriod;
            c->AppearanceState = 1;
        }
        if (c->DistanceToOwn >= kDetailsRange)
            c->DetailsState = 0;
        else if (c->DetailsState == 0 && Updates.DetailsCooldown == 0.0f)
        {
            SendUser_Info(c->Id);
            Updates.DetailsCooldown = RequestPeriod;
            c->DetailsState = 1;
        }
    }
    // Applied after the loop, so a peaceful map silences battle music however many hostiles are
    // near.
    if (OnPeacefulMap())
        Battle = 0;
    if (TheSoundManager)
        TheSoundManager->UpdateBattleMusic(Battle != 0);
}
