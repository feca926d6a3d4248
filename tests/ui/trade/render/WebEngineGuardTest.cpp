// The guard of the web engine's helpers where the library beside the client is not the program's
// own: empty (the helpers' loader refuses it and goes on) or a shared library of another maker's
// (here one built beside the test). The engine starts, and its helpers run without the guard: the
// client ends the engine once it sees the first of them, its page says why, a later page is refused
// with the same reason (the shop takes the desktop's browser, as after every stop of the page), and
// no helper is left. Without a library the engine is not started at all, saying why. The client is
// web_page_child, copied into the test's folder beside the library it should arm.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/ChildProcesses.h"
#include "tests/kit/TempDir.h"
#include "tests/kit/WebEngineKit.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;

// web_page_child's exit statuses.
constexpr int kPageStopped = 3, kEngineMissing = 77;
constexpr long kChildWaitMs = 30000;
constexpr const char* kUnguarded = "as a helper of it does not run its guard";

enum class Library
{
    None,
    Empty,
    Foreign,
};

struct GuardCase
{
    const char* name;
    Library library;
};

void PrintTo(const GuardCase& row, std::ostream* out)
{
    *out << row.name;
}

// The engine's helpers that `parent` started and that still run.
std::vector<int> HelpersOf(int parent)
{
    std::vector<int> found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    while (const dirent* entry = ::readdir(proc))
    {
        const int pid = std::atoi(entry->d_name);
        std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (pid <= 0 || !std::getline(file, line))
            continue;
        const auto stat = platform::ParseProcStat(line);
        if (stat && stat->parent == parent && stat->state != 'Z' && stat->state != 'X' &&
            (stat->name == "WPEWebProcess" || stat->name == "WPENetworkProce"))
            found.push_back(pid);
    }
    ::closedir(proc);
    return found;
}

bool Runs(int pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    const auto stat = std::getline(file, line) ? platform::ParseProcStat(line) : std::nullopt;
    return stat && stat->state != 'Z' && stat->state != 'X';
}

class WebEngineGuardTest : public testing::TestWithParam<GuardCase>
{
protected:
    testkit::TempDir dir;
};

TEST_P(WebEngineGuardTest, WithoutTheProgramsOwnGuardNoHelperRuns)
{
    const fs::path here = fs::read_symlink("/proc/self/exe").parent_path();
    fs::copy_file(here / "web_page_child", dir.Path() / "web_page_child");
    if (GetParam().library == Library::Empty)
        dir.Write("libwebguard.so", "");
    if (GetParam().library == Library::Foreign)
        fs::copy_file(here / "libforeign_library.so", dir.Path() / "libwebguard.so");

    // A page whose server does not answer: its process runs all the same.
    std::vector<std::string> args = {dir.File("web_page_child"), "http://127.0.0.1:9/cb_auth.action",
                                     "tester", "check"};
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, dir.File("child.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t child = -1;
    ASSERT_EQ(::posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::vector<int> helpers;
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kChildWaitMs);
    while (::waitpid(child, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > end)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            break;
        }
        for (int pid : HelpersOf(child))
            if (std::find(helpers.begin(), helpers.end(), pid) == helpers.end())
                helpers.push_back(pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const std::string said = dir.Read("child.txt");
    const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(GetParam().library != Library::None || helpers.empty()) << "the engine started a helper";
    // Where the engine itself is missing the child says so before it looks for the guard.
    if (exitStatus == kEngineMissing && said.find("libwebguard.so is missing") == std::string::npos)
    {
        testkit::ExpectWebEngineHere(said);
        GTEST_SKIP() << said;
    }
    if (GetParam().library == Library::None)
    {
        EXPECT_EQ(exitStatus, kEngineMissing) << said;
        EXPECT_NE(said.find("the web engine's guard library libwebguard.so is missing beside the program (" +
                            fs::canonical(dir.Path()).string() + ")"),
                  std::string::npos)
            << said;
        return;
    }
    ASSERT_EQ(exitStatus, kPageStopped) << said;
    EXPECT_NE(said.find(std::string("stopped: the web engine was ended, ") + kUnguarded), std::string::npos)
        << said;
    EXPECT_NE(said.find(std::string("another page: refused: the web engine was ended, ") + kUnguarded),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("helpers left: 0"), std::string::npos) << said;
    EXPECT_FALSE(helpers.empty()) << "the engine started no helper";
    for (int pid : helpers)
    {
        EXPECT_FALSE(Runs(pid)) << "the helper " << pid << " outlived the client";
        if (Runs(pid))
            ::kill(pid, SIGKILL);
    }
}

INSTANTIATE_TEST_SUITE_P(Libraries, WebEngineGuardTest,
                         testing::Values(GuardCase{"missing", Library::None},
                                         GuardCase{"empty", Library::Empty},
                                         GuardCase{"foreign", Library::Foreign}),
                         [](const testing::TestParamInfo<GuardCase>& info) { return info.param.name; });

} // namespace
