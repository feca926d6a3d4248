// Scene entity groups over sections written by the sample-data writer: placement and skips,
// failing models, pooled reuse, the props over the building models, malformed sections.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/SFile.h"
#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "world/CWorldMgr.h"
#include "world/EntityGroup.h"

namespace
{

// The sample scenery's model files, loose below a temporary folder, and section files beside them.
class EntityGroupTest : public ::testing::Test
{
protected:
    // The sample writers' model and scenery files go below the temporary folder, which becomes the
    // working folder, and the recording device is installed for model loads that use the graphics
    // device.
    void SetUp() override
    {
        mkdata::DataFolder folder;
        mkdata::WriteEntities(folder);
        mkdata::WriteScenery(folder);
        for (const auto& member : folder.Members())
            dir.Write(member.path, member.bytes);
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        SGraphic::GetInstance().SetDevice(&device);
    }
    void TearDown() override
    {
        // The file is closed and textures are released before the device is detached, and the
        // working folder is restored last.
        file.Close();
        EngineTextureList().ReleaseAll();
        SGraphic::GetInstance().SetDevice(nullptr);
        cwd.reset();
    }

    // Loose files are opened by relative paths from the working folder.
    std::string Folder(const std::string& sub) const { return sub; }

    // Opens a file holding the bytes at its start.
    SFile& Open(const std::string& bytes)
    {
        // Each call rewrites section.bin, closing the earlier file first, and returns the same
        // SFile, so loads that share it read one after another from where the previous one
        // stopped.
        dir.Write("section.bin", bytes);
        file.Close();
        EXPECT_TRUE(file.Open("section.bin", 0));
        return file;
    }

    testkit::LogCapture log;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    GfxRecordingDevice device{800, 600};
    SFile file;
};

// An instance of model `model` at x, with z fixed at 10.
mkdata::GroupInstance At(int32_t model, float x)
{
    mkdata::GroupInstance i;
    i.model = model;
    i.at.position[0] = x;
    i.at.position[2] = 10;
    return i;
}

// Raw bytes of v in host order, used to hand-build counts; on a little-endian host Le32(1) is 01
// 00 00 00.
std::string Le32(int32_t v)
{
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}

TEST_F(EntityGroupTest, PlacesTheInstancesThatNameAModel)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> models;
        std::vector<int32_t> instances;
        int32_t wantModels, wantEntities;
    };
    // In the third case index 1 equals the model count and -1 is negative, so both are skipped and
    // only the instance of model 0 is placed.
    const Case cases[] = {
        {"two placed", {"House.SMOD"}, {0, 0}, 1, 2},
        {"no models, instances of model 0", {}, {0, 0}, 0, 0},
        {"index equal to the model count and -1", {"House.SMOD"}, {1, -1, 0}, 1, 1},
    };
    for (const Case& c : cases)
    {
        mkdata::GroupSection section;
        section.models = c.models;
        for (int32_t m : c.instances)
            section.instances.push_back(At(m, 5.0f));
        EntityQuadTree tree;
        tree.SetBounds(0, 0, 1024, 4);
        StaticGroup group;
        group.SetTree(&tree, 1);
        EXPECT_TRUE(
            group.Load(Folder("data/entity/building").c_str(), Open(mkdata::EncodeGroupSection(section))))
            << c.name;
        EXPECT_EQ(group.ModelCount(), c.wantModels) << c.name;
        EXPECT_EQ(group.EntityCount(), c.wantEntities) << c.name;
        // The second condition keeps an unexpectedly empty group from indexing Entities()[0].
        if (c.wantEntities > 0 && group.EntityCount() > 0)
        {
            EXPECT_FLOAT_EQ(group.Entities()[0]->position.x, 5.0f);
            // A placed entity points at the group's own model object, not at a copy.
            EXPECT_EQ(group.Entities()[0]->model, group.GetModel(0));
        }
    }
}

// The load stops at the second model: the first model stays counted and no instance is placed.
TEST_F(EntityGroupTest, AFailingModelEndsTheLoadWithTheEarlierModelsCounted)
{
    mkdata::GroupSection section;
    section.models = {"House.SMOD", "Missing.SMOD", "House.SMOD"};
    section.instances = {At(0, 1.0f)};
    StaticGroup group;
    // No tree is needed here because nothing gets placed.
    group.SetTree(nullptr, 0);
    EXPECT_FALSE(
        group.Load(Folder("data/entity/building").c_str(), Open(mkdata::EncodeGroupSection(section))));
    EXPECT_EQ(group.ModelCount(), 1);
    EXPECT_EQ(group.EntityCount(), 0);
}

TEST_F(EntityGroupTest, MalformedSectionsAreRefused)
{
    mkdata::GroupSection good;
    good.models = {"House.SMOD"};
    good.instances = {At(0, 1.0f)};
    const std::string whole = mkdata::EncodeGroupSection(good);
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // A count of 1, then 256 name bytes with no terminator and an instance count of 0; the 4 + 256
    // cut below implies a 256-byte name field after the 4-byte count.
    std::string unterminated = Le32(1) + std::string(256, 'a') + Le32(0);
    const Case cases[] = {
        {"empty file", ""},
        {"cut in the name", whole.substr(0, 100)},
        {"cut before the instance count", whole.substr(0, 4 + 256)},
        {"model count 2^31-1", Le32(0x7FFFFFFF) + mkdata::EncodeName("House.SMOD")},
        {"instance count 2^31-1", Le32(1) + mkdata::EncodeName("House.SMOD") + Le32(0x7FFFFFFF)},
        {"climbing name", Le32(1) + mkdata::EncodeName("../building/House.SMOD") + Le32(0)},
        {"folder in the name", Le32(1) + mkdata::EncodeName("sub/House.SMOD") + Le32(0)},
        {"unterminated name", unterminated},
    };
    for (const Case& c : cases)
    {
        StaticGroup group;
        group.SetTree(nullptr, 0);
        EXPECT_FALSE(group.Load(Folder("data/entity/building").c_str(), Open(c.bytes))) << c.name;
        EXPECT_EQ(group.EntityCount(), 0) << c.name;
    }
}

TEST_F(EntityGroupTest, PropsNeedBothTheirBuildingModelAndTheirDefinition)
{
    mkdata::GroupSection buildings;
    buildings.models = {"House.SMOD"};
    mkdata::PropsSection props;
    props.definitions = {"Windmill.SMAN"};
    auto prop = [](int32_t model, int32_t definition)
    {
        mkdata::PropInstance p;
        p.model = model;
        p.definition = definition;
        return p;
    };
    // Only prop(0, 0) names both a loaded building model (index 0 of 1) and a definition (index 0
    // of 1); each of the others is out of range on one side, so one prop is placed.
    props.instances = {prop(0, 0), prop(1, 0), prop(0, 1), prop(-1, 0), prop(0, -1)};
    EntityQuadTree tree;
    tree.SetBounds(0, 0, 1024, 4);
    StaticGroup group;
    group.SetTree(&tree, 1);
    PropGroup animated;
    // The prop group resolves its model index through the building group.
    animated.SetTree(&group, &tree);
    // Buildings section, then props section: the two loads must run in this order on the same
    // file.
    SFile& f = Open(mkdata::EncodeGroupSection(buildings) + mkdata::EncodePropsSection(props));
    ASSERT_TRUE(group.Load(Folder("data/entity/building").c_str(), f));
    ASSERT_TRUE(animated.Load(Folder("data/entity/mani").c_str(), f));
    EXPECT_EQ(animated.EntityCount(), 1);
    EXPECT_EQ(animated.Entities()[0]->model, group.GetModel(0));
    EXPECT_EQ(animated.Entities()[0]->definition, animated.GetDefinition(0));
    const float before = animated.Entities()[0]->spinAngle;
    // Updating by 1000 turns the prop's spin angle.
    animated.Update(1000);
    EXPECT_NE(animated.Entities()[0]->spinAngle, before);
}

TEST_F(EntityGroupTest, TheSampleSceneryLoadsIntoTheWorldAndASecondLoadReusesTheObjects)
{
    const mkdata::OutdoorScenery scenery = mkdata::SampleOutdoorScenery();
    // The sections are concatenated in the order loadAll reads them.
    const std::string bytes =
        mkdata::EncodeGroupSection(scenery.building) + mkdata::EncodeGroupSection(scenery.shape) +
        mkdata::EncodeGroupSection(scenery.tree) + mkdata::EncodeGroupSection(scenery.grass) +
        mkdata::EncodeGroupSection(scenery.animated1) + mkdata::EncodeGroupSection(scenery.animated2) +
        mkdata::EncodeGroupSection(scenery.dungeonObjects) + mkdata::EncodePropsSection(scenery.props);
    testkit::SmallWorld small;
    CWorldMgr& world = small.World();
    ASSERT_TRUE(world.InitEnvironment());
    for (EntityQuadTree& tree : world.EntityTrees)
        tree.SetBounds(0, 0, 1024, 4);
    auto loadAll = [&]
    {
        SFile& f = Open(bytes);
        return world.Buildings.Load(Folder("data/entity/building").c_str(), f) &&
               world.Shapes.Load(Folder("data/entity/shape").c_str(), f) &&
               world.Trees.Load(Folder("data/entity/tree").c_str(), f) &&
               world.Grass.Load(Folder("data/entity/grass").c_str(), f) &&
               world.AnimatedModels1.Load(Folder("data/entity/vani").c_str(), f) &&
               world.AnimatedModels2.Load(Folder("data/entity/vani").c_str(), f) &&
               world.DungeonObjects.Load(Folder("data/world/dungeon").c_str(), f) &&
               world.AnimatedProps.Load(Folder("data/entity/mani").c_str(), f);
    };
    // Pooled objects across all eight groups.
    auto pooled = [&]
    {
        return world.Buildings.PooledObjects() + world.Shapes.PooledObjects() + world.Trees.PooledObjects() +
               world.Grass.PooledObjects() + world.AnimatedModels1.PooledObjects() +
               world.AnimatedModels2.PooledObjects() + world.DungeonObjects.PooledObjects() +
               world.AnimatedProps.PooledObjects();
    };
    ASSERT_TRUE(loadAll());
    EXPECT_EQ(world.Buildings.EntityCount(), 3);
    EXPECT_EQ(world.Shapes.EntityCount(), 2);
    EXPECT_EQ(world.Trees.EntityCount(), 4);
    EXPECT_EQ(world.Grass.EntityCount(), 6);
    EXPECT_EQ(world.AnimatedModels1.EntityCount(), 1);
    EXPECT_EQ(world.AnimatedModels2.EntityCount(), 2);
    EXPECT_EQ(world.AnimatedProps.EntityCount(), 1);
    // A segment straight down through (101, 101) from height 50 to -50.
    Segment down{Vec3(101, 50, 101), Vec3(101, -50, 101)};
    float distance = 999999.0f;
    Vec3 hit;
    EXPECT_TRUE(world.EntityTrees[CWorldMgr::BuildingTree].RayPick(down, distance, hit, 0.0f))
        << "the house is in the building tree";

    // After ClearWorld and a second load the pool total is unchanged, so the second load builds no
    // new objects.
    const size_t constructed = pooled();
    world.ClearWorld(true);
    EXPECT_EQ(world.Buildings.EntityCount(), 0);
    EXPECT_EQ(world.Buildings.ModelCount(), 0);
    // Bounds are set again before the second load.
    for (EntityQuadTree& tree : world.EntityTrees)
        tree.SetBounds(0, 0, 1024, 4);
    ASSERT_TRUE(loadAll());
    EXPECT_EQ(world.Grass.EntityCount(), 6);
    EXPECT_EQ(pooled(), constructed) << "the second map reuses the pooled objects";
}

} // namespace
