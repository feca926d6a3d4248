#pragma once

// The common ground of the pre-game screens' tests on the recording backend: what the program's
// start-up makes before a screen opens (the renderer at 1024 x 768, the shared text input, the
// network, and where a suite asks for them the feature table and the player data), the window
// layer's pump with its key states, and the texts of the error boxes shown.

#include "tests/kit/StateQueries.h"
#include "tests/ui/framework/UiTestKit.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedConnection.h"
#include "ui/framework/MessageBox.h"

namespace logintest
{

class PreGameScreenFixture : public uitest::UiFixture
{
protected:
    testkit::ScopedConnection connection; // first: outlives the members that use it
    // What the suite's screens find made beside the renderer, the text input and the network.
    struct Made
    {
        bool featureTable = true;
        bool playerData = true;
        bool appActive = false;
    };
    PreGameScreenFixture() = default;
    explicit PreGameScreenFixture(Made m) : made(m) {}

    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(true, 1024, 768);
        CreateTextInput();
        TheNetWork = new CNetWork();
        if (made.featureTable)
            TheGlobalDefine = new CGlobalDefine();
        if (made.playerData)
            CreatePlayerData();
        AppActive = made.appActive ? 1 : 0;
        ClearErrorMessageTexts();
    }
    // Takes back whatever the suite left made, its own feature table included.
    void TearDown() override
    {
        testkit::SetPumpPassHook(nullptr);
        delete TheGlobalDefine;
        TheGlobalDefine = nullptr;
        delete TheNetWork;
        TheNetWork = nullptr;
        DestroyPlayerData();
        DestroyTextInput();
        AppActive = 0;
        UiFixture::TearDown();
    }

    // The game's pump: key states and text messages as the window layer reads them.
    static void PumpWindow()
    {
        platform::window::WindowMessage m;
        while (platform::window::PeekMessage(m, true))
            platform::window::DispatchMessage(m);
    }
    static void Key(SDL_Scancode scancode, SDL_Keycode key, bool down)
    {
        testkit::PushKey(scancode, key, down);
        PumpWindow();
    }

    static bool Shown(const std::string& text)
    {
        const auto& texts = ErrorMessageTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static bool Shown(int32_t id) { return Shown(std::string(GetMsg(id))); }
    // The text a box shows, its runs joined.
    static std::string BoxText(const CMessageBox* box)
    {
        std::string text;
        for (const CStaticText::Run& run : box ? box->text.runs : std::vector<CStaticText::Run>{})
            text += run.text;
        return text;
    }

private:
    Made made;
};

} // namespace logintest
