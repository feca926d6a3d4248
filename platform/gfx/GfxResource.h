#pragma once

// Reference-counted device resources: textures, surfaces, vertex and index buffers, shaders.
// One implementation serves both backends: the CPU copy lives here, and the device that made a
// resource is told when a lock ends so that it can upload the bytes. A resource that outlives its
// device is orphaned: it keeps working as memory and draws nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

class GfxDevice;

enum class GfxResourceKind
{
    Texture,
    Surface,
    VertexBuffer,
    IndexBuffer,
    VertexShader,
    PixelShader,
    VertexDeclaration,
};

class GfxResource
{
public:
    GfxResource(const GfxResource&) = delete;
    GfxResource& operator=(const GfxResource&) = delete;

    uint32_t AddRef()
    {
        CheckThread("AddRef");
        return ++m_refs;
    }
    // Drops one reference; the object is deleted when none is left. Returns what is left.
    uint32_t Release();
    uint32_t RefCount() const { return m_refs; }

    GfxResourceKind Kind() const { return m_kind; }
    GfxPool Pool() const { return m_pool; }
    GfxDevice* Device() const { return m_device; }

    // Backend data: the OpenGL object names (0 when none).
    uint32_t glName = 0;
    uint32_t glAux = 0;

protected:
    GfxResource(GfxDevice* device, GfxResourceKind kind, GfxPool pool);
    virtual ~GfxResource();
    // Only the thread that made the device counts, locks and releases its resources: debug and
    // sanitizer builds stop the program at another thread (GfxDevice::OnOwnerThread). An orphaned
    // resource belongs to no thread.
#ifdef NDEBUG
    void CheckThread(const char*) const {}
#else
    void CheckThread(const char* call) const;
#endif

private:
    friend class GfxDevice;
    GfxDevice* m_device;
    GfxResourceKind m_kind;
    GfxPool m_pool;
    uint32_t m_refs = 1;
    GfxResource* m_prev = nullptr; // the device's list of live resources
    GfxResource* m_next = nullptr;
};

class GfxSurface;

class GfxTexture : public GfxResource
{
public:
    GfxTexture(GfxDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
               GfxFormat format, GfxPool pool);

    uint32_t GetLevelCount() const { return static_cast<uint32_t>(m_levels.size()); }
    GfxResult GetLevelDesc(uint32_t level, GfxSurfaceDesc* desc) const;
    // Render targets of the default pool cannot be locked; read them with GetRenderTargetData.
    GfxResult LockRect(uint32_t level, GfxLockedRect* locked, const GfxRect* rect, uint32_t flags);
    GfxResult UnlockRect(uint32_t level);
    GfxResult GetSurfaceLevel(uint32_t level, GfxSurface** surface);

    uint32_t Width() const { return m_width; }
    uint32_t Height() const { return m_height; }
    GfxFormat Format() const { return m_format; }
    uint32_t Usage() const { return m_usage; }
    bool IsRenderTarget() const { return (m_usage & GFX_USAGE_RENDERTARGET) != 0; }
    bool HasCpuCopy() const { return !IsRenderTarget() || Pool() == GFX_POOL_SYSTEMMEM; }

    struct Level
    {
        uint32_t width = 0, height = 0;
        uint32_t pitch = 0;
        std::vector<uint8_t> bytes; // empty for render targets
        bool locked = false;
    };
    const Level& GetLevel(uint32_t level) const { return m_levels[level]; }
    Level& MutableLevel(uint32_t level) { return m_levels[level]; }

private:
    uint32_t m_width, m_height, m_usage;
    GfxFormat m_format;
    std::vector<Level> m_levels;
};

// A level of a texture seen as a surface (render targets, the back buffer, system-memory copies).
class GfxSurface : public GfxResource
{
public:
    GfxSurface(GfxDevice* device, GfxTexture* texture, uint32_t level);

    GfxResult GetDesc(GfxSurfaceDesc* desc) const { return m_texture->GetLevelDesc(m_level, desc); }
    GfxResult LockRect(GfxLockedRect* locked, const GfxRect* rect, uint32_t flags)
    {
        return m_texture->LockRect(m_level, locked, rect, flags);
    }
    GfxResult UnlockRect() { return m_texture->UnlockRect(m_level); }
    GfxTexture* Texture() const { return m_texture; }
    uint32_t Level() const { return m_level; }

private:
    ~GfxSurface() override;
    GfxTexture* m_texture; // holds a reference
    uint32_t m_level;
};

class GfxBuffer : public GfxResource
{
public:
    GfxResult Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    GfxResult Unlock();
    uint32_t Size() const { return static_cast<uint32_t>(m_bytes.size()); }
    uint32_t Usage() const { return m_usage; }
    const uint8_t* Bytes() const { return m_bytes.data(); }
    bool IsLocked() const { return m_locked; }

protected:
    GfxBuffer(GfxDevice* device, GfxResourceKind kind, uint32_t size, uint32_t usage, GfxPool pool);

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_usage;
    bool m_locked = false;
    uint32_t m_lockOffset = 0, m_lockSize = 0;
};

class GfxVertexBuffer : public GfxBuffer
{
public:
    GfxVertexBuffer(GfxDevice* device, uint32_t size, uint32_t usage, uint32_t fvf, GfxPool pool)
        : GfxBuffer(device, GfxResourceKind::VertexBuffer, size, usage, pool), m_fvf(fvf)
    {
    }
    uint32_t Fvf() const { return m_fvf; }

private:
    uint32_t m_fvf;
};

class GfxIndexBuffer : public GfxBuffer
{
public:
    GfxIndexBuffer(GfxDevice* device, uint32_t size, uint32_t usage, GfxFormat format, GfxPool pool)
        : GfxBuffer(device, GfxResourceKind::IndexBuffer, size, usage, pool), m_format(format)
    {
    }
    GfxFormat Format() const { return m_format; }

private:
    GfxFormat m_format;
};

// Vertex declaration for the programmable path: one stream, elements by usage.
enum GfxDeclType : uint8_t
{
    GFX_DECLTYPE_FLOAT1,
    GFX_DECLTYPE_FLOAT2,
    GFX_DECLTYPE_FLOAT3,
    GFX_DECLTYPE_FLOAT4,
    GFX_DECLTYPE_COLOR,  // 4 bytes B, G, R, A read as 0..1 in (r, g, b, a) order
    GFX_DECLTYPE_UBYTE4, // 4 bytes read as integers 0..255 in memory order
};

struct GfxVertexElement
{
    uint16_t offset;
    GfxDeclType type;
    // Attribute location in the shader program (the GLSL "layout(location = n)").
    uint8_t location;
};

class GfxVertexDeclaration : public GfxResource
{
public:
    GfxVertexDeclaration(GfxDevice* device, std::vector<GfxVertexElement> elements)
        : GfxResource(device, GfxResourceKind::VertexDeclaration, GFX_POOL_MANAGED),
          m_elements(std::move(elements))
    {
    }
    const std::vector<GfxVertexElement>& Elements() const { return m_elements; }

private:
    std::vector<GfxVertexElement> m_elements;
};

// Shader programs: GLSL text (version 450) for one stage. The constant registers are the uniform
// array "c" (vec4 c[256] for vertex shaders, vec4 c[32] for pixel shaders); the program may also
// read the fixed-function outputs "vDiffuse", "vSpecular" and "vTex0".."vTex7" it defines itself.
class GfxShader : public GfxResource
{
public:
    GfxShader(GfxDevice* device, GfxResourceKind kind, std::string source)
        : GfxResource(device, kind, GFX_POOL_MANAGED), m_source(std::move(source))
    {
    }
    const std::string& Source() const { return m_source; }

private:
    std::string m_source;
};
