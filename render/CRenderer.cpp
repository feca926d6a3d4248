/*
 * Owns the graphics device through the single global TheRenderer. Create builds or rebuilds the
 * device, fonts, text builder, dynamic vertex buffers and vertex shader, and sets the default
 * states and transforms. BeginFrame and EndFrame bracket each frame: they measure the frame rate
 * and flag a lost device, which ResetDevice handles by releasing what this and other layers made
 * on the device, resetting it and making everything again. The renderer also keeps world, view and
 * projection matrices alongside their device copies, builds billboard matrices, manages gamma
 * ramps and supplies small helpers for texture stages and point transforms.
 */
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"

#include "shell/GameTimer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"

#include <cmath>
#include <cstdio>

#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SGraphic.h"
#include "platform/gfx/GLDevice.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/region/ServiceRegion.h"
#include "platform/sys/Clock.h"
#include "render/CFaceRender.h"
#include "render/CGlow.h"
#include "render/CTextTextureBuilder.h"
#include "render/CVertexShader.h"

constinit CRenderer TheRenderer;

namespace
{
struct LitVertex
{
    // Position, normal and one texture coordinate: eight floats, 32 bytes.
    float x, y, z, nx, ny, nz, u, v;
};
struct ColouredVertex
{
    // Position, packed colour and one texture coordinate: 24 bytes.
    float x, y, z;
    uint32_t colour;
    float u, v;
};
// The sizes must match the strides of the vertex formats below, which are given to the buffers
// together with these sizes.
static_assert(sizeof(LitVertex) == 32);
static_assert(sizeof(ColouredVertex) == 24);
constexpr uint32_t kLitFvf = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1;
constexpr uint32_t kColouredFvf = GFX_FVF_XYZ | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
constexpr uint32_t kScreenFvf = GFX_FVF_XYZRHW | GFX_FVF_DIFFUSE | GFX_FVF_TEX1;
// Capacity of each dynamic buffer in vertices: 320000 bytes for lit vertices and 240000 for
// coloured ones.
constexpr uint32_t kDynamicVertices = 10000;
} // namespace

void RendererSettings::Reset()
{
    window = nullptr;
    recordingDevice = false;
    noVertexShader = false;
    // With world pointing at noWorld, the calls through settings.world in Destroy, ResetDevice and
    // DrawStatistics always have an object.
    world = &noWorld;
}

bool CRenderer::VertexShaderAvailable() const
{
    // False both when no shader object exists and when it exists but could not be made.
    return vertexShader && vertexShader->available;
}

CRenderer::~CRenderer()
{
    Destroy();
}

void CRenderer::Destroy()
{
    // Gamma is restored first, while the device still exists. The other layers then drop their
    // device objects before the device itself goes.
    RestoreGamma();
    // What the layers above made on this device goes with it.
    if (TheGlow)
        TheGlow->Release();
    settings.world->OnDeviceLost();
    TheFaceRender.Release();
    vertexShader.reset();
    ReleaseDynamicBuffers();
    if (textTextureBuilder)
        textTextureBuilder->Release();
    textTextureBuilder.reset();
    gdiFont.reset();
    smallFont.reset();
    boldFont.reset();
    largeFont.reset();
    defaultFont.reset();
    // The shared graphics singleton is cleared only if it still points at this device.
    if (SGraphic::GetInstance().device == device.get())
        SGraphic::GetInstance().SetDevice(nullptr);
    device.reset();
    // The counters are reset so that a later Create measures the frame rate from scratch.
    useDesktopGamma = 0;
    framesPerSecond = 0.0f;
    m_lastMeasure = -1.0f;
    m_frameCount = 0;
}

bool CRenderer::CheckDirectX()
{
    // The graphics layer needs nothing installed beyond what the program links; the real test
    // is whether a context can be made, which Create reports.
    return true;
}

bool CRenderer::SetDisplayMode()
{
    // The emulated full screen is a window covering the screen at the desktop's mode: the window
    // layer sizes it. Nothing changes the display mode.
    return true;
}

GfxFormat CRenderer::Find16BitFormat()
{
    return GFX_FMT_R5G6B5;
}

bool CRenderer::FillPresentParams()
{
    presentParams = GfxPresentParams{};
    presentParams.backBufferCount = 1;
    presentParams.enableAutoDepthStencil = true;
    // The depth buffer follows the colour depth: 24-bit depth with stencil in 32-bit colour,
    // 16-bit depth otherwise.
    presentParams.autoDepthStencilFormat = Color32 ? GFX_FMT_D24S8 : GFX_FMT_D16;
    presentParams.lockableBackBuffer = true;
    presentParams.vsync = false;
    // True full screen happens only with FullScreen set and ServiceRegion 1. In every other case
    // the device is windowed, and the back buffer size stays 0, meaning the window's.
    if (FullScreen && ServiceRegion == 1)
    {
        presentParams.windowed = false;
        presentParams.backBufferWidth = uint32_t(ScreenWidth);
        presentParams.backBufferHeight = uint32_t(ScreenHeight);
        if (Color32)
            presentParams.backBufferFormat = GFX_FMT_X8R8G8B8;
        else
        {
            presentParams.backBufferFormat = Find16BitFormat();
            if (presentParams.backBufferFormat == GFX_FMT_UNKNOWN)
                return false;
        }
    }
    else
        presentParams.windowed = true; // size and format of the window
    return true;
}

bool CRenderer::Create()
{
    // A second attempt (the shell retries in 16-bit colour) starts from nothing: the old device
    // goes before the new one takes the window.
    if (device)
        Destroy();
    if (!FillPresentParams())
        return false;
    if (settings.recordingDevice)
        device = std::make_unique<GfxRecordingDevice>(uint32_t(ScreenWidth), uint32_t(ScreenHeight));
    else
    {
        GfxPresentParams p = presentParams;
        // Without a window of the shell's the device makes one of the configured size.
        if (!settings.window && p.backBufferWidth == 0)
        {
            p.backBufferWidth = uint32_t(ScreenWidth);
            p.backBufferHeight = uint32_t(ScreenHeight);
        }
        std::string error;
        device = GfxCreateGLDevice(settings.window, p, &error);
        if (!device)
        {
            DefaultLogger.Print(TQLOG_ERROR, "Graphic device creation failed: %s", error.c_str());
            return false;
        }
    }
    // The sizes the device actually got replace the configured ones before fonts, projection and
    // buffers are made for them.
    presentParams = device->PresentParams();
    ScreenWidth = int32_t(presentParams.backBufferWidth);
    ScreenHeight = int32_t(presentParams.backBufferHeight);
    if (!CreateFonts())
        return false;
    MeasureDefaultFont();
    if (largeFont)
        MeasureLargeFont();
    // The graphics singleton receives the device before the initial states are set and before any
    // layer built on it is used.
    SGraphic::GetInstance().SetDevice(device.get());
    SetInitialStates();
    textTextureBuilder = std::make_unique<CTextTextureBuilder>();
    if (!textTextureBuilder->Init())
        return false;
    sceneFogColour = 0xFF528BAD;
    SetDefaultProjection();
    ApplyView();
    SetWorldIdentity();
    if (!CreateDynamicBuffers())
        return false;
    vertexShader = std::make_unique<CVertexShader>();
    // The shader object exists even when the setting disables shaders, so that
    // VertexShaderAvailable can ask it and get false.
    if (!settings.noVertexShader)
        vertexShader->Create(device.get());
    GfxAdapterIdentifier id;
    device->GetAdapterIdentifier(&id);
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter Driver        : %s", id.driver);
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter Description   : %s", id.description);
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter DeviceName    : %s", id.deviceName);
    // The driver version packs four 16-bit parts, most significant first: 0x0001000200030004
    // prints as 1.2.3.4.
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter DriverVersion : %d.%d.%d.%d",
                        int((id.driverVersion >> 48) & 0xFFFF), int((id.driverVersion >> 32) & 0xFFFF),
                        int((id.driverVersion >> 16) & 0xFFFF), int(id.driverVersion & 0xFFFF));
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter VendorId      : %d", int(id.vendorId));
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter DeviceId      : %d", int(id.deviceId));
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter SubSysId      : %d", int(id.subSysId));
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter Revision      : %d", int(id.revision));
    DefaultLogger.Print(TQLOG_INFO, "Graphic Adapter WHQLLevel     : %d", int(id.whqlLevel));
    return true;
}

bool CRenderer::BeginFrame()
{
    if (!device)
        return false;
    // Colour, depth (to 1) and stencil (to 0) are cleared before the scene begins; false means the
    // scene did not begin.
    device->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER | GFX_CLEAR_STENCIL, clearColour, 1.0f, 0);
    return GfxSucceeded(device->BeginScene());
}

float CRenderer::AppTime()
{
    return GameTimer(TimerAbsolute);
}

void CRenderer::EndFrame()
{
    if (!device)
        return;
    float now = AppTime();
    ++m_frameCount;
    // The first frame only starts the clock. After that, a rate is computed once more than a
    // second has passed: 90 frames over 1.5 s give 60.
    if (m_lastMeasure < 0.0f)
    {
        // The first frame starts the measurement.
        m_lastMeasure = now;
        m_frameCount = 0;
    }
    else if (now - m_lastMeasure > 1.0f)
    {
        framesPerSecond = float(m_frameCount) / (now - m_lastMeasure);
        m_frameCount = 0;
        m_lastMeasure = now;
    }
    device->EndScene();
    // Statistics are drawn after EndScene and before Present.
    if (showStatistics)
        DrawStatistics();
    // On a lost device, the fonts drop their device objects and the flag records the loss; the
    // recovery itself is ResetDevice's.
    if (device->Present() == GFX_DEVICE_LOST)
    {
        for (GfxFont* f : {defaultFont.get(), smallFont.get(), boldFont.get(), largeFont.get()})
            if (f)
                f->OnLostDevice();
        deviceLost = true;
    }
}

void CRenderer::DrawOutlined(GfxFont* font, int x, int y, GfxColour colour, const char* text)
{
    // Four black copies one pixel up, down, left and right form the outline, and the text in its
    // own colour goes on top.
    DrawD3DXText(font, x, y - 1, 0xFF000000, text);
    DrawD3DXText(font, x, y + 1, 0xFF000000, text);
    DrawD3DXText(font, x - 1, y, 0xFF000000, text);
    DrawD3DXText(font, x + 1, y, 0xFF000000, text);
    DrawD3DXText(font, x, y, colour, text);
}

void CRenderer::DrawStatistics()
{
    char line[256];
    std::snprintf(line, sizeof(line), "%3.2f fps", double(framesPerSecond));
    bool centred = FeatureDefined(Feature::CentredFrameRate);
    int w = ScreenWidth, h = ScreenHeight;
    int x = 2, y = 10;
    if (centred)
    {
        // Centring allows about three pixels per character: "60.00 fps" on an 800-pixel screen
        // starts at 400 - 27 = 373, and on a 600-pixel height y is 525.
        x = w / 2 - int(std::strlen(line)) * 3;
        y = h - h / 8;
    }
    DrawOutlined(defaultFont.get(), x, y, GfxArgb(255, 255, 255, 0), line);
    float px, py, pz;
    int32_t map = 0;
    bool gm = false;
    // The position line is only drawn when the world reports a player; the map number is added
    // only when the gm flag is returned.
    if (!settings.world->GetPlayerPosition(px, py, pz, map, gm))
        return;
    if (centred)
    {
        std::snprintf(line, sizeof(line), "%s: %3d, %3d", GetMsg(10095), int(px), int(pz));
        DrawOutlined(defaultFont.get(), w / 2 - int(std::strlen(line)) * 3, y + 30, 0xFFFFFFFF, line);
    }
    else
    {
        if (gm)
            std::snprintf(line, sizeof(line), "Player x:%3.3f y:%3.3f z:%3.3f, Map:%d", double(px),
                          double(py), double(pz), int(map));
        else
            std::snprintf(line, sizeof(line), "Player x:%3.3f y:%3.3f z:%3.3f", double(px), double(py),
                          double(pz));
        DrawOutlined(defaultFont.get(), 2, 40, 0xFFFFFFFF, line);
    }
}

GfxResult CRenderer::TestCooperativeLevel()
{
    return device ? device->TestCooperativeLevel() : GFX_FAIL;
}

bool CRenderer::ResetDevice()
{
    if (!device)
        return false;
    // Everything made on the device is released before Reset, in the same order as in Destroy, and
    // is made again afterwards.
    ReleaseDynamicBuffers();
    if (TheGlow)
        TheGlow->Release();
    settings.world->OnDeviceLost();
    TheFaceRender.Release();
    for (GfxFont* f : {defaultFont.get(), smallFont.get(), boldFont.get(), largeFont.get()})
        if (f)
            f->OnLostDevice();
    if (!FillPresentParams())
        return false;
    if (GfxFailed(device->Reset(presentParams)))
        return false;
    // The reset can change the back buffer size, so the sizes are read back before states and
    // buffers are made again.
    presentParams = device->PresentParams();
    ScreenWidth = int32_t(presentParams.backBufferWidth);
    ScreenHeight = int32_t(presentParams.backBufferHeight);
    SGraphic::GetInstance().SetDevice(device.get());
    SetInitialStates();
    settings.world->OnDeviceReset();
    TheFaceRender.Create();
    CreateDynamicBuffers();
    // Screen layouts below 3 keep a fixed 1.25 aspect ratio; the others use the back buffer's own,
    // e.g. 1024/768 gives about 1.33.
    AspectRatio = ScreenLayout < 3 ? 1.25f : float(ScreenWidth) / float(ScreenHeight);
    if (TheGlow)
        TheGlow->Init();
    // Fonts are restored last, after every other layer has its device objects again.
    for (GfxFont* f : {defaultFont.get(), smallFont.get(), boldFont.get(), largeFont.get()})
        if (f)
            f->OnResetDevice();
    return true;
}

void CRenderer::SetInitialStates()
{
    GfxDevice* d = device.get();
    if (!d)
        return;
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    d->SetRenderState(GFX_RS_CLIPPING, 1);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    // Alpha testing drops pixels whose alpha is below 8, so nearly transparent texels write no
    // depth.
    d->SetRenderState(GFX_RS_ALPHAREF, 8);
    d->SetRenderState(GFX_RS_ALPHAFUNC, GFX_CMP_GREATEREQUAL);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    for (uint32_t s = 0; s < 2; ++s)
    {
        d->SetSamplerState(s, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
        d->SetSamplerState(s, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
        d->SetSamplerState(s, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
    }
    d->SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, 0);
    d->SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_WRAP);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_WRAP);
    d->SetSamplerState(0, GFX_SAMP_ADDRESSW, GFX_TADDRESS_WRAP);
    d->SetTexture(0, nullptr);
    d->SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d->SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(2, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
    d->SetTextureStageState(2, GFX_TSS_TEXCOORDINDEX, 2);
    // A white material with one white directional light along (-1, -1, -1) is the default lighting
    // for lit geometry.
    material = GfxMaterial{};
    material.diffuse = {1, 1, 1, 1};
    material.ambient = {1, 1, 1, 1};
    d->SetMaterial(material);
    lightDirection = GfxVector3(-1.0f, -1.0f, -1.0f);
    d->SetRenderState(GFX_RS_AMBIENT, 0x00C0C0C0);
    GfxLight light;
    light.type = GFX_LIGHT_DIRECTIONAL;
    light.diffuse = {1, 1, 1, 0};
    light.specular = {0, 0, 0, 0};
    light.ambient = {0, 0, 0, 0};
    light.direction = lightDirection;
    d->SetLight(0, light);
    d->LightEnable(0, true);
    d->SetRenderState(GFX_RS_LIGHTING, 1);
    // The device ramp is always saved. The desktop ramp is saved only when not in true full
    // screen, and from then on SetGamma and RestoreGamma work on the display ramp instead of the
    // device's.
    d->GetGammaRamp(&deviceGammaRamp);
    if (!(FullScreen && ServiceRegion == 1))
    {
        d->GetDisplayGammaRamp(&desktopGammaRamp);
        useDesktopGamma = 1;
    }
    // Gamma level 2 gives 1.0 and each level moves it by 0.15, so level 4 gives 1.3 and level 0
    // gives 0.7.
    SetGamma(1.0f + 0.15f * float(GammaLevel - 2));
}

void CRenderer::Begin3D()
{
    // These states undo what 2D drawing and effects change, and select the lit vertex layout.
    GfxDevice* d = device.get();
    if (!d)
        return;
    d->SetRenderState(GFX_RS_SRCBLEND, GFX_BLEND_SRCALPHA);
    d->SetRenderState(GFX_RS_DESTBLEND, GFX_BLEND_INVSRCALPHA);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    d->SetRenderState(GFX_RS_LIGHTING, 1);
    d->SetRenderState(GFX_RS_ZENABLE, 1);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    d->SetRenderState(GFX_RS_DITHERENABLE, 0);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_LINEAR);
    d->SetFVF(kLitFvf);
}

void CRenderer::Begin2D()
{
    // Screen-space vertices that are already transformed, with no depth, no alpha test, no
    // lighting and point sampling for pixel-exact 2D.
    GfxDevice* d = device.get();
    if (!d)
        return;
    d->SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    d->SetRenderState(GFX_RS_ZENABLE, 0);
    d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetRenderState(GFX_RS_DITHERENABLE, 0);
    d->SetSamplerState(0, GFX_SAMP_MAGFILTER, GFX_TEXF_NONE);
    d->SetSamplerState(0, GFX_SAMP_MINFILTER, GFX_TEXF_NONE);
    d->SetSamplerState(0, GFX_SAMP_MIPFILTER, GFX_TEXF_NONE);
    d->SetFVF(kScreenFvf);
}

void CRenderer::EnableZ(bool enable)
{
    if (device)
        device->SetRenderState(GFX_RS_ZENABLE, enable ? 1 : 0);
}

bool CRenderer::CreateDynamicBuffers()
{
    if (!device)
        return false;
    // The old buffers are released first so this can run again after a reset. If the second buffer
    // fails, the first one stays made.
    ReleaseDynamicBuffers();
    if (GfxFailed(device->CreateVertexBuffer(kDynamicVertices * sizeof(LitVertex), GFX_USAGE_WRITEONLY,
                                             kLitFvf, GFX_POOL_SYSTEMMEM, &dynamicBufferLit)))
        return false;
    if (GfxFailed(device->CreateVertexBuffer(kDynamicVertices * sizeof(ColouredVertex), GFX_USAGE_WRITEONLY,
                                             kColouredFvf, GFX_POOL_SYSTEMMEM, &dynamicBufferColoured)))
        return false;
    return true;
}

void CRenderer::ReleaseDynamicBuffers()
{
    if (dynamicBufferLit)
        dynamicBufferLit->Release();
    dynamicBufferLit = nullptr;
    if (dynamicBufferColoured)
        dynamicBufferColoured->Release();
    dynamicBufferColoured = nullptr;
}

void CRenderer::SetGamma(float gamma)
{
    // A device is needed and non-positive gamma is ignored, since the curve divides by it.
    if (!device || gamma <= 0.0f)
        return;
    GfxGammaRamp ramp;
    if (useDesktopGamma)
    {
        for (int i = 0; i < 256; ++i)
        {
            // Desktop curve: with gamma 1 and entry 128, 127.5 + 10 = 137.5, truncated to 137 and
            // scaled by 256 to 35072. The +10 lifts every entry, and values are kept within 0..255
            // before scaling.
            float v = std::pow(float(i) / 256.0f, 1.0f / gamma) * 255.0f + 10.0f;
            if (v < 0.0f)
                v = 0.0f;
            if (v > 255.0f)
                v = 255.0f;
            uint16_t e = uint16_t(uint32_t(v) * 256);
            ramp.red[i] = ramp.green[i] = ramp.blue[i] = e;
        }
        device->SetDisplayGammaRamp(ramp);
    }
    else
    {
        for (int i = 0; i < 256; ++i)
        {
            // Device ramp, linear: with gamma 1, entry 128 gives 32640 and entry 255 gives 65025;
            // larger gammas are held at 65535.
            float v = gamma * 255.0f * float(i);
            if (v > 65535.0f)
                v = 65535.0f;
            if (v < 0.0f)
                v = 0.0f;
            uint16_t e = uint16_t(v);
            ramp.red[i] = ramp.green[i] = ramp.blue[i] = e;
        }
        device->SetGammaRamp(ramp);
    }
}

void CRenderer::RestoreGamma()
{
    // Only the desktop ramp needs putting back, and only when it was saved.
    if (useDesktopGamma && device)
        device->SetDisplayGammaRamp(desktopGammaRamp);
    // Any other way out (exit(), std::terminate) is covered by the graphics layer's own guard.
}

// --- Transforms -------------------------------------------------------------------------------

void CRenderer::SetWorldIdentity()
{
    // The world matrix is kept here and mirrored to the device only when one exists, so it can be
    // set before Create.
    world = GfxMatrix(1.0f);
    ApplyWorld();
}

void CRenderer::SetWorld(const GfxMatrix& m)
{
    world = m;
    ApplyWorld();
}

void CRenderer::SetWorldTranslation(const GfxVector3& v)
{
    world = MatrixTranslation(v.x, v.y, v.z);
    ApplyWorld();
}

void CRenderer::ApplyWorld()
{
    if (device)
        device->SetTransform(GFX_TS_WORLD, world);
}

void CRenderer::ApplyView()
{
    // Left-handed look-at view. Its inverse is kept for the camera-facing particle quads.
    view = MatrixLookAtLH(eye, target, up);
    inverseView = MatrixInverse(view);
    if (device)
        device->SetTransform(GFX_TS_VIEW, view);
}

void CRenderer::SetViewLookAt(const GfxVector3& e, const GfxVector3& t, const GfxVector3& u)
{
    eye = e;
    target = t;
    up = u;
    ApplyView();
}

void CRenderer::SetViewMatrix(const GfxMatrix& m)
{
    view = m;
    inverseView = MatrixInverse(view);
    if (device)
        device->SetTransform(GFX_TS_VIEW, view);
}

void CRenderer::SetDefaultProjection()
{
    // Near plane 0.1 and far plane 400, using the current AspectRatio.
    SetProjection(FieldOfView, 0.1f, 400.0f);
}

void CRenderer::SetProjection(float fov, float zNear, float zFar)
{
    projection = MatrixPerspectiveFovLH(fov, AspectRatio, zNear, zFar);
    if (device)
        device->SetTransform(GFX_TS_PROJECTION, projection);
}

void CRenderer::SetProjectionEx(float width, float height, float fov, float zNear, float zFar)
{
    // The aspect ratio comes from the given width and height instead of AspectRatio.
    projection = MatrixPerspectiveFovLH(fov, width / height, zNear, zFar);
    if (device)
        device->SetTransform(GFX_TS_PROJECTION, projection);
}

void CRenderer::MakeBillboard(const GfxVector3& p, const GfxVector3& d, const GfxVector3& u)
{
    // The forward axis is the direction with its x and z negated. Right is up × forward and the
    // third axis is forward × right; Direction must not be parallel to Up, or the cross product is
    // zero.
    GfxVector3 f = Vec3Normalize(GfxVector3(-d.x, d.y, -d.z));
    GfxVector3 r = Vec3Normalize(glm::cross(u, f));
    GfxVector3 s = glm::cross(f, r);
    GfxMatrix m(1.0f);
    m[0][0] = r.x;
    m[0][1] = s.x;
    m[0][2] = -f.x;
    m[0][3] = 0;
    m[1][0] = r.y;
    m[1][1] = s.y;
    m[1][2] = f.y;
    m[1][3] = 0;
    m[2][0] = -r.z;
    m[2][1] = s.z;
    m[2][2] = f.z;
    m[2][3] = 0;
    // The scale is applied to the basis before the translation is written, so it never scales the
    // position.
    m = MatrixMultiply(m, billboardScale);
    m[3][0] = p.x;
    m[3][1] = p.y;
    m[3][2] = p.z;
    m[3][3] = 1.0f;
    SetWorld(m);
}

GfxVector3* CRenderer::Project(GfxVector3* out, const GfxVector3* in)
{
    GfxViewport vp{0, 0, uint32_t(ScreenWidth), uint32_t(ScreenHeight), 0, 1};
    GfxMatrix v = view, p = projection;
    // With a device, its current viewport and transforms are used; otherwise the kept copies with
    // a full-screen viewport. The world is identity, so the input point is in world space.
    if (device)
    {
        vp = device->GetViewport();
        device->GetTransform(GFX_TS_VIEW, &v);
        device->GetTransform(GFX_TS_PROJECTION, &p);
    }
    *out = Vec3Project(*in, vp, p, v, GfxMatrix(1.0f));
    return out;
}

void UseTextureTimesDiffuse(GfxDevice& d)
{
    // Stage 0 takes both colour and alpha as texture times vertex colour, and stage 1 is switched
    // off.
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);
    d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
}

void TransformCoords(const GfxMatrix& m, float& x, float& y, float& z)
{
    // Only x, y and z of the four-component result are kept; w is neither used nor divided by.
    GfxVector4 r = Vec3Transform(GfxVector3(x, y, z), m);
    x = r.x;
    y = r.y;
    z = r.z;
}

void TransformPoint(const GfxMatrix& m, GfxVector3& v)
{
    TransformCoords(m, v.x, v.y, v.z);
}

// Output-parameter form of the two-argument MatrixMultiply, with the same argument order.
void MatrixMultiply(GfxMatrix& out, const GfxMatrix& a, const GfxMatrix& b)
{
    out = MatrixMultiply(a, b);
}
