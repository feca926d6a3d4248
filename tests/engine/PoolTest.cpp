// Object pools, node lists, resource lists and the collision mesh record.
#include "engine/ArrayPair.h"
#include "engine/SResourceList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{

// A pooled object that counts its constructions and releases.
struct Item
{
    static inline int made = 0;
    int serial;
    int releases = 0;
    Item() : serial(made++) {}
    void Release() { ++releases; }
};

TEST(PoolTest, ObjectsLeaveInFreeOrderButTheLastFreedStays)
{
    Item::made = 0;
    SObjectPool<Item> pool;
    // The object made by the pool's construction is serial 0.
    Item* first = pool.Take();
    EXPECT_EQ(first->serial, 1) << "a new pool constructs on its first Take";
    Item* pa = new Item;
    Item* pb = new Item;
    pool.Free(pa);
    pool.Free(pb);
    Item* held = pool.Take();
    EXPECT_EQ(held->serial, 0) << "the object held at construction comes out first";
    EXPECT_EQ(pool.Take(), pa);
    Item* fresh = pool.Take();
    EXPECT_EQ(fresh->serial, 4) << "b stays while it is the only free object";
    EXPECT_EQ(pool.FreeCount(), 1);
    for (Item* p : {first, held, pa, fresh})
        pool.Free(p); // the pool deletes them with itself (the leak check sees it)
}

TEST(PoolTest, NodeListReusesItsNodes)
{
    SNodeList<Item> list;
    EXPECT_EQ(list.PoolSize(), 1);
    list.RemoveAll();
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(list.sentinel.next, &list.sentinel);
    EXPECT_EQ(list.sentinel.prev, &list.sentinel);

    Item items[4];
    std::vector<SNodeList<Item>::Node*> nodes;
    for (Item& i : items)
        nodes.push_back(list.Add(&i));
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.sentinel.prev, nodes.back());
    std::vector<Item*> walked;
    list.ForEach([&](Item* i) { walked.push_back(i); });
    EXPECT_EQ(walked, (std::vector<Item*>{&items[0], &items[1], &items[2], &items[3]}));
    EXPECT_EQ(list.cursor, &list.sentinel);

    list.RemoveAll();
    EXPECT_EQ(list.PoolSize(), 5);
    // The first pooled node, then the cleared list's nodes in order; the last pool node stays.
    std::vector<SNodeList<Item>::Node*> again;
    for (Item& i : items)
        again.push_back(list.Add(&i));
    EXPECT_EQ(again[1], nodes[0]);
    EXPECT_EQ(again[2], nodes[1]);
    EXPECT_EQ(again[3], nodes[2]);
    EXPECT_EQ(list.PoolSize(), 1);

    // DeleteAll deletes the payloads.
    SNodeList<std::string> owned;
    owned.Add(new std::string("a"));
    owned.Add(new std::string("b"));
    owned.DeleteAll();
    EXPECT_EQ(owned.count, 0);
}

TEST(PoolTest, ReleaseAllReturnsObjectsUntilANullPayload)
{
    SResourceList<Item> list;
    Item* a = list.pool.Take();
    Item* b = list.pool.Take();
    list.list.Add(a);
    list.list.Add(b);
    list.loadedCount = 2;
    list.ReleaseAll();
    EXPECT_EQ(list.loadedCount, 0);
    EXPECT_EQ(list.list.count, 0);
    EXPECT_EQ(a->releases, 1);
    EXPECT_EQ(b->releases, 1);
    EXPECT_EQ(list.pool.FreeCount(), 3);
    // Reuse: the next Take hands out a pooled object.
    Item* c = list.pool.Take();
    EXPECT_TRUE(c != a && c != b) << "the object from the pool's construction first";
    EXPECT_EQ(list.pool.Take(), a);

    // A null payload stops the release; the loaded count is 0 all the same.
    list.list.Add(c);
    list.list.Add(nullptr);
    list.list.Add(a);
    list.loadedCount = 3;
    list.ReleaseAll();
    EXPECT_EQ(list.loadedCount, 0);
    EXPECT_EQ(list.list.count, 2);
    EXPECT_EQ(a->releases, 1);
    list.list.RemoveAll();
    list.pool.Free(a);
}

TEST(PoolTest, ArrayPairAllocationAndFree)
{
    ArrayPair m;
    m.FreeArrays();
    EXPECT_EQ(m.vertices, nullptr);
    EXPECT_TRUE(m.Alloc(0, -1));
    EXPECT_EQ(m.vertices, nullptr);
    EXPECT_EQ(m.indices, nullptr);
    EXPECT_TRUE(m.Alloc(4, 2));
    ASSERT_NE(m.vertices, nullptr);
    m.vertexCount = 4;
    m.FreeArrays();
    m.FreeArrays();
    EXPECT_EQ(m.vertices, nullptr);
    EXPECT_EQ(m.vertexCount, 4) << "the counts stay";
    m.ResetCounts();
    EXPECT_EQ(m.vertexCount, 0);
}

ArrayPair Mesh(const std::vector<Vec3>& v, const std::vector<uint16_t>& idx)
{
    ArrayPair m;
    m.Alloc(int32_t(v.size()), int32_t(idx.size() / 3));
    for (size_t i = 0; i < v.size(); ++i)
        m.vertices[i] = v[i];
    for (size_t i = 0; i < idx.size(); ++i)
        m.indices[i] = idx[i];
    m.vertexCount = int32_t(v.size());
    m.triangleCount = int32_t(idx.size() / 3);
    m.indexCount = int32_t(idx.size());
    return m;
}

TEST(PoolTest, WeldMergesWithinOneHundredth)
{
    struct Case
    {
        Vec3 other;
        int32_t vertices;
    };
    for (Case k : {Case{{0.01f, 0.01f, 0.01f}, 2}, Case{{0.0101f, 0, 0}, 3}, Case{{0, -0.01f, 0}, 2}})
    {
        ArrayPair m = Mesh({{0, 0, 0}, {5, 0, 0}, k.other}, {0, 1, 2});
        m.WeldVertices();
        EXPECT_EQ(m.vertexCount, k.vertices) << k.other.x;
        EXPECT_EQ(m.triangleCount, 1);
        EXPECT_EQ(m.indexCount, 3);
        if (k.vertices == 2)
        {
            EXPECT_EQ(m.indices[2], 0) << "the duplicate's index becomes the first vertex";
        }
    }
    // The last vertex moves into the freed slot and its indices follow it.
    ArrayPair m = Mesh({{0, 0, 0}, {0, 0, 0.005f}, {1, 0, 0}, {2, 0, 0}}, {0, 2, 3, 1, 3, 2});
    m.WeldVertices();
    ASSERT_EQ(m.vertexCount, 3);
    EXPECT_EQ(m.vertices[1], Vec3(2, 0, 0));
    const uint16_t expected[6] = {0, 2, 1, 0, 1, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(m.indices[i], expected[i]) << i;
}

TEST(PoolTest, WeldKeepsEveryTriangleOnItsPositions)
{
    // Random triangles over a coarse grid (many exact and near duplicates): after welding, each
    // triangle's corners lie within 0.01 of where they were.
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> cell(0, 6);
    std::uniform_real_distribution<float> jitter(-0.004f, 0.004f);
    std::vector<Vec3> v;
    std::vector<uint16_t> idx;
    for (int i = 0; i < 300; ++i)
    {
        v.push_back(Vec3(float(cell(rng)) + jitter(rng), float(cell(rng)), float(cell(rng))));
        idx.push_back(uint16_t(i));
    }
    ArrayPair m = Mesh(v, idx);
    m.WeldVertices();
    EXPECT_LT(m.vertexCount, 300);
    for (int i = 0; i < 300; ++i)
    {
        ASSERT_LT(m.indices[i], m.vertexCount);
        EXPECT_NEAR(m.vertices[m.indices[i]].x, v[i].x, 0.0101f) << i;
        EXPECT_EQ(m.vertices[m.indices[i]].y, v[i].y) << i;
        EXPECT_EQ(m.vertices[m.indices[i]].z, v[i].z) << i;
    }
}

} // namespace
