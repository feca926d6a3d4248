#pragma once

// A program started by a benchmark, watched from outside through /proc: its CPU time (all
// threads), resident memory, peak resident memory and threads, and a text it writes when it has
// reached a point worth timing. The client and the bare reference program are started and read
// the same way, so their figures compare.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/integration/ClientProcess.h"

namespace bench
{

struct ProcessSample
{
    double cpuSeconds = 0; // user and system time of every thread so far
    double rssMb = 0;
    double peakRssMb = 0;
    int threads = 0;
};

class BenchProcess
{
public:
    BenchProcess() = default;
    BenchProcess(const BenchProcess&) = delete;
    BenchProcess& operator=(const BenchProcess&) = delete;
    ~BenchProcess() { Stop(); }

    // Starts program with args in folder, stdout and stderr into outputFile, with the offscreen
    // video driver, the null sound driver and the extra environment entries ("NAME=value").
    bool Start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const std::filesystem::path& folder, const std::filesystem::path& outputFile,
               const std::vector<std::string>& extraEnv = {})
    {
        m_start = std::chrono::steady_clock::now();
        m_pid = clienttest::SpawnProgram(program, args, folder, outputFile, extraEnv);
        return m_pid > 0;
    }

    // Polls the file every millisecond until it holds the text; the time since Start in
    // seconds, or a negative value when the program ended or the time ran out first.
    double WaitForText(const std::filesystem::path& file, const std::string& text, double timeoutSeconds)
    {
        auto until = m_start + std::chrono::duration<double>(timeoutSeconds);
        while (std::chrono::steady_clock::now() < until && Running())
        {
            if (ReadFile(file).find(text) != std::string::npos)
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    pid_t Pid() const { return m_pid; }

    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
            m_pid = -1;
        return m_pid > 0;
    }

    // What /proc says of the program now; zeros once it has ended.
    ProcessSample Sample() const { return SampleProcess(m_pid); }

    // The same of any process of ours, such as one a started program started in turn.
    static ProcessSample SampleProcess(pid_t pid)
    {
        ProcessSample s;
        if (pid <= 0)
            return s;
        std::string dir = "/proc/" + std::to_string(pid);
        // utime and stime are fields 14 and 15 of stat, counted after the command name's ')'.
        std::string stat = ReadFile(dir + "/stat");
        size_t close = stat.rfind(')');
        if (close != std::string::npos)
        {
            std::istringstream fields(stat.substr(close + 2));
            std::string field;
            unsigned long long utime = 0, stime = 0;
            for (int i = 3; i <= 15 && fields >> field; ++i)
                if (i == 14)
                    utime = std::stoull(field);
                else if (i == 15)
                    stime = std::stoull(field);
            s.cpuSeconds = double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
        }
        std::istringstream status(ReadFile(dir + "/status"));
        std::string line;
        while (std::getline(status, line))
        {
            auto value = [&line] { return std::atof(line.c_str() + line.find(':') + 1); };
            if (line.rfind("VmRSS:", 0) == 0)
                s.rssMb = value() / 1024.0;
            else if (line.rfind("VmHWM:", 0) == 0)
                s.peakRssMb = value() / 1024.0;
            else if (line.rfind("Threads:", 0) == 0)
                s.threads = int(value());
        }
        return s;
    }

    // SIGTERM (the window system's request to close), then SIGKILL after two seconds.
    void Stop()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        for (int i = 0; i < 200 && Running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_pid > 0)
        {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }

    static std::string ReadFile(const std::filesystem::path& path) { return clienttest::ReadFile(path); }

private:
    pid_t m_pid = -1;
    std::chrono::steady_clock::time_point m_start;
};

} // namespace bench
