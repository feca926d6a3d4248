#pragma once

// The device's values in OpenGL's terms: texture formats, blending, comparisons, stencil
// operations, primitives and texture addressing.

#include <epoxy/gl.h>

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

// How a texture format is stored and uploaded, and how its channels are read (the swizzle gives
// formats without alpha an alpha of one and luminance its grey).
struct GLFormat
{
    GLenum internal, format, type;
    GLint swizzle[4];
    bool compressed;
};

GLFormat GLFormatFor(GfxFormat f);
GLenum BlendToGL(uint32_t blend);
GLenum BlendOpToGL(uint32_t op);
GLenum CmpToGL(uint32_t cmp);
GLenum StencilOpToGL(uint32_t op);
GLenum PrimitiveToGL(GfxPrimitive p);
GLint AddressToGL(uint32_t address);
