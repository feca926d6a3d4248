/*
 * Tests the guild point alarm window that the interface manager owns, driven one frame at a time
 * through its Process call. The fixture creates the player data and then the manager, and tears
 * them down in the reverse order. It records every message shown as "type:text" and can press N
 * through SDL's event queue into the manager's hotkey handling. Each test sets the map id, the
 * first guild value and the hint flag, runs a few frames, and checks whether the window is drawn
 * and which messages were printed. Closing the window with its button returns 2, and the test then
 * clears shown itself, the way the manager would.
 */
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/social/CGuildRankMini.h"

namespace
{

// The guild point alarm as the manager holds it (its window row), with the N key through SDL's
// queue and the close button clicked.
class GuildRankMiniTest : public uitest::UiFixture
{
protected:
    // The base fixture is set up first; the player data exists before the manager is built and is
    // destroyed only after the manager is reset in TearDown.
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        // Each message is kept as its type, a colon and its text; type 7 with "GetMsg Error 8008"
        // gives "7:GetMsg Error 8008", the form the expectations compare against.
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        ShowInterface = true;
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    // The window is found through the manager and cast to its class; every helper dereferences the
    // result, so the tests rely on the manager holding a CGuildRankMini.
    CGuildRankMini* Alarm() const { return dynamic_cast<CGuildRankMini*>(mgr->guildRankMini.get()); }
    // Runs one frame of the window and returns the value its Process gives.
    int32_t Step() { return Alarm()->Process(); }
    // What the player sees: the window draws only while shown on the war map.
    bool Drawn() const { return Alarm()->shown != 0 && ThePlayerData->GetMapKind() == 2; }
    // The key goes down, the hotkeys are read while it is held, and then it goes up; after each
    // push the mouse is moved to the position it already has.
    void PressN()
    {
        testkit::PushKey(SDL_SCANCODE_N, SDL_GetKeyFromScancode(SDL_SCANCODE_N), true);
        MoveMouse(mouseX, mouseY);
        mgr->ProcessHotkeys();
        testkit::PushKey(SDL_SCANCODE_N, SDL_GetKeyFromScancode(SDL_SCANCODE_N), false);
        MoveMouse(mouseX, mouseY);
    }
    void ClickClose()
    {
        // The close button sits 218 pixels right of and 1 pixel below the window's corner, and 10
        // is added to aim inside it; a window at (100, 50) is clicked at (328, 61).
        const int32_t cx = Alarm()->x + 218 + 10, cy = Alarm()->y + 1 + 10;
        // Ten frames with the pointer resting on the button come before the press.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(cx, cy, false);
            Step();
        }
        Mouse(cx, cy, true);
        Step();
        Mouse(cx, cy, false);
        // Only the result of the release frame is kept, and the closing test expects it to be 2.
        lastResult = Step();
    }

    uitest::ScopedWindowRows rows;
    std::unique_ptr<CInterfaceMgr> mgr;
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
    // Holds the Process result from the release frame of the last ClickClose.
    int32_t lastResult = 0;
};

// Each row gives the map id, the first guild value, the hint flag, whether N is pressed, whether
// the window is drawn afterwards, and the messages expected. On map 50, a value opens the window
// only while the hint is unseen. The key opens it either way, but it prints message 8008 only
// while the hint is unseen. Maps 1 and 51 never draw it.
TEST_F(GuildRankMiniTest, ShownByTheFirstValueOnTheWarMapAndByTheKey)
{
    struct Case
    {
        const char* name;
        uint16_t map;
        uint32_t value;
        uint8_t seen;
        bool key;
        bool drawn;
        std::vector<std::string> printed;
    };
    // clang-format off
    const Case cases[] = {
        {"war map, first value",          50, 7, 0, false, true,  {}},
        {"war map, value after the hint", 50, 7, 1, false, false, {}},
        {"war map, no value",             50, 0, 0, false, false, {}},
        {"war map, key before any value", 50, 0, 0, true, true,  {"7:GetMsg Error 8008"}},
        {"war map, key after the hint",   50, 0, 1, true, true,  {}},
        {"other map, value",              1,  7, 0, false, false, {}},
        {"other map, key",                1,  0, 0, true, false, {}},
        {"guild house, key and value",    51, 7, 0, true, false, {}},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        printed.clear();
        // The window and the inputs are reset on each pass, so no case inherits the previous
        // case's window.
        Alarm()->shown = 0;
        ThePlayerData->MapId = c.map;
        ThePlayerData->GuildValues[0] = c.value;
        ThePlayerData->GuildRankHintShown = c.seen;
        if (c.key)
            PressN();
        // The expectations are checked after three frames.
        for (int32_t i = 0; i < 3; ++i)
            Step();
        EXPECT_EQ(Drawn(), c.drawn);
        EXPECT_EQ(printed, c.printed);
    }
}

// A value opens the window, closing it shows the hint once, a later value does not reopen it, and
// the key still does.
TEST_F(GuildRankMiniTest, ClosingTellsAboutTheKeyOnceAndNewValuesDoNotReopen)
{
    ThePlayerData->MapId = 50;
    ThePlayerData->GuildValues[0] = 3;
    // On map 50, one frame with a non-zero first value is enough to show the window.
    Step();
    ASSERT_EQ(Alarm()->shown, 1);
    ClickClose();
    EXPECT_EQ(lastResult, 2);
    Alarm()->shown = 0; // as the manager does on 2
    // Closing the window sets the hint flag, and that is what stops values from reopening it.
    EXPECT_EQ(ThePlayerData->GuildRankHintShown, 1);
    EXPECT_EQ(printed, std::vector<std::string>{"7:GetMsg Error 8008"});
    // A new value of 9 arrives after the hint and leaves the window closed.
    ThePlayerData->GuildValues[0] = 9;
    Step();
    EXPECT_EQ(Alarm()->shown, 0);
    PressN();
    Step();
    EXPECT_EQ(Alarm()->shown, 1);
    // The key opens the window again, but no second 8008 message follows.
    EXPECT_EQ(printed.size(), 1u) << "the hint comes once";
    // Leaving the war map hides it.
    ThePlayerData->MapId = 1;
    // One frame on map 1 is enough to hide the window.
    Step();
    EXPECT_EQ(Alarm()->shown, 0);
}

} // namespace
