/*
 * Loads, releases and looks up the pooled model lists of a section. Each load takes a model from
 * the pool and keeps it in the list only once it has loaded and built its collision box.
 */
#include "world/ObjectModels.h"

#include "world/EntityGroup.h"

bool LoadObjectModels(const char* folder, SFile& file, std::vector<SModel*>& models,
                      SObjectPool<SModel>& pool)
{
    int32_t count = 0;
    if (!entitygroup::ReadCount(file, 256, count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        char name[256];
        if (!entitygroup::ReadName(file, name))
            return false;
        SModel* model = pool.Take();
        if (!model)
            return false;
        // A failed load returns its own model to the pool; models loaded before it stay in the
        // list for the caller to release.
        if (!model->Load(folder, name))
        {
            model->Release();
            pool.Free(model);
            return false;
        }
        model->BuildCollisionBox();
        models.push_back(model);
    }
    return true;
}

void ReleaseObjectModels(std::vector<SModel*>& models, SObjectPool<SModel>& pool)
{
    for (SModel* model : models)
    {
        model->Release();
        pool.Free(model);
    }
    models.clear();
}

SModel* ObjectModelAt(const std::vector<SModel*>& models, int32_t index)
{
    // Compared as signed ints, so -1 and any index past the end give null.
    if (index < 0 || index >= static_cast<int32_t>(models.size()))
        return nullptr;
    return models[static_cast<size_t>(index)];
}
