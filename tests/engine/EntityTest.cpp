// Placed scenery: placement and bounds, the mesh-backed queries, doors, the procedural motion and
// the flip-book, on the recording device; matrices against GLM.
#include "engine/SEntAnimate.h"
#include "engine/SEntAnimation.h"
#include "engine/SEntDoor.h"
#include "engine/SEntSadari.h"
#include "engine/SEntStatic.h"

#include <gtest/gtest.h>

#include <random>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/SMeshAnimation.h"
#include "engine/SModel.h"
#include "engine/SModelAnimation.h"
#include "engine/SceneMath.h"
#include "tests/engine/EngineTestKit.h"
#include "tools/mkdata/ModelWriter.h"

namespace
{

// Each test gets a -1..1 box model whose collision mesh is the same box, built in memory and
// loaded under the name "box".
class EntityTest : public enginetest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        mkdata::ModelSource source;
        source.box = Unit();
        source.meshes.push_back(mkdata::BoxMesh(source.box, ""));
        source.hasCollision = true;
        source.collision = mkdata::BoxCollision(source.box);
        const std::string bytes = mkdata::EncodeModel(source);
        ASSERT_TRUE(
            model.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "box"));
    }
    static mkdata::ModelBox Unit()
    {
        mkdata::ModelBox b;
        for (int i = 0; i < 3; ++i)
        {
            b.min[i] = -1;
            b.max[i] = 1;
        }
        return b;
    }
    SModel model;
};

// Compares each component on its own within eps, so a small float drift in any axis fails with
// that axis named.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Treats p as a point (w = 1) and drops w after the product, matching TransformCoord for affine
// matrices.
glm::vec3 Apply(const glm::mat4& m, const Vec3& p)
{
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

TEST_F(EntityTest, IdentityPlacementMovesTheModelsCorners)
{
    // Direction is left at its default, so the placement shifts the model by position alone; a new
    // entity starts visible with fade alpha 0.
    SEntStatic e;
    e.position = Vec3(10, 2, -5);
    e.Init(&model);
    Vec3 expected[8];
    MakeBoxCorners(expected, model.box.min, model.box.max);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(e.corners[i], expected[i] + e.position) << i;
    EXPECT_EQ(e.boundingCentre, model.sphere.centre + e.position);
    EXPECT_EQ(e.boundingRadius, model.sphere.radius);
    EXPECT_EQ(e.visible, 1);
    EXPECT_EQ(e.fadeAlpha, 0.0f);
}

// PlacementMatrix builds the basis r = normalize(up × dir), up' = dir × r, so a local point (x, y,
// z) lands at pos + r·x + up'·y + dir·z. The inverse is checked element by element against
// glm::inverse of the same matrix.
TEST_F(EntityTest, PlacementAndInverseAgreeWithGlm)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int i = 0; i < 30; ++i)
    {
        const Vec3 pos(u(rng) * 100, u(rng) * 10, u(rng) * 100);
        // The y part stays small so dir is never close to the up vector, where the cross product
        // used for r would vanish; the x bias keeps dir non-zero.
        const Vec3 dir = glm::normalize(Vec3(u(rng), 0.1f * u(rng), u(rng)) + Vec3(0.01f, 0, 0));
        const GfxMatrix m = PlacementMatrix(pos, dir, Vec3(0, 1, 0));
        // Our row-vector matrix is GLM's column-vector matrix element for element.
        const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0, 1, 0), dir));
        const glm::vec3 up = glm::cross(dir, r);
        const Vec3 p(u(rng), u(rng), u(rng));
        ExpectNear(TransformCoord(p, m), pos + r * p.x + up * p.y + dir * p.z);
        const glm::mat4 inv = glm::inverse(m);
        const GfxMatrix ours = InverseAffine(m);
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                EXPECT_NEAR(ours[a][b], inv[a][b], 1e-3f);
    }
    // A matrix with [2][3] = 1 and [3][3] = 0 has a projective last column, so InverseAffine must
    // return it untouched.
    GfxMatrix projective(1.0f);
    projective[2][3] = 1.0f;
    projective[3][3] = 0.0f;
    EXPECT_EQ(InverseAffine(projective), projective) << "not affine: unchanged";
}

TEST_F(EntityTest, RayPickStopsAtTheWorldBox)
{
    // A collision mesh far outside the model's box: the box test must reject first.
    model.collision.FreeArrays();
    model.collision.ResetCounts();
    ASSERT_TRUE(model.collision.Alloc(3, 1));
    model.collision.vertices[0] = Vec3(-100, 50, 10);
    model.collision.vertices[1] = Vec3(0, 50, -100);
    model.collision.vertices[2] = Vec3(100, 50, 10);
    for (int i = 0; i < 3; ++i)
        model.collision.indices[i] = uint16_t(i);
    model.collision.vertexCount = 3;
    model.collision.triangleCount = 1;
    model.collision.indexCount = 3;
    SEntStatic e;
    e.Init(&model);
    // Downward through the big triangle only.
    EXPECT_FALSE(e.RayPick(Ray{Vec3(30, 80, 0), Vec3(0, -1, 0)}));
    float d = kNoHitDistance;
    Vec3 hit;
    // The rejected sweep must also leave the caller's distance unchanged.
    EXPECT_FALSE(e.SweepSphere(Segment{Vec3(30, 80, 0), Vec3(30, 0, 0)}, d, hit, 1.0f));
    EXPECT_EQ(d, kNoHitDistance);
}

// The segment runs from y 10 to -10 over the centre of the box moved to (5, 0, 5). It meets the
// top face y = 1 after 10 - 1 = 9 units at (5, 1, 5), and the radius of 0, 0.5 or 100 does not
// change either value.
TEST_F(EntityTest, SweepIsBlindToTheRadiusAndFindsTheFace)
{
    struct Case
    {
        float radius;
    } cases[] = {{0.0f}, {0.5f}, {100.0f}};
    SEntStatic e;
    e.position = Vec3(5, 0, 5);
    e.Init(&model);
    for (const Case& c : cases)
    {
        float d = kNoHitDistance;
        Vec3 hit;
        ASSERT_TRUE(e.SweepSphere(Segment{Vec3(5, 10, 5), Vec3(5, -10, 5)}, d, hit, c.radius));
        EXPECT_NEAR(d, 9.0f, 1e-4f);
        ExpectNear(hit, Vec3(5, 1, 5));
        EXPECT_TRUE(e.RayPick(Ray{Vec3(5, 10, 5), Vec3(0, -1, 0)}));
    }
    // A segment passing beside the sphere is rejected; nearer hits only.
    float d = 3.0f;
    Vec3 hit(7, 7, 7);
    EXPECT_FALSE(e.SweepSphere(Segment{Vec3(5, 10, 5), Vec3(5, -10, 5)}, d, hit, 0));
    EXPECT_EQ(hit, Vec3(7, 7, 7));
}

TEST_F(EntityTest, OnlyTheMotionalPropsRejectByBothEndPoints)
{
    SMeshAnimation still;
    // Every motion is switched off, so the prop stays where the plain entity is and the two differ
    // only in how they reject segments.
    still.swingOn = still.orbitOn = still.spinOn = 0;
    still.slideOn = 0;
    SEntAnimate prop;
    prop.Init(&model);
    prop.Init(&still);
    prop.UpdateAnimatedBounds();
    SEntStatic plain;
    plain.Init(&model);
    // Both ends outside the sphere (radius 2), crossing the box.
    const Segment across{Vec3(0, 5, 0), Vec3(0, -5, 0)};
    float d = kNoHitDistance;
    Vec3 hit;
    // Both end points lie 5 from the centre, outside the sphere, so the animated prop rejects
    // without looking at its mesh. The plain entity runs the same segment on the untouched d and
    // finds the box.
    EXPECT_FALSE(prop.SweepSphere(across, d, hit, 0));
    EXPECT_TRUE(plain.SweepSphere(across, d, hit, 0));
}

// The ellipsoid's bottom starts at 1.95 - 0.9 = 1.05, just above the box top at 1. One unit of
// movement reaches the box, so the contact is recorded, yet the call still answers false.
TEST_F(EntityTest, CollideSphereRecordsButAnswersFalse)
{
    SEntStatic e;
    e.Init(&model);
    CollisionPacket packet;
    packet.eRadius = Vec3(0.3f, 0.9f, 0.3f);
    packet.position = Vec3(0, 1.95f, 0);
    packet.movement = Vec3(0, -1, 0);
    packet.basePoint = packet.position / packet.eRadius;
    packet.velocity = packet.movement / packet.eRadius;
    packet.normalizedVelocity = Normalized(packet.velocity);
    packet.nearestDistance = 1e9;
    EXPECT_FALSE(e.CollideSphere(packet));
    EXPECT_TRUE(packet.foundCollision);

    CollisionPacket far = packet;
    // foundCollision is cleared in the copy, so the check below reflects only this call; from y 10
    // the bottom at 9.1 cannot reach the box with one unit of movement.
    far.foundCollision = 0;
    far.position = Vec3(0, 10, 0);
    far.basePoint = far.position / far.eRadius;
    EXPECT_FALSE(e.CollideSphere(far));
    EXPECT_FALSE(far.foundCollision);
}

TEST_F(EntityTest, DoorsOpenAndCloseOnTime)
{
    struct Case
    {
        int type;
        int openMs; // time to open fully
        int stepMs; // a step whose increment is exact in binary
        float limit;
    } cases[] = {{4, 750, 50, 90.0f}, {5, 750, 50, 90.0f}, {0, 3000, 125, 3.0f}, {3, 3000, 125, 3.0f}};
    for (const Case& c : cases)
    {
        SEntDoor door;
        door.type = c.type;
        door.Init(&model);
        ASSERT_TRUE(door.Activate());
        for (int t = c.stepMs; t < c.openMs; t += c.stepMs)
        {
            door.Update(c.stepMs);
            EXPECT_FALSE(door.open) << c.type << " at " << t;
            EXPECT_FALSE(door.Activate()) << "activation while moving does nothing";
        }
        door.Update(c.stepMs);
        EXPECT_TRUE(door.open);
        EXPECT_FALSE(door.moving);
        // Swinging types are checked by angle and sliding types by offset; exact equality holds
        // because each step adds an increment with no rounding.
        EXPECT_EQ(c.type >= 4 ? door.swingAngle : door.slideOffset, c.limit);
        // Auto-close: 30 s after opening it starts closing by itself.
        door.Update(29999);
        EXPECT_FALSE(door.moving);
        door.Update(1);
        EXPECT_TRUE(door.moving);
        // Closing takes as long as opening, in the same steps, and must end exactly at 0.
        for (int t = 0; t < c.openMs; t += c.stepMs)
            door.Update(c.stepMs);
        EXPECT_FALSE(door.open);
        EXPECT_FALSE(door.moving);
        EXPECT_EQ(c.type >= 4 ? door.swingAngle : door.slideOffset, 0.0f);
    }
    // A door of type 8 without Init stays closed even after 100 s of updates following an Activate
    // call.
    SEntDoor stuck;
    stuck.type = 8;
    stuck.Activate();
    stuck.Update(100000);
    EXPECT_FALSE(stuck.open);
}

TEST_F(EntityTest, LinkedDoorsMoveTogether)
{
    SEntDoor a, b, c;
    a.LinkPair(&b);
    EXPECT_EQ(a.nextPartner, &b);
    EXPECT_EQ(b.prevPartner, &a);
    // Activating b also starts a, since the two are linked.
    ASSERT_TRUE(b.Activate());
    EXPECT_TRUE(a.moving);
    EXPECT_TRUE(b.moving);
    // 24 steps of 125 ms make 3000 ms, long enough for both doors to open.
    for (int i = 0; i < 24; ++i)
    {
        a.Update(125);
        b.Update(125);
    }
    EXPECT_TRUE(a.open && b.open);
    ASSERT_TRUE(a.Activate());
    EXPECT_TRUE(a.moving && b.moving);
    // Relinking a to c leaves b alone.
    a.LinkPair(&c);
    EXPECT_EQ(b.prevPartner, nullptr);
    EXPECT_EQ(c.prevPartner, &a);
    {
        SEntDoor gone;
        c.LinkPair(&gone);
    }
    EXPECT_EQ(c.nextPartner, nullptr) << "a destroyed door unlinks itself";
    // Reset on c also clears a's forward link to c and restores openAngle 90 and autoCloseDelay
    // 30000.
    c.Reset();
    EXPECT_EQ(a.nextPartner, nullptr);
    EXPECT_EQ(c.openAngle, 90.0f);
    EXPECT_EQ(c.autoCloseDelay, 30000);
}

TEST_F(EntityTest, DoorMatricesMatchGlm)
{
    SEntDoor door;
    door.position = Vec3(3, 0, 4);
    door.Init(&model);
    const Vec3 p(1, 2, 3);
    struct Case
    {
        int type;
        glm::mat4 local;
    } cases[] = {
        {0, glm::translate(glm::mat4(1),
                           glm::vec3(0, 0, 0) + glm::cross(glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)) * 2.0f)},
        {2, glm::translate(glm::mat4(1), glm::vec3(0, 2, 0))},
        {3, glm::translate(glm::mat4(1), glm::vec3(0, -2, 0))},
        // Quaternion::ToMatrix is GLM's transpose: a turn by the opposite angle.
        {4, glm::rotate(glm::mat4(1), glm::radians(30.0f), glm::vec3(0, 1, 0))},
        {5, glm::rotate(glm::mat4(1), -glm::radians(30.0f), glm::vec3(0, 1, 0))},
        {7, glm::rotate(glm::mat4(1), -glm::radians(30.0f), glm::vec3(1, 0, 0))},
    };
    for (const Case& c : cases)
    {
        door.type = c.type;
        // Slide and swing are both set for every case, so each type must read only its own field.
        door.slideOffset = 2.0f;
        door.swingAngle = 30.0f;
        const glm::vec3 expected = Apply(c.local, p) + door.position;
        ExpectNear(TransformCoord(p, door.GetWorldMatrix()), expected);
    }
}

TEST_F(EntityTest, DefaultMotionStepsEvery33Ms)
{
    SMeshAnimation def;
    SEntAnimate prop;
    prop.Init(&model);
    prop.Init(&def);
    // One step of -1 degree (0.0174533 rad) needs 33 ms in the accumulator: 32 ms gives nothing,
    // and the 33rd millisecond gives one step.
    prop.Update(32);
    EXPECT_EQ(prop.spinAngle, 0.0f);
    prop.Update(1);
    EXPECT_NEAR(prop.spinAngle, -0.0174533f, 1e-7f);
    // 20 + 20 = 40 ms triggers one more step, and the accumulator ends at 0, not 7, so the extra
    // time past 33 ms is dropped rather than carried over.
    prop.Update(20);
    prop.Update(20);
    EXPECT_NEAR(prop.spinAngle, -2 * 0.0174533f, 1e-6f);
    EXPECT_EQ(prop.stepAccumulator, 0);
    // A thousand steps would add up to about -17.5 rad, several full turns, so the angle only
    // stays above -2π because it wraps.
    for (int i = 0; i < 1000; ++i)
        prop.Update(33);
    EXPECT_GT(prop.spinAngle, -6.2831853f) << "wraps at a full turn";
    // The animated matrix spins about z: compare with GLM (transposed quaternion matrix).
    const glm::mat4 ref = glm::rotate(glm::mat4(1), -prop.spinAngle, glm::vec3(0, 0, 1));
    ExpectNear(TransformCoord(Vec3(1, 0, 0), prop.GetWorldMatrix()), Apply(ref, Vec3(1, 0, 0)));
}

TEST_F(EntityTest, SlideRunsToTheEndAndBack)
{
    SMeshAnimation def;
    def.swingOn = def.orbitOn = def.spinOn = 0;
    // Start speed 1, speed factor 1 and distance 3.5, with swing, orbit and spin off, so only the
    // slide along x moves the prop.
    def.slideStartSpeed = 1.0f;
    def.slideSpeedFactor = 1.0f;
    def.slideDistance = 3.5f;
    SEntAnimate prop;
    prop.Init(&model);
    prop.Init(&def);
    for (int i = 0; i < 4; ++i)
        prop.Update(33);
    // Four 33 ms updates bring the offset exactly to the 3.5 limit. The slide then pauses 500 ms
    // and aims back at the origin, and the bounding centre moves with the offset.
    EXPECT_EQ(prop.slideOffset, Vec3(3.5f, 0, 0));
    EXPECT_EQ(prop.slidePauseMs, 500);
    EXPECT_EQ(prop.slideEnd, Vec3(0, 0, 0));
    ExpectNear(prop.boundingCentre, Vec3(3.5f, 0, 0));
}

TEST_F(EntityTest, FlipBookAdvancesAndDraws)
{
    mkdata::AnimatedModelSource source;
    source.box = Unit();
    // Two frames of 100 ms each, with one triangle identical in both frames, so only the frame
    // index and the draw are checked.
    source.frameCount = 2;
    source.frameTime = 100;
    mkdata::AnimatedMeshSource mesh;
    mesh.indices = {0, 1, 2};
    mesh.frames = {{{}, {}, {}}, {{}, {}, {}}};
    mesh.frames[0][1].x = 1;
    mesh.frames[0][2].z = 1;
    mesh.frames[1] = mesh.frames[0];
    source.meshes.push_back(mesh);
    const std::string bytes = mkdata::EncodeAnimatedModel(source);
    SModelAnimation anim;
    ASSERT_TRUE(anim.LoadFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "a"));
    SEntAnimation e;
    e.position = Vec3(1, 0, 0);
    e.Init(&anim);
    // 100 ms is one frame time, so the flip-book moves to frame 1 and draws once through the
    // recording device; the draw's world matrix carries the model origin to position.
    e.UpdateAndRender(100);
    EXPECT_EQ(e.frame, 1);
    ASSERT_FALSE(device.Draws().empty());
    ExpectNear(Apply(device.Draws().back().world, Vec3(0, 0, 0)), e.position);
    // Another 100 ms passes the last frame and wraps back to 0.
    e.Update(100);
    EXPECT_EQ(e.frame, 0);
    CollisionPacket packet;
    // A default packet gets false from the flip-book entity's CollideSphere.
    EXPECT_FALSE(e.CollideSphere(packet));
}

TEST_F(EntityTest, LadderPointsFollowThePlacement)
{
    SEntSadari ladder;
    ladder.position = Vec3(0, 0, 10);
    ladder.direction = Vec3(1, 0, 0);
    ladder.Init(&model);
    ladder.SetClimbPoints();
    // Facing +x, model -z lies at world -x.
    ExpectNear(ladder.foot, Vec3(-1, -1, 10));
    ExpectNear(ladder.head, Vec3(-1, 1, 10));
}

TEST_F(EntityTest, SphereFrustumTest)
{
    Plane planes[6];
    // The other five planes are 1000 away and never reject, so only plane 0 at x = 10 decides each
    // case.
    planes[0] = Plane{1, 0, 0, -10}; // outside beyond x = 10
    for (int i = 1; i < 6; ++i)
        planes[i] = Plane{0, 1, 0, -1000};
    // The centre at 11 is exactly one radius past the plane, so the sphere touches it and still
    // counts as in; at 11.5 it is 1.5 past and falls outside.
    EXPECT_TRUE(IsSphereInFrustum(planes, Sphere{Vec3(11, 0, 0), 1.0f})) << "straddling counts as inside";
    EXPECT_FALSE(IsSphereInFrustum(planes, Sphere{Vec3(11.5f, 0, 0), 1.0f}));
}

} // namespace
