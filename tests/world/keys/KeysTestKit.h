#pragma once

// The world suites' frame with a real keyboard and mouse: keys and buttons go through SDL's event
// queue and the input object's poll as a person's would, so a key is pressed on the first poll it
// is down and held on the next.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"
#include "shell/GameWindowState.h"
#include "shell/KeyCapture.h"
#include "shell/WheelConsumed.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/world/WorldTestKit.h"

namespace keystest
{

// The SDL scancode of a DirectInput key code.
inline SDL_Scancode ScancodeOf(uint8_t code)
{
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (KeyCodeFromScancode(s) == code)
            return SDL_Scancode(s);
    ADD_FAILURE() << "no scancode for key code " << int(code);
    return SDL_SCANCODE_UNKNOWN;
}

class KeysFrame : public ::testing::Test, public worldtest::WorldFrame
{
public:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        CreateInput();
        ASSERT_TRUE(TheInput->Init());
    }
    static void TearDownTestSuite()
    {
        DestroyInput();
        SDL_Quit();
    }

public:
    KeysFrame()
    {
        savedActive = AppActive;
        AppActive = 1;
        CreatePlayerData();
        Pump();
        InputResetState();
        Poll();
    }
    ~KeysFrame() override
    {
        Keys({});
        Pump();
        InputResetState();
        TheInput->dragDelta = {0, 0};
        AppActive = savedActive;
        TheInput->textEntryActive = 0;
        KeyCaptureActive = 0;
        WheelConsumed = 0;
        DestroyPlayerData();
    }

    static void Pump()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            InputHandleEvent(e);
    }
    // One poll of the devices with exactly these keys down (DirectInput codes).
    void Keys(std::vector<uint8_t> down, int32_t wheelNotches = 0)
    {
        for (uint8_t code : down)
            if (std::find(held.begin(), held.end(), code) == held.end())
                testkit::PushKey(ScancodeOf(code), 0, true);
        for (uint8_t code : held)
            if (std::find(down.begin(), down.end(), code) == down.end())
                testkit::PushKey(ScancodeOf(code), 0, false);
        if (wheelNotches)
            testkit::PushMouseWheel(wheelNotches);
        held = std::move(down);
        Poll();
    }
    void Button(uint8_t sdlButton, bool down)
    {
        testkit::PushMouseButton(sdlButton, down, 0, 0);
        Poll();
    }
    void Poll()
    {
        Pump();
        TheInput->UpdateMouse();
    }

    std::vector<uint8_t> held;
    int32_t savedActive = 0;
};

} // namespace keystest
