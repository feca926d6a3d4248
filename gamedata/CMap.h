#pragma once

#include "gamedata/ContainerDelete.h"

#include <map>

// An ordered map (ascending keys) from K to owned element pointers with one member cursor.
// K is a 32-bit id for the game-object and player-data maps, a text for the resource caches.
template <typename K, typename T> class CMap
{
public:
    CMap() : m_cursor(m_items.end()) {}
    virtual ~CMap() { RemoveAll(); }
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    int GetCount() const { return static_cast<int>(m_items.size()); }

    // Adds the pair when the key is absent and returns true; an existing key keeps its value and
    // the new element is not taken (false: the caller still owns it).
    bool Insert(const K& key, T* element) { return m_items.emplace(key, element).second; }

    // The value stored under the key, or null. Does not move the cursor.
    T* Lookup(const K& key) const
    {
        auto it = m_items.find(key);
        return it == m_items.end() ? nullptr : it->second;
    }
    bool Lookup(const K& key, T*& value) const
    {
        value = Lookup(key);
        return value != nullptr;
    }

    // Destroys the value of a present key and erases the pair; an absent key changes nothing.
    // A cursor standing on that pair moves on to the next one.
    void RemoveKey(const K& key)
    {
        auto it = m_items.find(key);
        if (it == m_items.end())
            return;
        if (it->second)
            ContainerDelete<T>::Destroy(it->second);
        if (it == m_cursor)
            m_cursor = m_items.erase(it);
        else
            m_items.erase(it);
    }

    // Destroys every value and empties the map; the cursor ends at the end position.
    void RemoveAll()
    {
        for (m_cursor = m_items.begin(); m_cursor != m_items.end(); ++m_cursor)
        {
            if (m_cursor->second)
            {
                ContainerDelete<T>::Destroy(m_cursor->second);
                m_cursor->second = nullptr;
            }
        }
        m_items.clear();
        m_cursor = m_items.end();
    }

    void First() { m_cursor = m_items.begin(); }
    bool AtEnd() const { return m_cursor == m_items.end(); }
    // The value under the cursor, null at the end.
    T* Current() const { return AtEnd() ? nullptr : m_cursor->second; }
    // The key under the cursor; only valid while not at the end.
    const K& CurrentKey() const { return m_cursor->first; }
    void Next()
    {
        if (!AtEnd())
            ++m_cursor;
    }

    // Destroys the value under the cursor, erases the pair and leaves the cursor on the next
    // pair (or the end). Nothing happens at the end.
    void DeleteCurrent()
    {
        if (AtEnd())
            return;
        if (m_cursor->second)
            ContainerDelete<T>::Destroy(m_cursor->second);
        m_cursor = m_items.erase(m_cursor);
    }

private:
    std::map<K, T*> m_items;
    typename std::map<K, T*>::iterator m_cursor;
};
