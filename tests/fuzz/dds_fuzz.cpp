// DDS files: the reader, then every level decompressed to pixels (DXT1, DXT3, DXT5) and halved
// once, as the texture loader does with a DXT file it cannot keep compressed.
#include <cstddef>
#include <cstdint>

#include "platform/image/Image.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Image image;
    if (!ReadDds(data, size, image))
        return 0;
    for (const ImageLevel& level : image.levels)
    {
        if (image.format != ImageFormat::Bgra8 &&
            level.bytes.size() != DxtLevelSize(image.format, level.width, level.height))
            fuzzkit::Fail("a DXT level's bytes do not match its size");
        if (image.format == ImageFormat::Bgra8 &&
            level.bytes.size() != size_t(level.width) * level.height * 4)
            fuzzkit::Fail("a pixel level's bytes do not match its size");
    }
    ImageToBgra(image);
    uint32_t w, h;
    const ImageLevel& top = image.levels[0];
    HalveBgra(top.bytes.data(), top.width, top.height, w, h);
    return 0;
}
