#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/CScreenMachine.h"
#include "shell/ScreenState.h"
#include "ui/framework/MessageBox.h" // ErrorMessage, the screens' error box

// One frame of the application and the screen-state machine: logos, login, faction choice,
// character selection and creation, world entry, the world, map change and the card mini-game.
// Every change of screen is a fade; the waits for the server pump window messages themselves.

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
