// The whole client at two frames a second (each frame 500 ms on its clock), as on a loaded machine,
// against the test peer in the sample zone. Every key and click is made inside one frame, the press
// and the release together, as a person's quick tap falls between two slow frames: the world's hot
// keys open their windows once, W walks and Space jumps, the chat's Enter opens the line and sends
// it (the key after it does not land in the line), a line's letters sent with its Enter in one frame
// reach no hot key, and a click acts where the pointer was when its button went down, whatever the
// pointer did before or after it in the same frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/SdlInputEvents.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CWindow.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"

// Named: the sibling tests of this folder share its batch and have their own helpers of these names.
namespace slowframese2e
{

using worlde2e::Own;

const char* const kSlowSession = "5a0f1e2d3c4b5a69788796a5b4c3d2e1";
constexpr uint32_t kSlowFrameMs = 500;

std::string SlowScript()
{
    return worlde2e::WalkerScript(
        "slowpoke", 86, kSlowSession, 20,
        R"("map_size": 1024, "min_report_gap_ms": 0, "chat": {"echo": true},
           "items": {"inventory": [
               {"bag": 1, "slot": 0, "type": 1, "type_id": 3, "durability": 800, "count": 1},
               {"bag": 1, "slot": 1, "type": 38, "type_id": 1, "durability": 0, "count": 25}]})",
        R"([{"bag": 1, "slot": 0, "type": 1, "type_id": 3, "durability": 800, "count": 1},
            {"bag": 1, "slot": 1, "type": 38, "type_id": 1, "durability": 0, "count": 25}])");
}

CInterfaceMgr* Mgr()
{
    return CurrentInterfaceMgr();
}

CSheetItem* Inventory()
{
    return Mgr() ? dynamic_cast<CSheetItem*>(Mgr()->sheetItem.get()) : nullptr;
}

bool Shown(CWindow* w)
{
    return w && w->visible;
}

// The middle of a bag cell of the shown inventory.
int32_t CellX(int32_t slot)
{
    return Inventory()->x + 15 + 39 * (slot % 6) + 16;
}
int32_t CellY(int32_t slot)
{
    return Inventory()->y + 283 + 39 * (slot / 6) + 16;
}

bool PaneHolds(const std::string& typeAndText)
{
    for (int pane = 0; pane < 2 && TheMessageMgr; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && std::to_string(line->type) + ":" + line->text == typeAndText)
                return true;
    return false;
}

// A key pressed and released inside one frame.
void Tap(SDL_Scancode scancode, SDL_Keycode key)
{
    testkit::PushKey(scancode, key, true);
    testkit::PushKey(scancode, key, false);
}

// Two frames on the client's clock: long enough for a tap seen twice to have acted twice.
void TwoFrames(testkit::PreGameDriver& d, const std::string& what)
{
    d.Pause(what, 2 * kSlowFrameMs);
}

// The pointer moved to (x, y) and seen there by a frame.
void PointerAt(testkit::PreGameDriver& d, const std::string& what,
               std::function<std::pair<int32_t, int32_t>()> at)
{
    d.Do(
        "pointer " + what,
        [&d, at]
        {
            const auto [x, y] = at();
            d.MoveMouseNow(x, y);
        },
        [at]
        { return TheInput && TheInput->GetMouseX() == at().first && TheInput->GetMouseY() == at().second; });
}

// Each character of `line` typed as a person types it, its key going down, its text, its key up;
// lower-case letters, digits and spaces only.
void TypeWithKeys(const std::string& line)
{
    for (const char c : line)
    {
        SDL_Scancode scancode = SDL_SCANCODE_SPACE;
        if (c >= 'a' && c <= 'z')
            scancode = SDL_Scancode(SDL_SCANCODE_A + (c - 'a'));
        else if (c >= '1' && c <= '9')
            scancode = SDL_Scancode(SDL_SCANCODE_1 + (c - '1'));
        else if (c == '0')
            scancode = SDL_SCANCODE_0;
        const char text[2] = {c, '\0'};
        testkit::PushKey(scancode, SDL_Keycode(c), true);
        testkit::PushText(text);
        testkit::PushKey(scancode, SDL_Keycode(c), false);
    }
}

struct HotKey
{
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode key;
    std::function<CWindow*()> window;
};

TEST(SlowFramesE2E, TapsAndClicksInsideOneFrameAreSeenOnceWhereTheyHappened)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(SlowScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "slowpoke");
    d.WaitUntil("in the world, standing", worlde2e::InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    d.FixFrames(kSlowFrameMs);
    PointerAt(d, "at rest", [] { return std::pair{400, 150}; });

    // Each hot key opens its window with one tap, which stays open (a tap seen twice would close it
    // again), and closes it with the next.
    const HotKey hotKeys[] = {
        {"I", SDL_SCANCODE_I, SDLK_i, [] { return Mgr()->sheetItem.get(); }},
        {"T", SDL_SCANCODE_T, SDLK_t, [] { return Mgr()->sheetStatus.get(); }},
        {"K", SDL_SCANCODE_K, SDLK_k, [] { return Mgr()->sheetSkill.get(); }},
        {"B", SDL_SCANCODE_B, SDLK_b, [] { return Mgr()->sheetSub.get(); }},
        {"M", SDL_SCANCODE_M, SDLK_m, [] { return Mgr()->MapBoardWindow(); }},
        {"G", SDL_SCANCODE_G, SDLK_g, [] { return Mgr()->sheetGuild.get(); }},
    };
    auto failures = std::make_shared<std::string>();
    for (const HotKey& k : hotKeys)
    {
        const std::string name = k.name;
        d.Do(
            "tap " + name + " to open", [k] { Tap(k.scancode, k.key); }, [k] { return Shown(k.window()); });
        TwoFrames(d, "after " + name + " opened");
        d.Do("still open after " + name,
             [k, name, failures]
             {
                 if (!Shown(k.window()))
                     *failures += name + " opened and closed again by one tap\n";
             });
        d.Do(
            "tap " + name + " to close", [k] { Tap(k.scancode, k.key); }, [k] { return !Shown(k.window()); });
    }

    // W tapped inside one frame walks the character for that frame; Space tapped inside one frame
    // jumps.
    auto standing = std::make_shared<std::pair<float, float>>();
    d.Do(
        "tap W",
        [standing]
        {
            *standing = {Own()->Position[0], Own()->Position[2]};
            Tap(SDL_SCANCODE_W, SDLK_w);
        },
        [standing] {
            return std::hypot(Own()->Position[0] - standing->first, Own()->Position[2] - standing->second) >
                   0.1f;
        });
    d.WaitUntil("standing again", worlde2e::InTheWorld);
    d.Do(
        "tap Space", [] { Tap(SDL_SCANCODE_SPACE, SDLK_SPACE); },
        [] { return Own()->ActionState == CharacterAction::Jumping; });
    d.WaitUntil("landed", worlde2e::InTheWorld);

    // Enter opens the chat's line; the line typed, Enter and then I inside one frame: the line goes
    // out and closes, and the I that follows is no text of it.
    d.Do(
        "tap Enter to open the line", [] { Tap(SDL_SCANCODE_RETURN, SDLK_RETURN); },
        [] { return TheInput->chatInputOpen != 0; });
    worlde2e::RubOutChatPrefix(d);
    TwoFrames(d, "the line empty");
    d.Do(
        "type, Enter and I in one frame",
        []
        {
            testkit::PushText("hello");
            Tap(SDL_SCANCODE_RETURN, SDLK_RETURN);
            testkit::PushKey(SDL_SCANCODE_I, SDLK_i, true);
            testkit::PushText("i");
            testkit::PushKey(SDL_SCANCODE_I, SDLK_i, false);
        },
        [] { return TheInput->chatInputOpen == 0 && PaneHolds("9:Walker : hello"); });
    d.WaitUntil("the inventory opened by the I after Enter", [] { return Shown(Inventory()); });
    TwoFrames(d, "after the line went out");
    d.Do("the line stays closed",
         [failures]
         {
             if (TheInput->chatInputOpen)
                 *failures += "the chat line opened again after it was sent\n";
         });

    // A right click on the blade's cell, the pointer moved onto it in the same frame: it is worn.
    PointerAt(d, "beside the bag", [] { return std::pair{CellX(0) - 60, CellY(0)}; });
    d.Do(
        "move onto the blade and right click, one frame",
        [&d]
        {
            d.MoveMouseNow(CellX(0), CellY(0));
            testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, CellX(0), CellY(0));
            testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, CellX(0), CellY(0));
        },
        [] { return ThePlayerData->Bags[0][5].Type == 1 && ThePlayerData->Bags[1][0].Type == 0; });
    d.WaitUntil("the right button idle", [] { return TheInput->GetRightState() == CInput::Idle; });

    // A press on the arrows, the pointer moved on before the frame: the arrows are picked up where
    // the button went down; the release on slot 7 in the next frame puts them there.
    PointerAt(d, "beside the bag again", [] { return std::pair{CellX(1) - 100, CellY(1)}; });
    d.Do(
        "press on the arrows and move on, one frame",
        [&d]
        {
            d.MoveMouseNow(CellX(1), CellY(1));
            d.MouseButtonNow(true);
            d.MoveMouseNow(CellX(7), CellY(7));
        },
        [] { return Inventory()->PickedSlot == 1; });
    d.Do(
        "release on slot 7", [&d] { d.MouseButtonNow(false); },
        [] { return ThePlayerData->Bags[1][7].Type == 38 && ThePlayerData->Bags[1][1].Type == 0; });

    // A line holding the hot keys' letters (and the keys that walk and jump), typed and sent with
    // Enter inside one frame: the line goes out, and none of its letters reaches a hot key in the
    // frame that closes the line or the next. Lines whose letters repeat are typed over several
    // frames, the last of them with Enter.
    struct NamedWindow
    {
        const char* name;
        std::function<CWindow*()> window;
    };
    const std::vector<NamedWindow> windows = {
        {"inventory", [] { return Mgr()->sheetItem.get(); }},
        {"status sheet", [] { return Mgr()->sheetStatus.get(); }},
        {"skills", [] { return Mgr()->sheetSkill.get(); }},
        {"actions", [] { return Mgr()->sheetSub.get(); }},
        {"quests", [] { return Mgr()->sheetQuest.get(); }},
        {"community", [] { return Mgr()->sheetGuild.get(); }},
        {"map board", [] { return Mgr()->MapBoardWindow(); }},
        {"mini map", [] { return Mgr()->miniMap.get(); }},
        {"options", [] { return Mgr()->OptionsWindow(); }},
        {"quick bar", [] { return Mgr()->quickSlot.get(); }},
        {"action bar", [] { return Mgr()->revolverSlot.get(); }},
        {"potion bar", [] { return Mgr()->quickPotionSlot.get(); }},
    };
    auto before = std::make_shared<std::vector<bool>>();
    auto standingAt = std::make_shared<std::pair<float, float>>();
    for (const std::string line : {"hojy m", "m hojy", "second line fast", "big kt"})
    {
        d.Do(
            "tap Enter to open the line for '" + line + "'", [] { Tap(SDL_SCANCODE_RETURN, SDLK_RETURN); },
            [] { return TheInput->chatInputOpen != 0; });
        worlde2e::RubOutChatPrefix(d, "rub out the prefix before '" + line + "'");
        TwoFrames(d, "the line empty before '" + line + "'");
        d.Do(
            "type '" + line + "' and Enter",
            [line, windows, before, standingAt]
            {
                before->clear();
                for (const NamedWindow& w : windows)
                    before->push_back(Shown(w.window()));
                *standingAt = {Own()->Position[0], Own()->Position[2]};
                TypeWithKeys(line);
                Tap(SDL_SCANCODE_RETURN, SDLK_RETURN);
            },
            [line] { return TheInput->chatInputOpen == 0 && PaneHolds("9:Walker : " + line); });
        TwoFrames(d, "after '" + line + "' went out");
        d.Do("nothing changed by '" + line + "'",
             [line, windows, before, standingAt, failures]
             {
                 for (size_t i = 0; i < windows.size(); ++i)
                     if (Shown(windows[i].window()) != (*before)[i])
                         *failures += "'" + line + "' + Enter " + ((*before)[i] ? "closed" : "opened") +
                                      " the " + windows[i].name + "\n";
                 if (std::hypot(Own()->Position[0] - standingAt->first,
                                Own()->Position[2] - standingAt->second) > 0.01f)
                     *failures += "'" + line + "' + Enter moved the character\n";
                 if (TheInput->chatInputOpen)
                     *failures += "the chat line opened again after '" + line + "'\n";
             });
        d.WaitUntil("standing after '" + line + "'", worlde2e::InTheWorld);
    }

    d.Do(
         "done", [] { SendChar_EnterPortal(0); },
         [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(4000)) << d.Failure() << "\n" << d.Trace();
    EXPECT_EQ(*failures, "");
    EXPECT_TRUE(peer.Finished());
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace slowframese2e
