#pragma once

// The options window on the recording backend: a 1024 x 768 screen in the world, the window open
// on its menu, the mouse and keyboard driven through SDL's queue.

#include <SDL.h>

#include <memory>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/KeyCapture.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/sheets/CSheetOption.h"

namespace sheettest
{

class SheetOptionFixture : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreateRenderer(true, 1024, 768);
        TheRenderer.useDesktopGamma = 0;
        CreatePlayerData();
        savedState = ScreenState;
        ScreenState = StateWorld;
        RestoreKeys();
        SetSysMsgText(10083, "leave in <v>");
        SetSysMsgText(10084, "quit in <v>");
        Open();
    }
    void TearDown() override
    {
        sheet.reset();
        DestroyPlayerData();
        ScreenState = savedState;
        KeyCaptureActive = KeyCaptureEnded = KeyCaptureEnter = 0;
        TheInput->textEntryActive = 0;
        RestoreKeys();
        UiFixture::TearDown();
    }
    static void RestoreKeys()
    {
        for (int32_t i = 0; i < kKeyBindingCount; ++i)
            KeyBindings[i] = DefaultKeyBindings[i];
        for (int32_t i = 0; i < kExtraKeyBindingCount; ++i)
            ExtraKeyBindings[i] = DefaultExtraKeyBindings[i];
    }
    void Open()
    {
        sheet = std::make_unique<CSheetOption>();
        sheet->LoadTextures();
    }

    void Frame()
    {
        sheet->Process();
        sheet->Render();
    }
    void Click(int32_t x, int32_t y)
    {
        // One idle poll first: a press right after a release is no fresh press.
        Mouse(x, y, false);
        Mouse(x, y, true);
        Frame();
        Mouse(x, y, false);
        Frame();
    }
    // Button n (1..9) of the in-world menu.
    void ClickMenu(int32_t n)
    {
        const int32_t by = n <= 8 ? 77 + 32 * (n - 1) : 388;
        Click(sheet->x + (n <= 8 ? 64 : 74) + 60, sheet->y + by + 10);
    }
    // A page button (0 OK, 1 Cancel, 2 Reset) of the open page.
    void ClickPageButton(int32_t i)
    {
        const CButton& b = sheet->PageButtons[size_t(i)];
        Click(sheet->PanelX + b.offsetX + 30, sheet->PanelY + b.offsetY + 12);
    }
    void Key(SDL_Scancode scancode, bool down)
    {
        testkit::PushKey(scancode, SDL_GetKeyFromScancode(scancode), down);
        MoveMouse(mouseX, mouseY);
    }

    std::unique_ptr<CSheetOption> sheet;
    uint8_t savedState = 0;
};

} // namespace sheettest
