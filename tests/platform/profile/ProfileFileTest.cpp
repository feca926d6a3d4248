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
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileFile.h"
#include "tests/kit/ChildProcessRun.h"
#include "tests/kit/SlowFsync.h"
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

// Many edits at once make the file that the same WriteString calls one by one make (the oracle),
// with one flush to the disk where the calls take one each; edits that change nothing write
// nothing.
TEST(ProfileFile, ManyEditsMakeWhatTheSameWritesMakeOneByOneWithOneFlush)
{
    testkit::TempDir dir;
    const std::string start = "; the player's note\r\n[VIDEO]\r\nSIZE_X=1024\r\n\r\n[SOUND]\r\nVOL_BGM=5\r\n"
                              "[OPTION]\r\nKEY0=2\r\n";
    struct Case
    {
        const char* name;
        std::vector<ProfileEdit> edits;
    };
    std::vector<Case> cases = {
        {"change, add, new section",
         {{"VIDEO", "SIZE_X", "1280"}, {"video", "SIZE_Y", "720"}, {"USER", "A", "1"}}},
        {"the same key twice", {{"SOUND", "VOL_BGM", "1"}, {"SOUND", "VOL_BGM", "2"}}},
        {"add then remove a section",
         {{"NEW", "K", "v"}, {"OPTION", "KEY1", "3"}, {"NEW", nullptr, nullptr}}},
        {"remove a key, then write it again", {{"VIDEO", "SIZE_X", nullptr}, {"VIDEO", "SIZE_X", "800"}}},
        {"thirty keys", {}},
    };
    for (int i = 0; i < 30; ++i)
        cases.back().edits.push_back({"OPTION", i % 2 ? "KEY1" : "KEY2", i % 3 ? "7" : "8"});
    for (const Case& c : cases)
    {
        dir.Write("oracle.ini", start);
        for (const ProfileEdit& e : c.edits)
            ASSERT_TRUE(WriteString(e.section, e.key, e.value, dir.File("oracle.ini"))) << c.name;
        dir.Write("CONFIG.INI", start);
        testkit::SlowFsync flushes(std::chrono::milliseconds(0));
        ASSERT_TRUE(WriteStrings(c.edits, dir.File("CONFIG.INI"))) << c.name;
        EXPECT_EQ(flushes.Calls(), 1) << c.name;
        EXPECT_EQ(dir.Read("CONFIG.INI"), dir.Read("oracle.ini")) << c.name;
    }

    // Nothing to change: no write, and no file made where there was none.
    dir.Write("CONFIG.INI", start);
    testkit::SlowFsync flushes(std::chrono::milliseconds(0));
    EXPECT_TRUE(WriteStrings({{"NONE", "K", nullptr}, {"NONE", nullptr, nullptr}}, dir.File("CONFIG.INI")));
    EXPECT_TRUE(WriteStrings({{"NONE", "K", nullptr}}, dir.File("missing.ini")));
    EXPECT_EQ(flushes.Calls(), 0);
    EXPECT_FALSE(fs::exists(dir.Path() / "missing.ini"));
    // A null section fails the lot, as it fails one write.
    int error = 0;
    EXPECT_FALSE(
        WriteStrings({{"VIDEO", "SIZE_X", "1"}, {nullptr, "K", "v"}}, dir.File("CONFIG.INI"), &error));
    EXPECT_EQ(error, EINVAL);
    EXPECT_EQ(dir.Read("CONFIG.INI"), start);
}

// A run killed in the middle of a write leaves its temporary beside the file's target; the start
// that holds the installation's lock takes exactly those, and nothing that only looks like one.
TEST(ProfileFile, LeftoverTemporariesOfTheTargetGoAndNothingElse)
{
    testkit::TempDir dir;
    fs::create_directory(dir.Path() / "game");
    fs::create_directory(dir.Path() / "keep");
    dir.Write("keep/settings.ini", "[SOUND]\r\nVOL_BGM=5\r\n");
    fs::create_symlink("../keep/settings.ini", dir.Path() / "game" / "CONFIG.INI");
    const std::set<std::string> leftovers = {"settings.ini.aB3xY9.tmp~", "settings.ini.000000.tmp~",
                                             "settings.ini.ZZZZZZ.tmp~"};
    const std::set<std::string> kept = {
        "settings.ini",
        "settings.ini.aB3xY.tmp~",    // five letters
        "settings.ini.aB3xY9Q.tmp~",  // seven
        "settings.ini.aB3-Y9.tmp~",   // not a letter or digit
        "settings.ini.aB3xY9.tmp",    // another ending
        "settings.ini.aB3xY9.tmp~.1", // the player's copy
        "other.ini.aB3xY9.tmp~",      // another file's temporary
        "Settings.ini.aB3xY9.tmp~",   // another name in a folder that tells case
        "xsettings.ini.aB3xY9.tmp~",
    };
    for (const std::string& name : leftovers)
        dir.Write("keep/" + name, "[SOUND]\r\nVOL");
    for (const std::string& name : kept)
        if (name != "settings.ini")
            dir.Write("keep/" + name, "the player's");
    // A folder and a link of the very name, and a name that is ours but beside the link, not the target.
    fs::create_directory(dir.Path() / "keep" / "settings.ini.folder.tmp~");
    fs::create_directory(dir.Path() / "keep" / "settings.ini.Fo1der.tmp~");
    fs::create_symlink("settings.ini", dir.Path() / "keep" / "settings.ini.Link00.tmp~");
    dir.Write("game/CONFIG.INI.aB3xY9.tmp~", "not beside the target");

    EXPECT_EQ(RemoveLeftoverTemporaries(dir.File("game/CONFIG.INI")), int(leftovers.size()));
    std::set<std::string> expected = kept;
    expected.insert({"settings.ini.folder.tmp~", "settings.ini.Fo1der.tmp~", "settings.ini.Link00.tmp~"});
    EXPECT_EQ(Entries(dir.Path() / "keep"), expected);
    EXPECT_EQ(Entries(dir.Path() / "game"), (std::set<std::string>{"CONFIG.INI", "CONFIG.INI.aB3xY9.tmp~"}));
    EXPECT_EQ(dir.Read("keep/settings.ini"), "[SOUND]\r\nVOL_BGM=5\r\n");
}

} // namespace
