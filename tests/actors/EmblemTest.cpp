// Cloak emblems: which texture a layer number selects, the references the layers hold, and the
// patch drawn on the recording backend (order, tints, the shared indices).
#include <gtest/gtest.h>

#include <cstring>

#include "actors/CCloakEmblem.h"
#include "actors/CCloth.h"
#include "actors/CEmblemList.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CRenderer.h"
#include "tests/actors/ActorModelKit.h"
#include "tools/mkdata/CloakWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace
{

std::string Texture(uint32_t argb)
{
    // A 4 × 4 solid-colour texture encoded as DDS; its contents do not matter to these tests.
    return mkdata::EncodeDds(mkdata::SolidImage(4, 4, argb), mkdata::DdsFormat::A8R8G8B8, false);
}

class EmblemTest : public actortest::ModelFixture
{
protected:
    void SetUp() override
    {
        // Three symbols, two backgrounds, three fronts (the lists keep their own counts).
        const std::vector<std::string> symbols = {"s1.dds", "s2.dds", "s3.dds"}, backs = {"b1.dds", "b2.dds"},
                                       fronts = {"f1.dds", "f2.dds", "f3.dds"};
        // Each list file names the textures of one layer; the tests below rely on their counts of
        // 3, 2 and 3.
        Serve("data/cloak/emblem/emblemlist.dat", mkdata::EncodeNameList(symbols, 260));
        Serve("data/cloak/emblem/emblemback.dat", mkdata::EncodeNameList(backs, 260));
        Serve("data/cloak/emblem/emblemfront.dat", mkdata::EncodeNameList(fronts, 260));
        for (const std::string& name : symbols)
            Serve("data/cloak/emblem/emblemtex/" + name, Texture(0xFFFFFFFF));
        for (const std::string& name : backs)
            Serve("data/cloak/emblem/backgroundtex/" + name, Texture(0xFFFFFFFF));
        // Front textures are served from the background texture folder as well.
        for (const std::string& name : fronts)
            Serve("data/cloak/emblem/backgroundtex/" + name, Texture(0xFFFFFFFF));
        CreateRenderer(true);
        // Load must succeed before each test, because every case reads its textures through
        // TheEmblemList.
        ASSERT_EQ(TheEmblemList.Load(), 1);
    }
    void TearDown() override
    {
        // Released before the list is freed and before the fixture's own teardown.
        CCloakEmblem::ReleaseSharedIndexBuffer();
        TheEmblemList.Free();
        ModelFixture::TearDown();
    }
};

TEST_F(EmblemTest, LayerNumbersSelectWithinTheirOwnList)
{
    const struct
    {
        uint8_t number;
        uint8_t kept;
        bool texture;
    } cases[] = {{0, 0, false}, {2, 2, true}, {3, 0, false}};
    for (const auto& c : cases)
    {
        CCloakEmblem e;
        // Layer numbers count from 1: 0 selects nothing, 2 keeps index 2 with a texture, and 3 is
        // past the 2-entry background list, so the index falls back to 0 with no texture.
        e.SetBackLayer(c.number); // the background list holds 2
        EXPECT_EQ(e.backIndex, c.kept) << int(c.number);
        EXPECT_EQ(e.backLayer != nullptr, c.texture) << int(c.number);
    }
    CCloakEmblem e;
    e.SetFrontLayer(3);
    ASSERT_NE(e.frontLayer, nullptr) << "the front list holds 3";
    EXPECT_EQ(e.frontLayer, TheEmblemList.Get(CEmblemList::Front, 3));
    // 4 is past the 3 symbols, so the index is reset to 0.
    e.SetEmblemLayer(4);
    EXPECT_EQ(e.emblemIndex, 0);
}

TEST_F(EmblemTest, LayersHoldOneReferenceEachAndShareTextures)
{
    CCloakEmblem a, b;
    a.backIndex = 1;
    a.frontIndex = 2;
    a.emblemIndex = 3;
    a.Apply();
    // Applying a second time must not take a second reference.
    a.Apply();
    EXPECT_EQ(TheEmblemList.Get(CEmblemList::Back, 1)->refs, 1);
    EXPECT_EQ(TheEmblemList.Get(CEmblemList::Front, 2)->refs, 1);
    EXPECT_EQ(TheEmblemList.Get(CEmblemList::Emblem, 3)->refs, 1);
    EXPECT_EQ(a.applied, 1);

    b.backIndex = 1;
    b.Apply();
    CTexture* shared = TheEmblemList.Get(CEmblemList::Back, 1);
    // Both capes hold the same texture from the list, so its count is 2.
    EXPECT_EQ(shared->refs, 2);
    a.Release();
    EXPECT_EQ(shared->refs, 1);
    EXPECT_NE(shared->texture, nullptr) << "still loaded for the other cape";
    b.Release();
    EXPECT_EQ(shared->refs, 0);
}

TEST_F(EmblemTest, DrawsBackgroundFrontAndSymbolInTheirTintsOnTheSharedPatch)
{
    auto* device = static_cast<GfxRecordingDevice*>(TheRenderer.Device());
    CCloakEmblem e;
    // Front index 0 means no front layer, so only two draws are expected.
    e.backIndex = 2;
    e.frontIndex = 0;
    e.emblemIndex = 1;
    e.backColour = 0xFF112233;
    e.emblemColour = 0xFF445566;
    // Nine points form a 3 × 3 patch with x = i and y = 10 + i, so each written vertex shows which
    // point it came from.
    for (int i = 0; i < 9; ++i)
        e.points[i][0] = float(i), e.points[i][1] = float(10 + i), e.points[i][2] = 0.5f;
    e.Apply();
    ASSERT_NE(CCloakEmblem::SharedIndexBuffer(), nullptr);
    // Clears what Apply recorded, so only Draw's calls are checked.
    device->ClearRecording();
    e.Draw();
    ASSERT_EQ(device->Draws().size(), 2u) << "no front layer";
    const GfxRecordedDraw& back = device->Draws()[0];
    const GfxRecordedDraw& symbol = device->Draws()[1];
    EXPECT_EQ(back.render[GFX_RS_TEXTUREFACTOR], 0xFF112233u);
    EXPECT_EQ(symbol.render[GFX_RS_TEXTUREFACTOR], 0xFF445566u);
    EXPECT_EQ(back.texture0, TheEmblemList.Get(CEmblemList::Back, 2)->texture);
    EXPECT_EQ(symbol.texture0, TheEmblemList.Get(CEmblemList::Emblem, 1)->texture);
    EXPECT_EQ(back.stage0[GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(back.stage0[GFX_TSS_COLORARG2], uint32_t(GFX_TA_TFACTOR));
    EXPECT_EQ(back.fvf, 0x142u);
    EXPECT_EQ(back.stride, 24u);
    // Four cells of two triangles each.
    EXPECT_EQ(back.primitiveCount, 8u);
    // Row stride 3: cell (0, 0) is 0, 4, 3 and 0, 1, 4, and so on for all four cells.
    const std::vector<uint32_t> indices = {0, 4, 3, 0, 1, 4, 1, 5, 4, 1, 2, 5,
                                           3, 7, 6, 3, 4, 7, 4, 8, 7, 4, 5, 8};
    EXPECT_EQ(back.indices, indices);
    // Vertex 1 is the top-middle point (6) at u 0.5, v 0; vertex 8 the bottom-right (3).
    const uint8_t* written = TheRenderer.dynamicBufferColoured->Bytes();
    const auto at = [written](int vertex, int offset)
    {
        float f = 0.0f;
        // Each vertex takes 24 bytes; offset 0 is x, 4 is y, 16 is u and 20 is v, as read below.
        std::memcpy(&f, written + vertex * 24 + offset, 4);
        return f;
    };
    EXPECT_FLOAT_EQ(at(1, 0), 6.0f);
    EXPECT_FLOAT_EQ(at(1, 16), 0.5f);
    EXPECT_FLOAT_EQ(at(8, 4), 13.0f);
    EXPECT_FLOAT_EQ(at(8, 20), 1.0f);
}

// The tint goes through the texture factor; the draws after the emblem (the interface's images
// after a figure in its cape) find the stage's colour and the factor as they were.
TEST_F(EmblemTest, TheNextDrawFindsTheColourStatesAsTheyWere)
{
    GfxDevice& device = *TheRenderer.Device();
    CCloakEmblem e;
    e.emblemIndex = 1;
    e.emblemColour = 0xFFFFFF00;
    e.Apply();
    // Set after Apply and before Draw, so the checks below show that Draw put back the factor and
    // the stage's colour states it uses for the tint.
    device.SetRenderState(GFX_RS_TEXTUREFACTOR, 0xFF808080);
    device.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    device.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    device.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    e.Draw();
    EXPECT_EQ(device.GetRenderState(GFX_RS_TEXTUREFACTOR), 0xFF808080u);
    EXPECT_EQ(device.GetTextureStageState(0, GFX_TSS_COLOROP), uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(device.GetTextureStageState(0, GFX_TSS_COLORARG1), uint32_t(GFX_TA_TEXTURE));
    EXPECT_EQ(device.GetTextureStageState(0, GFX_TSS_COLORARG2), uint32_t(GFX_TA_DIFFUSE));
}

} // namespace
