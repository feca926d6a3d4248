#pragma once

// A cache of reference-counted objects keyed by file name alone (two folders with one file name
// share an entry). An entry lives exactly while its object is referenced: Load adds a reference
// (loading the file on the first), the object's DecRef says when the last one went.

#include <cstddef>
#include <cstdio>
#include <map>
#include <string>

template <class T, bool (T::*Load)(const char* path)> class NamedRefCache
{
public:
    NamedRefCache() = default;
    virtual ~NamedRefCache() { RemoveAll(); }
    NamedRefCache(const NamedRefCache&) = delete;
    NamedRefCache& operator=(const NamedRefCache&) = delete;

    // The cached object of this file name with one more reference, or a new one loaded from
    // folder/name. Null when the file does not load.
    T* Acquire(const char* folder, const char* name)
    {
        if (!folder || !name)
            return nullptr;
        char joined[260];
        std::snprintf(joined, sizeof(joined), "%s/%s", folder, name);
        auto it = m_map.find(name);
        if (it != m_map.end())
        {
            (it->second->*Load)(joined);
            return it->second;
        }
        T* object = new T();
        if (!(object->*Load)(joined))
        {
            delete object;
            return nullptr;
        }
        m_map[name] = object;
        return object;
    }

    // Drops one reference; the last one deletes the object, but only an object of this cache.
    void Release(T* object)
    {
        if (!object || !object->DecRef())
            return;
        for (auto it = m_map.begin(); it != m_map.end(); ++it)
            if (it->second == object)
            {
                m_map.erase(it);
                delete object;
                return;
            }
    }

    void RemoveAll()
    {
        for (auto& e : m_map)
            delete e.second;
        m_map.clear();
    }

    size_t Count() const { return m_map.size(); }

private:
    std::map<std::string, T*> m_map;
};
