#include "tests/kit/PeerLauncher.h"

#include "tests/kit/Hex.h"
#include "tests/kit/TempDir.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>

namespace testkit
{
namespace
{

std::string PythonPath()
{
    const char* env = std::getenv("CLIENT_PEER_PYTHON");
    return env && *env ? env : "/usr/bin/python3";
}

// tests/peer/peer.py: from CLIENT_SOURCE_DIR when it has it, else beside this source file.
std::string PeerScriptPath()
{
    std::filesystem::path fromEnv = SourceDir() / "tests" / "peer" / "peer.py";
    if (std::filesystem::exists(fromEnv))
        return fromEnv.string();
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "peer" / "peer.py").string();
}

std::string WireScriptPath()
{
    return (std::filesystem::path(PeerScriptPath()).parent_path() / "wire.py").string();
}

// Starts argv[0] with `in` (or this process's own, when -1) as its standard input and `out` as its
// standard output, and no other of this process's descriptors: a copy of a client's socket would
// keep a closed connection open. posix_spawn, not fork: a forked copy of a large test process (a
// sanitizer's shadow memory above all) costs far more in page copies than the child's whole run.
pid_t SpawnWithPipes(std::vector<std::string>& args, int in, int out)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    if (::posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    bool ok = (in < 0 || ::posix_spawn_file_actions_adddup2(&actions, in, STDIN_FILENO) == 0) &&
              ::posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO) == 0 &&
              ::posix_spawn_file_actions_addclosefrom_np(&actions, 3) == 0;
    pid_t pid = -1;
    if (ok && ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    ::posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A child's standard input and output pipes, closed on exec on this side; false (none left
// open) when either cannot be made.
bool MakePipes(int in[2], int out[2])
{
    if (::pipe2(in, O_CLOEXEC) != 0)
        return false;
    if (::pipe2(out, O_CLOEXEC) == 0)
        return true;
    ::close(in[0]);
    ::close(in[1]);
    return false;
}

// Runs a program with the given standard input; its standard output in *out. False when it could
// not run or ended with a non-zero status.
bool RunProcess(std::vector<std::string> args, const std::string& input, std::string* out)
{
    int in[2], outp[2];
    if (!MakePipes(in, outp))
        return false;
    pid_t pid = SpawnWithPipes(args, in[0], outp[1]);
    if (pid < 0)
    {
        for (int fd : {in[0], in[1], outp[0], outp[1]})
            ::close(fd);
        return false;
    }
    ::close(in[0]);
    ::close(outp[1]);
    // The script reads all its input before it writes, so writing everything first cannot block.
    size_t done = 0;
    while (done < input.size())
    {
        ssize_t n = ::write(in[1], input.data() + done, input.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(in[1]);
    out->clear();
    char buf[4096];
    for (;;)
    {
        ssize_t n = ::read(outp[0], buf, sizeof buf);
        if (n <= 0)
            break;
        out->append(buf, static_cast<size_t>(n));
    }
    ::close(outp[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// wire.py in its serving form, one process for the whole test process: starting Python and loading
// the message tables costs about a third of a CPU-second, and a suite encodes and decodes hundreds
// of times. A process that fails is started again once for the request; past that the request
// runs in a process of its own.
class CodecServer
{
public:
    ~CodecServer()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Stop();
    }

    bool Run(const std::string& mode, const std::string& direction, const std::string& input,
             std::string* out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (int attempt = 0; attempt < 2; ++attempt)
        {
            if (m_pid <= 0 && !Start())
                break;
            int status = 0;
            if (Exchange(mode + " " + direction + " " + std::to_string(input.size()) + "\n" + input, out,
                         &status))
                return status == 0;
            Stop();
        }
        return RunProcess({PythonPath(), "-B", WireScriptPath(), mode, direction}, input, out);
    }

private:
    bool Start()
    {
        int in[2], outp[2];
        if (!MakePipes(in, outp))
            return false;
        std::vector<std::string> args = {PythonPath(), "-B", WireScriptPath(), "serve"};
        m_pid = SpawnWithPipes(args, in[0], outp[1]);
        ::close(in[0]);
        ::close(outp[1]);
        m_owner = ::getpid();
        m_to = in[1];
        m_from = outp[0];
        if (m_pid > 0)
            return true;
        Stop();
        return false;
    }

    // Ends the process: its input closed, it leaves its loop. A forked copy of the test process
    // only closes its copies of the pipes.
    void Stop()
    {
        for (int* fd : {&m_to, &m_from})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
        if (m_pid > 0 && m_owner == ::getpid())
            ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

    bool Exchange(const std::string& request, std::string* out, int* status)
    {
        // A server that has ended (or that someone else's wait took) is not written to: the write
        // would end the test process with SIGPIPE.
        if (::waitpid(m_pid, nullptr, WNOHANG) != 0)
            return false;
        // The server reads the whole request before it answers, so writing it first cannot block.
        for (size_t done = 0; done < request.size();)
        {
            ssize_t n = ::write(m_to, request.data() + done, request.size() - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        std::string header;
        for (char c = 0; c != '\n';)
        {
            if (::read(m_from, &c, 1) != 1)
                return false;
            header.push_back(c);
        }
        size_t length = 0;
        if (std::sscanf(header.c_str(), "%d %zu", status, &length) != 2)
            return false;
        out->assign(length, '\0');
        for (size_t done = 0; done < length;)
        {
            ssize_t n = ::read(m_from, out->data() + done, length - done);
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }

    std::mutex m_mutex;
    pid_t m_pid = -1;
    pid_t m_owner = 0;
    int m_to = -1;
    int m_from = -1;
};

bool RunCodec(const std::string& mode, const std::string& direction, const std::string& input,
              std::string* out)
{
    static CodecServer server;
    return server.Run(mode, direction, input, out);
}

std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;)
    {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos)
        {
            parts.push_back(line.substr(start));
            return parts;
        }
        parts.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// The peer escapes backslash, tab, line breaks and other control or non-ASCII bytes as \xNN.
std::string Unescape(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x')
        {
            int hi = HexDigit(text[i + 2]), lo = HexDigit(text[i + 3]);
            if (hi >= 0 && lo >= 0)
            {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 3;
                continue;
            }
        }
        out.push_back(text[i]);
    }
    return out;
}

// True when both fixed ports can be bound on the address right now. The peer makes the real
// claim; this only saves starting a Python process for an address that is plainly taken.
bool PortsLookFree(const std::string& address)
{
    for (uint16_t port : {PeerLauncher::LoginPort, PeerLauncher::GamePort})
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        if (!ok)
            return false;
    }
    return true;
}

std::atomic<int> g_launches{0};

// Loopback addresses 127.0.0.2 .. 127.0.0.253.
constexpr int kPeerAddresses = 252;

} // namespace

std::string PeerFrame::Field(const std::string& key) const
{
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

int64_t PeerFrame::Int(const std::string& key) const
{
    std::string v = Field(key);
    if (v.empty())
        return 0;
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 10);
    return end && *end == '\0' ? n : 0;
}

PeerLauncher::PeerLauncher() = default;

PeerLauncher::~PeerLauncher()
{
    Stop();
}

bool PeerLauncher::Start(const std::string& scriptJson)
{
    Stop();
    m_lastError.clear();
    m_dir = std::make_unique<TempDir>();
    m_dir->Write("script.json", scriptJson);
    std::string scriptPath = m_dir->File("script.json");

    // Spread the processes of a parallel test run over 127.0.0.2 .. 127.0.0.253; kNoServerAddress
    // (.254) stays free of peers: a peer of another test there would take the connection of a
    // client that must find no server, and its own client would lose it.
    int first = static_cast<int>((getpid() * 7 + g_launches.fetch_add(1) * 13) % kPeerAddresses);
    for (int attempt = 0; attempt < kPeerAddresses; ++attempt)
    {
        std::string address = "127.0.0." + std::to_string(2 + (first + attempt) % kPeerAddresses);
        if (!PortsLookFree(address))
            continue;
        bool inUse = false;
        if (StartAt(address, scriptPath, inUse))
            return true;
        if (!inUse)
            return false;
    }
    m_lastError = "no free loopback address for the test peer";
    return false;
}

bool PeerLauncher::StartAt(const std::string& address, const std::string& scriptPath, bool& addressInUse)
{
    addressInUse = false;
    m_logPath = m_dir->File("peer-" + address + ".log");
    std::string peerPy = PeerScriptPath();
    std::string python = PythonPath();

    std::vector<std::string> args = {python,  "-u",       "-B",       peerPy,  "--address",
                                     address, "--script", scriptPath, "--log", m_logPath};

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
    {
        m_lastError = "pipe failed";
        return false;
    }
    pid_t pid = SpawnWithPipes(args, -1, out[1]);
    if (pid < 0)
    {
        ::close(out[0]);
        ::close(out[1]);
        m_lastError = "the peer could not be started: " + python;
        return false;
    }
    ::close(out[1]);
    m_pid = pid;

    // The peer's first line on its standard output: "listening <address>", "in-use <address>" or
    // "error <text>".
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool gotLine = false;
    while (!gotLine)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c;
        ssize_t n = ::read(out[0], &c, 1);
        if (n <= 0)
            break;
        if (c == '\n')
            gotLine = true;
        else
            line.push_back(c);
    }
    ::close(out[0]);

    if (gotLine && line == "listening " + address)
    {
        m_address = address;
        return true;
    }
    Stop();
    if (gotLine && line.rfind("in-use", 0) == 0)
    {
        addressInUse = true;
        m_lastError = line;
        return false;
    }
    m_lastError = gotLine ? "peer: " + line : "peer did not start (" + python + " " + peerPy + ")";
    std::ifstream log(m_logPath);
    if (log)
    {
        std::ostringstream s;
        s << log.rdbuf();
        m_lastError += "\n" + s.str();
    }
    return false;
}

void PeerLauncher::Stop()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGTERM);
    int status = 0;
    for (int i = 0; i < 200; ++i)
    {
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
}

bool PeerLauncher::Running() const
{
    if (m_pid <= 0)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    m_pid = -1; // reaped (or gone): never signal that number again
    return false;
}

std::vector<std::string> PeerLauncher::LogLines() const
{
    std::vector<std::string> lines;
    if (m_logPath.empty())
        return lines;
    std::ifstream in(m_logPath, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    // A last line without its line break is still being written.
    if (!lines.empty() && in.eof())
    {
        in.clear();
        in.seekg(-1, std::ios::end);
        char last = 0;
        if (in.get(last) && last != '\n')
            lines.pop_back();
    }
    return lines;
}

std::vector<PeerFrame> PeerLauncher::Received() const
{
    std::vector<PeerFrame> frames;
    std::map<int, int> ports;
    bool inFrame = false;
    for (const std::string& line : LogLines())
    {
        std::vector<std::string> p = SplitTabs(line);
        if (p[0] == "open" && p.size() >= 3)
            ports[std::atoi(p[1].c_str())] = std::atoi(p[2].c_str());
        if (p[0] == "recv" && p.size() >= 5)
        {
            PeerFrame f;
            f.session = std::atoi(p[1].c_str());
            f.port = ports[f.session];
            f.opcode = static_cast<uint16_t>(std::strtoul(p[2].c_str(), nullptr, 16));
            f.name = p[3];
            f.payload = FromHex(p[4]);
            frames.push_back(std::move(f));
            inFrame = true;
        }
        else if (p[0] == "field" && p.size() >= 3 && inFrame)
            frames.back().fields[p[1]] = Unescape(p[2]);
        else if (p[0] != "field")
            inFrame = false;
    }
    return frames;
}

std::vector<PeerFrame> PeerLauncher::Sent() const
{
    std::vector<PeerFrame> frames;
    std::map<int, int> ports;
    for (const std::string& line : LogLines())
    {
        std::vector<std::string> p = SplitTabs(line);
        if (p[0] == "open" && p.size() >= 3)
            ports[std::atoi(p[1].c_str())] = std::atoi(p[2].c_str());
        if (p[0] == "sent" && p.size() >= 5)
        {
            PeerFrame f;
            f.session = std::atoi(p[1].c_str());
            f.port = ports[f.session];
            f.opcode = static_cast<uint16_t>(std::strtoul(p[2].c_str(), nullptr, 16));
            f.name = p[3];
            f.payload = FromHex(p[4]);
            frames.push_back(std::move(f));
        }
    }
    return frames;
}

std::vector<PeerFrame> PeerLauncher::Received(const std::string& name) const
{
    std::vector<PeerFrame> out;
    for (PeerFrame& f : Received())
        if (f.name == name)
            out.push_back(std::move(f));
    return out;
}

bool PeerLauncher::Finished() const
{
    for (const std::string& line : LogLines())
        if (line == "finished")
            return true;
    return false;
}

std::vector<std::string> PeerLauncher::Errors() const
{
    std::vector<std::string> errors;
    for (const std::string& line : LogLines())
        if (line.rfind("error\t", 0) == 0)
            errors.push_back(Unescape(line.substr(6)));
    return errors;
}

int PeerLauncher::Connections(uint16_t port) const
{
    int n = 0;
    for (const std::string& line : LogLines())
    {
        std::vector<std::string> p = SplitTabs(line);
        if (p[0] == "open" && p.size() >= 3 && std::atoi(p[2].c_str()) == port)
            ++n;
    }
    return n;
}

bool PeerLauncher::ClientClosed(int session) const
{
    std::string want = "eof\t" + std::to_string(session);
    for (const std::string& line : LogLines())
        if (line == want)
            return true;
    return false;
}

std::string PeerLauncher::LogText() const
{
    std::string text;
    for (const std::string& line : LogLines())
        text += line + "\n";
    return text;
}

std::string PeerLauncher::FailureText() const
{
    std::string text = LogText();
    for (const std::string& e : Errors())
        text += "\nERROR " + e;
    return text;
}

bool PeerLauncher::WaitFinished(int timeoutMs, const std::function<void()>& pump) const
{
    return WaitUntil([this] { return Finished(); }, timeoutMs, pump);
}

bool PeerLauncher::WaitUntil(const std::function<bool()>& condition, int timeoutMs,
                             const std::function<void()>& pump) const
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (pump)
            pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(pump ? 1 : 5));
    }
}

namespace PeerCodec
{

std::vector<std::string> Encode(const std::string& direction, const std::string& requestsJson,
                                std::string* error)
{
    std::string out;
    bool ok = RunCodec("encode", direction, requestsJson, &out);
    std::vector<std::string> payloads;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("error\t", 0) == 0)
        {
            ok = false;
            if (error)
                *error = Unescape(line.substr(6));
        }
        else if (!line.empty())
            payloads.push_back(FromHex(line));
    }
    if (!ok)
    {
        if (error && error->empty())
            *error = "wire.py encode failed";
        payloads.clear();
    }
    return payloads;
}

std::vector<PeerFrame> Decode(const std::string& direction, const std::vector<std::string>& payloads,
                              std::string* error)
{
    std::string input;
    for (const std::string& p : payloads)
        input += (p.empty() ? std::string("00") : Hex(p)) + "\n";
    std::string out;
    bool ok = RunCodec("decode", direction, input, &out);
    std::vector<PeerFrame> frames;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        std::vector<std::string> p = SplitTabs(line);
        if (p[0] == "frame" && p.size() >= 4)
        {
            PeerFrame f;
            f.opcode = static_cast<uint16_t>(std::strtoul(p[1].c_str(), nullptr, 16));
            f.name = p[2];
            f.payload = FromHex(p[3]);
            frames.push_back(std::move(f));
        }
        else if (p[0] == "field" && p.size() >= 3 && !frames.empty())
            frames.back().fields[p[1]] = Unescape(p[2]);
        else if (p[0] == "error" && error)
            *error = Unescape(line.substr(6));
    }
    if (!ok)
    {
        if (error && error->empty())
            *error = "wire.py decode failed";
        frames.clear();
    }
    return frames;
}

std::vector<std::string> DecodeLines(const std::string& direction, const std::vector<std::string>& payloads,
                                     std::string* error)
{
    std::vector<std::string> out;
    if (payloads.empty())
        return out; // no need to start the decoder
    for (const PeerFrame& f : Decode(direction, payloads, error))
    {
        std::string line = f.name;
        for (const auto& [key, value] : f.fields)
            line += " " + key + "=" + value;
        out.push_back(line);
    }
    return out;
}

} // namespace PeerCodec

} // namespace testkit
