#pragma once

#include "gamedata/ContainerDelete.h"

#include <list>

// A linked list of owned element pointers with one member cursor.
// Every element was allocated with new by the code that added it; the list deletes it when it
// is removed or when the list dies. The cursor is shared state: one walk at a time per list.
template <typename T> class CList
{
public:
    CList() : m_cursor(m_items.end()) {}
    virtual ~CList() { RemoveAll(); }
    CList(const CList&) = delete;
    CList& operator=(const CList&) = delete;

    int GetCount() const { return static_cast<int>(m_items.size()); }

    // Appends at the tail; the list takes ownership.
    void Add(T* element) { m_items.push_back(element); }

    // Destroys every element and empties the list; the cursor ends at the end position.
    void RemoveAll()
    {
        for (m_cursor = m_items.begin(); m_cursor != m_items.end(); ++m_cursor)
        {
            if (*m_cursor)
            {
                ContainerDelete<T>::Destroy(*m_cursor);
                *m_cursor = nullptr;
            }
        }
        m_items.clear();
        m_cursor = m_items.end();
    }

    void First() { m_cursor = m_items.begin(); }
    bool AtEnd() const { return m_cursor == m_items.end(); }
    // The element under the cursor, null at the end.
    T* Current() const { return AtEnd() ? nullptr : *m_cursor; }
    void Next()
    {
        if (!AtEnd())
            ++m_cursor;
    }

    // Destroys the element under the cursor and leaves the cursor on the following node (or the
    // end). Nothing happens when the cursor is at the end.
    void DeleteCurrent()
    {
        if (AtEnd())
            return;
        if (*m_cursor)
            ContainerDelete<T>::Destroy(*m_cursor);
        m_cursor = m_items.erase(m_cursor);
    }

private:
    std::list<T*> m_items;
    typename std::list<T*>::iterator m_cursor;
};
