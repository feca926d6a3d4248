/*
 * Reads a map's door section into pooled models and door entities, then updates and draws them
 * each frame. Load takes the model list first, then a count of single-door records and a count of
 * record pairs, each count checked against the bytes left. Build turns one record into a pooled
 * door. Each pair becomes a linked double door whose halves share one index, numbered after the
 * singles. Clear unlinks every door and returns it to the pool; ActivateNearest and
 * UpdateAndRender work on the loaded list.
 */
#include "world/CDoorList.h"

#include "engine/SceneMath.h"
#include "world/EntityGroup.h"
#include "world/ObjectModels.h"

// One door record of the world file.
struct CDoorList::Record
{
    int32_t modelIndex = -1;
    entitygroup::Placement placement{};
    int32_t type = 0;
    float slideDistance = 0.0f;
    float swingLimit = 0.0f;
    float swingSpeed = 0.0f;
    float slideSpeed = 0.0f;
    int32_t closeDelay = 0;
    int32_t extra1 = 0;
    int32_t extra2 = 0;

    // Fields are read in file order, 4 bytes each, around the placement. One word between the
    // slide speed and the close delay is skipped, and reading stops at the first short read.
    bool Read(SFile& file)
    {
        int32_t unused = 0;
        return file.Read(&modelIndex, 4) && entitygroup::ReadPlacement(file, placement) &&
               file.Read(&type, 4) && file.Read(&slideDistance, 4) && file.Read(&swingLimit, 4) &&
               file.Read(&swingSpeed, 4) && file.Read(&slideSpeed, 4) && file.Read(&unused, 4) &&
               file.Read(&closeDelay, 4) && file.Read(&extra1, 4) && file.Read(&extra2, 4);
    }
};

SModel* CDoorList::GetModel(int32_t index) const
{
    return ObjectModelAt(m_models, index);
}

SEntDoor* CDoorList::Build(const Record& r)
{
    SModel* model = GetModel(r.modelIndex);
    if (!model)
        return nullptr;
    // An out-of-range model index or an empty pool yields no door; Load then skips the record
    // without failing.
    SEntDoor* door = m_doorPool.Take();
    if (!door)
        return nullptr;
    door->Reset();
    door->type = r.type;
    door->slideDistance = r.slideDistance;
    door->openAngle = r.swingLimit;
    door->swingSpeed = r.swingSpeed;
    door->slideSpeed = r.slideSpeed;
    door->autoCloseDelay = r.closeDelay;
    door->extra1 = r.extra1;
    door->extra2 = r.extra2;
    // Auto-close is forced off here, whatever the record's close delay holds.
    door->autoClose = 0;
    entitygroup::Place(*door, r.placement);
    door->Init(model);
    return door;
}

bool CDoorList::Load(const char* folder, SFile& file)
{
    if (!LoadObjectModels(folder, file, m_models, m_modelPool))
        return false;

    int32_t singleCount = 0;
    if (!entitygroup::ReadCount(file, RecordSize, singleCount))
        return false;
    for (int32_t j = 0; j < singleCount; ++j)
    {
        Record record;
        if (!record.Read(file))
            return false;
        if (SEntDoor* door = Build(record))
        {
            // The index is the record's position in the section, so a skipped record leaves a gap
            // in the numbering.
            door->index = j;
            m_doors.push_back(door);
        }
    }

    int32_t pairCount = 0;
    if (!entitygroup::ReadCount(file, 2 * RecordSize, pairCount))
        return false;
    for (int32_t k = 0; k < pairCount; ++k)
    {
        Record first, second;
        if (!first.Read(file) || !second.Read(file))
            return false;
        SEntDoor* a = Build(first);
        SEntDoor* b = Build(second);
        if (a && b)
        {
            a->LinkPair(b);
            // Both halves carry the same index, numbered after every single record: with 5
            // singles, pair 0 gets index 5.
            a->index = b->index = singleCount + k;
            m_doors.push_back(a);
            m_doors.push_back(b);
            continue;
        }
        // Half a double door is no door.
        for (SEntDoor* half : {a, b})
            if (half)
                m_doorPool.Free(half);
    }
    return true;
}

void CDoorList::Clear()
{
    ReleaseObjectModels(m_models, m_modelPool);
    for (SEntDoor* door : m_doors)
    {
        // Each door is unlinked from its partner before it goes back to the pool.
        door->Unlink();
        m_doorPool.Free(door);
    }
    m_doors.clear();
}

bool CDoorList::ActivateNearest(const Vec3& position, const Ray& ray)
{
    float best = 99999.0f;
    SEntDoor* chosen = nullptr;
    for (SEntDoor* door : m_doors)
    {
        // A door qualifies only when position lies within 1.0 of its centre and the ray hits it;
        // among those, the centre closest to the ray's origin wins.
        if (Distance(position, door->boundingCentre) >= 1.0f || !door->RayPick(ray))
            continue;
        const float d = Distance(ray.origin, door->boundingCentre);
        if (d < best)
        {
            best = d;
            chosen = door;
        }
    }
    if (!chosen)
        return false;
    chosen->Activate();
    return true;
}

void CDoorList::UpdateAndRender(const Frustum& frustum, int32_t elapsedMs)
{
    for (SEntDoor* door : m_doors)
    {
        // Every door is updated, so an off-screen door keeps moving; only doors whose sphere
        // touches the frustum are drawn.
        door->Update(elapsedMs);
        if (IsSphereInFrustum(frustum.planes, door->BoundingSphere()))
            door->Render();
    }
}
