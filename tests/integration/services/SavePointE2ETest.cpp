// The save point in the whole client against the test peer: the player opens the bag, drags the
// waystone onto the quick bar, uses it by a right click on its bag cell, travels to the place the
// server listed at entry, uses it again by its quick-bar key and saves the position there; the
// peer checks both requests (the item, the point, the map and a finite position) and warps the
// player. On the internal test server, which has the feature of several save points, the same is
// done with the second point and the third.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IQuickSlotBar.h"
#include "ui/services/CSavePos.h"
#include "ui/sheets/CSheetItem.h"
#include "world/CWorldMgr.h"

namespace savepointe2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::LeftIs;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "b2c3d4e5f60718293a4b5c6d7e8f90a1";
constexpr int32_t kBag = 1, kSlot = 0;
constexpr float kPlaceDx = -20.0f, kPlaceDz = 30.0f;

std::string Num(float v)
{
    return std::to_string(v);
}

// The places listed at entry (index 1 to 4, on map 1, at `dx`, `dz` from the spawn).
struct Place
{
    int32_t index;
    float dx, dz;
};

std::string Script(const std::vector<Place>& listed)
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    std::vector<std::string> entries, places;
    for (const Place& p : listed)
    {
        const std::string px = Num(mkdata::SpawnX + p.dx), pz = Num(mkdata::SpawnZ + p.dz);
        const std::string index = std::to_string(p.index);
        entries.push_back(Join(
            {R"({"index": )", index, R"(, "map": 1, "x": )", px, R"(, "y": )", y, R"(, "z": )", pz, "}"}));
        places.push_back(Join({"\"", index, R"(": [1, )", px, ", ", y, ", ", pz, "]"}));
    }
    const auto commas = [](const std::vector<std::string>& parts)
    {
        std::string out;
        for (const std::string& part : parts)
            out += (out.empty() ? "" : ", ") + part;
        return out;
    };
    const std::string item = R"({"bag": 1, "slot": 0, "type": )" +
                             std::to_string(mkdata::UseSamples::SavePoints.type) + R"(, "type_id": )" +
                             std::to_string(mkdata::UseSamples::SavePoints.typeId) +
                             R"(, "count": 1, "durability": 0})";
    const std::string login = createe2e::LoginSession("wanderer", 84, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 84, "session": ")",
                                   kSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3006, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Wanderer"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3006}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3006}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100, )",
                                   position,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": [)",
                                   item,
                                   R"(]}},
        {"do": "send", "msg": "Char_0225", "fields": {"count": )",
                                   std::to_string(listed.size()), R"(, "places": [)", commas(entries),
                                   R"(]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3006, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3006, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3006,
         "services": {"save_points": {"bag": 1, "slot": 0, "places": {)",
                                   commas(places), R"(}}}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CSavePos* Window()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSavePos*>(mgr->Npc(NpcSavePos)) : nullptr;
}

bool AtThePlace(float dx, float dz)
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return own && std::fabs(own->Position[0] - (mkdata::SpawnX + dx)) < 0.5f &&
           std::fabs(own->Position[2] - (mkdata::SpawnZ + dz)) < 0.5f;
}

CSheetItem* Bag()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

// The middle of the waystone's cell in the shown bag.
Point WaystoneCell()
{
    return {Bag()->x + 15 + 39 * (kSlot % 6) + 16, Bag()->y + 283 + 39 * (kSlot / 6) + 16};
}

// The middle of the main quick bar's first cell, which key 1 uses on its first page.
Point FirstBarCell()
{
    const CWindow* bar = Mgr()->quickSlot.get();
    return {bar->x + 30 + 16, bar->y + 10 + 16};
}

// I opens the bag; the waystone is dragged from its cell onto the quick bar's first cell, which
// takes it (an item the bar refuses would be offered for throwing away).
void PutTheWaystoneOnTheQuickBar(testkit::PreGameDriver& d)
{
    d.PressKey(SDL_SCANCODE_I, SDLK_i, 23, [] { return Bag() && Bag()->visible; });
    servicee2e::Drag(
        d, "the waystone onto the quick bar", WaystoneCell, FirstBarCell,
        [] { return Bag()->PickedSlot == kSlot; },
        []
        {
            const QUICKSLOT_DATA& cell = ThePlayerData->QuickSlots[ThePlayerData->QuickSlotPage][0];
            return LeftIs(0) && cell.Bag == kBag && cell.Slot == kSlot && cell.Used == 1;
        });
}

// A right click on the waystone's cell in the bag opens the save-point window.
void RightClickTheWaystone(testkit::PreGameDriver& d)
{
    auto at = std::make_shared<Point>();
    d.Do(
         "over the waystone",
         [&d, at]
         {
             *at = WaystoneCell();
             d.MoveMouseNow(at->first, at->second);
         },
         [at]
         { return LeftIs(0) && TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            "right press on the waystone",
            [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, at->first, at->second); },
            [] { return TheInput->GetRightState() != 0; })
        .Do(
            "right release: the waystone used",
            [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, at->first, at->second); },
            [] { return TheInput->GetRightState() == 0 && Window() != nullptr; })
        .Pause("its buttons faded in", 400);
}

// Key 1 uses the waystone from the quick bar.
void PressItsQuickBarKey(testkit::PreGameDriver& d)
{
    d.PressKey(SDL_SCANCODE_1, SDLK_1, 2, [] { return Window() != nullptr; })
        .Pause("its buttons faded in", 400);
}

void InWorld(testkit::PreGameDriver& d, size_t listed)
{
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    worlde2e::InstallFiles(d, services);
    worlde2e::StartFirstCharacter(d, "wanderer");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the listed places",
                   [listed] { return ThePlayerData->SavePoints[listed - 1].Value8 == listed; })
        .Pause("arrival faded in", 1500);
}

// Point `point` (1 to 4) of the window: its travel and its save button.
Point TravelButton(int32_t point)
{
    return Point{Window()->x + 179 + 29, Window()->y + 76 + 92 * (point - 1) + 20};
}

Point SaveButton(int32_t point)
{
    return Point{Window()->x + 120 + 39, Window()->y + 50 + 92 * (point - 1) + 10};
}

// The waystone put on the quick bar and used from the bag, a travel to `to` and, there, the
// waystone used again by its quick-bar key and the position saved at point `saveAt`.
void TravelAndSave(testkit::PreGameDriver& d, testkit::PeerLauncher& peer, const Place& to, int32_t saveAt)
{
    PutTheWaystoneOnTheQuickBar(d);
    RightClickTheWaystone(d);
    ClickAt(d, "travel to point " + std::to_string(to.index), [to] { return TravelButton(to.index); });
    d.WaitUntil("the window closed", [] { return Window() == nullptr; })
        .WaitUntil("arrived", [to] { return AtThePlace(to.dx, to.dz); })
        .Pause("arrival settled", 1000);
    PressItsQuickBarKey(d);
    servicee2e::KeepShot(d, "save_point_" + std::to_string(to.index) + ".tga");
    ClickAt(d, "save point " + std::to_string(saveAt), [saveAt] { return SaveButton(saveAt); });
    d.WaitUntil("the save answered", [&peer] { return !peer.Received("SavePos_Save").empty(); })
        .Pause("the answer read", 500)
        .End();
}

void ExpectTravelAndSave(testkit::PeerLauncher& peer, const Place& to, int32_t saveAt)
{
    const auto travels = peer.Received("Char_0557");
    ASSERT_EQ(travels.size(), 1u);
    EXPECT_EQ(travels[0].Int("bag"), kBag);
    EXPECT_EQ(travels[0].Int("slot"), kSlot);
    EXPECT_EQ(travels[0].Int("value"), to.index);
    const auto saves = peer.Received("SavePos_Save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].Int("slot"), saveAt);
    EXPECT_EQ(saves[0].Int("map"), 1);
    EXPECT_NEAR(std::stod(saves[0].Field("x")), mkdata::SpawnX + to.dx, 0.5);
    EXPECT_NEAR(std::stod(saves[0].Field("z")), mkdata::SpawnZ + to.dz, 0.5);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

TEST(SavePointE2E, TravelToTheListedPlaceAndSaveItThere)
{
    const Place place{1, kPlaceDx, kPlaceDz};
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script({place}))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    InWorld(d, 1);
    TravelAndSave(d, peer, place, 1);
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    ExpectTravelAndSave(peer, place, 1);
}

// Points beyond the first come with the save-point feature, which the internal test server has:
// the deployment names the peer as that server. The waystone then gives its own point count (4),
// the second listed point is travelled to and the position saved at the third.
TEST(SavePointE2E, OnTheInternalTestServerTravelToTheSecondPointAndSaveTheThird)
{
    const Place first{1, kPlaceDx, kPlaceDz}, second{2, 25.0f, 20.0f};
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script({first, second}))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    std::ofstream(d.Folder() / "data" / "Deployment.cfg", std::ios::binary | std::ios::app)
        << "[TestServer]\nKOREA=" << peer.Address() << "\n";
    InWorld(d, 2);
    TravelAndSave(d, peer, second, 3);
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    ExpectTravelAndSave(peer, second, 3);
}

} // namespace savepointe2e
