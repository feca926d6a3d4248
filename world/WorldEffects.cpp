// Effects spawned at points: single systems, the entries of an effect list, the map's own effects
// and effects spread over the actors around a point.
#include <cmath>
#include <vector>

#include "render/CEffectData.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kMapEffectRow = 1;

// Start delays are scaled by the factor of the system's frame-rate class.
float ClassFactor(uint8_t frameRateClass)
{
    static const float factors[10] = {2.0f, 1.66f, 1.42f, 1.25f, 1.11f, 1.0f, 0.88f, 0.78f, 0.71f, 0.66f};
    return frameRateClass < 10 ? factors[frameRateClass] : 1.0f;
}

void Place(CParticleSystem& system, const float* position, float lower, const float* direction,
           const float* up)
{
    for (int i = 0; i < 3; ++i)
    {
        system.Position[i] = position ? position[i] : 0.0f;
        system.Direction[i] = direction ? direction[i] : 0.0f;
        system.Up[i] = up ? up[i] : 0.0f;
    }
    system.Position[1] -= lower;
}

float GroundDistance(const float* a, float x, float z)
{
    const float dx = a[0] - x;
    const float dz = a[2] - z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

void CWorldMgr::SpawnEffect(int32_t row, int32_t definition, const float* position, const float* direction,
                            const float* up)
{
    if (row < 0 || row >= EffectTableRows)
        return;
    std::unique_ptr<CParticleSystem> system = EffectTable[row].CreateParticleSystem(definition);
    if (!system)
        return;
    system->Row = row;
    Place(*system, position, CCharacter::ReferenceHeight, direction, up);
    LiveEffects.Add(system.release());
}

void CWorldMgr::SpawnEffectSet(int32_t row, int32_t entry, const float* position, const float* direction,
                               const float* up, uint8_t frameRateClass)
{
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(row, entry);
    if (!pairs)
        return;
    for (const EffectSequenceEntry& pair : *pairs)
    {
        if (LiveEffects.GetCount() > LiveEffectCap)
            continue;
        std::unique_ptr<CParticleSystem> system = EffectTable[row].CreateParticleSystem(pair.definition);
        if (!system)
            continue;
        system->Row = row;
        system->StartDelay = pair.delay * ClassFactor(frameRateClass);
        Place(*system, position, CCharacter::ReferenceHeight, direction, up);
        system->SpeedType = frameRateClass;
        LiveEffects.Add(system.release());
    }
}

void CWorldMgr::SpawnMapEffect(int32_t entry, const float* position, const float* direction, const float* up)
{
    const std::vector<EffectSequenceEntry>* pairs = EffectRowEntry(kMapEffectRow, entry);
    if (!pairs)
        return;
    for (const EffectSequenceEntry& pair : *pairs)
    {
        std::unique_ptr<CParticleSystem> system =
            EffectTable[kMapEffectRow].CreateParticleSystem(pair.definition);
        if (!system)
            return;
        system->Row = kMapEffectRow;
        system->StartDelay = pair.delay;
        Place(*system, position, 0.0f, direction, up);
        ParticleGrid.Add(system.release());
    }
}

void CWorldMgr::ApplyAreaEffectToMonsters(uint8_t side, float x, float y, float z, float range, int32_t row,
                                          int32_t entry)
{
    (void)y; // distances are measured on the ground plane
    if (row < 0)
        return;
    const bool firstOnly = row == 231 || row == 244;
    for (m_monsters.First(); !m_monsters.AtEnd(); m_monsters.Next())
    {
        CMonster* monster = m_monsters.Current();
        if (!monster)
            continue;
        const float distance = GroundDistance(monster->Position, x, z);
        if (distance > (firstOnly ? 1.0f : range))
            continue;
        const float at[3] = {monster->Position[0], monster->Position[1] + CCharacter::ReferenceHeight,
                             monster->Position[2]};
        SpawnEffectSet(row, entry, at, monster->Facing, monster->Up, 5);
        if (firstOnly)
            break;
    }
    for (m_characters.First(); !m_characters.AtEnd(); m_characters.Next())
    {
        CCharacter* character = m_characters.Current();
        if (!character || character->Faction == side || GroundDistance(character->Position, x, z) > range)
            continue;
        SpawnEffectSet(row, entry, character->Position, character->Facing, character->Up, 5);
    }
}
