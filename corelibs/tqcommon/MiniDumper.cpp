/*
 * Handles a crash by writing a dump and a plain-text report file, then optionally passing the dump
 * and log files to an external report library. The report settings live in file-level globals that
 * Install, the Set* methods and the test hooks write, and ExceptionFilter reads when a crash
 * happens. The order inside the filter matters: it first moves to the executable's folder, then
 * writes the dump, then the report file, and only then closes the loggers and sends. When sending
 * succeeds, the dump file is deleted.
 */
#include "corelibs/tqcommon/MiniDumper.h"

#include <cstdio>
#include <vector>

#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"
#include "corelibs/tqcommon/tqSystem.h"
#include "corelibs/tqcommon/tqTimer.h"
#include "platform/crash/CrashHandler.h"
#include "platform/sys/FileSystem.h"
#include "platform/text/TextCodec.h"

namespace
{

// Current report mode. SetReport resets it to REPORT_NONE whenever the first report parameter is
// empty.
int g_mode = MiniDumper::REPORT_NONE;
// Sent as the report's user name and stored as dump stream 1. The filter sends nothing while it is
// empty.
std::string g_reportName;
// Filled by the filter from the executable's version only when it is still empty at crash time.
std::string g_version;
// Four report parameters, read by mode: server, account, password and folder for upload; mail
// server, recipient, subject and message for mail.
std::string g_params[4];
int g_value = 0;
// Empty by default, so dump and report paths stay relative to the working directory, which the
// filter sets to the executable's folder.
std::string g_dumpFolder;

// Maps an exception code to its constant name and a description string.
struct CodeName
{
    uint32_t code;
    const char* name;
    const char* description; // UTF-8 here, Korean code page in the text
};

// Lookup table searched linearly by ExceptionCodeText; codes that are not listed fall through to
// its "Unknown" forms.
const CodeName kCodes[] = {
    {0x80000001u, "EXCEPTION_GUARD_PAGE", "접근하지못하는 page에 접근"},
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT", "정렬되지않은 데이타접근"},
    {0x80000003u, "EXCEPTION_BREAKPOINT", "브레이크포인트에 걸렸을때"},
    {0x80000004u, "EXCEPTION_SINGLE_STEP", "하나의 명령어를 실행할때"},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION", "잘못된 참조"},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR", "page를 로드 할 수 없는데 접근한경우"},
    {0xC0000008u, "EXCEPTION_INVALID_HANDLE", "잘못된 핸들"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION", "잘못된 명령어"},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION", "진행할수 없는데 계속 진행시킬 경우"},
    {0xC0000026u, "EXCEPTION_INVALID_DISPOSITION", "잘못된 접근"},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED", "배열이 넘어접근"},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND", "정규화가 되지않는 작은값"},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO", "float 0으로나눔"},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT", "소수를 정확하게 나타낼수없음"},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION", "기타예외"},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW", "float오버플로우"},
    {0xC0000092u, "EXCEPTION_FLT_STACK_CHECK", "스택에값이 넘치거나 너무작을경"},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW", "값이 작을때"},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO", "int를 0으로 나눔"},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW", "int오버플로우"},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION", "명령어를 실행 할 수 없을때"},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW", "스택오버플로우"},
};

// File name of the current module without its folder. It is the base of the .dmp, .rpt and archive
// names.
std::string ModuleName()
{
    return tqBaseName(tqSystem::GetCurrentModuleFileName());
}

std::string Setting(const char* key)
{
    // Read through the handles, so a missing secondary key reads as empty.
    return GlobalConfig.Section("tqCommon").Key(key).AsString();
}

using SendFunc = bool (*)(const char*, const char*, uint64_t, const char*, const char* const*, int,
                          const char*, const char*, const char*, const char*, const char*, int);

} // namespace

// Installs the crash handler before reading any settings, so crashes are caught even when no
// configuration is loaded. When both mail and upload keys exist, mail wins. The report name
// becomes "<computer>_<user>" and the report value is 0.
bool MiniDumper::Install()
{
    platform::InstallCrashHandler(&MiniDumper::ExceptionFilter);
    // Without a loaded configuration there is nothing to read, but the handler stays installed and
    // the call still succeeds.
    if (!GlobalConfig.IsLoaded())
        return true;
    if (GlobalConfig.HasKey("tqCommon", "MiniDumperReport_MailServer"))
    {
        std::string name = tqSystem::GetComputerNameA() + "_" + tqSystem::GetUserNameA();
        SetMailReport(name, Setting("MiniDumperReport_MailServer"), Setting("MiniDumperReport_MailAddress"),
                      Setting("MiniDumperReport_MailSubject"), Setting("MiniDumperReport_MailMessage"), 0);
    }
    else if (GlobalConfig.HasKey("tqCommon", "MiniDumperReport_ip"))
    {
        std::string name = tqSystem::GetComputerNameA() + "_" + tqSystem::GetUserNameA();
        SetUploadReport(name, Setting("MiniDumperReport_ip"), Setting("MiniDumperReport_id"),
                        Setting("MiniDumperReport_pw"), Setting("MiniDumperReport_dir"), 0);
    }
    return true;
}

bool MiniDumper::Uninstall()
{
    return true;
}

namespace
{
// Stores every parameter even when reporting ends up disabled. For example, an empty server keeps
// the name and the other texts but sets the mode to REPORT_NONE and returns false.
bool SetReport(int mode, const std::string& name, const std::string& p0, const std::string& p1,
               const std::string& p2, const std::string& p3, int value)
{
    g_reportName = name;
    g_params[0] = p0;
    g_params[1] = p1;
    g_params[2] = p2;
    g_params[3] = p3;
    g_value = value;
    g_mode = p0.empty() ? MiniDumper::REPORT_NONE : mode;
    return g_mode != MiniDumper::REPORT_NONE;
}
} // namespace

bool MiniDumper::SetUploadReport(const std::string& name, const std::string& server,
                                 const std::string& account, const std::string& password,
                                 const std::string& folder, int value)
{
    return SetReport(REPORT_UPLOAD, name, server, account, password, folder, value);
}

bool MiniDumper::SetMailReport(const std::string& name, const std::string& mailServer,
                               const std::string& recipient, const std::string& subject,
                               const std::string& message, int value)
{
    return SetReport(REPORT_MAIL, name, mailServer, recipient, subject, message, value);
}

void MiniDumper::SetUserId(const std::string& id)
{
    g_reportName = id;
}

// Overwrites any version already set. Because the version is no longer empty, the filter will not
// replace it from the executable.
void MiniDumper::SetVersion(uint32_t packed)
{
    g_version = tqIpToString(packed);
}

void MiniDumper::SetVersion(const std::string& text)
{
    g_version = text;
}

// Writes one parameter without touching the mode. Emptying index 0 here does not reset g_mode, but
// the filter still refuses to send.
void MiniDumper::SetReportText(int index, const std::string& text)
{
    if (index >= 0 && index < 4)
        g_params[index] = text;
}

void MiniDumper::SetReportValue(int value)
{
    g_value = value;
}

int MiniDumper::GetReportMode()
{
    return g_mode;
}

const std::string& MiniDumper::GetReportName()
{
    return g_reportName;
}

const std::string& MiniDumper::GetVersion()
{
    return g_version;
}

const std::string& MiniDumper::GetReportText(int index)
{
    // The static empty string lets an index outside 0..3 still return a valid reference.
    static const std::string empty;
    return (index >= 0 && index < 4) ? g_params[index] : empty;
}

// Declared for the tests in tests/kit/StateQueries.h.
void MiniDumperSetDumpFolderForTest(const std::string& folder)
{
    g_dumpFolder = folder;
}

// Puts every global back to its start value but leaves the crash handler installed.
void MiniDumperResetForTest()
{
    g_mode = MiniDumper::REPORT_NONE;
    g_reportName.clear();
    g_version.clear();
    for (auto& p : g_params)
        p.clear();
    g_value = 0;
    g_dumpFolder.clear();
}

// Two codes are checked before the table. Example: 0xC0000094 gives
// "EXCEPTION_INT_DIVIDE_BY_ZERO-", then the description converted from UTF-8 to code page 949,
// then " [0xC0000094]". A code found nowhere, such as 0x12345678, gives "Unknown [0x12345678]".
std::string MiniDumper::ExceptionCodeText(uint32_t code)
{
    if (code == 0xC000013Au)
        return tqFormatString("CONTROL_C_EXIT [0x%08X]", code);
    if (code == 0xE06D7363u)
        return tqFormatString("C++ exception [0x%08X]", code);
    for (const auto& c : kCodes)
        if (c.code == code)
            return std::string(c.name) + "-" + platform::text::FromUtf8(c.description, 949) +
                   tqFormatString(" [0x%08X]", code);
    if (code == 0x40000015u)
        return tqFormatString("Unknown [0x%08X] %s", code, "{Fatal Application Exit}");
    return tqFormatString("Unknown [0x%08X]", code);
}

std::string MiniDumper::ExceptionText(const platform::CrashInfo* info)
{
    // A code of 0 is treated like a missing info record.
    if (!info || info->exceptionCode == 0)
        return "ExceptionInfo NULL";
    std::string text = ExceptionCodeText(info->exceptionCode);
    // Caps the text at 2047 characters before it goes into the dump stream, the report file and
    // the mail message.
    return text.substr(0, 2047);
}

int MiniDumper::ExceptionFilter(const platform::CrashInfo* info)
{
    std::string exePath = tqSystem::GetCurrentModuleFileName();
    std::string exeFolder = tqSplitFolder(exePath);
    std::string module = ModuleName();
    // Changes the working directory so the relative dump and report paths land next to the
    // executable.
    if (!exeFolder.empty())
        tqFileDir::ChangeDirectory(exeFolder);
    // tqFolderForm is applied only to a non-empty override, so the default stays a bare relative
    // file name.
    std::string folder = g_dumpFolder.empty() ? std::string() : tqFolderForm(g_dumpFolder);

    tqLogger& log = DefaultLogger;
    log.Print(TQLOG_ERROR, "----------------MiniDumper!----------------");
    log.Print(TQLOG_ERROR, "MiniDumper [%s]", exePath.c_str());
    std::string exceptionText = ExceptionText(info);
    uint64_t address = 0;
    std::string dumpPath;

    // With null info there is no dump: the address stays 0 and dumpPath stays empty, so neither
    // the file list nor the later delete sees a dump.
    if (info)
    {
        dumpPath = folder + module + ".dmp";
        log.Print(TQLOG_NONE, "MiniDumper save dump file[%s].", dumpPath.c_str());
        address = info->address;
        // Custom stream 0 holds the exception text and stream 1 holds the report name.
        std::vector<std::pair<uint32_t, std::string>> streams = {{0, exceptionText}, {1, g_reportName}};
        if (!platform::WriteCrashDump(dumpPath, *info, streams))
        {
            log.Print(TQLOG_ERROR, "MiniDumper Failed to save dump file [%s].", dumpPath.c_str());
            // If the dump cannot be written, the filter stops here: no report file and no sending.
            return 0;
        }
        log.Print(TQLOG_NONE,
                  "MiniDumper save dump file[%s] ExceptionAddress[0x%08llX] ExceptionCode[%s] Success.",
                  dumpPath.c_str(), static_cast<unsigned long long>(address), exceptionText.c_str());
    }
    else
    {
        log.Print(TQLOG_NONE, "MiniDumper ExceptionInfo NULL");
    }

    if (g_version.empty())
    {
        uint32_t packed = 0;
        tqSystem::AppVersion(exePath, packed);
        SetVersion(packed);
    }
    // Archive name is "<module>_<version>_<14-digit local time>_<reportName>.zip". It is only a
    // name handed to the library and written into the report.
    std::string archive = tqFormatString("%s_%s_%s_%s.zip", module.c_str(), g_version.c_str(),
                                         tqGetTimeString("%Y%m%d%H%M%S"), g_reportName.c_str());

    // The files that belong to the report; every logger is closed on the way.
    std::vector<std::string> files;
    if (!dumpPath.empty())
        files.push_back(dumpPath);
    if (!log.GetPath().empty())
        files.push_back(log.GetPath());
    // Never added to the file list, so the report file itself is not sent.
    std::string reportPath = folder + module + ".rpt";

    // Our own report file, written whether or not a report is sent (no credentials in it).
    {
        std::string report =
            "Module " + module + "\nVersion " + g_version + "\nTime " + tqGetTimeString("%Y.%m.%d %H:%M:%S") +
            "\nException " + exceptionText +
            tqFormatString("\nAddress 0x%08llX\n", static_cast<unsigned long long>(address)) + "ReportName " +
            g_reportName + "\nArchive " + archive + "\n";
        // Every logger with a path that the log manager lists is added. The default log may
        // therefore appear twice in the report file.
        int count = tqLogManager::GetLogCount();
        std::vector<std::string> logs;
        for (int i = 0; i < count; ++i)
            if (tqLogger* l = tqLogManager::GetLogByIndex(i); l && !l->GetPath().empty())
                logs.push_back(l->GetPath());
        for (const auto& f : files)
            report += "File " + f + "\n";
        for (const auto& f : logs)
            report += "File " + f + "\n";
        // A failed open is ignored; the filter carries on toward sending.
        std::FILE* rf = std::fopen(reportPath.c_str(), "wbe");
        if (rf)
        {
            std::fwrite(report.data(), 1, report.size(), rf);
            std::fclose(rf);
        }
    }

    // Sending needs a mode, a non-empty first parameter and a report name; anything else ends with
    // 0 after the local files are written.
    if (g_mode == REPORT_NONE || g_params[0].empty() || g_reportName.empty())
        return 0;

    void* library = platform::LoadReportLibrary(exeFolder + "tqDump.so");
    if (!library)
        return 0;
    log.Print(TQLOG_NONE, "MiniDumper Load [tqDump.dll].");
    // Both entry points are required even though only one is called, so a library missing either
    // one is rejected.
    auto send = reinterpret_cast<SendFunc>(platform::FindReportFunction(library, "tqDumpSend"));
    auto sendMail = reinterpret_cast<SendFunc>(platform::FindReportFunction(library, "tqDumpSendMail"));
    if (!send || !sendMail)
    {
        log.Print(TQLOG_ERROR, "MiniDumper tqDump.dll file version too old.");
        platform::FreeReportLibrary(library);
        return 0;
    }
    log.Print(TQLOG_NONE, "MiniDumper to save dump [tqDump.dll].");

    // Loggers are closed only once sending is certain, so the files handed over are complete. Each
    // managed log path is appended to the list as it is closed.
    log.Close();
    int count = tqLogManager::GetLogCount();
    for (int i = 0; i < count; ++i)
    {
        tqLogger* l = tqLogManager::GetLogByIndex(i);
        if (!l)
            continue;
        if (!l->GetPath().empty())
            files.push_back(l->GetPath());
        l->Close();
    }
    // The pointers refer into files, which is not modified after this point, so they stay valid
    // for the call.
    std::vector<const char*> list;
    for (const auto& f : files)
        list.push_back(f.c_str());

    bool sent;
    if (g_mode == REPORT_UPLOAD)
        sent = send(module.c_str(), g_version.c_str(), address, archive.c_str(), list.data(),
                    int(list.size()), g_reportName.c_str(), g_params[0].c_str(), g_params[1].c_str(),
                    g_params[2].c_str(), g_params[3].c_str(), g_value);
    else
    {
        // The configured message text is followed directly by the exception text.
        std::string message = g_params[3] + exceptionText;
        sent = sendMail(module.c_str(), g_version.c_str(), address, archive.c_str(), list.data(),
                        int(list.size()), g_reportName.c_str(), g_params[0].c_str(), g_params[1].c_str(),
                        g_params[2].c_str(), message.c_str(), g_value);
    }
    int result = sent ? 1 : 0;
    // A dump that was sent is deleted; a failed send leaves it on disk.
    if (sent && !dumpPath.empty())
        platform::RemoveFile(dumpPath);
    platform::FreeReportLibrary(library);
    return result;
}
