// The save point in the whole client against the test peer: the player uses the waystone in the
// bag, travels to the place the server listed at entry, uses the waystone again and saves the
// position there; the peer checks both requests (the item, the point, the map and a finite
// position) and warps the player.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "gamedata/CPlayerData.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CSavePos.h"
#include "world/CWorldMgr.h"

namespace savepointe2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "b2c3d4e5f60718293a4b5c6d7e8f90a1";
constexpr int32_t kBag = 1, kSlot = 0;
constexpr float kPlaceDx = -20.0f, kPlaceDz = 30.0f;

std::string Num(float v)
{
    return std::to_string(v);
}

std::string Script()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string px = Num(mkdata::SpawnX + kPlaceDx), pz = Num(mkdata::SpawnZ + kPlaceDz);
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
        {"do": "send", "msg": "Char_0225", "fields": {"count": 1, "places": [{"index": 1, "map": 1, "x": )",
                                   px,
                                   R"(, "y": )",
                                   y,
                                   R"(, "z": )",
                                   pz,
                                   R"(}]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3006, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3006, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3006,
         "services": {"save_points": {"bag": 1, "slot": 0, "places": {"1": [1, )",
                                   px,
                                   ", ",
                                   y,
                                   ", ",
                                   pz,
                                   R"(]}}}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CSavePos* Window()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSavePos*>(mgr->Npc(NpcSavePos)) : nullptr;
}

bool AtThePlace()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return own && std::fabs(own->Position[0] - (mkdata::SpawnX + kPlaceDx)) < 0.5f &&
           std::fabs(own->Position[2] - (mkdata::SpawnZ + kPlaceDz)) < 0.5f;
}

void UseTheWaystone(testkit::PreGameDriver& d)
{
    d.Do(
         "the waystone used", [] { ThePlayerData->UseItem(kBag, kSlot); }, [] { return Window() != nullptr; })
        .Pause("its buttons faded in", 400);
}

TEST(SavePointE2E, TravelToTheListedPlaceAndSaveItThere)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    worlde2e::InstallFiles(d, services);
    worlde2e::StartFirstCharacter(d, "wanderer");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the listed place", [] { return ThePlayerData->SavePoints[0].Value8 == 1; })
        .Pause("arrival faded in", 1500);
    UseTheWaystone(d);
    ClickAt(d, "travel to point 1", [] { return Point{Window()->x + 179 + 29, Window()->y + 76 + 20}; });
    d.WaitUntil("the window closed", [] { return Window() == nullptr; })
        .WaitUntil("arrived", AtThePlace)
        .Pause("arrival settled", 1000);
    UseTheWaystone(d);
    ClickAt(d, "save point 1", [] { return Point{Window()->x + 120 + 39, Window()->y + 50 + 10}; });
    d.WaitUntil("the save answered", [&peer] { return !peer.Received("SavePos_Save").empty(); })
        .Pause("the answer read", 500)
        .End();
    EXPECT_TRUE(d.Run(120000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto travels = peer.Received("Char_0557");
    ASSERT_EQ(travels.size(), 1u);
    EXPECT_EQ(travels[0].Int("bag"), kBag);
    EXPECT_EQ(travels[0].Int("slot"), kSlot);
    EXPECT_EQ(travels[0].Int("value"), 1);
    const auto saves = peer.Received("SavePos_Save");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].Int("slot"), 1);
    EXPECT_EQ(saves[0].Int("map"), 1);
    EXPECT_NEAR(std::stod(saves[0].Field("x")), mkdata::SpawnX + kPlaceDx, 0.5);
    EXPECT_NEAR(std::stod(saves[0].Field("z")), mkdata::SpawnZ + kPlaceDz, 0.5);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace savepointe2e
