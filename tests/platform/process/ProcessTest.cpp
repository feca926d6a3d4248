#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/process/InstanceLock.h"
#include "platform/process/ProgramStart.h"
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
