#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/SettingsSave.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/SlowFsync.h"
#include "tests/kit/TempDir.h"

namespace
{

std::vector<std::string> LinesWith(const std::string& text, const std::string& fragment)
{
    std::vector<std::string> found;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        if (line.find(fragment) != std::string::npos)
            found.push_back(line);
        start = end + 1;
    }
    return found;
}

// A save that fails is logged with the path and the reason, one line for the keys of one save
// that fail alike, and said in the chat once in the run.
TEST(SettingsSave, AFailedSaveIsLoggedWithThePathAndSaidOnceInTheChat)
{
    testkit::TempDir dir;
    const std::string savedPath = ConfigIniPath;
    ASSERT_TRUE(DefaultLogger.Create(dir.File("Log.txt")));
    testkit::MessageLogHook chat;

    std::filesystem::create_directory(dir.Path() / "CONFIG.INI");
    ConfigIniPath = dir.File("CONFIG.INI");
    EXPECT_FALSE(SaveSetting("SOUND", "VOL_BGM", "2"));
    EXPECT_FALSE(SaveSetting("SOUND", "VOL_EFFECT", "3"));
    ConfigIniPath = dir.File("good.ini");
    EXPECT_TRUE(SaveSetting("SOUND", "VOL_BGM", "2"));
    dir.Write("readonly.ini", "[SOUND]\r\nVOL_BGM=5\r\n");
    ::chmod(dir.File("readonly.ini").c_str(), 0444);
    ConfigIniPath = dir.File("readonly.ini");
    EXPECT_FALSE(SaveSetting("SOUND", "VOL_BGM", "2"));
    ConfigIniPath = savedPath;
    DefaultLogger.Close();

    const std::vector<std::string> logged = LinesWith(dir.Read("Log.txt"), "settings not saved");
    ASSERT_EQ(logged.size(), 2u) << dir.Read("Log.txt");
    EXPECT_NE(logged[0].find(dir.File("CONFIG.INI") + ": " + std::strerror(EISDIR)), std::string::npos)
        << logged[0];
    EXPECT_NE(logged[1].find(dir.File("readonly.ini") + ": " + std::strerror(EACCES)), std::string::npos)
        << logged[1];
    ASSERT_EQ(chat.lines.size(), 1u);
    EXPECT_EQ(chat.lines[0].first, "The settings could not be saved.");
    EXPECT_EQ(chat.lines[0].second, 17);
    EXPECT_EQ(dir.Read("readonly.ini"), "[SOUND]\r\nVOL_BGM=5\r\n");
}

// A batch keeps its saves until its outermost end, then writes what the same saves one by one
// write (the oracle), with one flush; a save from another thread meanwhile is not held back.
TEST(SettingsSave, ABatchWritesItsSavesOnceAtItsOutermostEnd)
{
    testkit::TempDir dir;
    const std::string savedPath = ConfigIniPath;
    const std::string start = "[VIDEO]\r\nSIZE_X=1024\r\n[UNIONPARTY]\r\nALPHA=50\r\n[OPTION]\r\nKEY0=2\r\n";
    struct Save
    {
        const char* section;
        const char* key;
        const char* value;
    };
    const Save outer[] = {
        {"VIDEO", "SIZE_X", "1280"}, {"SOUND", "VOL_BGM", "3"}, {"OPTION", "KEY0", nullptr}};
    const Save inner[] = {
        {"UNIONPARTY", nullptr, nullptr}, {"OPTION", "KEY1", "33"}, {"SOUND", "VOL_BGM", "4"}};
    dir.Write("oracle.ini", start);
    // The other thread's save is in the file before the batch reads it.
    ASSERT_TRUE(platform::profile::WriteString("THREAD", "K", "1", dir.File("oracle.ini")));
    for (const Save& s : outer)
        ASSERT_TRUE(platform::profile::WriteString(s.section, s.key, s.value, dir.File("oracle.ini")));
    for (const Save& s : inner)
        ASSERT_TRUE(platform::profile::WriteString(s.section, s.key, s.value, dir.File("oracle.ini")));

    dir.Write("CONFIG.INI", start);
    ConfigIniPath = dir.File("CONFIG.INI");
    testkit::SlowFsync flushes(std::chrono::milliseconds(0));
    {
        SettingsBatch batch;
        for (const Save& s : outer)
            EXPECT_TRUE(SaveSetting(s.section, s.key, s.value));
        {
            SettingsBatch nested;
            for (const Save& s : inner)
                EXPECT_TRUE(SaveSetting(s.section, s.key, s.value));
        }
        EXPECT_EQ(dir.Read("CONFIG.INI"), start) << "a nested batch's end writes nothing";
        std::thread([] { SaveSetting("THREAD", "K", "1"); }).join();
        EXPECT_EQ(platform::profile::GetString("THREAD", "K", "", ConfigIniPath), "1");
        EXPECT_EQ(flushes.Calls(), 1);
    }
    EXPECT_EQ(flushes.Calls(), 2);
    ConfigIniPath = savedPath;
    EXPECT_EQ(dir.Read("CONFIG.INI"), dir.Read("oracle.ini"));
}

// A batch of many keys that cannot be written: one log line with the path and the reason, the
// chat line once in the run, the file as it was. "Once in the run" is the process's, and another
// test of this program may have used it up: the saves run in a fresh run of the test program (the
// death tests' "threadsafe" style starts the program anew), which exits 0 when all holds.
int FailedBatchInAFreshRun()
{
    testkit::TempDir dir;
    const std::string text = "[OPTION]\r\nKEY0=2\r\n";
    dir.Write("CONFIG.INI", text);
    ::chmod(dir.File("CONFIG.INI").c_str(), 0444);
    if (!DefaultLogger.Create(dir.File("Log.txt")))
        return 10;
    testkit::MessageLogHook chat;
    ConfigIniPath = dir.File("CONFIG.INI");
    for (int save = 0; save < 2; ++save)
    {
        SettingsBatch batch;
        for (int i = 0; i < 30; ++i)
            SaveSetting("OPTION", ("KEY" + std::to_string(i)).c_str(), "7");
    }
    DefaultLogger.Close();

    const std::vector<std::string> logged = LinesWith(dir.Read("Log.txt"), "settings not saved");
    std::fprintf(stderr, "log:\n%s\n", dir.Read("Log.txt").c_str());
    if (logged.size() != 1)
        return 11;
    if (logged[0].find(dir.File("CONFIG.INI") + ": " + std::strerror(EACCES)) == std::string::npos)
        return 12;
    if (chat.lines.size() != 1 || chat.lines[0].second != 17)
        return 13;
    if (dir.Read("CONFIG.INI") != text)
        return 14;
    return 0;
}

TEST(SettingsSave, AFailedBatchIsLoggedOnceAndSaidOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(FailedBatchInAFreshRun()), ::testing::ExitedWithCode(0), "");
}

} // namespace
