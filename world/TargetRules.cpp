/*
 * Decides which characters the own character may fight, measures distances in the ground plane,
 * and stops the server's automatic attack.
 */
#include "world/TargetRules.h"

#include <cmath>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "world/CWorldMgr.h"

namespace
{
constexpr int32_t kDuelFighting = 2;
}

bool IsEnemyCharacter(const CCharacter& character)
{
    const uint8_t ownFaction = ThePlayerData->Faction;
    if (character.Faction != ownFaction)
        return true;
    // Without a world manager, only the faction decides.
    if (!TheWorldMgr)
        return false;
    const DuelRecord& duel = TheWorldMgr->Duel;
    if (duel.Stage == kDuelFighting && character.Id == duel.OpponentId)
        return true;
    // Needs a running guild duel, the opposing guild's id and a nonzero duel mark on the
    // character.
    return duel.GuildStage == kDuelFighting && character.GuildId == duel.DuelGuildId &&
           character.GuildDuelMark != 0;
}

float HorizontalDistance(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

void StopAutoAttack(CWorldMgr& world)
{
    // Sends the stop only once, while the flag is set.
    if (!world.AutoAttackOn)
        return;
    world.AutoAttackOn = 0;
    SendChar_0212();
}
