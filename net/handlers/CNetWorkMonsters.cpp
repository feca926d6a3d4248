// Monsters and NPCs: coming into view, their moves, health and speed values, and leaving.
#include "net/handlers/CNetWork.h"

#include <cmath>
#include <memory>
#include <new>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/ClampedValues.h"
#include "net/handlers/FinitePosition.h"
#include "net/handlers/ServerHeading.h"
#include "platform/sys/CrtRand.h"
#include "world/CWorldMgr.h"

namespace
{

// The effect row attached to a monster that comes into view with a nonzero appear flag.
constexpr int32_t kMonsterAppearEffectRow = 4;

void LogNotANumber(const char* where, const char* what, uint32_t id)
{
    DefaultLogger.PrintReport(TQLOG_ERROR, where, __FILE__, __LINE__,
                              "%s %u at a position that is not a number; ignored", what,
                              static_cast<unsigned>(id));
}

// Turns `direction` toward (x, z) on the ground plane. A target on the position itself, or one so far
// that the offset is not a number, leaves the direction as it was.
void PlanarDirectionToward(const float* position, float x, float z, float* direction)
{
    const float dx = x - position[0], dz = z - position[2];
    // Example: from (0, _, 0) toward (3, 4), the length is 5 and the direction becomes (0.6, 0,
    // 0.8).
    const float length = std::hypot(dx, dz);
    // !(length > 0) also rejects a NaN length, which a plain length <= 0 test would let through.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    direction[0] = dx / length;
    direction[1] = 0.0f;
    direction[2] = dz / length;
}

} // namespace

// A monster id already present is ignored. The position checks use y = 0, and the height is left
// as constructed. The facing is a random whole degree from 0 to 359.
void CNetWork::OnMob_Appear(uint32_t mobId, uint32_t appear, uint32_t mobType, float x, float z)
{
    if (TheWorldMgr->GetMonster(mobId))
        return;
    if (!FinitePosition(x, 0.0f, z))
    {
        LogNotANumber("CNetWork::OnMob_Appear", "monster", mobId);
        return;
    }
    if (!OnTheMap("CNetWork::OnMob_Appear", mobId, x, 0.0f, z))
        return;
    // nothrow allocation: a failed allocation drops the monster without throwing.
    std::unique_ptr<CMonster> made(new (std::nothrow) CMonster());
    if (!made)
        return;
    CMonster& m = *made;
    m.WorldId = mobId;
    m.Position[0] = m.PredictedPosition[0] = x;
    m.Position[2] = m.PredictedPosition[2] = z;
    m.Action = CMonster::ActionIdle;
    m.Fade = 0.0f;
    FacingFromDegrees(static_cast<uint32_t>(platform::Rand() % 360), m.Facing);
    // EnergyMax comes from the type's record, clamped into int range, before SetMonster runs;
    // without a record it keeps its constructed value.
    if (const MONSTER_INFO* record = ThePlayerData->GameTables.GetMonsterInfo(uint16_t(mobType)))
        m.EnergyMax = ClampToInt(record->MaxHp);
    m.SetMonster(static_cast<int32_t>(mobType));
    // AddMonster takes ownership; the effect is attached through the pointer it returns, and only
    // if it is non-null.
    CMonster* added = TheWorldMgr->AddMonster(std::move(made));
    if (added && appear)
        added->AttachEffect(kMonsterAppearEffectRow, 0);
}

void CNetWork::OnMob_Remove(uint32_t mobId)
{
    // Remove checks for the monster first; OnMob_Delete below calls RemoveMonster unchecked.
    if (TheWorldMgr->GetMonster(mobId))
        TheWorldMgr->RemoveMonster(mobId);
}

void CNetWork::OnMob_Delete(uint32_t mobId)
{
    TheWorldMgr->RemoveMonster(mobId);
}

void CNetWork::OnMob_Move(uint32_t mobId, uint32_t mode, float x, float z)
{
    if (!FinitePosition(x, 0.0f, z))
    {
        LogNotANumber("CNetWork::OnMob_Move", "move of monster", mobId);
        return;
    }
    if (!OnTheMap("CNetWork::OnMob_Move", mobId, x, 0.0f, z))
        return;
    CMonster* m = TheWorldMgr->GetMonster(mobId);
    if (!m)
        return;
    // Only the predicted position and facing change; Position stays put and is the origin the new
    // facing is measured from.
    m->PredictedPosition[0] = x;
    m->PredictedPosition[2] = z;
    m->Running = static_cast<int32_t>(mode);
    PlanarDirectionToward(m->Position, x, z, m->PredictedFacing);
}

void CNetWork::OnMob_Health(uint32_t mobId, uint32_t maxHp, uint32_t hp)
{
    if (CMonster* m = TheWorldMgr->GetMonster(mobId))
    {
        m->EnergyMax = ClampToInt(maxHp);
        m->Energy = ClampToInt(hp);
    }
}

void CNetWork::OnMob_HealthChange(uint32_t mobId, int32_t hpChange)
{
    // The signed change is added with clamping, so a large drop stops at the int range instead of
    // wrapping.
    if (CMonster* m = TheWorldMgr->GetMonster(mobId))
        AddClamped(m->Energy, hpChange);
}

void CNetWork::OnUser_MobInfo(uint32_t mobId, uint32_t hp, uint32_t value1, uint32_t value2)
{
    if (CMonster* m = TheWorldMgr->GetMonster(mobId))
    {
        m->Energy = ClampToInt(hp);
        m->AnimSpeedClass = static_cast<uint8_t>(value1);
        m->MoveSpeedClass = static_cast<uint8_t>(value2);
        // InfoReceived records that this packet arrived; OnMob_0609 updates the speed classes
        // without setting it.
        m->InfoReceived = 1;
    }
}

void CNetWork::OnUser_MobTarget(uint32_t mobId, uint32_t hp)
{
    if (CMonster* m = TheWorldMgr->GetMonster(mobId))
        m->Energy = ClampToInt(hp);
}

void CNetWork::OnMob_0609(uint32_t mobId, uint32_t value1, uint32_t value2)
{
    if (CMonster* m = TheWorldMgr->GetMonster(mobId))
    {
        m->AnimSpeedClass = static_cast<uint8_t>(value1);
        m->MoveSpeedClass = static_cast<uint8_t>(value2);
    }
}

void CNetWork::OnNpc_Appear(uint32_t npcId, uint32_t kind, uint32_t typeId, float x, float y, float z,
                            uint32_t direction)
{
    // NPCs keep the sent y, unlike monsters, and take their facing from the packet instead of at
    // random.
    if (TheWorldMgr->GetNpc(npcId))
        return;
    if (!FinitePosition(x, y, z))
    {
        LogNotANumber("CNetWork::OnNpc_Appear", "NPC", npcId);
        return;
    }
    if (!OnTheMap("CNetWork::OnNpc_Appear", npcId, x, y, z))
        return;
    std::unique_ptr<CNpc> made(new (std::nothrow) CNpc());
    if (!made)
        return;
    CNpc& n = *made;
    n.WorldId = npcId;
    n.NpcType = static_cast<uint8_t>(kind);
    n.NpcId = static_cast<uint16_t>(typeId);
    n.Position[0] = x;
    n.Position[1] = y;
    n.Position[2] = z;
    n.Fade = 0.0f;
    FacingFromDegrees(direction, n.Facing);
    n.SetType();
    n.UpdateQuestMark();
    TheWorldMgr->AddNpc(std::move(made));
}

void CNetWork::OnNpc_Remove(uint32_t npcId)
{
    if (TheWorldMgr->GetNpc(npcId))
        TheWorldMgr->RemoveNpc(npcId);
}

void CNetWork::OnNpc_Move(uint32_t npcId, uint32_t moving, float x, float y, float z)
{
    if (!FinitePosition(x, y, z))
    {
        LogNotANumber("CNetWork::OnNpc_Move", "move of NPC", npcId);
        return;
    }
    if (!OnTheMap("CNetWork::OnNpc_Move", npcId, x, y, z))
        return;
    CNpc* n = TheWorldMgr->GetNpc(npcId);
    if (!n)
        return;
    n->PredictedPosition[0] = x;
    n->PredictedPosition[1] = y;
    n->PredictedPosition[2] = z;
    PlanarDirectionToward(n->Position, x, z, n->PredictedFacing);
    // Any nonzero moving value becomes 1.
    n->Running = moving != 0 ? 1 : 0;
}
