#pragma once

// Small pieces the login screen and its server list share.

#include <cstdint>

#include "engine/CInput.h"
#include "render/CRenderer.h"
#include "ui/framework/CButton.h"
#include "ui/framework/InterfaceHelpers.h"

namespace loginui
{

using uihelpers::ColumnBands;

// A push button's five states from the four horizontal bands of the whole image.
inline CButton::UvTable ButtonBands()
{
    return ColumnBands(0.0f, 1.0f);
}

// The six navigation buttons of the selection and creation previews (turn left, turn right, stop,
// reset, close-up, full view): their places on the navigation panel; each is 32 x 32, one eighth of
// "character_navi.tga".
inline constexpr int32_t kNaviButtonOffsets[6][2] = {{8, 38},  {99, 38}, {41, 39},
                                                     {69, 39}, {53, 7},  {53, 76}};
inline CButton::UvTable NaviButtonBands(int32_t index)
{
    return ColumnBands(float(index) / 8.0f, float(index + 1) / 8.0f);
}

// A check box draws its image only while ticked (states 2 and 3).
inline CButton::UvTable CheckBoxStates()
{
    CButton::UvTable uv{};
    for (size_t s : {size_t(2), size_t(3)})
    {
        uv[s * 4 + 1] = 1.0f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

// A toggling check box (behaviour 3) is ticked while its press state is 1.
inline bool IsTicked(const CButton& box)
{
    return box.pressState == 1;
}
inline void SetTicked(CButton& box, bool ticked)
{
    box.pressState = ticked ? 1 : 0;
}

// Stage 0 as the login screens' tinted draws need it: colour and alpha are the texture times the
// vertex colour (or the vertex colour alone for flat rectangles), blended by source alpha. Set
// before each such draw, since the logos, the scene and the fonts leave other stage states behind.
inline void UseVertexAlpha(bool vertexOnly = false)
{
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    const uint32_t op = vertexOnly ? GFX_TOP_SELECTARG2 : GFX_TOP_MODULATE;
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, op);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, op);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
}

inline bool KeyDown(uint8_t code)
{
    return TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyDown(code);
}
inline bool KeyPressedNow(uint8_t code)
{
    return TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyPressed(code);
}

// The render device of the scenes, null while there is none (tests without graphics).
inline GfxDevice* SceneDevice()
{
    return TheRenderer.device.get();
}

// One vertex-shader constant register, when a device exists.
inline void SetShaderConstant(uint32_t reg, const GfxVector4& v)
{
    if (GfxDevice* d = SceneDevice())
        d->SetVertexShaderConstantF(reg, &v[0], 1);
}

// Linear vertex fog without table or range fog, on from `start` to `end` in `colour`.
inline void SetLinearVertexFog(GfxDevice& d, uint32_t colour, float start, float end)
{
    d.SetRenderState(GFX_RS_FOGENABLE, 1);
    d.SetRenderState(GFX_RS_FOGCOLOR, colour);
    d.SetRenderState(GFX_RS_FOGTABLEMODE, GFX_FOG_NONE);
    d.SetRenderState(GFX_RS_FOGVERTEXMODE, GFX_FOG_LINEAR);
    d.SetRenderState(GFX_RS_RANGEFOGENABLE, 0);
    d.SetRenderState(GFX_RS_FOGSTART, GfxFloatBits(start));
    d.SetRenderState(GFX_RS_FOGEND, GfxFloatBits(end));
}

// How far a preview's head sits from the medium figure's for body sizes 0-4 (others: none).
inline float BodySizeHeadOffset(uint8_t bodySize)
{
    static constexpr float kBySize[5] = {-0.05f, -0.02f, 0.0f, 0.02f, 0.05f};
    return bodySize < 5 ? kBySize[bodySize] : 0.0f;
}

} // namespace loginui
