#pragma once

#include <cstdint>
#include <vector>

#include "engine/SFile.h"
#include "engine/SModel.h"
#include "engine/SObjectPool.h"

// The model list of a door or ladder section: each model is loaded from folder and gets its
// collision box. The count is checked against the bytes left; a name that is not plain or a model
// that does not load fails.
bool LoadObjectModels(const char* folder, SFile& file, std::vector<SModel*>& models,
                      SObjectPool<SModel>& pool);
// Releases every model back to the pool.
void ReleaseObjectModels(std::vector<SModel*>& models, SObjectPool<SModel>& pool);
// The model at index, null for -1 and for an index that names no model.
SModel* ObjectModelAt(const std::vector<SModel*>& models, int32_t index);
