// The registry's store file under every save: a temporary of the save's own, never a name another
// process may hold, and never a half-written file in the store's place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/registry/Registry.h"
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
              (std::set<std::string>{"registry.dat", "registry.dat.tmp", "registry.dat.tmp~", "mine.txt"}));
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
        ASSERT_EQ(Entries(dir.Path()), std::set<std::string>{"registry.dat"}) << "trial " << trial;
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
    EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"registry.dat"});
    EXPECT_TRUE(fs::is_empty(dir.Path() / "registry.dat"));
}

} // namespace
