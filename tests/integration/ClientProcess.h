#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/Writers.h"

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

// An installed client: the sample data, the client binary beside it, a log switched on, and the
// login server of the deployment file at a given address.
inline bool InstallClient(const std::filesystem::path& folder, const std::string& loginServer,
                          std::string* error)
{
    mkdata::DataFolder data;
    mkdata::WriteSettings(data);
    mkdata::WriteSystemMessages(data);
    mkdata::WriteWordFilter(data);
    mkdata::WriteGameTables(data);
    mkdata::WriteInterfaceImages(data);
    if (!data.Write(folder, mkdata::IndexLayout::Wide64, error))
        return false;
    std::string deployment = "[LoginServer]\n";
    for (int region = 1; region <= 17; ++region)
        deployment += std::to_string(region) + "=" + loginServer + "\n";
    std::ofstream(folder / "data" / "Deployment.cfg", std::ios::binary) << deployment;
    std::ofstream(folder / "tqConfig.cfg", std::ios::binary)
        << "[tqCommon]\nLogDefaultListener=1\nLogLevel=1023\n";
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

// One run of the client program in its folder, with its output in a file and a lock folder of
// its own.
class ClientProcess
{
public:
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

    bool Start(const std::vector<std::string>& args)
    {
        std::string program = (m_folder / "client").string();
        std::vector<std::string> argStrings = {program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : argStrings)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "CLIENT_LOCK_DIR=", 16) != 0)
                envStrings.emplace_back(*e);
        envStrings.push_back("CLIENT_LOCK_DIR=" + m_lockFolder.string());
        envStrings.push_back("SDL_VIDEODRIVER=offscreen");
        envStrings.push_back("ALSOFT_DRIVERS=null");
        std::vector<char*> envp;
        for (std::string& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, m_folder.c_str());
        int rc = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0)
            m_pid = -1;
        return rc == 0;
    }

    // Waits for the end of the program; false when it did not end in time.
    bool WaitExit(int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (m_pid > 0)
        {
            int status = 0;
            pid_t r = ::waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid)
            {
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                m_pid = -1;
                return true;
            }
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // A termination request: the window system's request to close the program.
    void RequestClose()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGTERM);
    }

    std::string Output() const { return ReadFile(m_output); }
    std::string Log() const { return ReadFile(m_folder / "Log.txt"); }
    bool Running() const { return m_pid > 0; }
    int ExitCode() const { return m_exitCode; }

    // Waits until the log holds the text (or the program ended, or the time is up).
    bool WaitForLog(const std::string& text, int timeoutMs)
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until)
        {
            if (Log().find(text) != std::string::npos)
                return true;
            if (WaitExit(0) && !Running())
                return Log().find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

private:
    std::filesystem::path m_folder;
    std::filesystem::path m_lockFolder;
    std::filesystem::path m_output;
    pid_t m_pid = -1;
    int m_exitCode = -1;
};

} // namespace clienttest
