#pragma once

// The face portrait: the head of a character model drawn into a 64 x 64 texture with a camera
// placed by race, job and sex, and that texture drawn into the interface through a mask. Render
// opens the pass (the caller then draws the model), End closes it and marks the portrait ready,
// Draw puts it on the screen. The texture is a render target: it is released when the device is
// lost and made again after the reset, and stays empty until the next Render / End pair.

#include <cstdint>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxRenderToSurface.h"

class CFaceRender
{
public:
    static constexpr uint32_t Size = 64;

    CFaceRender() = default;
    virtual ~CFaceRender();
    CFaceRender(const CFaceRender&) = delete;
    CFaceRender& operator=(const CFaceRender&) = delete;

    // The target texture, its surface and the pass (depth D24S8, or D16); false when they fail.
    bool Create();
    void Release();
    void Render(uint8_t race, uint8_t job, uint8_t sex);
    void End();
    // The portrait over the mask the caller bound on stage 0: colour from the portrait, alpha the
    // mask's times the portrait's.
    void Draw(float x, float y, float width, float height);

    // The camera of a race, job and sex (the target's z is 0).
    static void Preset(uint8_t race, uint8_t job, uint8_t sex, GfxVector3& eye, GfxVector3& target);

    uint32_t ready = 0;
    // A pass is open (between Render and End).
    bool Active = false;
    GfxRef<GfxTexture> texture;
    GfxRef<GfxSurface> surface;
    GfxRenderToSurface pass;

private:
    GfxMatrix m_savedWorld{1.0f}, m_savedView{1.0f}, m_savedProjection{1.0f};
    bool m_resumeScene = false;
};

extern CFaceRender TheFaceRender;
