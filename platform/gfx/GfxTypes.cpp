/*
 * Size and layout helpers for texel formats, flexible vertex formats and primitive counts, each a
 * pure function of its arguments.
 */
#include "platform/gfx/GfxTypes.h"

uint32_t GfxFormatBytesPerPixel(GfxFormat format)
{
    switch (format)
    {
    case GFX_FMT_A8R8G8B8:
    case GFX_FMT_X8R8G8B8:
    case GFX_FMT_D24S8:
    case GFX_FMT_INDEX32:
        return 4;
    case GFX_FMT_R5G6B5:
    case GFX_FMT_X1R5G5B5:
    case GFX_FMT_A1R5G5B5:
    case GFX_FMT_A4R4G4B4:
    case GFX_FMT_D16:
    case GFX_FMT_INDEX16:
    case GFX_FMT_V8U8:
        return 2;
    case GFX_FMT_L8:
    case GFX_FMT_A8:
        return 1;
    default:
        // Compressed formats and unlisted formats report 0 bytes per pixel.
        return 0;
    }
}

bool GfxFormatIsCompressed(GfxFormat format)
{
    return format == GFX_FMT_DXT1 || format == GFX_FMT_DXT3 || format == GFX_FMT_DXT5;
}

uint32_t GfxFormatPitch(GfxFormat format, uint32_t width)
{
    if (GfxFormatIsCompressed(format))
    {
        // DXT rows are measured in blocks 4 pixels wide of 8 bytes (DXT1) or 16 bytes: width 10
        // gives 3 blocks, a pitch of 24 for DXT1 or 48 otherwise, and width 0 still counts one
        // block.
        uint32_t blocks = (width + 3) / 4;
        if (blocks == 0)
            blocks = 1;
        return blocks * (format == GFX_FMT_DXT1 ? 8 : 16);
    }
    return width * GfxFormatBytesPerPixel(format);
}

uint32_t GfxFormatRows(GfxFormat format, uint32_t height)
{
    if (GfxFormatIsCompressed(format))
        return height == 0 ? 1 : (height + 3) / 4;
    return height;
}

uint64_t GfxFormatLevelSize(GfxFormat format, uint32_t width, uint32_t height)
{
    // The product is taken in 64 bits so that large levels cannot overflow.
    return uint64_t(GfxFormatPitch(format, width)) * GfxFormatRows(format, height);
}

uint32_t GfxFvfTexCoordFloats(uint32_t fvf, uint32_t i)
{
    // Each texture set has two bits, starting at bit 16: code 0 gives 2 floats, 1 gives 3, 2 gives
    // 4 and 3 gives 1.
    switch ((fvf >> (16 + i * 2)) & 3)
    {
    case 1:
        return 3;
    case 2:
        return 4;
    case 3:
        return 1;
    default:
        return 2;
    }
}

uint32_t GfxFvfStride(uint32_t fvf)
{
    uint32_t size = 0;
    switch (fvf & GFX_FVF_POSITION_MASK)
    {
    case GFX_FVF_XYZ:
        size += 12;
        break;
    case GFX_FVF_XYZRHW:
        size += 16;
        break;
    default:
        break;
    }
    if (fvf & GFX_FVF_NORMAL)
        size += 12;
    if (fvf & GFX_FVF_PSIZE)
        size += 4;
    if (fvf & GFX_FVF_DIFFUSE)
        size += 4;
    if (fvf & GFX_FVF_SPECULAR)
        size += 4;
    uint32_t sets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> GFX_FVF_TEXCOUNT_SHIFT;
    for (uint32_t i = 0; i < sets; ++i)
        size += 4 * GfxFvfTexCoordFloats(fvf, i);
    // For example, XYZ plus diffuse plus one set left at its 2 floats gives 12 + 4 + 8 = 24 bytes.
    return size;
}

uint32_t GfxPrimitiveVertexCount(GfxPrimitive type, uint32_t primitives)
{
    switch (type)
    {
    case GFX_PT_POINTLIST:
        return primitives;
    case GFX_PT_LINELIST:
        return primitives * 2;
    case GFX_PT_LINESTRIP:
        return primitives + 1;
    case GFX_PT_TRIANGLELIST:
        return primitives * 3;
    case GFX_PT_TRIANGLESTRIP:
    case GFX_PT_TRIANGLEFAN:
        // Strips and fans share vertices between primitives, so 2 triangles in a strip need 4
        // vertices; an unlisted type gives 0.
        return primitives + 2;
    }
    return 0;
}
