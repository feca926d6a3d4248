#pragma once

// The renderer: the graphics device of the game window and everything every drawing routine
// assumes about it (transforms, camera, initial states, the 3D and 2D presets, the frame bracket,
// the lost-device reset, gamma, scratch vertex buffers), the fonts and text drawing, and the
// text-texture builder. One object, TheRenderer; its device is the one every drawing routine uses
// (the engine gets it injected through SGraphic).
//
// Only the main thread calls it.

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxFont.h"
#include "platform/gfx/GfxMath.h"
#include "render/IRenderWorld.h"

class CTextTextureBuilder;
class CVertexShader;

#if defined(__GNUC__)
#define RENDER_PRINTF(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define RENDER_PRINTF(fmt, args)
#endif

// How the renderer is made. The video settings themselves (full screen, size, colour depth, gamma,
// layout and aspect, texture limit) are the shell's CONFIG.INI values, which the renderer reads and,
// for the back buffer's size and the aspect, writes back.
//
// Every device resource a reset loses (the default pool) belongs to the renderer: its streaming
// vertex buffers, released before a reset and made again after it, and the text builder's render
// target, which lives only inside one build. The other parts keep their buffers and textures in
// the managed pool, which survives a reset; a part that ever needs the default pool releases and
// remakes it in ResetDevice.
struct RendererSettings
{
    // The game window (an SDL window made with GfxPrepareWindowAttributes); null: the device
    // makes a hidden window of its own (tests, tools).
    void* window = nullptr;
    // The recording backend instead of OpenGL (logic tests).
    bool recordingDevice = false;
    // No character programs even where the device could run them (the software path's benchmark).
    bool noVertexShader = false;
    // Until the world installs its own: no player position, no resources to release or make, no
    // ground.
    class NoWorld final : public IRenderWorld
    {
    public:
        bool GetPlayerPosition(float&, float&, float&, int32_t&, bool&) override { return false; }
        void OnDeviceLost() override {}
        void OnDeviceReset() override {}
        bool GetGroundHeight(float, float, float&) override { return false; }
    };
    NoWorld noWorld;
    // The world above the renderer (IRenderWorld.h): the statistics overlay's player, the
    // resources released before a reset and made again after it (the projected-shadow target),
    // the ground the effects snap to.
    IRenderWorld* world = &noWorld;

    RendererSettings() = default;
    RendererSettings(const RendererSettings&) = delete;
    RendererSettings& operator=(const RendererSettings&) = delete;
    // Null: the world that knows nothing.
    void SetWorld(IRenderWorld* w) { world = w ? w : &noWorld; }
    // Back to the values of construction.
    void Reset();
};

// The field of view of every perspective projection.
constexpr float FieldOfView = 0.7853982f;

class CRenderer
{
public:
    // Built at compile time: the program's renderer needs no constructor before main.
    constexpr CRenderer() = default;
    ~CRenderer();
    CRenderer(const CRenderer&) = delete;
    CRenderer& operator=(const CRenderer&) = delete;

    // --- Device and frame ---
    bool CheckDirectX();
    bool SetDisplayMode();
    bool Create();
    // Everything Create made, in the destructor's order (tests and a clean shut-down).
    void Destroy();
    bool BeginFrame();
    void EndFrame();
    bool ResetDevice();
    // The device's cooperative level, for the shell's lost-device cycle.
    GfxResult TestCooperativeLevel();
    void SetInitialStates();
    void Begin3D();
    void Begin2D();
    void EnableZ(bool enable);
    bool CreateDynamicBuffers();
    void ReleaseDynamicBuffers();
    void SetGamma(float gamma);
    void RestoreGamma();
    GfxFormat Find16BitFormat();

    // --- Transforms ---
    void SetWorldIdentity();
    void SetWorld(const GfxMatrix& m);
    void SetWorldTranslation(const GfxVector3& v);
    void ApplyWorld();
    void ApplyView();
    void SetViewLookAt(const GfxVector3& eye, const GfxVector3& target, const GfxVector3& up);
    void SetViewMatrix(const GfxMatrix& m);
    void SetDefaultProjection();
    void SetProjection(float fov, float zNear, float zFar);
    void SetProjectionEx(float width, float height, float fov, float zNear, float zFar);
    void MakeBillboard(const GfxVector3& position, const GfxVector3& direction, const GfxVector3& up);
    GfxVector3* Project(GfxVector3* out, const GfxVector3* in);

    // --- Text (see CRendererText.cpp) ---
    void DrawTextRGB(int x, int y, uint8_t r, uint8_t g, uint8_t b, int unused, const char* format, ...)
        RENDER_PRINTF(8, 9);
    void DrawTextRGBIfEnabled(int x, int y, uint8_t r, uint8_t g, uint8_t b, int unused, const char* format,
                              ...) RENDER_PRINTF(8, 9);
    void DrawTextF(int x, int y, GfxColour colour, int unused, const char* format, ...) RENDER_PRINTF(6, 7);
    void DrawTextCentered(int x, int y, int boxWidth, int boxHeight, GfxColour colour, const char* format,
                          ...) RENDER_PRINTF(7, 8);
    // Text kept in the code page it was written in, not the region's (the fixed labels of a tool
    // made for one region, shown in every region), converted from that code page.
    void DrawTextOfCodePage(int codePage, int x, int y, GfxColour colour, const char* text);
    void DrawTextCenteredOfCodePage(int codePage, int x, int y, int boxWidth, int boxHeight, GfxColour colour,
                                    const char* text);
    void DrawTextSelRGB(int x, int y, uint8_t r, uint8_t g, uint8_t b, const char* text, int selector);
    void DrawTextSel(int x, int y, GfxColour colour, const char* text, int selector);
    void DrawTextBold(int x, int y, GfxColour colour, const char* text);
    void DrawTextSmall(int x, int y, GfxColour colour, const char* text);
    // Cuts the caller's text in place to the width, then draws it.
    void DrawTextClipped(int x, int y, uint8_t r, uint8_t g, uint8_t b, int selector, int maxWidth,
                         char* text);
    void MeasureText(const char* text, int byteCount, int* width, int* height, int selector);
    int GetTextWidth(const char* text, int byteCount, int selector);
    void MeasureTextW(const wchar_t* text, int count, int* width, int* height, int selector);
    void MeasureDefaultFont();
    void MeasureLargeFont();
    int GetLineHeight() const { return defaultCellHeight; }
    int GetLargeLineHeight() const { return largeCellHeight; }
    // Font by selector: 1 large (when there is one), 2 bold, 3 small, otherwise the default font.
    GfxFont* SelectFont(int selector);

    // --- Text entry (CRendererIme.cpp) ---
    void DrawEditText(int x, int y, int candidateX, int candidateY, int selector);
    void DrawImeComposition(int& x, int& y, int candidateX, int candidateY, int lineStartX);
    void DrawImeCandidates(int x, int y, bool placeAbove);
    // A filled screen rectangle in one colour (the input-method boxes).
    void DrawBox(float x, float y, float width, float height, GfxColour colour);

    // --- Screenshots (CRendererScreenshot.cpp) ---
    // Writes the back buffer as SCREENSHOT/<name>.JPG below the working folder; on success copies
    // the file name into `name` (at least 260 bytes), otherwise leaves it unchanged. Call it
    // after the frame is drawn and before EndFrame presents it: Present leaves the back buffer
    // undefined.
    void SaveScreenshot(char* name);

    // --- Fields ---
    GfxMatrix world{1.0f}, view{1.0f}, projection{1.0f};
    GfxVector3 eye{0.0f, 1.5f, -3.0f}, target{0.0f, 0.7f, 0.0f}, up{0.0f, 1.0f, 0.0f};
    GfxVector3 lightDirection{0.0f, 0.0f, 0.0f};
    GfxVector3 shadowFocus{5.0f, 0.0f, 0.0f};
    GfxMatrix inverseView{1.0f};
    GfxMatrix spriteRotationA{1.0f}, spriteRotationB{1.0f};
    GfxMatrix billboardScale{1.0f};
    GfxColour sceneFogColour = 0;
    GfxColour worldFogColour = 0;
    float worldLight[5] = {};
    GfxVertexBuffer* dynamicBufferLit = nullptr;      // 10000 x (position, normal, uv)
    GfxVertexBuffer* dynamicBufferColoured = nullptr; // 10000 x (position, diffuse, uv)
    GfxPresentParams presentParams;
    std::unique_ptr<GfxFont> smallFont, boldFont, largeFont, defaultFont;
    std::unique_ptr<GfxFont> gdiFont;
    int32_t defaultCellWidth = 0, largeCellWidth = 0, defaultCellHeight = 0, largeCellHeight = 0;
    GfxMaterial material;
    std::unique_ptr<GfxDevice> device;
    // The device every drawing routine uses; null while there is none.
    GfxDevice* Device() const { return device.get(); }
    uint32_t showStatistics = 0;
    std::unique_ptr<CTextTextureBuilder> textTextureBuilder;
    // The character programs; made by Create, unavailable when the device cannot run them.
    std::unique_ptr<CVertexShader> vertexShader;
    // True when the character programs can be used.
    bool VertexShaderAvailable() const;
    GfxGammaRamp deviceGammaRamp;
    GfxGammaRamp desktopGammaRamp;
    uint32_t useDesktopGamma = 0;
    GfxColour clearColour = 0xFF000000;
    RendererSettings settings;
    // Set by EndFrame when Present reports a lost device; the main loop resets the device and
    // clears it.
    bool deviceLost = false;

    // Frame-rate meter.
    float framesPerSecond = 0.0f;

private:
    bool FillPresentParams();
    bool CreateFonts();
    void DrawStatistics();
    void DrawOutlined(GfxFont* font, int x, int y, GfxColour colour, const char* text);
    float AppTime();

    int m_editSelector = 0;
    float m_lastMeasure = -1.0f;
    uint32_t m_frameCount = 0;
};

extern CRenderer TheRenderer;

// Stage 0 draws the texture times the vertex colour, alpha included; stage 1 is off.
void UseTextureTimesDiffuse(GfxDevice& d);

// Plain matrix helpers of the renderer.
void TransformCoords(const GfxMatrix& m, float& x, float& y, float& z);
void TransformPoint(const GfxMatrix& m, GfxVector3& v);
void MatrixMultiply(GfxMatrix& out, const GfxMatrix& a, const GfxMatrix& b);

// Draws text in a font at (x, y) without clipping; text is in the region's code page.
void DrawD3DXText(GfxFont* font, int x, int y, GfxColour colour, const char* text);
// Converts text of the region's code page into wide characters.
std::wstring RegionTextToWide(const char* text);
bool CreateD3DXFont(GfxDevice* device, std::unique_ptr<GfxFont>& font, int height, int weight,
                    const char* face);
