#pragma once

#include <cstdint>
#include <vector>

#include "engine/SEntDoor.h"
#include "engine/SFile.h"
#include "engine/SGeometry.h"
#include "engine/SModel.h"
#include "engine/SObjectPool.h"

// The doors of the map: the door models of the world file's door section and the door entities it
// places, single doors and the two halves of double doors. A player opens and closes them with a
// click. Doors of the world file never close by themselves.
class CDoorList
{
public:
    static constexpr size_t RecordSize = 76;

    CDoorList() = default;
    ~CDoorList() { Clear(); }
    CDoorList(const CDoorList&) = delete;
    CDoorList& operator=(const CDoorList&) = delete;

    // Reads the door section at the file's position; folder holds the models. Counts are checked
    // against the bytes left; a model that does not load fails.
    bool Load(const char* folder, SFile& file);
    void Clear();
    SModel* GetModel(int32_t index) const;
    // Opens or closes the door nearest the ray's start among those closer than 1.0 to position
    // and hit by the ray; true when one was activated.
    bool ActivateNearest(const Vec3& position, const Ray& ray);
    void UpdateAndRender(const Frustum& frustum, int32_t elapsedMs);

    int32_t ModelCount() const { return static_cast<int32_t>(m_models.size()); }
    int32_t DoorCount() const { return static_cast<int32_t>(m_doors.size()); }
    const std::vector<SEntDoor*>& Doors() const { return m_doors; }
    size_t PooledObjects() const { return m_modelPool.Constructed() + m_doorPool.Constructed(); }

private:
    struct Record;
    SEntDoor* Build(const Record& record);

    std::vector<SModel*> m_models;
    std::vector<SEntDoor*> m_doors;
    SObjectPool<SModel> m_modelPool;
    SObjectPool<SEntDoor> m_doorPool;
};
