// A flying arrow drawn on the OpenGL device under the offscreen driver and read back from above:
// the sample arrow lies along its flight, wherever the flight points.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "actors/CArrow.h"
#include "engine/SAIndex.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ItemModelWriter.h"

namespace
{

constexpr int kArrowFrameSize = 128;
constexpr uint32_t kArrowBackground = 0xFF204080;
// The view spans a unit: the sample arrow, 0.8 long and 0.02 thick, covers most of it.
constexpr float kPixelsPerUnit = float(kArrowFrameSize);

class ArrowFrameCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kArrowFrameSize, kArrowFrameSize);
        mkdata::DataFolder folder;
        mkdata::WriteItemModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ASSERT_TRUE(CArrow::LoadModel());
        TheRenderer.clearColour = kArrowBackground;
    }
    void TearDown() override
    {
        CArrow::ReleaseModel();
        SAFreeIndex();
        RendererFixture::TearDown();
    }

    // Looking down on the arrow from above, +z up the screen and +x to the right.
    static glm::mat4 View()
    {
        return glm::lookAtLH(glm::vec3(0, 20, 0), glm::vec3(0, 0, 0), glm::vec3(0, 0, 1));
    }
    static glm::mat4 Projection() { return glm::orthoLH_ZO(-0.5f, 0.5f, -0.5f, 0.5f, 0.1f, 100.0f); }

    std::vector<uint32_t> Frame(CArrow& arrow)
    {
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        GfxDevice* d = TheRenderer.Device();
        d->SetTransform(GFX_TS_VIEW, View());
        d->SetTransform(GFX_TS_PROJECTION, Projection());
        arrow.Render(1);
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        return px;
    }
};

TEST_F(ArrowFrameCheck, TheArrowLiesAlongItsFlight)
{
    // GLM puts the origin at the middle of the frame and the flight's direction along the window
    // axis it projects to; every covered pixel lies on that line, and the covered run is the
    // arrow's length.
    for (float degrees : {0.0f, 30.0f, 90.0f, 135.0f, 200.0f, 300.0f})
    {
        SCOPED_TRACE(degrees);
        const float a = glm::radians(degrees);
        CArrow arrow;
        arrow.Direction[0] = std::cos(a);
        arrow.Direction[1] = 0.0f;
        arrow.Direction[2] = std::sin(a);
        arrow.Progress = 30.0f;
        const std::vector<uint32_t> px = Frame(arrow);
        ASSERT_EQ(px.size(), size_t(kArrowFrameSize * kArrowFrameSize));

        const glm::vec4 viewport(0, 0, kArrowFrameSize, kArrowFrameSize);
        const glm::vec3 o = glm::projectZO(glm::vec3(0, 0, 0), View(), Projection(), viewport);
        const glm::vec3 e = glm::projectZO(glm::vec3(arrow.Direction[0], 0, arrow.Direction[2]), View(),
                                           Projection(), viewport);
        // Window rows run downward.
        const glm::vec2 centre(o.x, float(kArrowFrameSize) - o.y);
        const glm::vec2 along = glm::normalize(glm::vec2(e.x - o.x, o.y - e.y));
        int covered = 0;
        float farthest = 0.0f, across = 0.0f;
        for (int y = 0; y < kArrowFrameSize; ++y)
            for (int x = 0; x < kArrowFrameSize; ++x)
            {
                if ((px[size_t(y * kArrowFrameSize + x)] & 0xFFFFFF) == (kArrowBackground & 0xFFFFFF))
                    continue;
                ++covered;
                const glm::vec2 p = glm::vec2(float(x) + 0.5f, float(y) + 0.5f) - centre;
                const float t = glm::dot(p, along);
                farthest = std::max(farthest, std::fabs(t));
                across = std::max(across, glm::length(p - t * along));
            }
        ASSERT_GT(covered, 0) << "drawn";
        EXPECT_LE(across, 3.0f) << "off the flight line";
        EXPECT_NEAR(farthest, 0.4f * kPixelsPerUnit, 2.0f) << "half the arrow on each side of its place";
    }
}

} // namespace
