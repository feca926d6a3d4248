/*
 * Tests the error-code helpers. These include ReportErrorCode, name and text lookup by facility
 * and code, the last-error slot and its description, errno text, and the fatal-error path. That
 * path logs, shows a box through a replaceable handler, asks to quit, and with a report mode set
 * passes its text to the crash reporter. DefaultLogFile points DefaultLogger at a temporary
 * Log.txt for one test. RecordingHandler and RecordQuit capture what would be shown or requested
 * in g_shown and g_quitCode, and each test puts the previous hooks back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelibs/tqcommon/MiniDumper.h"
#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqMessageDialog.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"

namespace
{

// Opens the default logger on a file of a temporary folder for one test.
class DefaultLogFile
{
public:
    // m_path is built from m_dir, which works because m_dir is declared first.
    DefaultLogFile() : m_path(m_dir.File("Log.txt")) { EXPECT_TRUE(DefaultLogger.Create(m_path)); }
    ~DefaultLogFile()
    {
        // Leaves the state later tests expect: no open file and level mask 3.
        DefaultLogger.Close();
        DefaultLogger.SetLevelMask(3);
    }
    std::string Read() const { return m_dir.Read("Log.txt"); }
    const testkit::TempDir& Dir() const { return m_dir; }

private:
    testkit::TempDir m_dir;
    std::string m_path;
};

TEST(tqErrorCode, ReportLogsTheBlockAndReturnsTheNumber)
{
    DefaultLogFile log;
    // A code holds the facility from bit 16 up and the number in the low 16 bits. So 0x10007 is
    // TQ_FACILITY_COMMON with error 7, and 7 is returned.
    EXPECT_EQ(ReportErrorCode(0x10007, "tqLogger::Create", "tqLogger.cpp", 42), 7);
    EXPECT_EQ(GetLastErrorCode(), 0x10007);
    EXPECT_TRUE(HasLastError());
    // A code below 0x10000 has facility 0, which prints an empty name on the Facility line.
    EXPECT_EQ(ReportErrorCode(31, "Fn", "f.cpp", 1), 31); // facility 0
    // Closed before reading so that all output is on disk.
    DefaultLogger.Close();
    const std::string text = log.Read();
    // Every "\n" of the block went through text mode, so "\r\n" is CR CR LF on disk.
    EXPECT_NE(text.find("] [ERROR ] tqLogger::Create tqLogger.cpp(42)\r\r\n\t"
                        "----------------An ErrorCode!----------------\r\r\n"
                        "Error : TQ_ERR_OPEN_FAILED (7)\r\r\n"
                        "Facility : TQ_FACILITY_COMMON (0x00010000)\r\r\n"
                        "Message : The system cannot open the device or file specified.\r\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Error : TQ_ERR_CANNOT_CONNECTED (31)\r\r\nFacility :  (0x00000000)\r\r\n"
                        "Message : The system could not connect the device specified.\r\r\n"),
              std::string::npos)
        << text;
}

TEST(tqErrorCode, NamesAndTexts)
{
    // Each row gives a code, its name and its text. A facility without a symbolic name can still
    // have text, as 0x40000 and 0x50000 show, while a code with no entry gives a marker holding
    // its hex value for both.
    struct Case
    {
        int code;
        const char* name;
        const char* text;
    } cases[] = {
        {0, "TQ_ERR_SUCCESS", "The operation completed successfully."},
        {0x1FFFF, "TQ_ERROR_CODE_MAX", "The max errorcode."},
        {0x10000, "TQ_FACILITY_COMMON", "[tqCommon]"},
        {0xFF0000, "TQ_FACILITY_FRAMEWORK", "[tqFrameWork]"},
        {0x40000, "**UnKnown Define Facility Code** ?0x00040000?", "[tqRenderer]"},
        {0x50000, "**UnKnown Define Facility Code** ?0x00050000?", "[tqRendererDX9]"},
        {0x70000, "TQ_FACILITY_NETCOMMON", "[tqNetCommon]"},
        {0x1230000, "**UnKnown Define Facility Code** ?0x01230000?",
         "**UnKnown Define Facility Code** ?0x01230000?"},
        {0x10000031, "**UnKnown Define Code** ?0x00000031?", "**UnKnown Define Code** ?0x00000031?"},
        {0x10008, "TQ_ERR_CLOSE_FAILED", "The system cannot cloae the device or file specified."},
        {0x1001A, "TQ_ERR_MD5", "Data error (MD5)."},
        {48, "TQ_ERR_USER_DEFINE", "User Error Define Index"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ErrorCodeName(c.code), c.name) << std::hex << c.code;
        EXPECT_EQ(ErrorCodeText(c.code), c.text) << std::hex << c.code;
    }
}

TEST(tqErrorCode, LastErrorAndDescription)
{
    SetLastErrorCode(0);
    EXPECT_FALSE(HasLastError());
    EXPECT_EQ(ErrorDescription(), "");
    EXPECT_EQ(StackTraceText(), "");
    // Only the low 28 bits are kept and the low 16 are returned: 0x7001000A becomes 0x1000A and
    // returns 10.
    EXPECT_EQ(SetLastErrorCode(0x7001000A), 10); // bits 28-31 dropped
    EXPECT_EQ(GetLastErrorCode(), 0x1000A);
    EXPECT_EQ(ErrorDescription(), "Facility : [tqCommon] \r\nErrCode : TQ_ERR_PATH_NOT_FOUND \r\n"
                                  "Description : The system cannot find the path specified.\r\n");
    // 16 has facility 0, so the Facility line shows the text of code 0, the success message.
    SetLastErrorCode(16);
    EXPECT_EQ(ErrorDescription(),
              "Facility : The operation completed successfully. \r\nErrCode : "
              "TQ_ERR_INVALID_PARAMETER \r\nDescription : The parameter is incorrect.\r\n");
    SetLastErrorCode(0);
}

TEST(tqErrorCode, SystemErrorText)
{
    errno = 0;
    // errno 0 gives empty text; otherwise the text starts with errno in hex.
    EXPECT_EQ(SystemErrorText(), "");
    errno = ENOENT;
    const std::string text = SystemErrorText();
    // rfind at position 0 checks only the prefix, and a size over 32 means a message follows it.
    EXPECT_EQ(text.rfind("System Last Error (0x00000002): ", 0), 0u) << text;
    EXPECT_GT(text.size(), 32u);
    errno = 0;
}

struct Shown
{
    std::string caption;
    int flags;
    std::string text;
};
std::vector<Shown> g_shown;
int RecordingHandler(const std::string& caption, int flags, const std::string& text)
{
    g_shown.push_back({caption, flags, text});
    return TQMB_OK;
}
int g_quitCode = -1;
void RecordQuit(int code)
{
    g_quitCode = code;
}

TEST(tqErrorCode, FatalErrorLogsShowsAndAsksToQuit)
{
    DefaultLogFile log;
    testkit::ScopedWorkingDir keep(log.Dir().Path()); // the crash handler moves to the executable's folder
    // The dump folder points into the temp folder, so any dump lands there.
    MiniDumperSetDumpFolderForTest(log.Dir().Path().string());
    const tqMessageBoxFunc previous = MessageBoxHandler;
    MessageBoxHandler = RecordingHandler;
    SetQuitRequestHandler(RecordQuit);
    g_shown.clear();
    g_quitCode = -1;

    // The message is outside text: "%s" in it stays as it is.
    EXPECT_FALSE(FatalErrorFormat(0x10009, "LoadMap", "map.cpp", 7, "missing %s", "a%sb.wld"));

    // Exactly one box was shown, titled "An Error!" with an OK button. Its text is the error
    // block, then the formatted message, then the function name.
    ASSERT_EQ(g_shown.size(), 1u);
    EXPECT_EQ(g_shown[0].caption, "An Error!");
    EXPECT_EQ(g_shown[0].flags, TQMB_OK);
    EXPECT_EQ(g_shown[0].text,
              "----------------An ErrorCode!----------------\r\nError : TQ_ERR_FILE_NOT_FOUND (9)\r\n"
              "Facility : TQ_FACILITY_COMMON (0x00010000)\r\n"
              "Message : The system cannot find the file specified.\r\nmissing a%sb.wld\r\n"
              "Function : LoadMap");
    // The quit handler is asked with code 0.
    EXPECT_EQ(g_quitCode, 0);
    const std::string text = log.Read();
    // The log holds the same block, with each line end doubled by text mode.
    EXPECT_NE(text.find("] [ERROR ] LoadMap map.cpp(7)\r\r\n\t----------------An ErrorCode!"),
              std::string::npos);
    EXPECT_NE(text.find("\r\r\nmissing a%sb.wld\r\r\n"), std::string::npos);

    // Puts the hooks back so later tests use the built-in dialog.
    MessageBoxHandler = previous;
    SetQuitRequestHandler(nullptr);
    MiniDumperSetDumpFolderForTest("");
    SetLastErrorCode(0);
}

// With a mail report set up, the fatal-error path hands its text to the crash handler, which
// runs without exception information: no dump, its report file and a block in the log.
TEST(tqErrorCode, FatalErrorHandsTheReportToTheCrashHandler)
{
    DefaultLogFile log;
    testkit::ScopedWorkingDir keep(log.Dir().Path());
    MiniDumperSetDumpFolderForTest(log.Dir().Path().string());
    const tqMessageBoxFunc previous = MessageBoxHandler;
    MessageBoxHandler = RecordingHandler;
    SetQuitRequestHandler(RecordQuit);
    g_shown.clear();

    // An upload report sets mode 1, and a mail report then replaces it with mode 2.
    ASSERT_TRUE(MiniDumper::SetUploadReport("player", "host", "account", "pw", "dir", 0));
    EXPECT_EQ(GetErrorReportMode(), 1);
    ASSERT_TRUE(MiniDumper::SetMailReport("player", "mail.example", "to@example", "subject", "body", 0));
    EXPECT_EQ(GetErrorReportMode(), 2);

    EXPECT_FALSE(FatalError(0x10007, "data.sah", "LoadArchive", "archive.cpp", 12));
    ASSERT_EQ(g_shown.size(), 1u);
    // Report text 3 is the shown box text plus an "Error Report : " tail, and text 2 is the mail
    // subject.
    EXPECT_EQ(MiniDumper::GetReportText(3), g_shown[0].text + "\r\nError Report : ");
    EXPECT_EQ(MiniDumper::GetReportText(2), "subject");
    // Without exception information the dump file stays empty, while the report file and a log
    // line record that.
    EXPECT_EQ(log.Dir().Read("test_corelibs.dmp"), "");
    EXPECT_NE(log.Dir().Read("test_corelibs.rpt").find("Exception ExceptionInfo NULL"), std::string::npos);
    EXPECT_NE(log.Read().find("] [NONE  ] MiniDumper ExceptionInfo NULL\r\r\n"), std::string::npos);

    // Resetting the dumper also clears the report mode back to 0.
    MiniDumperResetForTest();
    EXPECT_EQ(GetErrorReportMode(), 0);
    MessageBoxHandler = previous;
    SetQuitRequestHandler(nullptr);
    SetLastErrorCode(0);
}

TEST(tqErrorCode, MessageBoxHandlerDefaultsToTheBuiltInDialog)
{
    // With a null handler, ShowMessageBox installs the built-in dialog, as the check below
    // confirms.
    MessageBoxHandler = nullptr;
    // Offscreen: the dialog answers with its first button.
    platform::msgbox::SetHeadlessOverride(1);
    platform::msgbox::ClearShownBoxes();
    // "%d" is formatted before display, and the headless answer is the first button, TQMB_CANCEL.
    EXPECT_EQ(ShowMessageBox("Title", TQMB_CANCEL | TQMB_YES, "%d items", 3), TQMB_CANCEL);
    ASSERT_EQ(platform::msgbox::ShownBoxes().size(), 1u);
    EXPECT_EQ(platform::msgbox::ShownBoxes()[0].request.text, "3 items");
    platform::msgbox::SetHeadlessOverride(-1);
    EXPECT_EQ(MessageBoxHandler, &RunMessageDialog);
    EXPECT_EQ(GetErrorReportMode(), 0);
}

} // namespace
