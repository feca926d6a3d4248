/*
 * Gathers facts about the machine (memory, CPU, OS, display) into one file-wide record, serves
 * them through static accessors, and loads a table of numbered strings from a text file. _Init
 * must run first. It zeroes the record, then fills memory, CPU, OS and display in that order,
 * picks the string file by OS language and logs everything. Before that, the accessors return
 * zeros and empty strings. The module path, folder and name are worked out on first use and
 * cached. Special folders, user name and computer name are asked for fresh on each call. Failures
 * go through ReportErrorCode, tagged with the common facility and the caller's location.
 */
#include "corelibs/tqcommon/tqSystem.h"

#include "platform/sysinfo/SysInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <source_location>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileUtil.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqString.h"

namespace
{

// The one record every accessor reads. _Init clears it on every call, so a second call drops the
// old values before refilling them.
tqSystemInfo g_info;

// Caches for the module path, folder and name. An empty string means not yet known, so a lookup
// that came back empty is tried again on the next call.
std::string g_moduleFileName;
std::string g_moduleDir;
std::string g_moduleName;

// The string-resource table: "tqRes_<language>.dll" / "tqRes.dll" beside the working folder. On
// this system it is a text table ("<id>=<text>" or "<id><tab><text>" per line), never code.
bool g_resourceLoaded = false;
// Name of the loaded table file and its map from id to text. FreeResourceDLL empties both, and
// they are set only together with g_resourceLoaded.
std::string g_resourceFile;
std::map<long, std::string> g_resourceStrings;

// Reported with the file and line of the call.
void ReportSystemError(int error, const char* function,
                       const std::source_location& where = std::source_location::current())
{
    // The default argument is evaluated where the call is written, so the file and line are the
    // caller's. The error code is ORed with the common facility value.
    ReportErrorCode(int(TQ_FACILITY_COMMON) | error, function, where.file_name(),
                    static_cast<int>(where.line()));
}

std::string Slashes(std::string s)
{
    // Works on a copy and turns every backslash into '/', so 'C:\Game\a.exe' becomes
    // 'C:/Game/a.exe'.
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

uint32_t Clamp32(uint64_t v)
{
    // Saturates instead of wrapping. 8589934592 bytes exceeds 0xFFFFFFFF and becomes 4294967295,
    // while 2147483648 passes unchanged.
    return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

bool QueryCPUInfo()
{
    platform::CpuFacts cpu;
    // Fails when the query fails or CPUID is unsupported. The CPU part of the record then stays as
    // _Init zeroed it.
    if (!platform::QueryCpu(cpu) || !cpu.cpuidSupported)
        return false;
    std::memcpy(g_info.cpuVendor, cpu.vendor, 12);
    g_info.cpuVendor[12] = 0;
    // Signature fields: stepping is bits 0-3, model bits 4-7, family bits 8-11. For example,
    // 0x000306A9 gives stepping 9, model 10, family 6, and the extended model below becomes 3.
    uint32_t sig = cpu.signature;
    g_info.cpuStepping = sig & 0xF;
    g_info.cpuModel = (sig >> 4) & 0xF;
    g_info.cpuFamily = (sig >> 8) & 0xF;
    // The extended fields are set only for family 15 (family) or families 6 and 15 (model).
    // Otherwise they keep the zero from _Init's memset, which is why _Init clears the record
    // before calling this.
    if (g_info.cpuFamily == 15)
        g_info.cpuFamilyEx = (sig >> 20) & 0xFF;
    if (g_info.cpuFamily == 6 || g_info.cpuFamily == 15)
        g_info.cpuModelEx = (sig >> 16) & 0xF;
    // Standard feature bits 23, 25 and 26 map to MMX, SSE and SSE2, and extended bit 31 maps to
    // 3DNow, in the record's own bit order from the header enum.
    uint32_t f = 0;
    if (cpu.features & (1u << 23))
        f |= tqSystem::FEATURE_MMX;
    if (cpu.features & (1u << 25))
        f |= tqSystem::FEATURE_SSE;
    if (cpu.features & (1u << 26))
        f |= tqSystem::FEATURE_SSE2;
    if (cpu.extFeatures & (1u << 31))
        f |= tqSystem::FEATURE_3DNOW;
    g_info.cpuFeatures = f;

    // Cycles of the time-stamp counter in one second, measured over 1/16 s.
    uint64_t freq = platform::PerformanceFrequency();
    // Spins until the performance counter has advanced freq/16 ticks, then scales the time-stamp
    // delta by 16. A delta of 150000000 gives 2400000000. _Init logs this divided by 1048576,
    // which prints 2288.
    uint64_t t0 = platform::ReadTimeStampCounter();
    uint64_t c0 = platform::ReadPerformanceCounter();
    while (platform::ReadPerformanceCounter() < c0 + freq / 16)
    {
    }
    uint64_t t1 = platform::ReadTimeStampCounter();
    g_info.cpuSpeed = (t1 - t0) * 16;

    // The name goes through tqTrim and is copied with a limit of 50, one below the 51-byte field.
    std::string name = cpu.name;
    tqTrim(name);
    tqStrncpy(g_info.cpuName, sizeof(g_info.cpuName), name.c_str(), 50);
    return true;
}

bool QueryOSInfo()
{
    platform::OsFacts os;
    // On failure this reports its own error, and _Init then reports a second one for the failed
    // step.
    if (!platform::QueryOs(os))
    {
        ReportSystemError(TQ_ERR_INVALID_VERSION, "tq_Interior::QueryOSInfo");
        return false;
    }
    // Not a Windows platform: the name is the kernel's, the platform id none of Windows' (0..2).
    std::string name = os.sysName + " " + os.release + " " + os.machine + " ";
    // sysName S, release R and machine M give "S R M " with a trailing space. The limit of 259
    // leaves room for the terminator in the 260-byte field.
    tqStrncpy(g_info.osName, sizeof(g_info.osName), name.c_str(), 259);
    // The service-pack and suite-mask fields are never set here and stay zero from _Init's memset.
    g_info.osMajorVersion = os.major;
    g_info.osMinorVersion = os.minor;
    g_info.osBuildNumber = os.build;
    g_info.osPlatformId = 3;
    g_info.osProductType = 1;
    g_info.osLanguageId = os.languageId;
    g_info.osWindows64Bit = false;
    return true;
}

bool QueryDisplayInfo()
{
    platform::DisplayFacts d;
    // A failed query returns without logging; _Init reports it.
    if (!platform::QueryDisplay(d))
        return false;
    g_info.displayWidth = d.width;
    g_info.displayHeight = d.height;
    g_info.displayColorBits = d.colorBits;
    g_info.monitorCount = d.monitorCount;
    // With a monitor count of 0, the display rectangle is the mode size from the origin, so
    // 1920x1080 gives (0,0)-(1920,1080), and the virtual rectangle stays zero.
    if (d.monitorCount == 0)
    {
        g_info.displayRect = {0, 0, d.width, d.height};
    }
    else
    {
        // Monitors with differing colour formats are only logged; both rectangles are still taken.
        if (!d.sameFormat)
            DefaultLogger.Print(TQLOG_INFO, "Display Monitor ColorBit Other");
        g_info.displayRect = {d.primary.left, d.primary.top, d.primary.right, d.primary.bottom};
        g_info.virtualDisplayRect = {d.other.left, d.other.top, d.other.right, d.other.bottom};
    }
    return true;
}

bool LoadResourceTable(const std::string& file)
{
    // Returns false only when the file cannot be loaded, and then the old map is left as it was.
    // Lines that do not parse are skipped, so a file with no valid line still counts as loaded,
    // with an empty map.
    char* data = tqFileUtil::Load(file);
    if (!data)
        return false;
    g_resourceStrings.clear();
    // Building from char* stops at the first zero byte, so text after an embedded NUL is never
    // parsed.
    std::string text(data);
    tqFileUtil::Free(data);
    size_t pos = 0;
    while (pos < text.size())
    {
        // The last line may lack a newline. end is then the text size, and pos moves past it,
        // ending the loop.
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Drops the carriage return of CRLF line ends so it does not end up in the stored text.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first '=' or tab splits the line, so "7=a=b" maps 7 to "a=b". A line with
        // neither separator, or starting with one, is skipped.
        size_t sep = line.find_first_of("=\t");
        if (sep == std::string::npos || sep == 0)
            continue;
        char* stop = nullptr;
        std::string idText = line.substr(0, sep);
        // The whole key must be a number. "12" parses, but "12a" or "12 " leaves stop on a
        // non-terminator and the line is skipped. strtol skips leading blanks, so " 12" is
        // accepted.
        long id = std::strtol(idText.c_str(), &stop, 10);
        if (!stop || *stop != 0)
            continue;
        // A repeated id overwrites the earlier one, so the later line wins.
        g_resourceStrings[id] = line.substr(sep + 1);
    }
    return true;
}

} // namespace

bool tqSystem::_Init()
{
    bool result = true;
    std::memset(&g_info, 0, sizeof(g_info));
    platform::MemoryFacts mem;
    // Memory figures are stored only when the query succeeds. A failed query is neither logged nor
    // reported and does not change the result, so the figures stay 0.
    if (platform::QueryMemory(mem))
    {
        g_info.totalMemory = Clamp32(mem.totalPhys);
        g_info.availMemory = Clamp32(mem.availPhys);
        g_info.totalVirtualMemory = Clamp32(mem.totalVirtual);
        g_info.availVirtualMemory = Clamp32(mem.availVirtual);
        g_info.totalPageFileMemory = Clamp32(mem.totalSwap);
        g_info.availPageFileMemory = Clamp32(mem.availSwap);
    }
    tqLogger& log = DefaultLogger;
    // Logging the module path here also fills the module path cache.
    log.Print(TQLOG_INFO, "ModuleFileName [%s]", GetCurrentModuleFileName().c_str());

    if (QueryCPUInfo())
    {
        // Each Has* result, false or true, indexes this No/Yes pair.
        const char* yes[2] = {"No", "Yes"};
        log.Print(TQLOG_INFO, "CPU Name     :\t%s", g_info.cpuName);
        log.Print(TQLOG_INFO, "CPU Speed    :\t%ld MHz", static_cast<long>(g_info.cpuSpeed / 1048576ull));
        log.Print(TQLOG_INFO, "CPU Vendor   :\t%s", g_info.cpuVendor);
        log.Print(TQLOG_INFO, "CPU Family   :\t%d", g_info.cpuFamily);
        log.Print(TQLOG_INFO, "CPU FamilyEx :\t%d", g_info.cpuFamilyEx);
        log.Print(TQLOG_INFO, "CPU Model    :\t%d", g_info.cpuModel);
        log.Print(TQLOG_INFO, "CPU ModelEx  :\t%d", g_info.cpuModelEx);
        log.Print(TQLOG_INFO, "CPU Stepping :\t%d", g_info.cpuStepping);
        log.Print(TQLOG_INFO, "CPU Features");
        log.Print(TQLOG_INFO, "\tMMX   :\t%s", yes[HasMMX()]);
        log.Print(TQLOG_INFO, "\t3DNow :\t%s", yes[Has3DNow()]);
        log.Print(TQLOG_INFO, "\tSSE   :\t%s", yes[HasSSE()]);
        log.Print(TQLOG_INFO, "\tSSE2  :\t%s", yes[HasSSE2()]);
    }
    else
    {
        log.Print(TQLOG_ERROR, "QueryCPUInfo() - Failed");
        ReportSystemError(TQ_ERR_CANNOT_INITIALIZED, "tqSystem::_Init");
        result = false;
    }

    if (QueryOSInfo())
    {
        log.Print(TQLOG_INFO, "OS Name           : %s", g_info.osName);
        log.Print(TQLOG_INFO, "OS PlatformId     : %d", int(g_info.osPlatformId));
        log.Print(TQLOG_INFO, "OS ProductType    : %d", int(g_info.osProductType));
        log.Print(TQLOG_INFO, "OS MajorVersion   : %d", int(g_info.osMajorVersion));
        log.Print(TQLOG_INFO, "OS MinorVersion   : %d", int(g_info.osMinorVersion));
        log.Print(TQLOG_INFO, "OS BuildNumber    : %d", int(g_info.osBuildNumber));
        log.Print(TQLOG_INFO, "OS SPMajorVersion : %d", int(g_info.osSPMajorVersion));
        log.Print(TQLOG_INFO, "OS SPMinorVersion : %d", int(g_info.osSPMinorVersion));
        log.Print(TQLOG_INFO, "OS SuiteMask      : %d", int(g_info.osSuiteMask));
        log.Print(TQLOG_INFO, "OS Windows64Bit   : %s", g_info.osWindows64Bit ? "Yes" : "No");
        log.Print(TQLOG_INFO, "OS LanguageID     : %d 0x%04X", int(g_info.osLanguageId),
                  unsigned(g_info.osLanguageId));
        log.Print(TQLOG_INFO, "OS PrimaryLanguageID : %d", int(GetOSPrimaryLanguageID()));
    }
    else
    {
        log.Print(TQLOG_ERROR, "QueryOSInfo() - Failed");
        ReportSystemError(TQ_ERR_CANNOT_INITIALIZED, "tqSystem::_Init");
        result = false;
    }

    if (QueryDisplayInfo())
    {
        const tqRect& r = g_info.displayRect;
        const tqRect& v = g_info.virtualDisplayRect;
        log.Print(TQLOG_INFO, "Display Monitor Num %d", g_info.monitorCount);
        log.Print(TQLOG_INFO, "DisplayMode : %d %d, %d bit color", g_info.displayWidth, g_info.displayHeight,
                  g_info.displayColorBits);
        log.Print(TQLOG_INFO, "Display (%d,%d)-(%d,%d)", r.left, r.top, r.right, r.bottom);
        if (g_info.monitorCount > 1)
            log.Print(TQLOG_INFO, "Display Virtual (%d,%d)-(%d,%d)", v.left, v.top, v.right, v.bottom);
    }
    else
    {
        ReportSystemError(TQ_ERR_CANNOT_INITIALIZED, "tqSystem::_Init");
        result = false;
    }

    // Drops any earlier table first, so a repeated _Init never keeps a stale one.
    FreeResourceDLL();
    // Files are tried from most to least specific. With language id 0x0412 (1042) the order is
    // "tqRes_1042.dll", then "tqRes_18.dll" from the low 10 bits, then "tqRes.dll".
    std::string file = tqFormatString("tqRes_%u.dll", unsigned(g_info.osLanguageId));
    if (!tqFileExists(file))
        file = tqFormatString("tqRes_%u.dll", unsigned(GetOSPrimaryLanguageID()));
    if (!tqFileExists(file))
        file = "tqRes.dll";
    // Finding no file at all is not a failure. The table stays unloaded, and GetDefineString gives
    // its unknown-code text.
    if (tqFileExists(file))
    {
        g_resourceLoaded = LoadResourceTable(file);
        if (g_resourceLoaded)
        {
            g_resourceFile = file;
            log.Print(TQLOG_INFO, "%s At [0x%08X] [%s]", "tqRes.dll", 1u, file.c_str());
        }
        else
        {
            ReportSystemError(TQ_ERR_CANNOT_INITIALIZED, "tqSystem::_Init");
            result = false;
        }
    }

    // These show 0 when the memory query failed and 4294967295 for any saturated value.
    log.Print(TQLOG_INFO, "Total memory                    : %u Bytes.", g_info.totalMemory);
    log.Print(TQLOG_INFO, "Available free memory           : %u Bytes.", g_info.availMemory);
    log.Print(TQLOG_INFO, "Total virtual memory            : %u Bytes.", g_info.totalVirtualMemory);
    log.Print(TQLOG_INFO, "Available free virtual memory   : %u Bytes.", g_info.availVirtualMemory);
    log.Print(TQLOG_INFO, "Total page file memory          : %u Bytes.", g_info.totalPageFileMemory);
    log.Print(TQLOG_INFO, "Available free page file memory : %u Bytes.", g_info.availPageFileMemory);
    return result;
}

bool tqSystem::FreeResourceDLL()
{
    // Always succeeds, including when nothing is loaded.
    g_resourceLoaded = false;
    g_resourceFile.clear();
    g_resourceStrings.clear();
    return true;
}

bool tqSystem::IsResourceDLLLoaded()
{
    return g_resourceLoaded;
}

const std::string& tqSystem::GetResourceFileName()
{
    return g_resourceFile;
}

std::string tqSystem::GetDefineString(long id)
{
    // Without a loaded table every id gets the fallback. An id of -1 prints as "?-1 0xFFFFFFFF?".
    if (g_resourceLoaded)
    {
        auto it = g_resourceStrings.find(id);
        if (it != g_resourceStrings.end())
            return it->second;
    }
    return tqFormatString("**UnKnown Define Code** ?%ld 0x%08X?", id, static_cast<unsigned>(id));
}

const std::string& tqSystem::GetCurrentModuleFileName()
{
    // An empty platform answer is reported on each call and never cached, so the lookup is tried
    // again next time.
    if (g_moduleFileName.empty())
    {
        g_moduleFileName = Slashes(platform::ModuleFileName());
        if (g_moduleFileName.empty())
            ReportSystemError(TQ_ERR_PATH_NOT_FOUND, "tqSystem::GetCurrentModuleFileName");
    }
    return g_moduleFileName;
}

const std::string& tqSystem::GetCurrentModuleDir()
{
    if (g_moduleDir.empty())
    {
        // Keeps the last '/', so "/opt/game/app" gives "/opt/game/". With no '/', the cache stays
        // empty and is recomputed on every call.
        const std::string& path = GetCurrentModuleFileName();
        size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            g_moduleDir = path.substr(0, slash + 1);
    }
    return g_moduleDir;
}

const std::string& tqSystem::GetCurrentModuleName()
{
    if (g_moduleName.empty())
    {
        // Everything after the last '/', or the whole path when there is none. "/opt/game/app"
        // gives "app".
        const std::string& path = GetCurrentModuleFileName();
        size_t slash = path.rfind('/');
        g_moduleName = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return g_moduleName;
}

namespace
{
std::string Special(platform::SpecialFolder which, const char* function)
{
    // Trailing slashes collapse to exactly one, so "C:\Temp\\" becomes "C:/Temp/" and a root "/"
    // stays "/". An empty platform answer is reported and returned as "".
    std::string p = Slashes(platform::SpecialFolderPath(which));
    if (p.empty())
    {
        ReportSystemError(TQ_ERR_PATH_NOT_FOUND, function);
        return p;
    }
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    return p + "/";
}
} // namespace

std::string tqSystem::GetProgramFilesDir()
{
    return Special(platform::SpecialFolder::ProgramFiles, "tqSystem::GetProgramFilesDir");
}
std::string tqSystem::GetWindowsDir()
{
    return Special(platform::SpecialFolder::Windows, "tqSystem::GetWindowsDir");
}
std::string tqSystem::GetSystemDir()
{
    return Special(platform::SpecialFolder::System, "tqSystem::GetSystemDir");
}
std::string tqSystem::GetMyDocumentsDir()
{
    return Special(platform::SpecialFolder::MyDocuments, "tqSystem::GetMyDocumentsDir");
}
std::string tqSystem::GetTempDir()
{
    return Special(platform::SpecialFolder::Temp, "tqSystem::GetTempDir");
}

std::string tqSystem::GetUserNameA()
{
    // An empty name is reported but still returned. Longer names are cut to 259 characters.
    std::string name = platform::UserName();
    if (name.empty())
        ReportSystemError(TQ_ERR_ITEM_NOT_FOUND, "tqSystem::GetUserNameA");
    return name.substr(0, 259);
}

std::string tqSystem::GetComputerNameA()
{
    // Same rule as GetUserNameA: an empty name is reported and returned, and the rest is cut to
    // 259 characters.
    std::string name = platform::ComputerName();
    if (name.empty())
        ReportSystemError(TQ_ERR_ITEM_NOT_FOUND, "tqSystem::GetComputerNameA");
    return name.substr(0, 259);
}

namespace
{
// Starts as the build-time TQ_APP_VERSION; SetOwnVersion replaces it for later AppVersion calls.
uint32_t g_ownVersion = TQ_APP_VERSION;
} // namespace

void tqSystem::SetOwnVersion(uint32_t version)
{
    g_ownVersion = version;
}

bool tqSystem::AppVersion(const std::string& path, uint32_t& version)
{
    // Zeroed first, so every false return leaves version at 0.
    version = 0;
    // After the existence test, the match is exact text after slash conversion. A relative path,
    // or different letter case, for the program's own file does not match.
    if (!tqFileExists(path))
    {
        ReportSystemError(TQ_ERR_FILE_NOT_FOUND, "tqSystem::AppVersion");
        return false;
    }
    // Executables here carry no version resource: the program's own file has the build's version,
    // any other file none.
    if (Slashes(path) != GetCurrentModuleFileName() || g_ownVersion == 0)
    {
        ReportSystemError(TQ_ERR_INVALID_VERSION, "tqSystem::AppVersion");
        return false;
    }
    version = g_ownVersion;
    return true;
}

namespace
{
// One row maps a primary language id to a charset and code page. LanguageFacts scans the rows and
// takes the first match.
struct LanguageTable
{
    int primary;
    int charset;
    int codePage;
};
const LanguageTable kLanguages[] = {
    {1, 178, 1256},  {2, 204, 1251},  {25, 204, 1251}, {34, 204, 1251}, {35, 204, 1251}, {8, 161, 1253},
    {5, 238, 1250},  {14, 238, 1250}, {21, 238, 1250}, {24, 238, 1250}, {26, 238, 1250}, {27, 238, 1250},
    {36, 238, 1250}, {47, 238, 1250}, {13, 177, 1255}, {17, 128, 932},  {18, 129, 949},  {30, 222, 874},
    {31, 162, 1254}, {37, 186, 1257}, {38, 186, 1257}, {39, 186, 1257}, {42, 163, 1258},
};

void LanguageFacts(uint16_t languageId, int& charset, int& codePage)
{
    // The low 10 bits are the primary id and the upper 6 the sub id. 0x0404 gives primary 4, sub
    // 1, which takes the traditional branch, while 0x0804 gives sub 2, the simplified one. Ids
    // that are neither 4 nor in the table keep charset 0 and code page 1252.
    int primary = languageId & 0x3FF;
    int sub = languageId >> 10;
    charset = 0;
    codePage = 1252;
    if (primary == 4)
    {
        // Traditional script: Taiwan (1), Hong Kong (3), Macau (5); simplified otherwise.
        bool traditional = sub == 1 || sub == 3 || sub == 5;
        charset = traditional ? 136 : 134;
        codePage = traditional ? 950 : 936;
        return;
    }
    for (const auto& l : kLanguages)
        if (l.primary == primary)
        {
            charset = l.charset;
            codePage = l.codePage;
            return;
        }
}
} // namespace

int tqSystem::GetCharsetOfLanguage(uint16_t languageId)
{
    int charset, codePage;
    LanguageFacts(languageId, charset, codePage);
    return charset;
}

int tqSystem::GetCodePageOfLanguage(uint16_t languageId)
{
    int charset, codePage;
    LanguageFacts(languageId, charset, codePage);
    return codePage;
}

bool tqSystem::ChangeDisplayMode(int width, int height, int bitsPerPixel)
{
    // Does not touch the record: the display fields keep their values from the last _Init.
    return platform::ChangeDisplayMode(width, height, bitsPerPixel);
}

// The accessors below read the record as it stands. Before _Init it holds zeros and empty strings.
std::string tqSystem::GetCPUName()
{
    return g_info.cpuName;
}
std::string tqSystem::GetCPUVendor()
{
    return g_info.cpuVendor;
}
uint64_t tqSystem::GetCPUSpeed()
{
    return g_info.cpuSpeed;
}
uint16_t tqSystem::GetCPUFamily()
{
    return g_info.cpuFamily;
}
uint16_t tqSystem::GetCPUFamilyEx()
{
    return g_info.cpuFamilyEx;
}
uint16_t tqSystem::GetCPUModel()
{
    return g_info.cpuModel;
}
uint16_t tqSystem::GetCPUModelEx()
{
    return g_info.cpuModelEx;
}
uint16_t tqSystem::GetCPUStepping()
{
    return g_info.cpuStepping;
}
bool tqSystem::HasMMX()
{
    return (g_info.cpuFeatures & FEATURE_MMX) != 0;
}
bool tqSystem::Has3DNow()
{
    return (g_info.cpuFeatures & FEATURE_3DNOW) != 0;
}
bool tqSystem::HasSSE()
{
    return (g_info.cpuFeatures & FEATURE_SSE) != 0;
}
bool tqSystem::HasSSE2()
{
    return (g_info.cpuFeatures & FEATURE_SSE2) != 0;
}

std::string tqSystem::GetOSName()
{
    return g_info.osName;
}
uint32_t tqSystem::GetOSMajorVersion()
{
    return g_info.osMajorVersion;
}
uint32_t tqSystem::GetOSMinorVersion()
{
    return g_info.osMinorVersion;
}
uint32_t tqSystem::GetOSBuildNumber()
{
    return g_info.osBuildNumber;
}
uint32_t tqSystem::GetOSPlatformId()
{
    return g_info.osPlatformId;
}
uint32_t tqSystem::GetOSSPMajorVersion()
{
    return g_info.osSPMajorVersion;
}
uint32_t tqSystem::GetOSSPMinorVersion()
{
    return g_info.osSPMinorVersion;
}
uint32_t tqSystem::GetOSSuiteMask()
{
    return g_info.osSuiteMask;
}
uint32_t tqSystem::GetOSProductType()
{
    return g_info.osProductType;
}
uint16_t tqSystem::GetOSLanguageID()
{
    return g_info.osLanguageId;
}
uint16_t tqSystem::GetOSPrimaryLanguageID()
{
    // Same low-10-bit split as LanguageFacts: 0x0412 gives 0x12 (18).
    return g_info.osLanguageId & 0x3FF;
}
bool tqSystem::IsWindows64Bit()
{
    return g_info.osWindows64Bit;
}

uint32_t tqSystem::GetTotalMemory()
{
    return g_info.totalMemory;
}
uint32_t tqSystem::GetAvailMemory()
{
    return g_info.availMemory;
}
uint32_t tqSystem::GetTotalVirtualMemory()
{
    return g_info.totalVirtualMemory;
}
uint32_t tqSystem::GetAvailVirtualMemory()
{
    return g_info.availVirtualMemory;
}
uint32_t tqSystem::GetTotalPageFileMemory()
{
    return g_info.totalPageFileMemory;
}
uint32_t tqSystem::GetAvailPageFileMemory()
{
    return g_info.availPageFileMemory;
}

int32_t tqSystem::GetMonitorCount()
{
    return g_info.monitorCount;
}
int32_t tqSystem::GetDisplayWidth()
{
    return g_info.displayWidth;
}
int32_t tqSystem::GetDisplayHeight()
{
    return g_info.displayHeight;
}
int32_t tqSystem::GetDisplayColorBits()
{
    return g_info.displayColorBits;
}
const tqRect* tqSystem::GetDisplayRect()
{
    // Points into the file-wide record, so the pointer stays valid while its contents change on
    // each _Init.
    return &g_info.displayRect;
}
const tqRect* tqSystem::GetVirtualDisplayRect()
{
    return &g_info.virtualDisplayRect;
}
