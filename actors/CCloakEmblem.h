#pragma once

// The guild emblem on one cape: three stacked layers (background, front shape, symbol), each a
// 1-based number into its list of TheEmblemList with its own tint, drawn onto a 3 x 3 patch of
// points the cape fills every frame so that the emblem bends with the cloth.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"

class CTexture;

class CCloakEmblem
{
public:
    CCloakEmblem() { Init(); }
    ~CCloakEmblem() { Release(); }
    CCloakEmblem(const CCloakEmblem&) = delete;
    CCloakEmblem& operator=(const CCloakEmblem&) = delete;

    // Not applied, no textures, the three tints opaque white, the three numbers 0.
    CCloakEmblem& Init();
    // Each stores the number and re-picks the layer's texture: a number above its list's count
    // becomes 0 and the layer is not drawn.
    void SetBackLayer(uint8_t number);
    void SetFrontLayer(uint8_t number);
    void SetEmblemLayer(uint8_t number);
    // Re-picks the three layers from the stored numbers and makes the shared index buffer.
    void Apply();
    // Drops the references on the three layer textures.
    void ReleaseTextures();
    void Release() { ReleaseTextures(); }
    // Draws the layers in the order background, front, symbol onto the patch, each tinted.
    void Draw();

    // The index buffer all emblems share, released with the world resources at exit.
    static void ReleaseSharedIndexBuffer();
    static GfxIndexBuffer* SharedIndexBuffer();
    // The 24 indices of the patch's eight triangles.
    static const uint16_t PatchIndices[24];

    int32_t applied = 0;
    CTexture* backLayer = nullptr; // counted references
    CTexture* frontLayer = nullptr;
    CTexture* emblemLayer = nullptr;
    // top-left, top-right, bottom-left, bottom-right, middle-left, middle-right, top-middle,
    // bottom-middle, centre
    float points[9][3] = {};
    uint32_t backColour = 0xFFFFFFFFu;
    uint32_t frontColour = 0xFFFFFFFFu;
    uint32_t emblemColour = 0xFFFFFFFFu;
    uint8_t emblemIndex = 0;
    uint8_t backIndex = 0;
    uint8_t frontIndex = 0;

private:
    void SetLayer(int32_t kind, uint8_t& stored, uint8_t number, CTexture*& layer);
};
