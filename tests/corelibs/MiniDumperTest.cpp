/*
 * Tests the crash reporter: its report settings, its exception texts and its handling of real
 * crashes. Install chooses the report mode from the [tqCommon] keys of the global configuration,
 * and the setters can also set it. ConfigGuard clears that configuration and the dumper's state at
 * scope end, so the settings do not leak between tests. In each crash test, a death-test child
 * installs the handler and faults, and it must still die by SIGSEGV. The parent then reads the
 * dump, report and log that the handler left in a temporary folder.
 */
#include "corelibs/tqcommon/MiniDumper.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "platform/crash/CrashHandler.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"

namespace
{

struct ConfigGuard
{
    ~ConfigGuard()
    {
        GlobalConfig.Clear();
        MiniDumperResetForTest();
    }
};

// Starts from an empty configuration, so keys from an earlier load cannot change the chosen mode.
void LoadConfig(const std::string& text)
{
    GlobalConfig.Clear();
    GlobalConfig.Load(text.data(), static_cast<int>(text.size()), false);
}

TEST(MiniDumperTest, ReportSettings)
{
    ConfigGuard guard;
    LoadConfig("[tqCommon]\nMiniDumperReport_MailServer=mail.example\nMiniDumperReport_MailAddress=a@b\n"
               "MiniDumperReport_ip=10.0.0.1\nMiniDumperReport_pw=secret\n");
    // A mail server key selects mail mode, and the server and address fill text slots 0 and 1.
    EXPECT_TRUE(MiniDumper::Install());
    EXPECT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_MAIL);
    EXPECT_EQ(MiniDumper::GetReportText(0), "mail.example");
    EXPECT_EQ(MiniDumper::GetReportText(1), "a@b");
    EXPECT_EQ(MiniDumper::GetReportText(2), ""); // a missing secondary key reads as empty
    EXPECT_NE(MiniDumper::GetReportName().find('_'), std::string::npos);

    MiniDumperResetForTest();
    // A mail server key with an empty value does not select mail mode.
    LoadConfig("[tqCommon]\nMiniDumperReport_MailServer=\n");
    MiniDumper::Install();
    EXPECT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_NONE);

    MiniDumperResetForTest();
    // The upload keys alone, without a mail server, select upload mode, and slot 2 holds the
    // password.
    LoadConfig("[tqCommon]\nMiniDumperReport_ip=10.0.0.1\nMiniDumperReport_id=me\nMiniDumperReport_pw=pw\n");
    MiniDumper::Install();
    EXPECT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_UPLOAD);
    EXPECT_EQ(MiniDumper::GetReportText(2), "pw");

    MiniDumperResetForTest();
    GlobalConfig.Clear();
    MiniDumper::Install();
    EXPECT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_NONE); // no settings: nothing is sent
}

TEST(MiniDumperTest, SettersReportSuccess)
{
    ConfigGuard guard;
    // The upload setter reports success, while the mail setter fails on an empty second argument
    // and leaves no report mode.
    EXPECT_TRUE(MiniDumper::SetUploadReport("me", "host", "acct", "pw", "dir", 0));
    EXPECT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_UPLOAD);
    EXPECT_FALSE(MiniDumper::SetMailReport("me", "", "to", "subj", "msg", 0));
    EXPECT_EQ(MiniDumper::GetReportMode(), MiniDumper::REPORT_NONE);
    MiniDumper::SetReportText(2, "subject");
    MiniDumper::SetReportText(4, "ignored");
    EXPECT_EQ(MiniDumper::GetReportText(2), "subject");
    MiniDumper::SetVersion(0x01020304u);
    EXPECT_EQ(MiniDumper::GetVersion(), "1.2.3.4");
}

TEST(MiniDumperTest, ExceptionTexts)
{
    platform::CrashInfo info;
    EXPECT_EQ(MiniDumper::ExceptionText(nullptr), "ExceptionInfo NULL");
    // Default-built info with no exception code reads the same as a null pointer.
    EXPECT_EQ(MiniDumper::ExceptionText(&info), "ExceptionInfo NULL");
    info.exceptionCode = 0xC0000005u;
    // An rfind from position 0 that returns 0 checks that the text starts with this prefix.
    EXPECT_EQ(MiniDumper::ExceptionText(&info).rfind("EXCEPTION_ACCESS_VIOLATION-", 0), 0u);
    EXPECT_NE(MiniDumper::ExceptionText(&info).find("[0xC0000005]"), std::string::npos);
    EXPECT_EQ(MiniDumper::ExceptionCodeText(0xC000013Au), "CONTROL_C_EXIT [0xC000013A]");
    EXPECT_EQ(MiniDumper::ExceptionCodeText(0x12345678u), "Unknown [0x12345678]");
    // Maps the POSIX signal to the exception code whose text is checked above.
    EXPECT_EQ(platform::ExceptionCodeOf(SIGSEGV, 0), 0xC0000005u);
}

// A crash in a child process leaves the dump, the report and a block in the log.
TEST(MiniDumperTest, CrashInChildLeavesDumpReportAndLog)
{
    testkit::TempDir dir;
    const std::string folder = dir.Path().string();
    // The fast style forks the child straight from this test, so the child keeps the test's state.
    GTEST_FLAG_SET(death_test_style, "fast");
    // If the handler swallowed the signal, the child would reach _Exit(0), and the check for death
    // by SIGSEGV would fail.
    EXPECT_EXIT(
        {
            DefaultLogger.Create(folder + "/Log.txt");
            DefaultLogger.SetLevelMask(3);
            MiniDumperSetDumpFolderForTest(folder);
            MiniDumper::SetUploadReport("player", "127.0.0.1", "account", "hunter2", "dumps", 0);
            MiniDumper::Install();
            std::raise(SIGSEGV);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");

    // The dump and report take their names from the test executable.
    std::string dump = dir.Read("test_corelibs.dmp");
    EXPECT_EQ(dump.rfind("TQDUMP 1\n", 0), 0u);
    EXPECT_NE(dump.find("EXCEPTION_ACCESS_VIOLATION"), std::string::npos);
    EXPECT_NE(dump.find("player"), std::string::npos);
    std::string report = dir.Read("test_corelibs.rpt");
    EXPECT_NE(report.find("Exception EXCEPTION_ACCESS_VIOLATION"), std::string::npos);
    EXPECT_NE(report.find("test_corelibs.dmp"), std::string::npos);
    std::string log = dir.Read("Log.txt");
    EXPECT_NE(log.find("----------------MiniDumper!----------------"), std::string::npos);
    EXPECT_NE(log.find("MiniDumper save dump file["), std::string::npos);
    // The upload password passed in the child must appear in neither the log nor the report.
    EXPECT_EQ(log.find("hunter2"), std::string::npos);
    EXPECT_EQ(report.find("hunter2"), std::string::npos);
}

TEST(MiniDumperTest, RealFaultInChildIsCaught)
{
    testkit::TempDir dir;
    const std::string folder = dir.Path().string();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            MiniDumperSetDumpFolderForTest(folder);
            MiniDumper::Install();
            volatile uintptr_t bad = 16; // an address that is never mapped
            *reinterpret_cast<volatile int*>(bad) = 1;
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::string dump = dir.Read("test_corelibs.dmp");
    // Address 16 is written as 16 hex digits: 0x0000000000000010.
    EXPECT_NE(dump.find("fault_address 0x0000000000000010"), std::string::npos);
    EXPECT_NE(dump.find("exception_code 0xC0000005"), std::string::npos);
}

TEST(MiniDumperTest, FilterWithoutExceptionWritesNoDump)
{
    ConfigGuard guard;
    testkit::TempDir dir;
    // Both the dump folder and the working directory are the temporary folder, so neither file is
    // written anywhere else.
    testkit::ScopedWorkingDir cwd(dir.Path());
    MiniDumperSetDumpFolderForTest(dir.Path().string());
    // A null exception gives 0, writes no dump, and still writes a report that names the null
    // case.
    EXPECT_EQ(MiniDumper::ExceptionFilter(nullptr), 0);
    EXPECT_EQ(dir.Read("test_corelibs.dmp"), "");
    EXPECT_NE(dir.Read("test_corelibs.rpt").find("Exception ExceptionInfo NULL"), std::string::npos);
}

} // namespace

namespace
{

// Each call holds a 4 KB volatile frame. The frame is read after the inner call returns, so the
// recursion cannot become a loop. With a limit of 1 << 30 calls, about 4 TiB of stack would be
// needed, so the stack overflows long before the limit.
int Recurse(volatile int* depth, int limit)
{
    volatile char frame[4096];
    frame[0] = static_cast<char>(*depth);
    *depth = *depth + 1;
    if (*depth >= limit)
        return frame[0];
    return Recurse(depth, limit) + frame[0];
}

// A stack overflow is caught on the handler's own stack.
TEST(MiniDumperTest, StackOverflowInChildIsCaught)
{
    testkit::TempDir dir;
    const std::string folder = dir.Path().string();
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            MiniDumperSetDumpFolderForTest(folder);
            MiniDumper::Install();
            volatile int depth = 0;
            Recurse(&depth, 1 << 30);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    // The handler still wrote the access violation code after the stack ran out.
    EXPECT_NE(dir.Read("test_corelibs.dmp").find("exception_code 0xC0000005"), std::string::npos);
}

} // namespace
