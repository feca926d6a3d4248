/*
 * Owns the one screen machine behind TheScreenMachine and gives accessors for its screens that
 * return null when a screen or the machine is absent. RealScreenMakers fills the maker table with
 * lambdas that build the real screen classes. CreateScreenMachine makes the machine once.
 * DestroyScreenMachine deletes it, and the destructor deletes every screen through DestroyScreens.
 */
#include "app/CScreenMachine.h"

#include "app/loading/CLoading.h"
#include "platform/sys/Clock.h"
#include "ui/framework/CInterfaceHolder.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/login/CCharacterMake.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/CCountrySelect.h"
#include "ui/login/CLogin.h"
#include "ui/services/CCardGame.h"

CScreenMachine* TheScreenMachine = nullptr;

bool ScreenMakers::Complete() const
{
    return login && faction && select && create && cardGame && interfaceMgr && loading;
}

ScreenMakers RealScreenMakers()
{
    ScreenMakers makers;
    makers.login = [] { return std::make_unique<CLogin>(); };
    makers.faction = [] { return std::make_unique<CCountrySelect>(); };
    makers.select = [] { return std::make_unique<CCharacterSelect>(); };
    // The creation maker passes the slot chosen on the selection screen straight to the
    // CCharacterMake constructor.
    makers.create = [](int32_t slot) { return std::make_unique<CCharacterMake>(slot); };
    makers.cardGame = [] { return std::make_unique<CCardGame>(); };
    makers.interfaceMgr = [] { return std::make_unique<CInterfaceMgr>(); };
    makers.loading = [] { return std::make_unique<CLoading>(); };
    return makers;
}

// Both clocks start at construction time, so the first keep-alive and the first timed-notice count
// are measured from when the machine was made, not from clock zero.
CScreenMachine::CScreenMachine(uint32_t now) : keepAliveTime(now), timedNoticeLastTick(now) {}

CScreenMachine::~CScreenMachine()
{
    DestroyScreens();
}

void CScreenMachine::DestroyScreens()
{
    login.reset();
    faction.reset();
    select.reset();
    create.reset();
    loading.reset();
    interfaceHolder.reset();
    cardGame.reset();
}

void CreateScreenMachine()
{
    if (!TheScreenMachine)
        TheScreenMachine = new CScreenMachine(platform::GetTickCount());
}

void DestroyScreenMachine()
{
    delete TheScreenMachine;
    // Nulling the pointer makes every Current accessor return null afterwards and lets
    // CreateScreenMachine make a fresh machine.
    TheScreenMachine = nullptr;
}

void DestroyScreens()
{
    if (TheScreenMachine)
        TheScreenMachine->DestroyScreens();
}

CLogin* CurrentLogin()
{
    return TheScreenMachine ? TheScreenMachine->login.get() : nullptr;
}

CCountrySelect* CurrentFaction()
{
    return TheScreenMachine ? TheScreenMachine->faction.get() : nullptr;
}

CCharacterSelect* CurrentSelect()
{
    return TheScreenMachine ? TheScreenMachine->select.get() : nullptr;
}

CCharacterMake* CurrentCreate()
{
    return TheScreenMachine ? TheScreenMachine->create.get() : nullptr;
}

CLoading* CurrentLoading()
{
    return TheScreenMachine ? TheScreenMachine->loading.get() : nullptr;
}

CInterfaceHolder* CurrentInterfaceHolder()
{
    return TheScreenMachine ? TheScreenMachine->interfaceHolder.get() : nullptr;
}

CCardGame* CurrentCardGame()
{
    return TheScreenMachine ? TheScreenMachine->cardGame.get() : nullptr;
}

CInterfaceMgr* CurrentInterfaceMgr()
{
    CInterfaceHolder* holder = CurrentInterfaceHolder();
    // Two levels can be missing. No machine or no holder gives null, and the holder's manager
    // stays null until LoadWorldEntryData or a state's maker fills it.
    return holder ? holder->InterfaceMgr.get() : nullptr;
}
