#pragma once

// The screen objects of the screen-state machine: at most one of each exists, made when its state
// is entered and deleted when it is left (or by DestroyScreens at the end).

class CLogin;
class CCountrySelect;
class CCharacterSelect;
class CCharacterMake;
class CCardGame;
class CInterfaceHolder;
class CInterfaceMgr;
class CLoading;

extern CLogin* LoginScreen;
extern CCountrySelect* FactionScreen;
extern CCharacterSelect* SelectScreen;
extern CCharacterMake* CreateScreen;
extern CLoading* LoadingScreen;
extern CInterfaceHolder* InterfaceHolder;
extern CCardGame* CardGameScreen;

// Deletes every screen object that exists.
void DestroyScreens();
