#pragma once

#include <array>
#include <cstdint>

#include "platform/gfx/GfxTypes.h"

class CImageQuad;

// What the map windows share in placing their markers: world positions turned into map pixels and
// the own facing turned into the arrow's angle. A zone side of 0 or a position that is not finite
// (or too far off the map to be a pixel) places nothing, so no NaN or infinity becomes an integer.
namespace mapmarkers
{

// The texel of the 512-texel zone image under a world position (x, z): x / side x 512 and
// (side - z) / side x 512, cut toward zero; a coordinate exactly 0 gives 0 for its term. False
// when the point cannot be placed.
bool ZoneImagePixel(float worldX, float worldZ, uint32_t mapSize, int32_t& px, int32_t& py);

// The arrow's turn for a facing: the angle between its horizontal part and +z, negative unless the
// facing points toward +x. A facing without a horizontal part (or not finite) gives 0, as the
// world's heading does; the cosine is clamped against rounding.
float FacingArrowAngle(const float facing[3]);

// The image drawn as a square of half side `half` around (cx, cy), turned by `angle`: each corner
// (dx, dy) goes to (dx cos a - dy sin a, dx sin a + dy cos a).
void DrawTurnedImage(CImageQuad& image, GfxColour colour, float cx, float cy, float halfWidth,
                     float halfHeight, float angle);

// The marks both maps draw, from `folder`: the party member, the quest start and end (16 x 16),
// and the obelisk states 0, 1, 2 and the portal (32 x 32).
void LoadRadarMarks(const char* folder, CImageQuad& party, CImageQuad& questStart, CImageQuad& questEnd,
                    std::array<CImageQuad, 4>& objects);

// The colour byte of a window alpha: 255 at 1 or more, 0 at 0 or less (or NaN), otherwise
// trunc(alpha x 255 + 0.5).
uint8_t AlphaByte(float alpha);

} // namespace mapmarkers
