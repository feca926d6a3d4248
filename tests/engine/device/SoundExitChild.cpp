// A game that is ended past its own ending while its sound plays, for SoundExitTest: run as a
// program of its own so that each run starts clean (no exit handler or device left by other tests).
// It installs a crash handler, opens the sound as the game does, streams screen music (the music
// worker runs beside the device's service thread), plays looping 3D sounds, and calls exit(1) as
// Xlib does when the display goes away: from the main thread, or from another thread while the
// main thread goes on using the sound.
//
//     sound_exit_child main|other DATA_FOLDER REPORT_FILE
//
// DATA_FOLDER holds data/sound/music/a.wav and data/sound/fx.wav. A crash creates REPORT_FILE.
// Exit status: 1 as called; kSoundStillGoing when the music worker still ran or the stream still
// played where the sound library's own teardown comes; kCannotPlay when the sound did not start.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/CSoundManager.h"
#include "platform/crash/CrashHandler.h"

namespace
{

constexpr int kSoundStillGoing = 3;
constexpr int kCannotPlay = 4;
constexpr int kUsage = 5;

// A plain array: the teardown that used to abort ran after the program's static objects were gone.
char g_reportPath[512];

int LeaveReport(const platform::CrashInfo*)
{
    int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    return 0;
}

// Registered before the device opens, so that it runs after the sound's own exit hook and before
// the sound library tears itself down.
void CheckSoundEnded()
{
    SMusic* music = TheSoundManager ? TheSoundManager->GetCurrent(CSoundManager::ScreenSlot) : nullptr;
    if (music && (music->IsRunning() || music->IsPlaying()))
        ::_exit(kSoundStillGoing);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 || ::chdir(argv[2]) != 0)
        return kUsage;
    const bool fromMain = std::strcmp(argv[1], "main") == 0;
    std::snprintf(g_reportPath, sizeof(g_reportPath), "%s", argv[3]);
    platform::InstallCrashHandler(LeaveReport);
    std::atexit(CheckSoundEnded);
    CreateSoundManager();
    if (!TheSoundManager->Init() || !TheSoundManager->PlayMusic("a.wav", true))
        return kCannotPlay;
    for (float x = 0; x < 8; ++x)
        if (!TheSoundManager->PlaySound3D("fx.wav", {x, 0, 2}, 20.0f, true))
            return kCannotPlay;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (fromMain)
        std::exit(1);
    std::thread([] { std::exit(1); }).detach();
    for (int32_t v = 0;; v = (v - 100) % 5000)
    {
        TheSoundManager->SetBgmVolume(v);
        TheSoundManager->SetListener({0, 0, float(v)}, {0, 0, 1}, {0, 1, 0});
        TheSoundManager->CommitListener();
    }
}
