// The registry's store file under every save: a temporary of the save's own, never a name another
// process may hold, never a half-written file in the store's place, and never a live save's
// temporary taken for a leftover.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "platform/registry/Registry.h"
#include "tests/kit/ChildProcessRun.h"
#include "tests/kit/SlowFsync.h"
#include "tests/kit/TempDir.h"

namespace fs = std::filesystem;

namespace
{

using platform::RegRoot;

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

bool SetNumber(const std::string& key, int i)
{
    const uint32_t value = uint32_t(i);
    return platform::RegCreateKey(RegRoot::CurrentUser, key) &&
           platform::RegSetValue(RegRoot::CurrentUser, key, "V" + std::to_string(i), platform::kRegDword,
                                 &value, sizeof value);
}

// Every value the key holds in the store file as it is now (read afresh).
int ValuesOf(const std::string& key)
{
    platform::SetRegistryFile(platform::RegistryFile());
    std::vector<std::string> names;
    return platform::RegValueNames(RegRoot::CurrentUser, key, &names) ? int(names.size()) : -1;
}

class RegistryStore : public ::testing::Test
{
protected:
    void SetUp() override { platform::SetRegistryFile(dir.File("registry.dat")); }
    void TearDown() override { platform::SetRegistryFile(""); }
    testkit::TempDir dir;
};

// Another program's file, or a link to the player's, under the name the store once wrote through:
// neither is written, followed or removed.
TEST_F(RegistryStore, AFileNamedLikeAnOldTemporaryIsNotTouched)
{
    dir.Write("registry.dat.tmp", "someone else's");
    dir.Write("mine.txt", "the player's");
    fs::create_symlink("mine.txt", dir.Path() / "registry.dat.tmp~");
    ASSERT_TRUE(SetNumber("Software\\Game", 1));
    ASSERT_TRUE(SetNumber("Software\\Game", 2));
    EXPECT_EQ(dir.Read("registry.dat.tmp"), "someone else's");
    EXPECT_EQ(dir.Read("mine.txt"), "the player's");
    EXPECT_EQ(Entries(dir.Path()),
              (std::set<std::string>{"registry.dat", "registry.dat.lock", "registry.dat.tmp",
                                     "registry.dat.tmp~", "mine.txt"}));
    EXPECT_EQ(ValuesOf("Software\\Game"), 2);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(dir.File("registry.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Two processes save at once, again and again: every save is done, the store is the last one
// whole, and no temporary is left.
TEST_F(RegistryStore, TwoProcessesSavingAtOnceEachSaveWhole)
{
    constexpr int kSaves = 60;
    for (int trial = 0; trial < 4; ++trial)
    {
        fs::remove(dir.Path() / "registry.dat");
        platform::SetRegistryFile(dir.File("registry.dat"));
        auto saver = [](const std::string& key)
        {
            for (int i = 0; i < kSaves; ++i)
                if (!SetNumber(key, i))
                    return 1;
            return 0;
        };
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(saver("Software\\First"));
        const int second = saver("Software\\Second");
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial;
        ASSERT_EQ(second, 0) << "trial " << trial;
        ASSERT_EQ(Entries(dir.Path()), (std::set<std::string>{"registry.dat", "registry.dat.lock"}))
            << "trial " << trial;
        // The last save's store, whole: all of its saver's values (and what that saver had read
        // of the other's).
        const int first = ValuesOf("Software\\First"), last = ValuesOf("Software\\Second");
        EXPECT_TRUE(first == kSaves || last == kSaves) << "trial " << trial << ": " << first << " " << last;
    }
}

// A store that cannot be replaced (a folder in its place) fails the save and leaves nothing behind.
TEST_F(RegistryStore, AFailedSaveLeavesNoTemporary)
{
    fs::create_directory(dir.Path() / "registry.dat");
    EXPECT_FALSE(SetNumber("Software\\Game", 1));
    EXPECT_EQ(Entries(dir.Path()), (std::set<std::string>{"registry.dat", "registry.dat.lock"}));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "registry.dat"));
}

// What a client killed in the middle of a save leaves beside the store goes, and nothing that only
// looks like it; while another process holds the store's lock (a live save), nothing goes.
TEST_F(RegistryStore, LeftoversOfAKilledSaveGoUnlessASaveIsLive)
{
    const std::set<std::string> leftovers = {"registry.dat.aB3xY9.tmp~", "registry.dat.000000.tmp~"};
    const std::set<std::string> kept = {
        "registry.dat",
        "registry.dat.aB3xY.tmp~",    // five letters
        "registry.dat.aB3xY9Q.tmp~",  // seven
        "registry.dat.aB3xY9.tmp",    // no "~"
        "registry.dat.aB3xY9.tmp~.1", // something after it
        "other.dat.aB3xY9.tmp~",      // another file's temporary
    };
    for (const std::string& name : leftovers)
        dir.Write(name, "K 30");
    for (const std::string& name : kept)
        dir.Write(name, "someone else's");
    fs::create_directory(dir.Path() / "registry.dat.Folder.tmp~");
    fs::create_symlink("registry.dat", dir.Path() / "registry.dat.Link00.tmp~");
    std::set<std::string> all = kept;
    all.insert({"registry.dat.Folder.tmp~", "registry.dat.Link00.tmp~"});
    all.insert(leftovers.begin(), leftovers.end());

    // The lock a save holds, taken the way the system's flock(1) would, by another process than
    // the one that cleans up.
    const int held = ::open(dir.File("registry.dat.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(testkit::RunInChildProcess([] { return platform::RemoveRegistryLeftovers(); }), 0);
    all.insert("registry.dat.lock");
    EXPECT_EQ(Entries(dir.Path()), all);
    ::close(held);

    EXPECT_EQ(testkit::RunInChildProcess([] { return platform::RemoveRegistryLeftovers(); }),
              int(leftovers.size()));
    for (const std::string& name : leftovers)
        all.erase(name);
    EXPECT_EQ(Entries(dir.Path()), all);
    EXPECT_EQ(dir.Read("registry.dat"), "someone else's");
}

// A start of another client cleans up again and again while this one saves on a slow disk: it
// never takes the temporary of a save in flight, so every save is done.
TEST_F(RegistryStore, ACleanUpBesideALiveSaveTakesNothingOfIt)
{
    constexpr int kSaves = 15;
    const pid_t saver = ::fork();
    if (saver == 0)
    {
        testkit::SlowFsync disk(std::chrono::milliseconds(10));
        int failed = 0;
        for (int i = 0; i < kSaves; ++i)
            failed += SetNumber("Software\\Game", i) ? 0 : 1;
        ::_exit(failed);
    }
    int status = 0, removed = 0;
    while (::waitpid(saver, &status, WNOHANG) == 0)
    {
        removed += platform::RemoveRegistryLeftovers();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves failed";
    EXPECT_EQ(removed, 0);
    EXPECT_EQ(ValuesOf("Software\\Game"), kSaves);
}

} // namespace
