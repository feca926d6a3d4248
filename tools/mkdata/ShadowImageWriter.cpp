#include <algorithm>
#include <cmath>

#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"

namespace mkdata
{

namespace
{

// A round spot: colour rgb, alpha falling from `centre` in the middle to 0 at the rim.
Image RoundSpot(uint32_t size, uint32_t rgb, float centre)
{
    Image image;
    image.width = image.height = size;
    image.argb.resize(size_t(size) * size);
    const float half = float(size) / 2.0f;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
        {
            const float dx = (float(x) + 0.5f - half) / half, dy = (float(y) + 0.5f - half) / half;
            const float r = std::sqrt(dx * dx + dy * dy);
            const uint32_t a = uint32_t(std::clamp(centre * (1.0f - r), 0.0f, 255.0f));
            image.argb[size_t(y) * size + x] = a << 24 | (rgb & 0xFFFFFF);
        }
    return image;
}

// The reflection the character programs add to shiny parts: bright in the middle, dark at the rim.
Image SphereMap(uint32_t size)
{
    Image image = RoundSpot(size, 0, 255.0f);
    for (uint32_t& p : image.argb)
    {
        const uint32_t v = (p >> 24) / 2;
        p = 0xFF000000u | v << 16 | v << 8 | v;
    }
    return image;
}

} // namespace

void WriteShadowImages(DataFolder& folder)
{
    folder.AddMember("data/shadow.tga", EncodeTga32(RoundSpot(64, 0x000000, 200.0f)));
    folder.AddMember("data/spheremap.bmp", EncodeBmp24(SphereMap(64)));
    folder.AddMember("data/cl.tga", EncodeTga32(RoundSpot(128, 0xFFF0C8, 255.0f)));
}

} // namespace mkdata
