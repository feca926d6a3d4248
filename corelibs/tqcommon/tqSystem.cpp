#include "corelibs/tqcommon/tqSystem.h"

#include "platform/sysinfo/SysInfo.h"

#include <cstdio>
#include <cstring>

namespace
{

tqSystemInfo g_info;

std::string g_moduleFileName;
std::string g_moduleDir;
std::string g_moduleName;

std::string Slashes(std::string s)
{
    for (char& c : s)
        if (c == '\\')
            c = '/';
    return s;
}

uint32_t Clamp32(uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(v); }

} // namespace

const tqSystemInfo& tqSystem::Info() { return g_info; }

bool tqSystem::_Init()
{
    std::memset(&g_info, 0, sizeof(g_info));
    platform::MemoryFacts mem;
    if (platform::QueryMemory(mem))
    {
        g_info.totalMemory = Clamp32(mem.totalPhys);
        g_info.availMemory = Clamp32(mem.availPhys);
        g_info.totalVirtualMemory = Clamp32(mem.totalVirtual);
        g_info.availVirtualMemory = Clamp32(mem.availVirtual);
        g_info.totalPageFileMemory = Clamp32(mem.totalSwap);
        g_info.availPageFileMemory = Clamp32(mem.availSwap);
    }
    return true;
}

bool tqSystem::FreeResourceDLL() { return true; }

bool tqSystem::IsResourceDLLLoaded() { return false; }

std::string tqSystem::GetDefineString(long id)
{
    char buf[96];
    std::snprintf(buf, sizeof(buf), "**UnKnown Define Code** ?%ld 0x%08X?", id,
                  static_cast<unsigned>(id));
    return buf;
}

const std::string& tqSystem::GetCurrentModuleFileName()
{
    if (g_moduleFileName.empty())
        g_moduleFileName = Slashes(platform::ModuleFileName());
    return g_moduleFileName;
}

const std::string& tqSystem::GetCurrentModuleDir()
{
    if (g_moduleDir.empty())
    {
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
        const std::string& path = GetCurrentModuleFileName();
        size_t slash = path.rfind('/');
        g_moduleName = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    return g_moduleName;
}

namespace
{
std::string Special(platform::SpecialFolder which)
{
    std::string p = Slashes(platform::SpecialFolderPath(which));
    if (p.empty())
        return p;
    while (!p.empty() && p.back() == '/')
        p.pop_back();
    return p + "/";
}
} // namespace

std::string tqSystem::GetProgramFilesDir() { return Special(platform::SpecialFolder::ProgramFiles); }
std::string tqSystem::GetWindowsDir() { return Special(platform::SpecialFolder::Windows); }
std::string tqSystem::GetSystemDir() { return Special(platform::SpecialFolder::System); }
std::string tqSystem::GetMyDocumentsDir() { return Special(platform::SpecialFolder::MyDocuments); }
std::string tqSystem::GetTempDir() { return Special(platform::SpecialFolder::Temp); }

std::string tqSystem::GetUserNameA() { return platform::UserName(); }
std::string tqSystem::GetComputerNameA() { return platform::ComputerName(); }

bool tqSystem::AppVersion(const std::string&, uint32_t& version)
{
    version = 0;
    return false;
}

int tqSystem::GetCharsetOfLanguage(uint16_t) { return 0; }
int tqSystem::GetCodePageOfLanguage(uint16_t) { return 1252; }

bool tqSystem::ChangeDisplayMode(int width, int height, int bitsPerPixel)
{
    return platform::ChangeDisplayMode(width, height, bitsPerPixel);
}

std::string tqSystem::GetCPUName() { return g_info.cpuName; }
std::string tqSystem::GetCPUVendor() { return g_info.cpuVendor; }
uint64_t tqSystem::GetCPUSpeed() { return g_info.cpuSpeed; }
uint16_t tqSystem::GetCPUFamily() { return g_info.cpuFamily; }
uint16_t tqSystem::GetCPUFamilyEx() { return g_info.cpuFamilyEx; }
uint16_t tqSystem::GetCPUModel() { return g_info.cpuModel; }
uint16_t tqSystem::GetCPUModelEx() { return g_info.cpuModelEx; }
uint16_t tqSystem::GetCPUStepping() { return g_info.cpuStepping; }
bool tqSystem::HasMMX() { return (g_info.cpuFeatures & FEATURE_MMX) != 0; }
bool tqSystem::Has3DNow() { return (g_info.cpuFeatures & FEATURE_3DNOW) != 0; }
bool tqSystem::HasSSE() { return (g_info.cpuFeatures & FEATURE_SSE) != 0; }
bool tqSystem::HasSSE2() { return (g_info.cpuFeatures & FEATURE_SSE2) != 0; }

std::string tqSystem::GetOSName() { return g_info.osName; }
uint32_t tqSystem::GetOSMajorVersion() { return g_info.osMajorVersion; }
uint32_t tqSystem::GetOSMinorVersion() { return g_info.osMinorVersion; }
uint32_t tqSystem::GetOSBuildNumber() { return g_info.osBuildNumber; }
uint32_t tqSystem::GetOSPlatformId() { return g_info.osPlatformId; }
uint32_t tqSystem::GetOSSPMajorVersion() { return g_info.osSPMajorVersion; }
uint32_t tqSystem::GetOSSPMinorVersion() { return g_info.osSPMinorVersion; }
uint32_t tqSystem::GetOSSuiteMask() { return g_info.osSuiteMask; }
uint32_t tqSystem::GetOSProductType() { return g_info.osProductType; }
uint16_t tqSystem::GetOSLanguageID() { return g_info.osLanguageId; }
uint16_t tqSystem::GetOSPrimaryLanguageID() { return g_info.osLanguageId & 0x3FF; }
bool tqSystem::IsWindows64Bit() { return g_info.osWindows64Bit; }

uint32_t tqSystem::GetTotalMemory() { return g_info.totalMemory; }
uint32_t tqSystem::GetAvailMemory() { return g_info.availMemory; }
uint32_t tqSystem::GetTotalVirtualMemory() { return g_info.totalVirtualMemory; }
uint32_t tqSystem::GetAvailVirtualMemory() { return g_info.availVirtualMemory; }
uint32_t tqSystem::GetTotalPageFileMemory() { return g_info.totalPageFileMemory; }
uint32_t tqSystem::GetAvailPageFileMemory() { return g_info.availPageFileMemory; }

int32_t tqSystem::GetMonitorCount() { return g_info.monitorCount; }
int32_t tqSystem::GetDisplayWidth() { return g_info.displayWidth; }
int32_t tqSystem::GetDisplayHeight() { return g_info.displayHeight; }
int32_t tqSystem::GetDisplayColorBits() { return g_info.displayColorBits; }
const tqRect* tqSystem::GetDisplayRect() { return &g_info.displayRect; }
const tqRect* tqSystem::GetVirtualDisplayRect() { return &g_info.virtualDisplayRect; }
