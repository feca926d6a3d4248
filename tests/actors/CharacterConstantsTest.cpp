// The character shader constants against GLM's own matrix algebra (column vectors, the
// transposes of ours): the draw's world matrix, c1..c4, c5, c6, c89, c95 and the body sizes.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

#include "actors/CCharacter.h"
#include "actors/CharacterRender.h"
#include "actors/models/C3DCMesh.h"
#include "actors/models/CAniListData.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "tests/render/RenderTestKit.h"

namespace
{

constexpr float kTolerance = 2e-5f;

void ExpectNear(const glm::vec4& actual, const glm::vec4& expected, const char* what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance * std::max(1.0f, std::fabs(expected[i])))
            << what << " component " << i;
}

// GLM's column-vector transform of a character standing at p, turned by yaw about y (its facing
// is (sin yaw, 0, cos yaw) and its model looks down its own -z), scaled by s.
glm::mat4 GlmWorld(glm::vec3 p, float yaw, float s)
{
    const float pi = 3.14159265358979f;
    return glm::translate(glm::mat4(1.0f), p) * glm::rotate(glm::mat4(1.0f), yaw + pi, glm::vec3(0, 1, 0)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(s));
}

// A matrix of ours holds row r, column c at m[r][c]: the same 16 floats as GLM's column-vector
// matrix of the same transform, so the two compare element by element.
void ExpectSameTransform(const GfxMatrix& ours, const glm::mat4& glmColumn)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(ours[r][c], glmColumn[r][c], kTolerance) << r << "," << c;
}

TEST(CharacterConstants, BodySizes)
{
    const float expected[] = {0.96f, 0.98f, 1.0f, 1.02f, 1.04f, 1.0f};
    for (uint8_t size = 0; size < 6; ++size)
        EXPECT_FLOAT_EQ(BodySizeScale(size), expected[size]) << int(size);
    EXPECT_FLOAT_EQ(BodySizeScale(255), 1.0f);
}

class CharacterWorld : public rendertest::RendererFixture
{
};

TEST_F(CharacterWorld, WorldMatrixFromPositionFacingAndBodySize)
{
    CreateRenderer(true);
    struct Case
    {
        float yaw;
        uint8_t bodySize;
    };
    for (const Case k : {Case{0.0f, 2}, Case{0.7f, 4}, Case{-2.0f, 0}, Case{3.0f, 3}})
    {
        CCharacter c;
        c.Position[0] = 12.0f;
        c.Position[1] = 3.5f;
        c.Position[2] = -40.0f;
        c.Facing[0] = std::sin(k.yaw);
        c.Facing[1] = 0.0f;
        c.Facing[2] = std::cos(k.yaw);
        c.BodySize = k.bodySize;
        const GfxMatrix world = CharacterWorldMatrix(c);
        SCOPED_TRACE(k.yaw);
        ExpectSameTransform(world,
                            GlmWorld(glm::vec3(12.0f, 3.5f, -40.0f), k.yaw, BodySizeScale(k.bodySize)));
    }
}

TEST(CharacterConstants, AgainstGlm)
{
    const glm::mat4 world = GlmWorld(glm::vec3(30.0f, 2.0f, 50.0f), 0.9f, 1.04f);
    const glm::vec3 eye(20.0f, 8.0f, 35.0f), target(30.0f, 2.0f, 50.0f);
    const glm::mat4 view = glm::lookAtLH(eye, target, glm::vec3(0, 1, 0));
    const glm::mat4 projection = glm::perspectiveLH_ZO(0.7853982f, 1.25f, 0.1f, 400.0f);
    const glm::vec3 light = glm::normalize(glm::vec3(-0.3f, -1.0f, 0.4f));

    CharacterPassState pass;
    const CharacterConstants c = ComputeCharacterConstants(world, view, projection, light, eye, pass);

    // c1..c4: the rows of the column-vector clip transform P V W, i.e. (W V P) transposed.
    const glm::mat4 clip = projection * view * world;
    for (int r = 0; r < 4; ++r)
        ExpectNear(c.WorldViewProj[r], glm::vec4(clip[0][r], clip[1][r], clip[2][r], clip[3][r]), "c1..c4");
    // c85..c88: the world matrix's rows as the draw uses them (GLM's columns).
    for (int r = 0; r < 4; ++r)
        ExpectNear(c.World[r], world[r], "c85..c88");

    const glm::mat4 toObject = glm::inverse(world);
    ExpectNear(c.LightDirection,
               glm::vec4(glm::normalize(glm::vec3(toObject * glm::vec4(light, 0.0f))), 0.0f), "c5");
    ExpectNear(c.Eye, glm::vec4(glm::vec3(toObject * glm::vec4(eye, 1.0f)), 1.0f), "c6");
    const glm::vec3 viewTranslation(view[3]);
    ExpectNear(c.ViewTranslation, glm::vec4(glm::vec3(toObject * glm::vec4(viewTranslation, 1.0f)), 1.0f),
               "c89");

    ExpectNear(c.WaterClip, glm::vec4(1, 1, 0, 1), "c95 outside the reflection");
    pass.ReflectionPass = true;
    ExpectNear(ComputeCharacterConstants(world, view, projection, light, eye, pass).WaterClip,
               glm::vec4(1, 1, 0.035f, 1), "c95 above the water");
    pass.WaterSide = 1;
    ExpectNear(ComputeCharacterConstants(world, view, projection, light, eye, pass).WaterClip,
               glm::vec4(1, -1, -0.025f, 1), "c95 below the water");
}

// A hardware part of 26 palette bones would reach c85..c88: it is skinned on the processor (its
// palette slots mapped back to bones) and the world matrix stays where the shader reads it.
TEST_F(CharacterWorld, ALongPaletteIsSkinnedOnTheProcessor)
{
    CreateRenderer(true);
    EXPECT_EQ(kMaxPaletteBones, 25);
    constexpr int32_t kBones = 26;
    auto animation = std::make_unique<CAnimation>();
    animation->bones.resize(kBones);
    animation->boneCount = kBones;
    animation->frameCount = 10;
    animation->loaded = 1;
    // Bone 25 moves its vertex up by 2.
    animation->bones[25].local = MatrixTranslation(0.0f, 2.0f, 0.0f);
    CAniListData actions;
    actions.entries.push_back(std::move(animation));
    actions.count = 1;
    actions.permanent = 1;
    actions.loaded.store(1);

    C3DCMesh mesh;
    mesh.hardware = true;
    mesh.boneCount = kBones;
    mesh.boneOffsets.assign(kBones, GfxMatrix(1.0f));
    mesh.paletteCount = kBones;
    for (int32_t b = 0; b < kBones; ++b)
        mesh.palette.push_back(uint8_t(kBones - 1 - b)); // slot 0 is bone 25
    mesh.vertices = {{0, 0, 0, 1.0f, 0, 0, {}, 0, 1, 0, 0, 0},
                     {1, 0, 0, 1.0f, 1, 1, {}, 0, 1, 0, 1, 0},
                     {0, 1, 0, 1.0f, 25, 25, {}, 0, 1, 0, 0, 1}};
    mesh.vertexCount = 3;
    mesh.indices = {0, 1, 2};
    mesh.indexCount = 3;
    mesh.faceCount = 1;

    CCharacter c;
    c.Loaded = 1;
    c.AppearanceState = 1;
    c.Actions = &actions;
    c.PartMesh[0] = &mesh;
    CharacterPass().VertexShaderActive = true;
    auto* recorder = static_cast<GfxRecordingDevice*>(TheRenderer.Device());
    recorder->ClearRecording();
    c.Render();
    CharacterPass().VertexShaderActive = false;
    c.PartMesh[0] = nullptr;
    c.Actions = nullptr;

    const GfxMatrix world = CharacterWorldMatrix(c);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(TheRenderer.Device()->State().vsConstants[size_t(kRegisterWorld + r)],
                  GfxVector4(world[r][0], world[r][1], world[r][2], world[r][3]))
            << "c" << kRegisterWorld + r;
    ASSERT_EQ(recorder->Draws().size(), 1u);
    const GfxRecordedDraw& d = recorder->Draws()[0];
    EXPECT_EQ(d.stride, kSkinnedVertexSize) << "drawn from processor-skinned vertices";
    ASSERT_EQ(d.vertexCount, 3u);
    ASSERT_TRUE(c.SkinnedParts[0]);
    const auto y = [&](int v)
    {
        float f;
        std::memcpy(&f, c.SkinnedParts[0]->Bytes() + v * kSkinnedVertexSize + 4, 4);
        return f;
    };
    EXPECT_FLOAT_EQ(y(0), 2.0f) << "slot 0 names bone 25";
    EXPECT_FLOAT_EQ(y(1), 0.0f) << "slot 1 names bone 24";
    EXPECT_FLOAT_EQ(y(2), 1.0f) << "slot 25 names bone 0";
}

} // namespace
