#pragma once

// Shared set-up of the interface tests: a working folder of its own with CONFIG.INI, a 1024 x 768
// screen of resolution index 1, the frame time and the millisecond clock under the test's hand, the
// shared sprite cache and event queue, the renderer on a chosen backend, and the mouse driven
// through SDL's event queue as a person would move it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/profile/Profile.h"
#include "platform/sys/Clock.h"
#include "tests/kit/ManualClock.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/render/RenderTestKit.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "world/CCamera.h"
#include "world/WorldMgrLife.h"

namespace uitest
{

// An on-demand window of the manager as the type its family made; null while closed or of
// another type.
template <class T> T* NpcWindow(const CInterfaceMgr& mgr, NpcSlot slot)
{
    return dynamic_cast<T*>(mgr.Npc(slot));
}

class UiFixture : public rendertest::RendererFixture
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
        static bool inputReady = false;
        if (!inputReady)
        {
            CreateInput();
            inputReady = TheInput->Init();
        }
        ASSERT_TRUE(inputReady);
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        saved = {ConfigIniPath, ScreenWidth, ScreenHeight, ScreenLayout, FrameElapsed, FullScreen};
        ConfigIniPath = dir.File("CONFIG.INI");
        // The start-up notice would take every frame's input until closed; its own tests open it.
        platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_NOTICE", "FALSE", ConfigIniPath);
        SetScreen(1024, 768, 1);
        FrameElapsed = 0.016f;
        clock = std::make_unique<platform::ScopedManualClock>(1000);
        CreateResSpriteCache();
        CreateUIMsgObjMng();
        CreateWorldMgr();   // the interface asks the world for the own character and picks
        CreateGameCamera(); // the scenes look through it, as in the program
        Pump();
        InputResetState();
        mouseDown = false;
        MoveMouse(0, 0);
    }
    void TearDown() override
    {
        DestroyGameCamera();
        DestroyWorldMgr();
        DestroyResSpriteCache();
        DeleteUIMsgObjMng();
        clock.reset();
        ConfigIniPath = saved.path;
        ScreenWidth = saved.width;
        ScreenHeight = saved.height;
        ScreenLayout = saved.layout;
        FrameElapsed = saved.elapsed;
        FullScreen = saved.fullScreen;
        RendererFixture::TearDown();
    }

    void SetScreen(int32_t w, int32_t h, int32_t layout)
    {
        ScreenWidth = w;
        ScreenHeight = h;
        ScreenLayout = layout;
        InputScreenInfo info;
        info.screenWidth = info.clientWidth = info.displayWidth = w;
        info.screenHeight = info.clientHeight = info.displayHeight = h;
        TheInput->SetScreenInfo(info);
    }

    static void Pump()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            InputHandleEvent(e);
    }
    // The events of the mouse moved to (x, y) with the primary button down or up, queued for the
    // next pump (screens that poll the input themselves read them there).
    void QueueMouse(int32_t x, int32_t y, bool down)
    {
        testkit::PushMouseMotion(x, y, x - mouseX, y - mouseY);
        if (down != mouseDown)
            testkit::PushMouseButton(SDL_BUTTON_LEFT, down, x, y);
        mouseX = x;
        mouseY = y;
        mouseDown = down;
    }
    // One input poll with the mouse at (x, y) and the primary button down or up.
    void Mouse(int32_t x, int32_t y, bool down)
    {
        QueueMouse(x, y, down);
        Pump();
        TheInput->UpdateMouse();
    }
    void MoveMouse(int32_t x, int32_t y) { Mouse(x, y, mouseDown); }
    void AdvanceClock(uint32_t ms)
    {
        now += ms;
        clock->Set(now);
    }

    // Runs a Python script with the CONFIG.INI path as its argument; its standard output.
    std::string Python(const std::string& script)
    {
        return testkit::RunPython(dir, "check.py", script, {ConfigIniPath});
    }

    struct Saved
    {
        std::string path;
        int32_t width, height, layout;
        float elapsed;
        bool fullScreen;
    } saved{};
    std::unique_ptr<platform::ScopedManualClock> clock;
    uint32_t now = 1000;
    int32_t mouseX = 0, mouseY = 0;
    bool mouseDown = false;
};

} // namespace uitest
