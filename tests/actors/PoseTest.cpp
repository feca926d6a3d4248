// Poses and skinning against Eigen, in the row-vector convention (a point is a row vector and
// v x A x B applies A first): key search and interpolation, parents, blending, and the skinned
// positions, normals and projected extents.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <Eigen/Geometry>

#include <cmath>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAnimation.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"

namespace
{

using RowMatrix = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;

// Copies entry by entry with the same row and column index and no transpose, because both sides
// hold matrices in the row-vector convention.
RowMatrix ToEigen(const GfxMatrix& m)
{
    RowMatrix e;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            e(r, c) = m[r][c];
    return e;
}

// The row-vector matrix of a rotation and a translation.
RowMatrix Rigid(const Eigen::Quaternionf& q, const Eigen::Vector3f& t)
{
    // Eigen's rotation matrix is built for column vectors, so its transpose is used to make v x m
    // rotate a row vector. The translation then goes in the bottom row, so m applies the rotation
    // first and the translation second.
    RowMatrix m = RowMatrix::Identity();
    m.topLeftCorner<3, 3>() = q.toRotationMatrix().transpose();
    m.block<1, 3>(3, 0) = t.transpose();
    return m;
}

// Does the reverse of ToEigen, with the same element-for-element copy, so a matrix converted both
// ways comes back unchanged.
GfxMatrix ToGfx(const RowMatrix& e)
{
    GfxMatrix m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = e(r, c);
    return m;
}

void ExpectNear(const GfxMatrix& actual, const RowMatrix& expected, const std::string& what)
{
    // Uses a per-element tolerance of 2e-5, and each failure message names the case and the cell.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected(r, c), 2e-5f) << what << " [" << r << "][" << c << "]";
}

// The angle is 0.3 x frame + 0.1, so frame 0 gives 0.1 rad and no key is the identity. A mix-up of
// the key order would therefore show in the result.
Eigen::Quaternionf KeyRotation(int frame)
{
    // A different turn per key about a tilted axis.
    return Eigen::Quaternionf(
        Eigen::AngleAxisf(0.3f * float(frame) + 0.1f, Eigen::Vector3f(1, 2, 3).normalized()));
}

Eigen::Vector3f KeyPosition(int frame)
{
    // The position is linear in the frame, so a correct lerp between two keys lands on KeyPosition
    // of the fractional frame. For example, frames 3 and 6 at fraction 0.5 give (4.5, 10, -2.25).
    return Eigen::Vector3f(float(frame), 2.0f * float(frame) + 1.0f, -0.5f * float(frame));
}

// One root bone with rotation and position keys at the given frames.
CAnimation Track(const std::vector<int>& frames, int frameCount)
{
    CAnimation a;
    a.frameCount = frameCount;
    a.bones.resize(1);
    a.boneCount = 1;
    for (int f : frames)
    {
        const Eigen::Quaternionf q = KeyRotation(f);
        const Eigen::Vector3f p = KeyPosition(f);
        // Rotation keys store the frame, then x, y, z, w, in the same order as the rotation keys
        // built in the parents test.
        a.bones[0].rotationKeys.push_back({f, q.x(), q.y(), q.z(), q.w()});
        a.bones[0].positionKeys.push_back({f, p.x(), p.y(), p.z()});
    }
    // Both key counts must match the vectors just filled, and animated and loaded are set so that
    // SamplePose treats the bone as keyed.
    a.bones[0].rotationKeyCount = a.bones[0].positionKeyCount = int32_t(frames.size());
    a.bones[0].animated = 1;
    a.loaded = 1;
    return a;
}

TEST(PoseTest, KeySearchAndInterpolationFollowTheRules)
{
    // Each case: the track, the time, and for rotations and positions the key index and the
    // fraction towards the next key (0: the key's value held).
    struct Side
    {
        int key;
        float f;
    };
    // Examples from the table: with keys 0, 3, 6, 9 and t 5.5, both sides start at key 1 (frame 3)
    // with fraction 2.5 / 3. At t 8 the rotation fraction is (8 - 6) / (12 - 6) and the position
    // fraction is (8 - 6) / (9 - 6).
    const struct
    {
        const char* what;
        std::vector<int> frames;
        int frameCount;
        float t;
        Side rotation, position;
    } cases[] = {
        {"inside keys 1..2", {0, 3, 6, 9}, 12, 5.5f, {1, 2.5f / 3}, {1, 2.5f / 3}},
        {"last interval: rotations to frameCount", {0, 3, 6, 9}, 12, 8.0f, {2, 2.0f / 6}, {2, 2.0f / 3}},
        {"past the last key", {0, 3, 6, 9}, 12, 10.0f, {3, 0}, {3, 0}},
        {"every frame, t 9.5 takes frame 8", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 10, 9.5f, {8, 0}, {8, 0}},
        {"the offset of two frames", {0, 3, 6, 9}, 12, 1.5f, {0, 0.5f}, {0, 0.5f}},
        {"one key after t", {5}, 10, 2.0f, {0, 0}, {0, 0}},
        {"first key after t", {4, 8}, 10, 1.0f, {0, 0}, {0, 0}},
        {"frameCount equal to a key's frame", {0, 4}, 0, 2.0f, {0, 0}, {0, 0.5f}},
        {"repeated frames", {0, 5, 5, 9}, 12, 5.5f, {1, 0}, {1, 0}},
    };
    for (const auto& c : cases)
    {
        CAnimation a = Track(c.frames, c.frameCount);
        a.SamplePose(c.t);
        const auto& k = c.frames;
        // Clamps the next key to the last one, so a held last key is slerped or lerped with
        // itself. With fraction 0, the expected value is simply the start key.
        const size_t nr = std::min<size_t>(c.rotation.key + 1, k.size() - 1);
        const size_t np = std::min<size_t>(c.position.key + 1, k.size() - 1);
        const Eigen::Quaternionf q = KeyRotation(k[c.rotation.key]).slerp(c.rotation.f, KeyRotation(k[nr]));
        const Eigen::Vector3f p = KeyPosition(k[c.position.key]) +
                                  (KeyPosition(k[np]) - KeyPosition(k[c.position.key])) * c.position.f;
        ExpectNear(a.bones[0].pose, Rigid(q, p), c.what);
    }
}

TEST(PoseTest, ChildrenFollowTheirParentsAndUnkeyedPartsKeepTheirLocalMatrix)
{
    const Eigen::Quaternionf bindTurn(Eigen::AngleAxisf(0.7f, Eigen::Vector3f::UnitZ()));
    mkdata::AnimationSource src;
    src.frameCount = 10;
    src.bones.resize(3);
    const RowMatrix rootBind = Rigid(Eigen::Quaternionf::Identity(), Eigen::Vector3f(0, 1, 0));
    const RowMatrix childBind = Rigid(bindTurn, Eigen::Vector3f(1, 3, 0));
    // Copies the 16 floats row by row: i / 4 is the row and i % 4 is the column.
    for (int i = 0; i < 16; ++i)
    {
        src.bones[0].bind[i] = rootBind(i / 4, i % 4);
        src.bones[1].bind[i] = childBind(i / 4, i % 4);
        src.bones[2].bind[i] = childBind(i / 4, i % 4);
    }
    const Eigen::Quaternionf q0 = KeyRotation(0), q10 = KeyRotation(10);
    src.bones[0].rotations = {{0, q0.x(), q0.y(), q0.z(), q0.w()}, {10, q10.x(), q10.y(), q10.z(), q10.w()}};
    src.bones[1].parent = 0;
    src.bones[1].positions = {{0, 0, 0, 0}, {10, 0, 4, 0}}; // position keys only
    src.bones[2].parent = 1;                                // no keys at all
    const std::string bytes = mkdata::EncodeAni(src);
    CAnimation a;
    // Round-trips the source through the encoder so that pose building is tested on decoded data.
    // A return of 1 is taken as success.
    ASSERT_EQ(a.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 1);
    a.SamplePose(5.0f);

    // The child's local matrix is its bind relative to its parent's bind, and row-vector order
    // puts the child first.
    const RowMatrix local1 = childBind * rootBind.inverse();
    // The root: rotation keys only, so its bind translation stays.
    const RowMatrix root = Rigid(q0.slerp(0.5f, q10), Eigen::Vector3f(0, 1, 0));
    // Bone 1: position keys only, so its local rotation stays.
    RowMatrix m1 = local1;
    // Position keys (0,0,0) and (0,4,0) give (0,2,0) at t 5. Only the bottom row of the local
    // matrix is replaced.
    m1.block<1, 3>(3, 0) = Eigen::Vector3f(0, 2, 0).transpose();
    const RowMatrix pose1 = m1 * root;
    ExpectNear(a.bones[0].pose, root, "root");
    ExpectNear(a.bones[1].pose, pose1, "position keys only");
    // Bone 2's bind equals bone 1's, so its local matrix is the identity and its pose must equal
    // bone 1's pose.
    ExpectNear(a.bones[2].pose, (childBind * childBind.inverse()) * pose1, "unkeyed child");
}

TEST(PoseTest, BlendingRunsFromTheSampleToTheTargetsRestPose)
{
    CAnimation a = Track({0, 3, 6, 9}, 12);
    // The single key is not what this test checks. The target's local matrix is overwritten below,
    // and the blend goes to that matrix.
    CAnimation target = Track({0}, 1);
    const Eigen::Quaternionf rest(Eigen::AngleAxisf(-1.1f, Eigen::Vector3f(0, 1, 1).normalized()));
    target.bones[0].local = ToGfx(Rigid(rest, Eigen::Vector3f(4, 5, 6)));

    // A separate track gives the plain sample, because BlendPose overwrites a's pose on each call.
    CAnimation sampled = Track({0, 3, 6, 9}, 12);
    sampled.SamplePose(5.5f);
    // The checks at b = 0, 2.5 and 5 expect blend fractions 0, 0.5 and 1 towards the target.
    a.BlendPose(5.5f, 0.0f, target);
    ExpectNear(a.bones[0].pose, ToEigen(sampled.bones[0].pose), "b = 0");
    a.BlendPose(5.5f, 5.0f, target);
    ExpectNear(a.bones[0].pose, Rigid(rest, Eigen::Vector3f(4, 5, 6)), "b = 5");
    // Half-way (b = 2.5): slerp of the two rotations at 0.5, translations averaged.
    a.BlendPose(5.5f, 2.5f, target);
    const Eigen::Quaternionf from = KeyRotation(3).slerp(2.5f / 3, KeyRotation(6));
    const Eigen::Vector3f fromT = KeyPosition(3) + (KeyPosition(6) - KeyPosition(3)) * (2.5f / 3);
    ExpectNear(a.bones[0].pose, Rigid(from.slerp(0.5f, rest), (fromT + Eigen::Vector3f(4, 5, 6)) * 0.5f),
               "b = 2.5");
}

class SkinTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override { CreateRenderer(true); }

    // Two posed bones: bone 0 turned about y and moved, bone 1 turned about x.
    static CAnimation TwoBones()
    {
        CAnimation a;
        a.bones.resize(2);
        a.boneCount = 2;
        a.bones[0].pose = ToGfx(Rigid(Eigen::Quaternionf(Eigen::AngleAxisf(0.5f, Eigen::Vector3f::UnitY())),
                                      Eigen::Vector3f(1, 2, 3)));
        a.bones[1].pose = ToGfx(Rigid(Eigen::Quaternionf(Eigen::AngleAxisf(-0.8f, Eigen::Vector3f::UnitX())),
                                      Eigen::Vector3f(0, -1, 0.5f)));
        return a;
    }
    static mkdata::SkinMeshSource Mesh(float shift)
    {
        mkdata::SkinMeshSource m;
        // Row-major offsets with the translation in the bottom row: bone 0 is shifted by (0, -1,
        // 0) and bone 1 by (2, 0, 0).
        m.boneOffsets = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1},
                         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 0, 0, 1}};
        // weight 1, weight 0, equal bones, a half blend.
        const struct
        {
            float w;
            uint8_t a, b;
        } weights[] = {{1.0f, 0, 1}, {0.0f, 0, 1}, {0.3f, 1, 1}, {0.5f, 0, 1}};
        for (int i = 0; i < 4; ++i)
        {
            mkdata::SkinVertexSource v;
            // The shift moves every vertex along x, which lets the extents test place a second
            // mesh 3 units over. The normal (0, 0.6, 0.8) is unit length.
            v.x = float(i) + shift;
            v.y = 1.0f - float(i);
            v.z = 0.5f * float(i);
            v.nx = 0.0f, v.ny = 0.6f, v.nz = 0.8f;
            v.u = float(i), v.v = 1.0f;
            v.weight = weights[i].w;
            v.firstBone = weights[i].a;
            v.secondBone = weights[i].b;
            m.vertices.push_back(v);
        }
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }
    static RowMatrix VertexMatrix(const mkdata::SkinMeshSource& m, const CAnimation& a, int i)
    {
        const auto& v = m.vertices[i];
        const auto bone = [&](int b)
        {
            RowMatrix offset;
            for (int k = 0; k < 16; ++k)
                offset(k / 4, k % 4) = m.boneOffsets[b][k];
            // The offset is applied before the pose.
            return RowMatrix(offset * ToEigen(a.bones[b].pose));
        };
        // Blends whole matrices linearly: the first bone gets the weight and the second gets 1 -
        // weight. For vertex 3 this is 0.5 x (offset0 x pose0) + 0.5 x (offset1 x pose1).
        return v.weight * bone(v.firstBone) + (1.0f - v.weight) * bone(v.secondBone);
    }
    static std::vector<float> Skinned(int vertices)
    {
        void* p = nullptr;
        // Each vertex is 32 bytes, which is 8 floats: position, normal, then u and v. The floats
        // are copied out before Unlock.
        EXPECT_EQ(TheRenderer.dynamicBufferLit->Lock(0, vertices * 32, &p, GFX_LOCK_READONLY), GFX_OK);
        std::vector<float> f(static_cast<float*>(p), static_cast<float*>(p) + vertices * 8);
        TheRenderer.dynamicBufferLit->Unlock();
        return f;
    }
};

TEST_F(SkinTest, PositionsAndNormalsFollowTheBlendedBoneMatrices)
{
    const CAnimation a = TwoBones();
    const mkdata::SkinMeshSource src = Mesh(0.0f);
    const std::string bytes = mkdata::Encode3dc(src);
    C3DCMesh mesh;
    ASSERT_EQ(mesh.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false), 1);
    mesh.Skin(a);
    const std::vector<float> out = Skinned(4);
    for (int i = 0; i < 4; ++i)
    {
        const RowMatrix m = VertexMatrix(src, a, i);
        const auto& v = src.vertices[i];
        const Eigen::RowVector4f p = Eigen::RowVector4f(v.x, v.y, v.z, 1.0f) * m;
        // The normal uses w = 0 so the bottom-row translation drops out. The expected normal is
        // not renormalized after blending.
        const Eigen::RowVector4f n = Eigen::RowVector4f(v.nx, v.ny, v.nz, 0.0f) * m;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_NEAR(out[i * 8 + c], p(c), 1e-5f) << "vertex " << i;
            EXPECT_NEAR(out[i * 8 + 3 + c], n(c), 1e-5f) << "normal " << i;
        }
        // The texture coordinates must come through exactly, untouched by skinning.
        EXPECT_EQ(out[i * 8 + 6], v.u);
        EXPECT_EQ(out[i * 8 + 7], v.v);
    }
}

TEST_F(SkinTest, ExtentsKeepTheLargestOfEveryMesh)
{
    const CAnimation a = TwoBones();
    const RowMatrix world = Rigid(Eigen::Quaternionf(Eigen::AngleAxisf(0.3f, Eigen::Vector3f::UnitZ())),
                                  Eigen::Vector3f(0, 0, 10));
    // The perspective is built by the library under test and converted, so the expected clip
    // values use the same projection as the mesh.
    const RowMatrix viewProjection = ToEigen(MatrixPerspectiveFovLH(0.8f, 1.25f, 1.0f, 100.0f));
    // All four values start at 0 and are never reset between the two meshes. After the loop they
    // hold the largest result over both meshes, so the second call must keep any larger value from
    // the first.
    float maxX = 0.0f, maxY = 0.0f, measuredX = 0.0f, measuredY = 0.0f;
    float wantX = 0.0f, wantY = 0.0f;
    for (float shift : {0.0f, 3.0f})
    {
        const mkdata::SkinMeshSource src = Mesh(shift);
        const std::string bytes = mkdata::Encode3dc(src);
        C3DCMesh mesh;
        ASSERT_EQ(mesh.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), false), 1);
        mesh.MeasureSkinnedExtent(a, measuredX, measuredY, ToGfx(viewProjection), ToGfx(world));
        mesh.SkinToWorld(a, maxX, maxY, ToGfx(viewProjection), ToGfx(world));
        const std::vector<float> out = Skinned(4);
        for (int i = 0; i < 4; ++i)
        {
            const auto& v = src.vertices[i];
            const Eigen::RowVector4f p =
                Eigen::RowVector4f(v.x, v.y, v.z, 1.0f) * VertexMatrix(src, a, i) * world;
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(out[i * 8 + c], p(c), 1e-4f) << "world position " << i;
            const Eigen::RowVector4f clip = p * viewProjection;
            // The extents are the largest absolute x and y after the divide by w, taken over every
            // vertex of both meshes.
            wantX = std::max(wantX, std::fabs(clip(0) / clip(3)));
            wantY = std::max(wantY, std::fabs(clip(1) / clip(3)));
        }
    }
    EXPECT_NEAR(maxX, wantX, 1e-5f);
    EXPECT_NEAR(maxY, wantY, 1e-5f);
    // Exact equality: measuring without writing the buffer must give the same numbers as
    // SkinToWorld.
    EXPECT_EQ(measuredX, maxX);
    EXPECT_EQ(measuredY, maxY);
}

} // namespace
