/*
 * Draws the interface layers over the world frame. The target name goes through the cursor; the
 * interface and the target bar go through whatever manager the getter returns, and each is skipped
 * while there is none. The area tip is drawn directly with the renderer's device.
 */
#include "ui/answers/InterfaceWorldOverlay.h"

#include <cstring>

#include "render/CRenderer.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/DrawTipBox.h"

namespace
{

constexpr GfxColour kAreaTipFill = 0xCD1D1F24;

} // namespace

void InterfaceWorldOverlay::DrawTargetName()
{
    TheCursor.DrawTargetNameOnce();
    TheCursor.nameFree = 1;
}

void InterfaceWorldOverlay::DrawInterface()
{
    if (CInterfaceMgr* mgr = m_currentManager())
        mgr->Render();
}

void InterfaceWorldOverlay::DrawTargetBar()
{
    CInterfaceMgr* mgr = m_currentManager();
    if (mgr && mgr->statusInfoBar)
        mgr->statusInfoBar->Render();
}

void InterfaceWorldOverlay::DrawAreaTip(const char* name)
{
    GfxDevice& d = *TheRenderer.Device();
    // Colour comes from the texture modulated by the current colour, and alpha from the diffuse
    // times the texture. Source-alpha blending then lets the translucent fill show the world
    // beneath.
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TEXTURE);
    d.SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d.SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    // The width, measured in font 0, sizes the box: it is width + 3 wide and starts at the cursor,
    // 18 pixels above it, and the text sits 5 right and 7 lower. For a 40-pixel name the box is 43
    // by 13.
    const int32_t width = TheRenderer.GetTextWidth(name, int(std::strlen(name)), 0);
    TheRenderer.Begin2D();
    DrawTipBox(TheCursor.mouseX, TheCursor.mouseY - 18, width + 3, 13, kAreaTipFill, 0);
    TheRenderer.DrawTextRGB(TheCursor.mouseX + 5, TheCursor.mouseY - 11, 255, 255, 255, 0, "%s", name);
}
