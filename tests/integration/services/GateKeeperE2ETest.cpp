// The gate keeper in the whole client against the test peer: the player clicks the keeper standing
// beside it, chooses its service in the NPC dialog, picks the first destination in the centred
// window and confirms; the peer takes the fare and warps the player, who arrives there with the
// money the peer sent.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CGateKeeper.h"
#include "ui/social/CGuildRankMini.h"
#include "world/CWorldMgr.h"

namespace gatekeepere2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "a1b2c3d4e5f60718293a4b5c6d7e8f90";
constexpr uint32_t kKeeper = 6003;
// A merchant standing beside the first destination, as the keeper stands beside the spawn.
constexpr uint32_t kMerchantThere = 6004;
constexpr uint32_t kMoney = 2000;
// The sample table's gate keeper 1 (no faction): its first destination costs 500, its third 1500
// (which the peer makes a teleport to map 50, the guild war map, with the guild point alarm).
constexpr uint32_t kFare = 500, kThirdFare = 1500;
constexpr float kArrivalDx = 30.0f, kArrivalDz = 25.0f;
// The guild the alarm names.
constexpr uint32_t kAlarmGuild = 78;
// The alarm's key, N, by its keyboard code.
constexpr uint8_t kAlarmKey = 49;

std::string Num(float v)
{
    return std::to_string(v);
}

// The NPC stands 10 ahead of the spawn and 3 to the side, so the walk up to it keeps clear of the
// sample ladder's foot (see the shop run).
std::string Script()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string arrival = R"("x": )" + Num(mkdata::SpawnX + kArrivalDx) + R"(, "y": )" + y +
                                R"(, "z": )" + Num(mkdata::SpawnZ + kArrivalDz);
    const std::string login = createe2e::LoginSession("traveller", 83, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3005, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Traveller"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3005}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3005}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 2000, )",
                                   position,
                                   R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3005, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3005, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3005,
         "npcs": [{"npc_id": 6003, "kind": 2, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f),
                                   R"(, "y": )",
                                   Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )",
                                   Num(mkdata::SpawnZ + 10.0f),
                                   R"(, "direction": 180}, {"npc_id": 6004, "kind": 1, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX + kArrivalDx - 3.0f),
                                   R"(, "y": )",
                                   Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )",
                                   Num(mkdata::SpawnZ + kArrivalDz + 10.0f),
                                   R"(, "direction": 180}],
         "services": {"gate_keeper": {"npc_id": 6003, "money": 2000, "destinations": [
             {"price": 500, )",
                                   arrival,
                                   R"(}, {"price": 1000, )",
                                   arrival,
                                   R"(}, {"price": 1500, "map": 50, )",
                                   arrival,
                                   R"(, "guild_alarm": [1200, )",
                                   std::to_string(kAlarmGuild),
                                   R"(, 800]}]}}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CGateKeeper* Keeper()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CGateKeeper*>(mgr->Npc(NpcGateKeeper)) : nullptr;
}

bool ArrivedThere()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return own && std::fabs(own->Position[0] - (mkdata::SpawnX + kArrivalDx)) < 0.5f &&
           std::fabs(own->Position[2] - (mkdata::SpawnZ + kArrivalDz)) < 0.5f;
}

CGuildRankMini* Alarm()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CGuildRankMini*>(mgr->guildRankMini.get()) : nullptr;
}

// In the world beside the keeper, its window opened through the dialog, destination `index`
// (0 to 2) chosen and the question answered OK; `recordMap` takes the map the keeper's record
// names for it.
void TravelTo(testkit::PreGameDriver& d, int32_t index, std::shared_ptr<int32_t> recordMap = nullptr)
{
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    worlde2e::InstallFiles(d, services);
    worlde2e::StartFirstCharacter(d, "traveller");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the gate keeper", [] { return TheWorldMgr->GetNpc(kKeeper) != nullptr; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kKeeper);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the gate keeper's window", [] { return Keeper() != nullptr; })
        .Pause("its buttons faded in", 400);
    servicee2e::KeepShot(d, "gate_keeper.tga");
    ClickAt(d, "the destination",
            [index] {
                return Point{Keeper()->x + 434 + 29, Keeper()->y + 80 + 101 * index + 20};
            });
    d.WaitUntil("the question",
                [index, recordMap]
                {
                    if (!Keeper() || Keeper()->confirmation == nullptr)
                        return false;
                    if (recordMap)
                        *recordMap = Keeper()->mapIds[index];
                    return true;
                })
        .Pause("the question faded in", 400);
    ClickAt(d, "its OK", [] { return servicee2e::MessageOk(*Keeper()->confirmation); });
    d.WaitUntil("the window closed", [] { return Keeper() == nullptr; });
}

// There the traveller is no ghost: a click on the ground walks, and a click on the merchant
// beside the arrival opens its dialog.
TEST(GateKeeperE2E, ChooseADestinationConfirmAndArrive)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    TravelTo(d, 0);
    d.WaitUntil("the fare paid", [] { return ThePlayerData->Money == kMoney - kFare; })
        .WaitUntil("arrived, alive", [] { return ArrivedThere() && servicee2e::OwnAlive(); })
        .Pause("arrival settled", 1000);
    servicee2e::WalkByAGroundClick(d, [&peer] { return peer.Received("Char_Move").size(); });
    servicee2e::TalkTo(d, kMerchantThere);
    d.End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto moves = peer.Received("GateKeeper_Move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].Int("keeper"), int64_t(kKeeper));
    EXPECT_EQ(moves[0].Int("destination"), 0);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// The third destination is the guild war map: the player arrives on map 50 and the guild point
// alarm the server sends there opens by itself; N hides it and shows it again.
TEST(GateKeeperE2E, TheGuildWarMapShowsTheGuildPointAlarmAndNTogglesIt)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    auto recordMap = std::make_shared<int32_t>(-1);
    TravelTo(d, 2, recordMap);
    d.WaitUntil("the fare paid", [] { return ThePlayerData->Money == kMoney - kThirdFare; })
        .WaitUntil("on map 50", [] { return ThePlayerData->MapId == 50 && servicee2e::StandsInTheWorld(); })
        .WaitUntil("the alarm's values",
                   []
                   {
                       const auto& v = ThePlayerData->GuildValues;
                       return v[0] == 1200 && v[1] == kAlarmGuild && v[2] == 800;
                   })
        .WaitUntil("the alarm shown", [] { return Alarm() && Alarm()->shown != 0; })
        .Pause("the alarm drawn", 300);
    servicee2e::KeepShot(d, "guild_point_alarm.tga");
    d.PressKey(SDL_SCANCODE_N, SDLK_n, kAlarmKey, [] { return Alarm()->shown == 0; })
        .Pause("the alarm hidden", 300);
    servicee2e::KeepShot(d, "guild_point_alarm_hidden.tga");
    d.PressKey(SDL_SCANCODE_N, SDLK_n, kAlarmKey, [] { return Alarm()->shown != 0; })
        .WaitUntil("told about the key once", [] { return ThePlayerData->GuildRankHintShown != 0; })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto moves = peer.Received("GateKeeper_Move");
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].Int("destination"), 2);
    EXPECT_EQ(*recordMap, 50) << "the keeper's record names the map the server sends the player to";
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace gatekeepere2e
