/*
 * Caches decoded 32-bit TGA images of a data folder by path so that they can be edited in place,
 * and WriteBack re-encodes every cached image into the folder. Two helpers shade a colour and fill
 * a clipped rectangle.
 */
#include "tools/mkdata/ImageSet.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mkdata
{

Image* ImageSet::Find(const std::string& path)
{
    auto it = m_images.find(path);
    if (it != m_images.end())
        return &it->second;
    // A missing or empty member gives null, and only bytes that fail to decode throw.
    const std::string* bytes = m_folder.Find(path);
    if (!bytes || bytes->empty())
        return nullptr;
    Image image;
    if (!DecodeTga32(*bytes, image))
        throw std::runtime_error("no 32-bit TGA to dress at " + path);
    return &m_images.emplace(path, std::move(image)).first->second;
}

void ImageSet::WriteBack()
{
    for (const auto& [path, image] : m_images)
        m_folder.AddMember(path, EncodeTga32(image));
}

uint32_t Shade(uint32_t argb, int percent)
{
    uint32_t out = argb & 0xFF000000u;
    for (int shift : {16, 8, 0})
    {
        // Each channel is scaled and clamped: 0x80 at 150 percent becomes 0xC0, and at 300 percent
        // it stops at 0xFF.
        const int v = std::clamp(int((argb >> shift) & 0xFF) * percent / 100, 0, 255);
        out |= uint32_t(v) << shift;
    }
    return out;
}

void FillRect(Image& image, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t argb)
{
    for (int32_t y = std::max(0, y0); y < std::min(int32_t(image.height), y0 + h); ++y)
        for (int32_t x = std::max(0, x0); x < std::min(int32_t(image.width), x0 + w); ++x)
            image.argb[size_t(y) * image.width + size_t(x)] = argb;
}

} // namespace mkdata
