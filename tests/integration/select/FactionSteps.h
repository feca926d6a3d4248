#pragma once

// Script pieces of the faction choice for the pre-game driver and the test peer, shared by the
// suites of this folder: the game server's side of a choice and the screen's clicks, placed from
// the screen's own layout at any screen size.

#include <string>

#include "app/CScreenMachine.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "tests/kit/PreGameDriver.h"
#include "ui/login/CCountrySelect.h"

namespace factione2e
{

// Five list entries of empty slots, each as ", {step}" to append to a session's steps.
inline std::string EmptyEntries()
{
    std::string s;
    for (int slot = 0; slot < 5; ++slot)
        s += R"(, {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": )" + std::to_string(slot) + "}}";
    return s;
}

// The game server's side of a choice: the client's 0x0109 with `faction`, the answer with the
// faction and `second`, then the five entries again (", {step}..." to append).
inline std::string AnswerChoice(int faction, int second)
{
    return R"(, {"do": "expect", "msg": "Char_SelectCountry", "skip": ["Conn_KeepAlive"],
                 "fields": {"faction": )" +
           std::to_string(faction) + R"(}},
               {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": )" +
           std::to_string(faction) + R"(, "second": )" + std::to_string(second) + "}}" + EmptyEntries();
}

inline bool OnFactionScreen()
{
    return CurrentFaction() != nullptr && ScreenState == StateFaction;
}

// The shell's fade-in polls the input each frame before the screen's own update runs, so a click
// made during the fade never reaches the screen: waits until the fade-in is surely over.
inline void AfterFadeIn(testkit::PreGameDriver& d)
{
    d.Pause("faction screen faded in", 2500);
}

// Moves the mouse over a point found when the step runs, until `over` holds (the screen's own
// update saw it there: the fade-in before the first update takes no clicks), then presses until
// `pressed` holds and releases until the button is idle again.
template <typename Point>
void ClickWhenSeen(testkit::PreGameDriver& d, const std::string& what, Point point,
                   std::function<bool()> over, std::function<bool()> pressed = {})
{
    d.Do(
        "over " + what,
        [&d, point]
        {
            const auto [x, y] = point();
            d.MoveMouseNow(x, y);
        },
        std::move(over));
    if (!pressed)
        pressed = [] { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); };
    d.Do(
        "press " + what, [&d] { d.MouseButtonNow(true); }, std::move(pressed));
    d.Do(
        "release " + what, [&d] { d.MouseButtonNow(false); },
        [] { return TheInput && TheInput->GetLeftState() == 0; });
}

// On the faction screen: clicks the flag of `faction`, the choose button and OK twice; ends when
// the screen has gone on to the character selection.
inline void ChooseFaction(testkit::PreGameDriver& d, int32_t faction)
{
    d.WaitUntil("faction screen", OnFactionScreen);
    AfterFadeIn(d);
    ClickWhenSeen(
        d, "flag " + std::to_string(faction),
        [faction]
        {
            const CCountrySelect::FactionLayout l = CCountrySelect::LayoutOf(faction);
            return std::pair{l.areaX + 128, l.areaY + 300};
        },
        [] { return CurrentFaction() && CurrentFaction()->confirmState == 0; },
        [faction] { return CurrentFaction()->chosenFaction == faction; });
    ClickWhenSeen(
        d, "choose",
        [] {
            return std::pair{CCountrySelect::ButtonsX() + 35 + 20, CCountrySelect::ButtonsY() + 488};
        },
        [] { return CurrentFaction()->chooseButton.hover != 0; });
    d.WaitUntil("first confirmation", [] { return CurrentFaction()->confirmState == 1; });
    ClickWhenSeen(
        d, "first OK",
        [] {
            return std::pair{ScreenWidth / 2 - 58, ScreenHeight / 2 + 207};
        },
        [] { return CurrentFaction()->okButton.hover != 0; });
    d.WaitUntil("second confirmation",
                [] { return CurrentFaction() && CurrentFaction()->confirmState == 2; });
    ClickWhenSeen(
        d, "second OK",
        [] {
            return std::pair{ScreenWidth / 2 - 58, ScreenHeight / 2 + 89};
        },
        [] { return CurrentFaction()->okButton.hover != 0; });
    d.WaitUntil("character selection", [] { return ScreenState == StateSelect; });
}

// On the faction screen: the back button; ends when the login screen is back.
inline void BackToLogin(testkit::PreGameDriver& d)
{
    d.WaitUntil("faction screen", OnFactionScreen);
    AfterFadeIn(d);
    ClickWhenSeen(
        d, "back",
        [] {
            return std::pair{CCountrySelect::ButtonsX() + 165 + 20, CCountrySelect::ButtonsY() + 488};
        },
        [] { return CurrentFaction() && CurrentFaction()->backButton.hover != 0; });
    d.WaitUntil("login window again", [] { return CurrentLogin() != nullptr && ScreenState == StateLogin; })
        .LoginWindowReady();
}

} // namespace factione2e
