#pragma once

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

// The filled box behind tooltips and information boxes. For now a plain fill of the rectangle;
// the framed tip box with its corner textures replaces this body when it is built.
void DrawTipBox(int32_t x, int32_t y, int32_t width, int32_t height, GfxColour fill);
