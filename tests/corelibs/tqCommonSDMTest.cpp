/*
 * Tests tqCommonSDM start-up and shutdown. Init reads tqConfig.cfg from the home folder given to
 * SetHomeDir, moves the working directory there or to a ChangeDirectory target, applies the
 * logging, registry-prefix and key settings, and installs the crash handler. TearDown restores
 * every global these tests touch, so each test starts from the same state. ScopedWorkingDir pins
 * the working directory to the temp folder and puts it back when the fixture ends.
 */
#include "corelibs/tqcommon/tqCommonSDM.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "corelibs/tqcommon/MiniDumper.h"
#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqEnc.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqRegKey.h"
#include "platform/crash/CrashHandler.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"

namespace
{

// Runs Init with the home folder set to a test folder and undoes everything afterwards.
class tqCommonSDMTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        tqCommonSDM::Shutdown();
        DefaultLogger.Close();
        // Mask 3 is what a start without settings leaves, as WithoutSettingsNoLogFile checks.
        DefaultLogger.SetLevelMask(3);
        GlobalConfig.Clear();
        MiniDumperResetForTest();
        platform::UninstallCrashHandler();
        tqEncUtil::ResetBuiltinKeys();
        tqRegKey::SetDefaultRoot(TQ_HKEY_LOCAL_MACHINE, "Software\\TQ\\");
        tqCommonSDM::SetHomeDir("");
    }

    testkit::TempDir m_dir;
    // Members are destroyed in reverse order, so the working directory is restored before the temp
    // folder is removed.
    testkit::ScopedWorkingDir m_cwd{std::filesystem::temp_directory_path()};
};

TEST_F(tqCommonSDMTest, SettingsAreReadAtStartUp)
{
    // LogDefaultListener=1 opens Log.txt in the home folder and LogLevel sets the mask.
    // RegDefaultKeyparentName becomes the registry prefix, and SeedKey goes to the key settings.
    m_dir.Write("bin/tqConfig.cfg", "[tqCommon]\r\nLogDefaultListener=1\r\nLogLevel=15\r\n"
                                    "RegDefaultKeyparentName=Software\\Test\\\r\n"
                                    "SeedKey=000102030405060708090A0B0C0D0E0F\r\n");
    // Init changes into the home folder, which is why current_path becomes bin.
    tqCommonSDM::SetHomeDir(m_dir.File("bin/"));
    EXPECT_TRUE(tqCommonSDM::Init(true));
    EXPECT_TRUE(tqCommonSDM::IsInitialized());
    EXPECT_TRUE(GlobalConfig.IsLoaded());
    EXPECT_EQ(std::filesystem::current_path(), m_dir.Path() / "bin");
    EXPECT_EQ(tqRegKey::GetDefaultPrefix(), "Software\\Test\\");
    EXPECT_TRUE(platform::IsCrashHandlerInstalled());
    // A second Init returns false and reloads nothing.
    EXPECT_FALSE(tqCommonSDM::Init(true)); // a second call changes nothing

    EXPECT_TRUE(tqCommonSDM::Shutdown());
    // Only the first Shutdown returns true.
    EXPECT_FALSE(tqCommonSDM::Shutdown());
    // Printing after Shutdown still reaches Log.txt, so Shutdown leaves the logger open until
    // Close.
    DefaultLogger.Print(TQLOG_ERROR, "after shutdown");
    DefaultLogger.Close();
    std::string log = m_dir.Read("bin/Log.txt");
    EXPECT_NE(log.find("****************tqCommonSDM::Init****************"), std::string::npos);
    EXPECT_NE(log.find("****************tqCommonSDM::Init End****************"), std::string::npos);
    EXPECT_NE(log.find("CPU Vendor"), std::string::npos);
    EXPECT_NE(log.find("after shutdown"), std::string::npos);
}

TEST_F(tqCommonSDMTest, WithoutSettingsNoLogFile)
{
    tqCommonSDM::SetHomeDir(m_dir.File("bin/"));
    std::filesystem::create_directories(m_dir.Path() / "bin");
    // Without tqConfig.cfg no log listener is opened and the level mask stays at 3.
    tqCommonSDM::Init(true);
    EXPECT_FALSE(GlobalConfig.IsLoaded());
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "bin/Log.txt"));
    EXPECT_EQ(DefaultLogger.GetLevelMask(), 3);
}

TEST_F(tqCommonSDMTest, ChangeDirectoryMovesTheHome)
{
    std::filesystem::create_directories(m_dir.Path() / "data");
    // The backslashed relative target resolves against the home folder to data. LogDefaultListener
    // is read as a bool, and "True" counts as false.
    m_dir.Write("bin/tqConfig.cfg", "[tqCommon]\nChangeDirectory=..\\data\\\nLogDefaultListener=True\n");
    tqCommonSDM::SetHomeDir(m_dir.File("bin/"));
    tqCommonSDM::Init(true);
    EXPECT_EQ(std::filesystem::current_path(), m_dir.Path() / "data");
    // The home is kept with a trailing '/'.
    EXPECT_EQ(tqCommonSDM::GetHomeDir().back(), '/');
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "data/Log.txt")); // "True" is not true
}

TEST_F(tqCommonSDMTest, MissingChangeDirectoryIsIgnored)
{
    // A target that does not exist leaves the working directory at the home, while the other
    // settings still apply.
    m_dir.Write("bin/tqConfig.cfg", "[tqCommon]\nChangeDirectory=nowhere/at/all\nLogDefaultListener=1\n");
    tqCommonSDM::SetHomeDir(m_dir.File("bin/"));
    tqCommonSDM::Init(true);
    EXPECT_EQ(std::filesystem::current_path(), m_dir.Path() / "bin");
    EXPECT_TRUE(std::filesystem::exists(m_dir.Path() / "bin/Log.txt"));
}

} // namespace
