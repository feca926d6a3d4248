#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Facts about the machine: CPU from cpuid and /proc, OS from uname, memory from sysinfo, display
// from SDL, identity and paths from the process.
namespace platform
{

struct CpuFacts
{
    bool cpuidSupported = false;
    char vendor[13] = {};     // leaf 0: EBX, EDX, ECX
    uint32_t signature = 0;   // leaf 1 EAX
    uint32_t features = 0;    // leaf 1 EDX
    uint32_t extFeatures = 0; // leaf 0x80000001 EDX (0 when absent)
    std::string name;         // processor name ("" when unknown)
};
bool QueryCpu(CpuFacts& out);

// Time-stamp counter and a monotonic high-resolution counter with its frequency.
uint64_t ReadTimeStampCounter();
uint64_t ReadPerformanceCounter();
uint64_t PerformanceFrequency();

struct OsFacts
{
    std::string sysName; // "Linux"
    std::string release; // "6.1.0-13-amd64"
    std::string version;
    std::string machine; // "x86_64"
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;
    uint16_t languageId = 0; // Windows-style language id from the locale (LANG), 0 when unknown
};
bool QueryOs(OsFacts& out);

struct MemoryFacts
{
    uint64_t totalPhys = 0;
    uint64_t availPhys = 0;
    uint64_t totalVirtual = 0;
    uint64_t availVirtual = 0;
    uint64_t totalSwap = 0;
    uint64_t availSwap = 0;
};
bool QueryMemory(MemoryFacts& out);

struct DisplayRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
struct DisplayFacts
{
    int32_t monitorCount = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorBits = 0;
    bool sameFormat = true;
    DisplayRect primary;
    DisplayRect other; // the last non-primary monitor
};
bool QueryDisplay(DisplayFacts& out);
// Whether the desktop offers the mode (at least bitsPerPixel - 8 bits); the desktop mode itself
// is never changed. False when no such mode exists.
bool ChangeDisplayMode(int width, int height, int bitsPerPixel);

// The executable's absolute path ("" when it cannot be read).
std::string ModuleFileName();
std::string UserName();
std::string ComputerName();
// The arguments after the program path.
std::vector<std::string> ProcessArguments();
// Special folders (native separators, no trailing slash); "" when unknown.
enum class SpecialFolder
{
    ProgramFiles,
    Windows,
    System,
    MyDocuments,
    Temp,
};
std::string SpecialFolderPath(SpecialFolder which);

} // namespace platform
