#pragma once

// A cache of reference-counted objects keyed by file name alone (two folders with one file name
// share an entry). An entry lives exactly while its object is referenced: Load adds a reference
// (loading the file on the first), the object's DecRef says when the last one went.
//
// The entries are kept sorted by name in a vector, so that an empty cache is built at compile time
// and the program's caches need no constructor before main.

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

template <class T, bool (T::*Load)(const char* path)> class NamedRefCache
{
public:
    constexpr NamedRefCache() = default;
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
        const std::string key = name;
        if (auto it = Find(key); it != m_entries.end() && it->first == key)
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
        // Found again: a load may have used the cache meanwhile.
        m_entries.insert(Find(key), Entry(key, object));
        return object;
    }

    // Drops one reference; the last one deletes the object, but only an object of this cache.
    void Release(T* object)
    {
        if (!object || !object->DecRef())
            return;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second == object)
            {
                m_entries.erase(it);
                delete object;
                return;
            }
    }

    void RemoveAll()
    {
        for (auto& e : m_entries)
            delete e.second;
        m_entries.clear();
    }

    size_t Count() const { return m_entries.size(); }

private:
    using Entry = std::pair<std::string, T*>;

    // The first entry whose name is not before `key`.
    typename std::vector<Entry>::iterator Find(const std::string& key)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                [](const Entry& e, const std::string& k) { return e.first < k; });
    }

    std::vector<Entry> m_entries;
};
