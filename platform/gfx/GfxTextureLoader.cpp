/*
 * Decodes an image file held in memory and builds a texture from it. The Ex loader picks the size,
 * mip count and format from its arguments and the decoded image, then takes one of two paths. DXT
 * blocks are copied level by level when nothing about them changes. Otherwise the pixels are read
 * as BGRA, resized and colour-keyed, and each level is halved from the one before it and packed
 * into the target format by StorePixel. The plain loader and the info query use the same decoding
 * and format mapping.
 */
#include "platform/gfx/GfxTextureLoader.h"

#include <algorithm>
#include <cstring>

#include "platform/image/Image.h"

namespace
{

// The power of two at or above v, but never above limit.
uint32_t NextPow2(uint32_t v, uint32_t limit)
{
    uint32_t p = 1;
    // Doubling stops once another step would pass limit: v = 300 gives 512, v = 3000 with a limit
    // of 2048 gives 2048, and v of 0 or 1 gives 1.
    while (p < v && p <= limit / 2)
        p <<= 1;
    return p;
}

// The largest side the device takes, and never more than a file may announce.
uint32_t LargestSide(GfxDevice* device)
{
    GfxCaps caps;
    device->GetCaps(&caps);
    uint32_t side = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
    // A device that reports 0 falls back to kImageMaxDimension alone.
    return side == 0 ? kImageMaxDimension : std::min(side, kImageMaxDimension);
}

GfxFormat FileFormat(const Image& img)
{
    switch (img.format)
    {
    case ImageFormat::Dxt1:
        return GFX_FMT_DXT1;
    case ImageFormat::Dxt3:
        return GFX_FMT_DXT3;
    case ImageFormat::Dxt5:
        return GFX_FMT_DXT5;
    default:
        // Every non-DXT file maps to 32-bit BGRA, with alpha or without it.
        return img.hasAlpha ? GFX_FMT_A8R8G8B8 : GFX_FMT_X8R8G8B8;
    }
}

// Converts one B, G, R, A pixel to a texel of the format.
void StorePixel(GfxFormat f, const uint8_t* p, uint8_t* out)
{
    uint32_t b = p[0], g = p[1], r = p[2], a = p[3];
    uint16_t v;
    switch (f)
    {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
        std::memcpy(out, p, 4);
        return;
    case GFX_FMT_R5G6B5:
        // Each channel keeps only its top bits: r 255, g 128, b 0 pack to (31 << 11) | (32 << 5) =
        // 0xFC00.
        v = uint16_t(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        break;
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
        // Alpha of 128 or more sets the top bit, and the X1 format gets that same bit.
        v = uint16_t(((a >= 128 ? 1u : 0u) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        break;
    case GFX_FMT_A4R4G4B4:
        v = uint16_t(((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
        break;
    case GFX_FMT_L8:
        // Integer luma whose weights sum to 256, with rounding, so white (255, 255, 255) stays
        // 255.
        out[0] = uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
        return;
    case GFX_FMT_A8:
        out[0] = uint8_t(a);
        return;
    // A format with no case here leaves the texel untouched.
    default:
        return;
    }
    // The 16-bit value is copied in host byte order.
    std::memcpy(out, &v, 2);
}

} // namespace

GfxResult GfxGetImageInfoFromMemory(const void* data, size_t size, GfxImageInfo* info)
{
    Image img;
    if (!info || !DecodeImage(static_cast<const uint8_t*>(data), size, img))
        return GFX_INVALID_CALL;
    info->width = img.Width();
    info->height = img.Height();
    info->mipLevels = uint32_t(img.levels.size());
    info->format = FileFormat(img);
    info->fileType = int(img.fileType);
    return GFX_OK;
}

GfxResult GfxCreateTextureFromMemory(GfxDevice* device, const void* data, size_t size, GfxTexture** texture)
{
    return GfxCreateTextureFromMemoryEx(device, data, size, GFX_DEFAULT, GFX_DEFAULT, GFX_DEFAULT, 0,
                                        GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0,
                                        nullptr, texture);
}

GfxResult GfxCreateTextureFromMemoryEx(GfxDevice* device, const void* data, size_t size, uint32_t width,
                                       uint32_t height, uint32_t mipLevels, uint32_t usage, GfxFormat format,
                                       GfxPool pool, uint32_t /*filter*/, uint32_t /*mipFilter*/,
                                       GfxColour colourKey, GfxImageInfo* info, GfxTexture** texture)
{
    if (!device || !texture || !data || size == 0)
        return GFX_INVALID_CALL;
    *texture = nullptr;
    const uint32_t largest = LargestSide(device);
    Image img;
    // Decoding is bounded by the same largest side that limits the texture's size.
    if (!DecodeImage(static_cast<const uint8_t*>(data), size, img, nullptr, largest))
        return GFX_INVALID_CALL;
    GfxFormat fileFormat = FileFormat(img);
    if (info)
    {
        info->width = img.Width();
        info->height = img.Height();
        info->mipLevels = uint32_t(img.levels.size());
        info->format = fileFormat;
        info->fileType = int(img.fileType);
    }
    uint32_t w = width, h = height;
    // 0 and GFX_DEFAULT round up to a power of two, GFX_DEFAULT_NONPOW2 keeps the file's size, and
    // any other value is used as given.
    if (w == 0 || w == GFX_DEFAULT)
        w = NextPow2(img.Width(), largest);
    else if (w == GFX_DEFAULT_NONPOW2)
        w = img.Width();
    if (h == 0 || h == GFX_DEFAULT)
        h = NextPow2(img.Height(), largest);
    else if (h == GFX_DEFAULT_NONPOW2)
        h = img.Height();
    uint32_t fullChain = 1;
    // Counts the chain for the chosen size in the same way as GfxTexture: 128 x 32 gives 8 levels.
    for (uint32_t a = w, b = h; a > 1 || b > 1; a = std::max(1u, a / 2), b = std::max(1u, b / 2))
        ++fullChain;
    uint32_t levels = mipLevels;
    if (levels == 0 || levels == GFX_DEFAULT)
        levels = fullChain;
    else if (levels == GFX_FROM_FILE)
        levels = uint32_t(img.levels.size());
    // Whatever was asked, the count never exceeds the full chain, so GFX_FROM_FILE on a file with
    // more levels than that is cut short.
    levels = std::min(levels, fullChain);
    GfxFormat target = format == GFX_FMT_UNKNOWN ? fileFormat : format;

    // DXT blocks go through unchanged when nothing about them changes; anything else is done on
    // pixels (a compressed target of an uncompressed source has no encoder here: A8R8G8B8).
    bool keepBlocks = GfxFormatIsCompressed(target) && target == fileFormat && w == img.Width() &&
                      h == img.Height() && levels <= img.levels.size() && colourKey == 0;
    if (GfxFormatIsCompressed(target) && !keepBlocks)
        target = GFX_FMT_A8R8G8B8;
    GfxTexture* t = nullptr;
    GfxResult r = device->CreateTexture(w, h, levels, usage, target, pool, &t);
    if (GfxFailed(r))
        return r;
    // On the block path every level read below exists in the file, because keepBlocks required
    // levels <= the file's level count.
    if (keepBlocks)
    {
        for (uint32_t i = 0; i < t->GetLevelCount(); ++i)
        {
            GfxLockedRect lr;
            // A level that cannot be locked stops the copy, and the texture is still returned with
            // the levels already done.
            if (GfxFailed(t->LockRect(i, &lr, nullptr, 0)))
                break;
            const ImageLevel& src = img.levels[i];
            // Copies the smaller of the two sizes so that neither buffer is overrun when the file
            // level and the texture level differ in length.
            size_t bytes = std::min(src.bytes.size(), t->GetLevel(i).bytes.size());
            std::memcpy(lr.bits, src.bytes.data(), bytes);
            t->UnlockRect(i);
        }
        *texture = t;
        return GFX_OK;
    }
    // From here px is read as four bytes per pixel in B, G, R, A order, the order StorePixel
    // expects.
    ImageToBgra(img);
    std::vector<uint8_t> px = ResizeBgra(img.levels[0].bytes.data(), img.Width(), img.Height(), w, h);
    if (colourKey != 0)
        for (size_t i = 0; i < px.size(); i += 4)
        {
            // The B, G, R, A bytes are rebuilt into an ARGB value, alpha included, so a key
            // matches only that exact colour and alpha: 0xFF00FF00 matches opaque pure green but
            // not a translucent one.
            uint32_t argb = uint32_t(px[i]) | uint32_t(px[i + 1]) << 8 | uint32_t(px[i + 2]) << 16 |
                            uint32_t(px[i + 3]) << 24;
            if (argb == colourKey)
                std::memset(&px[i], 0, 4);
        }
    uint32_t lw = w, lh = h;
    uint32_t bpp = GfxFormatBytesPerPixel(target);
    for (uint32_t i = 0; i < t->GetLevelCount(); ++i)
    {
        if (i > 0)
        {
            uint32_t nw, nh;
            // Each level after the first is halved from the one before it, and lw and lh follow
            // the new size.
            px = HalveBgra(px.data(), lw, lh, nw, nh);
            lw = nw;
            lh = nh;
        }
        GfxLockedRect lr;
        // A level that cannot be locked is skipped, but the next pass through the loop still
        // halves px from it.
        if (GfxFailed(t->LockRect(i, &lr, nullptr, 0)))
            continue;
        uint8_t* dst = static_cast<uint8_t*>(lr.bits);
        for (uint32_t y = 0; y < lh; ++y)
            for (uint32_t x = 0; x < lw; ++x)
                StorePixel(target, &px[(size_t(y) * lw + x) * 4],
                           dst + size_t(y) * lr.pitch + size_t(x) * bpp);
        t->UnlockRect(i);
    }
    *texture = t;
    return GFX_OK;
}
