/*
 * Keeps each added particle system in one owning list and, when its position lies in a cell, in
 * that cell's view too. CollectVisible refills the visible view from the nine cells around a point
 * and resets the walk that GetFirstVisible and GetNextVisible make over it.
 */
#include "world/CParticleGrid.h"

#include <cmath>

CParticleGrid::~CParticleGrid()
{
    Clear();
}

bool CParticleGrid::CellOf(float x, float z, int32_t& i, int32_t& j)
{
    // Slightly negative positions still land in cell 0: x = -50 gives -0.5, which passes the > -1
    // test and truncates to 0, while x = 2150 gives 21.5 and is refused.
    const float fi = x / CellSize;
    const float fj = z / CellSize;
    // Checked on the quotient before any conversion: the map's records come from the world file.
    if (!std::isfinite(fi) || !std::isfinite(fj) || fi <= -1.0f || fj <= -1.0f || fi >= LastFilled + 1 ||
        fj >= LastFilled + 1)
        return false;
    i = static_cast<int32_t>(fi);
    j = static_cast<int32_t>(fj);
    return true;
}

void CParticleGrid::Add(CParticleSystem* system)
{
    if (!system)
        return;
    m_all.Add(system);
    int32_t i = 0, j = 0;
    if (CellOf(system->Position[0], system->Position[2], i, j))
        m_cells[i * Side + j].Add(system);
}

// The cells and the visible view hold the same pointers as m_all without owning them, so they are
// emptied in the same call.
void CParticleGrid::Clear()
{
    m_all.RemoveAll();
    for (View& cell : m_cells)
        cell.Clear();
    m_visible.Clear();
    m_cursor = 0;
}

void CParticleGrid::CollectVisible(int32_t x, int32_t z)
{
    m_visible.Clear();
    m_cursor = 0;
    // Integer division truncates, so x = 250 gives column 2 and columns 1 to 3 are searched;
    // neighbours outside 0..21 are skipped.
    const int32_t i = x / 100;
    const int32_t j = z / 100;
    if (i > LastFilled || j > LastFilled)
        return;
    for (int32_t dj = -1; dj <= 1; ++dj)
        for (int32_t di = -1; di <= 1; ++di)
        {
            const int32_t ci = i + di;
            const int32_t cj = j + dj;
            if (ci < 0 || cj < 0 || ci >= Side || cj >= Side)
                continue;
            for (CParticleSystem* system : m_cells[ci * Side + cj].Items())
                m_visible.Add(system);
        }
}

CParticleSystem* CParticleGrid::GetFirstVisible()
{
    m_cursor = 0;
    return GetNextVisible();
}

CParticleSystem* CParticleGrid::GetNextVisible()
{
    const std::vector<CParticleSystem*>& items = m_visible.Items();
    if (m_cursor >= items.size())
        return nullptr;
    return items[m_cursor++];
}

int32_t CParticleGrid::CellCount(int32_t i, int32_t j) const
{
    if (i < 0 || j < 0 || i >= Side || j >= Side)
        return 0;
    return m_cells[i * Side + j].Count();
}
