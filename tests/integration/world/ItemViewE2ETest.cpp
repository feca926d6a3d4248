// The item windows' shared pieces in the whole client against the test peer: the icon atlases are
// loaded once the player is in the world; an event for an inventory item shows the peer's item in
// the detailed item view with its lines, sockets and the gem's box; a count dialog takes a typed
// count through the text entry and Enter; a teleport to another map releases the atlases with
// the interface and loads them anew with the next one; and on the new map the inventory, opened by
// its hot key, moves an item, equips a weapon by right click (the own model takes it) and throws
// away 2 of 5 potions through its count dialog, each answered by the peer's item server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/CScreenMachine.h"
#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CImageQuad.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/InventoryImages.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/framework/IChatWindow.h"
#include "ui/framework/WindowIds.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/sheets/CItemDetailedView.h"
#include "ui/sheets/CSheetItem.h"
#include "world/CWorldMgr.h"

namespace
{

using createe2e::Join;

const char* const kItemSession = "b0b1c2d3e4f5061728394a5b6c7d8e9f";

std::string ItemScript()
{
    const std::string login = createe2e::LoginSession("looker", 80, kItemSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 80, "session": ")",
                                   kItemSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3002, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Looker"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3002}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3002}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "x": 30.0, "y": 0.9, "z": 30.0}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": [
            {"bag": 1, "slot": 0, "type": 1, "type_id": 3, "durability": 800, "count": 1, "gem1": 4, "gem2": 6,
             "craft": "03020000000000000055"},
            {"bag": 1, "slot": 1, "type": 38, "type_id": 1, "durability": 0, "count": 25},
            {"bag": 1, "slot": 2, "type": 101, "type_id": 2, "durability": 0, "count": 5}]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3002, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3002, "x": 30.0, "y": 0.9, "z": 30.0}},
        {"do": "expect", "msg": "Char_Motion", "skip": "*"},
        {"do": "send", "msg": "Char_Teleport", "fields": {"char_id": 3002, "map": 3, "x": 10.0, "y": 0.0, "z": 10.0}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "serve_world", "forever": true, "char_id": 3002, "items": {"inventory": [
            {"bag": 1, "slot": 0, "type": 1, "type_id": 3, "durability": 800, "count": 1, "gem1": 4, "gem2": 6,
             "craft": "03020000000000000055"},
            {"bag": 1, "slot": 1, "type": 38, "type_id": 1, "durability": 0, "count": 25},
            {"bag": 1, "slot": 2, "type": 101, "type_id": 2, "durability": 0, "count": 5}]}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CSheetItem* Inventory()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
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

bool LeftIs(int32_t state)
{
    return TheInput && TheInput->GetLeftState() == state;
}

bool StandsInTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded;
}

TEST(ItemViewE2E, DetailedViewAndCountDialogInTheWorld)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(ItemScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    // A player past the inventory's tutorial: its help window would open with the sheet and take
    // the clicks on the left of the view.
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "looker");
    d.WaitUntil("in the world", StandsInTheWorld);
    auto atlases = std::make_shared<bool>(false);
    d.Do("icons loaded", [atlases] { *atlases = CInfoBox::IconsLoaded(); });

    // The inventory's first item through the interface's event queue.
    d.Do(
        "the view asked for bag 1, slot 0", [] { PostUIMsgObj(WindowItemDetailedView, 3, 1, 1, 0); },
        [] { return TheItemDetailedView && TheItemDetailedView->visible && TheItemDetailedView->Item(); });
    auto lines = std::make_shared<std::string>();
    auto durability = std::make_shared<std::string>();
    d.Do("the view's lines",
         [lines, durability]
         {
             // The peer's durability against the record's maximum with the two gems' added.
             char text[64];
             std::snprintf(text, sizeof(text), "[%s : %d/%d]", GetMsg(5221), 800, 4300);
             *durability = text;
             for (const CStaticText::Run& run : TheItemDetailedView->Lines().runs)
                 *lines += "[" + run.text + "]";
         });
    // The mouse on the first socket: the gem's box.
    d.Do(
        "over socket 0", [&d] { d.MoveMouseNow(TheItemDetailedView->x + 28, TheItemDetailedView->y + 343); },
        []
        {
            const CInfoBox& box = TheItemDetailedView->SocketBox();
            return box.shown == 1 && box.itemType == 30 && box.itemTypeId == 4;
        });

    // A count dialog of 25 at the middle of the screen: a click in its number field, "12" typed
    // and Enter.
    auto dialog = std::make_shared<std::unique_ptr<CGetCount>>();
    d.Do(
        "the dialog opened", [&d, dialog] { d.MoveMouseNow(500, 400); },
        [dialog]
        {
            if (!*dialog && TheInput && TheInput->GetMouseX() == 500)
                *dialog = std::make_unique<CGetCount>(25);
            return *dialog != nullptr;
        });
    auto step = [dialog]
    {
        (*dialog)->Process();
        if (TheTextInput && (*dialog)->editing)
            (*dialog)->TakeTypedText(TheTextInput->GetText(), nullptr);
    };
    d.Do(
         "over the number field", [&d, dialog] { d.MoveMouseNow((*dialog)->x + 60, (*dialog)->y + 40); },
         [dialog, step]
         {
             step();
             return TheInput && TheInput->GetMouseX() == (*dialog)->x + 60;
         })
        .Do(
            "press in the field", [&d] { d.MouseButtonNow(true); },
            [dialog, step]
            {
                step();
                return (*dialog)->editing == 1;
            })
        .Do(
            "release", [&d] { d.MouseButtonNow(false); },
            [dialog, step]
            {
                step();
                return TheInput && TheInput->GetLeftState() == 0;
            })
        .Type("12")
        .WaitUntil("12 typed",
                   [dialog, step]
                   {
                       step();
                       return std::string((*dialog)->typedText) == "12";
                   })
        .PressEnter(
            [dialog, step]
            {
                step();
                return (*dialog)->editing == 0;
            });
    // The bag image's texture is kept alive across the map change, so a texture loaded anew can
    // never reuse its place: a different one after the change was released and loaded again.
    auto before = std::make_shared<GfxTexture*>(nullptr);
    auto after = std::make_shared<GfxTexture*>(nullptr);
    auto othersHeld = std::make_shared<uint32_t>(99);
    d.Do(
         "asked to sit; the server sends the player to map 3",
         [before]
         {
             *before = CInfoBox::BagImage()->texture;
             if (*before)
                 (*before)->AddRef();
             SendChar_Motion(1);
         },
         [] { return ThePlayerData->MapId == 3 && StandsInTheWorld(); })
        .Do("the atlases after the change",
            [before, after, othersHeld]
            {
                *after = CInfoBox::IconsLoaded() ? CInfoBox::BagImage()->texture : nullptr;
                if (*before)
                {
                    *othersHeld = (*before)->RefCount() - 1; // references besides the test's own
                    (*before)->Release();
                }
            });

    // The Enter that closed the count dialog's entry also opened the chat's input line, which
    // takes the keys: an empty line closes with another Enter.
    const auto chatIdle = []
    {
        CInterfaceMgr* m = CurrentInterfaceMgr();
        const IChatWindow* c = m ? dynamic_cast<const IChatWindow*>(m->chat.get()) : nullptr;
        return !TheInput->textEntryActive && (!c || c->InputIdle());
    };
    d.Do(
         "chat line closed",
         [chatIdle]
         {
             if (!chatIdle())
                 testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
         },
         chatIdle)
        .Do(
            "return up", [] { testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(KeyCode::Return); });
    // The detailed view is still open and would keep the mouse (and so the hot keys) while the
    // pointer rests on it: closed, and the pointer over the world.
    d.Do(
        "the detailed view closed",
        [&d]
        {
            if (TheItemDetailedView)
                TheItemDetailedView->visible = 0;
            d.MoveMouseNow(420, 560);
        },
        [] { return TheInput && TheInput->GetMouseX() == 420; });
    // The arrival on the new map fades in, and the fade reads the keyboard and drops what it saw:
    // a key pressed before it ends opens nothing. The inventory then opens by its hot key.
    auto figure = std::make_shared<int32_t>(-1);
    d.Pause("the arrival faded in", 1500)
        .PressKey(SDL_SCANCODE_I, SDLK_i, 23, [] { return Inventory() && Inventory()->visible; })
        .WaitUntil("the sheet drawn with the figure",
                   [figure]
                   {
                       // Between the equipment columns, above the tabs: pixels other than the
                       // window's flat background.
                       const CSheetItem* inv = Inventory();
                       const uint32_t bg = mkdata::kInventoryBackgroundColour & 0xFFFFFF;
                       if ((testkit::PreGameDriver::Pixel(inv->x + 5, inv->y + 300) & 0xFFFFFF) != bg)
                           return false;
                       int32_t n = 0;
                       for (int32_t py = inv->y + 45; py < inv->y + 250; py += 2)
                           for (int32_t px = inv->x + 50; px < inv->x + 194; px += 2)
                               n += (testkit::PreGameDriver::Pixel(px, py) & 0xFFFFFF) != bg;
                       *figure = n;
                       return true;
                   });
    // The arrows dragged from slot 1 to slot 7: the peer's move answer fills slot 7.
    d.Do(
         "press on the arrows", [&d] { d.MoveMouseNow(CellX(1), CellY(1)); }, [] { return LeftIs(0); })
        .Do(
            "press", [&d] { d.MouseButtonNow(true); }, [] { return Inventory()->PickedSlot == 1; })
        .Do(
            "drag to slot 7", [&d] { d.MoveMouseNow(CellX(7), CellY(7)); },
            [] { return TheInput && TheInput->GetMouseX() == CellX(7); })
        .Do(
            "release", [&d] { d.MouseButtonNow(false); },
            [] { return ThePlayerData->Bags[1][7].Type == 38 && ThePlayerData->Bags[1][1].Type == 0; });
    // A right click on the blade: worn at position 5, and the own character carries it.
    auto modelBefore = std::make_shared<bool>(true);
    d.Do(
         "over the blade", [&d] { d.MoveMouseNow(CellX(0), CellY(0)); },
         [modelBefore]
         {
             *modelBefore = TheWorldMgr->OwnCharacter->WeaponItem[0] != nullptr;
             return LeftIs(0) && TheInput->GetMouseX() == CellX(0);
         })
        .Do(
            "right press", [] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, CellX(0), CellY(0)); },
            [] { return TheInput->GetRightState() != 0; })
        .Do(
            "right release", [] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, CellX(0), CellY(0)); },
            []
            {
                const CCharacter* own = TheWorldMgr->OwnCharacter;
                return ThePlayerData->Bags[0][5].Type == 1 && own->ItemType[5] == 1 &&
                       own->WeaponItem[0] != nullptr;
            });
    // Five potions thrown out of the window: the count dialog at the mouse, two steps down to 2
    // and OK; the peer leaves 3.
    const int32_t outX = 200, outY = 400;
    const int32_t dialogX = outX - 82, dialogY = outY - 50; // where the dialog places itself
    d.Do(
         "over the potions", [&d] { d.MoveMouseNow(CellX(2), CellY(2)); },
         [] { return LeftIs(0) && TheInput->GetMouseX() == CellX(2); })
        .Do(
            "press", [&d] { d.MouseButtonNow(true); }, [] { return Inventory()->PickedSlot == 2; })
        .Do(
            "out of the window", [&d, outX, outY] { d.MoveMouseNow(outX, outY); },
            [outX] { return TheInput->GetMouseX() == outX; })
        .Do(
            "release", [&d] { d.MouseButtonNow(false); },
            [] { return Inventory()->CountDialog && Inventory()->CountDialog->count == 5; })
        // A button still fading in takes no press.
        .Pause("the dialog's buttons faded in", 300)
        .Click(dialogX + 140, dialogY + 42)
        .WaitUntil("4 chosen",
                   [] { return Inventory()->CountDialog && Inventory()->CountDialog->count == 4; })
        .Click(dialogX + 140, dialogY + 42)
        .WaitUntil("3 chosen",
                   [] { return Inventory()->CountDialog && Inventory()->CountDialog->count == 3; })
        .Click(dialogX + 140, dialogY + 42)
        .WaitUntil("2 chosen",
                   [] { return Inventory()->CountDialog && Inventory()->CountDialog->count == 2; })
        .Click(dialogX + 52, dialogY + 79)
        .WaitUntil("three left",
                   [] { return ThePlayerData->Bags[1][2].Count == 3 && !Inventory()->CountDialog; })
        .End();
    EXPECT_TRUE(d.Run(2250)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(*atlases);
    EXPECT_GT(*figure, 300) << "the own figure on the inventory";
    ASSERT_NE(*before, nullptr);
    EXPECT_EQ(*othersHeld, 0u); // the old interface's atlases let go of it
    EXPECT_NE(*after, nullptr);
    EXPECT_NE(*after, *before);
    ASSERT_NE(*dialog, nullptr);
    EXPECT_EQ((*dialog)->count, 12);
    EXPECT_EQ((*dialog)->maxCount, 25);
    EXPECT_NE(lines->find(*durability), std::string::npos) << *lines;
    EXPECT_NE(lines->find("[Runed Blade [5]]"), std::string::npos) << *lines;
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace
