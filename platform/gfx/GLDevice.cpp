#include "platform/gfx/GLDevice.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/gfx/FixedFunction.h"
#include "platform/gfx/GLDisplayGamma.h"
#include "platform/gfx/GLFormats.h"
#include "platform/gfx/GLStreamRing.h"

// The tests' seam of GfxDevice.cpp (tests/kit/ProgramTaps.cpp): true when this reset is to fail.
bool GfxDeviceResetFailureTap(const GfxDevice* device) __attribute__((weak));

namespace
{

// A software rasteriser (Mesa's llvmpipe) stores each change of fragment state, some 33 KB, in
// blocks it takes from malloc while a frame is binned and frees when the frame is drawn: tens of
// megabytes a frame with a crowd of characters. Freed at the top of the heap, they went back to
// the system and every page was faulted in afresh the next frame, which cost more than the copies
// themselves. The heap keeps that much free memory instead.
void KeepFrameMemoryInHeap()
{
#if defined(__GLIBC__)
    static const bool once = [] { return mallopt(M_TRIM_THRESHOLD, 64 << 20) != 0; }();
    (void)once;
#endif
}

// The GL state the device last set, to skip calls that change nothing.
struct GLShadow
{
    int depthTest = -1, depthWrite = -1, depthFunc = -1;
    int blend = -1, srcBlend = -1, dstBlend = -1, blendOp = -1;
    int64_t blendFactor = -1;
    int cull = -1, cullFace = -1;
    int stencil = -1;
    uint32_t stencilFunc = ~0u, stencilRef = ~0u, stencilMask = ~0u, stencilWriteMask = ~0u;
    uint32_t stencilFail = ~0u, stencilZFail = ~0u, stencilPass = ~0u;
    int colourMask = -1;
    int scissor = -1;
    int fill = -1;
    int clipPlanes = -1;
    float bias = -1e30f, slope = -1e30f;
    int clipOrigin = -1; // GL_LOWER_LEFT or GL_UPPER_LEFT
    GLint viewport[4] = {-1, -1, -1, -1};
    GLint scissorBox[4] = {-1, -1, -1, -1};
};

// Everything a draw's output depends on, as last applied to OpenGL. A draw whose state compares
// equal goes on with what is bound, and screen-space draws join the pending batch.
struct DrawSnapshot
{
    FfKey key;
    FfUniforms uniforms;
    std::array<uint32_t, GFX_RS_COUNT> render{};
    std::array<GfxTexture*, GFX_MAX_STAGES> texture{};
    std::array<std::array<uint32_t, GFX_SAMP_COUNT>, GFX_MAX_STAGES> sampler{};
    GfxViewport viewport;
    GfxRect scissor;
    GfxSurface* target = nullptr;
    GfxSurface* depth = nullptr;
    uint32_t fvf = 0;
    GfxVertexDeclaration* declaration = nullptr;

    bool SameAs(const DrawSnapshot& o) const
    {
        if (!(key == o.key) || render != o.render || target != o.target || depth != o.depth || fvf != o.fvf ||
            declaration != o.declaration)
            return false;
        if (std::memcmp(&viewport, &o.viewport, sizeof(viewport)) != 0 ||
            std::memcmp(&scissor, &o.scissor, sizeof(scissor)) != 0)
            return false;
        uint32_t units = key.userPixelShader ? GFX_MAX_STAGES : key.stageCount;
        for (uint32_t i = 0; i < units; ++i)
            if (texture[i] != o.texture[i] || sampler[i] != o.sampler[i])
                return false;
        return std::memcmp(&uniforms, &o.uniforms, sizeof(uniforms)) == 0;
    }
};

class GLDevice final : public GfxDevice
{
public:
    GLDevice() = default;
    ~GLDevice() override;
    bool Init(void* window, const GfxPresentParams& params, std::string* error);

    GfxResult Reset(const GfxPresentParams& params) override;
    GfxResult SetDepthStencilSurface(GfxSurface* surface) override
    {
        FlushBatch();
        ExecutePendingDepthClear();
        return GfxDevice::SetDepthStencilSurface(surface);
    }
    GfxResult Present() override;
    void Finish() override
    {
        FlushBatch();
        glFinish();
    }
    void Flush() override
    {
        FlushBatch();
        glFlush();
    }
    GfxResult Clear(uint32_t flags, GfxColour colour, float z, uint32_t stencil) override;
    GfxResult StretchRect(GfxSurface* source, GfxSurface* destination, GfxTextureFilter filter) override;
    // A rectangle copied texel for texel between texture targets (GL keeps them top row first).
    // A software rasteriser copies it at once, and the destination is then no target of a queued
    // scene: drawing with it later does not make the rasteriser finish everything queued first.
    GfxResult CopyRect(GfxSurface* source, const GfxRect& rect, GfxSurface* destination) override;
    // A stretch between two texture targets of one size and format is such a copy: false (nothing
    // done) for any other pair.
    bool CopyTextureImage(GfxSurface* source, GfxSurface* destination);
    GfxResult GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination) override;
    GfxResult ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override;
    GfxResult SetGammaRamp(const GfxGammaRamp& ramp) override;
    GfxResult GetDisplayGammaRamp(GfxGammaRamp* ramp) override;
    GfxResult SetDisplayGammaRamp(const GfxGammaRamp& ramp) override;
    GfxResult DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount) override;
    GfxResult DrawIndexedPrimitive(GfxPrimitive type, int32_t baseVertex, uint32_t minIndex,
                                   uint32_t numVertices, uint32_t startIndex,
                                   uint32_t primitiveCount) override;
    GfxResult DrawPrimitiveUP(GfxPrimitive type, uint32_t primitiveCount, const void* vertices,
                              uint32_t stride) override;
    GfxResult DrawIndexedPrimitiveUP(GfxPrimitive type, uint32_t minIndex, uint32_t numVertices,
                                     uint32_t primitiveCount, const void* indices, GfxFormat indexFormat,
                                     const void* vertices, uint32_t stride) override;
    void GetAdapterIdentifier(GfxAdapterIdentifier* id) const override;
    void GetCaps(GfxCaps* caps) const override;
    bool DrawsPixels() const override { return true; }
    void OnTextureUnlocked(GfxTexture* texture, uint32_t level) override;
    void OnBufferUnlocked(GfxBuffer* buffer, uint32_t offset, uint32_t size) override;
    void OnResourceDestroyed(GfxResource* resource) override;

protected:
    void BeforeStateChange() override { m_dirty = true; }
    void GetWindowSize(uint32_t& width, uint32_t& height) const override;

private:
    bool EnsureTexture(GfxTexture* t);
    GLuint FramebufferFor(GfxSurface* colour);
    // The framebuffer that receives drawing into the current render target. While the back
    // buffer is the target and its frame is kept in the window (see m_backInWindow), that is the
    // window's own.
    GLuint TargetFramebuffer();
    // Moves the frame drawn so far from the window into the back buffer's texture; the rest of
    // the frame is drawn there and copied to the window at Present.
    void MoveFrameOutOfWindow();
    bool m_windowDepthStencil = false; // the window has 24 depth and 8 stencil bits
    // The window's drawing surface as it was made. Not every video driver lets the surface follow
    // a later change of the window's size (the offscreen one keeps it), so a back buffer of
    // another size is drawn in its texture and copied to the window at Present.
    uint32_t m_surfaceWidth = 0, m_surfaceHeight = 0;
    static bool SurfaceFollowsWindow();
    bool FrameFitsWindow() const
    {
        return m_windowDepthStencil && m_params.backBufferWidth == m_surfaceWidth &&
               m_params.backBufferHeight == m_surfaceHeight;
    }
    // The frame is drawn straight into the window, so Present only swaps. That holds from one
    // Present to the next while the automatic depth surface (the window's depth and stencil
    // stand for it) or none is used with the back buffer; another depth surface moves the
    // frame into the texture.
    bool m_backInWindow = false;
    // After Present the back buffer still shows the frame just presented (a screenshot taken
    // between frames stamps it and reads it), but what a swap leaves in the window's drawing
    // buffer is undefined, and reading the front buffer is not defined everywhere either. So a
    // frame drawn in the window is copied into the back buffer's texture before the swap (a GPU
    // copy that nobody waits for), and the first read or drawing that does not clear the whole
    // back buffer takes the frame from there; frames that begin with a full clear never wait
    // for it. A single-buffered window keeps its picture by itself.
    bool m_windowDoubleBuffered = true;
    bool m_windowNeedsShownFrame = false; // the texture holds the frame the window lacks
    void KeepFrameBeforeSwap();
    void RestoreShownFrame();
    // A copy of the whole back buffer between the window and its texture (both are stored
    // bottom row first and have the same size); blits obey the scissor test, so it goes off.
    void CopyBackBuffer(GLuint from, GLuint to);
    FrameFence InsertFrameFence() override;
    void WaitFrameFence(FrameFence fence) override;
    void DeleteFrameFence(FrameFence fence) override;
    // Binds the colour target's framebuffer and sets the row order it is stored in.
    void BindTarget(GfxSurface* colour, GLuint fbo);
    // The back buffer is stored with its bottom row first, as the window is, so that Present
    // is a straight copy; every other render target keeps its top row first. A rectangle given
    // from the top of the current target becomes the window rows OpenGL expects.
    bool TargetIsBottomUp() const { return m_renderTarget && m_renderTarget->Texture() == m_backBuffer; }
    GLint RowsFromBottom(GLint top, GLint height) const
    {
        if (!TargetIsBottomUp())
            return top;
        return GLint(m_backBuffer->Height()) - top - height;
    }
    // Reads a surface of a render target top row first, whatever order it is stored in.
    void ReadTarget(GfxTexture* t, uint32_t level, uint8_t* out, size_t bytes);
    bool PrepareDraw();
    GLuint ProgramFor(const FfKey& key);
    GLuint VaoForFvf(uint32_t fvf);
    GLuint VaoForDeclaration(GfxVertexDeclaration* d);
    GLuint SamplerFor(const std::array<uint32_t, GFX_SAMP_COUNT>& s, uint32_t levels);
    void ApplyFixedState();
    // Copies bytes into the streaming buffer; returns their offset in m_ring.Buffer().
    GLintptr Stream(const void* data, size_t size, size_t alignment)
    {
        return m_ring.Stream(data, size, alignment);
    }
    bool StreamsBuffer(const GfxBuffer* b) const
    {
        return b->Pool() == GFX_POOL_SYSTEMMEM || (b->Usage() & GFX_USAGE_DYNAMIC) || b->glName == 0;
    }
    void BindVertices(const void* data, size_t size, GLintptr bufferOffset, GLuint buffer, uint32_t stride);

    SDL_Window* m_window = nullptr;
    bool m_ownWindow = false;
    SDL_GLContext m_context = nullptr;
    GLStreamRing m_ring;
    std::unordered_map<GLuint, GLuint> m_fboDepth; // depth texture attached to each framebuffer
    GLint m_uboAlign = 256;
    std::unordered_map<FfKey, GLuint, FfKeyHash> m_programs;
    std::unordered_map<uint32_t, GLuint> m_fvfVaos;
    std::unordered_map<uint64_t, GLuint> m_samplers;
    std::vector<uint32_t> m_lightIndices;
    DrawSnapshot m_applied;   // the state OpenGL has now
    DrawSnapshot m_candidate; // the state the next draw asks for
    bool m_appliedValid = false;
    // A depth and stencil clear waits until a draw uses them: frames that never test depth
    // (the interface) never pay for clearing it.
    struct PendingDepthClear
    {
        bool active = false;
        GLuint fbo = 0;
        GfxTexture* depth = nullptr;
        GLbitfield mask = 0;
        double z = 1.0;
        GLint stencil = 0;
        GLint rect[4] = {};
    } m_pendingDepth;
    void ExecutePendingDepthClear();
    std::vector<uint8_t> m_batch; // screen-space triangles waiting for one draw call
    uint32_t m_batchStride = 0;
    void FlushBatch();
    void AppendToBatch(GfxPrimitive type, uint32_t count, const uint8_t* vertices, uint32_t stride);
    GLShadow m_gl;
    bool m_dirty = true;
    GLuint m_currentProgram = 0;
    GLuint m_currentVao = 0;
    GLuint m_currentFbo = ~0u;
    uint32_t m_currentFvfOrDecl = ~0u;
    std::string m_lastError;
};

GLDevice::~GLDevice()
{
    if (m_context)
    {
        SDL_GL_MakeCurrent(m_window, m_context);
        FlushBatch();
        DropFrameFences();
        ResetState();
        ReleaseFrameBuffers();
        for (auto& p : m_programs)
            glDeleteProgram(p.second);
        for (auto& v : m_fvfVaos)
            glDeleteVertexArrays(1, &v.second);
        for (auto& s : m_samplers)
            glDeleteSamplers(1, &s.second);
        m_ring.Destroy();
        // Resources still alive elsewhere lose their GL objects with the context.
        OrphanResources();
        SDL_GL_DeleteContext(m_context);
    }
    GLForgetDisplayGamma(m_window);
    if (m_ownWindow && m_window)
        SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool GLDevice::Init(void* window, const GfxPresentParams& params, std::string* error)
{
    auto fail = [error](const std::string& why)
    {
        if (error)
            *error = why;
        return false;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("SDL video: ") + SDL_GetError());
    GfxPrepareWindowAttributes();
    m_window = static_cast<SDL_Window*>(window);
    if (!m_window)
    {
        int w = params.backBufferWidth ? int(params.backBufferWidth) : 640;
        int h = params.backBufferHeight ? int(params.backBufferHeight) : 480;
        m_window = static_cast<SDL_Window*>(GfxCreateWindow("device", w, h, true));
        if (!m_window)
            return fail(std::string("window: ") + SDL_GetError());
        m_ownWindow = true;
    }
    KeepFrameMemoryInHeap();
    m_context = SDL_GL_CreateContext(m_window);
    if (!m_context)
        return fail(std::string("OpenGL context: ") + SDL_GetError());
    if (epoxy_gl_version() < 45)
        return fail("OpenGL 4.5 is needed");
    SDL_GL_SetSwapInterval(params.vsync ? 1 : 0);
    GLint depthBits = 0, stencilBits = 0;
    glGetNamedFramebufferAttachmentParameteriv(0, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE, &depthBits);
    glGetNamedFramebufferAttachmentParameteriv(0, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                               &stencilBits);
    m_windowDepthStencil = depthBits >= 24 && stencilBits >= 8;
    GetWindowSize(m_surfaceWidth, m_surfaceHeight);
    GLboolean doubleBuffered = GL_TRUE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    m_windowDoubleBuffered = doubleBuffered == GL_TRUE;
    // Depth 0..1 as the renderer's projections produce it.
    glClipControl(GL_LOWER_LEFT, GL_ZERO_TO_ONE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &m_uboAlign);
    if (!m_ring.Create())
        return fail("cannot map the streaming buffer");
    m_params = params;
    m_lost = true; // Reset builds the frame buffers
    GfxResult r = GfxDevice::Reset(params);
    if (GfxFailed(r))
        return fail("cannot create the back buffer");
    m_backInWindow = FrameFitsWindow();
    return true;
}

bool GLDevice::SurfaceFollowsWindow()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") != 0;
}

void GLDevice::GetWindowSize(uint32_t& width, uint32_t& height) const
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(m_window, &w, &h);
    width = uint32_t(w > 0 ? w : 1);
    height = uint32_t(h > 0 ? h : 1);
}

GfxResult GLDevice::Reset(const GfxPresentParams& params)
{
    // A refused reset changes nothing: asked before the OpenGL state is touched.
    if (GfxDeviceResetFailureTap && GfxDeviceResetFailureTap(this))
        return GFX_DEVICE_LOST;
    FlushBatch();
    m_appliedValid = false;
    m_pendingDepth = PendingDepthClear{};
    // The window may have another size than when the device was made (a new resolution). Where
    // the drawing surface follows the window (a real window system), the frame is drawn straight
    // into it only when the back buffer has the window's size now; the offscreen driver keeps
    // the surface it made, whatever size the window reports.
    if (SurfaceFollowsWindow())
        GetWindowSize(m_surfaceWidth, m_surfaceHeight);
    GfxResult r = GfxDevice::Reset(params);
    m_dirty = true;
    m_currentFbo = ~0u;
    m_gl = GLShadow{};
    m_backInWindow = GfxSucceeded(r) && FrameFitsWindow();
    m_windowNeedsShownFrame = false;
    return r;
}

GfxResult GLDevice::Present()
{
    if (!OnOwnerThread("Present"))
        return GFX_INVALID_CALL;
    FlushBatch();
    GfxResult r = GfxDevice::Present();
    if (GfxFailed(r))
        return r;
    if (!EnsureTexture(m_backBuffer))
        return GFX_FAIL;
    if (m_backInWindow)
        KeepFrameBeforeSwap();
    else
        CopyBackBuffer(m_backBuffer->glAux, 0);
    WaitForFrameSlot();
    SDL_GL_SwapWindow(m_window);
    FenceFrame();
    m_ring.DeleteRetired();
    m_currentFbo = ~0u;
    m_backInWindow = FrameFitsWindow();
    // A frame drawn in the texture is still there; one drawn in the window was copied there.
    m_windowNeedsShownFrame = m_backInWindow && m_windowDoubleBuffered;
    return GFX_OK;
}

void GLDevice::KeepFrameBeforeSwap()
{
    if (m_windowDoubleBuffered)
        CopyBackBuffer(0, m_backBuffer->glAux);
}

void GLDevice::CopyBackBuffer(GLuint from, GLuint to)
{
    glDisable(GL_SCISSOR_TEST);
    m_gl.scissor = 0;
    GLint w = GLint(m_params.backBufferWidth), h = GLint(m_params.backBufferHeight);
    glBlitNamedFramebuffer(from, to, 0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

GfxDevice::FrameFence GLDevice::InsertFrameFence()
{
    return reinterpret_cast<FrameFence>(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

void GLDevice::WaitFrameFence(FrameFence fence)
{
    GLsync sync = reinterpret_cast<GLsync>(fence);
    if (!sync)
        return; // the fence could not be made: nothing to wait for
    // A frame that takes longer than this is not going to finish: carry on rather than hang.
    constexpr GLuint64 kGiveUpNs = 10000000000ull;
    glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kGiveUpNs);
    glDeleteSync(sync);
}

void GLDevice::DeleteFrameFence(FrameFence fence)
{
    if (fence)
        glDeleteSync(reinterpret_cast<GLsync>(fence));
}

bool GLDevice::EnsureTexture(GfxTexture* t)
{
    if (t->glName)
        return true;
    if (t->Pool() == GFX_POOL_SYSTEMMEM)
        return false;
    GLFormat f = GLFormatFor(t->Format());
    // A render target without alpha is stored without alpha: it matches the window's own
    // buffers, which makes the copy at Present cheaper.
    if (t->IsRenderTarget() && (t->Format() == GFX_FMT_X8R8G8B8 || t->Format() == GFX_FMT_X1R5G5B5))
        f.internal = GL_RGB8;
    glCreateTextures(GL_TEXTURE_2D, 1, &t->glName);
    glTextureStorage2D(t->glName, GLsizei(t->GetLevelCount()), f.internal, GLsizei(t->Width()),
                       GLsizei(t->Height()));
    glTextureParameteri(t->glName, GL_TEXTURE_MAX_LEVEL, GLint(t->GetLevelCount() - 1));
    if (!(t->Usage() & GFX_USAGE_DEPTHSTENCIL))
        glTextureParameteriv(t->glName, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    if (t->HasCpuCopy())
        for (uint32_t i = 0; i < t->GetLevelCount(); ++i)
            OnTextureUnlocked(t, i);
    if (t->IsRenderTarget() && !(t->Usage() & GFX_USAGE_DEPTHSTENCIL))
    {
        glCreateFramebuffers(1, &t->glAux);
        glNamedFramebufferTexture(t->glAux, GL_COLOR_ATTACHMENT0, t->glName, 0);
    }
    return true;
}

void GLDevice::OnTextureUnlocked(GfxTexture* t, uint32_t level)
{
    if (!m_context || !OnOwnerThread("UnlockRect") || t->Pool() == GFX_POOL_SYSTEMMEM)
        return;
    FlushBatch(); // waiting triangles see the texture as it was
    if (!t->glName)
    {
        EnsureTexture(t); // uploads every level
        return;
    }
    const GfxTexture::Level& l = t->GetLevel(level);
    if (l.bytes.empty())
        return;
    GLFormat f = GLFormatFor(t->Format());
    if (f.compressed)
        glCompressedTextureSubImage2D(t->glName, GLint(level), 0, 0, GLsizei(l.width), GLsizei(l.height),
                                      f.internal, GLsizei(l.bytes.size()), l.bytes.data());
    else
        glTextureSubImage2D(t->glName, GLint(level), 0, 0, GLsizei(l.width), GLsizei(l.height), f.format,
                            f.type, l.bytes.data());
}

void GLDevice::OnBufferUnlocked(GfxBuffer* b, uint32_t offset, uint32_t size)
{
    if (!OnOwnerThread("Unlock"))
        return;
    FlushBatch();
    if (!m_context || b->Pool() == GFX_POOL_SYSTEMMEM || (b->Usage() & GFX_USAGE_DYNAMIC))
        return; // streamed at draw time
    if (!b->glName)
    {
        glCreateBuffers(1, &b->glName);
        glNamedBufferData(b->glName, b->Size(), b->Bytes(), GL_STATIC_DRAW);
        return;
    }
    glNamedBufferSubData(b->glName, offset, size, b->Bytes() + offset);
}

void GLDevice::OnResourceDestroyed(GfxResource* r)
{
    // From another thread the object names are left behind rather than deleted without the context.
    if (!m_context || !OnOwnerThread("a resource's release"))
        return;
    // The applied state may name this object (a new one could take its address): look again at
    // the next draw. Waiting triangles may read a texture or shader that is going away.
    m_appliedValid = false;
    if (r == m_pendingDepth.depth)
        m_pendingDepth = PendingDepthClear{}; // nobody can see what it would have cleared
    if (r->Kind() != GfxResourceKind::Surface && r->Kind() != GfxResourceKind::VertexBuffer &&
        r->Kind() != GfxResourceKind::IndexBuffer)
        FlushBatch();
    switch (r->Kind())
    {
    case GfxResourceKind::Texture:
        if (r->glAux)
        {
            m_fboDepth.erase(r->glAux);
            glDeleteFramebuffers(1, &r->glAux);
        }
        for (auto& f : m_fboDepth)
            if (f.second == r->glName && r->glName)
                f.second = ~0u; // re-attach before the next use
        if (r->glName)
            glDeleteTextures(1, &r->glName);
        m_currentFbo = ~0u;
        break;
    case GfxResourceKind::VertexBuffer:
    case GfxResourceKind::IndexBuffer:
        if (r->glName)
            glDeleteBuffers(1, &r->glName);
        break;
    case GfxResourceKind::VertexDeclaration:
        if (r->glName)
            glDeleteVertexArrays(1, &r->glName);
        if (m_currentVao == r->glName)
            m_currentVao = 0;
        m_currentFvfOrDecl = ~0u;
        break;
    case GfxResourceKind::VertexShader:
    case GfxResourceKind::PixelShader:
        for (auto it = m_programs.begin(); it != m_programs.end();)
            if (it->first.vertexShader == r || it->first.pixelShader == r)
            {
                if (m_currentProgram == it->second)
                    m_currentProgram = 0;
                glDeleteProgram(it->second);
                it = m_programs.erase(it);
            }
            else
                ++it;
        break;
    default:
        break;
    }
    r->glName = r->glAux = 0;
}

GLuint GLDevice::TargetFramebuffer()
{
    if (m_backInWindow && m_renderTarget->Texture() == m_backBuffer)
    {
        if (!m_depthSurface || m_depthSurface->Texture() == m_depthBuffer)
        {
            RestoreShownFrame();
            return 0;
        }
        MoveFrameOutOfWindow();
    }
    return FramebufferFor(m_renderTarget);
}

void GLDevice::RestoreShownFrame()
{
    if (!m_windowNeedsShownFrame)
        return;
    m_windowNeedsShownFrame = false;
    FlushBatch();
    CopyBackBuffer(m_backBuffer->glAux, 0);
    m_currentFbo = ~0u;
}

void GLDevice::MoveFrameOutOfWindow()
{
    FlushBatch();
    m_backInWindow = false;
    if (m_windowNeedsShownFrame)
    {
        m_windowNeedsShownFrame = false; // the texture already holds the frame
        return;
    }
    if (!EnsureTexture(m_backBuffer))
        return;
    CopyBackBuffer(0, m_backBuffer->glAux);
    m_currentFbo = ~0u;
}

GLuint GLDevice::FramebufferFor(GfxSurface* colour)
{
    GfxTexture* t = colour->Texture();
    if (!EnsureTexture(t))
        return 0;
    GLuint fbo = t->glAux;
    if (colour->Level() != 0)
        glNamedFramebufferTexture(fbo, GL_COLOR_ATTACHMENT0, t->glName, GLint(colour->Level()));
    GLuint depth = 0;
    GLenum attachment = GL_DEPTH_STENCIL_ATTACHMENT;
    if (m_depthSurface)
    {
        GfxTexture* d = m_depthSurface->Texture();
        EnsureTexture(d);
        depth = d->glName;
        if (d->Format() == GFX_FMT_D16)
            attachment = GL_DEPTH_ATTACHMENT;
    }
    // The depth attachment follows the device's current depth surface.
    auto it = m_fboDepth.find(fbo);
    if (it == m_fboDepth.end() || it->second != depth)
    {
        glNamedFramebufferTexture(fbo, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
        if (depth)
            glNamedFramebufferTexture(fbo, attachment, depth, 0);
        m_fboDepth[fbo] = depth;
    }
    return fbo;
}

GLuint GLDevice::VaoForFvf(uint32_t fvf)
{
    auto it = m_fvfVaos.find(fvf);
    if (it != m_fvfVaos.end())
        return it->second;
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    uint32_t off = 0;
    auto attr = [&](GLuint loc, GLint size, GLenum type, GLboolean norm, uint32_t bytes)
    {
        glEnableVertexArrayAttrib(vao, loc);
        glVertexArrayAttribFormat(vao, loc, size, type, norm, off);
        glVertexArrayAttribBinding(vao, loc, 0);
        off += bytes;
    };
    if ((fvf & GFX_FVF_POSITION_MASK) == GFX_FVF_XYZRHW)
        attr(FF_ATTR_POSITION, 4, GL_FLOAT, GL_FALSE, 16);
    else
        attr(FF_ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & GFX_FVF_NORMAL)
        attr(FF_ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, 12);
    if (fvf & GFX_FVF_PSIZE)
        off += 4;
    if (fvf & GFX_FVF_DIFFUSE)
        attr(FF_ATTR_DIFFUSE, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    if (fvf & GFX_FVF_SPECULAR)
        attr(FF_ATTR_SPECULAR, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, 4);
    uint32_t sets = (fvf & GFX_FVF_TEXCOUNT_MASK) >> GFX_FVF_TEXCOUNT_SHIFT;
    for (uint32_t i = 0; i < sets && i < 8; ++i)
    {
        uint32_t n = GfxFvfTexCoordFloats(fvf, i);
        attr(FF_ATTR_TEXCOORD0 + i, GLint(n), GL_FLOAT, GL_FALSE, 4 * n);
    }
    m_fvfVaos[fvf] = vao;
    return vao;
}

GLuint GLDevice::VaoForDeclaration(GfxVertexDeclaration* d)
{
    if (d->glName)
        return d->glName;
    GLuint vao = 0;
    glCreateVertexArrays(1, &vao);
    for (const GfxVertexElement& e : d->Elements())
    {
        glEnableVertexArrayAttrib(vao, e.location);
        switch (e.type)
        {
        case GFX_DECLTYPE_FLOAT1:
        case GFX_DECLTYPE_FLOAT2:
        case GFX_DECLTYPE_FLOAT3:
        case GFX_DECLTYPE_FLOAT4:
            glVertexArrayAttribFormat(vao, e.location, GLint(e.type - GFX_DECLTYPE_FLOAT1 + 1), GL_FLOAT,
                                      GL_FALSE, e.offset);
            break;
        case GFX_DECLTYPE_COLOR:
            glVertexArrayAttribFormat(vao, e.location, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, e.offset);
            break;
        case GFX_DECLTYPE_UBYTE4:
            glVertexArrayAttribFormat(vao, e.location, 4, GL_UNSIGNED_BYTE, GL_FALSE, e.offset);
            break;
        }
        glVertexArrayAttribBinding(vao, e.location, 0);
    }
    d->glName = vao;
    return vao;
}

GLuint GLDevice::SamplerFor(const std::array<uint32_t, GFX_SAMP_COUNT>& s, uint32_t levels)
{
    uint32_t mip = levels > 1 ? s[GFX_SAMP_MIPFILTER] : 0;
    uint64_t key = uint64_t(s[GFX_SAMP_ADDRESSU] & 7) | uint64_t(s[GFX_SAMP_ADDRESSV] & 7) << 3 |
                   uint64_t(s[GFX_SAMP_MAGFILTER] & 3) << 6 | uint64_t(s[GFX_SAMP_MINFILTER] & 3) << 8 |
                   uint64_t(mip & 3) << 10 | uint64_t(s[GFX_SAMP_BORDERCOLOR]) << 12;
    auto it = m_samplers.find(key);
    if (it != m_samplers.end())
        return it->second;
    GLuint sam = 0;
    glCreateSamplers(1, &sam);
    glSamplerParameteri(sam, GL_TEXTURE_WRAP_S, AddressToGL(s[GFX_SAMP_ADDRESSU]));
    glSamplerParameteri(sam, GL_TEXTURE_WRAP_T, AddressToGL(s[GFX_SAMP_ADDRESSV]));
    bool magLinear = s[GFX_SAMP_MAGFILTER] >= GFX_TEXF_LINEAR;
    bool minLinear = s[GFX_SAMP_MINFILTER] >= GFX_TEXF_LINEAR;
    glSamplerParameteri(sam, GL_TEXTURE_MAG_FILTER, magLinear ? GL_LINEAR : GL_NEAREST);
    GLint minFilter = minLinear ? GL_LINEAR : GL_NEAREST;
    if (mip == GFX_TEXF_POINT)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= GFX_TEXF_LINEAR)
        minFilter = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sam, GL_TEXTURE_MIN_FILTER, minFilter);
    uint32_t bc = s[GFX_SAMP_BORDERCOLOR];
    float border[4] = {((bc >> 16) & 0xFF) / 255.0f, ((bc >> 8) & 0xFF) / 255.0f, (bc & 0xFF) / 255.0f,
                       ((bc >> 24) & 0xFF) / 255.0f};
    glSamplerParameterfv(sam, GL_TEXTURE_BORDER_COLOR, border);
    m_samplers[key] = sam;
    return sam;
}

GLuint GLDevice::ProgramFor(const FfKey& key)
{
    auto it = m_programs.find(key);
    if (it != m_programs.end())
        return it->second;
    auto compile = [this](GLenum type, const std::string& src) -> GLuint
    {
        GLuint sh = glCreateShader(type);
        const char* p = src.c_str();
        glShaderSource(sh, 1, &p, nullptr);
        glCompileShader(sh);
        GLint ok = 0;
        glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char log[2048];
            glGetShaderInfoLog(sh, sizeof(log), nullptr, log);
            m_lastError = log;
            std::fprintf(stderr, "gfx: shader compile failed: %s\n%s\n", log, src.c_str());
            glDeleteShader(sh);
            return 0;
        }
        return sh;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, GenerateFfVertexShader(key));
    GLuint fs = compile(GL_FRAGMENT_SHADER, GenerateFfFragmentShader(key));
    GLuint prog = 0;
    if (vs && fs)
    {
        prog = glCreateProgram();
        glAttachShader(prog, vs);
        glAttachShader(prog, fs);
        glLinkProgram(prog);
        GLint ok = 0;
        glGetProgramiv(prog, GL_LINK_STATUS, &ok);
        if (!ok)
        {
            char log[2048];
            glGetProgramInfoLog(prog, sizeof(log), nullptr, log);
            m_lastError = log;
            std::fprintf(stderr, "gfx: program link failed: %s\n", log);
            glDeleteProgram(prog);
            prog = 0;
        }
    }
    if (vs)
        glDeleteShader(vs);
    if (fs)
        glDeleteShader(fs);
    m_programs[key] = prog; // a failed program stays 0: the draw is skipped, not retried every frame
    return prog;
}

void GLDevice::ApplyFixedState()
{
    const auto& rs = m_state.render;
    auto enable = [](GLenum cap, int want, int& have)
    {
        if (want != have)
        {
            if (want)
                glEnable(cap);
            else
                glDisable(cap);
            have = want;
        }
    };
    enable(GL_DEPTH_TEST, (rs[GFX_RS_ZENABLE] && m_depthSurface) ? 1 : 0, m_gl.depthTest);
    int dw = rs[GFX_RS_ZWRITEENABLE] ? 1 : 0;
    if (dw != m_gl.depthWrite)
    {
        glDepthMask(dw ? GL_TRUE : GL_FALSE);
        m_gl.depthWrite = dw;
    }
    int df = int(CmpToGL(rs[GFX_RS_ZFUNC]));
    if (df != m_gl.depthFunc)
    {
        glDepthFunc(GLenum(df));
        m_gl.depthFunc = df;
    }
    enable(GL_BLEND, rs[GFX_RS_ALPHABLENDENABLE] ? 1 : 0, m_gl.blend);
    int sb = int(BlendToGL(rs[GFX_RS_SRCBLEND])), db = int(BlendToGL(rs[GFX_RS_DESTBLEND]));
    if (sb != m_gl.srcBlend || db != m_gl.dstBlend)
    {
        glBlendFunc(GLenum(sb), GLenum(db));
        m_gl.srcBlend = sb;
        m_gl.dstBlend = db;
    }
    int bo = int(BlendOpToGL(rs[GFX_RS_BLENDOP]));
    if (bo != m_gl.blendOp)
    {
        glBlendEquation(GLenum(bo));
        m_gl.blendOp = bo;
    }
    if (int64_t(rs[GFX_RS_BLENDFACTOR]) != m_gl.blendFactor)
    {
        const GfxColour f = rs[GFX_RS_BLENDFACTOR];
        glBlendColor(float((f >> 16) & 0xFF) / 255.0f, float((f >> 8) & 0xFF) / 255.0f,
                     float(f & 0xFF) / 255.0f, float(f >> 24) / 255.0f);
        m_gl.blendFactor = int64_t(f);
    }
    // Winding is judged on the target's rows as stored (top first), where the renderer's
    // clockwise is OpenGL's counter-clockwise. The back buffer's upper-left clip origin turns
    // the winding back with the picture, so the same faces are kept.
    uint32_t cull = rs[GFX_RS_CULLMODE];
    enable(GL_CULL_FACE, cull == GFX_CULL_CW || cull == GFX_CULL_CCW ? 1 : 0, m_gl.cull);
    int face = cull == GFX_CULL_CW ? int(GL_FRONT) : int(GL_BACK);
    if (face != m_gl.cullFace)
    {
        glFrontFace(GL_CCW);
        glCullFace(GLenum(face));
        m_gl.cullFace = face;
    }
    enable(GL_STENCIL_TEST, rs[GFX_RS_STENCILENABLE] ? 1 : 0, m_gl.stencil);
    if (rs[GFX_RS_STENCILENABLE])
    {
        if (rs[GFX_RS_STENCILFUNC] != m_gl.stencilFunc || rs[GFX_RS_STENCILREF] != m_gl.stencilRef ||
            rs[GFX_RS_STENCILMASK] != m_gl.stencilMask)
        {
            glStencilFunc(CmpToGL(rs[GFX_RS_STENCILFUNC]), GLint(rs[GFX_RS_STENCILREF]),
                          rs[GFX_RS_STENCILMASK]);
            m_gl.stencilFunc = rs[GFX_RS_STENCILFUNC];
            m_gl.stencilRef = rs[GFX_RS_STENCILREF];
            m_gl.stencilMask = rs[GFX_RS_STENCILMASK];
        }
        if (rs[GFX_RS_STENCILFAIL] != m_gl.stencilFail || rs[GFX_RS_STENCILZFAIL] != m_gl.stencilZFail ||
            rs[GFX_RS_STENCILPASS] != m_gl.stencilPass)
        {
            glStencilOp(StencilOpToGL(rs[GFX_RS_STENCILFAIL]), StencilOpToGL(rs[GFX_RS_STENCILZFAIL]),
                        StencilOpToGL(rs[GFX_RS_STENCILPASS]));
            m_gl.stencilFail = rs[GFX_RS_STENCILFAIL];
            m_gl.stencilZFail = rs[GFX_RS_STENCILZFAIL];
            m_gl.stencilPass = rs[GFX_RS_STENCILPASS];
        }
    }
    if (rs[GFX_RS_STENCILWRITEMASK] != m_gl.stencilWriteMask)
    {
        glStencilMask(rs[GFX_RS_STENCILWRITEMASK]);
        m_gl.stencilWriteMask = rs[GFX_RS_STENCILWRITEMASK];
    }
    int cm = int(rs[GFX_RS_COLORWRITEENABLE] & 0xF);
    if (cm != m_gl.colourMask)
    {
        glColorMask(cm & 1, (cm >> 1) & 1, (cm >> 2) & 1, (cm >> 3) & 1);
        m_gl.colourMask = cm;
    }
    int fill = rs[GFX_RS_FILLMODE] == GFX_FILL_WIREFRAME ? int(GL_LINE)
               : rs[GFX_RS_FILLMODE] == GFX_FILL_POINT   ? int(GL_POINT)
                                                         : int(GL_FILL);
    if (fill != m_gl.fill)
    {
        glPolygonMode(GL_FRONT_AND_BACK, GLenum(fill));
        m_gl.fill = fill;
    }
    float bias = GfxBitsFloat(rs[GFX_RS_DEPTHBIAS]), slope = GfxBitsFloat(rs[GFX_RS_SLOPESCALEDEPTHBIAS]);
    if (bias != m_gl.bias || slope != m_gl.slope)
    {
        if (bias != 0.0f || slope != 0.0f)
        {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(slope, bias * 16777215.0f);
        }
        else
            glDisable(GL_POLYGON_OFFSET_FILL);
        m_gl.bias = bias;
        m_gl.slope = slope;
    }
    int planes = int(rs[GFX_RS_CLIPPLANEENABLE] & 0x3F);
    if (planes != m_gl.clipPlanes)
    {
        for (int i = 0; i < 6; ++i)
            if (planes & (1 << i))
                glEnable(GLenum(GL_CLIP_DISTANCE0 + i));
            else
                glDisable(GLenum(GL_CLIP_DISTANCE0 + i));
        m_gl.clipPlanes = planes;
    }
    const GfxViewport& vp = m_state.viewport;
    GLint v[4] = {GLint(vp.x), RowsFromBottom(GLint(vp.y), GLint(vp.height)), GLint(vp.width),
                  GLint(vp.height)};
    if (std::memcmp(v, m_gl.viewport, sizeof(v)) != 0)
    {
        glViewport(v[0], v[1], v[2], v[3]);
        std::memcpy(m_gl.viewport, v, sizeof(v));
    }
    enable(GL_SCISSOR_TEST, rs[GFX_RS_SCISSORTESTENABLE] ? 1 : 0, m_gl.scissor);
    if (rs[GFX_RS_SCISSORTESTENABLE])
    {
        const GfxRect& r = m_state.scissor;
        GLint s[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
        s[1] = RowsFromBottom(s[1], s[3] > 0 ? s[3] : 0);
        if (std::memcmp(s, m_gl.scissorBox, sizeof(s)) != 0)
        {
            glScissor(s[0], s[1], s[2] > 0 ? s[2] : 0, s[3] > 0 ? s[3] : 0);
            std::memcpy(m_gl.scissorBox, s, sizeof(s));
        }
    }
}

bool GLDevice::PrepareDraw()
{
    if (m_lost || !m_renderTarget)
        return false;
    if (!m_dirty && m_appliedValid)
        return m_currentProgram != 0;
    m_dirty = false;
    DrawSnapshot& c = m_candidate;
    c.key = BuildFfKey(m_state, m_lightIndices);
    FillFfUniforms(m_state, m_lightIndices, c.uniforms);
    c.render = m_state.render;
    c.texture = m_state.texture;
    c.sampler = m_state.sampler;
    c.viewport = m_state.viewport;
    c.scissor = m_state.scissor;
    c.target = m_renderTarget;
    c.depth = m_depthSurface;
    c.fvf = m_state.fvf;
    c.declaration = m_state.declaration;
    // User shaders read constants that are not part of the snapshot: always apply them afresh.
    bool userShaders = c.key.userVertexShader || c.key.userPixelShader;
    if (m_appliedValid && !userShaders && c.SameAs(m_applied))
        return m_currentProgram != 0;
    FlushBatch();
    std::swap(m_applied, m_candidate);
    m_appliedValid = true;
    const DrawSnapshot& a = m_applied;
    if (m_pendingDepth.active && m_depthSurface &&
        (a.render[GFX_RS_ZENABLE] || a.render[GFX_RS_STENCILENABLE]))
        ExecutePendingDepthClear();
    BindTarget(m_renderTarget, TargetFramebuffer());
    GLuint prog = ProgramFor(a.key);
    if (prog != m_currentProgram)
    {
        glUseProgram(prog);
        m_currentProgram = prog;
    }
    if (!prog)
        return false;
    GLintptr off = Stream(&a.uniforms, sizeof(a.uniforms), size_t(m_uboAlign));
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, m_ring.Buffer(), off, sizeof(a.uniforms));
    if (a.key.userVertexShader)
    {
        GLintptr cst = Stream(m_state.vsConstants.data(), sizeof(m_state.vsConstants), size_t(m_uboAlign));
        glBindBufferRange(GL_UNIFORM_BUFFER, 1, m_ring.Buffer(), cst, sizeof(m_state.vsConstants));
    }
    if (a.key.userPixelShader)
    {
        GLintptr cst = Stream(m_state.psConstants.data(), sizeof(m_state.psConstants), size_t(m_uboAlign));
        glBindBufferRange(GL_UNIFORM_BUFFER, 2, m_ring.Buffer(), cst, sizeof(m_state.psConstants));
    }
    uint32_t units = a.key.userPixelShader ? GFX_MAX_STAGES : a.key.stageCount;
    for (uint32_t i = 0; i < units; ++i)
    {
        GfxTexture* t = m_state.texture[i];
        if (t && EnsureTexture(t))
        {
            glBindTextureUnit(i, t->glName);
            glBindSampler(i, SamplerFor(m_state.sampler[i], t->GetLevelCount()));
        }
        else
            glBindTextureUnit(i, 0);
    }
    ApplyFixedState();
    uint32_t layout = m_state.declaration
                          ? 0x80000000u | uint32_t(reinterpret_cast<uintptr_t>(m_state.declaration) >> 4)
                          : m_state.fvf;
    GLuint vao = m_state.declaration ? VaoForDeclaration(m_state.declaration) : VaoForFvf(m_state.fvf);
    if (vao != m_currentVao || layout != m_currentFvfOrDecl)
    {
        glBindVertexArray(vao);
        m_currentVao = vao;
        m_currentFvfOrDecl = layout;
    }
    return true;
}

void GLDevice::FlushBatch()
{
    if (m_batch.empty())
        return;
    GLintptr off = Stream(m_batch.data(), m_batch.size(), 16);
    glVertexArrayVertexBuffer(m_currentVao, 0, m_ring.Buffer(), off, GLsizei(m_batchStride));
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(m_batch.size() / m_batchStride));
    m_batch.clear();
}

void GLDevice::AppendToBatch(GfxPrimitive type, uint32_t count, const uint8_t* v, uint32_t stride)
{
    if (!m_batch.empty() && stride != m_batchStride)
        FlushBatch();
    m_batchStride = stride;
    auto put = [this, v, stride](uint32_t i)
    { m_batch.insert(m_batch.end(), v + size_t(i) * stride, v + size_t(i + 1) * stride); };
    if (type == GFX_PT_TRIANGLELIST)
        m_batch.insert(m_batch.end(), v, v + size_t(count) * stride);
    else if (type == GFX_PT_TRIANGLEFAN)
        for (uint32_t i = 1; i + 1 < count; ++i)
        {
            put(0);
            put(i);
            put(i + 1);
        }
    else // strip: every other triangle swaps its first two corners to keep the winding
        for (uint32_t i = 0; i + 2 < count; ++i)
        {
            put(i & 1 ? i + 1 : i);
            put(i & 1 ? i : i + 1);
            put(i + 2);
        }
    if (m_batch.size() > (4u << 20))
        FlushBatch();
}

void GLDevice::BindVertices(const void* data, size_t size, GLintptr bufferOffset, GLuint buffer,
                            uint32_t stride)
{
    if (data)
    {
        GLintptr off = Stream(data, size, 16);
        glVertexArrayVertexBuffer(m_currentVao, 0, m_ring.Buffer(), off, GLsizei(stride));
    }
    else
        glVertexArrayVertexBuffer(m_currentVao, 0, buffer, bufferOffset, GLsizei(stride));
}

void GLDevice::ExecutePendingDepthClear()
{
    PendingDepthClear& p = m_pendingDepth;
    if (!p.active)
        return;
    p.active = false;
    if (p.fbo != m_currentFbo)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, p.fbo);
        m_currentFbo = p.fbo;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(p.rect[0], p.rect[1], p.rect[2], p.rect[3]);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glClearDepth(p.z);
    glClearStencil(p.stencil);
    glClear(p.mask);
    m_gl.depthWrite = m_gl.scissor = -1;
    m_gl.stencilWriteMask = ~0u - 1;
    std::memset(m_gl.scissorBox, 0xFF, sizeof(m_gl.scissorBox));
}

GfxResult GLDevice::Clear(uint32_t flags, GfxColour colour, float z, uint32_t stencil)
{
    if (!OnOwnerThread("Clear"))
        return GFX_INVALID_CALL;
    if (m_lost || !m_renderTarget)
        return GFX_OK;
    FlushBatch();
    m_appliedValid = false;
    const GfxViewport& fullView = m_state.viewport;
    if ((flags & GFX_CLEAR_TARGET) && m_renderTarget->Texture() == m_backBuffer && fullView.x == 0 &&
        fullView.y == 0 && fullView.width >= m_backBuffer->Width() &&
        fullView.height >= m_backBuffer->Height())
        m_windowNeedsShownFrame = false; // every pixel is about to be replaced
    GLuint fbo = TargetFramebuffer();
    BindTarget(m_renderTarget, fbo);
    // The whole viewport is cleared, whatever the write masks say.
    const GfxViewport& vp = m_state.viewport;
    GLint vpY = RowsFromBottom(GLint(vp.y), GLint(vp.height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(GLint(vp.x), vpY, GLsizei(vp.width), GLsizei(vp.height));
    GLbitfield mask = 0;
    if (flags & GFX_CLEAR_TARGET)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(((colour >> 16) & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                     (colour & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    GLbitfield depthMask = 0;
    if ((flags & GFX_CLEAR_ZBUFFER) && m_depthSurface)
        depthMask |= GL_DEPTH_BUFFER_BIT;
    if ((flags & GFX_CLEAR_STENCIL) && m_depthSurface)
        depthMask |= GL_STENCIL_BUFFER_BIT;
    if (depthMask)
    {
        PendingDepthClear next;
        next.active = true;
        next.fbo = fbo;
        next.depth = m_depthSurface->Texture();
        next.mask = depthMask;
        next.z = z;
        next.stencil = GLint(stencil);
        next.rect[0] = GLint(vp.x);
        next.rect[1] = vpY;
        next.rect[2] = GLint(vp.width);
        next.rect[3] = GLint(vp.height);
        // A clear that covers the waiting one replaces it; anything else lets the waiting one
        // happen first.
        const PendingDepthClear& old = m_pendingDepth;
        bool covers = old.active && old.depth == next.depth && (old.mask & ~next.mask) == 0 &&
                      std::memcmp(old.rect, next.rect, sizeof(next.rect)) == 0;
        if (old.active && !covers)
            ExecutePendingDepthClear();
        m_pendingDepth = next;
    }
    if (mask)
        glClear(mask);
    // Masks and scissor were changed behind the shadow.
    m_gl.colourMask = m_gl.depthWrite = m_gl.scissor = -1;
    m_gl.stencilWriteMask = ~0u - 1;
    std::memset(m_gl.scissorBox, 0xFF, sizeof(m_gl.scissorBox));
    m_dirty = true;
    return GFX_OK;
}

GfxResult GLDevice::DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    if (!OnOwnerThread("DrawPrimitive"))
        return GFX_INVALID_CALL;
    if (primitiveCount == 0)
        return GFX_OK;
    GfxVertexBuffer* vb = m_state.stream;
    if (!vb)
        return GFX_INVALID_CALL;
    uint32_t stride = m_state.streamStride;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    uint64_t begin = uint64_t(m_state.streamOffset) + uint64_t(startVertex) * stride;
    if (begin + uint64_t(count) * stride > vb->Size())
        return GFX_INVALID_CALL;
    if (!PrepareDraw())
        return GFX_OK;
    FlushBatch();
    if (StreamsBuffer(vb))
        BindVertices(vb->Bytes() + begin, size_t(count) * stride, 0, 0, stride);
    else
        BindVertices(nullptr, 0, GLintptr(begin), vb->glName, stride);
    glDrawArrays(PrimitiveToGL(type), 0, GLsizei(count));
    return GFX_OK;
}

GfxResult GLDevice::DrawIndexedPrimitive(GfxPrimitive type, int32_t baseVertex, uint32_t minIndex,
                                         uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount)
{
    if (!OnOwnerThread("DrawIndexedPrimitive"))
        return GFX_INVALID_CALL;
    if (primitiveCount == 0)
        return GFX_OK;
    GfxVertexBuffer* vb = m_state.stream;
    GfxIndexBuffer* ib = m_state.indices;
    if (!vb || !ib)
        return GFX_INVALID_CALL;
    uint32_t stride = m_state.streamStride;
    uint32_t isize = ib->Format() == GFX_FMT_INDEX32 ? 4 : 2;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    if (uint64_t(startIndex + uint64_t(count)) * isize > ib->Size())
        return GFX_INVALID_CALL;
    int64_t firstVertex = int64_t(baseVertex) + minIndex;
    uint64_t begin = uint64_t(m_state.streamOffset) + uint64_t(firstVertex) * stride;
    if (firstVertex < 0 || begin + uint64_t(numVertices) * stride > vb->Size())
        return GFX_INVALID_CALL;
    if (!PrepareDraw())
        return GFX_OK;
    FlushBatch();
    GLint glBase;
    if (StreamsBuffer(vb))
    {
        BindVertices(vb->Bytes() + begin, size_t(numVertices) * stride, 0, 0, stride);
        glBase = -GLint(minIndex);
    }
    else
    {
        BindVertices(nullptr, 0, GLintptr(m_state.streamOffset), vb->glName, stride);
        glBase = baseVertex;
    }
    const void* indexOffset;
    if (StreamsBuffer(ib))
    {
        GLintptr off = Stream(ib->Bytes() + size_t(startIndex) * isize, size_t(count) * isize, 4);
        glVertexArrayElementBuffer(m_currentVao, m_ring.Buffer());
        indexOffset = reinterpret_cast<const void*>(off);
    }
    else
    {
        glVertexArrayElementBuffer(m_currentVao, ib->glName);
        indexOffset = reinterpret_cast<const void*>(uintptr_t(startIndex) * isize);
    }
    glDrawElementsBaseVertex(PrimitiveToGL(type), GLsizei(count),
                             isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, indexOffset, glBase);
    return GFX_OK;
}

GfxResult GLDevice::DrawPrimitiveUP(GfxPrimitive type, uint32_t primitiveCount, const void* vertices,
                                    uint32_t stride)
{
    if (!OnOwnerThread("DrawPrimitiveUP"))
        return GFX_INVALID_CALL;
    if (primitiveCount == 0)
        return GFX_OK;
    if (!vertices || stride == 0)
        return GFX_INVALID_CALL;
    // As with the real device, drawing from user memory unbinds stream 0.
    if (m_state.stream)
        SetStreamSource(0, nullptr, 0, 0);
    if (!PrepareDraw())
        return GFX_OK;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    if (type == GFX_PT_TRIANGLELIST || type == GFX_PT_TRIANGLEFAN || type == GFX_PT_TRIANGLESTRIP)
    {
        // Draws from memory with unchanged state go out together as one triangle list.
        AppendToBatch(type, count, static_cast<const uint8_t*>(vertices), stride);
        return GFX_OK;
    }
    FlushBatch();
    BindVertices(vertices, size_t(count) * stride, 0, 0, stride);
    glDrawArrays(PrimitiveToGL(type), 0, GLsizei(count));
    return GFX_OK;
}

GfxResult GLDevice::DrawIndexedPrimitiveUP(GfxPrimitive type, uint32_t minIndex, uint32_t numVertices,
                                           uint32_t primitiveCount, const void* indices,
                                           GfxFormat indexFormat, const void* vertices, uint32_t stride)
{
    if (!OnOwnerThread("DrawIndexedPrimitiveUP"))
        return GFX_INVALID_CALL;
    if (primitiveCount == 0)
        return GFX_OK;
    if (!vertices || !indices || stride == 0)
        return GFX_INVALID_CALL;
    if (m_state.stream)
        SetStreamSource(0, nullptr, 0, 0);
    if (m_state.indices)
        SetIndices(nullptr);
    if (!PrepareDraw())
        return GFX_OK;
    FlushBatch();
    uint32_t isize = indexFormat == GFX_FMT_INDEX32 ? 4 : 2;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    // Vertices below minIndex are not read; the caller's pointer is to vertex 0.
    BindVertices(static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride,
                 size_t(numVertices) * stride, 0, 0, stride);
    GLintptr off = Stream(indices, size_t(count) * isize, 4);
    glVertexArrayElementBuffer(m_currentVao, m_ring.Buffer());
    glDrawElementsBaseVertex(PrimitiveToGL(type), GLsizei(count),
                             isize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(off), -GLint(minIndex));
    return GFX_OK;
}

GfxResult GLDevice::StretchRect(GfxSurface* source, GfxSurface* destination, GfxTextureFilter filter)
{
    const GfxResult valid = GfxDevice::StretchRect(source, destination, filter);
    if (GfxFailed(valid))
        return valid;
    FlushBatch();
    ExecutePendingDepthClear();
    GfxTexture* from = source->Texture();
    if (CopyTextureImage(source, destination))
        return GFX_OK;
    GLuint readFbo = 0;
    if (from == m_backBuffer && m_backInWindow && !m_windowNeedsShownFrame)
        glNamedFramebufferReadBuffer(0, m_windowDoubleBuffered ? GL_BACK : GL_FRONT);
    else if (from == m_backBuffer)
    {
        if (!EnsureTexture(from))
            return GFX_FAIL;
        readFbo = from->glAux;
    }
    else
        readFbo = FramebufferFor(source);
    // Only a texture target receives: the back buffer may live in the window.
    if (destination->Texture() == m_backBuffer)
        return GFX_INVALID_CALL;
    const GLuint drawFbo = FramebufferFor(destination);
    if (!drawFbo)
        return GFX_FAIL;
    GLint sw = GLint(from->Width() >> source->Level()), sh = GLint(from->Height() >> source->Level());
    GLint dw = GLint(destination->Texture()->Width() >> destination->Level()),
          dh = GLint(destination->Texture()->Height() >> destination->Level());
    // The back buffer keeps its bottom row first, every other target its top row first.
    GLint dy0 = 0, dy1 = dh;
    if (from == m_backBuffer)
        std::swap(dy0, dy1);
    glDisable(GL_SCISSOR_TEST);
    m_gl.scissor = 0;
    glBlitNamedFramebuffer(readFbo, drawFbo, 0, 0, sw, sh, 0, dy0, dw, dy1, GL_COLOR_BUFFER_BIT,
                           filter == GFX_TEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    m_currentFbo = ~0u;
    return GFX_OK;
}

bool GLDevice::CopyTextureImage(GfxSurface* source, GfxSurface* destination)
{
    GfxTexture* from = source->Texture();
    GfxTexture* to = destination->Texture();
    const int32_t w = int32_t(from->Width() >> source->Level()),
                  h = int32_t(from->Height() >> source->Level());
    if (w != int32_t(to->Width() >> destination->Level()) ||
        h != int32_t(to->Height() >> destination->Level()))
        return false;
    return GfxSucceeded(CopyRect(source, GfxRect{0, 0, w, h}, destination));
}

GfxResult GLDevice::CopyRect(GfxSurface* source, const GfxRect& rect, GfxSurface* destination)
{
    const GfxResult valid = GfxDevice::CopyRect(source, rect, destination);
    if (GfxFailed(valid))
        return valid;
    GfxTexture* from = source->Texture();
    GfxTexture* to = destination->Texture();
    if (!EnsureTexture(from) || !EnsureTexture(to))
        return GFX_FAIL;
    FlushBatch();
    glCopyImageSubData(from->glName, GL_TEXTURE_2D, GLint(source->Level()), rect.left, rect.top, 0,
                       to->glName, GL_TEXTURE_2D, GLint(destination->Level()), 0, 0, 0,
                       rect.right - rect.left, rect.bottom - rect.top, 1);
    return GFX_OK;
}

void GLDevice::ReadTarget(GfxTexture* t, uint32_t level, uint8_t* out, size_t bytes)
{
    if (t == m_backBuffer && m_backInWindow && !m_windowNeedsShownFrame)
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glNamedFramebufferReadBuffer(0, m_windowDoubleBuffered ? GL_BACK : GL_FRONT);
        glReadnPixels(0, 0, GLsizei(t->Width()), GLsizei(t->Height()), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                      GLsizei(bytes), out);
        m_currentFbo = ~0u; // the read binding no longer matches
    }
    else
        glGetTextureImage(t->glName, GLint(level), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, GLsizei(bytes), out);
    if (t != m_backBuffer)
        return;
    size_t row = size_t(t->Width()) * 4;
    if (row == 0)
        return;
    std::vector<uint8_t> line(row);
    for (size_t top = 0, bottom = bytes / row; top + 1 < bottom; ++top, --bottom)
    {
        std::memcpy(line.data(), out + top * row, row);
        std::memcpy(out + top * row, out + (bottom - 1) * row, row);
        std::memcpy(out + (bottom - 1) * row, line.data(), row);
    }
}

void GLDevice::BindTarget(GfxSurface* colour, GLuint fbo)
{
    if (fbo != m_currentFbo)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        m_currentFbo = fbo;
    }
    // Drawing into a target stored bottom row first turns the picture upside down on its way
    // to the rows, which keeps the renderer's top-left addressing and its winding.
    int origin = colour && colour->Texture() == m_backBuffer ? int(GL_UPPER_LEFT) : int(GL_LOWER_LEFT);
    if (origin != m_gl.clipOrigin)
    {
        glClipControl(GLenum(origin), GL_ZERO_TO_ONE);
        m_gl.clipOrigin = origin;
    }
}

GfxResult GLDevice::GetRenderTargetData(GfxSurface* rt, GfxSurface* dst)
{
    if (!OnOwnerThread("GetRenderTargetData"))
        return GFX_INVALID_CALL;
    if (!rt || !dst)
        return GFX_INVALID_CALL;
    GfxSurfaceDesc a, b;
    rt->GetDesc(&a);
    dst->GetDesc(&b);
    if (a.width != b.width || a.height != b.height || b.pool != GFX_POOL_SYSTEMMEM ||
        GfxFormatBytesPerPixel(b.format) != 4 || !rt->Texture()->IsRenderTarget())
        return GFX_INVALID_CALL;
    FlushBatch();
    if (!EnsureTexture(rt->Texture()))
        return GFX_FAIL;
    GfxTexture::Level& l = dst->Texture()->MutableLevel(dst->Level());
    ReadTarget(rt->Texture(), rt->Level(), l.bytes.data(), l.bytes.size());
    if (a.format == GFX_FMT_X8R8G8B8 || b.format == GFX_FMT_X8R8G8B8)
        for (size_t i = 3; i < l.bytes.size(); i += 4)
            l.bytes[i] = 0xFF;
    return GFX_OK;
}

GfxResult GLDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    if (!OnOwnerThread("ReadBackBuffer"))
        return GFX_INVALID_CALL;
    FlushBatch();
    if (!m_backBuffer || !EnsureTexture(m_backBuffer))
        return GFX_FAIL;
    width = m_params.backBufferWidth;
    height = m_params.backBufferHeight;
    pixels.resize(size_t(width) * height);
    ReadTarget(m_backBuffer, 0, reinterpret_cast<uint8_t*>(pixels.data()), pixels.size() * 4);
    // The back buffer has no alpha channel of its own.
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
    return GFX_OK;
}

GfxResult GLDevice::SetGammaRamp(const GfxGammaRamp& ramp)
{
    GfxDevice::SetGammaRamp(ramp);
    // The device ramp is the screen's ramp in true full screen only.
    if (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN)
    {
        GLSaveDisplayGamma(m_window);
        SDL_SetWindowGammaRamp(m_window, ramp.red, ramp.green, ramp.blue);
    }
    return GFX_OK;
}

GfxResult GLDevice::GetDisplayGammaRamp(GfxGammaRamp* ramp)
{
    if (!ramp)
        return GFX_INVALID_CALL;
    if (SDL_GetWindowGammaRamp(m_window, ramp->red, ramp->green, ramp->blue) != 0)
        *ramp = m_displayRamp;
    return GFX_OK;
}

GfxResult GLDevice::SetDisplayGammaRamp(const GfxGammaRamp& ramp)
{
    GLSaveDisplayGamma(m_window);
    GfxDevice::SetDisplayGammaRamp(ramp);
    // A display without a ramp (the offscreen driver) simply keeps the value.
    SDL_SetWindowGammaRamp(m_window, ramp.red, ramp.green, ramp.blue);
    return GFX_OK;
}

void GLDevice::GetAdapterIdentifier(GfxAdapterIdentifier* id) const
{
    *id = GfxAdapterIdentifier{};
    auto copy = [](char* dst, size_t n, const GLubyte* src)
    { std::snprintf(dst, n, "%s", src ? reinterpret_cast<const char*>(src) : ""); };
    copy(id->driver, sizeof(id->driver), glGetString(GL_VERSION));
    copy(id->description, sizeof(id->description), glGetString(GL_RENDERER));
    copy(id->deviceName, sizeof(id->deviceName), glGetString(GL_VENDOR));
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    id->driverVersion = (uint64_t(major) << 48) | (uint64_t(minor) << 32);
}

void GLDevice::GetCaps(GfxCaps* caps) const
{
    *caps = GfxCaps{};
    caps->vertexShaderVersion = 0x300;
    caps->pixelShaderVersion = 0x300;
    caps->maxTextureBlendStages = GFX_MAX_STAGES;
    caps->maxSimultaneousTextures = GFX_MAX_STAGES;
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    caps->maxTextureWidth = caps->maxTextureHeight = uint32_t(size);
    caps->maxActiveLights = GFX_MAX_LIGHTS;
    caps->maxUserClipPlanes = GFX_MAX_CLIP_PLANES;
    caps->maxVertexShaderConstants = GFX_MAX_VS_CONSTANTS;
    caps->modulateAlphaAddColour = true;
    caps->bumpEnvMap = true;
    caps->runsPixelPrograms = true;
}

} // namespace

void GfxPrepareWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 4);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 5);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The device draws the back buffer's frame straight into the window, whose depth and
    // stencil stand for the automatic depth surface.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void* GfxCreateWindow(const char* title, int width, int height, bool hidden)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return nullptr;
    GfxPrepareWindowAttributes();
    Uint32 flags = SDL_WINDOW_OPENGL | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Window* w =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return w;
}

void GfxDestroyWindow(void* window)
{
    if (window)
    {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool GfxPumpToolEvents()
{
    SDL_Event e;
    bool keepGoing = true;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
            keepGoing = false;
    return keepGoing;
}

void GfxSetWindowSize(void* window, int width, int height)
{
    if (window)
        SDL_SetWindowSize(static_cast<SDL_Window*>(window), width, height);
}

std::unique_ptr<GfxDevice> GfxCreateGLDevice(void* window, const GfxPresentParams& params, std::string* error)
{
    auto device = std::make_unique<GLDevice>();
    if (!device->Init(window, params, error))
        return nullptr;
    return device;
}
