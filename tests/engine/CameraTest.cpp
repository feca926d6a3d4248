// The engine camera against GLM's left-handed look-at and zero-to-one perspective, its frustum,
// and the device holder's capabilities.
#include "engine/SCamera.h"
#include "engine/SGraphic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/RecordingDevice.h"

namespace
{

class CameraTest : public ::testing::Test
{
protected:
    void SetUp() override { SGraphic::GetInstance().SetDevice(&device); }
    void TearDown() override { SGraphic::GetInstance().SetDevice(nullptr); }
    GfxRecordingDevice device;
};

// Within tolerance relative to the entry; the translation row also relative to the eye's
// distance from the origin, from which it is computed.
void ExpectMatrixNear(const GfxMatrix& a, const GfxMatrix& b, float tolerance, float eyeDistance = 0)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float scale = std::max(1.0f, std::fabs(b[r][c]));
            if (r == 3)
                scale = std::max(scale, eyeDistance);
            EXPECT_NEAR(a[r][c], b[r][c], tolerance * scale) << r << "," << c;
        }
}

TEST_F(CameraTest, NewCameraTouchesNoDevice)
{
    device.ClearRecording();
    SCamera camera;
    EXPECT_EQ(camera.eye, Vec3(0, 0, 0));
    EXPECT_EQ(camera.target, Vec3(0, 0, 1));
    EXPECT_NEAR(camera.fov, 0.785398f, 1e-6f);
    EXPECT_EQ(camera.aspect, 1.0f);
    EXPECT_EQ(camera.nearPlane, 1.0f);
    EXPECT_EQ(camera.farPlane, 1000.0f);
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(CameraTest, ViewAndProjectionMatchGlm)
{
    struct Case
    {
        Vec3 eye, target, up;
        float fov, aspect, zn, zf;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, 0.785398f, 1, 1, 1000},
        {{10, 20, 30}, {-4, 2, 9}, {0, 1, 0}, 1.2f, 1.333f, 0.5f, 300},
        {{-3, 1, 2}, {5, -7, 2.5f}, {0.1f, 1, -0.2f}, 0.6f, 1.777f, 2, 5000},
    };
    for (const Case& k : cases)
    {
        SCamera camera;
        camera.eye = k.eye;
        camera.target = k.target;
        camera.up = k.up;
        camera.UpdateView();
        camera.SetPerspective(k.fov, k.aspect, k.zn, k.zf);
        camera.ApplyProjection();
        // GLM's matrices, stored column by column, have the classic row-major layout.
        ExpectMatrixNear(camera.view, glm::lookAtLH(k.eye, k.target, k.up), 1e-6f, Length(k.eye));
        ExpectMatrixNear(camera.projection, glm::perspectiveLH_ZO(k.fov, k.aspect, k.zn, k.zf), 1e-6f);
        GfxMatrix set;
        device.GetTransform(GFX_TS_VIEW, &set);
        EXPECT_EQ(set, camera.view);
        device.GetTransform(GFX_TS_PROJECTION, &set);
        EXPECT_EQ(set, camera.projection);
    }
}

TEST_F(CameraTest, DegenerateViews)
{
    SCamera camera;
    camera.UpdateView();
    EXPECT_EQ(camera.left, Vec3(-1, 0, 0));
    EXPECT_EQ(camera.view, GfxMatrix(1.0f));

    camera.target = Vec3(0, 0, 1e-7f);
    camera.UpdateView();
    EXPECT_EQ(camera.view, GfxMatrix(1.0f)) << "eye on the target";

    // Up along the view: (0, 1, 0) instead; looking along y: (0, 0, 1).
    GfxMatrix m(1.0f);
    SCamera::BuildLookAtMatrix(m, Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(1, 0, 0));
    ExpectMatrixNear(m, glm::lookAtLH(Vec3(0, 0, 0), Vec3(5, 0, 0), Vec3(0, 1, 0)), 1e-6f);
    m = GfxMatrix(1.0f);
    SCamera::BuildLookAtMatrix(m, Vec3(0, 0, 0), Vec3(0, -5, 0), Vec3(0, 1, 0));
    ExpectMatrixNear(m, glm::lookAtLH(Vec3(0, 0, 0), Vec3(0, -5, 0), Vec3(0, 0, 1)), 1e-6f);
}

// True when p is inside every plane of the camera's frustum.
bool Inside(const SCamera& c, const Vec3& p)
{
    for (const Plane& plane : c.frustum.planes)
        if (plane.SignedDistance(p) > 1e-3f)
            return false;
    return true;
}

TEST_F(CameraTest, FrustumEnclosesWhatTheProjectionShows)
{
    // Straight up and down too, where the frustum takes (0, 0, 1) as its up.
    for (Vec3 target : {Vec3(3, 1, 9), Vec3(1, 50, 3), Vec3(1, -50, 3)})
    {
        SCamera camera;
        camera.eye = Vec3(1, 2, 3);
        camera.target = target;
        camera.UpdateView();
        camera.SetPerspective(0.9f, 1.5f, 1, 500);
        camera.ApplyProjection();
        camera.BuildFrustum(100);
        EXPECT_EQ(camera.frustumDistance, 100);
        // The far plane faces away from the eye, the near plane toward it.
        const Plane& nearP = camera.frustum.planes[0];
        const Plane& farP = camera.frustum.planes[1];
        EXPECT_GT(Dot(Vec3(farP.a, farP.b, farP.c), camera.forward), 0.99f);
        EXPECT_LT(Dot(Vec3(nearP.a, nearP.b, nearP.c), camera.forward), -0.99f);
        EXPECT_TRUE(Inside(camera, camera.eye + camera.forward * 50.0f));
        EXPECT_FALSE(Inside(camera, camera.eye + camera.forward * 101.0f));
        EXPECT_FALSE(Inside(camera, camera.eye - camera.forward * 5.0f));
        // Points the projection puts inside the screen lie inside the frustum, others outside.
        for (float sx : {-0.9f, 0.0f, 0.9f, 1.2f})
            for (float sy : {-0.9f, 0.5f, -1.3f})
            {
                // A point on the screen at view depth 40 back into the world.
                float d = 40;
                float h = d * std::tan(camera.fov / 2);
                Vec3 viewPoint(sx * h * camera.aspect, sy * h, d);
                GfxMatrix inv = glm::inverse(camera.view);
                Vec3 world = TransformCoord(viewPoint, inv);
                bool onScreen = std::fabs(sx) <= 1 && std::fabs(sy) <= 1;
                EXPECT_EQ(Inside(camera, world), onScreen) << sx << "," << sy << " target " << target.y;
            }
        EXPECT_NEAR(Distance(camera.farCorners[0], camera.eye), Distance(camera.farCorners[3], camera.eye),
                    1e-3f);
    }
}

TEST_F(CameraTest, CapabilitiesChooseThreeStageTexturing)
{
    for (uint32_t n : {2u, 3u, 8u})
    {
        device.MutableCaps().maxSimultaneousTextures = n;
        SGraphic::GetInstance().SetDevice(&device);
        EXPECT_EQ(SGraphic::GetInstance().simultaneousTextures, int32_t(n));
        EXPECT_EQ(SGraphic::GetInstance().threeStageTexturing, n > 2);
    }
    EXPECT_EQ(SGraphic::GetInstance().device, &device);
}

} // namespace
