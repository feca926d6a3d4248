#pragma once

#include <cstdint>
#include <functional>

class CNetWork;

// The move to another game server that the server asked for (world request 6), as far as the world
// loop and the character selection share it: close the connection keeping the cipher state, let the
// old server's last messages in for 5 s, connect to the new address on the game port, log in there
// in plain with the saved user id (the reply id may hold a character id by now), switch the cipher
// on, clear the world request and reset the player's per-world data. What follows (the world loop's
// zone wait, the selection's wait for its answer) is the caller's.
struct ServerMoveHooks
{
    // One pass of the 5-s pump (at most one window message); by default the window layer's
    // peek-get-translate-dispatch, yielding a millisecond when the queue was empty.
    std::function<void()> pumpPass;
    // Runs once right after the close (the world loop's short settle); may be empty.
    std::function<void()> afterClose;
};

inline constexpr uint32_t kServerMovePumpMs = 5000;

// Connects to CNetWork::GameServerAddress on the game port and sends the plain game-server login
// with the saved user id and the session block, the cipher on again after it. 0 on success, else
// the connect's result, and nothing was sent.
uint8_t ConnectAndLogInGameServer(CNetWork& net);

// False when the new server could not be reached (the caller shows message 10076); nothing after
// the connect has run then.
bool RunServerMoveSteps(CNetWork& net, const ServerMoveHooks& hooks);
