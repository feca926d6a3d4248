// The weapon trail: the spline against scipy's natural cubic spline, the ribbon's strip, alphas
// and ends on the recording backend, and the cases that leave the trail off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "actors/CItem.h"
#include "actors/CSwordEffect.h"
#include "actors/models/BoneMath.h"
#include "actors/models/CAnimation.h"
#include "actors/models/CObjectData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "tests/kit/PythonOracle.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ItemModelWriter.h"

namespace
{

using rendertest::RendererFixture;

// scipy's CubicSpline through (0, y0) .. (n, yn) with natural ends, evaluated on every fifth of
// each unit interval: one line of values per input line.
constexpr const char* kSplineOracle = R"(
import sys
from scipy.interpolate import CubicSpline
for line in open(sys.argv[1]):
    ys = [float(v) for v in line.split()]
    s = CubicSpline(range(len(ys)), ys, bc_type='natural')
    xs = [i + k / 5.0 for i in range(len(ys) - 1) for k in range(5)] + [len(ys) - 1]
    print(' '.join('%.9g' % v for v in s(xs)))
)";

TEST(SolveNaturalSpline, MatchesScipyNaturalCubicSpline)
{
    testkit::TempDir dir;
    // A fixed seed makes the random inputs the same on every run.
    std::srand(50);
    // A straight line through two points, three points, and a constant that must stay flat.
    std::vector<std::vector<float>> inputs = {{0.0f, 1.0f}, {2.0f, -1.0f, 4.0f}, {1, 1, 1, 1, 1}};
    for (int n : {4, 9, 30, 999})
    {
        std::vector<float> ys;
        for (int i = 0; i <= n; ++i)
            ys.push_back(float(std::rand() % 2001 - 1000) / 100.0f);
        inputs.push_back(ys);
    }
    std::ostringstream lines;
    for (const auto& ys : inputs)
    {
        for (float y : ys)
            lines << y << ' ';
        lines << '\n';
    }
    dir.Write("values.txt", lines.str());
    // The script prints one line per input line, in order, so each getline below matches the next
    // input.
    std::istringstream oracle(testkit::RunPython(dir, "spline.py", kSplineOracle, {dir.File("values.txt")}));

    // One array is reused for every input; each solve writes the first n segments.
    static SplineSegment segments[MaxSplinePoints];
    for (const auto& ys : inputs)
    {
        // n + 1 points make n segments.
        const int32_t n = int32_t(ys.size()) - 1;
        ASSERT_TRUE(SolveNaturalSpline(segments, n, ys.data(), 1)) << "n " << n;
        std::string line;
        ASSERT_TRUE(std::getline(oracle, line)) << "scipy gave no line for n " << n;
        std::istringstream expected(line);
        // Five samples per segment at f = 0, 0.2 … 0.8, the same points as the script's i + k / 5.
        for (int32_t i = 0; i < n; ++i)
            for (int k = 0; k < 5; ++k)
            {
                float want = 0.0f;
                ASSERT_TRUE(expected >> want);
                EXPECT_NEAR(segments[i].At(float(k) / 5.0f), want, 2e-4f * std::max(1.0f, std::fabs(want)))
                    << "n " << n << " segment " << i << " f " << k << "/5";
            }
        float last = 0.0f;
        ASSERT_TRUE(expected >> last);
        // The last point, x = n, is the end of the last segment at f = 1.
        EXPECT_NEAR(segments[n - 1].At(1.0f), last, 2e-4f * std::max(1.0f, std::fabs(last)));
    }
    // The stride reads one coordinate of a vector list.
    const float xyz[] = {0, 5, 0, 1, 6, 0, 4, 7, 0};
    // Stride 3 starting at xyz[1] reads 5, 6 and 7. The first segment's a is its value at f = 0,
    // that is 5.
    ASSERT_TRUE(SolveNaturalSpline(segments, 2, &xyz[1], 3));
    EXPECT_FLOAT_EQ(segments[0].a, 5.0f);
    EXPECT_FLOAT_EQ(segments[1].At(1.0f), 7.0f);
    // Zero segments is refused, and so is a count of MaxSplinePoints segments, which needs one
    // point more than the arrays hold.
    EXPECT_FALSE(SolveNaturalSpline(segments, 0, xyz, 1));
    EXPECT_FALSE(SolveNaturalSpline(segments, MaxSplinePoints, xyz, 1));
}

// Two bones: the root at the origin, the blade bone one unit up, turning about y by 0.1 rad a
// frame, so each sampled frame puts the edges somewhere else.
class SwordTrailTest : public RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        // 30 frames with 31 rotation keys (frames 0 to 30), so every whole frame of the animation
        // has a key.
        animation.boneCount = 2;
        animation.frameCount = 30;
        animation.bones.resize(2);
        animation.bones[1].parent = 0;
        animation.bones[1].local = MatrixTranslation(0.0f, 1.0f, 0.0f);
        animation.bones[1].animated = 1;
        for (int f = 0; f <= 30; ++f)
        {
            const GfxMatrix r = MatrixRotationY(0.1f * float(f));
            const BoneQuaternion q = QuaternionFromMatrix(r);
            animation.bones[1].rotationKeys.push_back({f, q.x, q.y, q.z, q.w});
        }
        animation.bones[1].rotationKeyCount = 31;
        // The trail is active only for times after frame 4 and up to frame 16, as the cases below
        // show.
        animation.trailStartFrame = 4.0f;
        animation.trailEndFrame = 16.0f;
        animation.loaded = 1;
        trail.Bone = 1;
        trail.MaxAlpha = 100;
        // The trail colour's bytes 0x20, 0x40 and 0x60 show up as the low 24 bits of every drawn
        // vertex colour.
        trail.Red = 0x20;
        trail.Green = 0x40;
        trail.Blue = 0x60;
        trail.EdgeAHeight = 0.0f;
        trail.EdgeBHeight = 0.0f;
        // Both edges lie along -z of the blade bone, 0.1 and 0.5 from it.
        trail.EdgeADepth = 0.1f;
        trail.EdgeBDepth = 0.5f;
        world = MatrixTranslation(10.0f, 0.0f, -3.0f);
    }
    // This cast holds only because CreateRenderer(true) in SetUp makes the renderer's device the
    // recording one.
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // Edge point (0, 0, -depth) of bone 1 at whole frame `frame`, in the world.
    GfxVector3 EdgeAt(float frame, float depth)
    {
        // The same animation and world as the trail, so the expected points come from the pose the
        // trail would sample.
        animation.SamplePose(frame);
        return Vec3TransformCoord(GfxVector3(0.0f, 0.0f, -depth),
                                  MatrixMultiply(animation.bones[1].pose, world));
    }

    CAnimation animation;
    CSwordEffect trail;
    GfxMatrix world{1.0f};
};

TEST_F(SwordTrailTest, FiveSamplesDrawTwentyOnePointsAsFortyTriangles)
{
    // Time 10.6 with five samples takes frames 10 down to 6.
    trail.Start(&animation, world, 10.6f);
    Recorder().ClearRecording();
    EXPECT_EQ(trail.Render(), 1);
    // 5 samples give (5 − 1) × 5 + 1 = 21 points, 42 strip vertices and 40 triangles.
    EXPECT_EQ(trail.PointCount, 5);
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    const GfxRecordedDraw& draw = Recorder().Draws()[0];
    EXPECT_EQ(draw.type, GFX_PT_TRIANGLESTRIP);
    EXPECT_EQ(draw.primitiveCount, 40u);
    // 24 bytes: three position floats, a 4-byte colour and two texture floats.
    EXPECT_EQ(draw.stride, 24u);
    EXPECT_EQ(draw.fvf, uint32_t(GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1));
    EXPECT_EQ(draw.render[GFX_RS_ZWRITEENABLE], 0u);
    EXPECT_EQ(draw.render[GFX_RS_CULLMODE], uint32_t(GFX_CULL_NONE));
    EXPECT_EQ(draw.render[GFX_RS_LIGHTING], 0u);
    EXPECT_EQ(draw.texture0, nullptr);
    // The draw recorded depth writes off, and afterwards the device has them on again.
    EXPECT_EQ(TheRenderer.Device()->GetRenderState(GFX_RS_ZWRITEENABLE), 1u) << "depth writes back on";

    // Edge A at alpha 10 throughout, edge B rising by 100 / 21 = 4 a point; the texture's u runs
    // along the strip, v across it.
    for (uint32_t i = 0; i < 21; ++i)
    {
        // The colour sits at byte 12 and has alpha in its top byte. Edge B's alpha is 4 × i, so
        // the newest point (i = 20) reaches 80.
        EXPECT_EQ(draw.VertexUint(2 * i, 12), 0x0A204060u) << "edge A point " << i;
        EXPECT_EQ(draw.VertexUint(2 * i + 1, 12), (4u * i) << 24 | 0x204060u) << "edge B point " << i;
        // u = i / 21, so the newest point reaches 20/21, not 1.
        EXPECT_FLOAT_EQ(draw.VertexFloat(2 * i, 16), float(i) / 21.0f);
        EXPECT_FLOAT_EQ(draw.VertexFloat(2 * i + 1, 20), 1.0f);
    }
    // The newest end is the whole frame of the time, the oldest four frames before; the spline
    // passes through every sample.
    const auto expectAt = [&](uint32_t vertex, GfxVector3 want, const char* what)
    {
        EXPECT_NEAR(draw.VertexFloat(vertex, 0), want.x, 1e-4f) << what;
        EXPECT_NEAR(draw.VertexFloat(vertex, 4), want.y, 1e-4f) << what;
        EXPECT_NEAR(draw.VertexFloat(vertex, 8), want.z, 1e-4f) << what;
    };
    // Vertex 40 is point 20, the newest; with five points per frame, points 15, 10 and 0 fall one,
    // two and four frames back.
    expectAt(40, EdgeAt(10.0f, 0.1f), "newest edge A");
    expectAt(41, EdgeAt(10.0f, 0.5f), "newest edge B");
    expectAt(30, EdgeAt(9.0f, 0.1f), "edge A one frame back");
    expectAt(20, EdgeAt(8.0f, 0.1f), "edge A two frames back");
    expectAt(1, EdgeAt(6.0f, 0.5f), "oldest edge B");
}

TEST_F(SwordTrailTest, OutsideTheWindowOrWithBadSamplesOrBoneNothingIsDrawn)
{
    struct Case
    {
        const char* what;
        float time;
        int32_t samples, bone;
        bool active;
    };
    // The window takes times above 4 and up to 16: 4.0 and 16.5 fail and 16.0 passes. One sample
    // is too few, 1001 too many, and bones 2 and -1 fall outside the two-bone skeleton.
    const Case cases[] = {
        {"inside the window", 16.0f, 5, 1, true},
        {"at the window's start", 4.0f, 5, 1, false},
        {"past the window", 16.5f, 5, 1, false},
        {"below frame 4", 3.5f, 5, 1, false},
        {"one sample", 10.0f, 1, 1, false},
        {"more samples than the arrays", 10.0f, 1001, 1, false},
        {"a bone past the skeleton", 10.0f, 5, 2, false},
        {"a negative bone", 10.0f, 5, -1, false},
        {"two samples", 10.0f, 2, 1, true},
    };
    for (const Case& c : cases)
    {
        trail.Samples = c.samples;
        trail.Bone = c.bone;
        trail.Start(&animation, world, c.time);
        // A refused Start leaves Animation null, and Render then draws nothing.
        EXPECT_EQ(trail.Animation != nullptr, c.active) << c.what;
        Recorder().ClearRecording();
        EXPECT_EQ(trail.Render(), c.active ? 1 : 0) << c.what;
        EXPECT_EQ(Recorder().Draws().size(), c.active ? 1u : 0u) << c.what;
    }
    // Window 3..16: time 3.5 lies inside it but below 4.
    animation.trailStartFrame = 3.0f;
    trail.Samples = 5;
    trail.Bone = 1;
    trail.Start(&animation, world, 3.5f);
    EXPECT_EQ(trail.Animation, nullptr);
    // With no animation, Render returns 0.
    trail.Start(nullptr, world, 10.0f);
    EXPECT_EQ(trail.Render(), 0);
    // 1000 samples fit the arrays but not the strip (t > 999): sampled, not drawn.
    animation.trailEndFrame = 2000.0f;
    trail.Samples = 1000;
    trail.Start(&animation, world, 1500.0f);
    Recorder().ClearRecording();
    EXPECT_EQ(trail.Render(), 0);
    // PointCount still records the 1000 samples taken, although the strip is not drawn.
    EXPECT_EQ(trail.PointCount, 1000);
    EXPECT_TRUE(Recorder().Draws().empty());
}

TEST_F(SwordTrailTest, DualBladesCarryATrailOtherWeaponsNone)
{
    // The items' model lists and reflection texture.
    mkdata::DataFolder folder;
    mkdata::WriteItemModels(folder);
    for (const auto& m : folder.Members())
        AddFile(m.path, std::vector<uint8_t>(m.bytes.begin(), m.bytes.end()));
    ASSERT_EQ(LoadItemModelLists(), 1);
    // The destructor frees the item lists even when a failed ASSERT below ends the test early.
    struct ListsBack
    {
        ~ListsBack() { FreeItemModelLists(); }
    } listsBack;
    // Item codes 1, 15 and 65 with the same other arguments: only 15 and 65 get a trail.
    const CItem sword(1, 0, 1, 0), blades(15, 0, 1, 0), claws(65, 0, 1, 0);
    EXPECT_EQ(sword.Trail, nullptr);
    for (const CItem* item : {&blades, &claws})
    {
        ASSERT_NE(item->Trail, nullptr);
        EXPECT_EQ(item->Trail->Samples, 5);
        EXPECT_EQ(item->Trail->MaxAlpha, 100);
        EXPECT_FLOAT_EQ(item->Trail->EdgeADepth, 0.1f);
        EXPECT_FLOAT_EQ(item->Trail->EdgeBDepth, 0.5f);
    }
    CItem item(15, 0, 1, 0);
    // Time 10 falls inside the 4 to 16 window and draws the same 40 triangles; time 20 falls past
    // it and draws nothing.
    item.StartTrail(&animation, world, 10.0f, 1);
    Recorder().ClearRecording();
    item.RenderEffects();
    ASSERT_EQ(Recorder().Draws().size(), 1u);
    EXPECT_EQ(Recorder().Draws()[0].primitiveCount, 40u);
    item.StartTrail(&animation, world, 20.0f, 1);
    Recorder().ClearRecording();
    item.RenderEffects();
    EXPECT_TRUE(Recorder().Draws().empty());
}

} // namespace
