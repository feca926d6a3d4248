#pragma once

// The recording backend: a device without OpenGL that keeps the full state like the real one
// and stores every call, so that window, HUD and renderer logic can be tested without a context.
// Draws store their vertices (and indices) and the state they were made with.

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/GfxDevice.h"

struct GfxRecordedCall
{
    std::string name;           // "SetRenderState", "DrawPrimitiveUP", "Clear", ...
    std::vector<uint32_t> args; // the call's integer arguments in order (floats as bits)
};

struct GfxRecordedDraw
{
    GfxPrimitive type = GFX_PT_TRIANGLELIST;
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0;
    uint32_t stride = 0;
    uint32_t fvf = 0;
    std::vector<uint8_t> vertices; // vertexCount x stride bytes, as drawn
    std::vector<uint32_t> indices;
    std::array<uint32_t, GFX_RS_COUNT> render{};
    std::array<uint32_t, GFX_TSS_COUNT> stage0{};
    std::array<uint32_t, GFX_SAMP_COUNT> sampler0{};
    GfxTexture* texture0 = nullptr;    // not owned; compare only
    GfxTexture* texture1 = nullptr;    // not owned; compare only
    GfxShader* vertexShader = nullptr; // not owned; compare only
    GfxSurface* target = nullptr;      // not owned; compare only
    // The second stage (a bump-environment-map stage 0 offsets its coordinates).
    std::array<uint32_t, GFX_TSS_COUNT> stage1{};
    std::array<uint32_t, GFX_SAMP_COUNT> sampler1{};
    GfxMatrix textureMatrix1;
    GfxMatrix world, view, projection;
    size_t markers = 0; // SetMarker calls before the draw: the draw belongs to Markers()[markers - 1]

    // Reads a float of vertex v at a byte offset.
    float VertexFloat(uint32_t v, uint32_t offset) const;
    uint32_t VertexUint(uint32_t v, uint32_t offset) const;
};

// One text a font drew: its characters, the top left of its rectangle and its colour.
struct GfxRecordedText
{
    std::wstring text;
    int x = 0, y = 0;
    GfxColour colour = 0;
};

class GfxRecordingDevice : public GfxDevice
{
public:
    explicit GfxRecordingDevice(uint32_t width = 1280, uint32_t height = 1024);
    ~GfxRecordingDevice() override;

    GfxResult Clear(uint32_t flags, GfxColour colour, float z, uint32_t stencil) override;
    GfxResult BeginScene() override;
    GfxResult EndScene() override;
    GfxResult Present() override;
    GfxResult Reset(const GfxPresentParams& params) override;
    GfxResult GetRenderTargetData(GfxSurface* renderTarget, GfxSurface* destination) override;
    GfxResult ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override;
    GfxResult SetRenderState(GfxRenderState state, uint32_t value) override;
    GfxResult SetTextureStageState(uint32_t stage, GfxStageState type, uint32_t value) override;
    GfxResult SetSamplerState(uint32_t sampler, GfxSamplerState type, uint32_t value) override;
    GfxResult SetTexture(uint32_t stage, GfxTexture* texture) override;
    GfxResult SetTransform(GfxTransformType type, const GfxMatrix& matrix) override;
    GfxResult SetFVF(uint32_t fvf) override;
    GfxResult SetRenderTarget(uint32_t index, GfxSurface* surface) override;
    GfxResult SetGammaRamp(const GfxGammaRamp& ramp) override;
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
    void SetMarker(const char* name) override;
    void NoteText(const wchar_t* text, size_t count, int x, int y, GfxColour colour) override;
    void GetAdapterIdentifier(GfxAdapterIdentifier* id) const override;
    GfxResult StretchRect(GfxSurface* source, GfxSurface* destination, GfxTextureFilter filter) override;
    GfxResult CopyRect(GfxSurface* source, const GfxRect& rect, GfxSurface* destination) override;
    void GetCaps(GfxCaps* caps) const override;
    bool DrawsPixels() const override { return false; }
    void OnTextureUnlocked(GfxTexture*, uint32_t) override {}
    void OnBufferUnlocked(GfxBuffer*, uint32_t, uint32_t) override {}
    void OnResourceDestroyed(GfxResource*) override {}

    // What was recorded since the last ClearRecording.
    const std::vector<GfxRecordedCall>& Calls() const { return m_calls; }
    const std::vector<GfxRecordedDraw>& Draws() const { return m_draws; }
    uint32_t CountCalls(const std::string& name) const;
    // The names of SetMarker since the last ClearRecording, in order.
    const std::vector<std::string>& Markers() const { return m_markers; }
    // The texts fonts drew since the last ClearRecording, in order.
    const std::vector<GfxRecordedText>& Texts() const { return m_texts; }
    void ClearRecording();
    // The window the device stands for: its size (a change makes the next Present report a lost
    // device, as with a real window), and the capabilities the device reports.
    void SetWindowSize(uint32_t width, uint32_t height);
    GfxCaps& MutableCaps() { return m_caps; }
    uint32_t PresentCount() const { return m_presents; }
    // Frames in flight: every successful Present records "FrameFence" with the fence's number
    // (the first frame's is 1). Recorded frames never finish by themselves, so a Present that
    // finds the bound reached records "WaitFrameFence" with the number of the fence it waits for.
    uint32_t FrameFenceWaits() const { return m_fenceWaits; }

protected:
    void GetWindowSize(uint32_t& width, uint32_t& height) const override;
    FrameFence InsertFrameFence() override;
    void WaitFrameFence(FrameFence fence) override;
    void DeleteFrameFence(FrameFence) override {}

private:
    void Record(const char* name, std::initializer_list<uint32_t> args);
    GfxRecordedDraw& NewDraw(GfxPrimitive type, uint32_t primitiveCount, uint32_t stride);

    std::vector<GfxRecordedCall> m_calls;
    std::vector<GfxRecordedDraw> m_draws;
    std::vector<std::string> m_markers;
    std::vector<GfxRecordedText> m_texts;
    uint32_t m_windowWidth, m_windowHeight;
    uint32_t m_presents = 0;
    uint32_t m_fences = 0;
    uint32_t m_fenceWaits = 0;
    GfxCaps m_caps;
};
