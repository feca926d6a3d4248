#pragma once

#include <cstdint>
#include <vector>

#include "engine/SEntSadari.h"
#include "engine/SFile.h"
#include "engine/SGeometry.h"
#include "engine/SModel.h"
#include "engine/SObjectPool.h"

// The ladders of the map, each with a bottom and a top end where a climb starts.
class CLadderList
{
public:
    CLadderList() = default;
    ~CLadderList() { Clear(); }
    CLadderList(const CLadderList&) = delete;
    CLadderList& operator=(const CLadderList&) = delete;

    bool Load(const char* folder, SFile& file);
    void Clear();
    SModel* GetModel(int32_t index) const;
    // True when (x, y, z), a character's reference point 0.9 above its feet, is at a ladder end:
    // the feet within 0.6 of the bottom end, or the point within 0.6 of the top end. Sets
    // CurrentLadder and AtBottom; a miss leaves them as they were.
    bool FindLadderEnd(float x, float y, float z);
    void Render(const Frustum& frustum);

    int32_t ModelCount() const { return static_cast<int32_t>(m_models.size()); }
    int32_t LadderCount() const { return static_cast<int32_t>(m_ladders.size()); }
    const std::vector<SEntSadari*>& Ladders() const { return m_ladders; }
    size_t PooledObjects() const { return m_modelPool.Constructed() + m_ladderPool.Constructed(); }

    SEntSadari* CurrentLadder = nullptr;
    uint8_t AtBottom = 0;

private:
    std::vector<SModel*> m_models;
    std::vector<SEntSadari*> m_ladders;
    SObjectPool<SModel> m_modelPool;
    SObjectPool<SEntSadari> m_ladderPool;
};
