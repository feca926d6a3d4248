// The character programs' capability test and modes on the recording backend: what a device
// without vertex programs, without pixel programs or without the stage operation gets, and which
// programs each mode binds.

#include "platform/gfx/RecordingDevice.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::RendererFixture;

// CreateRenderer(true) gives the recording device that the tests inspect; WaterReflection is saved
// because Create can switch it off.
class VertexShaderLogic : public RendererFixture
{
protected:
    void SetUp() override
    {
        savedWater = WaterReflection;
        CreateRenderer(true);
        recorder = static_cast<GfxRecordingDevice*>(TheRenderer.Device());
    }
    void TearDown() override
    {
        WaterReflection = savedWater;
        RendererFixture::TearDown();
    }
    bool savedWater = false;
    GfxRecordingDevice* recorder = nullptr;
};

TEST_F(VertexShaderLogic, CapabilitiesDecideProgramsAndWater)
{
    struct Row
    {
        const char* what;
        void (*change)(GfxCaps&);
        bool available, pixelPrograms, waterAfter;
    };
    // Only a device without pixel shader 1.1 turns water off; a device missing vertex shader 1.1,
    // a second blend stage, a second texture or the stage operation loses both program kinds but
    // keeps water on.
    const Row rows[] = {
        {"everything", [](GfxCaps&) {}, true, true, true},
        {"no pixel shader 1.1", [](GfxCaps& c) { c.pixelShaderVersion = 0x100; }, true, false, false},
        {"no vertex shader 1.1", [](GfxCaps& c) { c.vertexShaderVersion = 0x100; }, false, false, true},
        {"one blend stage", [](GfxCaps& c) { c.maxTextureBlendStages = 1; }, false, false, true},
        {"one texture at a time", [](GfxCaps& c) { c.maxSimultaneousTextures = 1; }, false, false, true},
        {"no modulate-alpha-add-colour", [](GfxCaps& c) { c.modulateAlphaAddColour = false; }, false, false,
         true},
    };
    // Each row starts from this copy and changes one capability; the copy is put back at the end.
    const GfxCaps full = recorder->MutableCaps();
    for (const Row& row : rows)
    {
        recorder->MutableCaps() = full;
        row.change(recorder->MutableCaps());
        WaterReflection = true;
        CVertexShader shader;
        EXPECT_EQ(shader.Create(recorder), row.available) << row.what;
        EXPECT_EQ(shader.available != 0, row.available) << row.what;
        EXPECT_EQ(shader.pixelShadersAvailable != 0, row.pixelPrograms) << row.what;
        EXPECT_EQ(WaterReflection, row.waterAfter) << row.what;

        // A mode asked of an unavailable object binds nothing: the parts draw fixed function.
        recorder->SetVertexShader(nullptr);
        recorder->SetPixelShader(nullptr);
        recorder->SetFVF(GFX_FVF_XYZ);
        EXPECT_EQ(shader.SetVertexMode(1), row.available) << row.what;
        EXPECT_EQ(recorder->State().vertexShader != nullptr, row.available) << row.what;
        if (!row.available)
        {
            EXPECT_EQ(recorder->State().fvf, uint32_t(GFX_FVF_XYZ)) << row.what;
        }
        // With water on and the reflection flag set, mode 1 binds a pixel program only when Create
        // found pixel programs usable.
        shader.SetPixelMode(1, true);
        EXPECT_EQ(recorder->State().pixelShader != nullptr, row.pixelPrograms) << row.what;
    }
    recorder->MutableCaps() = full;
}

TEST_F(VertexShaderLogic, ModesBindTheirProgramsAndModeZeroUnbindsBoth)
{
    WaterReflection = true;
    CVertexShader shader;
    ASSERT_TRUE(shader.Create(recorder));

    // Mode 1 binds the skinned program and declaration together, mode 2 the rigid pair.
    ASSERT_TRUE(shader.SetVertexMode(1));
    EXPECT_EQ(recorder->State().vertexShader, shader.skinnedShader.Get());
    EXPECT_EQ(recorder->State().declaration, shader.skinnedDeclaration.Get());
    ASSERT_TRUE(shader.SetVertexMode(2));
    EXPECT_EQ(recorder->State().vertexShader, shader.rigidShader.Get());
    EXPECT_EQ(recorder->State().declaration, shader.rigidDeclaration.Get());

    // Pixel programs only in the water's reflection pass with WATER on.
    struct Row
    {
        int32_t mode;
        bool reflection, water;
        GfxShader* bound;
    };
    // A pixel program is bound only when the reflection flag and water are both on: mode 1 takes
    // the plain program, mode 2 the env one, and mode 0 takes neither.
    const Row rows[] = {{1, true, true, shader.plainPixelShader.Get()},
                        {2, true, true, shader.envPixelShader.Get()},
                        {0, true, true, nullptr},
                        {1, false, true, nullptr},
                        {2, true, false, nullptr}};
    for (const Row& row : rows)
    {
        WaterReflection = row.water;
        shader.SetPixelMode(row.mode, row.reflection);
        EXPECT_EQ(recorder->State().pixelShader, row.bound)
            << "mode " << row.mode << " reflection " << row.reflection << " water " << row.water;
    }

    WaterReflection = true;
    shader.SetPixelMode(2, true);
    ASSERT_NE(recorder->State().pixelShader, nullptr);
    // Mode 0 leaves the device on fixed function with position, normal and one texture coordinate.
    ASSERT_TRUE(shader.SetVertexMode(0));
    EXPECT_EQ(recorder->State().vertexShader, nullptr);
    EXPECT_EQ(recorder->State().pixelShader, nullptr) << "mode 0 also removes the pixel program";
    EXPECT_EQ(recorder->State().fvf, uint32_t(GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1));
}

} // namespace
