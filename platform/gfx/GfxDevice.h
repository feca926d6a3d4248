#pragma once

// The graphics device: the one object through which everything is drawn. It keeps the full
// fixed-function state (render, stage and sampler states, transforms, lights, material, clip
// planes, viewport, shader constants) and hands draws to a backend: OpenGL (GLDevice.h) or the
// recording backend (RecordingDevice.h), which draws nothing and keeps the calls.
//
// Only the thread that made a device calls it, or makes, locks or releases its resources: in debug
// and sanitizer builds a call from any other thread stops the program (OnOwnerThread).

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx/GfxResource.h"
#include "platform/gfx/GfxTypes.h"

// The complete pipeline state that a draw depends on.
struct GfxState
{
    std::array<uint32_t, GFX_RS_COUNT> render{};
    std::array<std::array<uint32_t, GFX_TSS_COUNT>, GFX_MAX_STAGES> stage{};
    std::array<std::array<uint32_t, GFX_SAMP_COUNT>, GFX_MAX_STAGES> sampler{};
    std::array<GfxTexture*, GFX_MAX_STAGES> texture{}; // not owned; the device holds references
    std::array<GfxMatrix, GFX_TS_COUNT> transform{};
    std::vector<GfxLight> lights;   // by index; grows as lights are set
    std::vector<bool> lightEnabled; // by index
    GfxMaterial material;
    std::array<GfxVector4, GFX_MAX_CLIP_PLANES> clipPlane{};
    GfxViewport viewport;
    GfxRect scissor;
    uint32_t fvf = 0;
    GfxVertexBuffer* stream = nullptr; // stream 0
    uint32_t streamOffset = 0, streamStride = 0;
    GfxIndexBuffer* indices = nullptr;
    GfxShader* vertexShader = nullptr;
    GfxShader* pixelShader = nullptr;
    GfxVertexDeclaration* declaration = nullptr;
    std::array<GfxVector4, GFX_MAX_VS_CONSTANTS> vsConstants{};
    std::array<GfxVector4, GFX_MAX_PS_CONSTANTS> psConstants{};

    // The values a device starts with and returns to after a reset.
    void SetDefaults(uint32_t viewportWidth, uint32_t viewportHeight);
};

class GfxDevice
{
public:
    virtual ~GfxDevice();
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // --- Device, frame and presentation ---
    virtual GfxResult TestCooperativeLevel();
    // Rebuilds the back buffer and depth buffer and returns every state to its default. Fails with
    // GFX_INVALID_CALL while any resource of the default pool is still alive.
    virtual GfxResult Reset(const GfxPresentParams& params);
    virtual GfxResult Present();
    virtual GfxResult BeginScene();
    virtual GfxResult EndScene();
    virtual GfxResult Clear(uint32_t flags, GfxColour colour, float z, uint32_t stencil) = 0;
    const GfxPresentParams& PresentParams() const { return m_params; }
    uint32_t BackBufferWidth() const { return m_params.backBufferWidth; }
    uint32_t BackBufferHeight() const { return m_params.backBufferHeight; }
    bool IsLost() const { return m_lost; }
    bool InScene() const { return m_inScene; }
    // Waits until everything drawn so far is finished (measurements; never needed for output).
    virtual void Finish() {}
    // Hands everything drawn so far to the rasteriser without waiting for it.
    virtual void Flush() {}
    // Names the drawing that follows (a pass or a step of a frame), as a frame debugger or the
    // recording backend shows it; no effect on what is drawn.
    virtual void SetMarker(const char* name) { (void)name; }
    // The text a font is about to draw at (x, y) in a colour, as the recording backend keeps it;
    // no effect on what is drawn.
    virtual void NoteText(const wchar_t* text, size_t count, int x, int y, GfxColour colour)
    {
        (void)text, (void)count, (void)x, (void)y, (void)colour;
    }
    // Present keeps at most this many frames queued and not yet finished, as the Direct3D 9
    // drivers the device stands in for do by default: a Present that finds them all still in
    // flight waits for the oldest. Nothing else paces the main loop.
    static constexpr uint32_t MaxFramesInFlight = 3;
    uint32_t FramesInFlight() const { return m_framesInFlight; }
    // Frames handed to the window since the device was made (a test's clock moves with them).
    uint64_t FramesPresented() const { return m_framesPresented; }

    // --- Resources ---
    virtual GfxResult CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                    GfxFormat format, GfxPool pool, GfxTexture** texture);
    virtual GfxResult CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GfxPool pool,
                                         GfxVertexBuffer** buffer);
    virtual GfxResult CreateIndexBuffer(uint32_t length, uint32_t usage, GfxFormat format, GfxPool pool,
                                        GfxIndexBuffer** buffer);
    GfxResult CreateRenderTarget(uint32_t width, uint32_t height, GfxFormat format, GfxSurface** surface);
    GfxResult CreateOffscreenPlainSurface(uint32_t width, uint32_t height, GfxFormat format, GfxPool pool,
                                          GfxSurface** surface);
    GfxResult CreateVertexShader(const std::string& glsl, GfxShader** shader);
    GfxResult CreatePixelShader(const std::string& glsl, GfxShader** shader);
    GfxResult CreateVertexDeclaration(const std::vector<GfxVertexElement>& elements,
                                      GfxVertexDeclaration** declaration);
    // Live resources of the default pool (those a reset needs released).
    uint32_t DefaultPoolResourceCount() const;
    uint32_t LiveResourceCount() const;

    // --- Render targets ---
    GfxResult GetBackBuffer(GfxSurface** surface);
    GfxResult GetRenderTarget(uint32_t index, GfxSurface** surface);
    virtual GfxResult SetRenderTarget(uint32_t index, GfxSurface* surface);
    GfxResult GetDepthStencilSurface(GfxSurface** surface);
    virtual GfxResult SetDepthStencilSurface(GfxSurface* surface);
    // Copies the whole of one render target (the back buffer included) into another, scaled, with
    // point or linear filtering. Fails for a surface that is not a render target or a filter other
    // than point or linear.
    virtual GfxResult StretchRect(GfxSurface* source, GfxSurface* destination, GfxTextureFilter filter);
    // Copies a rectangle of one texture target, texel for texel, into the top left of another of
    // the same format. Fails for the back buffer, one surface as both, different formats, or a
    // rectangle outside the source or larger than the destination.
    virtual GfxResult CopyRect(GfxSurface* source, const GfxRect& rect, GfxSurface* destination);
    // Copies a render target into a system-memory surface of the same size and format.
    virtual GfxResult GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination) = 0;
    // Reads the current back buffer as 0xAARRGGBB pixels, top row first.
    virtual GfxResult ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) = 0;

    // --- States ---
    virtual GfxResult SetRenderState(GfxRenderState state, uint32_t value);
    uint32_t GetRenderState(GfxRenderState state) const { return m_state.render[state]; }
    virtual GfxResult SetTextureStageState(uint32_t stage, GfxStageState type, uint32_t value);
    uint32_t GetTextureStageState(uint32_t stage, GfxStageState type) const;
    virtual GfxResult SetSamplerState(uint32_t sampler, GfxSamplerState type, uint32_t value);
    uint32_t GetSamplerState(uint32_t sampler, GfxSamplerState type) const;
    virtual GfxResult SetTexture(uint32_t stage, GfxTexture* texture);
    GfxTexture* GetTexture(uint32_t stage) const
    {
        return stage < GFX_MAX_STAGES ? m_state.texture[stage] : nullptr;
    }
    virtual GfxResult SetTransform(GfxTransformType type, const GfxMatrix& matrix);
    GfxResult GetTransform(GfxTransformType type, GfxMatrix* matrix) const;
    virtual GfxResult SetLight(uint32_t index, const GfxLight& light);
    GfxResult GetLight(uint32_t index, GfxLight* light) const;
    virtual GfxResult LightEnable(uint32_t index, bool enable);
    bool GetLightEnable(uint32_t index) const;
    virtual GfxResult SetMaterial(const GfxMaterial& material);
    const GfxMaterial& GetMaterial() const { return m_state.material; }
    virtual GfxResult SetClipPlane(uint32_t index, const float plane[4]);
    GfxResult GetClipPlane(uint32_t index, float plane[4]) const;
    virtual GfxResult SetViewport(const GfxViewport& viewport);
    const GfxViewport& GetViewport() const { return m_state.viewport; }
    virtual GfxResult SetScissorRect(const GfxRect& rect);
    virtual GfxResult SetFVF(uint32_t fvf);
    uint32_t GetFVF() const { return m_state.fvf; }
    virtual GfxResult SetStreamSource(uint32_t stream, GfxVertexBuffer* buffer, uint32_t offset,
                                      uint32_t stride);
    virtual GfxResult SetIndices(GfxIndexBuffer* buffer);
    virtual GfxResult SetVertexShader(GfxShader* shader);
    virtual GfxResult SetPixelShader(GfxShader* shader);
    virtual GfxResult SetVertexDeclaration(GfxVertexDeclaration* declaration);
    virtual GfxResult SetVertexShaderConstantF(uint32_t start, const float* data, uint32_t count);
    virtual GfxResult SetPixelShaderConstantF(uint32_t start, const float* data, uint32_t count);
    const GfxState& State() const { return m_state; }

    // --- Gamma ---
    // The device ramp (used in true full screen) and the window display's ramp (the desktop).
    virtual GfxResult SetGammaRamp(const GfxGammaRamp& ramp);
    void GetGammaRamp(GfxGammaRamp* ramp) const { *ramp = m_deviceRamp; }
    virtual GfxResult GetDisplayGammaRamp(GfxGammaRamp* ramp);
    virtual GfxResult SetDisplayGammaRamp(const GfxGammaRamp& ramp);

    // --- Drawing ---
    virtual GfxResult DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) = 0;
    virtual GfxResult DrawIndexedPrimitive(GfxPrimitive type, int32_t baseVertex, uint32_t minIndex,
                                           uint32_t numVertices, uint32_t startIndex,
                                           uint32_t primitiveCount) = 0;
    virtual GfxResult DrawPrimitiveUP(GfxPrimitive type, uint32_t primitiveCount, const void* vertices,
                                      uint32_t stride) = 0;
    virtual GfxResult DrawIndexedPrimitiveUP(GfxPrimitive type, uint32_t minIndex, uint32_t numVertices,
                                             uint32_t primitiveCount, const void* indices,
                                             GfxFormat indexFormat, const void* vertices,
                                             uint32_t stride) = 0;

    // --- Facts ---
    virtual void GetAdapterIdentifier(GfxAdapterIdentifier* id) const = 0;
    virtual void GetCaps(GfxCaps* caps) const = 0;
    // True for the OpenGL backend; the recording backend draws nothing.
    virtual bool DrawsPixels() const = 0;

    // Backend hooks, called by resources.
    virtual void OnTextureUnlocked(GfxTexture* texture, uint32_t level) = 0;
    virtual void OnBufferUnlocked(GfxBuffer* buffer, uint32_t offset, uint32_t size) = 0;
    virtual void OnResourceDestroyed(GfxResource* resource) = 0;

protected:
    GfxDevice();
    // True on the thread that made the device. Debug and sanitizer builds stop the program at a call
    // from any other thread, naming the call and (under a sanitizer) printing the stack, so that the
    // tests catch the path that made it; other builds return false and the backend refuses what it
    // cannot do without its context.
    bool OnOwnerThread(const char* call) const;
    // The same check where nothing is refused: nothing at all in other builds.
#ifdef NDEBUG
    void AssertOwnerThread(const char*) const {}
#else
    void AssertOwnerThread(const char* call) const
    {
        OnOwnerThread(call);
    }
#endif
    // Creates the back buffer and depth buffer textures of the current parameters.
    GfxResult CreateFrameBuffers();
    void ReleaseFrameBuffers();
    // Called before a state changes (the OpenGL backend ends a pending batch).
    virtual void BeforeStateChange() {}
    // Every state change of a call: the thread checked, then BeforeStateChange.
    void StateChange(const char* call)
    {
        AssertOwnerThread(call);
        BeforeStateChange();
    }
    // Drops every state reference and returns the state to its defaults.
    void ResetState();
    // Orphans every live resource (the device is going away).
    void OrphanResources();
    // The window's drawable size now; the recording backend keeps the parameters' size.
    virtual void GetWindowSize(uint32_t& width, uint32_t& height) const;

    // Frames in flight. A backend's Present calls WaitForFrameSlot just before it hands the
    // frame over and FenceFrame right after; the destructor of a backend calls
    // DropFrameFences. A fence is the backend's own handle (0 when it could not be made).
    using FrameFence = uintptr_t;
    void WaitForFrameSlot();
    void FenceFrame();
    void DropFrameFences();
    virtual FrameFence InsertFrameFence() = 0;
    // Returns once the commands before the fence are finished; then the fence is deleted.
    virtual void WaitFrameFence(FrameFence fence) = 0;
    virtual void DeleteFrameFence(FrameFence fence) = 0;

    GfxPresentParams m_params;
    GfxState m_state;
    GfxGammaRamp m_deviceRamp;
    GfxGammaRamp m_displayRamp;
    GfxTexture* m_backBuffer = nullptr;
    GfxTexture* m_depthBuffer = nullptr;
    GfxSurface* m_renderTarget = nullptr; // holds a reference
    GfxSurface* m_depthSurface = nullptr; // holds a reference
    bool m_lost = false;
    bool m_inScene = false;

private:
    std::thread::id m_ownerThread = std::this_thread::get_id();
    std::array<FrameFence, MaxFramesInFlight> m_frameFences{}; // a ring, oldest at m_oldestFrame
    uint32_t m_oldestFrame = 0;
    uint64_t m_framesPresented = 0;
    uint32_t m_framesInFlight = 0;
    friend class GfxResource;
    void Track(GfxResource* resource);
    void Untrack(GfxResource* resource);
    GfxResource* m_resources = nullptr;
    uint32_t m_ownResources = 0; // the device's own back and depth buffer objects
};

// Keeps one reference of a resource for its lifetime.
template <typename T> class GfxRef
{
public:
    GfxRef() = default;
    explicit GfxRef(T* p) : m_p(p) {}
    ~GfxRef() { Reset(); }
    GfxRef(const GfxRef&) = delete;
    GfxRef& operator=(const GfxRef&) = delete;
    GfxRef(GfxRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    GfxRef& operator=(GfxRef&& o) noexcept
    {
        if (this != &o)
        {
            Reset();
            m_p = o.m_p;
            o.m_p = nullptr;
        }
        return *this;
    }
    void Reset(T* p = nullptr)
    {
        if (m_p)
            m_p->Release();
        m_p = p;
    }
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T** Out()
    {
        Reset();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
