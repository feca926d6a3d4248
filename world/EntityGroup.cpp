/*
 * Reads one group section of a world file into pooled models and the entities placed on them. A
 * section is a counted list of 256-byte model names followed by a counted list of fixed-size
 * placement records. The shared entitygroup helpers check each count against the bytes left, read
 * the names and read the placements; EntityGroup and PropGroup differ only in what a record
 * builds. EntityGroup loads its models by the group's load mode and places entities on them by
 * index, while PropGroup loads motion definitions and places each prop on a model borrowed from
 * its source group. Clear returns every object to its pool so the next map reuses it.
 */
#include "world/EntityGroup.h"

#include <cstring>
#include <string_view>

#include "engine/PlainName.h"

namespace entitygroup
{

uint64_t BytesLeft(SFile& file)
{
    // The file's position comes from Seek(0); a position below 0 or past the end leaves no bytes,
    // so any positive count then fails.
    const int32_t position = file.Seek(0);
    const uint32_t size = file.Size();
    if (position < 0 || static_cast<uint32_t>(position) > size)
        return 0;
    return size - static_cast<uint32_t>(position);
}

bool ReadCount(SFile& file, uint64_t recordSize, int32_t& count)
{
    if (!file.Read(&count, sizeof(count)))
        return false;
    if (count < 1)
    {
        count = 0;
        return true;
    }
    // Dividing the bytes left, instead of multiplying the count, cannot overflow: with 100 bytes
    // left and 40-byte records at most 2 fit, so a count of 3 fails before any record is read.
    return static_cast<uint64_t>(count) <= BytesLeft(file) / recordSize;
}

bool ReadName(SFile& file, char (&name)[256])
{
    if (!file.Read(name, sizeof(name)))
        return false;
    // The last byte is forced to NUL, so strlen stops inside the buffer; a name that fills all 256
    // bytes loses its final byte.
    name[sizeof(name) - 1] = '\0';
    return IsPlainName(std::string_view(name, std::strlen(name)));
}

bool ReadPlacement(SFile& file, Placement& placement)
{
    return file.Read(placement.position, sizeof(placement.position)) &&
           file.Read(placement.facing, sizeof(placement.facing)) &&
           file.Read(placement.up, sizeof(placement.up));
}

void Place(SEntity& entity, const Placement& p)
{
    entity.position = Vec3(p.position[0], p.position[1], p.position[2]);
    entity.direction = Vec3(p.facing[0], p.facing[1], p.facing[2]);
    entity.up = Vec3(p.up[0], p.up[1], p.up[2]);
}

} // namespace entitygroup

namespace
{

// Loading and releasing by model kind.
// Static and animated models load the same way; the mode says what is built after the load.
template <typename Model> bool LoadByMode(Model& model, int32_t mode, const char* folder, const char* name)
{
    switch (mode)
    {
    case 0:
        return model.Load(folder, name);
    case 1:
        return model.LoadAndPrepare(folder, name);
    // Modes 2 and 3 differ only in which collision box is built after a plain load.
    case 2:
        if (!model.Load(folder, name))
            return false;
        model.BuildCollisionBox();
        return true;
    case 3:
        if (!model.Load(folder, name))
            return false;
        model.BuildCollisionBox2();
        return true;
    default:
        return true; // nothing loads, but the model keeps its place in the list
    }
}

// A dungeon scene has no collision step: mode 1 opens the scene, modes 0, 2 and 3 load it, and any
// other mode loads nothing.
bool LoadByMode(SDungeonScene& scene, int32_t mode, const char* folder, const char* name)
{
    if (mode == 1)
        return scene.Open(folder, name);
    if (mode == 0 || mode == 2 || mode == 3)
        return scene.Load(folder, name);
    return true;
}

void ReleaseModel(SModel& model)
{
    model.Release();
}
void ReleaseModel(SModelAnimation& model)
{
    model.Release();
}
void ReleaseModel(SDungeonScene& scene)
{
    scene.Unload();
}

} // namespace

template <typename Model, typename Entity>
bool EntityGroup<Model, Entity>::LoadModel(Model& model, const char* folder, const char* name)
{
    return LoadByMode(model, m_loadMode, folder, name);
}

template <typename Model, typename Entity>
bool EntityGroup<Model, Entity>::Load(const char* folder, SFile& file)
{
    using namespace entitygroup;
    int32_t modelCount = 0;
    // Each model record is a bare 256-byte name, so NameSize is the record size.
    if (!ReadCount(file, NameSize, modelCount))
        return false;
    for (int32_t i = 0; i < modelCount; ++i)
    {
        char name[NameSize];
        if (!ReadName(file, name))
            return false;
        Model* model = m_modelPool.Take();
        if (!model)
            return false;
        if (!LoadModel(*model, folder, name))
        {
            // The failed model is released before it goes back to the pool; models loaded before
            // it stay in m_models for Clear to release.
            ReleaseModel(*model);
            m_modelPool.Free(model);
            return false;
        }
        m_models.push_back(model);
    }

    int32_t instanceCount = 0;
    // InstanceSize 40 is a 4-byte model index plus three 3-float vectors (4 + 36).
    if (!ReadCount(file, InstanceSize, instanceCount))
        return false;
    for (int32_t i = 0; i < instanceCount; ++i)
    {
        int32_t index = -1;
        Placement placement{};
        // A short record ends the list without failing: the entities placed so far stay and Load
        // returns true.
        if (!file.Read(&index, sizeof(index)) || !ReadPlacement(file, placement))
            break;
        Model* model = GetModel(index);
        // A record that names no loaded model is skipped, and the next record is still read.
        if (!model)
            continue;
        Entity* entity = m_entityPool.Take();
        if (!entity)
            return false;
        Place(*entity, placement);
        entity->Init(model);
        m_entities.push_back(entity);
        // The entity joins the tree only after it has been placed and bound to its model.
        if (m_tree)
            m_tree->Build(entity);
    }
    return true;
}

template <typename Model, typename Entity> void EntityGroup<Model, Entity>::Clear()
{
    for (Model* model : m_models)
    {
        // Models are released before they go back to the pool; entities go back as they are, and
        // the tree is left for its owner to empty.
        ReleaseModel(*model);
        m_modelPool.Free(model);
    }
    m_models.clear();
    for (Entity* entity : m_entities)
        m_entityPool.Free(entity);
    m_entities.clear();
}

// The member definitions live only in this file, so these three instantiations are what the
// header's aliases link against.
template class EntityGroup<SModel, SEntStatic>;
template class EntityGroup<SModelAnimation, SEntAnimation>;
template class EntityGroup<SDungeonScene, SEntDungeon>;

bool PropGroup::Load(const char* folder, SFile& file)
{
    using namespace entitygroup;
    int32_t definitionCount = 0;
    if (!ReadCount(file, NameSize, definitionCount))
        return false;
    for (int32_t i = 0; i < definitionCount; ++i)
    {
        char name[NameSize];
        if (!ReadName(file, name))
            return false;
        SMeshAnimation* definition = m_modelPool.Take();
        if (!definition)
            return false;
        // Definitions load directly, with no load mode; a failed one goes back to the pool without
        // a release.
        if (!definition->Load(folder, name))
        {
            m_modelPool.Free(definition);
            return false;
        }
        m_definitions.push_back(definition);
    }

    int32_t instanceCount = 0;
    // InstanceSize 44 is a model index, a definition index and the 36-byte placement.
    if (!ReadCount(file, InstanceSize, instanceCount))
        return false;
    for (int32_t i = 0; i < instanceCount; ++i)
    {
        int32_t modelIndex = -1, definitionIndex = -1;
        Placement placement{};
        if (!file.Read(&modelIndex, sizeof(modelIndex)) ||
            !file.Read(&definitionIndex, sizeof(definitionIndex)) || !ReadPlacement(file, placement))
            break;
        SModel* model = GetModel(modelIndex);
        SMeshAnimation* definition = GetDefinition(definitionIndex);
        // Both indices must resolve; models come from the source group, so without a source group
        // every record is skipped.
        if (!model || !definition)
            continue;
        SEntAnimate* entity = m_entityPool.Take();
        if (!entity)
            return false;
        Place(*entity, placement);
        // The prop is bound to its motion definition first and then, through the SEntStatic base,
        // to the source group's model.
        entity->Init(definition);
        entity->SEntStatic::Init(model);
        m_entities.push_back(entity);
        if (m_tree)
            m_tree->Build(entity);
    }
    return true;
}

void PropGroup::Clear()
{
    // Definitions go back unchanged: they own nothing outside themselves.
    for (SMeshAnimation* definition : m_definitions)
        m_modelPool.Free(definition);
    m_definitions.clear();
    // The models the props sat on stay with the source group and are not released here.
    for (SEntAnimate* entity : m_entities)
        m_entityPool.Free(entity);
    m_entities.clear();
}

void PropGroup::Update(int32_t elapsedMs)
{
    // Each prop receives the same elapsedMs, unchanged.
    for (SEntAnimate* entity : m_entities)
        entity->Update(elapsedMs);
}
