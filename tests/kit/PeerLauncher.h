#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testkit
{

// A loopback address no test peer ever listens on, for a client that must find no server.
inline constexpr const char* kNoServerAddress = "127.0.0.254";

class TempDir;

// One client frame the test peer received, deciphered and decoded with its message table.
struct PeerFrame
{
    int session = -1; // index of the script session (connection) that received it
    int port = 0;     // 30800 (login server) or 30810 (game server)
    uint16_t opcode = 0;
    std::string name;    // message name from the peer's table ("" when the opcode is unknown)
    std::string payload; // deciphered payload, opcode included
    // Decoded fields: integers in decimal, floats as Python writes them, fixed text fields as the
    // text up to the first zero, blocks as lower-case hex. Record arrays are flattened as
    // "records.0.id". Missing keys read as "".
    std::map<std::string, std::string> fields;

    std::string Field(const std::string& key) const;
    int64_t Int(const std::string& key) const; // 0 when absent or not a number
};

// Starts the Python test peer (tests/peer/peer.py) on a loopback address of its own, 127.0.0.N,
// listening on the fixed login-server port 30800 and game-server port 30810, with a script in the
// peer's JSON format (tests/peer/README.md). N is chosen per launch so that test processes
// running in parallel never share ports; the peer reports an address already in use and the
// launcher moves on to the next one.
//
//     testkit::PeerLauncher peer;
//     ASSERT_TRUE(peer.Start(R"({"sessions": [{"port": 30800, "steps": [
//         {"do": "key_exchange", "kind": 0},
//         {"do": "expect", "msg": "Login_Account", "fields": {"account": "alice"}}]}]})"));
//     ... connect the client to peer.Address() : testkit::PeerLauncher::LoginPort, pump ...
//     ASSERT_TRUE(peer.WaitFinished(5000, pump));
//     EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
//
// Everything the peer received is read back from its log (which it writes line by line as it
// goes), so the reading functions may be called while it runs. The destructor stops it. The peer
// runs under /usr/bin/python3 (the environment variable CLIENT_PEER_PYTHON overrides it).
class PeerLauncher
{
public:
    static constexpr uint16_t LoginPort = 30800;
    static constexpr uint16_t GamePort = 30810;

    PeerLauncher();
    ~PeerLauncher();
    PeerLauncher(const PeerLauncher&) = delete;
    PeerLauncher& operator=(const PeerLauncher&) = delete;

    // Writes the script to a temporary folder, starts the peer and waits (at most 10 s) until it
    // listens on both ports. False (with the reason in LastError()) when it could not start or the
    // script was refused.
    bool Start(const std::string& scriptJson);
    // Ends the peer (SIGTERM, then SIGKILL after 2 s) and waits for it. Safe to call twice.
    void Stop();
    bool Running() const;

    // "127.0.0.N" once started.
    const std::string& Address() const { return m_address; }

    // Every client frame received so far, in order of arrival.
    std::vector<PeerFrame> Received() const;
    // Only the frames of one message name (e.g. "Login_Account").
    std::vector<PeerFrame> Received(const std::string& name) const;
    // Every server frame the peer sent so far, payload before enciphering (no decoded fields).
    std::vector<PeerFrame> Sent() const;
    // True once every session of the script has run all its steps (or failed).
    bool Finished() const;
    // Script failures so far: an expectation not met, a timeout, a bad step.
    std::vector<std::string> Errors() const;
    // Number of connections the peer accepted on a port so far.
    int Connections(uint16_t port) const;
    // Whether the client closed the connection of a session (the peer saw end of stream).
    bool ClientClosed(int session) const;
    // The peer's whole log, for failure messages.
    std::string LogText() const;
    // The log followed by the script failures, one "ERROR" line each.
    std::string FailureText() const;
    const std::string& LastError() const { return m_lastError; }

    // Calls pump (may be empty) repeatedly until Finished() or the time is up; returns Finished().
    bool WaitFinished(int timeoutMs, const std::function<void()>& pump = {}) const;
    // Same for any condition on the peer's state.
    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs,
                   const std::function<void()>& pump = {}) const;

private:
    bool StartAt(const std::string& address, const std::string& scriptPath, bool& addressInUse);
    std::vector<std::string> LogLines() const;

    std::unique_ptr<TempDir> m_dir; // holds the script and the log
    std::string m_address;
    std::string m_logPath;
    std::string m_lastError;
    mutable pid_t m_pid = -1; // -1 once the peer has ended and been reaped
};

// The peer's message tables (tests/peer/messages.py) used as a second, independent implementation of
// the layouts: expected bytes of a message, or a decoding of captured payloads. Each call runs
// tests/peer/wire.py once (about 50 ms), so batch the messages of a test into one call.
namespace PeerCodec
{
// Payloads (opcode included) of the messages in requestsJson, a JSON object or list of objects
// {"msg": name or "0x1234", "fields": {...}} in the peer's script notation; direction is "client"
// or "server". Empty, with the reason in *error, when the peer refuses a request.
std::vector<std::string> Encode(const std::string& direction, const std::string& requestsJson,
                                std::string* error = nullptr);
// Decodes payloads (opcode included) as the peer does; session and port stay unset.
std::vector<PeerFrame> Decode(const std::string& direction, const std::vector<std::string>& payloads,
                              std::string* error = nullptr);
// The same as "Name field=value ..." lines, one per frame; no run of the decoder for none.
std::vector<std::string> DecodeLines(const std::string& direction, const std::vector<std::string>& payloads,
                                     std::string* error = nullptr);
} // namespace PeerCodec

} // namespace testkit
