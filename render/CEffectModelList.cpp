/*
 * Keeps one CEffectModel per file name in m_map; Acquire counts a reference and loads on the
 * first, and Release deletes the model once DecRef reports none left.
 */
#include "render/CEffectModelList.h"

#include <cstdio>

CEffectModelList::~CEffectModelList()
{
    RemoveAll();
}

CEffectModel* CEffectModelList::Acquire(const char* folder, const char* name)
{
    if (!folder || !name)
        return nullptr;
    char joined[260];
    std::snprintf(joined, sizeof(joined), "%s/%s", folder, name);
    // Lookup uses the name alone; the joined path matters only to the first load.
    auto it = m_map.find(name);
    if (it != m_map.end())
    {
        it->second->AddRef(joined);
        return it->second;
    }
    auto* model = new CEffectModel();
    if (!model->AddRef(joined))
    {
        delete model;
        return nullptr;
    }
    m_map[name] = model;
    return model;
}

void CEffectModelList::Release(CEffectModel* model)
{
    if (!model || !model->DecRef())
        return;
    for (auto it = m_map.begin(); it != m_map.end(); ++it)
        if (it->second == model)
        {
            m_map.erase(it);
            delete model;
            return;
        }
}

void CEffectModelList::RemoveAll()
{
    for (auto& e : m_map)
        delete e.second;
    m_map.clear();
}
