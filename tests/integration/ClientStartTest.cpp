/*
 * Integration tests that install the sample client into folders under one temporary folder, run it
 * as a child process through ClientProcess, and judge it by its output file, its log, CONFIG.INI,
 * lock files and what a scripted login peer records. Each client gets the fixture's shared lock
 * folder unless a test gives it another, so a second copy is refused by that folder or by the
 * installation's own client.lock. Every wait is a budget of the client's CPU time, with the
 * real-time hang guard behind it, and the start arguments decide whether the game or the updater
 * runs.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/profile/Profile.h"
#include "tests/integration/ClientProcess.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"

namespace
{

using clienttest::ClientProcess;
using clienttest::InstallClient;

// The texts of the sample system messages.
constexpr const char* kAlreadyRunning = "The game is already running.";
// Shown when nothing listens at testkit::kNoServerAddress; the held-lock test also expects it once
// the lock is released and the start goes on to the login.
constexpr const char* kNoLoginServer = "The login server cannot be reached.";
// Expected only after the peer has held the connection for at least 30 seconds without offering a
// key.
constexpr const char* kNoKeyExchange = "The login server did not answer in time.";

// The login server offers a key and then waits for the client to leave.
const char* const kLoginScript = R"({"timeout_ms": 60000, "sessions": [{"port": "login", "steps": [
    {"do": "key_exchange", "kind": 0},
    {"do": "expect", "msg": "Char_Logout", "skip": "*", "timeout_ms": 60000},
    {"do": "expect_close"}]}]})";

// Each installation and the lock folder sit under the one temporary folder `dir`, so the clients
// of a test share a parent folder.
class ClientStartTest : public ::testing::Test
{
protected:
    // A failed install is reported with EXPECT, not ASSERT: the test goes on with the folder, and
    // the later Start or WaitExit shows the failure.
    std::filesystem::path Install(const std::string& name, const std::string& loginServer)
    {
        std::filesystem::path folder = dir.Path() / name;
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(InstallClient(folder, loginServer, &error)) << error;
        return folder;
    }
    // Returns the same path on every call, and create_directories accepts a folder that already
    // exists, so every client of one test shares this lock folder. That shared folder is what
    // refuses a second copy started from another installation.
    std::filesystem::path LockFolder()
    {
        std::filesystem::path folder = dir.Path() / "locks";
        std::filesystem::create_directories(folder);
        return folder;
    }

    testkit::TempDir dir;
};

// Closed by the window system (SIGTERM) or by the terminal that started it (SIGHUP), the client
// leaves in order: its settings saved, the leave-world message sent.
class ClientCloseTest : public ClientStartTest, public ::testing::WithParamInterface<int>
{
};

// Runs once per signal from INSTANTIATE_TEST_SUITE_P below; GetParam() is SIGTERM or SIGHUP.
TEST_P(ClientCloseTest, ReachesTheLoginScreenAndLeavesInOrderWhenClosed)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(kLoginScript)) << peer.LastError();
    const std::filesystem::path folder = Install("game", peer.Address());
    // The login-ID key is written with a null value before the start, so the final lookup, which
    // falls back to "-", can only find a value that the closing client saved.
    const std::string ini = (folder / "CONFIG.INI").string();
    // Written when the login screen goes, at the end.
    ASSERT_TRUE(platform::profile::WriteString("INTERFACE", "LOGIN_ID_SAVE", nullptr, ini));
    ClientProcess client(folder, LockFolder(), "out.txt");
    // The exact arguments "start" "game" run the game; the updater test below shows that other
    // arguments start the updater instead.
    ASSERT_TRUE(client.Start({"start", "game"}));

    // Up to 30 s of the client's CPU time. On failure the output and log are printed, since a
    // client that ends early makes the wait return false.
    ASSERT_TRUE(client.WaitForLog("ScreenState 1", 30000)) << client.Output() << client.Log();
    std::string log = client.Log();
    EXPECT_NE(log.find("GameInit Connect OK"), std::string::npos);
    EXPECT_NE(log.find("GameInit: every seam installed"), std::string::npos) << log;
    EXPECT_NE(log.find("first frame presented"), std::string::npos);
    // Exactly one key exchange shows that the client reached the login server once on its way to
    // the login screen.
    EXPECT_EQ(peer.Received("Login_KeyExchange").size(), 1u);

    // A second copy, even from another folder, is refused while this one runs.
    ClientProcess second(Install("second", peer.Address()), LockFolder(), "out.txt");
    // A separate installation with the same LockFolder(), so only the shared lock folder can
    // refuse it.
    ASSERT_TRUE(second.Start({"start", "game"}));
    ASSERT_TRUE(second.WaitExit(20000));
    // A refused start still ends with exit code 0; only the message in its output tells it apart.
    EXPECT_EQ(second.ExitCode(), 0);
    EXPECT_NE(second.Output().find(kAlreadyRunning), std::string::npos) << second.Output();
    // So is a copy of the same installation from a session with a lock folder of its own, before
    // it touches the running one's log or settings.
    const std::string settings = clienttest::ReadFile(ini);
    // A lock folder of its own, so the installation's own lock is the only thing that can refuse
    // this copy.
    const std::filesystem::path otherLocks = dir.Path() / "other-locks";
    std::filesystem::create_directories(otherLocks);
    ClientProcess sameFolder(folder, otherLocks, "out-same.txt");
    ASSERT_TRUE(sameFolder.Start({"start", "game"}));
    ASSERT_TRUE(sameFolder.WaitExit(20000));
    EXPECT_EQ(sameFolder.ExitCode(), 0);
    EXPECT_NE(sameFolder.Output().find(kAlreadyRunning), std::string::npos) << sameFolder.Output();
    // Only the first log.size() bytes are compared: the running client may have appended since,
    // but a copy that truncated or rewrote the log fails here.
    EXPECT_EQ(client.Log().compare(0, log.size(), log), 0) << "the running client's log was rewritten";
    EXPECT_EQ(clienttest::ReadFile(ini), settings);
    // One login connection in all, so neither refused copy reached the server.
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::LoginPort), 1);

    // Closing: the leave-world message, then the shut-down in order.
    client.RequestClose(GetParam());
    // The close runs Char_Logout and the shutdown, and must finish within 20 s of the client's CPU
    // time.
    ASSERT_TRUE(client.WaitExit(20000));
    EXPECT_EQ(client.ExitCode(), 0) << client.Output();
    // The peer's script ends with expect_close, so it finishes only once the client has closed the
    // login connection after its logout.
    EXPECT_TRUE(peer.WaitFinished(5000));
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    EXPECT_EQ(peer.Received("Char_Logout").size(), 1u);
    log = client.Log();
    // The three markers must appear in this order: GameExit starts, GameExit ends, then the common
    // shutdown ends.
    size_t exitStart = log.find("GameExit****");
    size_t exitEnd = log.find("GameExit End");
    size_t shutdown = log.find("tqCommonSDM::Shutdown End");
    ASSERT_NE(exitStart, std::string::npos) << log;
    EXPECT_LT(exitStart, exitEnd);
    EXPECT_LT(exitEnd, shutdown);
    EXPECT_NE(platform::profile::GetString("INTERFACE", "LOGIN_ID_SAVE", "-", ini), "-");
}

// Names the two instances Hangup and Terminate instead of their signal numbers.
INSTANTIATE_TEST_SUITE_P(Signals, ClientCloseTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == SIGHUP ? "Hangup" : "Terminate"; });

// Another process holds the installation's lock file: the start is refused with the usual message
// before the log or the settings are touched; once the lock is gone the same start goes on.
TEST_F(ClientStartTest, AHeldInstallationLockRefusesTheStartBeforeAnyFileIsTouched)
{
    // Nothing listens at this address, so the start that goes on later ends at the login with
    // kNoLoginServer.
    const std::filesystem::path folder = Install("game", testkit::kNoServerAddress);
    const std::string ini = (folder / "CONFIG.INI").string();
    // A log from an earlier run: after the refused start it must still be exactly this text.
    const std::string earlierLog = "the running client's log\r\n";
    std::ofstream(folder / "Log.txt", std::ios::binary) << earlierLog;
    const std::string settings = clienttest::ReadFile(ini);
    // The modification time is compared as well as the content, so a rewrite with the same bytes
    // is caught too.
    struct stat before
    {
    };
    ASSERT_EQ(::stat(ini.c_str(), &before), 0);
    // O_CLOEXEC keeps the spawned clients from inheriting this descriptor, so only the test
    // process holds the flock. The client's own attempt to lock client.lock then fails.
    const int lock = ::open((folder / "client.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    ClientProcess refused(folder, LockFolder(), "out.txt");
    ASSERT_TRUE(refused.Start({"start", "game"}));
    ASSERT_TRUE(refused.WaitExit(20000));
    EXPECT_EQ(refused.ExitCode(), 0);
    EXPECT_NE(refused.Output().find(kAlreadyRunning), std::string::npos) << refused.Output();
    EXPECT_EQ(refused.Log(), earlierLog);
    EXPECT_EQ(clienttest::ReadFile(ini), settings);
    struct stat after
    {
    };
    ASSERT_EQ(::stat(ini.c_str(), &after), 0);
    // Seconds and nanoseconds together: any write to CONFIG.INI, even one within the same second,
    // moves one of them.
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

    ::close(lock);
    // Closing the descriptor released the flock, so this start takes the lock and runs as far as
    // the login.
    ClientProcess started(folder, LockFolder(), "out.txt");
    ASSERT_TRUE(started.Start({"start", "game"}));
    ASSERT_TRUE(started.WaitExit(20000));
    EXPECT_NE(started.Output().find(kNoLoginServer), std::string::npos) << started.Output();
    EXPECT_NE(started.Log().find("GameInit"), std::string::npos) << started.Log();
    // The client does not remove client.lock when it ends.
    EXPECT_TRUE(std::filesystem::exists(folder / "client.lock")) << "the lock file stays";
}

// A run killed in the middle of a settings save left its temporary beside CONFIG.INI: the next
// start that holds the installation's lock removes it and nothing that only looks like one; a start
// refused the lock removes nothing.
TEST_F(ClientStartTest, LeftoverSettingsTemporariesGoOnlyWithTheInstallationLock)
{
    const std::filesystem::path folder = Install("game", testkit::kNoServerAddress);
    // Leftovers match CONFIG.INI, a dot, six characters, then .tmp~. The kept names have five or
    // seven characters, lack the trailing ~, carry another prefix, or add a suffix.
    const std::vector<std::string> leftovers = {"CONFIG.INI.aB3xY9.tmp~", "CONFIG.INI.000000.tmp~"};
    const std::vector<std::string> kept = {"CONFIG.INI.aB3xY.tmp~", "CONFIG.INI.aB3xY9Q.tmp~",
                                           "CONFIG.INI.aB3xY9.tmp", "registry.dat.aB3xY9.tmp~",
                                           "CONFIG.INI.aB3xY9.tmp~.mine"};
    for (const std::string& name : leftovers)
        std::ofstream(folder / name, std::ios::binary) << "[VIDEO]\r\nSIZE";
    for (const std::string& name : kept)
        std::ofstream(folder / name, std::ios::binary) << "the player's";
    // Its name fits the pattern ("Folder" is six characters), but as a folder it must survive the
    // cleanup.
    std::filesystem::create_directory(folder / "CONFIG.INI.Folder.tmp~");
    // Counts how many of the named files still exist in the installation folder.
    auto there = [&](const std::vector<std::string>& names)
    {
        int count = 0;
        for (const std::string& name : names)
            count += std::filesystem::exists(folder / name) ? 1 : 0;
        return count;
    };

    // Taken before the start, so the refused client never holds the installation's lock during its
    // run.
    const int lock = ::open((folder / "client.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    ClientProcess refused(folder, LockFolder(), "out.txt");
    ASSERT_TRUE(refused.Start({"start", "game"}));
    ASSERT_TRUE(refused.WaitExit(20000));
    EXPECT_NE(refused.Output().find(kAlreadyRunning), std::string::npos) << refused.Output();
    // Refused the lock, the client must remove neither leftover.
    EXPECT_EQ(there(leftovers), int(leftovers.size())) << "refused the lock, the start takes nothing";
    ::close(lock);

    ClientProcess started(folder, LockFolder(), "out.txt");
    ASSERT_TRUE(started.Start({"start", "game"}));
    ASSERT_TRUE(started.WaitExit(20000));
    EXPECT_NE(started.Log().find("GameInit"), std::string::npos) << started.Log();
    // With the lock, both leftovers are gone, while every near-miss name and the folder stay.
    EXPECT_EQ(there(leftovers), 0);
    EXPECT_EQ(there(kept), int(kept.size()));
    EXPECT_TRUE(std::filesystem::is_directory(folder / "CONFIG.INI.Folder.tmp~"));
}

// A client killed in the middle of a registry save left its temporary in the user's data folder,
// which clients of other installations share: the next start removes it, and nothing that only
// looks like one, unless a save of another client holds the store's lock then.
TEST_F(ClientStartTest, LeftoverRegistryTemporariesGoUnlessAnotherClientSaves)
{
    const std::filesystem::path folder = Install("game", testkit::kNoServerAddress);
    // XDG_DATA_HOME points the client's user data folder here, and the registry store is its
    // GameClient subfolder.
    const std::filesystem::path data = dir.Path() / "data";
    const std::filesystem::path store = data / "GameClient";
    std::filesystem::create_directories(store);
    const std::string leftover = "registry.dat.aB3xY9.tmp~";
    const std::vector<std::string> kept = {"registry.dat.aB3xY.tmp~", "registry.dat.aB3xY9.tmp",
                                           "registry.dat.aB3xY9.tmp~.mine"};
    std::ofstream(store / leftover, std::ios::binary) << "K 30";
    for (const std::string& name : kept)
        std::ofstream(store / name, std::ios::binary) << "the player's";
    const std::vector<std::string> env = {"XDG_DATA_HOME=" + data.string()};

    // An exclusive flock on registry.dat.lock stands for another client in the middle of a save;
    // flock needs no write access, so O_RDONLY is enough.
    const int lock = ::open((store / "registry.dat.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    ClientProcess whileSaving(folder, LockFolder(), "out.txt");
    ASSERT_TRUE(whileSaving.Start({"start", "game"}, env));
    ASSERT_TRUE(whileSaving.WaitExit(20000));
    EXPECT_NE(whileSaving.Log().find("GameInit"), std::string::npos) << whileSaving.Log();
    // This client still starts, but it leaves the leftover while the store's lock is held
    // elsewhere.
    EXPECT_TRUE(std::filesystem::exists(store / leftover)) << "another client's save may be writing it";
    ::close(lock);

    ClientProcess started(folder, LockFolder(), "out.txt");
    ASSERT_TRUE(started.Start({"start", "game"}, env));
    ASSERT_TRUE(started.WaitExit(20000));
    EXPECT_NE(started.Log().find("GameInit"), std::string::npos) << started.Log();
    // With the store's lock free, the leftover goes and each near-miss name stays.
    EXPECT_FALSE(std::filesystem::exists(store / leftover));
    for (const std::string& name : kept)
        EXPECT_TRUE(std::filesystem::exists(store / name)) << name;
}

// Started where no display can be reached (no X server yet, a wrong DISPLAY) the video system falls
// back on its offscreen driver; the client must not go on unseen there but end with a message.
TEST_F(ClientStartTest, WithoutADisplayTheWindowCannotBeShownAndTheClientEnds)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(kLoginScript)) << peer.LastError();
    ClientProcess client(Install("game", peer.Address()), LockFolder(), "out.txt");
    // "SDL_VIDEODRIVER=" overrides the offscreen default that SpawnProgram would add, because
    // entries are matched by name up to the '='. DISPLAY and WAYLAND_DISPLAY then name no
    // reachable display.
    ASSERT_TRUE(
        client.Start({"start", "game"}, {"SDL_VIDEODRIVER=", "DISPLAY=:59999", "WAYLAND_DISPLAY=none"}));
    ASSERT_TRUE(client.WaitExit(20000)) << client.Log();
    EXPECT_EQ(client.ExitCode(), 0);
    EXPECT_NE(client.Output().find("The game window cannot be shown"), std::string::npos) << client.Output();
    const std::string log = client.Log();
    EXPECT_NE(log.find("The game window cannot be shown"), std::string::npos) << log;
    // No GameInit in the log and no login connection: the client ends before its game start-up.
    EXPECT_EQ(log.find("GameInit"), std::string::npos) << log;
    EXPECT_EQ(peer.Connections(testkit::PeerLauncher::LoginPort), 0);
}

TEST_F(ClientStartTest, WithoutLoginServerShowsMessage10059AndEnds)
{
    // A loopback address where nothing listens on the login port.
    ClientProcess client(Install("game", testkit::kNoServerAddress), LockFolder(), "out.txt");
    ASSERT_TRUE(client.Start({"start", "game"}));
    ASSERT_TRUE(client.WaitExit(20000));
    EXPECT_EQ(client.ExitCode(), 0);
    EXPECT_NE(client.Output().find(kNoLoginServer), std::string::npos) << client.Output();
    std::string log = client.Log();
    EXPECT_NE(log.find("GameExit End"), std::string::npos) << log;
    // The client never presented a frame before ending at the failed connection.
    EXPECT_EQ(log.find("first frame presented"), std::string::npos);
}

TEST_F(ClientStartTest, ServerThatNeverOffersAKeyGivesMessage10061After30Seconds)
{
    testkit::PeerLauncher peer;
    // The peer accepts the connection and holds it for 45 s without sending anything.
    ASSERT_TRUE(peer.Start(R"({"timeout_ms": 60000, "sessions": [{"port": "login", "steps": [
        {"do": "hold", "ms": 45000}]}]})"))
        << peer.LastError();
    ClientProcess client(Install("game", peer.Address()), LockFolder(), "out.txt");
    auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(client.Start({"start", "game"}));
    // A client waiting on a socket uses little CPU, so the 45000 ms CPU budget rarely binds;
    // kHangGuard's 120 s of real time bounds the wait.
    ASSERT_TRUE(client.WaitExit(45000));
    auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Measured from before Start, so the 30 s include the client's start-up and the connection.
    EXPECT_GE(seconds, 30.0);
    EXPECT_EQ(client.ExitCode(), 0);
    EXPECT_NE(client.Output().find(kNoKeyExchange), std::string::npos) << client.Output();
    EXPECT_NE(client.Log().find("GameExit End"), std::string::npos);
}

TEST_F(ClientStartTest, ARefusedKeyOfferShowsConnectionLostAndEndsInOrder)
{
    testkit::PeerLauncher peer;
    // A key offer with an empty modulus (length 0), which the client must refuse.
    ASSERT_TRUE(peer.Start(R"({"timeout_ms": 60000, "sessions": [{"port": "login", "steps": [
        {"do": "key_offer", "kind": 0, "modulus_length": 0, "modulus": ""},
        {"do": "hold", "ms": 30000}]}]})"))
        << peer.LastError();
    ClientProcess client(Install("game", peer.Address()), LockFolder(), "out.txt");
    ASSERT_TRUE(client.Start({"start", "game"}));
    ASSERT_TRUE(client.WaitExit(25000)) << client.Log();
    EXPECT_EQ(client.ExitCode(), 0);
    // The message, ERROR and the code are on separate lines of the output.
    EXPECT_NE(client.Output().find("The connection has been lost.\nERROR\n10053"), std::string::npos)
        << client.Output();
    EXPECT_NE(client.Log().find("GameExit End"), std::string::npos);
    // The client never answers the refused offer with a key exchange.
    EXPECT_TRUE(peer.Received("Login_KeyExchange").empty());
}

TEST_F(ClientStartTest, WithoutStartGameTheUpdaterIsStartedInstead)
{
    std::filesystem::path folder = Install("game", testkit::kNoServerAddress);
    std::string marker = (folder / "updater-ran").string();
    std::ofstream(folder / "Updater.exe") << "#!/bin/sh\necho \"$@\" > '" << marker << "'\n";
    std::filesystem::permissions(folder / "Updater.exe", std::filesystem::perms::owner_all);
    // Neither "Start game" (capitalised) nor no arguments match "start game", and both must start
    // the updater.
    for (const char* line : {"Start game", ""})
    {
        SCOPED_TRACE(line);
        std::filesystem::remove(marker);
        ClientProcess client(folder, LockFolder(), "out.txt");
        ASSERT_TRUE(client.Start(std::string(line).empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"Start", "game"}));
        ASSERT_TRUE(client.WaitExit(20000));
        EXPECT_EQ(client.ExitCode(), 0);
        // Polls for up to 2 s (200 × 10 ms), since the updater may still be running after the
        // client has ended.
        for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(std::filesystem::exists(marker));
        EXPECT_EQ(client.Log().find("GameInit"), std::string::npos);
    }
}

} // namespace
