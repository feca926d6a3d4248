#pragma once

#include <cstdint>
#include <vector>

#include "gamedata/CList.h"
#include "render/CParticleSystem.h"

// The map's own particle effects, sorted into 100-unit cells over x and z from 0 to 2100 so that
// each frame only the systems of the nine cells around the player are updated and drawn.
class CParticleGrid
{
public:
    static constexpr int32_t Side = 22;       // cells per side; the last row and column stay empty
    static constexpr int32_t LastFilled = 20; // highest cell index a system is sorted into
    static constexpr float CellSize = 100.0f;

    CParticleGrid() = default;
    ~CParticleGrid();
    CParticleGrid(const CParticleGrid&) = delete;
    CParticleGrid& operator=(const CParticleGrid&) = delete;

    // Takes the system; it joins its cell when its position lies in one.
    void Add(CParticleSystem* system);
    // Deletes every system and empties the cells and the visible list.
    void Clear();
    // Gathers the systems of the nine cells around the integer point (x, z).
    void CollectVisible(int32_t x, int32_t z);
    CParticleSystem* GetFirstVisible();
    CParticleSystem* GetNextVisible();

    // The cell a position falls in (x / 100 and z / 100 truncated toward zero); false when it is
    // in none, including a coordinate that is not finite or too large for the cells.
    static bool CellOf(float x, float z, int32_t& i, int32_t& j);

    int32_t Count() const { return m_all.GetCount(); }
    int32_t CellCount(int32_t i, int32_t j) const;

private:
    // A list that does not own its systems: the grid deletes them through m_all only.
    class View
    {
    public:
        void Add(CParticleSystem* system) { m_items.push_back(system); }
        void Clear() { m_items.clear(); }
        int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
        const std::vector<CParticleSystem*>& Items() const { return m_items; }

    private:
        std::vector<CParticleSystem*> m_items;
    };

    CList<CParticleSystem> m_all;
    View m_cells[Side * Side];
    View m_visible;
    size_t m_cursor = 0;
};
