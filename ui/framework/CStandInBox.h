#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

// What the interface pieces that are not windows (popups, message boxes, the title bar) do until
// their real classes are built: a rectangle of their own colour.
class CStandInBox
{
public:
    CStandInBox(int32_t bx, int32_t by, int32_t w, int32_t h, GfxColour fill);
    virtual ~CStandInBox() = default;
    CStandInBox(const CStandInBox&) = delete;
    CStandInBox& operator=(const CStandInBox&) = delete;

    void Render();

    int32_t x, y, width, height;
    GfxColour colour;
};
