#include "ui/framework/DrawTipBox.h"

#include "render/CRenderer.h"

void DrawTipBox(int32_t x, int32_t y, int32_t width, int32_t height, GfxColour fill)
{
    TheRenderer.DrawBox(float(x), float(y), float(width), float(height), fill);
}
