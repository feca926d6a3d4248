// Mouse clicks in the world: the left click selects what lies under the cursor (a second click on
// the selection starts its action) or walks to the clicked ground with a marker; the right click
// on the selected character asks the interface for its menu.
#include <cmath>
#include <cstring>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CEffectData.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/MessageLog.h"
#include "shell/SysMsg.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"
#include "world/WorldVector.h"

namespace worldclicks
{

// Values written to CPlayerData::TargetKind by clicks. Monster, item and character match the kinds
// used by the quick actions; 3 marks an NPC.
constexpr uint32_t kClickMonster = 0, kClickItem = 1, kClickCharacter = 2, kClickNpc = 3;
constexpr uint16_t kOpenMenuMap1 = 42, kOpenMenuMap2 = 40;
// A character's menu opens within 10, or within 60 when the two characters lead different guilds.
constexpr float kMenuReach = 10.0f, kGuildMenuReach = 60.0f;
constexpr int32_t kTradeOpenMessage = 492, kTooFarMessage = 233, kClickRefusalType = 17;
constexpr float kClickSegmentLength = 500.0f;
// Height of the reference point above the ground. Destinations are stored this high, and the
// marker is put back on the ground by subtracting it.
constexpr float kReferenceHeight = 0.9f;
constexpr int32_t kMarkerRow = 6;
// The ground marker is made of eight particle systems from effect row 6.
constexpr int32_t kMarkerSystems = 8;

void ShowClickRefusal(int32_t id)
{
    PrintText(kClickRefusalType, GetMsg(id));
}

// Whether a character and the own character lead two different guilds: both have a guild id, the
// ids differ, both guild records are known and each names its character. A guild duel's menu
// reaches such a character from farther away.
bool IsOtherGuildMember(const CCharacter& c)
{
    const CCharacter* own = GetOwnCharacter();
    if (!own || c.GuildId == 0 || own->GuildId == 0 || c.GuildId == own->GuildId)
        return false;
    const GUILD_DATA2* theirs = ThePlayerData->GuildRanking.Lookup(c.GuildId);
    const GUILD_DATA2* ours = ThePlayerData->GuildRanking.Lookup(own->GuildId);
    // Compares at most the size of SecondName, so a name that fills the whole field without a
    // terminator still matches.
    return theirs && ours && std::strncmp(c.Name, theirs->SecondName, sizeof theirs->SecondName) == 0 &&
           std::strncmp(own->Name, ours->SecondName, sizeof ours->SecondName) == 0;
}

} // namespace worldclicks

void CWorldMgr::RunClicks()
{
    using namespace worldclicks;
    if (!TheInput || !OwnCharacter)
        return;
    // A right click counts only on the frame its state goes from idle to pressed. The left click
    // runs on every frame in which its state is Pressed. The right click is handled first.
    if (TheInput->GetRightState() == CInput::Pressed && TheInput->GetPrevRightState() == CInput::Idle)
        RunRightClick();
    if (TheInput->GetLeftState() == CInput::Pressed)
        RunLeftClick();
}

void CWorldMgr::RunRightClick()
{
    using namespace worldclicks;
    CCharacter& own = *OwnCharacter;
    CPlayerData& pd = *ThePlayerData;
    const int32_t picked = PickCharacter();
    // The menu needs a right click on the character that is already selected; a right click on any
    // other character does nothing.
    if (picked == -1 || uint32_t(picked) != own.SelectedTarget)
        return;
    const CCharacter* c = GetCharacter(uint32_t(picked));
    if (!c)
        return;
    float reach = 0.0f;
    // A menu is offered to the own faction, or to any faction on maps 42 and 40.
    if (c->Faction == pd.Faction || pd.MapId == kOpenMenuMap1 || pd.MapId == kOpenMenuMap2)
        reach = IsOtherGuildMember(*c) ? kGuildMenuReach : kMenuReach;
    else
        return; // another faction outside the open maps gets no menu
    if (Distance(VecOf(own.Position), VecOf(c->Position)) > reach)
    {
        ShowClickRefusal(kTooFarMessage);
        return;
    }
    // When the feature is defined, an open trade or shop view refuses the menu with a message.
    if (FeatureDefined(Feature::TradeBlocksMenu) && WorldInterface->TradeOrShopViewOpen())
    {
        ShowClickRefusal(kTradeOpenMessage);
        return;
    }
    // The menu request is left in the player data for the interface. The target kind becomes
    // character to match the selection.
    pd.ContextMenuTarget = c->Id;
    pd.TargetKind = kClickCharacter;
    pd.ContextMenuState = 1;
}

void CWorldMgr::RunLeftClick()
{
    using namespace worldclicks;
    CCharacter& own = *OwnCharacter;
    CPlayerData& pd = *ThePlayerData;
    // Every left click first hands the own position and the mouse ray to the doors, whatever else
    // it hits.
    Doors.ActivateNearest(VecOf(own.Position), MouseRay);
    // A click cancels any pending skill, including one set earlier in the same frame.
    Control.PendingSkill = 0;
    const uint32_t previous = own.SelectedTarget;
    int32_t id = -1;
    // Picks are tried in a fixed order: item, NPC, monster, character, own body, and only then the
    // ground. An item under the cursor therefore wins over any monster also under it.
    if ((id = PickItem()) != -1)
    {
        own.SelectedTarget = uint32_t(id);
        pd.TargetKind = kClickItem;
        // An item is picked up on the first click, unlike the other kinds.
        Control.ActionMode = ActionPickUpItem;
    }
    else if ((id = PickNpc()) != -1)
    {
        own.SelectedTarget = uint32_t(id);
        pd.TargetKind = kClickNpc;
        // A second click on the same NPC starts the talk. A first click only selects it and stops
        // the current action.
        if (uint32_t(id) == previous)
            Control.ActionMode = ActionTalkToNpc;
        else
        {
            Control.ResetActionSentFlags();
            Control.ActionMode = ActionNone;
        }
    }
    else if ((id = PickMonster()) != -1)
    {
        // The target notice is skipped only when this monster was the last one announced and is
        // already being approached.
        if (!(id == Control.NotifiedTarget && Control.ActionMode == ActionApproachMonster))
            SendUser_MobTarget(uint32_t(id));
        own.SelectedTarget = uint32_t(id);
        pd.TargetKind = kClickMonster;
        Control.ResetActionSentFlags();
        // The first click selects and stops the current action, and a second click on the same
        // monster starts the approach. With previous 17, a click on 17 approaches; a click on 18
        // only selects.
        Control.ActionMode = uint32_t(id) == previous ? ActionApproachMonster : ActionNone;
        pd.SetTarget(int32_t(kClickMonster), id);
    }
    else if ((id = PickCharacter()) != -1)
    {
        if (!(id == Control.NotifiedTarget && Control.ActionMode == ActionApproachCharacter))
            SendUser_Target(uint32_t(id));
        own.SelectedTarget = uint32_t(id);
        pd.TargetKind = kClickCharacter;
        Control.ResetActionSentFlags();
        Control.ActionMode = uint32_t(id) == previous ? ActionApproachCharacter : ActionNone;
        pd.SetTarget(int32_t(kClickCharacter), id);
    }
    else if ((id = PickOwnBody()) != -1)
    {
        own.SelectedTarget = uint32_t(id);
        pd.TargetKind = kClickCharacter;
        // A second click on the own body walks to it.
        if (uint32_t(id) == previous)
            Control.ActionMode = ActionWalkToBody;
        else
        {
            Control.ResetActionSentFlags();
            Control.ActionMode = ActionNone;
        }
    }
    else if (UseMouse)
        RunGroundClick(own);
}

void CWorldMgr::RunGroundClick(CCharacter& own)
{
    using namespace worldclicks;
    bool found = false;
    // The terrain hit from CastMouseRay gives the first destination, lifted to the reference
    // height. Dungeons skip the terrain.
    if (!Dungeon && PickDistance < kNoHitDistance)
    {
        const Vec3& hit = Control.TerrainHitPoint;
        own.ServerPosition[0] = hit.x;
        own.ServerPosition[1] = GetHeight(hit.x, hit.z) + kReferenceHeight;
        own.ServerPosition[2] = hit.z;
        found = true;
    }
    Segment segment;
    segment.start = MouseRay.origin;
    // A segment 500 long along the ray is then tested against the dungeon scene. When that misses,
    // the building, shape and dungeon trees are tested.
    segment.end = MouseRay.origin + Normalized(MouseRay.direction) * kClickSegmentLength;
    float distance = kNoHitDistance;
    Vec3 hit(0.0f);
    bool struck = DungeonScene.RayPick(segment, distance, hit, 0.0f);
    if (!struck)
        for (EntityTreeIndex tree : {BuildingTree, ShapeTree, DungeonTree})
            struck = EntityTrees[tree].RayPick(segment, distance, hit, 0.0f) || struck;
    // An object hit replaces the terrain destination only when it is nearer than the terrain hit.
    if (struck && distance < PickDistance)
    {
        StoreVec(own.ServerPosition, hit + Vec3(0.0f, kReferenceHeight, 0.0f));
        found = true;
    }
    if (!found)
        return;
    Control.ActionMode = ActionWalkToPoint;
    // The marker is placed at ground level under the stored destination.
    RebuildGroundMarker(VecOf(own.ServerPosition) - Vec3(0.0f, kReferenceHeight, 0.0f));
}

void CWorldMgr::RebuildGroundMarker(const Vec3& ground)
{
    using namespace worldclicks;
    for (int32_t i = 0; i < kMarkerSystems; ++i)
    {
        // Each marker system is deleted and recreated from the table. A system that the table does
        // not create is left null and skipped.
        delete GroundMarker[i];
        GroundMarker[i] = EffectTable[kMarkerRow].CreateParticleSystem(i).release();
        CParticleSystem* s = GroundMarker[i];
        if (!s)
            continue;
        s->Row = kMarkerRow;
        // Systems 2 and 4 sit at the origin and the others at the clicked ground point; all of
        // them face +z with +y up.
        StoreVec(s->Position, (i == 2 || i == 4) ? Vec3(0.0f) : ground);
        const float direction[3] = {0.0f, 0.0f, 1.0f}, up[3] = {0.0f, 1.0f, 0.0f};
        for (int k = 0; k < 3; ++k)
        {
            s->Direction[k] = direction[k];
            s->Up[k] = up[k];
        }
    }
}
