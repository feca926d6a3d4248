// Screenshots: the back buffer with the title image stamped in its lower right corner, written
// as JPEG into the folder SCREENSHOT below the working folder.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/image/JpegWriter.h"
#include "render/CImageQuad.h"
#include "render/CRenderer.h"
#include "render/RenderScreenshot.h"
#include "shell/ConfigIni.h"

namespace fs = std::filesystem;

std::string ScreenshotFileName(int n, bool upperCase)
{
    const char* prefix = "Orvane";
    char name[64];
    const char* ext = upperCase ? "JPG" : "jpg";
    if (n < 10)
        std::snprintf(name, sizeof(name), "%s000%d.%s", prefix, n, ext);
    else if (n < 100)
        std::snprintf(name, sizeof(name), "%s00%d.%s", prefix, n, ext);
    else if (n < 1000)
        std::snprintf(name, sizeof(name), "%s0%d.%s", prefix, n, ext);
    else
        std::snprintf(name, sizeof(name), "%s%d.%s", prefix, n, ext);
    return name;
}

std::string NextScreenshotName(const std::string& folder)
{
    std::error_code ec;
    // Names compare byte for byte, as a folder listing would.
    for (int n = 0; n < 1000000; ++n)
    {
        if (fs::exists(fs::path(folder) / ScreenshotFileName(n, false), ec))
            continue;
        std::string upper = ScreenshotFileName(n, true);
        if (fs::exists(fs::path(folder) / upper, ec))
            continue;
        return upper;
    }
    return {};
}

void CRenderer::SaveScreenshot(char* name)
{
    GfxDevice* d = device.get();
    if (!d || !name)
        return;
    // 1. The stamp: drawn into the back buffer only, never presented.
    {
        CImageQuad title;
        if (title.Load("data/interface", "loading_title.tga", 512, 128))
        {
            bool ownScene = GfxSucceeded(d->BeginScene());
            Begin2D();
            title.Draw(float(ScreenWidth - 512), float(ScreenHeight - 128));
            if (ownScene)
                d->EndScene();
        }
    }
    // 2. The back buffer.
    std::vector<uint32_t> pixels;
    uint32_t w = 0, h = 0;
    if (GfxFailed(d->ReadBackBuffer(pixels, w, h)) || w == 0 || h == 0)
        return;
    // 3. The folder, made when missing. The working folder itself is left as it is.
    std::error_code ec;
    fs::path folder = fs::current_path(ec) / "SCREENSHOT";
    if (ec)
        return;
    if (!fs::is_directory(folder, ec))
    {
        fs::create_directories(folder, ec);
        if (ec)
            return;
    }
    // 4. The file name.
    std::string file = NextScreenshotName(folder.string());
    if (file.empty())
        return;
    // 5-7. JPEG, quality 90.
    std::string error;
    if (!WriteJpegFile((folder / file).string(), reinterpret_cast<const uint8_t*>(pixels.data()), w, h, w * 4,
                       90, &error))
        return;
    std::snprintf(name, 260, "%s", file.c_str());
}
