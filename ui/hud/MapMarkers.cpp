/*
 * Places markers on the map windows. World positions become zone-image texels, the facing vector
 * becomes an arrow angle, images are drawn turned around a centre, and alphas become colour bytes.
 * Each conversion checks for zero sizes and values that are not finite before it casts, so bad
 * input yields false or 0 rather than an undefined integer conversion.
 */
#include "ui/hud/MapMarkers.h"

#include <algorithm>
#include <cmath>

#include "render/CImageQuad.h"

namespace mapmarkers
{

namespace
{

constexpr float kZoneImageSide = 512.0f;
// Beyond this a marker is far off any window; the bound keeps the cut to an integer defined.
constexpr float kFarthestPixel = 1.0e6f;

bool ToPixel(float term, int32_t& out)
{
    // The negated comparison also rejects NaN, and below 1e6 in magnitude the cast to int32_t is
    // always in range.
    if (!(std::fabs(term) < kFarthestPixel))
        return false;
    out = static_cast<int32_t>(term);
    return true;
}

} // namespace

bool ZoneImagePixel(float worldX, float worldZ, uint32_t mapSize, int32_t& px, int32_t& py)
{
    if (mapSize == 0 || !std::isfinite(worldX) || !std::isfinite(worldZ))
        return false;
    const float side = static_cast<float>(mapSize);
    const float u = worldX == 0.0f ? 0.0f : worldX / side * kZoneImageSide;
    // Image rows run top down while world z grows upward, hence side - z; e.g. z at a quarter of
    // the side gives v = 384.
    const float v = worldZ == 0.0f ? 0.0f : (side - worldZ) / side * kZoneImageSide;
    return ToPixel(u, px) && ToPixel(v, py);
}

float FacingArrowAngle(const float facing[3])
{
    const float x = facing[0];
    const float z = facing[2];
    const float length = std::sqrt(x * x + z * z);
    if (!std::isfinite(length) || !(length > 0.0f))
        return 0.0f;
    const float angle = std::acos(std::clamp(z / length, -1.0f, 1.0f));
    // acos measures 0 to pi from +z, and the sign of x picks the turn direction, so a facing along
    // -x gives -pi/2.
    return x > 0.0f ? angle : -angle;
}

void DrawTurnedImage(CImageQuad& image, GfxColour colour, float cx, float cy, float halfWidth,
                     float halfHeight, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float cornersX[4] = {-halfWidth, halfWidth, halfWidth, -halfWidth};
    const float cornersY[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    float dx[4], dy[4];
    for (int i = 0; i < 4; ++i)
    {
        dx[i] = cornersX[i] * c - cornersY[i] * s;
        dy[i] = cornersX[i] * s + cornersY[i] * c;
    }
    image.DrawCornersColored(colour, cx, cy, dx, dy);
}

uint8_t AlphaByte(float alpha)
{
    if (alpha >= 1.0f)
        return 255;
    if (!(alpha > 0.0f))
        return 0;
    // The added 0.5 rounds to nearest; e.g. 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(alpha * 255.0f + 0.5f);
}

void LoadRadarMarks(const char* folder, CImageQuad& party, CImageQuad& questStart, CImageQuad& questEnd,
                    std::array<CImageQuad, 4>& objects)
{
    party.Load(folder, "Radar_party.tga", 16, 16);
    questStart.Load(folder, "Radar_queststart.tga", 16, 16);
    questEnd.Load(folder, "Radar_questend.tga", 16, 16);
    static constexpr const char* kObjects[4] = {"obelisk_0.tga", "obelisk_1.tga", "obelisk_2.tga",
                                                "portal.tga"};
    for (size_t i = 0; i < objects.size(); ++i)
        objects[i].Load(folder, kObjects[i], 32, 32);
}

} // namespace mapmarkers
