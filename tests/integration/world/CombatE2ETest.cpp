// Basic combat in the whole client against the test peer: a monster appears beside the spawn and
// walks; the player clicks it twice, walks into reach and attacks (0x0503). The server's hits play
// the player's swing, the monster's bites lower the player's HP at the middle of its swing, and at
// zero HP the monster dies, lies, sinks and is removed while the experience rises. A refused attack
// prints its reason. An NPC appears beside the spawn and walks its path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "app/MessageMgr.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/gfx/GfxMath.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/TerrainWriter.h"
#include "world/CWorldMgr.h"

// A namespace of its own: the unity build joins this file with the other suites of the folder.
namespace combate2e
{

using createe2e::Join;

const char* const kCombatSession = "c0d1e2f30415263748596a7b8c9dae0f";
constexpr uint32_t kOwnId = 3201, kMonsterId = 5101, kOtherMonsterId = 5102, kNpcId = 6101;

std::string Num(float v)
{
    return std::to_string(v);
}

std::string CombatScript()
{
    const float x = mkdata::SpawnX, z = mkdata::SpawnZ, ground = mkdata::SpawnGroundHeight, y = ground + 0.9f;
    const std::string at = R"("x": )" + Num(x) + R"(, "y": )" + Num(y) + R"(, "z": )" + Num(z);
    const std::string login = createe2e::LoginSession("fighter", 83, kCombatSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kCombatSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3201, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Fighter"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3201}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3201}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "exp_level": 0, "exp_next": 1000, )",
                                   at,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": [
            {"bag": 0, "slot": 5, "type": 1, "type_id": 1, "durability": 1100, "count": 1}]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3201, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3201, )",
                                   at,
                                   R"(}},
        {"do": "send", "msg": "Mob_Appear", "fields": {"mob_id": 5101, "appear": 1, "mob_type": 2, "x": )",
                                   Num(x + 3.5f),
                                   R"(, "z": )",
                                   Num(z + 4.0f),
                                   R"(}},
        {"do": "send", "msg": "Mob_Health", "fields": {"mob_id": 5101, "max_hp": 75, "hp": 75}},
        {"do": "send", "msg": "Mob_Appear", "fields": {"mob_id": 5102, "appear": 0, "mob_type": 3, "x": )",
                                   Num(x - 6.0f),
                                   R"(, "z": )",
                                   Num(z + 4.0f),
                                   R"(}},
        {"do": "delay", "ms": 300},
        {"do": "send", "msg": "Mob_Move", "fields": {"mob_id": 5101, "mode": 0, "x": )",
                                   Num(x + 3.5f),
                                   R"(, "z": )",
                                   Num(z + 3.0f),
                                   R"(}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "min_kills": 1,
         "npcs": [{"npc_id": 6101, "kind": 2, "type_id": 52, "x": )",
                                   Num(x - 5.0f),
                                   R"(, "y": )",
                                   Num(ground),
                                   R"(, "z": )",
                                   Num(z + 10.0f),
                                   R"(, "path": [[)",
                                   Num(x - 5.0f),
                                   ", ",
                                   Num(ground),
                                   ", ",
                                   Num(z + 12.0f),
                                   R"(]]}],
         "kills": [{"mob_id": 5101, "hp": 75, "damage": 25, "bite": 40, "hit_every_ms": 1500,
                    "remove_after_ms": 600000, "exp": 600}]},
        {"do": "send", "msg": "Mob_Remove", "fields": {"mob_id": 5101}},
        {"do": "expect", "msg": "Char_EnterPortal", "skip": "*"},
        {"do": "send", "msg": "Attack_Mob", "fields": {"result": 9, "attacker": 3201, "target": 5102}},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 120000, "sessions": [)", login, ", ", game, "]}"});
}

using worlde2e::InTheWorld;
using worlde2e::Own;

CMonster* Monster(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr;
}

// Where the middle of a monster's body shows on the screen, from the world camera's matrices.
std::pair<int32_t, int32_t> OnScreen(uint32_t id)
{
    const CMonster* m = Monster(id);
    if (!m)
        return {0, 0};
    const GfxVector3 body(m->Position[0], m->Position[1] + m->Height * 0.5f, m->Position[2]);
    const GfxViewport viewport{0, 0, uint32_t(ScreenWidth), uint32_t(ScreenHeight), 0.0f, 1.0f};
    const GfxVector3 s =
        Vec3Project(body, viewport, TheRenderer.projection, TheRenderer.view, GfxMatrix(1.0f));
    return {int32_t(s.x), int32_t(s.y)};
}

bool ChatHas(const std::string& text)
{
    if (!TheMessageMgr)
        return false;
    for (int pane = 0; pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && std::string(line->text).find(text) != std::string::npos)
                return true;
    return false;
}

// What the client showed on the way, noted inside it.
struct Seen
{
    bool walked = false;
    int32_t hpBeforeBite = 0, hpAtBiteStart = 0, hpAfterBite = 0;
    bool swung = false, lay = false;
    float lyingY = 0.0f, sunkY = 0.0f;
    uint32_t expBefore = 0, expAfter = 0;
    float distanceBefore = 0.0f, distanceAtSwing = 0.0f;
    std::pair<int32_t, int32_t> clickedAt;
    bool interfaceTook = false;
};

CNpc* Npc(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetNpc(id) : nullptr;
}

float DistanceToMonster(uint32_t id)
{
    const CMonster* m = Monster(id);
    const CCharacter* own = Own();
    if (!m || !own)
        return 0.0f;
    return std::hypot(m->Position[0] - own->Position[0], m->Position[2] - own->Position[2]);
}

TEST(CombatE2E, AMonsterIsFoughtBitesBackDiesSinksAndGoes)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(CombatScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::StartFirstCharacter(d, "fighter");
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    d.FixFrames(50);

    auto seen = std::make_shared<Seen>();
    d.WaitUntil("the monsters and the NPC appeared",
                [] { return Monster(kMonsterId) && Monster(kOtherMonsterId) && Npc(kNpcId); })
        .WaitUntil("the monster walked",
                   []
                   {
                       const CMonster* m = Monster(kMonsterId);
                       return m && m->Visible && m->Height > 0.0f &&
                              std::abs(m->PredictedPosition[2] - (mkdata::SpawnZ + 3.0f)) < 0.01f &&
                              std::abs(m->Position[2] - m->PredictedPosition[2]) < 0.05f;
                   })
        .WaitUntil("the NPC walked",
                   []
                   {
                       const CNpc* n = Npc(kNpcId);
                       return n && std::abs(n->PredictedPosition[2] - (mkdata::SpawnZ + 12.0f)) < 0.01f &&
                              n->Position[2] > mkdata::SpawnZ + 10.5f;
                   })
        .Do("before the attack",
            [seen]
            {
                seen->expBefore = ThePlayerData->Exp;
                seen->distanceBefore = DistanceToMonster(kMonsterId);
            });
    // The first click selects the monster, the second one attacks it.
    for (int click = 0; click < 2; ++click)
        factione2e::ClickWhenSeen(
            d, "the monster, click " + std::to_string(click + 1), [] { return OnScreen(kMonsterId); },
            [seen]
            {
                seen->clickedAt = OnScreen(kMonsterId);
                seen->interfaceTook = TheWorldMgr->PickMonster() != int32_t(kMonsterId);
                return !seen->interfaceTook;
            });
    d.WaitUntil("the player swings",
                [seen]
                {
                    if (Own()->ActionState != 2)
                        return false;
                    seen->swung = true;
                    seen->distanceAtSwing = DistanceToMonster(kMonsterId);
                    return true;
                })
        .WaitUntil("the monster bites",
                   [seen]
                   {
                       const CMonster* m = Monster(kMonsterId);
                       if (!m || !m->ResultPending)
                           return false;
                       seen->hpAtBiteStart = Own()->Hp;
                       return true;
                   })
        .WaitUntil("the bite lands",
                   [seen]
                   {
                       seen->hpAfterBite = Own()->Hp;
                       return seen->hpAfterBite < seen->hpAtBiteStart;
                   })
        .WaitUntil("the monster lies dead",
                   [seen]
                   {
                       const CMonster* m = Monster(kMonsterId);
                       if (!m || m->Action != CMonster::ActionDead || m->Motion != CMonster::MotionDeath)
                           return false;
                       seen->lyingY = m->Position[1];
                       seen->lay = true;
                       return true;
                   })
        .WaitUntil("the monster sinks",
                   [seen]
                   {
                       const CMonster* m = Monster(kMonsterId);
                       if (m)
                           seen->sunkY = m->Position[1];
                       return m && m->Position[1] < seen->lyingY - 0.2f;
                   })
        .Do("the experience after", [seen] { seen->expAfter = ThePlayerData->Exp; })
        .Do(
            "the fight ends", [] { SendChar_EnterPortal(0); }, [] { return Monster(kMonsterId) == nullptr; })
        .Do(
            "a refused attack", [] { SendChar_EnterPortal(0); }, [] { return ChatHas(GetMsg(215)); })
        .End();
    EXPECT_TRUE(d.Run(180000)) << d.Failure() << " (monster clicked at " << seen->clickedAt.first << ", "
                               << seen->clickedAt.second << ")\n"
                               << d.Trace() << peer.LogText();

    EXPECT_TRUE(seen->swung);
    EXPECT_LT(seen->distanceAtSwing, seen->distanceBefore) << "the player walks into reach";
    // Each bite takes 40 HP when its swing reaches the middle, not when it arrives.
    EXPECT_EQ(seen->hpAtBiteStart % 40, 300 % 40);
    EXPECT_EQ(seen->hpAfterBite, seen->hpAtBiteStart - 40);
    EXPECT_TRUE(seen->lay);
    EXPECT_LT(seen->sunkY, seen->lyingY);
    EXPECT_EQ(seen->expAfter, seen->expBefore + 600);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace combate2e
