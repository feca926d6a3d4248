// A sample character with the sample sword in the hand, drawn on the OpenGL device under the
// offscreen driver once with the device's programs (the rigid item program) and once the fixed
// way: the sword covers the same pixels on both paths, in the same colours with its reflection
// stage on (the sample settings), and off only brightened by the program's highlight.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CItem.h"
#include "actors/models/CObjectData.h"
#include "render/CRenderer.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/PixelCompare.h"
#include "tests/kit/SmallWorld.h"
#include "tests/render/RenderTestKit.h"

namespace
{

constexpr int kWeaponFrameSize = 160;
constexpr uint32_t kWeaponFrameBackground = 0xFF203040u;
constexpr int kSwordSlot = 5;

// True when a channel of a lies more than 12 below the same channel of b.
bool Darker(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (int((a >> shift) & 0xFF) + 12 < int((b >> shift) & 0xFF))
            return true;
    return false;
}

class WeaponDrawCheck : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(false, kWeaponFrameSize, kWeaponFrameSize);
        ASSERT_TRUE(TheRenderer.VertexShaderAvailable());
        TheRenderer.clearColour = kWeaponFrameBackground;
        data = std::make_unique<charkit::SampleData>();
        world = std::make_unique<testkit::SmallWorld>(0.0f);
        ASSERT_EQ(LoadItemModelLists(), 1);
        c = std::make_unique<CCharacter>();
        c->AppearanceState = 1;
        c->BodySize = 2; // the unscaled body: both paths light unit normals
        c->ItemType[kSwordSlot] = 1, c->ItemTypeId[kSwordSlot] = 1;
        c->Facing[0] = 0.0f, c->Facing[1] = 0.0f, c->Facing[2] = 1.0f;
        c->RebuildParts();
        ASSERT_NE(c->WeaponItem[0], nullptr);
        ASSERT_NE(c->WeaponItem[0]->Entry(), nullptr);
        ASSERT_NE(c->WeaponItem[0]->Entry()->solid, 0) << "a solid sword takes the program path";
        savedWeaponEffects = ShowWeaponEffects;
    }
    void TearDown() override
    {
        ShowWeaponEffects = savedWeaponEffects;
        TheRenderer.vertexShader->available = 1;
        c.reset();
        FreeItemModelLists();
        world.reset();
        data.reset();
        RendererFixture::TearDown();
    }
    // One frame seen from the front and the sword's side, with the world's lighting constants; the
    // program path when `programs`, the sword left out unless `sword`.
    std::vector<uint32_t> Frame(bool programs, bool sword)
    {
        TheRenderer.vertexShader->available = programs ? 1 : 0;
        std::unique_ptr<CItem> kept;
        if (!sword)
            kept = std::move(c->WeaponItem[0]);
        FrameElapsed = 0.0f;
        EXPECT_TRUE(TheRenderer.BeginFrame());
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt({0.4f, 1.9f, 2.6f}, {0.5f, 1.7f, 0.0f}, {0, 1, 0});
        TheRenderer.SetProjectionEx(kWeaponFrameSize, kWeaponFrameSize, FieldOfView, 0.1f, 100.0f);
        GfxDevice* d = TheRenderer.Device();
        d->SetRenderState(GFX_RS_FOGENABLE, 0);
        // What the world render gives the character programs: c0, the material's diffuse, the
        // ambient colour and the highlight.
        const GfxVector4 pass(1.0f, 0.0f, 0.0f, 765.01f), passScale(1.0f, 1.0f, 1.0f, 20.0f);
        const GfxColourValue& m = TheRenderer.material.diffuse;
        const GfxVector4 material(m.r, m.g, m.b, m.a);
        const uint32_t a = d->GetRenderState(GFX_RS_AMBIENT);
        const GfxVector4 ambient(float(a >> 16 & 0xFF) / 255.0f, float(a >> 8 & 0xFF) / 255.0f,
                                 float(a & 0xFF) / 255.0f, 1.0f);
        d->SetVertexShaderConstantF(0, &pass[0], 1);
        d->SetVertexShaderConstantF(7, &material[0], 1);
        d->SetVertexShaderConstantF(8, &ambient[0], 1);
        d->SetVertexShaderConstantF(9, &passScale[0], 1);
        c->Render();
        std::vector<uint32_t> px;
        uint32_t w = 0, h = 0;
        d->ReadBackBuffer(px, w, h);
        TheRenderer.EndFrame();
        if (!sword)
            c->WeaponItem[0] = std::move(kept);
        return px;
    }

    std::unique_ptr<charkit::SampleData> data;
    std::unique_ptr<testkit::SmallWorld> world;
    std::unique_ptr<CCharacter> c;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable featureTable{&features};
    bool savedWeaponEffects = true;
};

TEST_F(WeaponDrawCheck, TheSwordInTheHandLooksTheSameOnBothPaths)
{
    features.features = {4}; // the reflection stage follows WEAPONEFF
    for (const bool reflection : {true, false})
    {
        SCOPED_TRACE(reflection ? "reflection stage on" : "reflection stage off");
        ShowWeaponEffects = reflection;
        const std::vector<uint32_t> withPrograms = Frame(true, true), bodyPrograms = Frame(true, false);
        const std::vector<uint32_t> fixed = Frame(false, true), bodyFixed = Frame(false, false);
        ASSERT_EQ(withPrograms.size(), size_t(kWeaponFrameSize * kWeaponFrameSize));
        // The sword's pixels on each path: where the frame with it differs from the frame without.
        int onBoth = 0, onOneOnly = 0, close = 0, darker = 0;
        for (size_t i = 0; i < fixed.size(); ++i)
        {
            const bool programSword = !testkit::ColourNear(withPrograms[i], bodyPrograms[i]);
            const bool fixedSword = !testkit::ColourNear(fixed[i], bodyFixed[i]);
            if (programSword && fixedSword)
            {
                ++onBoth;
                close += testkit::ColourNear(withPrograms[i], fixed[i], 12);
                darker += Darker(withPrograms[i], fixed[i]);
            }
            else if (programSword || fixedSword)
                ++onOneOnly;
        }
        EXPECT_GT(onBoth, 200) << "the sword shows in the hand";
        EXPECT_LT(onOneOnly, onBoth / 20) << "both paths cover the same pixels (edges aside)";
        if (reflection)
        {
            EXPECT_GT(close, onBoth * 95 / 100) << "in the same colours";
        }
        else
        {
            // Without the reflection stage the program adds the sphere map's highlight (the
            // character programs' shine), which only ever brightens.
            EXPECT_EQ(darker, 0) << "the program path darkens nothing";
        }
    }
}

} // namespace
