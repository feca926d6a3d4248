// The guild NPC in the whole client against the test peer: the player clicks the guild NPC (kind
// 11) until its dialog opens and chooses its service; the guild dialog opens with the ranking the
// peer sent at entry, and a row clicked selects that guild.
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
#include "ui/social/CGuild.h"
#include "world/CWorldMgr.h"

namespace guilde2e
{

using createe2e::Join;
using servicee2e::ClickAt;
using servicee2e::Mgr;
using servicee2e::Point;

const char* const kSession = "d4e5f60718293a4b5c6d7e8f90a1b2c3";
constexpr uint32_t kGuildNpcId = 6015;

std::string Num(float v)
{
    return std::to_string(v);
}

std::string Script()
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("joiner", 86, kSession);
    const std::string game =
        Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 86, "session": ")",
              kSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3008, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Joiner"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3008}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3008}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100, )",
              position, R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3008, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3008, )",
              position, R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3008,
         "npcs": [{"npc_id": 6015, "kind": 11, "type_id": 1, "x": )",
              Num(mkdata::SpawnX - 3.0f), R"(, "y": )", Num(mkdata::SpawnGroundHeight), R"(, "z": )",
              Num(mkdata::SpawnZ + 10.0f), R"(, "direction": 180}],
         "community": {"guilds": [
             {"guild_id": 78, "name": "Raiders", "master": "Rival", "notice": "We ride at dawn", "place": 1,
              "points": 500},
             {"guild_id": 79, "name": "Capes", "master": "Cape Human", "place": 2, "points": 200},
             {"guild_id": 80, "name": "Wanderers", "master": "Nomad", "place": 31}], "ranked": 2}}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CGuild* Dialog()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CGuild*>(mgr->Npc(NpcGuild)) : nullptr;
}

// The guild id of the dialog's row `row` as the ranking's order holds it (no scrolling).
uint32_t GuildOfRow(int32_t row)
{
    const GUILD_DATA2* g = ThePlayerData->GuildRankingSorted.GetAt(row);
    return g ? g->GuildId : 0;
}

TEST(GuildE2E, TheGuildNpcOpensTheDialogWithThePeersRanking)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder images;
    mkdata::WriteCommunityImages(images);
    worlde2e::InstallFiles(d, images);
    worlde2e::StartFirstCharacter(d, "joiner");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the guild NPC", [] { return TheWorldMgr->GetNpc(kGuildNpcId) != nullptr; })
        .WaitUntil("the peer's guilds", [] { return ThePlayerData->GuildRankingSorted.GetCount() == 3; })
        .Pause("arrival faded in", 1500);
    servicee2e::TalkTo(d, kGuildNpcId);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the guild dialog", [] { return Dialog() != nullptr; })
        .Pause("its rows faded in", 400)
        .WaitUntil("the ranking first, by place",
                   [] { return GuildOfRow(0) == 78 && GuildOfRow(1) == 79 && GuildOfRow(2) == 80; });
    ClickAt(d, "the second row",
            []
            {
                const CGuild& g = *Dialog();
                return Point{g.x + 300, g.y + CGuild::kRowTop + CGuild::kRowHeight + 9};
            });
    d.WaitUntil("the second guild selected", [] { return Dialog()->selectedGuild == 79; });
    d.End();
    EXPECT_TRUE(d.Run(120000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace guilde2e
