#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/ClientInstall.h"
#include "tools/mkdata/LoginScene.h"

extern char** environ;

namespace clienttest
{

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts program with args in folder, stdout and stderr into outputFile, with the offscreen video
// driver, the null sound driver and the extra environment entries ("NAME=value", each replacing
// an inherited entry of the same name). The child's id, or -1.
inline pid_t SpawnProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                          const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                          const std::vector<std::string>& extraEnv = {})
{
    std::vector<std::string> argStrings = {program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings = extraEnv;
    auto overridden = [&envStrings](const char* entry)
    {
        for (const std::string& e : envStrings)
            if (std::strncmp(entry, e.c_str(), e.find('=') + 1) == 0)
                return true;
        return false;
    };
    for (const char* e : {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"})
        if (!overridden(e))
            envStrings.emplace_back(e);
    for (char** e = environ; *e; ++e)
        if (!overridden(*e))
            envStrings.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The signals that end a program start with their default meaning, whatever the test runner
    // was started to ignore (a hang-up under nohup).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : {SIGHUP, SIGINT, SIGTERM})
        sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// An installed client: the sample data, the client binary beside it, a log switched on, and the
// login server of the deployment file at a given address.
inline bool InstallClient(const std::filesystem::path& folder, const std::string& loginServer,
                          std::string* error)
{
    mkdata::DataFolder data;
    testkit::WriteClientBaseData(data);
    mkdata::WriteOptionImages(data);
    mkdata::WriteLoginScene(data);
    if (!data.Write(folder, mkdata::IndexLayout::Wide64, error))
        return false;
    testkit::WriteLoginServerFiles(folder, loginServer);
    const char* binaryDir = std::getenv("CLIENT_BINARY_DIR");
    std::filesystem::path client = std::filesystem::path(binaryDir ? binaryDir : ".") / "app" / "client";
    std::error_code ec;
    std::filesystem::create_hard_link(client, folder / "client", ec);
    if (ec)
        std::filesystem::copy_file(client, folder / "client",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    if (ec && error)
        *error = "cannot copy the client: " + ec.message();
    return !ec;
}

// The CPU time (user and system) a process of this machine has used so far, in milliseconds; 0
// when it cannot be read (the process is gone).
inline uint64_t ProcessCpuMs(pid_t pid)
{
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name, in parentheses, may hold spaces: the fields are counted after its end.
    const size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos)
        return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    uint64_t ticks = 0;
    // Field 3 (the state) comes first; user time is field 14, system time field 15.
    for (int number = 3; number <= 15 && fields >> field; ++number)
        if (number >= 14)
            ticks += std::strtoull(field.c_str(), nullptr, 10);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    return perSecond > 0 ? ticks * 1000 / uint64_t(perSecond) : 0;
}

// One run of the client program in its folder, with its output in a file and a lock folder of
// its own. Its waits count the client's own clock, the CPU time it used: a loaded machine stretches
// the real time the client needs, not its work. A client that waits (for a server, for a timer)
// uses none; real time only guards against one that never ends (kHangGuard).
class ClientProcess
{
public:
    static constexpr std::chrono::seconds kHangGuard{120};

    ClientProcess(std::filesystem::path folder, std::filesystem::path lockFolder, std::string outputName)
        : m_folder(std::move(folder)), m_lockFolder(std::move(lockFolder)), m_output(m_folder / outputName)
    {
    }
    ~ClientProcess()
    {
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // `extraEnv` as SpawnProgram takes it.
    bool Start(const std::vector<std::string>& args, std::vector<std::string> extraEnv = {})
    {
        extraEnv.push_back("CLIENT_LOCK_DIR=" + m_lockFolder.string());
        m_pid = SpawnProgram(m_folder / "client", args, m_folder, m_output, extraEnv);
        return m_pid > 0;
    }

    // Waits for the end of the program; false when it did not end within `cpuMs` of its CPU time
    // (or kHangGuard of real time).
    bool WaitExit(uint64_t cpuMs)
    {
        const Deadline deadline = DeadlineIn(cpuMs);
        while (!Ended())
        {
            if (Passed(deadline))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // A termination request: the window system's request to close the program (SIGTERM), or the
    // terminal that started it closing (SIGHUP).
    void RequestClose(int signal = SIGTERM)
    {
        if (m_pid > 0)
            ::kill(m_pid, signal);
    }

    std::string Output() const { return ReadFile(m_output); }
    std::string Log() const { return ReadFile(m_folder / "Log.txt"); }
    bool Running() const { return m_pid > 0; }
    int ExitCode() const { return m_exitCode; }

    // Waits until the log holds the text (or the program ended, or `cpuMs` of its CPU time or
    // kHangGuard of real time passed).
    bool WaitForLog(const std::string& text, uint64_t cpuMs)
    {
        const Deadline deadline = DeadlineIn(cpuMs);
        while (!Passed(deadline))
        {
            if (Log().find(text) != std::string::npos)
                return true;
            if (Ended())
                return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    // True once the program ended (its exit code taken).
    bool Ended()
    {
        int status = 0;
        if (m_pid > 0 && ::waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            m_pid = -1;
        }
        return m_pid <= 0;
    }

    struct Deadline
    {
        uint64_t cpuMs;
        std::chrono::steady_clock::time_point hang;
    };
    Deadline DeadlineIn(uint64_t cpuMs) const
    {
        return {(m_pid > 0 ? ProcessCpuMs(m_pid) : 0) + cpuMs, std::chrono::steady_clock::now() + kHangGuard};
    }
    bool Passed(const Deadline& deadline) const
    {
        return (m_pid > 0 && ProcessCpuMs(m_pid) > deadline.cpuMs) ||
               std::chrono::steady_clock::now() > deadline.hang;
    }

    std::filesystem::path m_folder;
    std::filesystem::path m_lockFolder;
    std::filesystem::path m_output;
    pid_t m_pid = -1;
    int m_exitCode = -1;
};

} // namespace clienttest
