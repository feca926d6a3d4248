/*
 * Checks the row-vector matrix helpers: products apply left to right with translation in the
 * fourth row, the left-handed perspective matrix maps the near plane to depth 0 and the far plane
 * to 1, a look-at view and projection place points on a viewport, and inversion of a singular
 * matrix reports a zero determinant and returns identity.
 */
#include <gtest/gtest.h>

#include "platform/gfx/GfxMath.h"

namespace
{

TEST(GfxMath, RowVectorConventions)
{
    // Translation lives in the fourth row and applies after a rotation when multiplied after it.
    GfxMatrix r = MatrixRotationY(1.5707964f);
    GfxMatrix t = MatrixTranslation(10, 0, 0);
    // A quarter turn about Y takes (0,0,1) to (1,0,0), and the translation applied after it adds
    // 10 to x, giving (11,0,0).
    GfxVector3 p = Vec3TransformCoord({0, 0, 1}, MatrixMultiply(r, t));
    EXPECT_NEAR(p.x, 11.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(t[3][0], 10.0f);
}

TEST(GfxMath, PerspectiveMatrixLayout)
{
    GfxMatrix m = MatrixPerspectiveFovLH(0.7853982f, 1.25f, 0.1f, 400.0f);
    float ys = 1.0f / std::tan(0.7853982f / 2);
    EXPECT_FLOAT_EQ(m[0][0], ys / 1.25f);
    EXPECT_FLOAT_EQ(m[1][1], ys);
    // With zn 0.1 and zf 400 the depth scale is zf/(zf-zn) and the offset -zn times that scale, so
    // z 0.1 gives 0 and z 400 gives 400 before the divide by w, which the 1 at [2][3] copies from
    // z.
    EXPECT_FLOAT_EQ(m[2][2], 400.0f / 399.9f);
    EXPECT_FLOAT_EQ(m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(m[3][2], -0.1f * 400.0f / 399.9f);
    EXPECT_FLOAT_EQ(m[3][3], 0.0f);
    // The near plane maps to depth 0, the far plane to 1.
    EXPECT_NEAR(Vec3TransformCoord({0, 0, 0.1f}, m).z, 0.0f, 1e-6f);
    EXPECT_NEAR(Vec3TransformCoord({0, 0, 400.0f}, m).z, 1.0f, 1e-6f);
}

TEST(GfxMath, LookAtAndProject)
{
    GfxMatrix view = MatrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    GfxVector3 p = Vec3TransformCoord({1, 2, 0}, view);
    EXPECT_NEAR(p.x, 1.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    // An eye at z -5 looking at the origin with +y up only shifts points by +5 along z.
    EXPECT_NEAR(p.z, 5.0f, 1e-6f);
    GfxViewport vp{0, 0, 640, 480, 0, 1};
    GfxMatrix proj = MatrixPerspectiveFovLH(0.7853982f, 640.0f / 480.0f, 0.1f, 100.0f);
    // The origin lies on the view axis, so it lands in the viewport centre, (320, 240); screen y
    // grows downward.
    GfxVector3 s = Vec3Project({0, 0, 0}, vp, proj, view, MatrixIdentity());
    EXPECT_NEAR(s.x, 320.0f, 1e-3f);
    EXPECT_NEAR(s.y, 240.0f, 1e-3f);
    GfxVector3 up = Vec3Project({0, 1, 0}, vp, proj, view, MatrixIdentity());
    EXPECT_LT(up.y, 240.0f); // up in the world is up on the screen
}

TEST(GfxMath, InverseOfSingularIsIdentity)
{
    float det = 1;
    GfxMatrix inv = MatrixInverse(MatrixScaling(0, 1, 1), &det);
    EXPECT_EQ(det, 0.0f);
    EXPECT_EQ(inv, MatrixIdentity());
    GfxMatrix m = MatrixMultiply(MatrixRotationX(0.3f), MatrixTranslation(1, 2, 3));
    GfxMatrix back = MatrixMultiply(m, MatrixInverse(m));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(back[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
}

} // namespace
