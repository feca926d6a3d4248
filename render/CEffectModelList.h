#pragma once

// The effect-model cache: effect models shared among the effect lists, keyed by file name alone
// (two folders with one file name share an entry). An entry lives exactly while its model is
// referenced.

#include "render/CEffectModel.h"
#include "render/NamedRefCache.h"

class CEffectModelList : public NamedRefCache<CEffectModel, &CEffectModel::AddRef>
{
};

extern CEffectModelList TheEffectModelList;
