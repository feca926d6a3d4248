#include "world/TargetRules.h"

#include <cmath>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "world/CDuelState.h"
#include "world/CWorldMgr.h"

CDuelState Duel;

namespace
{
constexpr int32_t kDuelFighting = 2;
}

bool IsEnemyCharacter(const CCharacter& character)
{
    const uint8_t ownFaction = ThePlayerData ? ThePlayerData->Faction : 0;
    if (character.Faction != ownFaction)
        return true;
    if (Duel.stage == kDuelFighting && character.Id == Duel.opponentId)
        return true;
    return Duel.guildStage == kDuelFighting && character.GuildId == Duel.duelGuildId &&
           character.GuildDuelMark != 0;
}

float HorizontalDistance(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dz * dz);
}

void StopAutoAttack(CWorldMgr& world)
{
    if (!world.AutoAttackOn)
        return;
    world.AutoAttackOn = 0;
    SendChar_0212();
}
