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

    pid_t pid = -1;
    if (::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    return pid;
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
