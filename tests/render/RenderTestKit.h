#pragma once

// Shared set-up of the renderer tests: TheRenderer created on a chosen backend, with settings of
// its own, files served from a map instead of the archive, and everything undone afterwards.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/SModelFile.h"
#include "engine/STextureList.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"

namespace rendertest
{

class RendererFixture : public ::testing::Test
{
protected:
    // A windowed 32-bit device of the given size, no texture limit, gamma level 2, the 4:3 layout.
    void CreateRenderer(bool recording, int width = 320, int height = 240)
    {
        TheRenderer.settings.Reset();
        TheRenderer.settings.recordingDevice = recording;
        TheRenderer.clearColour = 0xFF000000;
        TheRenderer.showStatistics = 0;
        TheRenderer.deviceLost = false;
        FullScreen = false;
        Color32 = true;
        GammaLevel = 2;
        ScreenLayout = 0;
        AspectRatio = 1.25f;
        TextureSizeLimit = -1;
        ScreenWidth = width;
        ScreenHeight = height;
        // Files the test made are loose files of a working folder of its own (the archive layer
        // opens them only beside a data file, which may be empty).
        dir.Write("data.saf", "");
        for (const auto& f : files)
            dir.Write(f.first, f.second);
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        ASSERT_TRUE(TheRenderer.Create());
    }
    void TearDown() override
    {
        EngineTextureList().ReleaseAll(); // the models' textures, before the device they live on
        TheRenderer.Destroy();
        // What the device's window posted on its way out (a close, a quit) would reach the next
        // test's pump.
        platform::window::ResetForTest();
        TheRenderer.settings.Reset();
        TheRenderer.deviceLost = false;
        cwd.reset();
    }
    // Adds a loose file after the renderer exists.
    void AddFile(const std::string& path, const std::vector<uint8_t>& bytes) { dir.Write(path, bytes); }

    // The video settings the renderer reads, and whatever else of shell/ the test changes.
    testkit::ScopedShellValues shellValues;
    std::map<std::string, std::vector<uint8_t>> files;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
};

// A 32-bit uncompressed TGA (bottom-up rows as the format stores them by default), every pixel
// the given 0xAARRGGBB colour except that pixel (0, 0) at the top left may differ.
inline std::vector<uint8_t> MakeTga(int w, int h, uint32_t argb, uint32_t topLeft)
{
    std::vector<uint8_t> f(18, 0);
    f[2] = 2;
    f[12] = uint8_t(w);
    f[13] = uint8_t(w >> 8);
    f[14] = uint8_t(h);
    f[15] = uint8_t(h >> 8);
    f[16] = 32;
    f[17] = 8; // eight alpha bits, bottom-up
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x)
        {
            uint32_t c = (x == 0 && y == 0) ? topLeft : argb;
            f.push_back(uint8_t(c));
            f.push_back(uint8_t(c >> 8));
            f.push_back(uint8_t(c >> 16));
            f.push_back(uint8_t(c >> 24));
        }
    return f;
}

} // namespace rendertest
