/*
 * Answers questions about the running process and its user from POSIX calls and environment
 * variables: its id, executable path, working folder, home folder and per-user data folder. A test
 * hook can replace the executable path, and UserDataDir builds on HomeDir when XDG_DATA_HOME is
 * unset or not absolute.
 */
#include "platform/sys/Process.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace platform
{

uint32_t ProcessId()
{
    return static_cast<uint32_t>(getpid());
}

namespace
{
// A function-local static holds the override; empty means no override is set.
std::string& ExecutablePathOverride()
{
    static std::string path;
    return path;
}
} // namespace

// Declared for the tests in tests/kit/StateQueries.h.
void SetExecutablePathForTest(const std::string& path)
{
    ExecutablePathOverride() = path;
}

std::string ExecutablePath()
{
    // A non-empty path set by SetExecutablePathForTest wins over the real one.
    if (!ExecutablePathOverride().empty())
        return ExecutablePathOverride();
    char buf[PATH_MAX + 1];
    // readlink does not terminate buf, so the returned length n builds the string.
    const ssize_t n = readlink("/proc/self/exe", buf, PATH_MAX);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

std::string GetWorkingDir()
{
    char buf[PATH_MAX + 1];
    if (!getcwd(buf, sizeof(buf)))
        return {};
    return buf;
}

bool SetWorkingDir(const std::string& path)
{
    if (path.empty())
        return false;
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return chdir(p.c_str()) == 0;
}

std::string HomeDir()
{
    const char* home = std::getenv("HOME");
    std::string h;
    if (home && *home)
        h = home;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        h = pw->pw_dir;
    // Trailing slashes are trimmed, but a lone "/" is kept so a root home stays "/".
    while (h.size() > 1 && h.back() == '/')
        h.pop_back();
    return h;
}

std::string UserDataDir(const std::string& app)
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute XDG_DATA_HOME counts; otherwise HOME=/home/a gives /home/a/.local/share.
    std::string base = (xdg && *xdg == '/') ? std::string(xdg) : HomeDir() + "/.local/share";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return app.empty() ? base : base + "/" + app;
}

} // namespace platform
