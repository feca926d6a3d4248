// The faction screen's sample data: its images, the two flag models and the effect list
// "Select.EFT" with its texture.
#include <cmath>
#include <vector>

#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/FactionImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// Starts fully transparent (colour 0) and makes only the left columns opaque, indexing argb
// row-major with a row width of 512.
std::string CentreFrame()
{
    Image image = SolidImage(512, 512, 0);
    for (uint32_t y = 0; y < 512; ++y)
        for (uint32_t x = 0; x < kCentreFrameWidth; ++x)
            image.argb[size_t(y) * 512 + x] = kCentreFrameColour;
    return EncodeTga32(image);
}

// Two side-by-side buttons of four bands each.
std::string ButtonPair()
{
    // Each band is 32 rows high, so y / 32 picks it: y = 70 falls in band 2, the pressed look.
    // Pixels with x < 128 belong to the choose button.
    constexpr uint32_t kWidth = 256, kHeight = 128;
    Image image = SolidImage(kWidth, kHeight, 0);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            image.argb[size_t(y) * kWidth + x] =
                x < kWidth / 2 ? kChooseButtonRows[y / (kHeight / 4)] : kBackButtonRows[y / (kHeight / 4)];
    return EncodeTga32(image);
}

// A flag of 4 x 3 quads in the x-y plane facing -z (the viewer of the screen's overlay), waving
// along z over eight frames.
AnimatedModelSource FactionFlag(const std::string& texture)
{
    AnimatedModelSource flag;
    flag.frameCount = 8;
    flag.frameTime = 120;
    // The z range of ±0.3 covers the wave's ±0.2 swing, so every frame stays inside the box.
    flag.box = MakeBox(-kFlagHalfWidth, 0, -0.3f, kFlagHalfWidth, kFlagHeight, 0.3f);
    flag.box2 = flag.box;
    flag.sphere[1] = kFlagHeight / 2;
    flag.sphere[3] = 2.0f;
    AnimatedMeshSource mesh;
    mesh.texture = texture;
    const int cols = 4, rows = 3;
    for (int r = 0; r < rows; ++r)
        for (int q = 0; q < cols; ++q)
        {
            // The vertex grid has cols + 1 = 5 columns, so b is the corner one row above a. For r
            // = 1, q = 2, a = 7 and b = 12, and the quad's two triangles are 7, 12, 13 and 7, 13,
            // 8. The 12 quads give 72 indices over 20 vertices.
            const uint16_t a = uint16_t(r * (cols + 1) + q), b = uint16_t(a + cols + 1);
            for (uint16_t i : {a, b, uint16_t(b + 1), a, uint16_t(b + 1), uint16_t(a + 1)})
                mesh.indices.push_back(i);
        }
    // Every frame lists the same 20 grid vertices in the same row-by-row order that the indices
    // refer to, and only z changes.
    for (int f = 0; f < flag.frameCount; ++f)
    {
        std::vector<ModelVertex> frame;
        for (int r = 0; r <= rows; ++r)
            for (int q = 0; q <= cols; ++q)
            {
                const float u = float(q) / cols;
                // The amplitude is scaled by u, so the edge at x = -1 (u = 0) stays still and the
                // far edge swings up to 0.2. The phase advances by about π/4 each frame, so the
                // eight frames cover one full period and the loop joins smoothly.
                const float wave = 0.2f * std::sin(float(q) * 1.2f + float(f) * 0.785398f) * u;
                const float x = -kFlagHalfWidth + 2 * kFlagHalfWidth * u;
                const float y = kFlagHeight * float(r) / rows;
                // The normal (0, 0, -1) faces the viewer and the vertex colour is opaque white. v
                // is flipped, so the bottom row (y = 0) samples v = 1.
                frame.push_back({x, y, wave, 0, 0, -1, 0xFFFFFFFF, u, 1.0f - float(r) / rows});
            }
        mesh.frames.push_back(frame);
    }
    flag.meshes.push_back(mesh);
    return flag;
}

// A soft round dot.
Image Glow()
{
    constexpr uint32_t kSize = 32;
    Image image = SolidImage(kSize, kSize, 0);
    for (uint32_t y = 0; y < kSize; ++y)
        for (uint32_t x = 0; x < kSize; ++x)
        {
            // Pixel centres are mapped onto -1 to 1. The centre pixel (16, 16) gets dx = dy =
            // 0.03125 and d ≈ 0.044, so its alpha is 243.
            const float dx = (float(x) + 0.5f) / kSize * 2 - 1, dy = (float(y) + 0.5f) / kSize * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Alpha falls linearly to 0 at the unit circle and stays 0 outside it. The colour is
            // always white, so only alpha shapes the dot.
            const uint32_t alpha = d >= 1 ? 0 : uint32_t((1 - d) * 255);
            image.argb[size_t(y) * kSize + x] = alpha << 24 | 0xFFFFFF;
        }
    return image;
}

EftDefinition Burst(const char* name, float r, float g, float b)
{
    EftDefinition burst;
    burst.name = name;
    // loop keeps its default of 0, and emission lasts only emitTime 0.2, so the effect is a single
    // burst.
    burst.emitRateMin = burst.emitRateMax = 200;
    burst.emitTime = 0.2f;
    burst.lifeMin = 0.6f;
    burst.lifeMax = 1.0f;
    burst.velocityMin = {-2, -1, -1};
    burst.velocityMax = {2, 3, 1};
    // Alpha fades from 1 at time 0 to 0 at time 1, the same value as lifeMax.
    burst.colourKeys = {{r, g, b, 1, 0}, {r, g, b, 0, 1}};
    burst.sizeKeys = {{0.2f, 0.4f, 0}};
    burst.frames = {0};
    return burst;
}

EftDefinition Highlight(const char* name, float r, float g, float b)
{
    EftDefinition glow;
    glow.name = name;
    // Unlike Burst, loop is set, so particles keep being emitted.
    glow.loop = 1;
    glow.emitRateMin = glow.emitRateMax = 20;
    glow.lifeMin = glow.lifeMax = 1.5f;
    glow.velocityMin = {-0.3f, 0.2f, -0.1f};
    glow.velocityMax = {0.3f, 0.8f, 0.1f};
    glow.spawnBox = {1, 0.5f, 0};
    // Alpha rises from 0 to 0.8 at time 0.5 and falls back to 0 at 1.5, which is the lifetime set
    // above, so each particle fades in and out.
    glow.colourKeys = {{r, g, b, 0, 0}, {r, g, b, 0.8f, 0.5f}, {r, g, b, 0, 1.5f}};
    glow.sizeKeys = {{0.3f, 0.5f, 0}};
    glow.frames = {0};
    return glow;
}

// Rows 0 and 1 the bursts of faction 0 and 1, rows 2 and 3 their highlights.
EftList SelectEffects()
{
    EftList list;
    // The effect has one texture and no models. The definitions keep modelIndex at its default of
    // -1.
    list.textures = {"select_glow.tga"};
    list.definitions = {Burst("light burst", 0.8f, 0.9f, 1.0f), Burst("fury burst", 1.0f, 0.4f, 0.2f),
                        Highlight("light highlight", 0.7f, 0.8f, 1.0f),
                        Highlight("fury highlight", 1.0f, 0.3f, 0.2f)};
    // Each sequence pairs a definition index (the order of list.definitions above) with a start
    // time. The highlights start at 0.1 rather than 0.
    list.sequences = {{"light burst", {{0, 0.0f}}},
                      {"fury burst", {{1, 0.0f}}},
                      {"light highlight", {{2, 0.1f}}},
                      {"fury highlight", {{3, 0.1f}}}};
    return list;
}

} // namespace

void WriteFactionData(DataFolder& folder)
{
    folder.AddMember("data/interface/select_country_bg2.jpg",
                     EncodeFlatJpeg(256, 256, kFactionBackgroundColour));
    folder.AddMember("data/interface/select_country_bg3.jpg",
                     EncodeFlatJpeg(256, 256, kFactionBackgroundSwappedColour));
    folder.AddMember("data/interface/select_country1.tga", CentreFrame());
    folder.AddMember("data/interface/select_country2.tga", EncodeFlatTga(256, 1024, kLightPanelColour));
    folder.AddMember("data/interface/select_country3.tga", EncodeFlatTga(256, 1024, kFuryPanelColour));
    folder.AddMember("data/interface/select_country_button.tga", ButtonPair());
    folder.AddMember("data/interface/choose_light.tga", EncodeFlatTga(512, 512, kChooseLightColour));
    folder.AddMember("data/interface/choose_fury.tga", EncodeFlatTga(512, 512, kChooseFuryColour));
    folder.AddMember("data/interface/choose_submit_light.tga", EncodeFlatTga(512, 256, kSubmitLightColour));
    folder.AddMember("data/interface/choose_submit_fury.tga", EncodeFlatTga(512, 256, kSubmitFuryColour));

    // The texture names passed here must match the .dds members written just below.
    folder.AddMember("data/entity/vani/Loing_In_Flage_high.VANI",
                     EncodeAnimatedModel(FactionFlag("select_flag_light.dds")));
    folder.AddMember("data/entity/vani/F_Flog01_L.VANI",
                     EncodeAnimatedModel(FactionFlag("select_flag_fury.dds")));
    folder.AddMember("data/entity/texture/select_flag_light.dds",
                     EncodeDds(SolidImage(16, 16, kLightFlagColour), DdsFormat::A8R8G8B8, false));
    folder.AddMember("data/entity/texture/select_flag_fury.dds",
                     EncodeDds(SolidImage(16, 16, kFuryFlagColour), DdsFormat::A8R8G8B8, false));

    // The list names "select_glow.tga", which is written next under data/Effect/DDS.
    folder.AddMember("data/Effect/Select.EFT", EncodeEffectList(SelectEffects()));
    folder.AddMember("data/Effect/DDS/select_glow.tga", EncodeTga32(Glow()));
}

} // namespace mkdata
