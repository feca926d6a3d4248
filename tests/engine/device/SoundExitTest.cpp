#include "tests/engine/device/SoundFixtures.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace soundtest;

namespace
{

// Runs sound_exit_child (SoundExitChild.cpp) and gives its exit status, or -1 when it did not exit.
int RunChild(const std::vector<std::string>& args)
{
    const std::string program =
        (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sound_exit_child").string();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -2;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The game ended through exit() while music streams and 3D sounds loop (the display went away and
// Xlib ended it from inside Present, say). Each row runs the program ten times: the music worker
// must be joined and the stream silent where the sound library's teardown comes, and no run may
// abort there (most runs ended from another thread did, leaving a crash report).
TEST(SoundExitTest, ExitWhileSoundPlaysIsAPlainExitWithoutCrashReport)
{
    testkit::TempDir dir;
    dir.Write("data.saf", "");
    WriteWavs(dir, {{"data/sound/music/a.wav", 22050, 2, 2, 1.0, "sine"},
                    {"data/sound/fx.wav", 22050, 1, 2, 0.2, "sine"}});
    const std::string report = dir.File("crash");
    const struct
    {
        const char* ender;
        const char* name;
    } rows[] = {{"main", "exit on the main thread"}, {"other", "exit on another thread"}};
    constexpr int kRuns = 10;
    for (const auto& row : rows)
    {
        std::string failures;
        for (int run = 0; run < kRuns; ++run)
        {
            const int status = RunChild({row.ender, dir.Path().string(), report});
            const bool reported = std::filesystem::remove(report);
            if (status != 1 || reported)
                failures += " run " + std::to_string(run) + ": status " + std::to_string(status) +
                            (reported ? " and a crash report;" : ";");
        }
        EXPECT_EQ(failures, "") << row.name;
    }
}

} // namespace
