// The particle effects a character carries: at its feet and on its two hands.
#include "actors/CCharacter.h"

#include <vector>

#include "platform/gfx/GfxMath.h"
#include "render/CEffectData.h"

namespace
{

void Copy3(float* to, const float* from)
{
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
}

// Deletes the systems that report their end after one update with `step`; an empty place has
// nothing to update and stays.
template <typename Step> void UpdateList(CList<CParticleSystem>& list, Step step)
{
    list.First();
    while (!list.AtEnd())
    {
        CParticleSystem* system = list.Current();
        if (system && !step(*system))
            list.DeleteCurrent();
        else
            list.Next();
    }
}

} // namespace

// Adds one world effect per entry of the row until creation fails or the list is past
// EffectListCap. The count is checked before each add, so the list can end one past the cap. Each
// system starts at the feet, lowered by ReferenceHeight, with the entry's delay added to the given
// one.
void CCharacter::AttachEffect(int32_t row, int32_t entry, float delay)
{
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(row, entry);
    if (!pairs)
        return;
    for (const EffectSequenceEntry& pair : *pairs)
    {
        if (EffectsWorld.GetCount() > EffectListCap)
            break;
        std::unique_ptr<CParticleSystem> system = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!system)
            break;
        system->Row = row;
        system->StartDelay = delay + pair.delay;
        Copy3(system->Position, Position);
        system->Position[1] -= CCharacter::ReferenceHeight;
        Copy3(system->Direction, Facing);
        Copy3(system->Up, Up);
        // The list takes ownership.
        EffectsWorld.Add(system.release());
    }
}

// Creates one system per entry for each hand list, with zero position and direction, since
// UpdateBoneEffects places them by matrix. A negative row is ignored. If the second system of a
// pair fails, the first is freed and the loop ends.
void CCharacter::AttachBodyEffect(int32_t row, int32_t entry)
{
    if (row < 0)
        return;
    PruneBoneEffects();
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(row, entry);
    if (!pairs)
        return;
    for (const EffectSequenceEntry& pair : *pairs)
    {
        // A pair is added only while both lists are within the cap, which keeps the two lists in
        // step.
        if (EffectsBoneA.GetCount() > EffectListCap || EffectsBoneB.GetCount() > EffectListCap)
            break;
        std::unique_ptr<CParticleSystem> a = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!a)
            break;
        std::unique_ptr<CParticleSystem> b = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!b)
            break;
        for (CParticleSystem* system : {a.get(), b.get()})
        {
            system->Row = row;
            system->StartDelay = pair.delay;
            const float zero[3] = {};
            Copy3(system->Position, zero);
            Copy3(system->Direction, zero);
        }
        EffectsBoneA.Add(a.release());
        EffectsBoneB.Add(b.release());
    }
}

void CCharacter::UpdateParticles()
{
    UpdateList(EffectsWorld, [](CParticleSystem& system) { return system.Update(); });
}

void CCharacter::PruneBoneEffects()
{
    // A hand effect is spent once an update reported its end; a system has no life value of its
    // own beyond that mark.
    for (CList<CParticleSystem>* list : {&EffectsBoneA, &EffectsBoneB})
        UpdateList(*list,
                   [](CParticleSystem& system)
                   {
                       // The drawn mark is cleared for every system, spent or not.
                       system.Drawn = 0;
                       return system.Finished == 0;
                   });
}

void CCharacter::UpdateBoneEffects(const GfxMatrix* pose, int32_t boneCount, const GfxMatrix& world)
{
    // Without a pose, or with an index past the bone count, a bone falls back to the identity.
    auto bone = [&](uint8_t index) { return pose && index < boneCount ? pose[index] : MatrixIdentity(); };
    // List A follows AttachBone[1] turned half a turn about Z; list B follows AttachBone[0].
    const GfxMatrix bowHand =
        MatrixMultiply(MatrixMultiply(MatrixRotationZ(3.14159265f), bone(AttachBone[1])), world);
    const GfxMatrix rightHand = MatrixMultiply(bone(AttachBone[0]), world);
    UpdateList(EffectsBoneA, [&](CParticleSystem& system) { return system.UpdateWithMatrix(bowHand); });
    UpdateList(EffectsBoneB, [&](CParticleSystem& system) { return system.UpdateWithMatrix(rightHand); });
}

void CCharacter::RenderBodyParticles()
{
    for (CList<CParticleSystem>* list : {&EffectsBoneA, &EffectsBoneB})
        for (list->First(); !list->AtEnd(); list->Next())
            if (CParticleSystem* system = list->Current())
                system->Render();
}

// World effects are placed back at the character's feet before every draw, so they move with it.
void CCharacter::RenderParticles()
{
    for (EffectsWorld.First(); !EffectsWorld.AtEnd(); EffectsWorld.Next())
    {
        CParticleSystem* system = EffectsWorld.Current();
        if (!system)
            continue;
        Copy3(system->Position, Position);
        system->Position[1] -= CCharacter::ReferenceHeight;
        system->Render();
    }
}

namespace
{

// Motions from this number on show no weapons.
constexpr uint32_t kFirstMotionWithoutWeapons = 116;
constexpr uint32_t kJavelinThrowMotion = 56;

bool IsBowHandType(uint8_t type)
{
    return type == 13 || type == 14 || type == 62 || type == 63 || type == 64;
}

bool IsDualKind(uint8_t type)
{
    return type == 5 || type == 15 || type == 49 || type == 50 || type == 65;
}

} // namespace

bool CCharacter::WeaponsShown() const
{
    if (Motion >= kFirstMotionWithoutWeapons)
        return false;
    const uint8_t type = ItemType[WeaponSlot];
    // A thrown javelin has left the hand.
    if ((type == 11 || type == 59) && Motion == kJavelinThrowMotion && AnimTime > 13.0f)
        return false;
    const bool attacking = ActionState == CharacterAction::Attacking;
    // An attacking character shows its weapons even on a ladder or a mount; otherwise either of
    // those hides them.
    return attacking || (!OnLadder && !VehicleModel);
}

void CCharacter::RenderWeapons(CAnimation& pose, const GfxMatrix& world, bool opaque)
{
    if (!WeaponsShown())
        return;
    const uint8_t type = ItemType[WeaponSlot];
    // Bow types carry the first weapon on AttachBone[1] instead of [0]; dual kinds carry the
    // second on AttachBone[3] instead of [2].
    const uint8_t bones[2] = {IsBowHandType(type) ? AttachBone[1] : AttachBone[0],
                              IsDualKind(type) ? AttachBone[3] : AttachBone[2]};
    for (int i = 0; i < 2; ++i)
        if (WeaponItem[i])
            WeaponItem[i]->RenderEquipped(ActionState, &pose, world, AnimTime, bones[i], opaque ? 1 : 0);
}
