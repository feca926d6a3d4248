/*
 * Keeps the device's whole rendering state for its backends: render, stage and sampler values,
 * bound textures, buffers and shaders, transforms, lights, constants and gamma ramps. It also
 * keeps an intrusive list of every live resource and a ring of frame fences. Setters check their
 * arguments, call StateChange before they alter state, and take a reference on a new binding
 * before releasing the old one. Reset refuses while any default-pool resource outside the device's
 * own frame buffers is still alive, then rebuilds the frame buffers and the state.
 */
#include "platform/gfx/GfxDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

// Built with AddressSanitizer or ThreadSanitizer: their runtime prints the stack of a call from the
// wrong thread.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define GFX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GFX_SANITIZED 1
#endif
#endif
#ifdef GFX_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

// Link-time seams for the tests (tests/kit/ProgramTaps.cpp defines them; no program library does,
// so in the program they are null). The loss tap is true once when a loss was asked for this
// device: its next Present reports the device lost, and a successful Reset drops the request. The
// reset tap is true when this Reset of the device is to fail (GFX_DEVICE_LOST) and change nothing.
bool GfxDeviceLossTap(const GfxDevice* device) __attribute__((weak));
// Both taps are weak, so where they are not defined their addresses are null; every call site
// tests the address before calling.
bool GfxDeviceResetFailureTap(const GfxDevice* device) __attribute__((weak));

// Only overwrites the pointer fields and releases nothing they point to, so ResetState drops those
// references before calling it.
void GfxState::SetDefaults(uint32_t viewportWidth, uint32_t viewportHeight)
{
    render.fill(0);
    render[GFX_RS_ZENABLE] = 1;
    render[GFX_RS_ZWRITEENABLE] = 1;
    render[GFX_RS_ZFUNC] = GFX_CMP_LESSEQUAL;
    render[GFX_RS_FILLMODE] = GFX_FILL_SOLID;
    render[GFX_RS_SHADEMODE] = 2; // Gouraud
    render[GFX_RS_ALPHAFUNC] = GFX_CMP_ALWAYS;
    render[GFX_RS_SRCBLEND] = GFX_BLEND_ONE;
    render[GFX_RS_DESTBLEND] = GFX_BLEND_ZERO;
    render[GFX_RS_BLENDOP] = GFX_BLENDOP_ADD;
    render[GFX_RS_BLENDFACTOR] = 0xFFFFFFFFu;
    render[GFX_RS_CULLMODE] = GFX_CULL_CCW;
    render[GFX_RS_LIGHTING] = 1;
    render[GFX_RS_LOCALVIEWER] = 1;
    render[GFX_RS_COLORVERTEX] = 1;
    render[GFX_RS_DIFFUSEMATERIALSOURCE] = GFX_MCS_COLOR1;
    render[GFX_RS_SPECULARMATERIALSOURCE] = GFX_MCS_COLOR2;
    render[GFX_RS_AMBIENTMATERIALSOURCE] = GFX_MCS_MATERIAL;
    render[GFX_RS_EMISSIVEMATERIALSOURCE] = GFX_MCS_MATERIAL;
    // Float-valued states are kept as the 32-bit word that GfxFloatBits returns, in the same array
    // as the integer states.
    render[GFX_RS_FOGSTART] = GfxFloatBits(0.0f);
    render[GFX_RS_FOGEND] = GfxFloatBits(1.0f);
    render[GFX_RS_FOGDENSITY] = GfxFloatBits(1.0f);
    render[GFX_RS_TEXTUREFACTOR] = 0xFFFFFFFF;
    render[GFX_RS_CLIPPING] = 1;
    render[GFX_RS_STENCILFUNC] = GFX_CMP_ALWAYS;
    render[GFX_RS_STENCILMASK] = 0xFFFFFFFF;
    render[GFX_RS_STENCILWRITEMASK] = 0xFFFFFFFF;
    render[GFX_RS_STENCILFAIL] = GFX_STENCILOP_KEEP;
    render[GFX_RS_STENCILZFAIL] = GFX_STENCILOP_KEEP;
    render[GFX_RS_STENCILPASS] = GFX_STENCILOP_KEEP;
    render[GFX_RS_COLORWRITEENABLE] = 0xF;
    render[GFX_RS_POINTSIZE] = GfxFloatBits(1.0f);
    for (uint32_t i = 0; i < GFX_MAX_STAGES; ++i)
    {
        auto& s = stage[i];
        s.fill(0);
        // By default only stage 0 is active: it modulates the texture with the current colour and
        // takes its alpha from the texture alone.
        s[GFX_TSS_COLOROP] = i == 0 ? GFX_TOP_MODULATE : GFX_TOP_DISABLE;
        s[GFX_TSS_COLORARG1] = GFX_TA_TEXTURE;
        s[GFX_TSS_COLORARG2] = GFX_TA_CURRENT;
        s[GFX_TSS_ALPHAOP] = i == 0 ? GFX_TOP_SELECTARG1 : GFX_TOP_DISABLE;
        s[GFX_TSS_ALPHAARG1] = GFX_TA_TEXTURE;
        s[GFX_TSS_ALPHAARG2] = GFX_TA_CURRENT;
        // Each stage reads the texture coordinate set with its own index.
        s[GFX_TSS_TEXCOORDINDEX] = i;
        s[GFX_TSS_TEXTURETRANSFORMFLAGS] = GFX_TTFF_DISABLE;
        s[GFX_TSS_COLORARG0] = GFX_TA_CURRENT;
        s[GFX_TSS_ALPHAARG0] = GFX_TA_CURRENT;
        s[GFX_TSS_RESULTARG] = GFX_TA_CURRENT;
        auto& t = sampler[i];
        t.fill(0);
        t[GFX_SAMP_ADDRESSU] = GFX_TADDRESS_WRAP;
        t[GFX_SAMP_ADDRESSV] = GFX_TADDRESS_WRAP;
        t[GFX_SAMP_ADDRESSW] = GFX_TADDRESS_WRAP;
        t[GFX_SAMP_MAGFILTER] = GFX_TEXF_POINT;
        t[GFX_SAMP_MINFILTER] = GFX_TEXF_POINT;
        t[GFX_SAMP_MIPFILTER] = GFX_TEXF_NONE;
        t[GFX_SAMP_MAXANISOTROPY] = 1;
    }
    texture.fill(nullptr);
    transform.fill(GfxMatrix(1.0f));
    lights.clear();
    lightEnabled.clear();
    material = GfxMaterial{};
    clipPlane.fill(GfxVector4(0.0f));
    // The viewport and scissor cover the whole given size, with a depth range of 0 to 1.
    viewport = GfxViewport{0, 0, viewportWidth, viewportHeight, 0.0f, 1.0f};
    scissor = GfxRect{0, 0, int32_t(viewportWidth), int32_t(viewportHeight)};
    fvf = 0;
    stream = nullptr;
    streamOffset = streamStride = 0;
    indices = nullptr;
    vertexShader = nullptr;
    pixelShader = nullptr;
    declaration = nullptr;
    vsConstants.fill(GfxVector4(0.0f));
    psConstants.fill(GfxVector4(0.0f));
}

GfxDevice::GfxDevice()
{
    // Builds an identity ramp: multiplying by 257 spreads 0..255 over 0..65535, so 128 gives 32896
    // and 255 gives 65535.
    for (int i = 0; i < 256; ++i)
    {
        uint16_t v = uint16_t(i * 257);
        m_deviceRamp.red[i] = m_deviceRamp.green[i] = m_deviceRamp.blue[i] = v;
    }
    m_displayRamp = m_deviceRamp;
}

GfxDevice::~GfxDevice()
{
    // Backends call ReleaseFrameBuffers and OrphanResources in their destructors while their
    // hooks still exist; this is the last line of defence for a backend that did not.
    OrphanResources();
}

// In a debug build, a call from the wrong thread prints the call's name (and a stack under a
// sanitizer) and aborts, so the function never returns false there. A release build returns false
// and leaves the rest to the caller.
bool GfxDevice::OnOwnerThread(const char* call) const
{
    if (std::this_thread::get_id() == m_ownerThread)
        return true;
#ifndef NDEBUG
    std::fprintf(stderr, "graphics device: %s called from a thread other than the one that made the device\n",
                 call);
#ifdef GFX_SANITIZED
    __sanitizer_print_stack_trace();
#endif
    std::abort();
#else
    (void)call;
    return false;
#endif
}

// Pushes the resource onto the head of the doubly linked list in constant time.
void GfxDevice::Track(GfxResource* r)
{
    AssertOwnerThread("a resource's creation");
    r->m_next = m_resources;
    if (m_resources)
        m_resources->m_prev = r;
    m_resources = r;
}

// Handles the head and middle nodes alike. A resource that is unlinked (both links null and not
// the head) is left as it is, so a second call does nothing.
void GfxDevice::Untrack(GfxResource* r)
{
    AssertOwnerThread("a resource's release");
    if (r->m_prev)
        r->m_prev->m_next = r->m_next;
    else if (m_resources == r)
        m_resources = r->m_next;
    if (r->m_next)
        r->m_next->m_prev = r->m_prev;
    r->m_prev = r->m_next = nullptr;
}

// Each resource still alive is unlinked and loses its device pointer and GL names, but the object
// itself stays with whoever still holds it.
void GfxDevice::OrphanResources()
{
    while (m_resources)
    {
        GfxResource* r = m_resources;
        Untrack(r);
        r->m_device = nullptr;
        r->glName = r->glAux = 0;
    }
}

// Surfaces are skipped because each keeps its texture, which is counted instead. The device's own
// back and depth textures do not count.
uint32_t GfxDevice::DefaultPoolResourceCount() const
{
    uint32_t n = 0;
    for (const GfxResource* r = m_resources; r; r = r->m_next)
        if (r->Pool() == GFX_POOL_DEFAULT && r->Kind() != GfxResourceKind::Surface && r != m_backBuffer &&
            r != m_depthBuffer)
            ++n;
    return n;
}

// Leaves out the four frame-buffer pointers the device holds, whichever objects those currently
// are.
uint32_t GfxDevice::LiveResourceCount() const
{
    uint32_t n = 0;
    for (const GfxResource* r = m_resources; r; r = r->m_next)
        if (r != m_backBuffer && r != m_depthBuffer && r != m_renderTarget && r != m_depthSurface)
            ++n;
    return n;
}

void GfxDevice::GetWindowSize(uint32_t& width, uint32_t& height) const
{
    width = m_params.backBufferWidth;
    height = m_params.backBufferHeight;
}

// Any previous frame buffers are released first. Each surface wraps level 0 of its texture, and
// the function returns GFX_OK in every case.
GfxResult GfxDevice::CreateFrameBuffers()
{
    ReleaseFrameBuffers();
    // The back buffer has no alpha of its own (reads of destination alpha give 1).
    m_backBuffer = new GfxTexture(this, m_params.backBufferWidth, m_params.backBufferHeight, 1,
                                  GFX_USAGE_RENDERTARGET, GFX_FMT_X8R8G8B8, GFX_POOL_DEFAULT);
    m_renderTarget = new GfxSurface(this, m_backBuffer, 0);
    if (m_params.enableAutoDepthStencil)
    {
        m_depthBuffer = new GfxTexture(this, m_params.backBufferWidth, m_params.backBufferHeight, 1,
                                       GFX_USAGE_DEPTHSTENCIL | GFX_USAGE_RENDERTARGET,
                                       m_params.autoDepthStencilFormat, GFX_POOL_DEFAULT);
        m_depthSurface = new GfxSurface(this, m_depthBuffer, 0);
    }
    return GFX_OK;
}

// Releases the surfaces before the textures they keep, and nulls each pointer so a second call
// does nothing.
void GfxDevice::ReleaseFrameBuffers()
{
    if (m_renderTarget)
        m_renderTarget->Release();
    m_renderTarget = nullptr;
    if (m_depthSurface)
        m_depthSurface->Release();
    m_depthSurface = nullptr;
    if (m_backBuffer)
        m_backBuffer->Release();
    m_backBuffer = nullptr;
    if (m_depthBuffer)
        m_depthBuffer->Release();
    m_depthBuffer = nullptr;
}

// Every reference the state holds is released before SetDefaults overwrites the pointers. Depth
// testing then follows whether an automatic depth buffer exists.
void GfxDevice::ResetState()
{
    for (GfxTexture*& t : m_state.texture)
        if (t)
        {
            t->Release();
            t = nullptr;
        }
    auto drop = [](auto*& p)
    {
        if (p)
            p->Release();
        p = nullptr;
    };
    drop(m_state.stream);
    drop(m_state.indices);
    drop(m_state.vertexShader);
    drop(m_state.pixelShader);
    drop(m_state.declaration);
    m_state.SetDefaults(m_params.backBufferWidth, m_params.backBufferHeight);
    m_state.render[GFX_RS_ZENABLE] = m_params.enableAutoDepthStencil ? 1 : 0;
}

GfxResult GfxDevice::TestCooperativeLevel()
{
    AssertOwnerThread(__func__);
    return m_lost ? GFX_DEVICE_NOT_RESET : GFX_OK;
}

// The failure tap is checked first, so a failing Reset changes nothing. The steps before the count
// then drop the references that the state and a caller's render target hold. On this refusal the
// state is already reset and that render target is already released.
GfxResult GfxDevice::Reset(const GfxPresentParams& params)
{
    if (GfxDeviceResetFailureTap && GfxDeviceResetFailureTap(this))
        return GFX_DEVICE_LOST;
    if (m_inScene)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    // Everything of the default pool must be gone, as with the real thing: a renderer that
    // forgets a resource finds out here, not on some other machine.
    ResetState();
    // A render target the caller set keeps its own texture; dropping it here stops that texture
    // from being counted as alive.
    if (m_renderTarget && m_renderTarget->Texture() != m_backBuffer)
    {
        m_renderTarget->Release();
        m_renderTarget = nullptr;
    }
    if (DefaultPoolResourceCount() != 0)
        return GFX_INVALID_CALL;
    m_params = params;
    uint32_t w, h;
    GetWindowSize(w, h);
    // A zero width or height is taken from GetWindowSize, and an unknown format becomes X8R8G8B8.
    if (m_params.backBufferWidth == 0)
        m_params.backBufferWidth = w;
    if (m_params.backBufferHeight == 0)
        m_params.backBufferHeight = h;
    if (m_params.backBufferFormat == GFX_FMT_UNKNOWN)
        m_params.backBufferFormat = GFX_FMT_X8R8G8B8;
    GfxResult r = CreateFrameBuffers();
    if (GfxFailed(r))
        return r;
    // Runs again so the viewport, scissor and depth enable follow the new parameters and the new
    // frame buffers.
    ResetState();
    m_lost = false;
    if (GfxDeviceLossTap)
        GfxDeviceLossTap(this);
    return GFX_OK;
}

// The fences form a ring of m_framesInFlight entries starting at m_oldestFrame. When the ring is
// full, the oldest fence is waited on and its slot is freed.
void GfxDevice::WaitForFrameSlot()
{
    if (m_framesInFlight < MaxFramesInFlight)
        return;
    WaitFrameFence(m_frameFences[m_oldestFrame]);
    m_frameFences[m_oldestFrame] = 0;
    m_oldestFrame = (m_oldestFrame + 1) % MaxFramesInFlight;
    --m_framesInFlight;
}

void GfxDevice::FenceFrame()
{
    WaitForFrameSlot(); // a backend that skipped it still keeps the bound
    // The new fence goes in the slot after the newest one: with the oldest in slot 1 and two
    // frames in flight, it lands in slot (1 + 2) % MaxFramesInFlight.
    m_frameFences[(m_oldestFrame + m_framesInFlight) % MaxFramesInFlight] = InsertFrameFence();
    ++m_framesInFlight;
    ++m_framesPresented;
}

// Deletes every pending fence without waiting on it and leaves the ring empty, with m_oldestFrame
// pointing past the last deleted slot.
void GfxDevice::DropFrameFences()
{
    for (; m_framesInFlight > 0; --m_framesInFlight)
    {
        DeleteFrameFence(m_frameFences[m_oldestFrame]);
        m_frameFences[m_oldestFrame] = 0;
        m_oldestFrame = (m_oldestFrame + 1) % MaxFramesInFlight;
    }
}

// While the device is lost, Present keeps failing without consulting the loss tap. A window size
// that no longer matches the back buffer marks the device lost until a successful Reset.
GfxResult GfxDevice::Present()
{
    AssertOwnerThread(__func__);
    if (m_lost)
        return GFX_DEVICE_LOST;
    uint32_t w, h;
    GetWindowSize(w, h);
    const bool lossAsked = GfxDeviceLossTap && GfxDeviceLossTap(this);
    if (lossAsked || w != m_params.backBufferWidth || h != m_params.backBufferHeight)
    {
        m_lost = true;
        return GFX_DEVICE_LOST;
    }
    return GFX_OK;
}

// BeginScene and EndScene must alternate; a second BeginScene, or an EndScene without a scene,
// fails. Reset is refused inside a scene.
GfxResult GfxDevice::BeginScene()
{
    AssertOwnerThread(__func__);
    if (m_inScene)
        return GFX_INVALID_CALL;
    m_inScene = true;
    return GFX_OK;
}

GfxResult GfxDevice::EndScene()
{
    AssertOwnerThread(__func__);
    if (!m_inScene)
        return GFX_INVALID_CALL;
    m_inScene = false;
    return GFX_OK;
}

GfxResult GfxDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                   GfxFormat format, GfxPool pool, GfxTexture** texture)
{
    // Each side must be between 1 and 16384; levels is passed on unchecked.
    if (!texture || width == 0 || height == 0 || width > 16384 || height > 16384)
        return GFX_INVALID_CALL;
    // A format with no byte size that is also not compressed is unknown here.
    if (GfxFormatBytesPerPixel(format) == 0 && !GfxFormatIsCompressed(format))
        return GFX_INVALID_CALL;
    // Render targets must live in the default pool and use an uncompressed format.
    if ((usage & GFX_USAGE_RENDERTARGET) && (pool != GFX_POOL_DEFAULT || GfxFormatIsCompressed(format)))
        return GFX_INVALID_CALL;
    *texture = new GfxTexture(this, width, height, levels, usage, format, pool);
    return GFX_OK;
}

GfxResult GfxDevice::CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                        GfxVertexBuffer** buffer)
{
    if (!buffer || length == 0)
        return GFX_INVALID_CALL;
    *buffer = new GfxVertexBuffer(this, length, usage, fvf, pool);
    return GFX_OK;
}

GfxResult GfxDevice::CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                       GfxIndexBuffer** buffer)
{
    // Only 16- and 32-bit index formats are accepted.
    if (!buffer || length == 0 || (format != GFX_FMT_INDEX16 && format != GFX_FMT_INDEX32))
        return GFX_INVALID_CALL;
    *buffer = new GfxIndexBuffer(this, length, usage, format, pool);
    return GFX_OK;
}

GfxResult GfxDevice::CreateRenderTarget(uint32_t width, uint32_t height, GfxFormat format,
                                        GfxSurface** surface)
{
    if (!surface)
        return GFX_INVALID_CALL;
    GfxTexture* t = nullptr;
    // Builds a one-level render-target texture in the default pool, then hands out its level-0
    // surface.
    GfxResult r = CreateTexture(width, height, 1, GFX_USAGE_RENDERTARGET, format, GFX_POOL_DEFAULT, &t);
    if (GfxFailed(r))
        return r;
    r = t->GetSurfaceLevel(0, surface);
    t->Release(); // the surface keeps it
    return r;
}

GfxResult GfxDevice::CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format,
                                                 GfxPool pool, GfxSurface** surface)
{
    if (!surface)
        return GFX_INVALID_CALL;
    GfxTexture* t = nullptr;
    // Like CreateRenderTarget, but with no usage flags and in the pool the caller chooses.
    GfxResult r = CreateTexture(width, height, 1, 0, format, pool, &t);
    if (GfxFailed(r))
        return r;
    r = t->GetSurfaceLevel(0, surface);
    t->Release();
    return r;
}

GfxResult GfxDevice::CreateVertexShader(const std::string& glsl, GfxShader** shader)
{
    if (!shader || glsl.empty())
        return GFX_INVALID_CALL;
    *shader = new GfxShader(this, GfxResourceKind::VertexShader, glsl);
    return GFX_OK;
}

GfxResult GfxDevice::CreatePixelShader(const std::string& glsl, GfxShader** shader)
{
    if (!shader || glsl.empty())
        return GFX_INVALID_CALL;
    *shader = new GfxShader(this, GfxResourceKind::PixelShader, glsl);
    return GFX_OK;
}

GfxResult GfxDevice::CreateVertexDeclaration(const std::vector<GfxVertexElement>& elements,
                                             GfxVertexDeclaration** declaration)
{
    if (!declaration || elements.empty())
        return GFX_INVALID_CALL;
    *declaration = new GfxVertexDeclaration(this, elements);
    return GFX_OK;
}

GfxResult GfxDevice::GetBackBuffer(GfxSurface** surface)
{
    if (!surface || !m_backBuffer)
        return GFX_INVALID_CALL;
    return m_backBuffer->GetSurfaceLevel(0, surface);
}

// Here only the arguments are checked: both surfaces must come from render-target textures, and
// the filter must be point or linear.
GfxResult GfxDevice::StretchRect(GfxSurface* source, GfxSurface* destination, GfxTextureFilter filter)
{
    AssertOwnerThread(__func__);
    if (!source || !destination || !source->Texture()->IsRenderTarget() ||
        !destination->Texture()->IsRenderTarget() || (filter != GFX_TEXF_POINT && filter != GFX_TEXF_LINEAR))
        return GFX_INVALID_CALL;
    return GFX_OK;
}

GfxResult GfxDevice::CopyRect(GfxSurface* source, const GfxRect& rect, GfxSurface* destination)
{
    AssertOwnerThread(__func__);
    // The two surfaces must be distinct render targets of the same format, and neither may belong
    // to the back buffer.
    if (!source || !destination || source == destination || !source->Texture()->IsRenderTarget() ||
        !destination->Texture()->IsRenderTarget() || source->Texture() == m_backBuffer ||
        destination->Texture() == m_backBuffer ||
        source->Texture()->Format() != destination->Texture()->Format())
        return GFX_INVALID_CALL;
    // Each size is that of the surface's mip level: a 256-wide texture at level 2 gives 64.
    const int64_t sw = source->Texture()->Width() >> source->Level(),
                  sh = source->Texture()->Height() >> source->Level(),
                  dw = destination->Texture()->Width() >> destination->Level(),
                  dh = destination->Texture()->Height() >> destination->Level();
    // The rectangle must be non-empty and lie inside the source level; only its width and height
    // are checked against the destination.
    if (rect.left < 0 || rect.top < 0 || rect.right <= rect.left || rect.bottom <= rect.top ||
        rect.right > sw || rect.bottom > sh || rect.right - rect.left > dw || rect.bottom - rect.top > dh)
        return GFX_INVALID_CALL;
    return GFX_OK;
}

GfxResult GfxDevice::GetRenderTarget(uint32_t index, GfxSurface** surface)
{
    if (index != 0 || !surface || !m_renderTarget)
        return GFX_INVALID_CALL;
    // The caller gets a new reference and must release it.
    m_renderTarget->AddRef();
    *surface = m_renderTarget;
    return GFX_OK;
}

GfxResult GfxDevice::SetRenderTarget(uint32_t index, GfxSurface* surface)
{
    if (index != 0 || !surface || !surface->Texture()->IsRenderTarget())
        return GFX_INVALID_CALL;
    StateChange(__func__);
    // The new surface gets its reference before the old target is released, so setting the current
    // target again does not free it.
    surface->AddRef();
    if (m_renderTarget)
        m_renderTarget->Release();
    m_renderTarget = surface;
    // As with the real device, the viewport follows the new target.
    GfxSurfaceDesc d;
    surface->GetDesc(&d);
    m_state.viewport = GfxViewport{0, 0, d.width, d.height, 0.0f, 1.0f};
    return GFX_OK;
}

GfxResult GfxDevice::GetDepthStencilSurface(GfxSurface** surface)
{
    // A missing depth surface gives GFX_NOT_AVAILABLE rather than GFX_INVALID_CALL.
    if (!surface || !m_depthSurface)
        return GFX_NOT_AVAILABLE;
    m_depthSurface->AddRef();
    *surface = m_depthSurface;
    return GFX_OK;
}

GfxResult GfxDevice::SetDepthStencilSurface(GfxSurface* surface)
{
    StateChange(__func__);
    // A null surface unbinds the depth buffer.
    if (surface)
        surface->AddRef();
    if (m_depthSurface)
        m_depthSurface->Release();
    m_depthSurface = surface;
    return GFX_OK;
}

GfxResult GfxDevice::SetRenderState(GfxRenderState state, uint32_t value)
{
    if (state >= GFX_RS_COUNT)
        return GFX_INVALID_CALL;
    // Setting a value the state already holds skips StateChange.
    if (m_state.render[state] != value)
    {
        StateChange(__func__);
        m_state.render[state] = value;
    }
    return GFX_OK;
}

uint32_t GfxDevice::GetTextureStageState(uint32_t stage, GfxStageState type) const
{
    // An out-of-range stage or type reads as 0, not as an error.
    if (stage >= GFX_MAX_STAGES || type >= GFX_TSS_COUNT)
        return 0;
    return m_state.stage[stage][type];
}

GfxResult GfxDevice::SetTextureStageState(uint32_t stage, GfxStageState type, uint32_t value)
{
    if (stage >= GFX_MAX_STAGES || type >= GFX_TSS_COUNT)
        return GFX_INVALID_CALL;
    if (m_state.stage[stage][type] != value)
    {
        StateChange(__func__);
        m_state.stage[stage][type] = value;
    }
    return GFX_OK;
}

uint32_t GfxDevice::GetSamplerState(uint32_t sampler, GfxSamplerState type) const
{
    if (sampler >= GFX_MAX_STAGES || type >= GFX_SAMP_COUNT)
        return 0;
    return m_state.sampler[sampler][type];
}

GfxResult GfxDevice::SetSamplerState(uint32_t sampler, GfxSamplerState type, uint32_t value)
{
    if (sampler >= GFX_MAX_STAGES || type >= GFX_SAMP_COUNT)
        return GFX_INVALID_CALL;
    if (m_state.sampler[sampler][type] != value)
    {
        StateChange(__func__);
        m_state.sampler[sampler][type] = value;
    }
    return GFX_OK;
}

GfxResult GfxDevice::SetTexture(uint32_t stage, GfxTexture* texture)
{
    if (stage >= GFX_MAX_STAGES)
        return GFX_INVALID_CALL;
    if (m_state.texture[stage] == texture)
        return GFX_OK;
    StateChange(__func__);
    if (texture)
        texture->AddRef();
    if (m_state.texture[stage])
        m_state.texture[stage]->Release();
    m_state.texture[stage] = texture;
    return GFX_OK;
}

GfxResult GfxDevice::SetTransform(GfxTransformType type, const GfxMatrix& matrix)
{
    if (type >= GFX_TS_COUNT)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    m_state.transform[type] = matrix;
    return GFX_OK;
}

GfxResult GfxDevice::GetTransform(GfxTransformType type, GfxMatrix* matrix) const
{
    if (type >= GFX_TS_COUNT || !matrix)
        return GFX_INVALID_CALL;
    *matrix = m_state.transform[type];
    return GFX_OK;
}

GfxResult GfxDevice::SetLight(uint32_t index, const GfxLight& light)
{
    if (index >= 4096)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    // Both vectors grow together, so lights and lightEnabled always have the same length; indices
    // are capped at 4095.
    if (index >= m_state.lights.size())
    {
        m_state.lights.resize(index + 1);
        m_state.lightEnabled.resize(index + 1, false);
    }
    m_state.lights[index] = light;
    return GFX_OK;
}

GfxResult GfxDevice::GetLight(uint32_t index, GfxLight* light) const
{
    if (index >= m_state.lights.size() || !light)
        return GFX_INVALID_CALL;
    *light = m_state.lights[index];
    return GFX_OK;
}

GfxResult GfxDevice::LightEnable(uint32_t index, bool enable)
{
    if (index >= 4096)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    if (index >= m_state.lights.size())
    {
        // Enabling a light that was never set gives the default light.
        m_state.lights.resize(index + 1);
        m_state.lightEnabled.resize(index + 1, false);
    }
    m_state.lightEnabled[index] = enable;
    return GFX_OK;
}

bool GfxDevice::GetLightEnable(uint32_t index) const
{
    // Indices past the end read as disabled.
    return index < m_state.lightEnabled.size() && m_state.lightEnabled[index];
}

GfxResult GfxDevice::SetMaterial(const GfxMaterial& material)
{
    StateChange(__func__);
    m_state.material = material;
    return GFX_OK;
}

GfxResult GfxDevice::SetClipPlane(uint32_t index, const float plane[4])
{
    if (index >= GFX_MAX_CLIP_PLANES || !plane)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    m_state.clipPlane[index] = GfxVector4(plane[0], plane[1], plane[2], plane[3]);
    return GFX_OK;
}

GfxResult GfxDevice::GetClipPlane(uint32_t index, float plane[4]) const
{
    if (index >= GFX_MAX_CLIP_PLANES || !plane)
        return GFX_INVALID_CALL;
    for (int i = 0; i < 4; ++i)
        plane[i] = m_state.clipPlane[index][i];
    return GFX_OK;
}

// A zero-sized viewport is refused; the scissor rectangle is stored without any check.
GfxResult GfxDevice::SetViewport(const GfxViewport& viewport)
{
    if (viewport.width == 0 || viewport.height == 0)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    m_state.viewport = viewport;
    return GFX_OK;
}

GfxResult GfxDevice::SetScissorRect(const GfxRect& rect)
{
    StateChange(__func__);
    m_state.scissor = rect;
    return GFX_OK;
}

// An FVF and a declaration exclude each other, so setting an FVF drops any declaration. The same
// FVF with no declaration changes nothing.
GfxResult GfxDevice::SetFVF(uint32_t fvf)
{
    if (m_state.fvf == fvf && !m_state.declaration)
        return GFX_OK;
    StateChange(__func__);
    m_state.fvf = fvf;
    if (m_state.declaration)
    {
        m_state.declaration->Release();
        m_state.declaration = nullptr;
    }
    return GFX_OK;
}

GfxResult GfxDevice::SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                                     uint32_t stride)
{
    // Only stream 0 exists; the offset and stride are stored unchecked.
    if (stream != 0)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    if (buffer)
        buffer->AddRef();
    if (m_state.stream)
        m_state.stream->Release();
    m_state.stream = buffer;
    m_state.streamOffset = offset;
    m_state.streamStride = stride;
    return GFX_OK;
}

GfxResult GfxDevice::SetIndices(GfxIndexBuffer* buffer)
{
    StateChange(__func__);
    if (buffer)
        buffer->AddRef();
    if (m_state.indices)
        m_state.indices->Release();
    m_state.indices = buffer;
    return GFX_OK;
}

namespace
{
// AddRef comes before Release, so passing the object already in the slot does not drop its count
// to zero before it is stored again.
template <typename T> void Replace(T*& slot, T* value)
{
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}
} // namespace

GfxResult GfxDevice::SetVertexShader(GfxShader* shader)
{
    if (shader && shader->Kind() != GfxResourceKind::VertexShader)
        return GFX_INVALID_CALL;
    if (m_state.vertexShader == shader)
        return GFX_OK;
    StateChange(__func__);
    Replace(m_state.vertexShader, shader);
    return GFX_OK;
}

GfxResult GfxDevice::SetPixelShader(GfxShader* shader)
{
    if (shader && shader->Kind() != GfxResourceKind::PixelShader)
        return GFX_INVALID_CALL;
    if (m_state.pixelShader == shader)
        return GFX_OK;
    StateChange(__func__);
    Replace(m_state.pixelShader, shader);
    return GFX_OK;
}

// Unlike SetFVF, this leaves m_state.fvf as it was, and a null argument unbinds the declaration.
GfxResult GfxDevice::SetVertexDeclaration(GfxVertexDeclaration* declaration)
{
    StateChange(__func__);
    Replace(m_state.declaration, declaration);
    return GFX_OK;
}

GfxResult GfxDevice::SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    // The sum is taken in 64 bits so that start 0xFFFFFFFF with count 2 fails instead of wrapping
    // to 1. data holds four floats per register.
    if (!data || uint64_t(start) + count > GFX_MAX_VS_CONSTANTS)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    for (uint32_t i = 0; i < count; ++i)
        m_state.vsConstants[start + i] =
            GfxVector4(data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]);
    return GFX_OK;
}

GfxResult GfxDevice::SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count)
{
    if (!data || uint64_t(start) + count > GFX_MAX_PS_CONSTANTS)
        return GFX_INVALID_CALL;
    StateChange(__func__);
    for (uint32_t i = 0; i < count; ++i)
        m_state.psConstants[start + i] =
            GfxVector4(data[i * 4], data[i * 4 + 1], data[i * 4 + 2], data[i * 4 + 3]);
    return GFX_OK;
}

// Only the device ramp changes; the display ramp is kept separately and is set through
// SetDisplayGammaRamp.
GfxResult GfxDevice::SetGammaRamp(const GfxGammaRamp& ramp)
{
    AssertOwnerThread(__func__);
    m_deviceRamp = ramp;
    return GFX_OK;
}

GfxResult GfxDevice::GetDisplayGammaRamp(GfxGammaRamp* ramp)
{
    AssertOwnerThread(__func__);
    if (!ramp)
        return GFX_INVALID_CALL;
    *ramp = m_displayRamp;
    return GFX_OK;
}

GfxResult GfxDevice::SetDisplayGammaRamp(const GfxGammaRamp& ramp)
{
    AssertOwnerThread(__func__);
    m_displayRamp = ramp;
    return GFX_OK;
}
