/*
 * Translates the renderer's format and state values into OpenGL values. GLFormatFor gives each
 * texture format an internal format, a client format and type for uploads, a four-channel swizzle
 * and a compressed flag. Each other function maps one value at a time and returns a fixed fallback
 * for any value it does not list.
 */
#include "platform/gfx/GLFormats.h"

GLFormat GLFormatFor(GfxFormat f)
{
    const GLint rgba[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    // The default describes a 32-bit word with alpha in bits 31-24, then red, green and blue.
    // Formats not listed below keep this descriptor.
    GLFormat g{GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, {rgba[0], rgba[1], rgba[2], rgba[3]}, false};
    switch (f)
    {
    case GFX_FMT_X8R8G8B8:
        // Same layout, but the unused top byte is swizzled to one, so it reads as opaque whatever
        // it holds.
        g.swizzle[3] = GL_ONE;
        break;
    case GFX_FMT_R5G6B5:
        // GL_UNSIGNED_SHORT_5_6_5 puts red in the top five bits, as the packed 16-bit format does.
        // No alpha is stored, so alpha reads as one.
        g = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false};
        break;
    case GFX_FMT_X1R5G5B5:
        // The stored top bit is ignored by swizzling alpha to one. The A1R5G5B5 case below differs
        // only in reading that bit.
        g = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}, false};
        break;
    case GFX_FMT_A1R5G5B5:
        g = {
            GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false};
        break;
    case GFX_FMT_A4R4G4B4:
        g = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}, false};
        break;
    case GFX_FMT_L8:
        // The single stored channel is repeated into red, green and blue with alpha one, so a
        // stored 128 samples as grey 128 and full alpha.
        g = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_RED, GL_RED, GL_RED, GL_ONE}, false};
        break;
    case GFX_FMT_A8:
        // The byte lives in the red channel and is swizzled into alpha, with color reading as
        // zero.
        g = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}, false};
        break;
    case GFX_FMT_V8U8:
        // Two signed channels. Blue reads as zero and alpha as one.
        g = {GL_RG8_SNORM, GL_RG, GL_BYTE, {GL_RED, GL_GREEN, GL_ZERO, GL_ONE}, false};
        break;
    case GFX_FMT_DXT1:
        // Compressed formats leave client format and type zero and set the compressed flag.
        g = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, true};
        break;
    case GFX_FMT_DXT3:
        g = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, true};
        break;
    case GFX_FMT_DXT5:
        g = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, true};
        break;
    // Depth formats keep the identity swizzle.
    case GFX_FMT_D24S8:
        g = {GL_DEPTH24_STENCIL8,
             GL_DEPTH_STENCIL,
             GL_UNSIGNED_INT_24_8,
             {rgba[0], rgba[1], rgba[2], rgba[3]},
             false};
        break;
    case GFX_FMT_D16:
        g = {GL_DEPTH_COMPONENT16,
             GL_DEPTH_COMPONENT,
             GL_UNSIGNED_SHORT,
             {rgba[0], rgba[1], rgba[2], rgba[3]},
             false};
        break;
    default:
        break;
    }
    return g;
}

GLenum BlendToGL(uint32_t b)
{
    switch (b)
    {
    case GFX_BLEND_ZERO:
        return GL_ZERO;
    case GFX_BLEND_ONE:
        return GL_ONE;
    case GFX_BLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case GFX_BLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case GFX_BLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case GFX_BLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case GFX_BLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case GFX_BLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case GFX_BLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case GFX_BLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case GFX_BLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case GFX_BLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case GFX_BLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    // Unlisted blend factors fall back to GL_ONE.
    return GL_ONE;
}

GLenum BlendOpToGL(uint32_t op)
{
    switch (op)
    {
    case GFX_BLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case GFX_BLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case GFX_BLENDOP_MIN:
        return GL_MIN;
    case GFX_BLENDOP_MAX:
        return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum CmpToGL(uint32_t c)
{
    switch (c)
    {
    case GFX_CMP_NEVER:
        return GL_NEVER;
    case GFX_CMP_LESS:
        return GL_LESS;
    case GFX_CMP_EQUAL:
        return GL_EQUAL;
    case GFX_CMP_LESSEQUAL:
        return GL_LEQUAL;
    case GFX_CMP_GREATER:
        return GL_GREATER;
    case GFX_CMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case GFX_CMP_GREATEREQUAL:
        return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

GLenum StencilOpToGL(uint32_t op)
{
    switch (op)
    {
    case GFX_STENCILOP_ZERO:
        return GL_ZERO;
    case GFX_STENCILOP_REPLACE:
        return GL_REPLACE;
    case GFX_STENCILOP_INCRSAT:
        // GL_INCR and GL_DECR clamp at the ends of the stencil range. The plain increment and
        // decrement below use the wrapping forms instead.
        return GL_INCR;
    case GFX_STENCILOP_DECRSAT:
        return GL_DECR;
    case GFX_STENCILOP_INVERT:
        return GL_INVERT;
    case GFX_STENCILOP_INCR:
        return GL_INCR_WRAP;
    case GFX_STENCILOP_DECR:
        return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum PrimitiveToGL(GfxPrimitive p)
{
    switch (p)
    {
    case GFX_PT_POINTLIST:
        return GL_POINTS;
    case GFX_PT_LINELIST:
        return GL_LINES;
    case GFX_PT_LINESTRIP:
        return GL_LINE_STRIP;
    case GFX_PT_TRIANGLELIST:
        return GL_TRIANGLES;
    case GFX_PT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case GFX_PT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    }
    return GL_TRIANGLES;
}

GLint AddressToGL(uint32_t a)
{
    switch (a)
    {
    case GFX_TADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case GFX_TADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case GFX_TADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    }
    // Wrap, and any unlisted mode, becomes GL_REPEAT.
    return GL_REPEAT;
}
