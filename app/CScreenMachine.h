#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "render/CImageQuad.h"

class CLogin;
class CCountrySelect;
class CCharacterSelect;
class CCharacterMake;
class CLoading;
class CInterfaceHolder;
class CInterfaceMgr;
class CCardGame;

// How the machine makes its screens. The seam table's "screen makers" row puts the real screens
// here; the loop's tests put fakes in their place.
struct ScreenMakers
{
    std::function<std::unique_ptr<CLogin>()> login;
    std::function<std::unique_ptr<CCountrySelect>()> faction;
    std::function<std::unique_ptr<CCharacterSelect>()> select;
    std::function<std::unique_ptr<CCharacterMake>(int32_t slot)> create;
    std::function<std::unique_ptr<CCardGame>()> cardGame;
    std::function<std::unique_ptr<CInterfaceMgr>()> interfaceMgr;
    std::function<std::unique_ptr<CLoading>()> loading;

    // True when every maker is set.
    bool Complete() const;
};
// The makers of the real screens.
ScreenMakers RealScreenMakers();

// What the screen-state machine of the game loop holds between frames: the screen objects (at
// most one of each, made when its state is entered and deleted when it is left), their makers, the
// keep-alive and timed-notice clocks, the publisher logo of the first state, whether the base data
// is loaded, and the flag the window procedure raises when the window moved. One object, made and
// deleted with the other process objects.
class CScreenMachine
{
public:
    // `now`: the millisecond clock the keep-alive and the timed notice count from.
    explicit CScreenMachine(uint32_t now);
    ~CScreenMachine();
    CScreenMachine(const CScreenMachine&) = delete;
    CScreenMachine& operator=(const CScreenMachine&) = delete;

    // Deletes every screen object that exists.
    void DestroyScreens();

    std::unique_ptr<CLogin> login;
    std::unique_ptr<CCountrySelect> faction;
    std::unique_ptr<CCharacterSelect> select;
    std::unique_ptr<CCharacterMake> create;
    std::unique_ptr<CLoading> loading;
    std::unique_ptr<CInterfaceHolder> interfaceHolder;
    std::unique_ptr<CCardGame> cardGame;
    ScreenMakers makers;

    // Millisecond clock of the last keep-alive sent (handed to the loading screen around a load).
    uint32_t keepAliveTime = 0;
    // The timed notice's milliseconds not yet counted, and the clock when it last counted.
    uint32_t timedNoticeAccumulator = 0;
    uint32_t timedNoticeLastTick = 0;
    // The publisher logo shown first.
    CImageQuad startupLogo;
    // 1 after the first complete LoadBaseData.
    int32_t baseDataLoaded = 0;
    // 1 once the log says when the login screen first showed its panel (the start-up bench waits
    // for that line).
    int32_t loginPanelLogged = 0;
    // Set by the window procedure on a move, size, minimise, maximise, restore or capture change;
    // the main loop restarts the frame timer and clears it.
    int32_t windowMoved = 0;
};

// Made by CreateProcessObjects (CreateScreenMachine), deleted by DestroyProcessObjects.
extern CScreenMachine* TheScreenMachine;
void CreateScreenMachine();
void DestroyScreenMachine();

// Deletes every screen object that exists.
void DestroyScreens();

// The current screens; null when there is none or no machine.
CLogin* CurrentLogin();
CCountrySelect* CurrentFaction();
CCharacterSelect* CurrentSelect();
CCharacterMake* CurrentCreate();
CLoading* CurrentLoading();
CInterfaceHolder* CurrentInterfaceHolder();
CCardGame* CurrentCardGame();
// The interface manager of the world's windows; null before the world.
CInterfaceMgr* CurrentInterfaceMgr();
