#include "platform/process/ProgramStart.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "platform/sys/Process.h"

extern char** environ;

namespace platform
{

namespace
{

// The same name as platform/web/WebHelperGuard.cpp's.
constexpr std::string_view kWebGuardOwner = "CLIENT_WEB_ENGINE_OWNER";
constexpr std::string_view kPreload = "LD_PRELOAD";

// The list of libraries to preload (entries separated by colons or spaces) without those that name
// a descriptor of this process, "/proc/<pid>/fd/<n>" (the web engine's guard), its entries
// separated by colons.
std::string PreloadWithoutOwnFiles(std::string_view list)
{
    const std::string own = "/proc/" + std::to_string(::getpid()) + "/fd/";
    std::string kept;
    while (!list.empty())
    {
        const size_t length = std::min(list.find_first_of(": "), list.size());
        const std::string_view entry = list.substr(0, length);
        list.remove_prefix(std::min(length + 1, list.size()));
        if (entry.empty() || entry.substr(0, own.size()) == own)
            continue;
        kept.append(kept.empty() ? "" : ":").append(entry);
    }
    return kept;
}

// This process's environment for a program it starts, without what names the web engine's guard
// (platform/web/WebHelperGuard.h): it is the engine's helpers' alone.
std::vector<std::string> StartedProgramEnvironment()
{
    std::vector<std::string> kept;
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string_view variable = *entry;
        const std::string_view name = variable.substr(0, variable.find('='));
        if (name == kWebGuardOwner)
            continue;
        if (name != kPreload || name.size() == variable.size())
        {
            kept.emplace_back(variable);
            continue;
        }
        const std::string preload = PreloadWithoutOwnFiles(variable.substr(name.size() + 1));
        if (!preload.empty())
            kept.push_back(std::string(kPreload) + "=" + preload);
    }
    return kept;
}

} // namespace

std::string ProgramFolder()
{
    std::string path = ExecutablePath();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsPlainProgramName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

int64_t StartProgramIn(const std::string& folder, const std::string& name,
                       const std::vector<std::string>& args)
{
    if (folder.empty() || folder[0] != '/' || !IsPlainProgramName(name))
        return -1;
    std::string path = folder == "/" ? "/" + name : folder + "/" + name;
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0)
        return -1;

    std::vector<char*> argv;
    argv.push_back(path.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> environment = StartedProgramEnvironment();
    std::vector<char*> envp;
    for (std::string& variable : environment)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    // The program gets the standard streams and nothing else of the client's: every descriptor the
    // client opens is close-on-exec already, this also covers those of the libraries it uses.
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

int64_t StartCompanionProgram(const std::string& name, const std::vector<std::string>& args)
{
    return StartProgramIn(ProgramFolder(), name, args);
}

int WaitProgram(int64_t pid)
{
    if (pid <= 0)
        return -1;
    int status = 0;
    if (::waitpid(static_cast<pid_t>(pid), &status, 0) < 0)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace platform
