#pragma once

// The entities a quadtree cull found drawable, in drawing order: ascending key (the signed
// distance to the near plane, so far to near), and among equal keys the newest first. Entries
// are collected and put in order once per cull rather than placed one by one, which keeps a cull
// of thousands of entities linear apart from the sort.

#include <cstddef>
#include <cstdint>
#include <vector>

class SEntity;

class EntityRenderList
{
public:
    struct Entry
    {
        float key = 0;
        SEntity* entity = nullptr;
        uint32_t order = 0; // insertion number
    };

    void Insert(float key, SEntity* entity);
    // Puts the entries in drawing order; the cull calls it when it is done.
    void Sort();
    // Empties the list, keeping its storage for the next frame.
    void Clear();

    size_t Size() const { return m_entries.size(); }
    bool Empty() const { return m_entries.empty(); }
    const Entry& operator[](size_t i) const { return m_entries[i]; }
    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
    uint32_t m_next = 0;
};
