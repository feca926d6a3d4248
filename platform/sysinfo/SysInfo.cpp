/*
 * Gathers machine facts: CPU vendor, signature, feature bits and name from cpuid, with
 * /proc/cpuinfo as the name fallback; kernel name and version from uname, plus a Windows-style
 * language id from locale variables; memory from sysinfo and /proc/self/statm; and desktop
 * geometry from SDL's video subsystem. Each Query function resets its output first, so a false
 * return leaves default values. The remaining functions read counters, the process identity and a
 * fixed mapping of special folders.
 */
#include "platform/sysinfo/SysInfo.h"

#include <SDL.h>
#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
// Defined only on x86 builds; elsewhere the cpuid and rdtsc paths are compiled out.
#define HAVE_X86 1
#endif

namespace platform
{

namespace
{

std::string ProcCpuName()
{
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line))
    {
        // rfind from position 0 is a prefix test: only lines that begin with "model name" count,
        // and the first such line wins.
        if (line.rfind("model name", 0) == 0)
        {
            size_t colon = line.find(':');
            if (colon != std::string::npos)
            {
                size_t b = colon + 1;
                // Skips the spaces after the colon, so "model name\t: X" gives "X".
                while (b < line.size() && line[b] == ' ')
                    ++b;
                return line.substr(b);
            }
        }
    }
    return std::string();
}

struct LocaleLanguage
{
    const char* prefix;
    uint16_t id;
};

// Locale names to Windows language ids (the primary ones the program's regions use).
const LocaleLanguage kLanguages[] = {
    {"ko", 0x0412}, {"ja", 0x0411}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh", 0x0804}, {"en_GB", 0x0809},
    {"en", 0x0409}, {"de", 0x0407}, {"fr", 0x040C},    {"es", 0x0C0A},    {"it", 0x0410}, {"pt_BR", 0x0416},
    {"pt", 0x0816}, {"ru", 0x0419}, {"pl", 0x0415},    {"tr", 0x041F},    {"th", 0x041E}, {"vi", 0x042A},
    {"ar", 0x0401}, {"he", 0x040D}, {"el", 0x0408},    {"cs", 0x0405},    {"hu", 0x040E}, {"nl", 0x0413},
};

uint16_t LanguageFromLocale()
{
    const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Variables are tried in this order, and the first non-empty one decides, even when it names
    // no known language.
    for (const char* v : vars)
    {
        const char* value = std::getenv(v);
        if (!value || !*value)
            continue;
        // Matching is by prefix and the first hit returns, so "zh_TW", "zh_HK", "en_GB" and
        // "pt_BR" must stay ahead of "zh", "en" and "pt".
        for (const auto& l : kLanguages)
            if (std::strncmp(value, l.prefix, std::strlen(l.prefix)) == 0)
                return l.id;
        // The C and POSIX locales map to the English id; any other unmatched locale yields 0.
        if (std::strcmp(value, "C") == 0 || std::strncmp(value, "C.", 2) == 0 ||
            std::strcmp(value, "POSIX") == 0)
            return 0x0409;
        return 0;
    }
    // When no locale variable is set at all, the English id is returned.
    return 0x0409;
}

} // namespace

bool QueryCpu(CpuFacts& out)
{
    out = CpuFacts();
#ifdef HAVE_X86
    unsigned a = 0, b = 0, c = 0, d = 0;
    // __get_cpuid fails when leaf 0 cannot be read; on success, a holds the highest standard leaf.
    if (!__get_cpuid(0, &a, &b, &c, &d))
        return false;
    out.cpuidSupported = true;
    // The vendor text comes in EBX, EDX, ECX order, which is why d is copied before c.
    std::memcpy(out.vendor + 0, &b, 4);
    std::memcpy(out.vendor + 4, &d, 4);
    std::memcpy(out.vendor + 8, &c, 4);
    out.vendor[12] = 0;
    if (a >= 1)
    {
        __cpuid(1, a, b, c, d);
        out.signature = a;
        out.features = d;
    }
    // Returns the highest extended leaf, which gates the two blocks below.
    unsigned maxExt = __get_cpuid_max(0x80000000u, nullptr);
    if (maxExt >= 0x80000001u)
    {
        __cpuid(0x80000001u, a, b, c, d);
        out.extFeatures = d;
    }
    if (maxExt >= 0x80000004u)
    {
        // Three leaves of 16 bytes give 48 name bytes; the 49th stays zero as the terminator.
        char brand[49] = {};
        for (unsigned i = 0; i < 3; ++i)
        {
            __cpuid(0x80000002u + i, a, b, c, d);
            std::memcpy(brand + i * 16 + 0, &a, 4);
            std::memcpy(brand + i * 16 + 4, &b, 4);
            std::memcpy(brand + i * 16 + 8, &c, 4);
            std::memcpy(brand + i * 16 + 12, &d, 4);
        }
        out.name = brand;
    }
#endif
    // Falls back to /proc/cpuinfo when the brand leaves are absent or empty, and always on non-x86
    // builds.
    if (out.name.empty())
        out.name = ProcCpuName();
#ifdef HAVE_X86
    return true;
#else
    // Non-x86 builds report false even when a name was found.
    return false;
#endif
}

uint64_t ReadTimeStampCounter()
{
#ifdef HAVE_X86
    return __rdtsc();
#else
    return ReadPerformanceCounter();
#endif
}

uint64_t ReadPerformanceCounter()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Nanoseconds of CLOCK_MONOTONIC, matching the 1e9 ticks per second of PerformanceFrequency.
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t PerformanceFrequency()
{
    return 1000000000ull;
}

bool QueryOs(OsFacts& out)
{
    out = OsFacts();
    utsname u;
    if (uname(&u) != 0)
        return false;
    out.sysName = u.sysname;
    out.release = u.release;
    out.version = u.version;
    out.machine = u.machine;
    unsigned major = 0, minor = 0, build = 0;
    std::sscanf(u.release, "%u.%u.%u", &major, &minor, &build);
    out.major = major;
    out.minor = minor;
    out.build = build;
    out.languageId = LanguageFromLocale();
    return true;
}

bool QueryMemory(MemoryFacts& out)
{
    out = MemoryFacts();
    struct sysinfo si;
    if (sysinfo(&si) != 0)
        return false;
    // sysinfo counts in units of mem_unit bytes; a zero unit is treated as single bytes.
    uint64_t unit = si.mem_unit ? si.mem_unit : 1;
    out.totalPhys = static_cast<uint64_t>(si.totalram) * unit;
    // Buffer memory counts as available together with free memory.
    out.availPhys = static_cast<uint64_t>(si.freeram + si.bufferram) * unit;
    out.totalSwap = static_cast<uint64_t>(si.totalswap) * unit;
    out.availSwap = static_cast<uint64_t>(si.freeswap) * unit;
    // The address space of a 64-bit process; what is "available" of it is what is not mapped.
    out.totalVirtual = 1ull << 47;
    out.availVirtual = out.totalVirtual;
    std::ifstream statm("/proc/self/statm");
    uint64_t pages = 0;
    if (statm >> pages)
    {
        // The first statm field is the program size in pages; the byte total is subtracted from
        // 2^47, giving 0 when it is larger.
        uint64_t used = pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
        out.availVirtual = used < out.totalVirtual ? out.totalVirtual - used : 0;
    }
    return true;
}

bool QueryDisplay(DisplayFacts& out)
{
    out = DisplayFacts();
    bool started = false;
    // Starts SDL video only when it is not already running, and stops it again at the end, so the
    // caller's SDL state is left as it was.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return false;
        started = true;
    }
    bool ok = false;
    int count = SDL_GetNumVideoDisplays();
    SDL_DisplayMode mode;
    // Display 0 is taken as the primary; its desktop mode supplies the width, height and colour
    // depth.
    if (count > 0 && SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        ok = true;
        out.width = mode.w;
        out.height = mode.h;
        out.colorBits = static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format));
        if (out.colorBits == 24)
            out.colorBits = 32; // SDL reports the 24 significant bits of a 32-bit desktop
        out.monitorCount = count;
        Uint32 firstFormat = mode.format;
        for (int i = 0; i < count; ++i)
        {
            SDL_Rect r;
            if (SDL_GetDisplayBounds(i, &r) != 0)
                continue;
            // SDL bounds are an origin plus a size, while DisplayRect stores edges: x=1920, w=1280
            // gives left 1920 and right 3200.
            DisplayRect dr{r.x, r.y, r.x + r.w, r.y + r.h};
            // Later displays overwrite other, so it ends as the last non-primary display whose
            // bounds could be read.
            if (i == 0)
                out.primary = dr;
            else
                out.other = dr;
            SDL_DisplayMode m;
            // Turns false as soon as any later display's desktop format differs from display 0's.
            if (i > 0 && SDL_GetDesktopDisplayMode(i, &m) == 0 && m.format != firstFormat)
                out.sameFormat = false;
        }
    }
    if (started)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return ok;
}

bool ChangeDisplayMode(int width, int height, int bitsPerPixel)
{
    // Desktop modes are not changed by the program; report whether such a mode exists.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return false;
    // Only display 0's mode list is searched, and only when video is already initialized.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i)
    {
        SDL_DisplayMode m;
        // The depth check allows 8 bits less: asking for 32 accepts any mode of 24 bits or more.
        if (SDL_GetDisplayMode(0, i, &m) == 0 && m.w == width && m.h == height &&
            static_cast<int>(SDL_BITSPERPIXEL(m.format)) >= bitsPerPixel - 8)
            return true;
    }
    return false;
}

std::string ModuleFileName()
{
    char buf[4096];
    // One byte is held back for the terminator written below.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
    if (n <= 0)
        return std::string();
    buf[n] = 0;
    return std::string(buf);
}

std::string UserName()
{
    passwd pw;
    passwd* result = nullptr;
    char buf[4096];
    // A reentrant lookup into a local buffer; the USER variable is the fallback when it finds no
    // entry.
    if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &result) == 0 && result && result->pw_name)
        return std::string(result->pw_name);
    const char* user = std::getenv("USER");
    return user ? std::string(user) : std::string();
}

std::string ComputerName()
{
    char buf[260] = {};
    // One byte short of the buffer is passed and the last byte is forced to zero, since
    // gethostname may not terminate a truncated name.
    if (gethostname(buf, 259) != 0)
        return std::string();
    buf[259] = 0;
    return std::string(buf);
}

std::vector<std::string> ProcessArguments()
{
    std::vector<std::string> args;
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    // cmdline holds the arguments separated by NUL bytes; the first one, the program path, is
    // dropped below.
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t pos = 0;
    bool first = true;
    while (pos < all.size())
    {
        size_t end = all.find('\0', pos);
        // A last argument with no trailing NUL still counts.
        if (end == std::string::npos)
            end = all.size();
        if (!first)
            args.push_back(all.substr(pos, end - pos));
        first = false;
        pos = end + 1;
    }
    return args;
}

std::string SpecialFolderPath(SpecialFolder which)
{
    auto env = [](const char* name) -> std::string
    {
        const char* v = std::getenv(name);
        return v ? std::string(v) : std::string();
    };
    switch (which)
    {
    case SpecialFolder::ProgramFiles:
        return "/usr/local";
    case SpecialFolder::Windows:
        return "/usr";
    case SpecialFolder::System:
        return "/usr/lib";
    case SpecialFolder::MyDocuments:
    {
        std::string home = env("HOME");
        // An unset HOME gives "" rather than a relative "/Documents".
        return home.empty() ? std::string() : home + "/Documents";
    }
    case SpecialFolder::Temp:
    {
        std::string tmp = env("TMPDIR");
        // TMPDIR replaces /tmp when it is set and non-empty.
        return tmp.empty() ? std::string("/tmp") : tmp;
    }
    }
    // Reached only for a value outside the enum.
    return std::string();
}

} // namespace platform
