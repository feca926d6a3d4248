#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The unhandled-exception filter on POSIX signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT), the
// program's own dump file, and the loading of the optional crash-report library.
namespace platform
{

// What the handler knows of a fault, with the fault translated to the exception code the
// program's reports use (0xC0000005 access violation, 0xC0000094 integer division by zero ...).
struct CrashInfo
{
    int signal = 0;
    int signalCode = 0; // si_code
    uint32_t exceptionCode = 0;
    uint64_t address = 0; // faulting instruction when known, else the fault address
    uint64_t faultAddress = 0;
};

// Returns 1 when the crash has been dealt with (the process then exits at once with status 1),
// 0 to let the system's own handling follow (default action of the signal: core dump or abort).
using CrashFilter = int (*)(const CrashInfo* info);

// Installs the filter for the five signals, on an alternate stack so that a stack overflow is
// caught too. The previous handlers are not kept. A second crash while the filter runs takes the
// default action at once.
bool InstallCrashHandler(CrashFilter filter);

// Called first when a crash is caught, before the report is written: puts back what the program
// changed outside itself (the display's gamma ramp). Null removes it.
void SetCrashCleanup(void (*cleanup)());
// How long the report may take before the watchdog ends the process with SIGALRM (5 seconds
// unless set; 0 puts that back). Tests shorten it.
void SetCrashWatchdog(uint32_t milliseconds);
void UninstallCrashHandler();
bool IsCrashHandlerInstalled();

// Maps a signal and its si_code to the exception code.
uint32_t ExceptionCodeOf(int signal, int signalCode);

// Writes the dump: a text file "TQDUMP 1" with the fault, the user streams (type, text), the
// call stack and the process's memory map. False when the file cannot be created or written.
bool WriteCrashDump(const std::string& path, const CrashInfo& info,
                    const std::vector<std::pair<uint32_t, std::string>>& userStreams);

// The crash-report library, loaded only from an absolute path (never by a bare name through the
// library search path or the working folder). Null when it cannot be loaded.
void* LoadReportLibrary(const std::string& absolutePath);
void* FindReportFunction(void* library, const char* name);
void FreeReportLibrary(void* library);

} // namespace platform
