#include "app/GameMain.h"
#include "engine/CSoundManager.h"
#include "platform/window/Window.h"
#include "shell/ConfigIni.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/engine/device/mix/WaveMix.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/StateQueries.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace soundtest;

namespace
{

// The effect volume of CONFIG.INI, read before GameInit as WinMain reads it, is heard in the mix:
// an effect played at start-up comes out at that volume, and quieter than at full volume.
TEST(ConfigVolumeMix, StartUpEffectVolumeIsHeardInTheMix)
{
    testkit::ScopedShellValues shellValues;
    testkit::TempDir out;
    // The back end and its file are read once, when the sound library starts.
    out.Write("alsoft.conf", "[general]\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
                             "hrtf = false\n[wave]\nfile = " +
                                 out.File("mix.wav") + "\n");
    setenv("ALSOFT_CONF", out.File("alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);

    testkit::TempDir game;
    game.Write("data.saf", "");
    game.Write("CONFIG.INI", "[SOUND]\r\nVOL_EFFECT=4\r\n");
    WriteWavs(game, {{"data/sound/tone.wav", 44100, 1, 2, 0.2, "sine"}});
    testkit::ScopedWorkingDir cwd(game.Path());

    LoadConfigIniFrom(game.File("CONFIG.INI"));
    CreateProcessObjects();
    ASSERT_TRUE(TheSoundManager->Init());
    TheSoundManager->SetListener({0, 0, 0}, {0, 0, 1}, {0, 1, 0});
    auto run = []
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < end)
        {
            TheSoundManager->Update(20);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    ASSERT_TRUE(TheSoundManager->PlaySound3D("tone.wav", {0, 0, 0}, 1000.0f, false));
    run();
    TheSoundManager->SetEffectVolume(0);
    ASSERT_TRUE(TheSoundManager->PlaySound3D("tone.wav", {0, 0, 0}, 1000.0f, false));
    run();
    DestroyProcessObjects();          // closes the device, which finishes the file
    platform::window::ResetForTest(); // the close its window posted on the way out
    LoadConfigIniFrom(game.File("none.ini"));

    Mix mix = ReadMix(out.Read("mix.wav"));
    std::vector<double> env = mix.Envelope();
    auto bursts = Bursts(env, 0.01);
    ASSERT_EQ(bursts.size(), 2u) << "two plays, silence between";
    auto level = [&](std::pair<size_t, size_t> b)
    {
        return Median(std::vector<double>(env.begin() + static_cast<long>(b.first) + 1,
                                          env.begin() + static_cast<long>(b.second)));
    };
    // Level 4 of 6 is -16.66 dB: 0.147 of the full amplitude.
    EXPECT_NEAR(level(bursts[0]) / level(bursts[1]), 0.147, 0.03);
}

} // namespace
