/*
 * The recording device logs each call by name with its integer arguments and, for most state
 * calls, then passes to GfxDevice so the base keeps the state a real backend would. Draw calls
 * check their inputs and, unless the device is lost, use NewDraw to copy the current state into a
 * GfxRecordedDraw, then copy the drawn vertex bytes and indices into it. Present wraps the base
 * Present with frame-fence bookkeeping. Recorded fences are only numbers, so they never finish.
 * The logs last until ClearRecording.
 */
#include "platform/gfx/RecordingDevice.h"

#include <cstring>

// Reads 4 bytes at v * stride + offset, or returns 0 past the end. For example, stride 24, v = 2
// and offset 12 read bytes 60..63, so the draw needs at least 64 bytes. The size_t casts keep v *
// stride from wrapping in 32 bits.
float GfxRecordedDraw::VertexFloat(uint32_t v, uint32_t offset) const
{
    float f = 0;
    if (size_t(v) * stride + offset + 4 <= vertices.size())
        std::memcpy(&f, vertices.data() + size_t(v) * stride + offset, 4);
    return f;
}

// The same read as VertexFloat, for packed values such as a diffuse ARGB colour.
uint32_t GfxRecordedDraw::VertexUint(uint32_t v, uint32_t offset) const
{
    uint32_t u = 0;
    if (size_t(v) * stride + offset + 4 <= vertices.size())
        std::memcpy(&u, vertices.data() + size_t(v) * stride + offset, 4);
    return u;
}

// The capabilities report shader version 3.0 (major << 8 | minor) and the type limits for stages,
// lights, clip planes and constants. The device starts lost, and a base Reset with default
// parameters sets it up. Any calls that Reset made through the recording overrides are then
// cleared, so tests start from an empty log.
GfxRecordingDevice::GfxRecordingDevice(uint32_t width, uint32_t height)
    : m_windowWidth(width), m_windowHeight(height)
{
    m_caps.vertexShaderVersion = 0x300;
    m_caps.pixelShaderVersion = 0x300;
    m_caps.maxTextureBlendStages = GFX_MAX_STAGES;
    m_caps.maxSimultaneousTextures = GFX_MAX_STAGES;
    m_caps.maxTextureWidth = m_caps.maxTextureHeight = 8192;
    m_caps.maxActiveLights = GFX_MAX_LIGHTS;
    m_caps.maxUserClipPlanes = GFX_MAX_CLIP_PLANES;
    m_caps.maxVertexShaderConstants = GFX_MAX_VS_CONSTANTS;
    m_caps.modulateAlphaAddColour = true;
    m_caps.bumpEnvMap = true;
    GfxPresentParams p;
    m_lost = true;
    GfxDevice::Reset(p);
    m_calls.clear();
}

// Teardown runs in this order: frame fences, bound state, frame buffers, then any resources still
// alive.
GfxRecordingDevice::~GfxRecordingDevice()
{
    DropFrameFences();
    ResetState();
    ReleaseFrameBuffers();
    OrphanResources();
}

void GfxRecordingDevice::GetWindowSize(uint32_t& width, uint32_t& height) const
{
    width = m_windowWidth;
    height = m_windowHeight;
}

// Only stores the size. The base device reads it back through GetWindowSize.
void GfxRecordingDevice::SetWindowSize(uint32_t width, uint32_t height)
{
    m_windowWidth = width;
    m_windowHeight = height;
}

// Each recorded call first checks the owner thread, reporting the call's name.
void GfxRecordingDevice::Record(const char* name, std::initializer_list<uint32_t> args)
{
    AssertOwnerThread(name);
    m_calls.push_back(GfxRecordedCall{name, std::vector<uint32_t>(args)});
}

// A linear scan with an exact name match over the calls since ClearRecording.
uint32_t GfxRecordingDevice::CountCalls(const std::string& name) const
{
    uint32_t n = 0;
    for (const auto& c : m_calls)
        if (c.name == name)
            ++n;
    return n;
}

// PresentCount, fence numbers and FrameFenceWaits are not reset here, so they count from
// construction.
void GfxRecordingDevice::ClearRecording()
{
    m_calls.clear();
    m_draws.clear();
    m_markers.clear();
    m_texts.clear();
}

// A null name is stored as an empty string, so the marker still counts toward the draws' markers
// index.
void GfxRecordingDevice::SetMarker(const char* name)
{
    AssertOwnerThread("SetMarker");
    m_markers.push_back(name ? name : "");
}

// Copies exactly count characters; the text need not be terminated.
void GfxRecordingDevice::NoteText(const wchar_t* text, size_t count, int x, int y, GfxColour colour)
{
    AssertOwnerThread("NoteText");
    m_texts.push_back(GfxRecordedText{std::wstring(text, count), x, y, colour});
}

// Clear never reaches the base device. It only records, with z passed as its float bits.
GfxResult GfxRecordingDevice::Clear(uint32_t flags, GfxColour colour, float z, uint32_t stencil)
{
    Record("Clear", {flags, colour, GfxFloatBits(z), stencil});
    return GFX_OK;
}

GfxResult GfxRecordingDevice::BeginScene()
{
    Record("BeginScene", {});
    return GfxDevice::BeginScene();
}

GfxResult GfxRecordingDevice::EndScene()
{
    Record("EndScene", {});
    return GfxDevice::EndScene();
}

// The call is recorded even when the base Present fails. A failed Present returns before the frame
// is counted or fenced, so PresentCount counts successful presents only.
GfxResult GfxRecordingDevice::Present()
{
    Record("Present", {});
    GfxResult r = GfxDevice::Present();
    if (GfxFailed(r))
        return r;
    WaitForFrameSlot();
    ++m_presents;
    FenceFrame();
    return r;
}

// Pre-increment makes the first fence 1, and the recorded number is the one returned.
GfxDevice::FrameFence GfxRecordingDevice::InsertFrameFence()
{
    Record("FrameFence", {++m_fences});
    return m_fences;
}

// Nothing runs on a recorded device, so a wait only records and counts.
void GfxRecordingDevice::WaitFrameFence(FrameFence fence)
{
    Record("WaitFrameFence", {uint32_t(fence)});
    ++m_fenceWaits;
}

GfxResult GfxRecordingDevice::Reset(const GfxPresentParams& params)
{
    Record("Reset", {params.backBufferWidth, params.backBufferHeight});
    return GfxDevice::Reset(params);
}

// Recorded before the checks, so rejected calls appear too. The checks need equal sizes and a
// system-memory destination. No pixels are copied.
GfxResult GfxRecordingDevice::GetRenderTargetData(GfxSurface* rt, GfxSurface* dst)
{
    Record("GetRenderTargetData", {});
    if (!rt || !dst)
        return GFX_INVALID_CALL;
    GfxSurfaceDesc a, b;
    rt->GetDesc(&a);
    dst->GetDesc(&b);
    if (a.width != b.width || a.height != b.height || b.pool != GFX_POOL_SYSTEMMEM)
        return GFX_INVALID_CALL;
    return GFX_OK; // no pixels: the copy keeps what it had
}

// Not recorded. It returns opaque black at the current back-buffer size; 1280 x 1024 gives 1310720
// pixels.
GfxResult GfxRecordingDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    width = m_params.backBufferWidth;
    height = m_params.backBufferHeight;
    pixels.assign(size_t(width) * height, 0xFF000000u);
    return GFX_OK;
}

GfxResult GfxRecordingDevice::SetRenderState(GfxRenderState state, uint32_t value)
{
    Record("SetRenderState", {uint32_t(state), value});
    return GfxDevice::SetRenderState(state, value);
}

GfxResult GfxRecordingDevice::SetTextureStageState(uint32_t stage, GfxStageState type, uint32_t value)
{
    Record("SetTextureStageState", {stage, uint32_t(type), value});
    return GfxDevice::SetTextureStageState(stage, type, value);
}

GfxResult GfxRecordingDevice::SetSamplerState(uint32_t sampler, GfxSamplerState type, uint32_t value)
{
    Record("SetSamplerState", {sampler, uint32_t(type), value});
    return GfxDevice::SetSamplerState(sampler, type, value);
}

// Records only whether a texture is bound. Which texture it was can be compared through a draw's
// texture0 and texture1.
GfxResult GfxRecordingDevice::SetTexture(uint32_t stage, GfxTexture* texture)
{
    Record("SetTexture", {stage, texture ? 1u : 0u});
    return GfxDevice::SetTexture(stage, texture);
}

// Only the transform type is logged; the matrices themselves are in each draw's snapshot.
GfxResult GfxRecordingDevice::SetTransform(GfxTransformType type, const GfxMatrix& matrix)
{
    Record("SetTransform", {uint32_t(type)});
    return GfxDevice::SetTransform(type, matrix);
}

GfxResult GfxRecordingDevice::SetFVF(uint32_t fvf)
{
    Record("SetFVF", {fvf});
    return GfxDevice::SetFVF(fvf);
}

GfxResult GfxRecordingDevice::SetRenderTarget(uint32_t index, GfxSurface* surface)
{
    Record("SetRenderTarget", {index});
    return GfxDevice::SetRenderTarget(index, surface);
}

GfxResult GfxRecordingDevice::SetGammaRamp(const GfxGammaRamp& ramp)
{
    Record("SetGammaRamp", {});
    return GfxDevice::SetGammaRamp(ramp);
}

GfxResult GfxRecordingDevice::SetDisplayGammaRamp(const GfxGammaRamp& ramp)
{
    Record("SetDisplayGammaRamp", {});
    return GfxDevice::SetDisplayGammaRamp(ramp);
}

// The state is copied by value, so later state changes leave recorded draws as they were. The
// returned reference points into m_draws and is invalidated by the next push_back, so callers fill
// it at once.
GfxRecordedDraw& GfxRecordingDevice::NewDraw(GfxPrimitive type, uint32_t primitiveCount, uint32_t stride)
{
    GfxRecordedDraw d;
    d.type = type;
    d.primitiveCount = primitiveCount;
    d.stride = stride;
    d.fvf = m_state.fvf;
    d.render = m_state.render;
    d.stage0 = m_state.stage[0];
    d.sampler0 = m_state.sampler[0];
    d.texture0 = m_state.texture[0];
    d.texture1 = m_state.texture[1];
    d.vertexShader = m_state.vertexShader;
    d.stage1 = m_state.stage[1];
    d.sampler1 = m_state.sampler[1];
    d.textureMatrix1 = m_state.transform[GFX_TS_TEXTURE0 + 1];
    d.target = m_renderTarget;
    d.world = m_state.transform[GFX_TS_WORLD];
    d.view = m_state.transform[GFX_TS_VIEW];
    d.projection = m_state.transform[GFX_TS_PROJECTION];
    d.markers = m_markers.size();
    m_draws.push_back(std::move(d));
    return m_draws.back();
}

// The range check comes before the lost check, so a bad range fails even on a lost device, while a
// valid draw on a lost device returns GFX_OK and stores nothing. For example, startVertex 3,
// stride 32 and two triangles in a list give 6 vertices from byte 96 to byte 288, which must be
// within Size(). 64-bit sums keep this from wrapping.
GfxResult GfxRecordingDevice::DrawPrimitive(GfxPrimitive type, uint32_t startVertex, uint32_t primitiveCount)
{
    Record("DrawPrimitive", {uint32_t(type), startVertex, primitiveCount});
    GfxVertexBuffer* vb = m_state.stream;
    if (!vb)
        return GFX_INVALID_CALL;
    uint32_t stride = m_state.streamStride;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    uint64_t begin = uint64_t(m_state.streamOffset) + uint64_t(startVertex) * stride;
    if (begin + uint64_t(count) * stride > vb->Size())
        return GFX_INVALID_CALL;
    if (m_lost)
        return GFX_OK;
    GfxRecordedDraw& d = NewDraw(type, primitiveCount, stride);
    d.vertexCount = count;
    d.vertices.assign(vb->Bytes() + begin, vb->Bytes() + begin + size_t(count) * stride);
    return GFX_OK;
}

// Missing stream or index buffer fails; unlike DrawPrimitive, there is no vertex range check
// before the lost check.
GfxResult GfxRecordingDevice::DrawIndexedPrimitive(GfxPrimitive type, int32_t baseVertex, uint32_t minIndex,
                                                   uint32_t numVertices, uint32_t startIndex,
                                                   uint32_t primitiveCount)
{
    Record("DrawIndexedPrimitive",
           {uint32_t(type), uint32_t(baseVertex), minIndex, numVertices, startIndex, primitiveCount});
    if (!m_state.stream || !m_state.indices)
        return GFX_INVALID_CALL;
    if (m_lost)
        return GFX_OK;
    GfxRecordedDraw& d = NewDraw(type, primitiveCount, m_state.streamStride);
    d.vertexCount = numVertices;
    // The vertices from minIndex on, as the buffer holds them now.
    const uint64_t first = uint64_t(m_state.streamOffset) +
                           (int64_t(baseVertex) + int64_t(minIndex)) * int64_t(m_state.streamStride);
    const uint64_t bytes = uint64_t(numVertices) * m_state.streamStride;
    // Vertices are copied only when baseVertex is non-negative and the range fits; otherwise
    // vertices stays empty while vertexCount still says numVertices. The copy starts at buffer
    // vertex baseVertex + minIndex, so a recorded index i is d.vertices vertex i - minIndex. For
    // example, with minIndex 10, index 12 is read with VertexFloat(2, ...).
    if (baseVertex >= 0 && first + bytes <= m_state.stream->Size())
        d.vertices.assign(m_state.stream->Bytes() + first, m_state.stream->Bytes() + first + bytes);
    GfxIndexBuffer* ib = m_state.indices;
    // INDEX32 buffers give 4-byte indices; any other format is read as 2 bytes into a zeroed word.
    uint32_t isize = ib->Format() == GFX_FMT_INDEX32 ? 4 : 2;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    // Stops at the end of the index buffer, so fewer indices than the primitives need can be
    // recorded. For example, startIndex 0 with 2-byte indices in a 10-byte buffer yields at most
    // 5.
    for (uint32_t i = 0; i < count && (uint64_t(startIndex) + i + 1) * isize <= ib->Size(); ++i)
    {
        uint32_t v = 0;
        std::memcpy(&v, ib->Bytes() + (size_t(startIndex) + i) * isize, isize);
        d.indices.push_back(v);
    }
    return GFX_OK;
}

GfxResult GfxRecordingDevice::DrawPrimitiveUP(GfxPrimitive type, uint32_t primitiveCount,
                                              const void* vertices, uint32_t stride)
{
    Record("DrawPrimitiveUP", {uint32_t(type), primitiveCount, stride});
    if (!vertices || stride == 0)
        return GFX_INVALID_CALL;
    // Stream 0 is unbound through the base, so this is not logged as a call. The unbinding happens
    // even on a lost device.
    if (m_state.stream)
        GfxDevice::SetStreamSource(0, nullptr, 0, 0);
    if (m_lost)
        return GFX_OK;
    GfxRecordedDraw& d = NewDraw(type, primitiveCount, stride);
    d.vertexCount = GfxPrimitiveVertexCount(type, primitiveCount);
    const uint8_t* p = static_cast<const uint8_t*>(vertices);
    // The caller's pointer must hold vertexCount * stride bytes.
    d.vertices.assign(p, p + size_t(d.vertexCount) * stride);
    return GFX_OK;
}

GfxResult GfxRecordingDevice::DrawIndexedPrimitiveUP(GfxPrimitive type, uint32_t minIndex,
                                                     uint32_t numVertices, uint32_t primitiveCount,
                                                     const void* indices, GfxFormat indexFormat,
                                                     const void* vertices, uint32_t stride)
{
    Record("DrawIndexedPrimitiveUP", {uint32_t(type), minIndex, numVertices, primitiveCount});
    if (!vertices || !indices || stride == 0)
        return GFX_INVALID_CALL;
    if (m_lost)
        return GFX_OK;
    GfxRecordedDraw& d = NewDraw(type, primitiveCount, stride);
    // The copy starts at vertex 0, so indices address d.vertices directly. For example, minIndex 4
    // and numVertices 6 copy 10 vertices.
    d.vertexCount = minIndex + numVertices;
    const uint8_t* p = static_cast<const uint8_t*>(vertices);
    d.vertices.assign(p, p + size_t(d.vertexCount) * stride);
    uint32_t isize = indexFormat == GFX_FMT_INDEX32 ? 4 : 2;
    uint32_t count = GfxPrimitiveVertexCount(type, primitiveCount);
    // Unlike the buffer version, indices are read without a bound; the caller must supply one per
    // vertex the primitives need.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t v = 0;
        std::memcpy(&v, static_cast<const uint8_t*>(indices) + size_t(i) * isize, isize);
        d.indices.push_back(v);
    }
    return GFX_OK;
}

// Fixed identifying strings; every numeric field stays zero.
void GfxRecordingDevice::GetAdapterIdentifier(GfxAdapterIdentifier* id) const
{
    *id = GfxAdapterIdentifier{};
    std::strcpy(id->driver, "recording");
    std::strcpy(id->description, "recording device");
    std::strcpy(id->deviceName, "recording");
}

void GfxRecordingDevice::GetCaps(GfxCaps* caps) const
{
    *caps = m_caps;
}

GfxResult GfxRecordingDevice::CopyRect(GfxSurface* source, const GfxRect& rect, GfxSurface* destination)
{
    // The base does the copy first; the rectangle and its result are then recorded, a negative
    // result as its uint32 bits.
    const GfxResult r = GfxDevice::CopyRect(source, rect, destination);
    Record("CopyRect", {uint32_t(rect.left), uint32_t(rect.top), uint32_t(rect.right), uint32_t(rect.bottom),
                        uint32_t(r)});
    return r;
}

GfxResult GfxRecordingDevice::StretchRect(GfxSurface* source, GfxSurface* destination,
                                          GfxTextureFilter filter)
{
    // As with CopyRect, the filter and the base's result are recorded after the base call.
    const GfxResult r = GfxDevice::StretchRect(source, destination, filter);
    Record("StretchRect", {uint32_t(filter), uint32_t(r)});
    return r;
}
