/*
 * Checks tqLogger and tqLogManager by reading back the log files they write in a temporary
 * directory. FileLines splits a file on the CR CR LF that a text-mode "\r\n" becomes. Lines are
 * matched with regular expressions built from kTime, kDateTime and Escape, so times and paths need
 * not be known in advance. The tests cover the level mask, start and end banners, report lines and
 * listeners, reopening, history copies under UserData/Logs, the named loggers the manager keeps,
 * and how Init reads the global settings. A death test runs the default logger in a child process
 * to see what its static destructor writes at exit.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "tests/kit/TempDir.h"

namespace fs = std::filesystem;

namespace
{

// Log lines end in "\r\n" written through text mode: CR CR LF on disk.
std::vector<std::string> FileLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Each separator is three bytes, so the next search starts at pos + 3.
    for (size_t pos; (pos = bytes.find("\r\r\n", start)) != std::string::npos; start = pos + 3)
        lines.push_back(bytes.substr(start, pos - start));
    // Text after the last separator, such as raw output with no line end, becomes a final line; a
    // trailing separator adds no empty line.
    if (start < bytes.size())
        lines.push_back(bytes.substr(start));
    return lines;
}

const std::string kTime = R"(\d\d:\d\d:\d\d)";
const std::string kDateTime = R"(\d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d)";

bool Matches(const std::string& text, const std::string& pattern)
{
    return std::regex_match(text, std::regex(pattern));
}

// Escapes regex special characters so a temporary path can be matched literally; $& in the
// replacement puts back the matched character after the backslash.
std::string Escape(const std::string& s)
{
    return std::regex_replace(s, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

TEST(tqLogger, LevelsAndLineFormat)
{
    testkit::TempDir dir;
    const std::string path = dir.File("test.log");
    {
        // Mask 3 enables ERROR and WARN, whose levels are 1 and 2 as the listener records below
        // show.
        tqLogger log("test", 3);
        ASSERT_TRUE(log.Create(path));
        EXPECT_EQ(log.GetPath(), path);
        log.Print(TQLOG_ERROR, "error %d", 1);
        log.Print(TQLOG_WARN, "warn");
        // A level with both bits set is written and labelled USER, not ERROR or WARN.
        log.Print(3, "both bits");
        log.Print(TQLOG_TRACE, "not written");
        // TQLOG_NONE is written whatever the mask holds.
        log.Print(TQLOG_NONE, "always");
        // The user level 1024 is dropped until its bit is in the mask.
        log.Print(1024, "needs its bit");
        log.SetLevelMask(1024 | TQLOG_HISTORY | 3);
        log.Print(1024, "user level");
        // TQLOG_HISTORY is not printed as a level even when its bit is set.
        log.Print(TQLOG_HISTORY, "never");
        log.PrintText(TQLOG_ERROR, "100% %s %n literal"); // outside text is never a format
        // Write formats like printf but adds no time or level prefix.
        log.Write("raw %d|", 7);
        log.Write("%s", "more raw");
        // The mask is set back to 3 before Close, so no history copy is made.
        log.SetLevelMask(3);
        log.Close();
    }
    const auto lines = FileLines(dir.Read("test.log"));
    // The start banner, six printed lines, and the raw text joined to the end banner make 8 lines.
    ASSERT_EQ(lines.size(), 8u) << dir.Read("test.log");
    // The start banner names the file by its path, while the end banner names the logger, test.
    EXPECT_TRUE(Matches(lines[0], "----------------< " + kDateTime + " LogFile\\[" + Escape(path) +
                                      "\\] Start>----------------"))
        << lines[0];
    EXPECT_TRUE(Matches(lines[1], "\\[" + kTime + "\\] \\[ERROR \\] error 1")) << lines[1];
    EXPECT_TRUE(Matches(lines[2], "\\[" + kTime + "\\] \\[WARN  \\] warn")) << lines[2];
    EXPECT_TRUE(Matches(lines[3], "\\[" + kTime + "\\] \\[USER  \\] both bits")) << lines[3];
    EXPECT_TRUE(Matches(lines[4], "\\[" + kTime + "\\] \\[NONE  \\] always")) << lines[4];
    EXPECT_TRUE(Matches(lines[5], "\\[" + kTime + "\\] \\[USER  \\] user level")) << lines[5];
    EXPECT_TRUE(Matches(lines[6], "\\[" + kTime + "\\] \\[ERROR \\] 100% %s %n literal")) << lines[6];
    // Raw text has no line end of its own; the end banner follows it directly.
    EXPECT_TRUE(Matches(lines[7], "raw 7\\|more raw----------------< " + kDateTime +
                                      " LogFile\\[test\\] End  >----------------"))
        << lines[7];
    // The file ends with the end banner's own line end.
    EXPECT_EQ(dir.Read("test.log").substr(dir.Read("test.log").size() - 3), "\r\r\n");
}

TEST(tqLogger, ReportsAndListeners)
{
    struct Recorder : tqLogListener
    {
        std::vector<std::string>* seen;
        void OnReport(const std::string& logger, int level, const char* function, const char*, int line,
                      const std::string& text) override
        {
            seen->push_back(logger + "|" + std::to_string(level) + "|" + (function ? function : "null") +
                            "|" + std::to_string(line) + "|" + text);
        }
    };
    std::vector<std::string> seen;
    auto recorder = std::make_unique<Recorder>();
    recorder->seen = &seen;
    // From here on the manager owns the listener.
    tqLogManager::AddListener(std::move(recorder));

    testkit::TempDir dir;
    tqLogger log("rep", 3);
    log.PrintReport(TQLOG_ERROR, "f", "x.cpp", 3, "before %s", "open"); // listeners only while initialised
    ASSERT_TRUE(tqLogManager::Init());
    log.PrintReport(TQLOG_ERROR, "f", "x.cpp", 4, "closed file"); // listeners yes, file no
    ASSERT_TRUE(log.Create(dir.File("rep.log")));
    // Null function and file names are written as UnknownFunction and UnknownFileName; a report
    // takes two file lines, a header with function, file and line number, then the text after a
    // tab.
    log.PrintReport(TQLOG_ERROR, nullptr, nullptr, 12, "value %d", 5);
    // PrintReportText takes the text as it is, so %s stays literal.
    log.PrintReportText(TQLOG_WARN, "CNetWork::PacketError", "net.cpp", 99, "text with %s inside");
    // Mask 3 filters TRACE for listeners as well as for the file.
    log.PrintReport(TQLOG_TRACE, "f", "x.cpp", 1, "filtered");
    log.Close();
    tqLogManager::Shutdown(); // deletes the listener

    EXPECT_EQ(seen, (std::vector<std::string>{"rep|1|f|4|closed file", "rep|1|null|12|value 5",
                                              "rep|2|CNetWork::PacketError|99|text with %s inside"}));
    const auto lines = FileLines(dir.Read("rep.log"));
    // The start banner, two two-line reports and the end banner make 6 lines; the report made
    // before Create is not in the file.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(Matches(lines[1], "\\[" + kTime + "\\] \\[ERROR \\] UnknownFunction UnknownFileName\\(12\\)"))
        << lines[1];
    EXPECT_EQ(lines[2], "\tvalue 5");
    EXPECT_TRUE(Matches(lines[3], "\\[" + kTime + "\\] \\[WARN  \\] CNetWork::PacketError net.cpp\\(99\\)"))
        << lines[3];
    EXPECT_EQ(lines[4], "\ttext with %s inside");
}

TEST(tqLogger, CreateAgainClosesTheFirstFile)
{
    testkit::TempDir dir;
    tqLogger log("", 3);
    ASSERT_TRUE(log.Create(dir.File("one.log")));
    EXPECT_EQ(log.GetName(), dir.File("one.log")); // an empty name becomes the first path
    // A second Create closes one.log with its end banner before opening two.log, so each file
    // holds just its two banners.
    ASSERT_TRUE(log.Create(dir.File("two.log")));
    log.Close();
    log.Close(); // nothing open: nothing happens
    const auto one = FileLines(dir.Read("one.log"));
    const auto two = FileLines(dir.Read("two.log"));
    ASSERT_EQ(one.size(), 2u);
    EXPECT_NE(one[1].find("End  >"), std::string::npos);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_NE(two[0].find("LogFile[" + dir.File("two.log") + "] Start>"), std::string::npos);

    // With nothing open, a Create that fails on a missing folder leaves the logger closed.
    EXPECT_FALSE(log.Create(dir.File("no/such/folder.log")));
    EXPECT_FALSE(log.IsOpen());
}

TEST(tqLogger, HistoryCopies)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cd(dir.Path());
    {
        // Opened with the history bit: written straight into the history folder, no copy.
        tqLogger log("hist.txt", TQLOG_HISTORY | 3);
        ASSERT_TRUE(log.Create("hist.txt"));
        // The history path is UserData/Logs/ followed by a 14-digit time stamp and the name.
        EXPECT_TRUE(Matches(log.GetPath(), R"(UserData/Logs/\d{14}hist\.txt)")) << log.GetPath();
        log.Print(TQLOG_ERROR, "x");
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path() / "UserData/Logs"))
        names.push_back(e.path().filename().string());
    ASSERT_EQ(names.size(), 1u);
    // No file is made under the plain name.
    EXPECT_FALSE(fs::exists(dir.Path() / "hist.txt"));
    const auto lines = FileLines(dir.Read("UserData/Logs/" + names[0]));
    EXPECT_NE(lines[0].find("LogFile[UserData/Logs/" + names[0] + "] Start>"), std::string::npos);
    // The end banner still names the logger by its given name, hist.txt.
    EXPECT_NE(lines[2].find("LogFile[hist.txt] End  >"), std::string::npos);

    {
        // The bit set after opening: the plain file stays and a copy is made when it closes.
        tqLogger log("late.txt", 3);
        ASSERT_TRUE(log.Create("late.txt"));
        log.SetLevelMask(TQLOG_HISTORY | 3);
    }
    // Exactly one copy with a time-stamp prefix is expected, identical to the plain file after it
    // closed.
    EXPECT_TRUE(fs::exists(dir.Path() / "late.txt"));
    int copies = 0;
    for (const auto& e : fs::directory_iterator(dir.Path() / "UserData/Logs"))
        if (Matches(e.path().filename().string(), R"(\d{14}late\.txt)"))
        {
            ++copies;
            EXPECT_EQ(dir.Read("UserData/Logs/" + e.path().filename().string()), dir.Read("late.txt"));
        }
    EXPECT_EQ(copies, 1);
}

TEST(tqLogManager, NamedLoggersAndDefaultLog)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cd(dir.Path());
    // The manager's default log is DefaultLogger, and the name Log.txt also maps to it.
    EXPECT_EQ(tqLogManager::GetDefaultLog(), &DefaultLogger);
    EXPECT_EQ(tqLogManager::GetLog("Log.txt"), &DefaultLogger);
    EXPECT_FALSE(fs::exists(dir.Path() / "Log.txt")); // the default log opens no file by itself

    tqLogger* b = tqLogManager::CreateLog("b.log", 3);
    // GetLog creates a logger for an unknown name, writing to a file of that name; a.log gets its
    // end banner at Shutdown.
    tqLogger* a = tqLogManager::GetLog("a.log"); // created with every level on
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->GetLevelMask(), TQLOG_ALL);
    // CreateLog with a known name returns the existing logger and keeps its mask of 3.
    EXPECT_EQ(tqLogManager::CreateLog("b.log", 1), b);
    EXPECT_EQ(b->GetLevelMask(), 3);
    // The default logger is not counted among the named ones.
    EXPECT_EQ(tqLogManager::GetLogCount(), 2);
    EXPECT_EQ(tqLogManager::GetLogByIndex(0), a); // name order
    EXPECT_EQ(tqLogManager::GetLogByIndex(1), b);
    // Indexes outside 0 to count - 1 give null.
    EXPECT_EQ(tqLogManager::GetLogByIndex(-1), nullptr);
    EXPECT_EQ(tqLogManager::GetLogByIndex(2), nullptr);
    // A name whose file cannot be created gives null.
    EXPECT_EQ(tqLogManager::GetLog("no/folder.log"), nullptr);
    // Shutdown closes every named logger and removes it from the manager.
    EXPECT_TRUE(tqLogManager::Shutdown());
    EXPECT_EQ(tqLogManager::GetLogCount(), 0);
    EXPECT_NE(dir.Read("a.log").find("End  >"), std::string::npos);
    // LevelName gives labels padded to six characters; a value with more than one bit set, such as
    // 5, is USER.
    EXPECT_EQ(std::string(tqLogManager::LevelName(64)), "NET   ");
    EXPECT_EQ(std::string(tqLogManager::LevelName(32)), "MEMORY");
    EXPECT_EQ(std::string(tqLogManager::LevelName(512)), "SCRIPT");
    EXPECT_EQ(std::string(tqLogManager::LevelName(5)), "USER  ");
}

TEST(tqLogManager, InitFollowsTheLibrarySettings)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cd(dir.Path());
    // Each case gives the settings text, whether Init should open Log.txt, and the mask Init
    // should leave.
    struct Case
    {
        const char* settings;
        bool opened;
        int mask;
    } cases[] = {
        {"", false, 3},
        {"[tqCommon]\r\nLogDefaultListener=True\r\nLogLevel=7\r\n", false, 3},
        {"[tqCommon]\r\nLogDefaultListener=true\r\n", true, 3},
        {"[TQCOMMON]\r\nlogdefaultlistener=1\r\nLogLevel=4099\r\n", true, 4099},
        {"[tqCommon]\r\nLogDefaultListener=TRUE\r\nLogLevel=7\r\n", true, 7},
    };
    // Among these values, "true", "TRUE" and "1" enable the listener but "True" does not; section
    // and key names match in any case, and LogLevel is applied only when the log is opened.
    for (const Case& c : cases)
    {
        GlobalConfig.Clear();
        // For an empty settings string, Load is skipped and the config stays cleared.
        if (*c.settings)
        {
            std::string text = c.settings;
            GlobalConfig.Load(text.data(), static_cast<int>(text.size()), false);
        }
        // Log.txt is removed first, so its existence shows what this Init did.
        fs::remove(dir.Path() / "Log.txt");
        ASSERT_TRUE(tqLogManager::Init());
        EXPECT_EQ(DefaultLogger.IsOpen(), c.opened) << c.settings;
        EXPECT_EQ(fs::exists(dir.Path() / "Log.txt"), c.opened) << c.settings;
        EXPECT_EQ(DefaultLogger.GetLevelMask(), c.mask) << c.settings;
        // Without the history bit for the close, so no copy is left behind here.
        DefaultLogger.SetLevelMask(3);
        DefaultLogger.Close();
        // Shutdown after each case lets the next Init start fresh.
        tqLogManager::Shutdown();
    }
    GlobalConfig.Clear();
}

} // namespace

namespace
{

// The default logger is closed by its static destructor at process exit: the end banner is the
// file's last line, and with the history bit a copy named by the closing time is left.
TEST(tqLoggerDeathTest, DefaultLoggerClosesAtProcessExit)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cd(dir.Path());
    // EXPECT_EXIT runs the block in a child process, so std::exit runs the static destructors
    // there, and the parent then checks the files left behind.
    EXPECT_EXIT(
        {
            DefaultLogger.Create(DefaultLogName);
            DefaultLogger.SetLevelMask(TQLOG_HISTORY | 3);
            DefaultLogger.Print(TQLOG_ERROR, "last line before exit");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const auto lines = FileLines(dir.Read("Log.txt"));
    // The three lines are the start banner, the printed line, and the end banner written by the
    // destructor.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find("last line before exit"), std::string::npos);
    EXPECT_TRUE(Matches(lines[2],
                        "----------------< " + kDateTime + " LogFile\\[Log\\.txt\\] End  >----------------"))
        << lines[2];
    // The history bit set after Create leaves one time-stamped copy in UserData/Logs.
    int copies = 0;
    for (const auto& e : fs::directory_iterator(dir.Path() / "UserData/Logs"))
        if (Matches(e.path().filename().string(), R"(\d{14}Log\.txt)"))
            ++copies;
    EXPECT_EQ(copies, 1);
}

} // namespace
