#pragma once

// The interface images the readable pass dresses: decoded once on first use and encoded again
// when the pass ends, so that several dressings of one image cost one decode.

#include <map>
#include <string>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ImageWriter.h"

namespace mkdata
{

class ImageSet
{
public:
    explicit ImageSet(DataFolder& folder) : m_folder(folder) {}

    // Null where the folder lacks the image (a test's fixture of a few families); a member that is
    // not a 32-bit TGA is a fault of the tables that name it.
    Image* Find(const std::string& path);
    void WriteBack();

private:
    DataFolder& m_folder;
    std::map<std::string, Image> m_images;
};

// The colour's channels scaled by percent (clamped), its alpha kept.
uint32_t Shade(uint32_t argb, int percent);

// Fills the part of the rectangle that lies inside the image.
void FillRect(Image& image, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t argb);

} // namespace mkdata
