#pragma once

// Steps of the world suites for the interface around the world: the context menu of another
// character opened by a right click and an option chosen from it, the options window by its keys,
// and the windowed title bar (feature 12) that drags the game window and quits.

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>

#include "app/CScreenMachine.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/region/IGlobalDefine.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/SdlInputEvents.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/CTitleBar.h"
#include "ui/social/CContextMenu.h"
#include "ui/social/ContextMenus.h"
#include "world/CWorldMgr.h"

namespace menue2e
{

// The program's feature table with one more feature on. It owns the table it wraps, so the
// client deletes both at its end as it deletes its own.
class PlusFeature : public IGlobalDefine
{
public:
    PlusFeature(IGlobalDefine* table, int32_t feature) : m_table(table), m_feature(feature) {}
    int32_t GetServiceRegion() override { return m_table->GetServiceRegion(); }
    bool IsDefined(int32_t featureId) override
    {
        return featureId == m_feature || m_table->IsDefined(featureId);
    }
    void TraceSend(const char* senderName) override { m_table->TraceSend(senderName); }

private:
    std::unique_ptr<IGlobalDefine> m_table;
    int32_t m_feature;
};

inline CContextMenu* Menu()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const auto* menus = mgr ? dynamic_cast<const ContextMenus*>(mgr->menus.get()) : nullptr;
    return menus ? menus->menu.get() : nullptr;
}

inline CTitleBar* TitleBar()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CTitleBar*>(mgr->titleBar.get()) : nullptr;
}

// A right click at the screen point `at()` gives (the character must be selected), then option
// `option` of the menu that opened is clicked; ends when the menu has closed.
template <class Point>
void ChooseFromMenu(testkit::PreGameDriver& d, const std::string& what, Point at, int32_t option)
{
    d.Do(
        "over " + what + " for " + std::to_string(option),
        [&d, at] { d.MoveMouseNow(at().first, at().second); },
        [at]
        { return TheInput && TheInput->GetMouseX() == at().first && TheInput->GetMouseY() == at().second; });
    d.Do(
        "right press", [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, at().first, at().second); },
        [] { return Menu() != nullptr; });
    d.Do(
        "right release", [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, at().first, at().second); },
        [] { return TheInput && TheInput->GetRightState() == CInput::Idle; });
    d.Do(
        "over option " + std::to_string(option),
        [&d, option]
        {
            const CContextMenu* m = Menu();
            d.MoveMouseNow(m->x + 40, m->y + 17 + CContextMenu::kRowHeight * m->rowOf[option]);
        },
        [option] { return Menu() && Menu()->options[option] && Menu()->hovered == option; });
    d.Do(
        "press option", [&d] { d.MouseButtonNow(true); },
        [] { return TheInput && TheInput->GetLeftState() == CInput::Held; });
    d.Do(
        "release option", [&d] { d.MouseButtonNow(false); }, [] { return Menu() == nullptr; });
}

inline bool OptionsShown()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr && mgr->OptionsWindow() && mgr->OptionsWindow()->visible;
}

inline int32_t WindowLeft()
{
    platform::window::WindowRect r;
    platform::window::GetWindowRect(GameWindow, r);
    return r.left;
}

// Feature 12 on: the tab shows the bar, a press on the bar drags the window 40 pixels right (the
// pointer stays on the screen while the window moves under it), and close seats the character,
// whose seat opens the countdown box. `left` gets the window's left edge before and after the drag.
inline void DragAndCloseByTheTitleBar(testkit::PreGameDriver& d,
                                      std::shared_ptr<std::pair<int32_t, int32_t>> left)
{
    d.Do("feature 12", [] { TheGlobalDefine = new PlusFeature(TheGlobalDefine, 12); });
    d.Click(10, 10); // the tab
    d.WaitUntil("bar shown", [] { return TitleBar()->state == CTitleBar::Shown; });
    d.Do(
        "over the bar", [&d] { d.MoveMouseNow(500, 10); },
        [] { return TheInput && TheInput->GetMouseX() == 500 && TheInput->GetMouseY() == 10; });
    d.Do(
        "press on the bar",
        [&d, left]
        {
            left->first = WindowLeft();
            d.MouseButtonNow(true);
        },
        [] { return TitleBar()->dragging != 0; });
    d.Do(
        "drag", [&d] { d.MoveMouseNow(540, 20); }, [left] { return WindowLeft() != left->first; });
    d.Do(
        "release, the pointer where it was on the screen",
        [&d]
        {
            d.MoveMouseNow(500, 10);
            d.MouseButtonNow(false);
        },
        [] { return TitleBar()->dragging == 0 && TheInput->GetLeftState() == CInput::Idle; });
    d.Do("after the drag", [left] { left->second = WindowLeft(); });
    // The close button at the bar's right end (the screen's width is known once the client runs).
    d.Do(
        "over close", [&d] { d.MoveMouseNow(ScreenWidth - 32 + 11, 11); },
        [] { return TheInput && TheInput->GetMouseX() == ScreenWidth - 32 + 11; });
    d.Do(
        "press close", [&d] { d.MouseButtonNow(true); },
        [] { return TheInput && TheInput->GetLeftState() == CInput::Held; });
    d.Do(
        "release close", [&d] { d.MouseButtonNow(false); }, [] { return TitleBar()->quitting != 0; });
    d.WaitUntil("seated, the countdown box", [] { return TitleBar()->quitBox != nullptr; });
}

} // namespace menue2e
