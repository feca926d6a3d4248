#pragma once

#include <cstdint>

// Which screen the game loop runs, and what the packet handlers ask of it while in the world.
// The screen-state machine in app/ acts on both; every layer above the engine may read them.

enum : uint8_t
{
    StateLogos = 0,
    StateLogin = 1,
    StateFaction = 2,
    StateSelect = 3,
    StateCreate = 4,
    StateWorldEntry = 5,
    StateWorld = 6,
    StateMapChange = 7,
    StateCardEntry = 8,
    StateCardGame = 9,
};

// Requests of the packet handlers while in the world.
enum : int32_t
{
    RequestQuit = 0,
    RequestNone = 1,
    RequestWarp = 2,
    RequestMapChange = 3,
    RequestSelect = 4,
    RequestQuitAfterFade = 5,
    RequestServerMove = 6,
};

extern uint8_t ScreenState;
extern int32_t WorldRequest;
// 1 while a portal-entry request is outstanding: the world control step sets and clears it (and
// stands still meanwhile), the portal answer of the server sets it, the game loop clears it at
// every world entry. CNetWork shows it as its member of the same name.
extern uint32_t PortalRequestPending;
