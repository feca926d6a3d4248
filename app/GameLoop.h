#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/ScreenObjects.h"
#include "shell/ScreenState.h"
#include "ui/framework/MessageBox.h" // ErrorMessage, the screens' error box

// One frame of the application and the screen-state machine: logos, login, faction choice,
// character selection and creation, world entry, the world, map change and the card mini-game.
// Every change of screen is a fade; the waits for the server pump window messages themselves.

extern uint32_t KeepAliveTime;
extern uint32_t TimedNoticeAccumulator;
extern uint32_t TimedNoticeLastTick;

// How the application makes its screens and reaches the clock between waits. The defaults make the real
// objects and sleep for real; tests put fakes and a hand-driven clock here.
struct GameLoopServices
{
    std::function<CLogin*()> newLogin;
    std::function<CCountrySelect*()> newFaction;
    std::function<CCharacterSelect*()> newSelect;
    std::function<CCharacterMake*(int32_t slot)> newCreate;
    std::function<CCardGame*()> newCardGame;
    std::function<CInterfaceMgr*()> newInterfaceMgr;
    std::function<CLoading*()> newLoading;
    // Blocks for the milliseconds (the fixed sleeps).
    std::function<void(uint32_t ms)> sleep;
    // Called on every pass of a wait loop (busy waits and message-pumping waits); without it a
    // pass sleeps for a millisecond.
    std::function<void()> waitPass;
};
extern GameLoopServices LoopServices;
// Back to the real objects.
void ResetLoopServices();

int32_t GameLoop();
int32_t InWorldInputStep(CInterfaceHolder* holder);
void UpdateTimedNotice(uint32_t now);
int32_t GetLoginStep();
// Creates the login screen (once) and loads the weather effects, the environment and the login
// scene: 0 when any of it failed (message 10030 for the scene).
int32_t CreateLoginScreen();
void SetMinimapMap();
void PlayAmbSound();
// The ambient loop of a map ("amb_light.wav" for a map without one of its own).
const char* AmbientSoundForMap(uint16_t mapId, bool* known = nullptr);

// Resets every value of the game loop to its start (tests).
void ResetGameLoopForTest();
