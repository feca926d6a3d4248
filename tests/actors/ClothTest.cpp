// The cape simulation: the grid, masses and springs it builds (the springs against a Python
// enumeration of the rule), the cases it refuses, and the step: slices, modes, ground and sphere
// collisions, stretch limits and the reset of a broken cloth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "actors/CCloth.h"
#include "actors/models/CAnimation.h"
#include "tests/actors/ActorModelKit.h"

namespace
{

// A flat cape of rows x cols cells of `cell` units, hanging down from y = 0 in the plane z = 0.
void MakeGrid(CCloth& c, int32_t rows, int32_t cols, int32_t type, float cell = 0.1f)
{
    // Runs first so the fields set below override its defaults; vertices are then appended row by
    // row, column fastest, so vertex r, col has index r·(cols + 1) + col, the same order the tests
    // use to index grid and baseGrid.
    ClothInit(c);
    c.rows = rows;
    c.cols = cols;
    c.clothType = type;
    // Must equal (rows + 1) × (cols + 1) or the build refuses the cloth; for 10 × 5 that is 11 × 6
    // = 66.
    c.vertexCount = (rows + 1) * (cols + 1);
    for (int32_t r = 0; r <= rows; ++r)
        for (int32_t col = 0; col <= cols; ++col)
        {
            CLOTH_MESH_VERTEX v{};
            v.x = float(col) * cell;
            v.y = -float(r) * cell;
            v.u = float(col) / float(cols);
            v.v = float(r) / float(rows);
            c.meshVertices.push_back(v);
        }
    // A single triangle over vertices 0, 1 and the first of row 1 is enough for the build;
    // faceCount and indexCount must agree with it.
    c.meshIndices = {0, 1, uint16_t(cols + 1)};
    c.faceCount = 1;
    c.indexCount = 3;
    c.dataLoaded = 1;
}

class ClothTest : public ::testing::Test
{
protected:
    // Puts the ground far below every grid used here, so only the ground test, which raises it,
    // sees ground contact.
    void SetUp() override { env.groundHeight = -1000.0f; }
    CCloth cloth;
    ClothEnvironment env;
};

TEST_F(ClothTest, SpringsFollowTheRuleAsEnumeratedInPython)
{
    const auto& py = actortest::PythonFixtures::Get("cloth_fixtures.py");
    ASSERT_TRUE(py.ok);
    // The fixture lists one spring per line as row1 col1 row2 col2, in the order the build must
    // produce them.
    std::istringstream lines(py.File("springs.txt"));
    std::vector<std::tuple<int, int, int, int>> expected;
    for (int r1, c1, r2, c2; lines >> r1 >> c1 >> r2 >> c2;)
        expected.emplace_back(r1, c1, r2, c2);

    MakeGrid(cloth, 10, 5, 1);
    ASSERT_EQ(ClothBuild(cloth), 1);
    ASSERT_EQ(cloth.springCount, int32_t(expected.size()));
    std::multiset<std::tuple<int, int, int, int>> pairs;
    // Compares spring by spring, so the order and the direction of each pair matter, not only the
    // set of pairs.
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const CLOTH_SPRING& s = cloth.springs[i];
        EXPECT_EQ(std::make_tuple(s.row1, s.col1, s.row2, s.col2), expected[i]) << "spring " << i;
        pairs.insert(
            std::minmax(std::make_tuple(s.row1, s.col1, 0, 0), std::make_tuple(s.row2, s.col2, 0, 0)).first);
    }
    // The unordered pairs as the rule makes them.
    auto count = [&](int r1, int c1, int r2, int c2)
    {
        int n = 0;
        // Counts a pair in either direction, so a result of 2 means the rule emits the same edge
        // twice.
        for (const CLOTH_SPRING& s : cloth.springs)
            n += (s.row1 == r1 && s.col1 == c1 && s.row2 == r2 && s.col2 == c2) ||
                 (s.row1 == r2 && s.col1 == c2 && s.row2 == r1 && s.col2 == c1);
        return n;
    };
    EXPECT_EQ(count(0, 0, 0, 1), 1) << "horizontal at column 0: once";
    EXPECT_EQ(count(3, 2, 3, 3), 2) << "horizontal from column 1 on: twice";
    EXPECT_EQ(count(0, 2, 1, 2), 1) << "vertical at row 0: once";
    EXPECT_EQ(count(0, 1, 1, 0), 0) << "the one diagonal never made";
    EXPECT_EQ(count(2, 2, 3, 1), 2);
    // The first spring's rest length equals the 0.1 cell spacing of the grid.
    EXPECT_FLOAT_EQ(cloth.springs[0].restLength, 0.1f);
    EXPECT_FLOAT_EQ(cloth.springs[0].stiffness, 500.0f);
    EXPECT_FLOAT_EQ(cloth.springs[0].damping, 1.0f);
}

TEST_F(ClothTest, BuildPlacesParticlesWithMassesByWeight)
{
    MakeGrid(cloth, 10, 5, 1);
    ASSERT_EQ(ClothBuild(cloth), 1);
    // 11 rows of 6 particles.
    ASSERT_EQ(cloth.grid.size(), 66u);
    const CLOTH_PARTICLE& p13 = cloth.grid[13];
    EXPECT_FLOAT_EQ(p13.x, 0.1f) << "index 13 is row 2, column 1";
    EXPECT_FLOAT_EQ(p13.y, -0.2f);
    // A total of 0.5 divided by 2 × 10 × 5 = 100 and then by 3; each expected mass is this unit
    // times the weight listed below, e.g. (4, 0) at weight 6 gives 0.01.
    const float unit = 0.5f / (2 * 10 * 5) / 3.0f;
    const struct
    {
        int r, c, weight;
    } masses[] = {{0, 0, 1},  {10, 5, 1}, {10, 0, 2}, {0, 5, 2}, {0, 2, 3},
                  {10, 3, 3}, {4, 0, 6},  {4, 5, 6},  {5, 2, 6}};
    for (const auto& m : masses)
    {
        // baseGrid is indexed r × 6 + c on this 6-column grid.
        const CLOTH_PARTICLE& p = cloth.baseGrid[size_t(m.r * 6 + m.c)];
        EXPECT_FLOAT_EQ(p.mass, unit * float(m.weight)) << m.r << "," << m.c;
        EXPECT_FLOAT_EQ(p.inverseMass, 1.0f / p.mass);
    }
    MakeGrid(cloth, 4, 3, 0);
    ASSERT_EQ(ClothBuild(cloth), 1);
    // baseGrid[5] is row 1, column 1 of the 4 × 3 grid; the divisor stays 40 although 2 × 4 × 3
    // would give 24.
    EXPECT_FLOAT_EQ(cloth.baseGrid[5].mass, 0.5f / 40.0f * 6.0f / 3.0f)
        << "type 0 masses do not depend on the grid";
    // The 0.1 cell spacing times 1.5.
    EXPECT_NEAR(cloth.upLinks[5].maxLength, 0.15, 1e-6) << "stretch factor 1.5";
}

TEST_F(ClothTest, BuildRefusesWhatTheBuffersAndTablesCannotHold)
{
    const struct
    {
        const char* what;
        void (*spoil)(CCloth&);
    } cases[] = {
        {"no data", [](CCloth& c) { c.dataLoaded = 0; }},
        {"rows 0", [](CCloth& c) { c.rows = 0; }},
        {"vertexCount not (rows + 1) x (cols + 1)", [](CCloth& c) { c.vertexCount -= 1; }},
        {"more columns than the rigid drawing holds",
         [](CCloth& c)
         {
             // 2 × 101 = 202 vertices, so the vertex count check passes and only the column limit
             // can refuse it.
             c.rows = 1;
             c.cols = 100;
             c.vertexCount = 202;
             c.meshVertices.resize(202);
         }},
        {"more vertices than the dynamic buffer",
         [](CCloth& c)
         {
             // 201 × 51 = 10251 vertices with a matching count, so the refusal comes from the
             // buffer size alone.
             c.rows = 200;
             c.cols = 50;
             c.vertexCount = 201 * 51;
             c.meshVertices.resize(201 * 51);
         }},
        {"an emblem patch past the last row",
         [](CCloth& c)
         {
             // A 4-row grid has rows 0 to 4; row 4 plus a half-height of 1 reaches row 5.
             c.emblemRow = 4;
             c.emblemHalfRows = 1;
         }},
        {"an emblem patch left of column 0", [](CCloth& c) { c.emblemHalfCols = 1; }},
        {"cloth type 2", [](CCloth& c) { c.clothType = 2; }},
        {"look code 16", [](CCloth& c) { c.lookCode = 16; }},
        {"look code -1", [](CCloth& c) { c.lookCode = -1; }},
    };
    for (const auto& c : cases)
    {
        // Rebuilt for each case so that only one field is spoiled at a time.
        MakeGrid(cloth, 4, 3, 0);
        c.spoil(cloth);
        EXPECT_EQ(ClothBuild(cloth), 0) << c.what;
        // A refused build leaves no particles, and the step and pin calls below run against that
        // empty grid.
        EXPECT_TRUE(cloth.grid.empty()) << c.what;
        ClothStep(cloth, env, 0.1f, 0); // harmless without particles
        ClothPinParticle(cloth, env.attach, 0);
    }
    MakeGrid(cloth, 4, 3, 0);
    cloth.emblemRow = 2;
    cloth.emblemCol = 1;
    cloth.emblemHalfRows = 2;
    cloth.emblemHalfCols = 1;
    // Rows 2 ± 2 span 0 to 4 and columns 1 ± 1 span 0 to 2, reaching the top, bottom and left
    // edges of the 4 × 3 grid without crossing them.
    EXPECT_EQ(ClothBuild(cloth), 1) << "a patch that touches the edges fits";
}

// Speed after a step of a cloth falling freely (no pins): each slice of a type-0 cloth adds
// 0.0005 s of gravity (100 units/s^2).
float FallSpeedAfter(CCloth& cloth, const ClothEnvironment& env, float dt)
{
    // 3 particles per row, so grid[4] is the centre, row 1, column 1.
    MakeGrid(cloth, 2, 2, 0);
    EXPECT_EQ(ClothBuild(cloth), 1);
    // Nothing is pinned, so the centre falls freely; its downward speed is returned as a positive
    // number.
    ClothStep(cloth, env, dt, 1);
    return -cloth.grid[4].vy;
}

TEST_F(ClothTest, EachFrameRunsItsSlicesUpToTwenty)
{
    const struct
    {
        float dt;
        int slices;
    } cases[] = {{0.0f, 1},   {0.012f, 3}, {0.005f, 1}, {0.016f, 4},
                 {10.0f, 20}, {-1.0f, 1},  {NAN, 1},    {INFINITY, 1}};
    // The slice count is dt / 0.005 rounded up, at least 1 and at most 20: 0.012 gives 2.4, so 3;
    // 0.016 gives 3.2, so 4; 10 gives 2000, capped at 20; zero, negative, NaN and infinite steps
    // run one slice. Each slice adds 0.05 of speed, with 0.001 of tolerance per slice.
    for (const auto& c : cases)
        EXPECT_NEAR(FallSpeedAfter(cloth, env, c.dt), 0.05f * float(c.slices), 0.001f * float(c.slices))
            << "dt " << c.dt;
}

TEST_F(ClothTest, ModeTwoSnapsToTheRestShapeAtTheOffset)
{
    MakeGrid(cloth, 3, 2, 1);
    ASSERT_EQ(ClothBuild(cloth), 1);
    // A first mode-1 step moves the particles off their rest shape, so the snap below has
    // something to undo.
    ClothStep(cloth, env, 0.05f, 1);
    ClothSetOffset(cloth, 10.0f, 5.0f, -2.0f);
    ClothStep(cloth, env, 0.05f, 2);
    for (size_t i = 0; i < cloth.grid.size(); ++i)
    {
        const CLOTH_PARTICLE& p = cloth.grid[i];
        EXPECT_FLOAT_EQ(p.x, 10.0f + cloth.baseGrid[i].x0);
        EXPECT_FLOAT_EQ(p.y, 5.0f + cloth.baseGrid[i].y0);
        EXPECT_FLOAT_EQ(p.z, -2.0f + cloth.baseGrid[i].z0);
        // Mode 2 also clears every velocity.
        EXPECT_EQ(p.vx + p.vy + p.vz, 0.0f);
        // baseGrid follows the snapped positions.
        EXPECT_FLOAT_EQ(cloth.baseGrid[i].y, p.y);
    }
}

TEST_F(ClothTest, GroundLiftsParticlesInModeZeroOnly)
{
    for (int32_t mode : {0, 1})
    {
        // Rebuilt for each mode so that both passes start from the same rest shape.
        MakeGrid(cloth, 2, 2, 0);
        ASSERT_EQ(ClothBuild(cloth), 1);
        env.groundHeight = -0.2f + 0.3f; // the bottom row lies 0.3 below the ground
        cloth.mode = mode;
        ClothCollide(cloth, env);
        // grid[7] is row 2, column 1, built at y -0.2.
        const float y = cloth.grid[7].y;
        if (mode == 0)
            EXPECT_FLOAT_EQ(y, 0.105f) << "0.005 above the ground";
        else
            EXPECT_FLOAT_EQ(y, -0.2f) << "mode 1 has no collisions";
    }
}

// A skeleton of six bones, all at `at`.
CAnimation SkeletonAt(float x, float y, float z)
{
    CAnimation a;
    a.boneCount = 6;
    a.bones.resize(6);
    for (auto& b : a.bones)
        b.pose = MatrixTranslation(x, y, z);
    return a;
}

TEST_F(ClothTest, SpheresReportPenetrationsAndTouches)
{
    MakeGrid(cloth, 2, 2, 0);
    cloth.lookCode = 0; // A: bone 1, 0.25; B: bone 3, 0; C: bone 4, 0.15; D: bone 5, 0
    ASSERT_EQ(ClothBuild(cloth), 1);
    cloth.mode = 0;
    const CAnimation inside = SkeletonAt(0.1f, -0.1f, 0.0f); // particle (1, 1) at the centre
    ClothSetSkeleton(cloth, &inside);
    EXPECT_EQ(ClothCollide(cloth, env), -1) << "the particles lie inside spheres A and C";
    // The first recorded contact is on row 0.
    EXPECT_EQ(cloth.contacts[0].row, 0);
    EXPECT_FLOAT_EQ(cloth.contacts[0].radius, 0.15f) << "C is tested before A";

    // Radius 0 (spheres B and D of look code 0 only): a touch within 0.01, never a penetration.
    cloth.lookCode = 0;
    CAnimation far = SkeletonAt(50.0f, 50.0f, 50.0f);
    far.bones[5].pose = MatrixTranslation(0.105f, -0.1f, 0.0f); // D, 0.005 from particle (1, 1)
    ClothSetSkeleton(cloth, &far);
    EXPECT_EQ(ClothCollide(cloth, env), 1);
    EXPECT_EQ(cloth.contacts[0].row, 1);
    EXPECT_EQ(cloth.contacts[0].col, 1);
    // The particle at x 0.1 lies 0.005 left of D at x 0.105, so the vector from D's centre points
    // along -x.
    EXPECT_FLOAT_EQ(cloth.contacts[0].x, -1.0f) << "the unit vector from the centre";
    far.bones[5].pose = MatrixTranslation(0.1f, -0.1f, 0.0f); // exactly on it: distance taken as 0.1
    // With D exactly on the particle, neither a touch nor a penetration is reported.
    EXPECT_EQ(ClothCollide(cloth, env), 0);

    // A skeleton without the bones skips those spheres.
    CAnimation shortPose = SkeletonAt(0.1f, -0.1f, 0.0f);
    // Only bone 0 counts, and the spheres hang on bones 1, 3, 4 and 5, so none is tested even
    // though every bone sits on particle (1, 1).
    shortPose.boneCount = 1;
    ClothSetSkeleton(cloth, &shortPose);
    EXPECT_EQ(ClothCollide(cloth, env), 0);
}

TEST_F(ClothTest, StretchLimitsOfBothTypes)
{
    // Type 0: a particle at twice its build distance is pulled back to 1.5 times it.
    MakeGrid(cloth, 2, 1, 0);
    ASSERT_EQ(ClothBuild(cloth), 1);
    ClothPinParticle(cloth, env.attach, 0); // at the origin, where it was built
    // grid[2] is row 1, column 0, built 0.1 below the pin; -0.2 is twice that distance.
    cloth.grid[2].y = -0.2f;
    ClothSubStepType0(cloth, env, 0.0f); // no forces: only the limit
    // 1.5 × 0.1 = 0.15 below the pin.
    EXPECT_NEAR(cloth.grid[2].y, -0.15f, 1e-6);

    // Type 1: farther than 50 times the build distance: halfway up and stopped.
    MakeGrid(cloth, 2, 1, 1);
    ASSERT_EQ(ClothBuild(cloth), 1);
    env.attach = GfxMatrix(1.0f);
    // With the identity matrix, pinning particle 2 (row 1, column 0) puts it at the origin.
    ClothPinParticle(cloth, env.attach, 2);
    // grid[4] is row 2, column 0, built 0.1 below the pin; at -6.1 it lies beyond 50 × 0.1 = 5.
    cloth.grid[4].y = -0.1f - 6.0f;
    cloth.grid[4].vy = -3.0f;
    cloth.mode = 1;
    ClothSubStepType1(cloth, env, 0.0005f);
    // Halfway from the pin at 0 to -6.1 is -3.05, and the downward velocity is zeroed.
    EXPECT_NEAR(cloth.grid[4].y, -3.05f, 1e-5);
    EXPECT_EQ(cloth.grid[4].vy, 0.0f);
}

TEST_F(ClothTest, ABrokenClothReturnsToItsRestShape)
{
    MakeGrid(cloth, 2, 1, 0);
    ASSERT_EQ(ClothBuild(cloth), 1);
    ClothSetOffset(cloth, 1.0f, 2.0f, 3.0f);
    env.attach = MatrixTranslation(0.0f, 25.0f, 0.0f);
    ClothPinParticle(cloth, env.attach, 0); // (0, 0) 25 above (1, 0)
    // The pin lies far beyond every stretch limit, so the step rebuilds the rest shape at the
    // offset: (1, 0) ends 0.1 below y 2 and (2, 1) 0.1 right of x 1.
    ClothStep(cloth, env, 0.001f, 1);
    EXPECT_FLOAT_EQ(cloth.grid[2].y, 2.0f - 0.1f);
    EXPECT_FLOAT_EQ(cloth.grid[5].x, 1.0f + 0.1f);
    EXPECT_FLOAT_EQ(cloth.baseGrid[5].y, 2.0f - 0.2f);
}

TEST_F(ClothTest, TheRestShapeTurnsWithTheCharacter)
{
    // A character turned half round about the vertical (its world matrix while stepping): a broken
    // cape comes back behind its pins as they are turned, not in the model's axes.
    MakeGrid(cloth, 2, 1, 0);
    ASSERT_EQ(ClothBuild(cloth), 1);
    ClothSetOffset(cloth, 1.0f, 2.0f, 3.0f);
    // The identity with x and z negated is a half turn about the vertical, lifted 25.
    GfxMatrix turned(1.0f);
    turned[0][0] = -1.0f;
    turned[2][2] = -1.0f;
    turned[3][1] = 25.0f;
    env.attach = turned;
    ClothPinParticle(cloth, env.attach, 0); // (0, 0) 25 above (1, 0)
    // The stepping matrix keeps the turn but moves to the offset (1, 2, 3).
    env.attach = turned;
    env.attach[3][0] = 1.0f;
    env.attach[3][1] = 2.0f;
    env.attach[3][2] = 3.0f;
    ClothStep(cloth, env, 0.001f, 1);
    // Turned half round, column 1 lies 0.1 to the left of the offset, at x 0.9, instead of to the
    // right.
    EXPECT_FLOAT_EQ(cloth.grid[5].x, 1.0f - 0.1f);
    EXPECT_FLOAT_EQ(cloth.grid[5].y, 2.0f - 0.2f);
    EXPECT_FLOAT_EQ(cloth.baseGrid[3].x, 1.0f - 0.1f);
    EXPECT_FLOAT_EQ(cloth.baseGrid[3].z, 3.0f);
}

TEST_F(ClothTest, CoincidentParticlesAddNoForceAndNoNaN)
{
    MakeGrid(cloth, 2, 1, 1);
    ASSERT_EQ(ClothBuild(cloth), 1);
    // Puts a zero-length spring between the two particles.
    cloth.grid[3] = cloth.grid[2]; // (1, 1) onto (1, 0)
    ClothStep(cloth, env, 0.05f, 1);
    for (const CLOTH_PARTICLE& p : cloth.grid)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}

TEST_F(ClothTest, PinsOutsideTheGridAreSkipped)
{
    MakeGrid(cloth, 2, 1, 0);
    ASSERT_EQ(ClothBuild(cloth), 1);
    env.attach = MatrixTranslation(4.0f, 5.0f, 6.0f);
    // A 2 × 1 grid has 6 particles, indices 0 to 5, so 6 and -1 lie outside it.
    ClothPinParticle(cloth, env.attach, 6);
    ClothPinParticle(cloth, env.attach, -1);
    for (const CLOTH_PARTICLE& p : cloth.grid)
        EXPECT_EQ(p.pinned, 0);
    ClothPinParticle(cloth, env.attach, 5);
    EXPECT_EQ(cloth.grid[5].pinned, 1);
    // A pin moves the particle to the matrix's translation.
    EXPECT_FLOAT_EQ(cloth.grid[5].z, 6.0f);
}

} // namespace

namespace
{

// The 4 x 3 cape of the Python reference: x = 0.1 c, y = -0.12 r, z = 0.02 r c.
void MakeReferenceCape(CCloth& c, int32_t type)
{
    MakeGrid(c, 4, 3, type);
    for (int32_t r = 0; r <= 4; ++r)
        for (int32_t col = 0; col <= 3; ++col)
        {
            // This 4 × 3 grid has 4 particles per row.
            CLOTH_MESH_VERTEX& v = c.meshVertices[size_t(r * 4 + col)];
            v.x = 0.1f * float(col);
            v.y = -0.12f * float(r);
            // z grows with r·c, so the cape does not start flat.
            v.z = 0.02f * float(r * col);
        }
}

TEST_F(ClothTest, TwentySlicesFollowADoublePrecisionReference)
{
    const auto& py = actortest::PythonFixtures::Get("cloth_fixtures.py");
    ASSERT_TRUE(py.ok);
    for (int32_t type : {0, 1})
    {
        SCOPED_TRACE(type);
        MakeReferenceCape(cloth, type);
        ASSERT_EQ(ClothBuild(cloth), 1);
        for (int32_t col = 0; col <= 3; ++col)
        {
            // Each top-row particle is pinned where it was built.
            env.attach = MatrixTranslation(0.1f * float(col), 0.0f, 0.0f);
            ClothPinParticle(cloth, env.attach, col);
        }
        env.windDirection[0] = 0.3f, env.windDirection[2] = 0.2f;
        env.windStrength = 0.5f;
        ClothStep(cloth, env, 0.0999f, 1); // 19.98 slices: 20
        std::istringstream reference(py.File("reference" + std::to_string(type) + ".txt"));
        for (const CLOTH_PARTICLE& p : cloth.grid)
        {
            double x = 0, y = 0, z = 0;
            // The reference gives x y z for each particle, in grid order.
            ASSERT_TRUE(reference >> x >> y >> z);
            // A tolerance of 1e-4, scaled by the value's size once that passes 1.
            EXPECT_NEAR(p.x, x, 1e-4 * std::max(1.0, std::fabs(x)));
            EXPECT_NEAR(p.y, y, 1e-4 * std::max(1.0, std::fabs(y)));
            EXPECT_NEAR(p.z, z, 1e-4 * std::max(1.0, std::fabs(z)));
        }
    }
}

} // namespace
