/*
 * Render fills the box's stored rectangle with its colour through the renderer, and nothing more.
 */
#include "ui/framework/CStandInBox.h"

#include "render/CRenderer.h"

CStandInBox::CStandInBox(int32_t bx, int32_t by, int32_t w, int32_t h, GfxColour fill)
    : x(bx), y(by), width(w), height(h), colour(fill)
{
}

void CStandInBox::Render()
{
    TheRenderer.DrawBox(float(x), float(y), float(width), float(height), colour);
}
