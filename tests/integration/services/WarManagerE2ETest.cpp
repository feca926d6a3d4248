// The war manager in the whole client against the test peer: a character of its own (level 20
// with a grow value, 57 kills, unlike the default scenario's level-15 character, whose first quest
// caps its level) clicks the war manager beside it and chooses its service; the window opens with
// the grades the peer sends, grade 1's button asks, and after OK the peer raises the grade and
// pays the stat points, which the window adds and announces.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "gamedata/CPlayerData.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CWarManager.h"
#include "world/CWorldMgr.h"

namespace warmanagere2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "f60718293a4b5c6d7e8f90a1b2c3d4e5";
// Must equal the npc_id the script gives the war manager (6012), since every wait and click looks
// the NPC up by this id.
constexpr uint32_t kManager = 6012;
// kStatPoints matches the stat_points in Char_Details and kPaidPoints the war_manager service's
// stat_points, so the payment is seen once the player holds 3 + 2 = 5.
constexpr uint16_t kStatPoints = 3, kPaidPoints = 2;

// std::to_string prints a float with six decimals, e.g. 1.5f as "1.500000", which the script takes
// as a plain JSON number.
std::string Num(float v)
{
    return std::to_string(v);
}

// The war manager (kind 4) stands 10 ahead of the spawn and 3 to the side, clear of the sample
// ladder's foot (see the shop run).
std::string Script()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    // The character's y is the ground plus 0.9, while the NPC stands at the ground height itself.
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    // The login and game sessions both carry kSession, and game_login expects that same value back
    // from the client.
    const std::string login = createe2e::LoginSession("veteran", 87, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 87, "session": ")",
                                   kSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3008, "level": 20, "grow": 2,
            "race": 0, "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Veteran"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3008}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3008}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100, "stat_points": 3,
            "kills": 57, "deaths": 3, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3008, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3008, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3008,
         "npcs": [{"npc_id": 6012, "kind": 4, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f), R"(, "y": )", Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )", Num(mkdata::SpawnZ + 10.0f), R"(, "direction": 180}],
         "services": {"war_manager": {"grades": [1, 1], "stat_points": 2, "money": 100}}}]})"});
    // One timeout of 60000 ms covers both sessions, which the peer serves in the order listed.
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CWarManager* Window()
{
    CInterfaceMgr* mgr = Mgr();
    // Null while no NPC window is open, or while the open one is not a war manager, so waits can
    // poll this before the window exists.
    return mgr ? dynamic_cast<CWarManager*>(mgr->Npc(NpcWarManager)) : nullptr;
}

TEST(WarManagerE2E, RaiseTheFirstGradeForStatPoints)
{
    testkit::PeerLauncher peer;
    // Without a running peer nothing later can pass, so the test stops here and reports the peer's
    // error.
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    worlde2e::InstallFiles(d, services);
    worlde2e::StartFirstCharacter(d, "veteran");
    // The NPC shows up only after the world is served, so the wait for it follows the wait for
    // standing in the world.
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the war manager", [] { return TheWorldMgr->GetNpc(kManager) != nullptr; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kManager);
    servicee2e::ChooseTheService(d);
    // The window alone is not enough: the peer must also have received Char_0218 before the grades
    // it answers with are trusted.
    d.WaitUntil("the grades the server sent",
                [&peer] { return Window() && !peer.Received("Char_0218").empty(); })
        .WaitUntil("grade 1 may be raised",
                   [] { return Window()->refusal == nullptr && Window()->gradeButtons[0].enabled != 0; })
        .Pause("its buttons faded in", 400);
    servicee2e::KeepShot(d, "war_manager.tga");
    ClickAt(d, "grade 1's button",
            []
            {
                const CButton& b = Window()->gradeButtons[0];
                // Aims 60 right and 12 down from the button's screen corner, inside its face.
                return Point{b.screenX + 60, b.screenY + 12};
            });
    d.WaitUntil("the question", [] { return Window() && Window()->box != nullptr; })
        .Pause("the question faded in", 400);
    // MessageOk places the click on the box's OK at its offset from the box corner.
    ClickAt(d, "its OK", [] { return servicee2e::MessageOk(*Window()->box); });
    // Shared so the grade the wait last read outlives the step and can be checked after Run.
    auto grade = std::make_shared<int32_t>(0);
    // The points arrive first; grade 2 is awaited separately, since the window shows the raised
    // grade on its own.
    d.WaitUntil("the stat points paid", [] { return ThePlayerData->StatPoints == kStatPoints + kPaidPoints; })
        .WaitUntil("grade 2 shown",
                   [grade]
                   {
                       *grade = Window() ? Window()->grades[0] : 0;
                       return *grade == 2;
                   })
        .Pause("the grade shown", 300);
    servicee2e::KeepShot(d, "war_manager_raised.tga");
    // The calls above only queue steps; End closes the list and Run plays it.
    d.End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    // Exactly one War_0219 reached the peer: the single OK sent one request and nothing repeated
    // it.
    EXPECT_EQ(peer.Received("War_0219").size(), 1u);
    // No War_021A may reach the peer at all during this run.
    EXPECT_TRUE(peer.Received("War_021A").empty());
    EXPECT_EQ(*grade, 2);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace warmanagere2e
