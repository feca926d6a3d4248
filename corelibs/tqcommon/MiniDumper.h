#pragma once

#include <cstdint>
#include <string>

namespace platform
{
struct CrashInfo;
}

// The program's crash handler. On a crash it writes "<module>.dmp" (our own dump format) and
// "<module>.rpt" (the report: module, version, time, exception, report name and the files that
// belong to it) next to the executable, logs a block to the default log, and, only when
// "tqConfig.cfg" configures a report, hands the files to the report library "tqDump.so" loaded
// from the executable's folder by its full path.
//
// Report settings (section tqCommon, none built in; without them nothing is sent):
//   MiniDumperReport_MailServer, _MailAddress, _MailSubject, _MailMessage  (mail report)
//   MiniDumperReport_ip, _id, _pw, _dir                                     (upload report)
// The password is never written to a log or to the report file.
//
// The report library's entry points (C linkage), each returning true on success:
//   bool tqDumpSend(const char* module, const char* version, uint64_t address, const char* archive,
//                   const char* const* files, int fileCount, const char* reportName, const char* server,
//                   const char* account, const char* password, const char* folder, int value);
//   bool tqDumpSendMail(same up to reportName, then mailServer, recipient, subject, message, value);
class MiniDumper
{
public:
    enum ReportMode
    {
        REPORT_NONE = 0,
        REPORT_UPLOAD = 1,
        REPORT_MAIL = 2,
    };

    // Installs the filter and reads the report settings from GlobalConfig. Always true.
    static bool Install();
    // Leaves the filter installed; true.
    static bool Uninstall();

    // True when a report was set up (a non-empty server); an empty server turns reporting off and
    // gives false.
    static bool SetUploadReport(const std::string& name, const std::string& server,
                                const std::string& account, const std::string& password,
                                const std::string& folder, int value);
    static bool SetMailReport(const std::string& name, const std::string& mailServer,
                              const std::string& recipient, const std::string& subject,
                              const std::string& message, int value);
    static void SetUserId(const std::string& id);
    static void SetVersion(uint32_t packed);
    static void SetVersion(const std::string& text);
    // Report parameter 0..3; other indexes are ignored.
    static void SetReportText(int index, const std::string& text);
    static void SetReportValue(int value);

    static int GetReportMode();
    static const std::string& GetReportName();
    static const std::string& GetVersion();
    static const std::string& GetReportText(int index);

    // The filter: 1 when the report library reported success, else 0. Null info: no dump, the
    // logs only (fatal-error path).
    static int ExceptionFilter(const platform::CrashInfo* info);
    static std::string ExceptionText(const platform::CrashInfo* info);
    static std::string ExceptionCodeText(uint32_t code);
};
