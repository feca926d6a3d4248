/*
 * Loads the map's ladder section into pooled ladder entities: the models first, then 40-byte
 * records holding a model index and a placement. Render draws the visible ladders, and
 * FindLadderEnd finds which ladder end a character stands at. Its result stays in CurrentLadder
 * and AtBottom until another hit or Clear.
 */
#include "world/CLadderList.h"

#include "engine/SceneMath.h"
#include "world/EntityGroup.h"
#include "world/ObjectModels.h"

namespace
{
constexpr size_t kLadderRecordSize = 40;
constexpr float kFeetBelow = 0.9f;
constexpr float kEndReach = 0.6f;
} // namespace

SModel* CLadderList::GetModel(int32_t index) const
{
    return ObjectModelAt(m_models, index);
}

bool CLadderList::Load(const char* folder, SFile& file)
{
    if (!LoadObjectModels(folder, file, m_models, m_modelPool))
        return false;
    int32_t count = 0;
    if (!entitygroup::ReadCount(file, kLadderRecordSize, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t index = -1;
        entitygroup::Placement placement{};
        if (!file.Read(&index, sizeof(index)) || !entitygroup::ReadPlacement(file, placement))
            return false;
        // A record with a bad model index is skipped after its bytes are read, so later records
        // stay aligned; only an empty pool fails.
        SModel* model = GetModel(index);
        if (!model)
            continue;
        SEntSadari* ladder = m_ladderPool.Take();
        if (!ladder)
            return false;
        entitygroup::Place(*ladder, placement);
        ladder->Init(model);
        ladder->SetClimbPoints();
        m_ladders.push_back(ladder);
    }
    return true;
}

void CLadderList::Clear()
{
    ReleaseObjectModels(m_models, m_modelPool);
    for (SEntSadari* ladder : m_ladders)
        m_ladderPool.Free(ladder);
    m_ladders.clear();
    // Reset so that no pointer into the released pool survives.
    CurrentLadder = nullptr;
}

bool CLadderList::FindLadderEnd(float x, float y, float z)
{
    const Vec3 point(x, y, z);
    const Vec3 feet(x, y - kFeetBelow, z);
    for (SEntSadari* ladder : m_ladders)
    {
        // Cheap reject: a ladder is tested only when the point lies within its bounding radius
        // plus 1.0.
        if (Distance(point, ladder->boundingCentre) > ladder->boundingRadius + 1.0f)
            continue;
        // The bottom end is tested first, so when both ends are in reach the bottom wins, and the
        // first ladder in load order wins. Example: a point at y 1.9 puts the feet at 1.0, which
        // matches a foot at y 1.0.
        if (Distance(feet, ladder->foot) <= kEndReach)
        {
            CurrentLadder = ladder;
            AtBottom = 1;
            return true;
        }
        if (Distance(point, ladder->head) <= kEndReach)
        {
            CurrentLadder = ladder;
            AtBottom = 0;
            return true;
        }
    }
    return false;
}

void CLadderList::Render(const Frustum& frustum)
{
    for (SEntSadari* ladder : m_ladders)
        if (IsSphereInFrustum(frustum.planes, ladder->BoundingSphere()))
            ladder->Render();
}
