#pragma once

// The effect-model cache: effect models shared among the effect lists, keyed by file name alone
// (two folders with one file name share an entry). An entry lives exactly while its model is
// referenced.

#include <cstddef>
#include <map>
#include <string>

#include "render/CEffectModel.h"

class CEffectModelList
{
public:
    CEffectModelList() = default;
    virtual ~CEffectModelList();
    CEffectModelList(const CEffectModelList&) = delete;
    CEffectModelList& operator=(const CEffectModelList&) = delete;

    // The cached model of this file name with one more reference, or a new one loaded from
    // folder/name. Null when the file does not load.
    CEffectModel* Acquire(const char* folder, const char* name);
    void Release(CEffectModel* model);
    void RemoveAll();
    size_t Count() const { return m_map.size(); }

private:
    std::map<std::string, CEffectModel*> m_map;
};

extern CEffectModelList TheEffectModelList;
