#pragma once

// The glow: the finished 3D frame is copied into a half-size texture, five shifted copies of it
// are added into a second half-size texture (a cheap blur), and that is added back over the
// frame. The strength follows GLOW_LEVEL (0..4). With pixel programs of version 2.0, levels 3 and
// 4 can composite through the built-in "RenderScene" pass instead, in the maps that ask for it.
// The shell makes the one object (TheGlow); the screen distortion reuses its capture.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/GfxDevice.h"

class CGlow
{
public:
    // A pre-transformed screen vertex (x, y, z, rhw, colour, u, v).
    struct ScreenVertex
    {
        float x, y, z, rhw;
        uint32_t colour;
        float u, v;
    };
    using Quad = std::array<ScreenVertex, 4>;

    CGlow() = default;
    ~CGlow();
    CGlow(const CGlow&) = delete;
    CGlow& operator=(const CGlow&) = delete;

    void Init();
    bool CreateTargets();
    void SetLevel(int32_t newLevel);
    void Capture();
    void DrawEffect();
    // The world frame's composite: not on the character selection and creation screens.
    void Composite();
    void Render();
    void Release();

    // The built-in pass's parameters by name: "MAP_WIDTH", "MAP_HEIGHT", "g_fAlpha"; the texture
    // "g_MeshTexture" is the one on stage 0.
    void SetEffectFloat(const char* name, float value);
    static const char* EffectTechnique() { return "RenderScene"; }
    static const char* EffectProgram();
    // The quad of a w x h rectangle moved by (dx, dy): corners at -0.5 pixel, coordinates (0, 1),
    // (0, 0), (1, 1), (1, 0) as a strip.
    static Quad MakeQuad(float w, float h, float dx, float dy);

    uint32_t effectAvailable = 0;
    uint8_t enabled = 0;
    uint8_t levelSet = 0;
    GfxRef<GfxTexture> glowTexture;
    GfxRef<GfxSurface> glowSurface;
    GfxRef<GfxTexture> captureTexture;
    GfxRef<GfxSurface> captureSurface;
    Quad screenQuad{};
    Quad blurQuad{};
    uint8_t linearStretch = 0;
    uint8_t levelActive = 0;
    GfxRef<GfxShader> effect;
    // The five blur passes in one, where pixel programs run (not for the maps whose effect lays
    // each copy over the others instead of adding it).
    GfxRef<GfxShader> blur;
    float effectAlpha = 0.0f;
    int32_t level = 2;
    // Alphas (0..255) of the four side samples, the centre sample and the composite.
    uint32_t sideAlpha = 0, centreAlpha = 0, compositeAlpha = 0;
    uint32_t halfWidth = 0, halfHeight = 0;

private:
    // The pass is wanted: effect present, level 3 or 4, and the region's feature 34.
    bool EffectPass() const;
    void BlurInOnePass(GfxDevice& d);
    float m_effectConstants[4] = {};
};

// Made by GameInit and deleted by GameExit; null otherwise.
extern std::unique_ptr<CGlow> TheGlow;
