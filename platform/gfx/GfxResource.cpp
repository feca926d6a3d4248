/*
 * Implements the shared resource base and the CPU-side storage of textures, surfaces and buffers.
 * Each resource made with a device registers with it on construction and unregisters on
 * destruction, and it starts with one reference that Release counts down to deletion. Textures and
 * buffers keep their bytes in vectors, a lock hands out a pointer into them, and an unlock tells
 * the device which level or byte range changed. A surface is a view of one texture level and keeps
 * that texture alive through a reference of its own.
 */
#include "platform/gfx/GfxResource.h"

#include <algorithm>

#include "platform/gfx/GfxDevice.h"

GfxResource::GfxResource(GfxDevice* device, GfxResourceKind kind, GfxPool pool)
    : m_device(device), m_kind(kind), m_pool(pool)
{
    // A resource made without a device is never tracked, and its destructor skips both device
    // calls.
    if (m_device)
        m_device->Track(this);
}

GfxResource::~GfxResource()
{
    if (m_device)
    {
        m_device->OnResourceDestroyed(this);
        m_device->Untrack(this);
    }
}

#ifndef NDEBUG
void GfxResource::CheckThread(const char* call) const
{
    if (m_device)
        m_device->AssertOwnerThread(call);
}
#endif

uint32_t GfxResource::Release()
{
    CheckThread("Release");
    // A count that is already at zero returns 0 and deletes nothing.
    if (m_refs == 0)
        return 0;
    uint32_t left = --m_refs;
    // After a return of 0 the object is gone, so the caller must not touch it again.
    if (left == 0)
        delete this;
    return left;
}

GfxTexture::GfxTexture(GfxDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                       GfxFormat format, GfxPool pool)
    : GfxResource(device, GfxResourceKind::Texture, pool), m_width(width), m_height(height), m_usage(usage),
      m_format(format)
{
    // Full chain when levels is 0: down to 1 x 1.
    uint32_t maxLevels = 1;
    // Counts levels by halving each side, with a floor of 1, until both sides reach 1: 256 x 64
    // gives 9 levels, from 256 x 64 down to 1 x 1.
    for (uint32_t w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++maxLevels;
    // A request of 0, or of more levels than the chain allows, becomes the full chain.
    if (levels == 0 || levels > maxLevels)
        levels = maxLevels;
    m_levels.resize(levels);
    uint32_t w = width, h = height;
    for (uint32_t i = 0; i < levels; ++i)
    {
        Level& l = m_levels[i];
        l.width = w;
        l.height = h;
        l.pitch = GfxFormatPitch(format, w);
        // Render targets outside the system-memory pool get no bytes, and LockRect then refuses
        // them.
        if (HasCpuCopy())
            l.bytes.assign(GfxFormatLevelSize(format, w, h), 0);
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
    }
}

GfxResult GfxTexture::GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) const
{
    if (level >= m_levels.size() || !desc)
        return GFX_INVALID_CALL;
    desc->format = m_format;
    desc->usage = m_usage;
    desc->pool = Pool();
    desc->width = m_levels[level].width;
    desc->height = m_levels[level].height;
    return GFX_OK;
}

GfxResult GfxTexture::LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t /*flags*/)
{
    if (level >= m_levels.size() || !locked)
        return GFX_INVALID_CALL;
    Level& l = m_levels[level];
    // A level takes one lock at a time, and a level without CPU bytes cannot be locked.
    if (l.locked || l.bytes.empty())
        return GFX_INVALID_CALL;
    uint8_t* bits = l.bytes.data();
    if (rect)
    {
        if (rect->left < 0 || rect->top < 0 || rect->right > int32_t(l.width) ||
            rect->bottom > int32_t(l.height) || rect->left >= rect->right || rect->top >= rect->bottom)
            return GFX_INVALID_CALL;
        if (GfxFormatIsCompressed(m_format))
        {
            // Compressed data is addressed in 4 x 4 blocks, so the corner must fall on a block
            // boundary. For DXT1 at width 64 (pitch 128), a corner at (8, 4) moves bits by 1 * 128
            // + 2 * 8 = 144 bytes.
            if ((rect->left % 4) || (rect->top % 4))
                return GFX_INVALID_CALL;
            bits += (rect->top / 4) * l.pitch + (rect->left / 4) * (m_format == GFX_FMT_DXT1 ? 8 : 16);
        }
        else
            bits += rect->top * l.pitch + rect->left * GfxFormatBytesPerPixel(m_format);
    }
    l.locked = true;
    // The pitch is always the whole level's row stride, even for a sub-rectangle.
    locked->pitch = int32_t(l.pitch);
    locked->bits = bits;
    return GFX_OK;
}

GfxResult GfxTexture::UnlockRect(uint32_t level)
{
    if (level >= m_levels.size() || !m_levels[level].locked)
        return GFX_INVALID_CALL;
    CheckThread("UnlockRect");
    m_levels[level].locked = false;
    // An orphaned texture keeps its bytes but has no device to tell.
    if (Device())
        Device()->OnTextureUnlocked(this, level);
    return GFX_OK;
}

GfxResult GfxTexture::GetSurfaceLevel(uint32_t level, GfxSurface** surface)
{
    if (level >= m_levels.size() || !surface)
        return GFX_INVALID_CALL;
    *surface = new GfxSurface(Device(), this, level);
    return GFX_OK;
}

GfxSurface::GfxSurface(GfxDevice* device, GfxTexture* texture, uint32_t level)
    : GfxResource(device, GfxResourceKind::Surface, GFX_POOL_MANAGED), m_texture(texture), m_level(level)
{
    // This reference keeps the texture, and so the level's bytes, alive for as long as the surface
    // exists; the destructor gives it back.
    m_texture->AddRef();
}

GfxSurface::~GfxSurface()
{
    m_texture->Release();
}

GfxBuffer::GfxBuffer(GfxDevice* device, GfxResourceKind kind, uint32_t size, uint32_t usage, GfxPool pool)
    : GfxResource(device, kind, pool), m_bytes(size, 0), m_usage(usage)
{
}

GfxResult GfxBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t /*flags*/)
{
    if (!data || m_locked)
        return GFX_INVALID_CALL;
    // A size of zero at offset 0 locks the whole buffer, while a size of zero at any other offset
    // locks zero bytes.
    if (size == 0 && offset == 0)
        size = Size();
    // The sum is taken in 64 bits, so a large offset plus size cannot wrap around and slip past
    // the check.
    if (uint64_t(offset) + size > m_bytes.size())
        return GFX_INVALID_CALL;
    m_locked = true;
    m_lockOffset = offset;
    // The locked offset and size are kept so that Unlock can report exactly that range to the
    // device.
    m_lockSize = size;
    *data = m_bytes.data() + offset;
    return GFX_OK;
}

GfxResult GfxBuffer::Unlock()
{
    if (!m_locked)
        return GFX_INVALID_CALL;
    CheckThread("Unlock");
    m_locked = false;
    if (Device())
        Device()->OnBufferUnlocked(this, m_lockOffset, m_lockSize);
    return GFX_OK;
}
