#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "shell/ConfigIni.h"
#include "shell/SettingsSave.h"
#include "tests/kit/MessageLogHook.h"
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

} // namespace
