#pragma once

// The light spot the player's lamp casts on the ground: "data/cl.tga" projected from above and to
// the side of the renderer's shadowFocus onto the next geometry drawn, with the shadow's light
// transforms (CProjectionShadow).

#include "render/CTexture.h"

class CProjectionLight
{
public:
    CProjectionLight() = default;
    virtual ~CProjectionLight() = default;
    CProjectionLight(const CProjectionLight&) = delete;
    CProjectionLight& operator=(const CProjectionLight&) = delete;

    bool Load();
    void Release();
    // Texture on stage 0 with its colour and alpha, camera view and projection set, coordinates
    // projected from the light (view from F + (20, 50, 20) to F, x and y scales 0.98 / extent).
    void Project();

    // Set by the world entry and the character-selection scene.
    float extent = 0.05f;
    CTexture texture;
};

extern CProjectionLight TheProjectionLight;
