// The player's settings file under every write: concurrent writers, files that cannot be read or
// that the player made read-only, a byte-order mark, a file's mode and a symbolic link.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "platform/profile/Profile.h"
#include "tests/kit/ChildProcessRun.h"
#include "tests/kit/TempDir.h"

using namespace platform::profile;
namespace fs = std::filesystem;

namespace
{

std::set<std::string> Entries(const fs::path& folder)
{
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

unsigned int ModeOf(const std::string& path)
{
    struct stat st
    {
    };
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(ProfileFile, TwoWritersAtOnceNeverLoseTheKeysTheFileHeld)
{
    testkit::TempDir dir;
    const std::string path = dir.File("CONFIG.INI");
    std::string before;
    for (int s = 0; s < 3; ++s)
    {
        before += "[SECTION" + std::to_string(s) + "]\r\n";
        for (int k = 0; k < 25; ++k)
            before += "KEY" + std::to_string(k) + "=" + std::to_string(s * 100 + k) + "\r\n";
    }
    auto writer = [&](int who)
    {
        return [&, who]
        {
            for (int k = 0; k < 50; ++k)
                if (!WriteString(("WRITER" + std::to_string(who)).c_str(), ("K" + std::to_string(k)).c_str(),
                                 "value", path))
                    return 1;
            return 0;
        };
    };
    for (int trial = 0; trial < 12; ++trial)
    {
        dir.Write("CONFIG.INI", before);
        const pid_t first = ::fork();
        if (first == 0)
            ::_exit(writer(1)());
        const int second = writer(2)();
        int status = 0;
        ::waitpid(first, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0 && second == 0) << "trial " << trial;
        for (int s = 0; s < 3; ++s)
            for (int k = 0; k < 25; ++k)
                ASSERT_EQ(GetInt(("SECTION" + std::to_string(s)).c_str(), ("KEY" + std::to_string(k)).c_str(),
                                 -1, path),
                          s * 100 + k)
                    << "trial " << trial;
        ASSERT_EQ(Entries(dir.Path()), std::set<std::string>{"CONFIG.INI"}) << "trial " << trial;
    }
}

TEST(ProfileFile, AFileThatCannotBeReadIsLeftAsItIs)
{
    testkit::TempDir dir;
    const std::string original = "[VIDEO]\r\nSIZE_X=1024\r\n[SOUND]\r\nVOL_BGM=5\r\n";

    // A folder in the file's place.
    fs::create_directory(dir.Path() / "CONFIG.INI");
    int error = 0;
    EXPECT_FALSE(WriteString("SOUND", "VOL_BGM", "2", dir.File("CONFIG.INI"), &error));
    EXPECT_EQ(error, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "CONFIG.INI"));
    EXPECT_TRUE(fs::is_empty(dir.Path() / "CONFIG.INI"));

    // A file its user may write but not read (root included: the write runs as another user, in a
    // folder that user may write, where the file would be replaced if the read were taken as empty).
    fs::create_directory(dir.Path() / "shared");
    ::chmod((dir.Path() / "shared").c_str(), 0777);
    ::chmod(dir.Path().c_str(), 0755);
    dir.Write("shared/CONFIG.INI", original);
    const std::string shared = dir.File("shared/CONFIG.INI");
    ::chmod(shared.c_str(), 0222);
    if (::geteuid() == 0)
    {
        ASSERT_EQ(::chown(shared.c_str(), 65534, 65534), 0);
    }
    EXPECT_EQ(testkit::RunInChildProcess(
                  [&]
                  {
                      int e = 0;
                      return WriteString("SOUND", "VOL_BGM", "2", shared, &e) ? 1 : e == EACCES ? 0 : 2;
                  },
                  true),
              0);
    ::chmod(shared.c_str(), 0644);
    EXPECT_EQ(dir.Read("shared/CONFIG.INI"), original);
    EXPECT_EQ(Entries(dir.Path() / "shared"), std::set<std::string>{"CONFIG.INI"});
}

TEST(ProfileFile, AByteOrderMarkIsSkippedOnReadingAndKeptOnWriting)
{
    testkit::TempDir dir;
    const std::string bom = "\xEF\xBB\xBF";
    dir.Write("CONFIG.INI", bom + "[VIDEO]\r\nFULLSCREEN=FALSE\r\nSIZE_X=1024\r\n[SOUND]\r\nVOL_BGM=5\r\n");
    const std::string path = dir.File("CONFIG.INI");
    EXPECT_EQ(GetString("VIDEO", "FULLSCREEN", "", path), "FALSE");
    EXPECT_EQ(GetInt("VIDEO", "SIZE_X", 0, path), 1024);
    EXPECT_EQ(GetIntFromText("VIDEO", "SIZE_X", 0, bom + "[VIDEO]\nSIZE_X=800\n"), 800);

    ASSERT_TRUE(WriteString("VIDEO", "SIZE_X", "1280", path));
    ASSERT_TRUE(WriteString("video", "SIZE_Y", "1024", path));
    EXPECT_EQ(dir.Read("CONFIG.INI"),
              bom + "[VIDEO]\r\nFULLSCREEN=FALSE\r\nSIZE_X=1280\r\nSIZE_Y=1024\r\n[SOUND]\r\nVOL_BGM=5\r\n");
}

TEST(ProfileFile, KeepsTheModeLeavesAReadOnlyFileAndWritesThroughALink)
{
    testkit::TempDir dir;
    const std::string original = "[SOUND]\r\nVOL_BGM=5\r\n";
    struct Case
    {
        unsigned int mode;
        bool written;
    } cases[] = {{0444, false}, {0400, false}, {0640, true}, {0600, true}, {0664, true}};
    for (const Case& c : cases)
    {
        dir.Write("CONFIG.INI", original);
        const std::string path = dir.File("CONFIG.INI");
        ::chmod(path.c_str(), c.mode);
        int error = 0;
        EXPECT_EQ(WriteString("SOUND", "VOL_BGM", "2", path, &error), c.written) << std::oct << c.mode;
        EXPECT_EQ(error, c.written ? 0 : EACCES) << std::oct << c.mode;
        EXPECT_EQ(ModeOf(path), c.mode) << std::oct << c.mode;
        EXPECT_EQ(dir.Read("CONFIG.INI"), c.written ? "[SOUND]\r\nVOL_BGM=2\r\n" : original)
            << std::oct << c.mode;
        EXPECT_EQ(Entries(dir.Path()), std::set<std::string>{"CONFIG.INI"});
        ::chmod(path.c_str(), 0644);
    }

    // A link, relative and through a second link, to a file in another folder: the link stays and
    // the file it leads to takes the write.
    dir.Write("keep/settings.ini", original);
    ::chmod(dir.File("keep/settings.ini").c_str(), 0640);
    fs::create_directory(dir.Path() / "game");
    fs::create_symlink("../keep/settings.ini", dir.Path() / "game" / "middle.ini");
    fs::create_symlink("middle.ini", dir.Path() / "game" / "CONFIG.INI");
    ASSERT_TRUE(WriteString("SOUND", "VOL_BGM", "3", dir.File("game/CONFIG.INI")));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "game" / "CONFIG.INI"));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "game" / "middle.ini"));
    EXPECT_EQ(dir.Read("keep/settings.ini"), "[SOUND]\r\nVOL_BGM=3\r\n");
    EXPECT_EQ(ModeOf(dir.File("keep/settings.ini")), 0640u);
    EXPECT_EQ(Entries(dir.Path() / "keep"), std::set<std::string>{"settings.ini"});
    EXPECT_EQ(Entries(dir.Path() / "game"), (std::set<std::string>{"CONFIG.INI", "middle.ini"}));

    // A link to a file not there yet: the file is made at the link's target.
    fs::create_symlink("../keep/new.ini", dir.Path() / "game" / "NEW.INI");
    ASSERT_TRUE(WriteString("A", "k", "1", dir.File("game/NEW.INI")));
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "game" / "NEW.INI"));
    EXPECT_EQ(dir.Read("keep/new.ini"), "[A]\r\nk=1\r\n");
}

} // namespace
