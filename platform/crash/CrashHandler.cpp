/*
 * Catches fatal signals, builds a CrashInfo from siginfo and the saved thread context, and passes
 * it to the caller's filter. The signal then either ends the process or takes its default action.
 * Installing sets up a reusable alternate stack and registers one handler for all five signals.
 * The handler reads the filter, the cleanup hook and the watchdog time from atomics.
 * WriteCrashDump writes the text dump a filter can produce, and the report-library helpers wrap
 * dlopen and dlsym.
 */
#include "platform/crash/CrashHandler.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

namespace
{

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr uint32_t kDefaultWatchdogMs = 5000;

std::atomic<CrashFilter> g_filter{nullptr};
std::atomic<void (*)()> g_cleanup{nullptr};
std::atomic<uint32_t> g_watchdogMs{kDefaultWatchdogMs};
// Set by the first entry to Handler and cleared only by InstallCrashHandler, so any later crash
// signal during the same installation goes straight to the default action.
std::atomic<bool> g_inHandler{false};
bool g_installed = false;
char* g_altStack = nullptr;

void RestoreDefault(int sig)
{
    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_handler = SIG_DFL;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, nullptr);
}

void Handler(int sig, siginfo_t* si, void* context)
{
    if (g_inHandler.exchange(true))
    {
        // A fault inside the filter: no second report.
        RestoreDefault(sig);
        raise(sig);
        return;
    }
    CrashInfo info;
    info.signal = sig;
    info.signalCode = si ? si->si_code : 0;
    info.exceptionCode = ExceptionCodeOf(sig, info.signalCode);
    info.faultAddress = si ? reinterpret_cast<uintptr_t>(si->si_addr) : 0;
    // Defaults to the fault address; on x86-64 the instruction pointer saved in the context
    // replaces it.
    info.address = info.faultAddress;
#if defined(__x86_64__)
    if (context)
        info.address = static_cast<uint64_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#else
    (void)context;
#endif
    // The report is written with ordinary library calls. When the fault left the heap or a stream
    // locked (an abort from a corrupted heap, say) they block forever, so a watchdog ends the
    // process rather than leaving it hanging with its single-instance lock held.
    RestoreDefault(SIGALRM);
    // setitimer rather than alarm for a time below a second; on Linux it is a plain system call,
    // safe in a signal handler.
    const uint32_t watchdogMs = g_watchdogMs.load();
    struct itimerval watchdog;
    std::memset(&watchdog, 0, sizeof(watchdog));
    // Example: 2500 ms arms the timer for 2 s and 500000 µs. SetCrashWatchdog turns 0 into the
    // default, so the time is never zero and the timer is always armed.
    watchdog.it_value.tv_sec = watchdogMs / 1000;
    watchdog.it_value.tv_usec = (watchdogMs % 1000) * 1000;
    setitimer(ITIMER_REAL, &watchdog, nullptr);
    // Cleanup runs before the filter, so it happens even if the report then hangs or faults.
    if (void (*cleanup)() = g_cleanup.load())
        cleanup();
    int result = 0;
    if (CrashFilter filter = g_filter.load())
        result = filter(&info);
    if (result == 1)
        _exit(1);
    // The system's own handling: the default action of the signal, raised again on return.
    RestoreDefault(sig);
    // For a kernel-raised fault (si_code above 0), returning re-executes the faulting instruction,
    // which faults again and now takes the default action. A signal sent by a process, or SIGABRT,
    // is raised once more. It stays blocked until the handler returns and is then delivered with
    // the default action.
    if (sig == SIGABRT || si == nullptr || si->si_code <= 0)
        raise(sig);
}

} // namespace

uint32_t ExceptionCodeOf(int signal, int signalCode)
{
    // si_code chooses among several codes for SIGBUS, SIGILL and SIGFPE; a signal outside the five
    // gives 0.
    switch (signal)
    {
    case SIGSEGV:
        return 0xC0000005u;
    case SIGBUS:
        return signalCode == BUS_ADRALN ? 0x80000002u : 0xC0000006u;
    case SIGILL:
        return signalCode == ILL_PRVOPC ? 0xC0000096u : 0xC000001Du;
    case SIGFPE:
        switch (signalCode)
        {
        case FPE_INTDIV:
            return 0xC0000094u;
        case FPE_INTOVF:
            return 0xC0000095u;
        case FPE_FLTDIV:
            return 0xC000008Eu;
        case FPE_FLTOVF:
            return 0xC0000091u;
        case FPE_FLTUND:
            return 0xC0000093u;
        case FPE_FLTRES:
            return 0xC000008Fu;
        case FPE_FLTSUB:
            return 0xC000008Cu;
        default:
            return 0xC0000090u;
        }
    case SIGABRT:
        return 0x40000015u; // fatal application exit
    default:
        return 0;
    }
}

void SetCrashCleanup(void (*cleanup)())
{
    g_cleanup.store(cleanup);
}

void SetCrashWatchdog(uint32_t milliseconds)
{
    g_watchdogMs.store(milliseconds ? milliseconds : kDefaultWatchdogMs);
}

bool InstallCrashHandler(CrashFilter filter)
{
    g_filter.store(filter);
    g_inHandler.store(false);
    if (!g_altStack)
    {
        size_t size = 256 * 1024; // the filter logs and formats: room beyond SIGSTKSZ
        g_altStack = static_cast<char*>(std::malloc(size));
        // If malloc fails, no alternate stack exists and SA_ONSTACK leaves the handler on the
        // thread's normal stack.
        if (g_altStack)
        {
            stack_t ss;
            std::memset(&ss, 0, sizeof(ss));
            ss.ss_sp = g_altStack;
            ss.ss_size = size;
            sigaltstack(&ss, nullptr);
        }
    }
    // Load the unwinder now, not inside the handler.
    void* frames[4];
    backtrace(frames, 4);

    struct sigaction sa;
    std::memset(&sa, 0, sizeof(sa));
    sa.sa_sigaction = Handler;
    // Without SA_NODEFER the caught signal stays blocked while Handler runs. A different one of
    // the five re-enters the handler and hits the g_inHandler check.
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    bool ok = true;
    for (int sig : kSignals)
        ok = sigaction(sig, &sa, nullptr) == 0 && ok;
    g_installed = ok;
    return ok;
}

void UninstallCrashHandler()
{
    for (int sig : kSignals)
        RestoreDefault(sig);
    g_filter.store(nullptr);
    g_installed = false;
}

bool IsCrashHandlerInstalled()
{
    return g_installed;
}

bool WriteCrashDump(const std::string& path, const CrashInfo& info,
                    const std::vector<std::pair<uint32_t, std::string>>& userStreams)
{
    // Created owner-only and truncated, so an earlier dump at the same path is replaced.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = true;
    // Writes all n bytes, retrying short writes. After the first failed write ok stays false, and
    // every later put does nothing.
    auto put = [&](const char* text, size_t n)
    {
        while (ok && n > 0)
        {
            ssize_t w = ::write(fd, text, n);
            if (w <= 0)
                ok = false;
            else
            {
                text += w;
                n -= static_cast<size_t>(w);
            }
        }
    };
    auto puts = [&](const std::string& s) { put(s.data(), s.size()); };
    char line[256];
    std::snprintf(line, sizeof(line),
                  "TQDUMP 1\nsignal %d\nsignal_code %d\nexception_code 0x%08X\naddress 0x%016llX\n"
                  "fault_address 0x%016llX\npid %d\n",
                  info.signal, info.signalCode, info.exceptionCode,
                  static_cast<unsigned long long>(info.address),
                  static_cast<unsigned long long>(info.faultAddress), static_cast<int>(getpid()));
    puts(line);
    for (const auto& [type, text] : userStreams)
    {
        // The byte count lets a reader take the text exactly, embedded newlines included, before
        // the separating newline.
        std::snprintf(line, sizeof(line), "stream %u %zu\n", type, text.size());
        puts(line);
        puts(text);
        puts("\n");
    }
    puts("stack\n");
    void* frames[64];
    int n = backtrace(frames, 64);
    if (ok && n > 0)
        backtrace_symbols_fd(frames, n, fd);
    puts("maps\n");
    int maps = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    // When /proc/self/maps cannot be opened the section stays empty and the dump can still
    // succeed.
    if (maps >= 0)
    {
        char buf[4096];
        ssize_t r;
        while (ok && (r = ::read(maps, buf, sizeof(buf))) > 0)
            put(buf, static_cast<size_t>(r));
        ::close(maps);
    }
    puts("end\n");
    if (::close(fd) != 0)
        ok = false;
    return ok;
}

void* LoadReportLibrary(const std::string& absolutePath)
{
    if (absolutePath.empty() || absolutePath[0] != '/')
        return nullptr;
    // RTLD_NOW resolves every symbol at load, so missing ones fail here rather than at a later
    // call. RTLD_LOCAL keeps the library's symbols out of the global namespace.
    return dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* FindReportFunction(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}

void FreeReportLibrary(void* library)
{
    if (library)
        dlclose(library);
}

} // namespace platform
