// What particle and emitter drawing hands the device, on the recording backend: blend factors,
// mirrored coordinates, lighting after each pass, the texture of the current frame, no draw of a
// particle that changes no pixel, one draw for all of an emitter's particles.

#include <glm/glm.hpp>

#include "platform/gfx/RecordingDevice.h"
#include "render/CParticleSystem.h"
#include "render/CSeffEffect.h"
#include "tests/render/EffectTestKit.h"

namespace
{

using effecttest::EffectFixture;

class EffectRecordingTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        Serve("data/Effect/list.EFT", "list.EFT");
        Serve("data/Effect/3DE/keyed.3DE", "keyed.3DE");
        files["data/Effect/DDS/one.tga"] = rendertest::MakeTga(4, 4, 0xFFFFFFFF, 0xFFFFFFFF);
        files["data/Effect/DDS/two.tga"] = rendertest::MakeTga(4, 4, 0xFF00FF00, 0xFF00FF00);
        CreateEffectRenderer(true);
        device = static_cast<GfxRecordingDevice*>(TheRenderer.Device());
        EffectTable[30].LoadFile("data/Effect", "list.EFT");
    }
    // A system of the list's definition with a few live particles.
    std::unique_ptr<CParticleSystem> Live(int32_t definition)
    {
        auto s = EffectTable[30].CreateParticleSystem(definition);
        s->Row = 30;
        s->Loop = 1;
        s->EmitRateMin = s->EmitRateMax = 30.0f;
        s->LifeMin = s->LifeMax = 10.0f;
        s->Update();
        EXPECT_FALSE(s->Active.empty());
        device->ClearRecording();
        return s;
    }
    GfxRecordingDevice* device = nullptr;
};

TEST_F(EffectRecordingTest, BlendFactorsAreIndexPlusOne)
{
    struct Case
    {
        int32_t src, dest;
    };
    for (Case c : {Case{4, 1}, Case{0, 5}, Case{12, 3}})
    {
        auto s = Live(0);
        s->SrcBlend = c.src;
        s->DestBlend = c.dest;
        s->Render();
        ASSERT_EQ(device->Draws().size(), 1u);
        const GfxRecordedDraw& d = device->Draws()[0];
        EXPECT_EQ(d.render[GFX_RS_SRCBLEND], uint32_t(c.src + 1));
        EXPECT_EQ(d.render[GFX_RS_DESTBLEND], uint32_t(c.dest + 1));
        EXPECT_EQ(d.primitiveCount, 2 * s->Active.size());
    }
}

TEST_F(EffectRecordingTest, MirroredCoordinatesAndAddressing)
{
    for (int32_t mirror : {0, 1})
    {
        auto s = Live(0);
        s->MirrorTexture = mirror;
        s->Render();
        const GfxRecordedDraw& d = device->Draws()[0];
        EXPECT_EQ(d.sampler0[GFX_SAMP_ADDRESSU],
                  mirror ? uint32_t(GFX_TADDRESS_MIRROR) : uint32_t(GFX_TADDRESS_WRAP));
        // Vertex 0 of the strip is the top-left corner; vertex 5 is the bottom-right one.
        EXPECT_FLOAT_EQ(d.VertexFloat(0, 16), mirror ? -1.0f : 0.0f);
        EXPECT_FLOAT_EQ(d.VertexFloat(5, 16), 1.0f);
        EXPECT_FLOAT_EQ(d.VertexFloat(5, 20), mirror ? 2.0f : 1.0f);
        EXPECT_EQ(device->GetSamplerState(0, GFX_SAMP_ADDRESSU), uint32_t(GFX_TADDRESS_WRAP));
    }
}

TEST_F(EffectRecordingTest, LightingAfterEachPass)
{
    auto quads = Live(0);
    TheRenderer.Device()->SetRenderState(GFX_RS_LIGHTING, 1);
    quads->Render();
    EXPECT_EQ(device->GetRenderState(GFX_RS_LIGHTING), 0u);
    EXPECT_EQ(device->GetRenderState(GFX_RS_ZWRITEENABLE), 1u);

    auto models = Live(1); // each particle drawn as the list's model
    ASSERT_NE(models->Model, nullptr);
    models->Render();
    EXPECT_EQ(device->GetRenderState(GFX_RS_LIGHTING), 1u);
    EXPECT_EQ(device->Draws().size(), models->Active.size());
    EXPECT_EQ(device->Draws()[0].primitiveCount, 2u);
    EXPECT_EQ(device->Draws()[0].render[GFX_RS_CULLMODE], uint32_t(GFX_CULL_NONE));
}

TEST_F(EffectRecordingTest, TextureOfTheCurrentFrame)
{
    struct Case
    {
        std::vector<int32_t> frames;
        bool textured;
    };
    for (const Case& c :
         {Case{{0}, true}, Case{{1}, true}, Case{{9}, false}, Case{{-1}, false}, Case{{}, false}})
    {
        auto s = Live(0);
        s->Frames = c.frames;
        s->CurFrame = 0;
        TheRenderer.Device()->SetTexture(0, nullptr);
        s->Render();
        const GfxRecordedDraw& d = device->Draws()[0];
        EXPECT_EQ(d.texture0 != nullptr, c.textured) << (c.frames.empty() ? -99 : c.frames[0]);
        if (c.textured)
        {
            EXPECT_EQ(d.texture0, EffectTable[30].Textures[size_t(c.frames[0])]->texture);
        }
    }
}

TEST_F(EffectRecordingTest, RowNeverLoadedLoadsOnFirstDraw)
{
    auto s = Live(0);
    EffectTable[31].LoadFile("data/Effect", "list.EFT");
    EffectTable[31].Free();
    ASSERT_EQ(EffectTable[31].DefinitionCount, 0);
    s->Row = 31;
    s->Render();
    EXPECT_EQ(EffectTable[31].DefinitionCount, 3);
}

// Drawn one by one, a particle's colour is the texture factor; drawn together, the factor moves
// into the vertices' diffuse colour with lighting off for the draw. Under blend types 2 and 3 the
// stage takes its current colour, the quad's white corners, either way.
TEST_F(EffectRecordingTest, EmitterDrawsInItsTextureFactorColour)
{
    struct Case
    {
        int32_t blendType;
        uint32_t dest, arg2;
        bool alphaTest;
    };
    for (uint8_t eachParticle : {1, 0})
        for (Case c : {Case{0, GFX_BLEND_ONE, GFX_TA_TFACTOR, false},
                       Case{1, GFX_BLEND_INVSRCALPHA, GFX_TA_TFACTOR, false},
                       Case{2, GFX_BLEND_INVSRCALPHA, GFX_TA_CURRENT, true},
                       Case{3, GFX_BLEND_ONE, GFX_TA_CURRENT, true}})
        {
            SCOPED_TRACE(testing::Message()
                         << "blend type " << c.blendType << ", each particle " << int(eachParticle));
            CSeffEffect effect;
            CSeffEmitter* e = effect.AddDefaultEmitter();
            e->EmitType = 5;
            e->BlendType = c.blendType;
            e->Alpha = 1.0f;
            e->SetColor(200, 100, 50);
            e->DrawEachParticle = eachParticle;
            effect.Update(0.1f);
            device->SetRenderState(GFX_RS_LIGHTING, 1);
            device->ClearRecording();
            effect.Render(0.1f);
            ASSERT_EQ(device->Draws().size(), 1u);
            const GfxRecordedDraw& d = device->Draws()[0];
            EXPECT_EQ(d.render[GFX_RS_DESTBLEND], c.dest);
            EXPECT_EQ(d.render[GFX_RS_ALPHATESTENABLE] != 0, c.alphaTest);
            if (eachParticle)
            {
                EXPECT_EQ(d.type, GFX_PT_TRIANGLEFAN);
                EXPECT_EQ(d.render[GFX_RS_TEXTUREFACTOR], 0xFFC86432u);
                EXPECT_EQ(d.stage0[GFX_TSS_COLORARG2], c.arg2);
            }
            else
            {
                const bool fromFactor = c.arg2 == GFX_TA_TFACTOR;
                EXPECT_EQ(d.type, GFX_PT_TRIANGLELIST);
                ASSERT_EQ(d.vertexCount, 6u);
                for (uint32_t v = 0; v < 6; ++v)
                    EXPECT_EQ(d.VertexUint(v, 12), fromFactor ? 0xFFC86432u : 0xFFFFFFFFu) << v;
                EXPECT_EQ(d.stage0[GFX_TSS_COLORARG2], fromFactor ? uint32_t(GFX_TA_DIFFUSE) : c.arg2);
                EXPECT_EQ(d.stage0[GFX_TSS_ALPHAARG2], fromFactor ? uint32_t(GFX_TA_DIFFUSE) : c.arg2);
                EXPECT_EQ(d.render[GFX_RS_LIGHTING], fromFactor ? 0u : 1u);
            }
            // Either way the device is left as a draw per particle left it.
            EXPECT_EQ(device->GetRenderState(GFX_RS_TEXTUREFACTOR), 0xFFC86432u);
            EXPECT_EQ(device->GetRenderState(GFX_RS_LIGHTING), 1u);
            EXPECT_EQ(device->GetRenderState(GFX_RS_ZWRITEENABLE), 1u);
            EXPECT_EQ(device->GetTextureStageState(0, GFX_TSS_COLORARG2), uint32_t(GFX_TA_CURRENT));
        }
}

// One emitter with many live particles: one draw of two triangles per particle, each the quad a
// draw per particle puts on the screen (its corners through that draw's world transform, by GLM),
// in the same order and colours.
TEST_F(EffectRecordingTest, AnEmitterDrawsItsLiveParticlesInOneDraw)
{
    constexpr int kParticles = 40;
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitType = 1;
    e->Scale = 5.0f;
    e->Speed = 0.0f;
    e->BlendType = 1;
    e->Lifetime = 100000;
    e->SizeJitter = 0.3f;
    effect.Update(0.0f);
    ASSERT_NE(e->Particles, nullptr);
    for (int i = 0; i < kParticles; ++i)
    {
        e->Alpha = float(i + 1) / kParticles;
        e->SetColor(uint8_t(i * 6), uint8_t(255 - i * 6), 128);
        ASSERT_GE(e->Emit(), 0);
    }
    // dt 0: neither fade nor move, so both ways draw the same particles.
    device->ClearRecording();
    effect.Render(0.0f);
    ASSERT_EQ(device->Draws().size(), 1u);
    const GfxRecordedDraw batch = device->Draws()[0];
    EXPECT_EQ(batch.primitiveCount, 2u * kParticles);
    ASSERT_EQ(batch.vertexCount, 6u * kParticles);
    EXPECT_EQ(batch.world, GfxMatrix(1.0f));

    e->DrawEachParticle = 1;
    device->ClearRecording();
    effect.Render(0.0f);
    ASSERT_EQ(device->Draws().size(), size_t(kParticles));
    for (int i = 0; i < kParticles; ++i)
    {
        const GfxRecordedDraw& one = device->Draws()[size_t(i)];
        ASSERT_EQ(one.vertexCount, 4u);
        const glm::mat4 world = one.world;
        const uint32_t fan[6] = {0, 1, 2, 0, 2, 3};
        for (uint32_t k = 0; k < 6; ++k)
        {
            const uint32_t v = uint32_t(i) * 6 + k, c = fan[k];
            const glm::vec4 corner(one.VertexFloat(c, 0), one.VertexFloat(c, 4), one.VertexFloat(c, 8), 1.0f);
            const glm::vec4 at = world * corner;
            EXPECT_NEAR(batch.VertexFloat(v, 0), at.x, 1e-5f) << i << " " << k;
            EXPECT_NEAR(batch.VertexFloat(v, 4), at.y, 1e-5f) << i << " " << k;
            EXPECT_NEAR(batch.VertexFloat(v, 8), at.z, 1e-5f) << i << " " << k;
            EXPECT_EQ(batch.VertexUint(v, 12), one.render[GFX_RS_TEXTUREFACTOR]) << i << " " << k;
            EXPECT_EQ(batch.VertexFloat(v, 16), one.VertexFloat(c, 16)) << i << " " << k;
            EXPECT_EQ(batch.VertexFloat(v, 20), one.VertexFloat(c, 20)) << i << " " << k;
        }
    }
}

// The particle buffer is kept from frame to frame and grows only for more particles than it holds.
TEST_F(EffectRecordingTest, AnEmitterKeepsItsParticleBuffer)
{
    CSeffEffect effect;
    CSeffEmitter* e = effect.AddDefaultEmitter();
    e->EmitType = 1;
    e->Speed = 0.0f;
    e->Lifetime = 100000;
    e->Alpha = 1.0f;
    effect.Update(0.0f);
    ASSERT_GE(e->Emit(), 0);
    effect.Render(0.0f);
    GfxVertexBuffer* first = e->ParticleBuffer;
    ASSERT_NE(first, nullptr);
    const int32_t capacity = e->ParticleBufferCapacity;
    for (int frame = 0; frame < 5; ++frame)
        effect.Render(0.0f);
    EXPECT_EQ(e->ParticleBuffer, first);
    for (int i = 0; i < capacity; ++i)
        ASSERT_GE(e->Emit(), 0);
    device->ClearRecording();
    effect.Render(0.0f);
    EXPECT_GT(e->ParticleBufferCapacity, capacity);
    ASSERT_EQ(device->Draws().size(), 1u);
    EXPECT_EQ(device->Draws()[0].vertexCount, 6u * uint32_t(capacity + 1));
}

} // namespace

// A particle whose factor alpha rounds to 0 changes no pixel where that alpha weighs its colour
// (blend types 0 and 1): no draw. Under the alpha test of types 2 and 3 the factor does not
// reach the alpha, so the quad is drawn.
TEST_F(EffectRecordingTest, EmitterSkipsAParticleOfNoAlpha)
{
    struct Case
    {
        int32_t blendType;
        float alpha;
        size_t draws;
    };
    for (uint8_t eachParticle : {1, 0})
        for (Case c : {Case{0, 0.002f, 0}, Case{1, 0.002f, 0}, Case{0, 0.004f, 1}, Case{1, 1.0f, 1},
                       Case{2, 0.002f, 1}, Case{3, 0.002f, 1}})
        {
            CSeffEffect effect;
            CSeffEmitter* e = effect.AddDefaultEmitter();
            e->EmitType = 5;
            e->BlendType = c.blendType;
            e->Alpha = c.alpha;
            e->SetColor(200, 100, 50);
            e->DrawEachParticle = eachParticle;
            effect.Update(0.1f);
            device->ClearRecording();
            effect.Render(0.1f);
            EXPECT_EQ(device->Draws().size(), c.draws)
                << c.blendType << " " << c.alpha << " each particle " << int(eachParticle);
        }
}
