#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/process/InstanceLock.h"
#include "platform/process/ProgramStart.h"
#include "tests/kit/ChildProcessRun.h"
#include "tests/kit/TempDir.h"

namespace
{

class InstanceLockTest : public ::testing::Test
{
protected:
    void SetUp() override { ::setenv("CLIENT_LOCK_DIR", dir.Path().c_str(), 1); }
    void TearDown() override
    {
        platform::ReleaseInstanceLock();
        ::unsetenv("CLIENT_LOCK_DIR");
    }

    // What another process gets for the name.
    static int OtherProcess(const std::string& name)
    {
        pid_t pid = ::fork();
        if (pid == 0)
            ::_exit(static_cast<int>(platform::AcquireInstanceLock(name)));
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    testkit::TempDir dir;
};

TEST_F(InstanceLockTest, OneProcessHoldsTheNameUntilItLetsGo)
{
    EXPECT_EQ(platform::InstanceLockPath("Global\\Orvane"), dir.Path().string() + "/Global_Orvane.lock");
    ASSERT_EQ(platform::AcquireInstanceLock("Global\\Orvane"), platform::InstanceLockResult::Acquired);
    EXPECT_EQ(platform::AcquireInstanceLock("Global\\Orvane"), platform::InstanceLockResult::Acquired);
    EXPECT_EQ(OtherProcess("Global\\Orvane"), int(platform::InstanceLockResult::AlreadyExists));
    EXPECT_EQ(OtherProcess("Other"), int(platform::InstanceLockResult::Acquired));
    platform::ReleaseInstanceLock();
    EXPECT_EQ(OtherProcess("Global\\Orvane"), int(platform::InstanceLockResult::Acquired));
}

TEST_F(InstanceLockTest, LockFolderThatCannotBeUsedFails)
{
    ::setenv("CLIENT_LOCK_DIR", (dir.Path() / "missing").c_str(), 1);
    EXPECT_EQ(platform::AcquireInstanceLock("Orvane"), platform::InstanceLockResult::Failed);
}

TEST_F(InstanceLockTest, OneInstallationHasOneClientWhateverTheLockFolder)
{
    namespace fs = std::filesystem;
    const fs::path game = dir.Path() / "game";
    fs::create_directories(game);
    const std::string lockFile = (game / platform::kInstallationLockName).string();
    ASSERT_EQ(platform::AcquireInstallationLock(game.string()), platform::InstanceLockResult::Acquired);
    EXPECT_EQ(platform::AcquireInstallationLock(game.string()), platform::InstanceLockResult::Acquired);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(lockFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Another process, with a lock folder of its own, is refused the installation.
    EXPECT_EQ(testkit::RunInChildProcess(
                  [&]
                  {
                      ::setenv("CLIENT_LOCK_DIR", (dir.Path() / "game").c_str(), 1);
                      return int(platform::AcquireInstallationLock(game.string()));
                  }),
              int(platform::InstanceLockResult::AlreadyExists));
    platform::ReleaseInstanceLock();
    EXPECT_TRUE(fs::exists(lockFile)) << "the lock file stays";
    EXPECT_EQ(
        testkit::RunInChildProcess([&] { return int(platform::AcquireInstallationLock(game.string())); }),
        int(platform::InstanceLockResult::Acquired));

    // A user who may not write the installation: the existing file still takes the lock; without
    // it (a read-only folder) there is no lock to take, and the start goes on with the named one.
    ::chmod(dir.Path().c_str(), 0755);
    ::chmod(game.c_str(), 0555);
    EXPECT_EQ(testkit::RunInChildProcess(
                  [&] { return int(platform::AcquireInstallationLock(game.string())); }, true),
              int(platform::InstanceLockResult::Acquired));
    fs::remove(lockFile);
    EXPECT_EQ(testkit::RunInChildProcess(
                  [&] { return int(platform::AcquireInstallationLock(game.string())); }, true),
              int(platform::InstanceLockResult::Failed));
    ::chmod(game.c_str(), 0755);
}

TEST(ProgramStart, AStartedProgramInheritsNoDescriptorOfTheClient)
{
    testkit::TempDir dir;
    const std::string listing = dir.File("fds.txt");
    // The program lists its own descriptors (its output among them) into the file.
    dir.Write("Lister.exe", "#!/bin/sh\nexec > '" + listing + "'\nls -l /proc/$$/fd\n");
    ::chmod(dir.File("Lister.exe").c_str(), 0755);
    // A descriptor some library opened without close-on-exec.
    dir.Write("held.dat", "x");
    const int held = ::open(dir.File("held.dat").c_str(), O_RDONLY);
    ASSERT_GE(held, 3);
    const int64_t pid = platform::StartProgramIn(dir.Path().string(), "Lister.exe", {});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 0);
    ::close(held);
    const std::string fds = dir.Read("fds.txt");
    EXPECT_NE(fds.find("fds.txt"), std::string::npos) << fds;
    EXPECT_EQ(fds.find("held.dat"), std::string::npos) << fds;
}

// The web engine's guard is named in the client's environment from its start, for the engine's
// helpers alone: a program the client starts gets neither the guard's variable nor the preload
// entries that name a descriptor of the client's, and keeps every other variable and entry.
TEST(ProgramStart, AStartedProgramGetsNothingOfTheWebEnginesGuard)
{
    testkit::TempDir dir;
    const std::string listing = dir.File("env.txt");
    dir.Write("Env.exe", "#!/bin/sh\nenv > '" + listing + "'\n");
    ::chmod(dir.File("Env.exe").c_str(), 0755);
    // "/proc/<pid>/fd/", in the child that starts the program.
    const auto own = [] { return "/proc/" + std::to_string(::getpid()) + "/fd/"; };
    const int status = testkit::RunInChildProcess(
        [&]
        {
            // In a child: the test program's own environment stays as it is. The other entries name
            // libraries the loader finds, so that the started shell runs as ever.
            ::setenv("LD_PRELOAD", (own() + "7:libm.so.6 " + own() + "12:libdl.so.2").c_str(), 1);
            ::setenv("CLIENT_WEB_ENGINE_OWNER", std::to_string(::getpid()).c_str(), 1);
            ::setenv("CLIENT_KEPT", "kept", 1);
            const int64_t pid = platform::StartProgramIn(dir.Path().string(), "Env.exe", {});
            return pid > 0 ? platform::WaitProgram(pid) : 100;
        });
    ASSERT_EQ(status, 0);
    const std::string env = "\n" + dir.Read("env.txt");
    EXPECT_NE(env.find("\nLD_PRELOAD=libm.so.6:libdl.so.2\n"), std::string::npos) << env;
    EXPECT_EQ(env.find("CLIENT_WEB_ENGINE_OWNER"), std::string::npos) << env;
    EXPECT_NE(env.find("\nCLIENT_KEPT=kept\n"), std::string::npos) << env;

    // A list of nothing but the guard goes with its variable.
    ASSERT_EQ(testkit::RunInChildProcess(
                  [&]
                  {
                      ::setenv("LD_PRELOAD", (own() + "7").c_str(), 1);
                      const int64_t pid = platform::StartProgramIn(dir.Path().string(), "Env.exe", {});
                      return pid > 0 ? platform::WaitProgram(pid) : 100;
                  }),
              0);
    EXPECT_EQ(dir.Read("env.txt").find("LD_PRELOAD"), std::string::npos) << dir.Read("env.txt");
}

TEST(ProgramStart, StartsOnlyPlainNamesThatExistWithArgumentsAsGiven)
{
    testkit::TempDir dir;
    std::string out = dir.File("args.txt");
    dir.Write("Ending.exe", "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > '" + out + "'\n");
    ::chmod(dir.File("Ending.exe").c_str(), 0755);

    int64_t pid = platform::StartProgramIn(dir.Path().string(), "Ending.exe", {"a b", "$(touch x)", ";"});
    ASSERT_GT(pid, 0);
    EXPECT_EQ(platform::WaitProgram(pid), 0);
    EXPECT_EQ(dir.Read("args.txt"), "[a b]\n[$(touch x)]\n[;]\n");
    EXPECT_FALSE(std::ifstream(dir.File("x")).good());

    EXPECT_EQ(platform::StartProgramIn(dir.Path().string(), "Updater.exe", {}), -1); // missing
    EXPECT_EQ(platform::StartProgramIn(dir.Path().string(), "../Ending.exe", {}), -1);
    EXPECT_EQ(platform::StartProgramIn("relative", "Ending.exe", {}), -1);
    dir.Write("plain.txt", "not a program");
    EXPECT_EQ(platform::StartProgramIn(dir.Path().string(), "plain.txt", {}), -1);
    EXPECT_FALSE(platform::ProgramFolder().empty());
    EXPECT_EQ(platform::ProgramFolder()[0], '/');
}

} // namespace
