#pragma once

#include <cstdint>
#include <vector>

#include "engine/EntityQuadTree.h"
#include "engine/SDungeonScene.h"
#include "engine/SEntAnimate.h"
#include "engine/SEntAnimation.h"
#include "engine/SEntDungeon.h"
#include "engine/SEntStatic.h"
#include "engine/SFile.h"
#include "engine/SMeshAnimation.h"
#include "engine/SModel.h"
#include "engine/SModelAnimation.h"
#include "engine/SObjectPool.h"

// The placed scenery of a map of one kind: the models a group section of the world file names,
// loaded from one folder, and the entities it places, each handed to the group's quadtree. Models
// and entities come from object pools and go back on Clear, so the next map reuses them.
//
// A section's counts are checked against the bytes left in the file before anything is read, its
// names are forced to end in NUL and loaded only when they are plain file names; a model that does
// not load, or an object that cannot be allocated, ends the load with false (the models loaded
// before it stay counted).
template <typename Model, typename Entity> class EntityGroup
{
public:
    static constexpr size_t NameSize = 256;
    static constexpr size_t InstanceSize = 40;

    EntityGroup() = default;
    ~EntityGroup() { Clear(); }
    EntityGroup(const EntityGroup&) = delete;
    EntityGroup& operator=(const EntityGroup&) = delete;

    void SetTree(EntityQuadTree* tree, int32_t loadMode)
    {
        m_tree = tree;
        m_loadMode = loadMode;
    }
    // Reads one group section at the file's position; folder holds the models.
    bool Load(const char* folder, SFile& file);
    // Returns every model and entity to the pools; the tree is its owner's to empty.
    void Clear();
    Model* GetModel(int32_t index) const
    {
        if (index < 0 || index >= static_cast<int32_t>(m_models.size()))
            return nullptr;
        return m_models[static_cast<size_t>(index)];
    }

    int32_t ModelCount() const { return static_cast<int32_t>(m_models.size()); }
    int32_t EntityCount() const { return static_cast<int32_t>(m_entities.size()); }
    const std::vector<Entity*>& Entities() const { return m_entities; }
    int32_t LoadMode() const { return m_loadMode; }
    // Models and entities the pools have constructed: a load after Clear that needs no more
    // objects than before adds none.
    size_t PooledObjects() const { return m_modelPool.Constructed() + m_entityPool.Constructed(); }
    EntityQuadTree* Tree() const { return m_tree; }

private:
    bool LoadModel(Model& model, const char* folder, const char* name);

    int32_t m_loadMode = 0;
    std::vector<Model*> m_models;     // load order: the world file's model index
    std::vector<Entity*> m_entities;  // placement order
    EntityQuadTree* m_tree = nullptr; // not owned
    SObjectPool<Model> m_modelPool;
    SObjectPool<Entity> m_entityPool;
};

using StaticGroup = EntityGroup<SModel, SEntStatic>;
using AnimatedGroup = EntityGroup<SModelAnimation, SEntAnimation>;
using DungeonGroup = EntityGroup<SDungeonScene, SEntDungeon>;

// The animated props: motion definitions of their own, placed on the models of a source group
// (the buildings), whose tree they join.
class PropGroup
{
public:
    static constexpr size_t NameSize = 256;
    static constexpr size_t InstanceSize = 44;

    PropGroup() = default;
    ~PropGroup() { Clear(); }
    PropGroup(const PropGroup&) = delete;
    PropGroup& operator=(const PropGroup&) = delete;

    void SetTree(StaticGroup* sourceGroup, EntityQuadTree* tree)
    {
        m_source = sourceGroup;
        m_tree = tree;
    }
    bool Load(const char* folder, SFile& file);
    void Clear();
    SMeshAnimation* GetDefinition(int32_t index) const
    {
        if (index < 0 || index >= static_cast<int32_t>(m_definitions.size()))
            return nullptr;
        return m_definitions[static_cast<size_t>(index)];
    }
    // The source group's model, null without a source group.
    SModel* GetModel(int32_t index) const { return m_source ? m_source->GetModel(index) : nullptr; }
    // Advances every prop's motion, in placement order.
    void Update(int32_t elapsedMs);

    int32_t ModelCount() const { return static_cast<int32_t>(m_definitions.size()); }
    int32_t EntityCount() const { return static_cast<int32_t>(m_entities.size()); }
    const std::vector<SEntAnimate*>& Entities() const { return m_entities; }
    size_t PooledObjects() const { return m_modelPool.Constructed() + m_entityPool.Constructed(); }

private:
    std::vector<SMeshAnimation*> m_definitions;
    std::vector<SEntAnimate*> m_entities;
    StaticGroup* m_source = nullptr; // not owned
    EntityQuadTree* m_tree = nullptr;
    SObjectPool<SMeshAnimation> m_modelPool;
    SObjectPool<SEntAnimate> m_entityPool;
};

// The section readers share these steps.
namespace entitygroup
{
// The bytes left in the file from its position.
uint64_t BytesLeft(SFile& file);
// Reads a count of records of recordSize bytes: false on a short read or when the bytes left
// cannot hold them; a count below 1 is an empty list.
bool ReadCount(SFile& file, uint64_t recordSize, int32_t& count);
// Reads a 256-byte name, forced to end in NUL; false on a short read or when it is not a plain
// file name that may be joined to a folder.
bool ReadName(SFile& file, char (&name)[256]);
// A placement: position, facing and up.
struct Placement
{
    float position[3];
    float facing[3];
    float up[3];
};
bool ReadPlacement(SFile& file, Placement& placement);
void Place(SEntity& entity, const Placement& placement);
} // namespace entitygroup
