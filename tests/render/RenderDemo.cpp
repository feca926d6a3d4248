// The renderer as a program: opens a window (the offscreen driver gives one without a display),
// draws a lit, textured, spinning cube under a 2D layer of image quads and text, loses the device
// half way (a window-size change), resets it, and ends with a screenshot. It checks its own frame
// and returns non-zero when something did not work. With a display it shows a real window.
//
//   render_demo [--frames N] [--dir FOLDER] [--width W --height H]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gfx/GLDevice.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/NullRenderWorld.h"

namespace
{

// Position, normal and texture coordinate, the same order as the XYZ | NORMAL | TEX1 format that
// Begin3D sets, handed straight to DrawPrimitiveUP.
struct CubeVertex
{
    float x, y, z, nx, ny, nz, u, v;
};

// Fills 36 vertices, six per face, for a cube from -1 to 1 on each axis: the face's normal is its
// centre and the corners add plus or minus u and v to it.
void MakeCube(CubeVertex out[36])
{
    const float n[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    int k = 0;
    for (int f = 0; f < 6; ++f)
    {
        // Two axes across the face; the corner order makes each face clockwise seen from outside.
        float nx = n[f][0], ny = n[f][1], nz = n[f][2];
        // u lies in the face: the x axis for top and bottom, else (-nz, 0, nx); for the front face
        // n = (0, 0, -1) that is (1, 0, 0).
        float ux = ny != 0 ? 1.0f : -nz, uy = 0, uz = ny != 0 ? 0.0f : nx;
        // With the negation below, v ends up as n x u; the ny * 0 term adds nothing. For the front
        // face, u = (1, 0, 0) gives v = (0, -1, 0).
        float vx = ny * 0 + (uy * nz - uz * ny), vy = uz * nx - ux * nz, vz = ux * ny - uy * nx;
        vx = -vx, vy = -vy, vz = -vz;
        // Corner weights on u and v; the order 0, 2, 1 then 0, 3, 2 splits the square into two
        // triangles sharing the corner 0 to corner 2 diagonal.
        float c[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        int order[6] = {0, 2, 1, 0, 3, 2};
        for (int i : order)
        {
            float a = c[i][0], b = c[i][1];
            // Texture u runs from 0 at a = -1 to 1 at a = 1, and v from 0 at b = 1 to 1 at b = -1.
            out[k++] = {nx + a * ux + b * vx, ny + a * uy + b * vy, nz + a * uz + b * vz, nx, ny, nz,
                        (a + 1) * 0.5f,       (1 - b) * 0.5f};
        }
    }
}

// Creates a 64 x 64 texture and fills each level it reports with an 8 x 8 checkerboard of a and b;
// returns null when creation fails, and the caller releases it.
GfxTexture* Checker(GfxDevice* d, uint32_t a, uint32_t b)
{
    GfxTexture* t = nullptr;
    if (GfxFailed(d->CreateTexture(64, 64, 0, 0, GFX_FMT_X8R8G8B8, GFX_POOL_MANAGED, &t)))
        return nullptr;
    for (uint32_t level = 0; level < t->GetLevelCount(); ++level)
    {
        GfxLockedRect lr;
        t->LockRect(level, &lr, nullptr, 0);
        const GfxTexture::Level& l = t->GetLevel(level);
        for (uint32_t y = 0; y < l.height; ++y)
            for (uint32_t x = 0; x < l.width; ++x)
            {
                // x * 8 / width is the square's column 0 to 7 at any level size: at 64 wide x = 20
                // gives 2, at 8 wide x = 2 gives 2; an odd column plus row sum takes a.
                uint32_t c = ((x * 8 / l.width) + (y * 8 / l.height)) % 2 ? a : b;
                std::memcpy(static_cast<uint8_t*>(lr.bits) + y * lr.pitch + x * 4, &c, 4);
            }
        t->UnlockRect(level);
    }
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 300, width = 1024, height = 768;
    std::string dir;
    // Flags are read in pairs, so a flag always has its value; an unknown flag is skipped along
    // with its value and a trailing lone one is ignored.
    for (int i = 1; i + 1 < argc; i += 2)
    {
        std::string a = argv[i];
        if (a == "--frames")
            frames = std::atoi(argv[i + 1]);
        else if (a == "--dir")
            dir = argv[i + 1];
        else if (a == "--width")
            width = std::atoi(argv[i + 1]);
        else if (a == "--height")
            height = std::atoi(argv[i + 1]);
    }
    // A count of at least four (atoi gives 0 for bad input) keeps the half-way resize and the
    // last, checked frame on separate frames.
    if (frames < 4)
        frames = 4;
    // The folder is created if needed and made current, so the screenshot and its check below use
    // it.
    if (!dir.empty())
    {
        std::filesystem::create_directories(dir);
        std::filesystem::current_path(dir);
    }
    void* window = GfxCreateWindow("Renderer demo", width, height, false);
    if (!window)
    {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    TheRenderer.settings.window = window;
    TheRenderer.showStatistics = 1;
    // The renderer gets a world whose only answer is a fixed player position on map 1; everything
    // else comes from the null world.
    struct DemoWorld : testkit::NullRenderWorld
    {
        bool GetPlayerPosition(float& x, float& y, float& z, int32_t& map, bool& gm) override
        {
            x = 12.5f, y = 0.0f, z = -3.25f, map = 1, gm = false;
            return true;
        }
    };
    // Static so it outlives the renderer, which keeps its address in settings until Destroy.
    static DemoWorld demoWorld;
    TheRenderer.settings.world = &demoWorld;
    if (!TheRenderer.Create())
    {
        std::fprintf(stderr, "renderer did not start\n");
        return 1;
    }
    CubeVertex cube[36];
    MakeCube(cube);
    GfxTexture* cubeTexture = Checker(TheRenderer.Device(), 0xFFE08020, 0xFF2060E0);
    CImageQuad panel;
    panel.texture = Checker(TheRenderer.Device(), 0xFF404040, 0xFF808080);
    panel.SetSize(200, 60);
    int failures = 0;
    bool resized = false;
    // The loop also ends early once GfxPumpToolEvents returns false.
    for (int f = 0; f < frames && GfxPumpToolEvents(); ++f)
    {
        // The resized flag keeps the window change to one time.
        if (f == frames / 2 && !resized)
        {
            // A window-size change loses the device; the loop below brings it back.
            GfxSetWindowSize(window, width - 64, height - 48);
            resized = true;
        }
        // While lost nothing is drawn; each pass asks whether a reset is possible and only then
        // resets, recomputes the aspect ratio and clears the flag. These passes still count as
        // frames.
        if (TheRenderer.deviceLost)
        {
            if (TheRenderer.TestCooperativeLevel() == GFX_DEVICE_NOT_RESET)
            {
                if (!TheRenderer.ResetDevice())
                {
                    std::fprintf(stderr, "reset failed\n");
                    return 1;
                }
                AspectRatio = float(ScreenWidth) / float(ScreenHeight);
                std::printf("device reset to %d x %d\n", ScreenWidth, ScreenHeight);
                TheRenderer.deviceLost = false;
            }
            continue;
        }
        TheRenderer.clearColour = 0xFF101828;
        // A failed BeginFrame skips the frame.
        if (!TheRenderer.BeginFrame())
            continue;
        TheRenderer.Begin3D();
        TheRenderer.SetViewLookAt({0.0f, 2.0f, -5.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        // Built from the current screen size every frame, so after the reset it follows the
        // smaller window.
        TheRenderer.SetProjectionEx(float(ScreenWidth), float(ScreenHeight), FieldOfView, 0.1f, 100.0f);
        // Turns by 0.03 about the y axis each frame.
        TheRenderer.SetWorld(MatrixRotationY(float(f) * 0.03f));
        TheRenderer.Device()->SetTexture(0, cubeTexture);
        // Linear fog from 4 to 12 in the clear colour, the float ends passed as bit patterns; the
        // camera is about 5.4 from the centre, so the cube is partly fogged.
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGENABLE, 1);
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGCOLOR, 0xFF101828);
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGTABLEMODE, GFX_FOG_LINEAR);
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGSTART, GfxFloatBits(4.0f));
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGEND, GfxFloatBits(12.0f));
        // Twelve triangles from the 36 vertices.
        TheRenderer.Device()->DrawPrimitiveUP(GFX_PT_TRIANGLELIST, 12, cube, sizeof(CubeVertex));
        // Fog is turned off again so the 2D layer is not fogged.
        TheRenderer.Device()->SetRenderState(GFX_RS_FOGENABLE, 0);
        TheRenderer.Begin2D();
        panel.Draw(20.0f, float(ScreenHeight - 80));
        TheRenderer.DrawTextRGB(30, ScreenHeight - 70, 255, 255, 255, 0, "Frame %d of %d", f + 1, frames);
        TheRenderer.DrawTextSel(30, ScreenHeight - 50, 0xFFFFE080, "Large text", 1);
        if (f == frames - 1)
        {
            // The last frame is checked before it is presented: the cube covers the centre.
            std::vector<uint32_t> px;
            uint32_t w = 0, h = 0;
            TheRenderer.Device()->ReadBackBuffer(px, w, h);
            // A centre pixel still equal to the clear colour means nothing was drawn there.
            uint32_t centre = px[size_t(h / 2) * w + w / 2];
            if (centre == 0xFF101828u)
            {
                std::fprintf(stderr, "the cube is missing from the frame\n");
                ++failures;
            }
        }
        TheRenderer.EndFrame();
    }
    // Passes only if the resize ran and a reset took on the new width; without a loss ScreenWidth
    // stays at width.
    if (!resized || ScreenWidth != width - 64)
    {
        std::fprintf(stderr, "the device was not lost and reset\n");
        ++failures;
    }
    // SaveScreenshot writes the file's name into this buffer; an empty first byte counts as no
    // screenshot.
    char name[260] = {};
    TheRenderer.SaveScreenshot(name);
    if (!name[0] || !std::filesystem::exists(std::filesystem::path("SCREENSHOT") / name))
    {
        std::fprintf(stderr, "no screenshot\n");
        ++failures;
    }
    else
        std::printf("screenshot %s/SCREENSHOT/%s\n", std::filesystem::current_path().c_str(), name);
    // The textures are released before Destroy, as they belong to its device; the window goes
    // last.
    panel.Release();
    if (cubeTexture)
        cubeTexture->Release();
    TheRenderer.Destroy();
    GfxDestroyWindow(window);
    return failures ? 1 : 0;
}
