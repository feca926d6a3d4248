// A critical hit number drawn on OpenGL under the offscreen driver and read back: each digit cell
// of the sample sheet shows its own colour, tinted off-white, where a view-facing quad at the
// number's position projects by GLM's own look-at and perspective; the label 0.4 above it.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <cstdlib>
#include <string>
#include <vector>

#include "actors/CHitRender.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "tests/actors/ActorModelKit.h"
#include "tools/mkdata/InterfaceImages.h"

namespace
{

constexpr int kViewWidth = 320, kViewHeight = 240;
constexpr float kFov = 0.7853982f;
const glm::vec3 kEye(0.5f, 1.4f, -3.0f), kTarget(0.0f, 1.0f, 0.0f), kUp(0.0f, 1.0f, 0.0f);

class HitNumberDrawCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        actortest::AddDigitSheet(files);
        CreateRenderer(false, kViewWidth, kViewHeight);
        ASSERT_TRUE(CHitRender::LoadDigits());
        ASSERT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.SetViewMatrix(MatrixLookAtLH(GfxVector3(kEye.x, kEye.y, kEye.z),
                                                 GfxVector3(kTarget.x, kTarget.y, kTarget.z),
                                                 GfxVector3(kUp.x, kUp.y, kUp.z)));
        TheRenderer.SetProjectionEx(float(kViewWidth), float(kViewHeight), kFov, 0.5f, 100.0f);
    }
    void TearDown() override
    {
        TheRenderer.EndFrame();
        CHitRender::ReleaseDigits();
        RendererFixture::TearDown();
    }

    // The pixel a point of the number's view plane lands on: (x, y) along the camera's right and
    // up from `at`, projected by GLM.
    static glm::ivec2 Pixel(const glm::vec3& at, float x, float y)
    {
        const glm::vec3 forward = glm::normalize(kTarget - kEye);
        const glm::vec3 right = glm::normalize(glm::cross(kUp, forward));
        const glm::vec3 up = glm::cross(forward, right);
        const glm::vec3 p = at + x * right + y * up;
        const glm::mat4 clip =
            glm::perspectiveFovLH_ZO(kFov, float(kViewWidth), float(kViewHeight), 0.5f, 100.0f) *
            glm::lookAtLH(kEye, kTarget, kUp);
        const glm::vec4 c = clip * glm::vec4(p, 1.0f);
        return {int((c.x / c.w * 0.5f + 0.5f) * kViewWidth), int((0.5f - c.y / c.w * 0.5f) * kViewHeight)};
    }
    // The sheet colour times the vertex colour, as the blend leaves it over black.
    static uint32_t Tinted(uint32_t texel, uint32_t r, uint32_t g, uint32_t b)
    {
        const uint32_t tr = (texel >> 16) & 0xFF, tg = (texel >> 8) & 0xFF, tb = texel & 0xFF;
        return (tr * r / 255) << 16 | (tg * g / 255) << 8 | (tb * b / 255);
    }
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
                return false;
        return true;
    }
};

TEST_F(HitNumberDrawCheck, DigitColoursWhereTheBillboardProjects)
{
    CHitRender h;
    const glm::vec3 at(-0.2f, 0.7f, 0.3f);
    h.Position[0] = at.x, h.Position[1] = at.y, h.Position[2] = at.z;
    h.Value = 10005;
    h.ResultKind = 1;
    h.DigitHalfWidth = 0.15f;
    h.Render();
    std::vector<uint32_t> pixels;
    uint32_t w = 0, hgt = 0;
    TheRenderer.Device()->ReadBackBuffer(pixels, w, hgt);
    ASSERT_EQ(w, uint32_t(kViewWidth));
    auto colourAt = [&](glm::ivec2 p) { return pixels[size_t(p.y) * w + size_t(p.x)] & 0xFFFFFF; };

    const int digits[5] = {1, 0, 0, 0, 5};
    const float cellMiddle = CHitRender::kCellHeight * 0.15f * 0.5f;
    for (int i = 0; i < 5; ++i)
    {
        const glm::ivec2 p = Pixel(at, (-4.0f + 2.0f * float(i)) * 0.15f, cellMiddle);
        const uint32_t want = Tinted(mkdata::kCountDigitColours[digits[i]], 248, 247, 245);
        EXPECT_TRUE(Near(colourAt(p), want)) << "digit " << i << " at " << p.x << "," << p.y << ": "
                                             << std::hex << colourAt(p) << " for " << want;
    }
    const glm::ivec2 label = Pixel(at + glm::vec3(0.0f, 0.4f, 0.0f), 0.0f, cellMiddle);
    EXPECT_TRUE(Near(colourAt(label), mkdata::kCountCriticalColour & 0xFFFFFF))
        << std::hex << colourAt(label);
    // Between the number and the label, and beyond the last digit, the background stays.
    EXPECT_EQ(colourAt(Pixel(at, 0.0f, 0.38f)), 0u);
    EXPECT_EQ(colourAt(Pixel(at, 5.2f * 0.15f, cellMiddle)), 0u);
}

} // namespace
