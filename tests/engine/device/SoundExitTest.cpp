#include "engine/CSoundManager.h"
#include "platform/crash/CrashHandler.h"
#include "tests/engine/device/SoundFixtures.h"
#include "tests/kit/ChildProcessRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

using namespace soundtest;

namespace
{

enum class Ender
{
    MainThread,  // Xlib's I/O error handler inside Present, when the display goes away
    OtherThread, // any other thread, while the main thread goes on using the sound
};

// Where the crash filter leaves its mark. A plain array: the library teardown that aborted ran
// after the program's own static objects were gone.
char g_reportPath[512];

int LeaveReport(const platform::CrashInfo*)
{
    int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
        ::close(fd);
    return 0;
}

constexpr int kSoundStillGoing = 3;

// Registered before the device opens, so it runs after the sound's own exit hook, where OpenAL's
// teardown will come: the music worker must be joined and the stream silent by then.
void CheckSoundEnded()
{
    SMusic* music = TheSoundManager ? TheSoundManager->GetCurrent(CSoundManager::ScreenSlot) : nullptr;
    if (music && (music->IsRunning() || music->IsPlaying()))
        ::_exit(kSoundStillGoing);
}

// What the game has going when the display goes away: the crash handler installed, screen music
// streaming (its worker thread running beside the device's service thread) and looping 3D sounds.
// Then exit(1) past the game's own ending.
int PlayThenExit(Ender ender, const std::string& report)
{
    std::snprintf(g_reportPath, sizeof(g_reportPath), "%s", report.c_str());
    platform::InstallCrashHandler(LeaveReport);
    std::atexit(CheckSoundEnded);
    CreateSoundManager();
    if (!TheSoundManager->Init() || !TheSoundManager->PlayMusic("a.wav", true))
        return 10;
    for (float x = 0; x < 8; ++x)
        if (!TheSoundManager->PlaySound3D("fx.wav", {x, 0, 2}, 20.0f, true))
            return 11;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ender == Ender::MainThread)
        std::exit(1);
    std::thread([] { std::exit(1); }).detach();
    for (int32_t v = 0;; v = (v - 100) % 5000)
    {
        TheSoundManager->SetBgmVolume(v);
        TheSoundManager->SetListener({0, 0, float(v)}, {0, 0, 1}, {0, 1, 0});
        TheSoundManager->CommitListener();
    }
}

// Each row runs the program a dozen times: the old ending aborted in about half of the runs.
TEST(SoundExitTest, ExitWhileSoundPlaysIsAPlainExitWithoutCrashReport)
{
    testkit::TempDir dir;
    dir.Write("data.saf", "");
    WriteWavs(dir, {{"data/sound/music/a.wav", 22050, 2, 2, 1.0, "sine"},
                    {"data/sound/fx.wav", 22050, 1, 2, 0.2, "sine"}});
    testkit::ScopedWorkingDir cwd(dir.Path());
    const std::string report = dir.File("crash");
    const struct
    {
        Ender ender;
        const char* name;
    } rows[] = {{Ender::MainThread, "exit on the main thread"},
                {Ender::OtherThread, "exit on another thread"}};
    constexpr int kRuns = 12;
    for (const auto& row : rows)
    {
        std::string failures;
        for (int run = 0; run < kRuns; ++run)
        {
            const int status = testkit::RunInChildProcess([&] { return PlayThenExit(row.ender, report); });
            const bool reported = std::filesystem::remove(report);
            if (status != 1 || reported)
                failures += " run " + std::to_string(run) + ": status " + std::to_string(status) +
                            (reported ? " and a crash report;" : ";");
        }
        EXPECT_EQ(failures, "") << row.name;
    }
}

} // namespace
