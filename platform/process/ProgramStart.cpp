#include "platform/process/ProgramStart.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/sys/Process.h"

extern char** environ;

namespace platform
{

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

    // The program gets the standard streams and nothing else of the client's: every descriptor the
    // client opens is close-on-exec already, this also covers those of the libraries it uses.
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int started = ::posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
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
