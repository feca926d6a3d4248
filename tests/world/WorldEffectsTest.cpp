// Effects spawned at points, carried by characters and sorted into the map's particle grid, on
// effect rows built by the kit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "shell/FrameTime.h"
#include "tests/kit/EffectRows.h"
#include "tests/kit/SmallWorld.h"
#include "world/CParticleGrid.h"
#include "world/CWorldMgr.h"

namespace
{

const float kUp[3] = {0, 1, 0};
const float kFacing[3] = {0, 0, 1};

// Fills a list up to count entries with empty places: the caps count entries, not what they hold.
void FillTo(CList<CParticleSystem>& list, int32_t count)
{
    // The entries are null pointers; they only raise GetCount to the value a case needs.
    while (list.GetCount() < count)
        list.Add(nullptr);
}

// Row 20 has one entry with two pairs, so a spawn adds up to two systems. Starting from 0 the
// world list gains 2. Starting from 10000 it gains only 1, and from 10001 it gains none. The cap
// is therefore checked before each system is added.
TEST(WorldEffects, TheCapsLetTheListGrowToOneAboveTheLimit)
{
    testkit::EffectRow row(20, {{{0, 0.0f}, {1, 0.0f}}});
    ASSERT_TRUE(row.Loaded());
    const float at[3] = {10, 5, 10};
    struct Case
    {
        int32_t before, after;
    };
    for (const Case& c : {Case{10000, 10001}, Case{10001, 10001}, Case{0, 2}})
    {
        testkit::SmallWorld world;
        FillTo(world->LiveEffects, c.before);
        world->SpawnEffectSet(20, 0, at, kFacing, kUp, 5);
        EXPECT_EQ(world->LiveEffects.GetCount(), c.after) << c.before;
    }
    for (const Case& c : {Case{1000, 1001}, Case{1001, 1001}})
    {
        CCharacter character;
        FillTo(character.EffectsWorld, c.before);
        // Character lists have a cap of 1000 and follow the same rule as the world list.
        character.AttachEffect(20, 0, 0.0f);
        EXPECT_EQ(character.EffectsWorld.GetCount(), c.after) << c.before;
        CCharacter hands;
        FillTo(hands.EffectsBoneA, c.before);
        hands.AttachBodyEffect(20, 0);
        EXPECT_EQ(hands.EffectsBoneA.GetCount(), c.after) << c.before;
        // EffectsBoneB starts empty and gets a system exactly when EffectsBoneA does. It holds 1
        // when A grew and 0 when A was refused.
        EXPECT_EQ(hands.EffectsBoneB.GetCount(), c.after - c.before);
    }
}

TEST(WorldEffects, EntriesBeyondTheLastUseTheLastAndDelaysFollowTheFrameRateClass)
{
    std::vector<std::vector<std::pair<int32_t, float>>> entries;
    // Entry i holds a single pair with delay i, so the last entry, index 4, has delay 4.0.
    for (int i = 0; i < 5; ++i)
        entries.push_back({{0, float(i)}});
    testkit::EffectRow row(21, entries);
    ASSERT_TRUE(row.Loaded());
    const float at[3] = {10, 5, 10};
    const struct
    {
        int32_t entry;
        uint8_t frameRateClass;
        float wantDelay;
    } cases[] = {
        {99, 5, 4.0f}, {2, 0, 4.0f},  {1, 1, 1.66f}, {1, 2, 1.42f}, {1, 3, 1.25f}, {1, 4, 1.11f},
        {1, 6, 0.88f}, {1, 7, 0.78f}, {1, 8, 0.71f}, {1, 9, 0.66f}, {1, 10, 1.0f},
    };
    for (const auto& c : cases)
    {
        testkit::SmallWorld world;
        world->SpawnEffectSet(21, c.entry, at, kFacing, kUp, c.frameRateClass);
        ASSERT_EQ(world->LiveEffects.GetCount(), 1);
        world->LiveEffects.First();
        const CParticleSystem* s = world->LiveEffects.Current();
        EXPECT_FLOAT_EQ(s->StartDelay, c.wantDelay) << c.entry << " class " << int(c.frameRateClass);
        EXPECT_EQ(s->SpeedType, c.frameRateClass);
        EXPECT_EQ(s->Row, 21);
        // A spawned set sits 0.9 below the given point.
        EXPECT_FLOAT_EQ(s->Position[1], 5.0f - 0.9f);
    }

    // A character's feet effect: the last entry too, its delay added to the pair's.
    CCharacter character;
    character.Position[1] = 3.0f;
    // The feet effect clamps to the last entry, with delay 4.0, and adds its own 0.5, giving 4.5.
    character.AttachEffect(21, 99, 0.5f);
    ASSERT_EQ(character.EffectsWorld.GetCount(), 1);
    character.EffectsWorld.First();
    EXPECT_FLOAT_EQ(character.EffectsWorld.Current()->StartDelay, 4.5f);
    EXPECT_FLOAT_EQ(character.EffectsWorld.Current()->Position[1], 3.0f - 0.9f);
    // Row -1 adds nothing.
    character.AttachEffect(-1, 0, 0.0f);
    EXPECT_EQ(character.EffectsWorld.GetCount(), 1);
}

// Cells are 100 units wide and the index comes from truncation. 2050 falls in column 20, while
// 2100 would be column 21 and is off the grid. -50 truncates to 0 and lands in cell 0, but -100
// gives -1 and is off the grid. NaN, infinity and ±1e30 also report no cell.
TEST(WorldEffects, SystemsFallIntoTheCellOfTheirTruncatedPosition)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float x, z;
        bool inCell;
        int32_t i, j;
    } cases[] = {
        {2050, 150, true, 20, 1}, {2100, 150, false, 0, 0}, {-50, 50, true, 0, 0},
        {-100, 50, false, 0, 0},  {0, 0, true, 0, 0},       {nan, 50, false, 0, 0},
        {50, inf, false, 0, 0},   {1e30f, 50, false, 0, 0}, {-1e30f, 50, false, 0, 0},
    };
    CParticleGrid grid;
    int32_t added = 0;
    for (const auto& c : cases)
    {
        auto system = std::make_unique<CParticleSystem>();
        system->Position[0] = c.x;
        system->Position[2] = c.z;
        int32_t i = -1, j = -1;
        EXPECT_EQ(CParticleGrid::CellOf(c.x, c.z, i, j), c.inCell) << c.x << ", " << c.z;
        if (c.inCell)
        {
            EXPECT_EQ(i, c.i);
            EXPECT_EQ(j, c.j);
            const int32_t before = grid.CellCount(c.i, c.j);
            grid.Add(system.release());
            EXPECT_EQ(grid.CellCount(c.i, c.j), before + 1);
        }
        else
            grid.Add(system.release());
        EXPECT_EQ(grid.Count(), ++added) << "every system belongs to the grid";
    }
}

TEST(WorldEffects, TheGridHandsOutTheNineCellsAroundAPoint)
{
    CParticleGrid grid;
    // One system per cell of a 3 x 3 block at the corner, tagged by its cell in Row.
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i)
        {
            auto system = std::make_unique<CParticleSystem>();
            system->Position[0] = 100.0f * float(i) + 50.0f;
            system->Position[2] = 100.0f * float(j) + 50.0f;
            // The tag i * 10 + j records each system's cell in Row, so the order of collection can
            // be read back.
            system->Row = i * 10 + j;
            grid.Add(system.release());
        }
    auto collect = [&](int32_t x, int32_t z)
    {
        grid.CollectVisible(x, z);
        std::vector<int32_t> rows;
        for (CParticleSystem* s = grid.GetFirstVisible(); s; s = grid.GetNextVisible())
            rows.push_back(s->Row);
        return rows;
    };
    // At (0, 0) only the four cells with i and j in 0..1 exist. They are visited with j in the
    // outer loop and i in the inner loop: (0,0), (1,0), (0,1), (1,1).
    EXPECT_EQ(collect(0, 0), (std::vector<int32_t>{0, 10, 1, 11}));
    // At (150, 150) the point is in cell (1, 1), so all nine cells come back in the same order.
    EXPECT_EQ(collect(150, 150), (std::vector<int32_t>{0, 10, 20, 1, 11, 21, 2, 12, 22}));
    EXPECT_TRUE(collect(2150, 500).empty());
    EXPECT_TRUE(collect(-500, 0).empty());
    // After Clear the count is 0 and collecting returns nothing.
    grid.Clear();
    EXPECT_EQ(grid.Count(), 0);
    EXPECT_TRUE(collect(0, 0).empty());
}

TEST(WorldEffects, AreaEffectsStrikeMonstersInRangeAndCharactersOfTheOtherSide)
{
    testkit::EffectRow first(231, {{{0, 0.0f}}});
    testkit::EffectRow spread(30, {{{0, 0.0f}}});
    const struct
    {
        int32_t row;
        float range;
        int32_t want;
    } cases[] = {
        {231, 50.0f, 1 + 1}, // only the lower id of the two monsters within 1.0, and the enemy
        {30, 50.0f, 3 + 1},  // every monster in range, and the enemy
        {30, 0.5f, 1},       // only the monster under the point
        {-1, 50.0f, 0},
    };
    for (const auto& c : cases)
    {
        testkit::SmallWorld world;
        world.Monster(9, 100.5f, 100.0f);
        world.Monster(4, 100.0f, 100.8f);
        world.Monster(7, 120.0f, 100.0f);
        world.Monster(8, 300.0f, 100.0f); // out of range
        world.Character(1, 110.0f, 1.0f, 100.0f, [](CCharacter& ch) { ch.Faction = 1; });
        world.Character(2, 110.0f, 1.0f, 100.0f, [](CCharacter& ch) { ch.Faction = 0; }); // own side
        // The point (100, 55, 100) is 0.5 from monster 9, 0.8 from monster 4, 20 from monster 7
        // and 200 from monster 8. Both characters stand 10 away, and only the character of faction
        // 1 counts.
        world->ApplyAreaEffectToMonsters(0, 100.0f, 55.0f, 100.0f, c.range, c.row, 0);
        EXPECT_EQ(world->LiveEffects.GetCount(), c.want) << c.row << " " << c.range;
        if (c.row == 231)
        {
            world->LiveEffects.First();
            EXPECT_FLOAT_EQ(world->LiveEffects.Current()->Position[0], 100.0f) << "monster 4 goes first";
        }
    }
}

TEST(WorldEffects, MapEffectsGoToTheGridAtTheirOwnHeight)
{
    testkit::EffectRow library(1, {{{0, 0.25f}, {1, 0.5f}}, {{1, 0.0f}}});
    testkit::SmallWorld world;
    const float at[3] = {150, 7, 250};
    // Entry 0 has two pairs and gives two systems. Entry 5 is past the end and uses entry 1's
    // single pair. All three land in cell (1, 2), the cell of (150, 250).
    world->SpawnMapEffect(0, at, kFacing, kUp);
    world->SpawnMapEffect(5, at, kFacing, kUp); // the last entry
    EXPECT_EQ(world->ParticleGrid.Count(), 3);
    EXPECT_EQ(world->ParticleGrid.CellCount(1, 2), 3);
    world->ParticleGrid.CollectVisible(150, 250);
    CParticleSystem* s = world->ParticleGrid.GetFirstVisible();
    ASSERT_NE(s, nullptr);
    // Map effects keep the point's own height, unlike spawned sets, which are lowered by 0.9.
    EXPECT_FLOAT_EQ(s->Position[1], 7.0f);
    EXPECT_FLOAT_EQ(s->StartDelay, 0.25f);
    EXPECT_EQ(s->Row, 1);

    // SpawnEffect adds a single system to LiveEffects, lowered by 0.9. Index 99 is not clamped the
    // way map effects are, and nothing spawns for it.
    world->SpawnEffect(1, 0, at, kFacing, kUp);
    ASSERT_EQ(world->LiveEffects.GetCount(), 1);
    world->LiveEffects.First();
    EXPECT_FLOAT_EQ(world->LiveEffects.Current()->Position[1], 7.0f - 0.9f);
    world->SpawnEffect(1, 99, at, kFacing, kUp); // no such definition
    world->SpawnEffect(-1, 0, at, kFacing, kUp);
    EXPECT_EQ(world->LiveEffects.GetCount(), 1);
}

TEST(WorldEffects, CharacterEffectsFollowTheCharacterAndEndWithTheirSystems)
{
    testkit::EffectRow row(22, {{{0, 0.0f}}}, 1, 0.01f);
    CCharacter character;
    character.Position[0] = 5.0f;
    character.AttachEffect(22, 0, 0.0f);
    character.AttachBodyEffect(22, 0);
    ASSERT_EQ(character.EffectsWorld.GetCount(), 1);
    ASSERT_EQ(character.EffectsBoneA.GetCount(), 1);
    character.Position[0] = 9.0f;
    character.RenderParticles();
    character.EffectsWorld.First();
    // RenderParticles copies the character's current position into its feet effects.
    EXPECT_FLOAT_EQ(character.EffectsWorld.Current()->Position[0], 9.0f) << "carried along at draw time";

    // Updated until they report their end, the systems are deleted.
    const GfxMatrix world(1.0f);
    const float savedElapsed = FrameElapsed;
    FrameElapsed = 0.05f;
    // The loop stops at 2000 frames of 0.05, so a system that never ends makes the expectations
    // fail rather than hang the test. FrameElapsed is restored afterwards.
    for (int frame = 0;
         frame < 2000 && character.EffectsWorld.GetCount() + character.EffectsBoneA.GetCount() > 0; ++frame)
    {
        character.UpdateParticles();
        character.UpdateBoneEffects(nullptr, 0, world);
    }
    FrameElapsed = savedElapsed;
    EXPECT_EQ(character.EffectsWorld.GetCount(), 0);
    EXPECT_EQ(character.EffectsBoneA.GetCount(), 0);
    // When EffectsBoneA's systems end, EffectsBoneB empties with them.
    EXPECT_EQ(character.EffectsBoneB.GetCount(), 0);
}

} // namespace
