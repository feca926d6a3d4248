#include "platform/web/WebHelperGuard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform
{

namespace
{

// The same name as platform/webguard/EngineHelperGuard.cpp's.
constexpr const char* kOwnerVariable = "CLIENT_WEB_ENGINE_OWNER";

} // namespace

WebHelperGuard::~WebHelperGuard()
{
    if (m_library >= 0)
        ::close(m_library);
}

bool WebHelperGuard::Arm(std::string& why)
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path library = program.parent_path() / kLibrary;
    const int fd = error ? -1 : ::open(library.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        why = "the web engine's guard library " + std::string(kLibrary) + " is missing beside the program" +
              (error ? std::string() : " (" + program.parent_path().string() + ")");
        return false;
    }
    if (m_library >= 0)
        ::close(m_library);
    m_library = fd;
    // Named through this process's open file: the list separates its entries by colons and spaces,
    // which the program's folder may hold. The engine's helpers load it while this process lives
    // (a helper whose starter is gone ends anyway).
    std::string preload = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(fd);
    if (const char* before = std::getenv("LD_PRELOAD"); before && *before)
        preload += std::string(":") + before;
    // A known compromise: the environment is changed while the program's other threads run (the
    // engine starts when the shop is first shown); none of them is meant to read it after start-up.
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::setenv(kOwnerVariable, std::to_string(::getpid()).c_str(), 1);
    return true;
}

} // namespace platform
