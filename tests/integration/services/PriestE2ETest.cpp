// The priest in the whole client against the test peer: the player clicks the priest (an NPC of
// kind 14, which has no record), chooses its service, and the peer's values open the window; two
// options are read after their questions, each showing the row of a category table the test
// writes into the data archive that the peer's value reaches: the first option reads the first
// table, the second the third one.
#include <gtest/gtest.h>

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
#include "ui/services/CPriest.h"
#include "world/CWorldMgr.h"

namespace prieste2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "c3d4e5f60718293a4b5c6d7e8f90a1b2";
constexpr uint32_t kPriestId = 6013;

std::string Num(float v)
{
    return std::to_string(v);
}

// The first table's row 100 is what value 120 reaches; the third table's row 40 what 45 reaches.
std::string CategoryIni()
{
    return "[CATEGORY0]\r\nCOUNT=3\r\nROW0=0,Faint heart.,Faint shadow.\r\n"
           "ROW1=100,Bold heart.,Bold shadow.\r\nROW2=200,Great heart.,Great shadow.\r\n"
           "[CATEGORY1]\r\nCOUNT=1\r\nROW0=0,Plain path.,Dark path.\r\n"
           "[CATEGORY2]\r\nCOUNT=2\r\nROW0=0,Alone.,Alone in shadow.\r\nROW1=40,Followed.,Followed in "
           "shadow.\r\n"
           "[CATEGORY3]\r\nCOUNT=1\r\nROW0=0,Few friends.,Few shadows.\r\n";
}

// The NPC stands 10 ahead of the spawn and 3 to the side, so the walk up to it keeps clear of the
// sample ladder's foot (see the shop run).
std::string Script()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("pilgrim", 85, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 85, "session": ")",
                                   kSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3007, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Pilgrim"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3007}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3007}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100, )",
                                   position, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3007, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3007, )",
                                   position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3007,
         "npcs": [{"npc_id": 6013, "kind": 14, "type_id": 1, "x": )",
                                   Num(mkdata::SpawnX - 3.0f), R"(, "y": )", Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )", Num(mkdata::SpawnZ + 10.0f), R"(, "direction": 180}],
         "services": {"priest": {"values": [120, 230, 45, 10, 1]}}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CPriest* Priest()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CPriest*>(mgr->Npc(NpcPriest)) : nullptr;
}

// The reading's text as the box holds it (a short text: one line, one run).
std::string Shown()
{
    std::string text;
    if (const CPriest* p = Priest())
        for (const CStaticText::Run& run : p->text.runs)
            text += run.text;
    return text;
}

// Option `button` (1 to 4) chosen and its question answered OK, until the box shows `reading`.
void Read(testkit::PreGameDriver& d, int32_t button, const std::string& reading)
{
    const std::string name = "option " + std::to_string(button);
    ClickAt(d, name,
            [button]
            {
                const CButton& b = Priest()->buttons[size_t(button)];
                return Point{b.screenX + 80, b.screenY + 9};
            });
    d.WaitUntil(name + ": the question", [] { return Priest() && Priest()->confirmation != nullptr; })
        .Pause("the question faded in", 400);
    ClickAt(d, name + ": its OK", [] { return servicee2e::MessageOk(*Priest()->confirmation); });
    d.WaitUntil(name + ": the reading", [reading] { return Shown() == reading; });
}

TEST(PriestE2E, OpenThePriestAndReadTwoOptions)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    services.AddMember("data/NPC/Category.ini", CategoryIni());
    worlde2e::InstallFiles(d, services);
    worlde2e::StartFirstCharacter(d, "pilgrim");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the priest", [] { return TheWorldMgr->GetNpc(kPriestId) != nullptr; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kPriestId);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the priest's window", [] { return Priest() != nullptr; })
        .WaitUntil("the peer's values", [] { return ThePlayerData->HG == 120 && ThePlayerData->CG == 45; })
        .Pause("its buttons faded in", 400);
    Read(d, 1, "Bold heart.");
    Read(d, 2, "Followed.");
    d.Pause("the reading drawn", 300);
    servicee2e::KeepShot(d, "priest.tga");
    d.End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_EQ(peer.Received("Priest_0F01").size(), 1u);
    EXPECT_EQ(peer.Received("Priest_0F02").size(), 2u);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace prieste2e
