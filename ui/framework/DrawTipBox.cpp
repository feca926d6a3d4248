/*
 * Keeps the tip-box images in one function-local static set, which is loaded and released as a
 * group, and draws framed panels from it. DrawTipBox stretches cells of a 4 x 4 grid of the tip
 * texture around and inside a rectangle. While drawing the fill it switches the first texture
 * stage to take colour and alpha from the vertices only. A menu-style box instead stacks three
 * strip images.
 */
#include "ui/framework/DrawTipBox.h"

#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "ui/framework/UiShell.h"

namespace
{

constexpr const char* kFolder = "data/interface";
constexpr GfxColour kWhite = 0xFFFFFFFF;

struct TipImages
{
    CImageQuad cells;      // 4 x 4 cells
    CImageQuad interface2; // drawn by other windows, loaded and released here
    CImageQuad menuTop, menuBottom, menuRow;
};

TipImages& Images()
{
    static TipImages images;
    return images;
}

bool MenuFeature()
{
    return FeatureDefined(Feature::MenuStrips);
}

// Cell (column, row) of the tip texture stretched over a rectangle.
void DrawCell(int32_t column, int32_t row, float x, float y, float w, float h, GfxColour colour)
{
    // Each cell spans a quarter of the texture, so column 2, row 1 maps to u 0.5..0.75 and v
    // 0.25..0.5.
    const float u = float(column) / 4.0f, v = float(row) / 4.0f;
    Images().cells.DrawPart(colour, x, y, w, h, u, u + 0.25f, v, v + 0.25f);
}

} // namespace

void LoadTipBoxTextures()
{
    TipImages& images = Images();
    images.cells.Load(kFolder, "TipBox.TGA", 12.0f, 12.0f);
    images.interface2.Load(kFolder, "InterFace2.TGA", 256.0f, 256.0f);
    // The menu strips are loaded only when the feature is on, and DrawTipBox checks the same
    // feature before drawing them.
    if (MenuFeature())
    {
        images.menuTop.Load(kFolder, "RightMenu_Top.tga", 128.0f, 16.0f);
        images.menuBottom.Load(kFolder, "RightMenu_Bottom.tga", 128.0f, 16.0f);
        images.menuRow.Load(kFolder, "RightMenu_Back.tga", 128.0f, 16.0f);
    }
}

void ReleaseTipBoxTextures()
{
    TipImages& images = Images();
    // All five images are released, the menu strips included, whether or not they were loaded.
    for (CImageQuad* quad :
         {&images.cells, &images.interface2, &images.menuTop, &images.menuBottom, &images.menuRow})
        quad->Release();
}

bool TipBoxTexturesLoaded()
{
    // Only the cell texture is checked; the other images are not consulted.
    return Images().cells.texture != nullptr;
}

void DrawTipBox(int32_t x, int32_t y, int32_t width, int32_t height, GfxColour fill, int32_t menuStyle)
{
    TipImages& images = Images();
    const float fx = float(x), fy = float(y), w = float(width), h = float(height);
    if (menuStyle && MenuFeature())
    {
        images.menuTop.Draw(fx, fy);
        // Only whole 15-pixel rows are drawn. Height 40 gives 2 rows, at fy + 8 and fy + 23, and
        // the bottom strip at fy + 38.
        const int32_t rows = height / 15;
        for (int32_t i = 0; i < rows; ++i)
            images.menuRow.Draw(fx, fy + 8.0f + 15.0f * float(i));
        images.menuBottom.Draw(fx, fy + 8.0f + 15.0f * float(rows));
        return;
    }
    // The corners and edges are 4 pixels, the sides and fill are h + 4 tall, and the bottom row
    // sits at y + h + 8. The outer size is therefore (w + 8) x (h + 12).
    DrawCell(0, 0, fx, fy, 4, 4, kWhite);
    DrawCell(1, 0, fx + 4, fy, w, 4, kWhite);
    DrawCell(2, 0, fx + 4 + w, fy, 4, 4, kWhite);
    DrawCell(1, 1, fx, fy + 4, 4, h + 4, kWhite);
    DrawCell(3, 1, fx + 4 + w, fy + 4, 4, h + 4, kWhite);
    // The fill takes its colour and alpha from the vertices alone.
    if (TheRenderer.Device())
    {
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_DIFFUSE);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_DIFFUSE);
    }
    DrawCell(2, 2, fx + 4, fy + 4, w, h + 4, fill);
    if (TheRenderer.Device())
    {
        // Restores texture-times-vertex colour and alpha for the bottom row and for whatever draws
        // next. The stage is changed only while a device exists.
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_CURRENT);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    }
    DrawCell(0, 1, fx, fy + h + 8, 4, 4, kWhite);
    DrawCell(3, 0, fx + 4, fy + h + 8, w, 4, kWhite);
    DrawCell(2, 1, fx + 4 + w, fy + h + 8, 4, 4, kWhite);
}

void DrawTipMarker(int32_t which, int32_t x, int32_t y)
{
    // A set `which` draws cell (0, 2); otherwise cell (1, 2) is drawn.
    DrawCell(which ? 0 : 1, 2, float(x), float(y), 4, 4, kWhite);
}
