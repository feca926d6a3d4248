#pragma once

#include <cstdint>
#include <string>

// The build's packed version (major.minor.build.private, one byte each); 0 when not set.
#ifndef TQ_APP_VERSION
#define TQ_APP_VERSION 0u
#endif

// A rectangle of the display in pixels (left, top, right, bottom).
struct tqRect
{
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// Facts about the machine, filled by tqSystem::_Init.
struct tqSystemInfo
{
    // CPU
    char cpuName[51];
    char cpuVendor[13];
    uint64_t cpuSpeed; // time-stamp-counter cycles in one second
    uint16_t cpuFamily;
    uint16_t cpuFamilyEx;
    uint16_t cpuModel;
    uint16_t cpuModelEx;
    uint16_t cpuStepping;
    uint32_t cpuFeatures; // bit 0 MMX, bit 1 3DNow, bit 2 SSE, bit 3 SSE2
    // Operating system
    char osName[260];
    uint32_t osMajorVersion;
    uint32_t osMinorVersion;
    uint32_t osBuildNumber;
    uint32_t osPlatformId;
    uint32_t osSPMajorVersion;
    uint32_t osSPMinorVersion;
    uint32_t osSuiteMask;
    uint32_t osProductType;
    uint16_t osLanguageId;
    bool osWindows64Bit;
    // Memory (bytes, saturated at 32 bits)
    uint32_t totalMemory;
    uint32_t availMemory;
    uint32_t totalVirtualMemory;
    uint32_t availVirtualMemory;
    uint32_t totalPageFileMemory;
    uint32_t availPageFileMemory;
    // Display
    int32_t monitorCount;
    int32_t displayWidth;
    int32_t displayHeight;
    int32_t displayColorBits;
    tqRect displayRect;
    tqRect virtualDisplayRect;
};

// The library's window on the machine it runs on. Free functions only.
class tqSystem
{
public:
    enum : uint32_t
    {
        FEATURE_MMX = 1u << 0,
        FEATURE_3DNOW = 1u << 1,
        FEATURE_SSE = 1u << 2,
        FEATURE_SSE2 = 1u << 3,
    };

    // Fills and logs the record and loads the string-resource library. True when every step
    // succeeded; the steps after a failed one still run.
    static bool _Init();
    static bool FreeResourceDLL();
    static bool IsResourceDLLLoaded();
    // The text of a numeric id from the string-resource library, or
    // "**UnKnown Define Code** ?<id> 0x<id hex>?" when it has none.
    static std::string GetDefineString(long id);
    // The string table in use ("" when none).
    static const std::string& GetResourceFileName();

    // The executable's path with "/" separators, its folder (with its last "/") and its name.
    static const std::string& GetCurrentModuleFileName();
    static const std::string& GetCurrentModuleDir();
    static const std::string& GetCurrentModuleName();

    // Special folders in folder form ("/" separators, one trailing "/"); "" on failure.
    static std::string GetProgramFilesDir();
    static std::string GetWindowsDir();
    static std::string GetSystemDir();
    static std::string GetMyDocumentsDir();
    static std::string GetTempDir();

    static std::string GetUserNameA();
    static std::string GetComputerNameA();

    // The file version of the file at path packed as major.minor.build.private bytes; 0 and false
    // when there is none.
    static bool AppVersion(const std::string& path, uint32_t& version);
    // The version of this program's own file (the build's TQ_APP_VERSION; 0 for none).
    static void SetOwnVersion(uint32_t version);

    static int GetCharsetOfLanguage(uint16_t languageId);
    static int GetCodePageOfLanguage(uint16_t languageId);

    static bool ChangeDisplayMode(int width, int height, int bitsPerPixel);

    // Record accessors.
    static std::string GetCPUName();
    static std::string GetCPUVendor();
    static uint64_t GetCPUSpeed();
    static uint16_t GetCPUFamily();
    static uint16_t GetCPUFamilyEx();
    static uint16_t GetCPUModel();
    static uint16_t GetCPUModelEx();
    static uint16_t GetCPUStepping();
    static bool HasMMX();
    static bool Has3DNow();
    static bool HasSSE();
    static bool HasSSE2();

    static std::string GetOSName();
    static uint32_t GetOSMajorVersion();
    static uint32_t GetOSMinorVersion();
    static uint32_t GetOSBuildNumber();
    static uint32_t GetOSPlatformId();
    static uint32_t GetOSSPMajorVersion();
    static uint32_t GetOSSPMinorVersion();
    static uint32_t GetOSSuiteMask();
    static uint32_t GetOSProductType();
    static uint16_t GetOSLanguageID();
    static uint16_t GetOSPrimaryLanguageID();
    static bool IsWindows64Bit();

    static uint32_t GetTotalMemory();
    static uint32_t GetAvailMemory();
    static uint32_t GetTotalVirtualMemory();
    static uint32_t GetAvailVirtualMemory();
    static uint32_t GetTotalPageFileMemory();
    static uint32_t GetAvailPageFileMemory();

    static int32_t GetMonitorCount();
    static int32_t GetDisplayWidth();
    static int32_t GetDisplayHeight();
    static int32_t GetDisplayColorBits();
    static const tqRect* GetDisplayRect();
    static const tqRect* GetVirtualDisplayRect();
};
