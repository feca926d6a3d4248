#pragma once

#include <cstdint>

#include "net/ITollanNet.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Every message taken and ignored; CNetWork answers those it handles.
class CNetWorkIgnoring : public ITollanNet
{
public:
#define NET_SLOT(Name, params) void Name params override {}
#include "net/ReceiverSlots.inc"
#undef NET_SLOT
};
#pragma GCC diagnostic pop

// The receiver of every server message. For now it answers only what the start-up and the
// pre-game waits need: the login server's key offer (the key exchange), and the end of the
// connection (the quit flag).
class CNetWork : public CNetWorkIgnoring
{
public:
    CNetWork() = default;
    ~CNetWork() override = default;

    void OnSocketError(int32_t errorCode) override;
    void OnSocketClose() override;
    void OnConn_Disconnect() override;
    void OnLogin_KeyExchange(uint32_t mode, uint32_t exponentLength, uint32_t modulusLength, const uint8_t* exponent,
                             const uint8_t* modulus) override;

    // Set when the connection ended or the window was destroyed: the game loop ends the program.
    int32_t QuitFlag = 0;
    // 0 while waiting; non-zero once the login server's key exchange is complete; 2 when the
    // character list is ready.
    int32_t LoginProgress = 0;
    // The next game server of a server move: IPv4 address bytes in memory order, user id and the
    // 16-byte login block.
    uint8_t ServerAddress[4] = {};
    uint32_t UserId = 0;
    uint8_t LoginBlock[16] = {};
    // Set when the game server has told the own zone.
    int32_t ZoneKnown = 0;
    // Set while a world entry is pending (two flags).
    int32_t EntryPending = 0;
    uint8_t EntryPending2 = 0;
    // Set to 1 at the end of the start-up.
    int32_t StartupComplete = 0;
    // Set while the login waits for a numeric security code.
    int32_t SecurityCodeEntry = 0;
    // The own faction: 0 or 1, 2 while none is chosen.
    uint8_t OwnFaction = 2;
};

extern CNetWork* TheNetWork;
