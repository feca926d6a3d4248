#pragma once

#include <algorithm>

#include "gamedata/ContainerDelete.h"

#include <cstddef>
#include <vector>

// A growable array of owned element pointers with one member cursor. A slot may hold null;
// every operation skips null slots. The cursor is an index, so appending never invalidates it.
template <typename T> class CVector
{
public:
    CVector() = default;
    virtual ~CVector() { RemoveAll(); }
    CVector(const CVector&) = delete;
    CVector& operator=(const CVector&) = delete;

    // Number of slots, null slots included.
    int GetCount() const { return static_cast<int>(m_items.size()); }

    // Appends at the end; the vector takes ownership.
    void Add(T* element) { m_items.push_back(element); }

    // Inserts before slot index (appends for an index at or past the end); the vector takes
    // ownership.
    void InsertAt(int index, T* element)
    {
        if (index < 0 || static_cast<size_t>(index) >= m_items.size())
            m_items.push_back(element);
        else
            m_items.insert(m_items.begin() + index, element);
    }

    // The pointer in slot index (may be null) with the cursor set to that slot; null and the
    // cursor left alone for an index outside 0 .. count - 1.
    T* GetAt(int index)
    {
        if (index < 0 || static_cast<size_t>(index) >= m_items.size())
            return nullptr;
        m_cursor = static_cast<size_t>(index);
        return m_items[m_cursor];
    }

    // Destroys the element of that slot and erases the slot; later elements move down by one.
    // An index outside the slots changes nothing.
    void DeleteAt(int index)
    {
        if (index < 0 || static_cast<size_t>(index) >= m_items.size())
            return;
        if (m_items[index])
            ContainerDelete<T>::Destroy(m_items[index]);
        m_items.erase(m_items.begin() + index);
    }

    // Destroys every element and empties the vector; the cursor ends at the end position.
    void RemoveAll()
    {
        for (m_cursor = 0; m_cursor < m_items.size(); ++m_cursor)
        {
            if (m_items[m_cursor])
            {
                ContainerDelete<T>::Destroy(m_items[m_cursor]);
                m_items[m_cursor] = nullptr;
            }
        }
        m_items.clear();
        m_cursor = 0;
    }

    // Orders the elements by `less` on the elements themselves; equal ones keep their order and
    // null slots go last.
    template <class Less> void StableSort(Less less)
    {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [&less](const T* a, const T* b) { return a && b ? less(*a, *b) : a && !b; });
    }

    void First() { m_cursor = 0; }
    bool AtEnd() const { return m_cursor >= m_items.size(); }
    T* Current() const { return AtEnd() ? nullptr : m_items[m_cursor]; }
    void Next()
    {
        if (!AtEnd())
            ++m_cursor;
    }

private:
    static constexpr size_t Cleared = static_cast<size_t>(-1);

    std::vector<T*> m_items;
    size_t m_cursor = Cleared;
};
