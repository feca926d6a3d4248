#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "corelibs/tqcommon/tqIniFile.h"
#include "corelibs/tqcommon/tqString.h"
#include "corelibs/tqcommon/tqSystem.h"
#include "tests/kit/TempDir.h"

namespace fs = std::filesystem;

namespace
{

TEST(tqIniFile, LooksInTheWorkingFolderThenBesideTheExecutable)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cd(dir.Path());
    const std::string exeFolder = tqSystem::GetCurrentModuleDir();
    ASSERT_FALSE(exeFolder.empty());

    tqIniFile ini;
    // Found in neither place: false, and the path is in the working folder for later writes.
    EXPECT_FALSE(ini.Open("nowhere-config.ini"));
    EXPECT_EQ(ini.GetPath(), tqGetCurrentDirectory() + "nowhere-config.ini");

    dir.Write("CONFIG.INI", "[LOGIN]\r\nServer=10.0.0.1\r\n");
    EXPECT_TRUE(ini.Open("CONFIG.INI"));
    EXPECT_EQ(ini.GetPath(), tqGetCurrentDirectory() + "CONFIG.INI");

    // A name with a folder part is kept as it is, relative or not.
    EXPECT_FALSE(ini.Open("sub\\x.ini"));
    EXPECT_EQ(ini.GetPath(), "sub\\x.ini");

    // Present only beside the executable.
    const std::string beside = exeFolder + "tqIniFileTest-only-here.ini";
    {
        std::FILE* f = std::fopen(beside.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_TRUE(ini.Open("tqIniFileTest-only-here.ini"));
    EXPECT_EQ(ini.GetPath(), beside);
    fs::remove(beside);
}

TEST(tqIniFile, ReadsAndWritesThroughTheCurrentSection)
{
    testkit::TempDir dir;
    dir.Write("CONFIG.INI",
              "[LOGIN]\r\nServer=10.0.0.1\r\nPort=30800\r\nWindow=1\r\n[VIDEO]\r\nWidth=800\r\n");
    tqIniFile ini;
    ASSERT_TRUE(ini.Open(dir.File("CONFIG.INI")));
    ini.SetSection("login");
    EXPECT_EQ(ini.GetString("server", "x"), "10.0.0.1");
    EXPECT_EQ(ini.GetInt("PORT", 0), 30800);
    EXPECT_TRUE(ini.GetBool("Window", false));
    EXPECT_TRUE(ini.GetBool("Missing", true));

    int width = 5;
    EXPECT_TRUE(ini.GetInt("Width", width, "VIDEO"));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(ini.GetSection(), "VIDEO");
    std::string server = "default";
    EXPECT_TRUE(ini.GetString("Server", server, "")); // an empty section keeps the current one
    EXPECT_EQ(server, "default");
    EXPECT_EQ(ini.GetSection(), "VIDEO");

    EXPECT_TRUE(ini.SetInt("Height", -600, ""));
    EXPECT_TRUE(ini.SetString("Name", "abc", "NEW"));
    EXPECT_EQ(dir.Read("CONFIG.INI"),
              "[LOGIN]\r\nServer=10.0.0.1\r\nPort=30800\r\nWindow=1\r\n[VIDEO]\r\nWidth=800\r\n"
              "Height=-600\r\n[NEW]\r\nName=abc\r\n");

    // At most 1023 characters come back.
    const std::string longValue(1500, 'v');
    EXPECT_TRUE(ini.SetString("Long", longValue, "NEW"));
    std::string got;
    EXPECT_TRUE(ini.GetString("Long", got, "NEW"));
    EXPECT_EQ(got, longValue.substr(0, 1023));

    // A file the player made read-only is not written, and the write says so.
    ::chmod(dir.File("CONFIG.INI").c_str(), 0444);
    EXPECT_FALSE(ini.SetInt("Height", 1, "VIDEO"));
    EXPECT_FALSE(ini.SetString("Name", "x", "NEW"));
    int height = 0;
    EXPECT_TRUE(ini.GetInt("Height", height, "VIDEO"));
    EXPECT_EQ(height, -600);
}

} // namespace
