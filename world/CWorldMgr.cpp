/*
 * Keeps the single world manager and fills and empties its tables and effect lists. Each Add takes
 * ownership through a unique_ptr, adjusts the object's heights and predicted or server copies, and
 * inserts the raw pointer keyed by its id. Ownership passes to the table only on a successful
 * insert, so a refused object is deleted with the unique_ptr. ClearWorld empties a zone.
 * ReleaseResources clears everything including living characters and frees the icons, sky, markers
 * and model sets; the destructor runs it.
 */
#include "world/CWorldMgr.h"

#include <new>

#include "actors/CCharacterModelSets.h"
#include "engine/CSoundZones.h"
#include "gamedata/CPlayerData.h"
#include "shell/MessageLog.h"

CWorldMgr* TheWorldMgr = nullptr;

namespace
{

// No character or monster is placed below this height; a living character at it is put in the
// water with kSwimMotion.
constexpr float kSwimHeight = -0.4f;
constexpr uint32_t kSwimMotion = 6;
constexpr uint32_t kIdleMotion = 0;
// Item types of the bows, whose records name the arrow they shoot.
constexpr int32_t kBowItemType = 11;
constexpr int32_t kLongBowItemType = 59;

void Copy3(float* to, const float* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

} // namespace

// Repeated calls return the same manager.
CWorldMgr* CreateWorldMgr()
{
    if (!TheWorldMgr)
        TheWorldMgr = new CWorldMgr();
    return TheWorldMgr;
}

void DestroyWorldMgr()
{
    delete TheWorldMgr;
    // Resetting the pointer makes GetOwnCharacter give null and lets a later CreateWorldMgr build
    // a new manager.
    TheWorldMgr = nullptr;
}

CWorldMgr::CWorldMgr() = default;

CWorldMgr::~CWorldMgr()
{
    ReleaseResources();
}

void CWorldMgr::SetOwnCharacter(CCharacter* character)
{
    OwnCharacter = character;
}

float CWorldMgr::FloorHeight(float x, float z)
{
    return Dungeon ? DungeonScene.GetHeight(x, z) : Terrain.GetHeight(x, z);
}

void CWorldMgr::RemoveCharacter(uint32_t id)
{
    // OwnCharacter is cleared before the table deletes the object, so it never points at a removed
    // character.
    if (OwnCharacter && m_characters.Lookup(id) == OwnCharacter)
        SetOwnCharacter(nullptr);
    m_characters.RemoveKey(id);
    LookWaits.Drop(id);
}

CCharacter* CWorldMgr::AddCharacter(std::unique_ptr<CCharacter> character)
{
    if (!character)
        return nullptr;
    CCharacter& c = *character;
    // A character at y -1.0 is lifted to -0.4 and swims (InWater 1, motion 6); one at 0.5 stands
    // idle. Dead characters keep their motion and InWater.
    if (c.Position[1] < kSwimHeight)
        c.Position[1] = kSwimHeight;
    if (c.ActionState != CharacterAction::Dead)
    {
        if (c.Position[1] <= kSwimHeight)
        {
            c.InWater = 1;
            c.SetMotion(kSwimMotion);
        }
        else
        {
            c.InWater = 0;
            c.SetMotion(kIdleMotion);
        }
    }
    // The server copies start equal to the local position and facing.
    Copy3(c.ServerPosition, c.Position);
    Copy3(c.ServerFacing, c.Facing);
    if (!m_characters.Insert(c.Id, character.get()))
        return nullptr;
    return character.release();
}

// Bodies go in as given, with no height or copy adjustment.
CCharacter* CWorldMgr::AddCharacter2(std::unique_ptr<CCharacter> body)
{
    if (!body || !m_bodies.Insert(body->Id, body.get()))
        return nullptr;
    return body.release();
}

CItem* CWorldMgr::AddItem(std::unique_ptr<CItem> item)
{
    if (!item)
        return nullptr;
    float* p = item->Position;
    // A y of 0 means "on the ground": the dungeon or terrain floor is used. Any other y is lowered
    // by the character reference height.
    if (p[1] == 0.0f)
        p[1] = FloorHeight(p[0], p[2]);
    else
        p[1] -= CCharacter::ReferenceHeight;
    if (!m_items.Insert(item->WorldId, item.get()))
        return nullptr;
    return item.release();
}

CMonster* CWorldMgr::AddMonster(std::unique_ptr<CMonster> monster)
{
    if (!monster)
        return nullptr;
    CMonster& m = *monster;
    // The incoming y is ignored: monsters always stand on the floor, clamped to the swim height.
    m.Position[1] = FloorHeight(m.Position[0], m.Position[2]);
    if (m.Position[1] < kSwimHeight)
        m.Position[1] = kSwimHeight;
    Copy3(m.PredictedPosition, m.Position);
    Copy3(m.PredictedFacing, m.Facing);
    if (!m_monsters.Insert(m.WorldId, monster.get()))
        return nullptr;
    return monster.release();
}

CNpc* CWorldMgr::AddNpc(std::unique_ptr<CNpc> npc)
{
    if (!npc)
        return nullptr;
    // Unlike monsters, NPCs keep the height they came with.
    Copy3(npc->PredictedPosition, npc->Position);
    Copy3(npc->PredictedFacing, npc->Facing);
    if (!m_npcs.Insert(npc->WorldId, npc.get()))
        return nullptr;
    return npc.release();
}

std::unique_ptr<CArrow> CWorldMgr::CreateArrow()
{
    // nothrow allocation turns an out-of-memory failure into null, which AddArrow treats as "no
    // arrow".
    return std::unique_ptr<CArrow>(new (std::nothrow) CArrow());
}

void CWorldMgr::AddArrow(const ArrowCall& call)
{
    std::unique_ptr<CArrow> arrow = CreateArrow();
    if (!arrow)
        return;
    Copy3(arrow->Position, call.Position);
    arrow->Position[1] += 0.7f;
    arrow->Kind = call.Kind;
    if (call.Kind == CArrow::KindModel)
        arrow->SetType(call.Index);
    else if (call.Kind >= 2 && call.Kind <= 4)
        arrow->AttachEffect(call.Index, call.ImpactIndex);
    else if (call.Kind == kBowItemType || call.Kind == kLongBowItemType)
    {
        const ITEM_INFO* bow = ThePlayerData->GameTables.GetItemInfo(uint8_t(call.Kind), uint8_t(call.Index));
        // Without the bow's record, nothing is added and the new arrow is deleted.
        if (!bow)
            return;
        // A bow's model index is also the arrow type it shoots.
        arrow->SetType(bow->Value2);
        // The kind is rewritten so the arrow is handled as a model arrow from here on.
        arrow->Kind = CArrow::KindModel;
    }
    else
        arrow->Kind = CArrow::KindPlain;
    arrow->ImpactRow = call.ImpactRow;
    arrow->ImpactRange = uint8_t(call.ImpactRange);
    arrow->ShooterId = call.ShooterId;
    arrow->TargetKind = uint8_t(call.TargetKind);
    arrow->TargetId = call.TargetId;
    arrow->DamageHp = int16_t(call.DamageHp);
    arrow->DamageMp = int16_t(call.DamageMp);
    arrow->DamageSp = int16_t(call.DamageSp);
    arrow->ImpactIndex = uint8_t(call.ImpactIndex);
    arrow->ResultKind = call.ResultKind;
    // The arrow list takes ownership here.
    Arrows.Add(arrow.release());
}

std::unique_ptr<CMeteorSystem> CWorldMgr::CreateMeteorSystem()
{
    return std::unique_ptr<CMeteorSystem>(new (std::nothrow) CMeteorSystem());
}

void CWorldMgr::AddMeteorSystem(const float* centre, const float* heading, int32_t spread, int32_t row)
{
    // A negative row or a missing point adds nothing.
    if (row < 0 || !centre || !heading)
        return;
    std::unique_ptr<CMeteorSystem> meteor = CreateMeteorSystem();
    if (!meteor)
        return;
    meteor->Init(centre, heading, spread, row, 5);
    Meteors.Add(meteor.release());
}

void CWorldMgr::AddHitRender(const float* position, float heightOffset, uint16_t value, uint8_t resultKind,
                             uint8_t colourClass, const char* text)
{
    (void)text; // every caller passes none
    if (!position)
        return;
    std::unique_ptr<CHitRender> hit(new (std::nothrow) CHitRender());
    if (!hit)
        return;
    Copy3(hit->Position, position);
    // An offset of -1.0 or below selects 1.2; e.g. 0.5 puts the number 0.5 above the position.
    hit->Position[1] = position[1] + (heightOffset > -1.0f ? heightOffset : 1.2f);
    hit->Value = value;
    hit->ResultKind = resultKind;
    hit->ColourClass = colourClass;
    // Result kind 1 gets wider digits (0.15 against 0.1).
    hit->DigitHalfWidth = resultKind == 1 ? 0.15f : 0.1f;
    hit->Alpha = 1.0f;
    hit->Life = 1.0f;
    HitTexts.Add(hit.release());
}

void CWorldMgr::ClearWorld(bool clearCharacters)
{
    CurrentPortal = nullptr;
    ParticleGrid.Clear();
    LiveEffects.RemoveAll();
    DuelEffects.RemoveAll();
    Arrows.RemoveAll();
    Meteors.RemoveAll();
    HitTexts.RemoveAll();
    // Without clearCharacters, the living characters and their look waits survive; items,
    // monsters, NPCs and bodies always go.
    if (clearCharacters)
    {
        // The map-change frames read the own character: it goes with the table.
        SetOwnCharacter(nullptr);
        m_characters.RemoveAll();
        LookWaits.Clear();
    }
    m_items.RemoveAll();
    m_monsters.RemoveAll();
    m_npcs.RemoveAll();
    m_bodies.RemoveAll();
    Terrain.Unload();
    Sea.FreeFrames();
    // The props use the building group and its tree, so they are cleared before the buildings.
    AnimatedProps.Clear();
    Buildings.Clear();
    // Each group is cleared before the tree InitEntityGroups gave it is freed.
    EntityTrees[BuildingTree].Free();
    Shapes.Clear();
    EntityTrees[ShapeTree].Free();
    Trees.Clear();
    EntityTrees[TreeTree].Free();
    Grass.Clear();
    EntityTrees[GrassTree].Free();
    AnimatedModels1.Clear();
    EntityTrees[AnimatedTree1].Free();
    AnimatedModels2.Clear();
    EntityTrees[AnimatedTree2].Free();
    DungeonObjects.Clear();
    EntityTrees[DungeonTree].Free();
    Doors.Clear();
    Ladders.Clear();
    WorldObjects.Clear();
    // The sound zones are cleared only when that object exists.
    if (TheSoundZones)
        TheSoundZones->Clear();
}

void CWorldMgr::InitEntityGroups()
{
    Buildings.SetTree(&EntityTrees[BuildingTree], 1);
    Shapes.SetTree(&EntityTrees[ShapeTree], 1);
    Trees.SetTree(&EntityTrees[TreeTree], 3);
    Grass.SetTree(&EntityTrees[GrassTree], 0);
    AnimatedModels1.SetTree(&EntityTrees[AnimatedTree1], 3);
    AnimatedModels2.SetTree(&EntityTrees[AnimatedTree2], 0);
    DungeonObjects.SetTree(&EntityTrees[DungeonTree], 1);
    // The props get no tree of their own: they share the building group's.
    AnimatedProps.SetTree(&Buildings, &EntityTrees[BuildingTree]);
}

void CWorldMgr::UpdateNpcQuestMarks()
{
    // The table's cursor walks every NPC; empty slots are skipped.
    for (m_npcs.First(); !m_npcs.AtEnd(); m_npcs.Next())
        if (CNpc* npc = m_npcs.Current())
            npc->UpdateQuestMark();
    WorldObjects.BuildQuestMarks();
}

void CWorldMgr::ReleaseResources()
{
    // Runs from the destructor as well; ClearWorld(true) empties the world before the sky and
    // digit resources go.
    for (CImageQuad& icon : ElementIcons)
        icon.Release();
    PartyMemberIcon.Release();
    PartyLeaderIcon.Release();
    GradeIcons.Release();
    ClearWorld(true);
    Sky.ReleaseResources();
    CHitRender::ReleaseDigits();
    for (CParticleSystem*& marker : GroundMarker)
    {
        // The markers are nulled after deletion, so a second release deletes nothing twice.
        delete marker;
        marker = nullptr;
    }
    // The characters that referenced the model sets are gone with the world.
    CharacterModels().ClearAll();
    CharacterSetsLoaded = 0;
}

void CWorldMgr::DumpMonsterInfo(uint32_t id)
{
    if (const CMonster* monster = GetMonster(id))
    {
        monster->DumpDebugInfo();
        return;
    }
    // "monster " plus at most ten digits plus " not found" fits in 64 bytes; snprintf would
    // truncate anything longer.
    char line[64];
    std::snprintf(line, sizeof line, "monster %u not found", id);
    PrintText(14, line);
}
