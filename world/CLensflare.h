#pragma once

#include <cstdint>
#include <memory>

#include "platform/gfx/GfxTypes.h"
#include "render/CTexture.h"

// One corner of a flare quad: a screen position, a colour and a texture coordinate pair.
struct FLARE_VERTEX
{
    float x, y, z;
    uint32_t colour;
    float u, v;
};
static_assert(sizeof(FLARE_VERTEX) == 24);

// The sun's lens flare: seven additive quads along the line from the sun's projected position to
// the middle of the screen, faded in and out as the camera gains or loses sight of the sun.
class CLensflare
{
public:
    static constexpr int32_t TextureCount = 7;

    CLensflare();
    virtual ~CLensflare() = default;
    CLensflare(const CLensflare&) = delete;
    CLensflare& operator=(const CLensflare&) = delete;

    // "Data/Lensflare/flare0.jpg" .. "flare6.jpg", each unless already loaded; false at the
    // first failure.
    bool LoadTextures();
    void ReleaseTextures();
    // Fades in (visible) or out at 4 per second, within 0..1.
    void UpdateFade(int32_t visible);
    void Render();

    // Where the sun lands on the screen for the device's view and projection, with the view's
    // depth; false when the flare would not be drawn (behind, or too far off the screen).
    // `intensity` is the fade reduced by how far the sun lies beyond the screen's edge.
    bool PlaceSun(const GfxMatrix& view, const GfxMatrix& projection, float& intensity);
    void SetQuad(float x, float y, float size);
    void SetColor(float r, float g, float b, float a);
    void DrawFlare(float t, int32_t index, float size, float r, float g, float b, float intensity);

    std::unique_ptr<CTexture> Textures[TextureCount];
    float SunPosition[3] = {0.0f, 5000.0f, 10000.0f};
    float SunScreen[2] = {0.0f, 0.0f};
    FLARE_VERTEX FlareQuad[4];
    float Fade = 0.0f;
};
