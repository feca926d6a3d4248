// Image files of every kind (BMP, TGA, JPEG, PNG, DDS): the decoder, then the texture loader on
// the recording device, once with the file's own size and format and once at a fixed size and
// format with a colour key. The first byte picks the second call's format; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gfx/GfxTextureLoader.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/image/Image.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

void Release(GfxTexture*& texture)
{
    if (texture)
        texture->Release();
    texture = nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const GfxFormat formats[] = {GFX_FMT_UNKNOWN,  GFX_FMT_A8R8G8B8, GFX_FMT_R5G6B5, GFX_FMT_A4R4G4B4,
                                        GFX_FMT_A1R5G5B5, GFX_FMT_L8,       GFX_FMT_A8,     GFX_FMT_DXT5};
    const GfxFormat format = formats[data[0] % 8];
    ++data;
    --size;

    Image image;
    std::string why;
    if (DecodeImage(data, size, image, &why))
    {
        if (image.levels.empty() || image.Width() == 0 || image.Height() == 0 ||
            image.Width() > kImageMaxDimension || image.Height() > kImageMaxDimension)
            fuzzkit::Fail("a decoded image has no size or too large a size");
        if (image.format == ImageFormat::Bgra8 &&
            image.levels[0].bytes.size() != size_t(image.Width()) * image.Height() * 4)
            fuzzkit::Fail("decoded pixels do not match the size");
    }

    GfxImageInfo fileInfo;
    GfxGetImageInfoFromMemory(data, size, &fileInfo);

    static GfxRecordingDevice device;
    GfxTexture* texture = nullptr;
    GfxImageInfo info;
    GfxCreateTextureFromMemoryEx(&device, data, size, GFX_DEFAULT, GFX_DEFAULT, GFX_DEFAULT, 0,
                                 GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0, &info,
                                 &texture);
    Release(texture);
    GfxCreateTextureFromMemoryEx(&device, data, size, 64, 32, 2, 0, format, GFX_POOL_MANAGED, GFX_DEFAULT,
                                 GFX_DEFAULT, 0xFF000000u, nullptr, &texture);
    Release(texture);
    GfxCreateTextureFromMemoryEx(&device, data, size, GFX_DEFAULT_NONPOW2, GFX_DEFAULT_NONPOW2, GFX_FROM_FILE,
                                 0, GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0, nullptr,
                                 &texture);
    Release(texture);
    return 0;
}
