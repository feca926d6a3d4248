// Basic combat in the whole client against the test peer: a monster appears beside the spawn and
// walks; the player clicks it twice (the target bar names it with its health), walks into reach
// and attacks (0x0503). The server's hits play the player's swing and are told in the chat pane;
// the monster's bites lower the player's HP at the middle of its swing, and at zero HP the monster
// dies, lies, sinks and is removed while the experience rises and the kill is told. A refused
// attack prints its reason. An NPC appears beside the spawn and walks its path; a second click on
// it opens its dialog. A skill stage follows the fight (the peer's "bolts" script): key 4 of the quick bar
// casts Fire Bolt on a shaman, the cast bar runs and the result lands with the bolt's projectile as
// a floating number and a chat line, the cooldown restarting; the shaman's Venom Bolt and another
// character's Fire Bolt strike the player likewise, not before their projectiles arrive. A duel
// stage follows (the peer's "duel" script): the player's challenge is refused, the duelist's is
// accepted in its box, the duel counts down 5..0 in its area with the duel music and ends in the
// player's win; a guild duel is accepted, fights, tells two outcomes a second apart and ends. Then the
// peer's basic combat script (tests/peer/combat_script.py) plays a stage per
// cue: the player's results 0-4 and refusals 5-11, a monster's bites (the critical one shakes the
// camera), an archer's arrow (a fifth of a second in flight, striking with sparks and a floating
// number), an NPC's blows, attackers out of view, the player's own blows killing a monster (each
// lands where the sword's swing passes its hit frame, with its number, sparks and line, and the
// death told with the last falls with it) and deaths by every killer kind, each checked where it
// lands. Last the peer's revival script: the player's death of the basic script brings up the
// revival prompt, whose button answers the peer (0x0553, checked there) before it revives the
// character; killed again, it is revived again, then raised a level, which opens the level-up
// tutorial.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/CArrow.h"
#include "actors/CHitRender.h"
#include "actors/models/CAnimation.h"
#include "app/CScreenMachine.h"
#include "engine/CSoundManager.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/gfx/GfxMath.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/PendingUiRequest.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/HudImages.h"
#include "tools/mkdata/SoundWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/MessageBox.h"
#include "ui/hud/CTutorial.h"
#include "ui/hud/HudBars.h"
#include "ui/social/MessageMgr.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"

// A namespace of its own: the unity build joins this file with the other suites of the folder.
namespace combate2e
{

using createe2e::Join;

const char* const kCombatSession = "c0d1e2f30415263748596a7b8c9dae0f";
constexpr uint32_t kOwnId = 3201, kMonsterId = 5101, kOtherMonsterId = 5102, kNpcId = 6101;
// The actors of the peer's basic combat script (tests/peer/combat_script.py).
constexpr uint32_t kArcherId = 3301, kTargetId = 5201, kBiterId = 5202, kPreyId = 5203, kGuardId = 6201;
// The monster appears 4 units ahead of the spawn and walks this far back toward it. It walks about
// a thirtieth of a unit a second: a short walk keeps the wait to a few seconds of the client's clock.
constexpr float kMonsterAhead = 4.0f, kMonsterWalk = 0.2f;
// Each frame lasts this long on the client's clock.
constexpr uint32_t kFrameMs = 50;

std::string Num(float v)
{
    return std::to_string(v);
}

std::string CombatScript()
{
    const float x = mkdata::SpawnX, z = mkdata::SpawnZ, ground = mkdata::SpawnGroundHeight, y = ground + 0.9f;
    const std::string at = R"("x": )" + Num(x) + R"(, "y": )" + Num(y) + R"(, "z": )" + Num(z);
    const std::string point = Num(x) + ", " + Num(y) + ", " + Num(z);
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
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "max_mp": 200, "max_sp": 200, "exp_level": 0, "exp_next": 1000, )",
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
                                   Num(z + kMonsterAhead),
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
                                   Num(z + kMonsterAhead - kMonsterWalk),
                                   R"(}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "min_kills": 1,
         "npcs": [{"npc_id": 6101, "kind": 2, "type_id": 52, "x": )",
                                   Num(x - 1.0f),
                                   R"(, "y": )",
                                   Num(ground),
                                   R"(, "z": )",
                                   Num(z + 10.0f),
                                   R"(, "path": [[)",
                                   Num(x - 1.0f),
                                   ", ",
                                   Num(ground),
                                   ", ",
                                   Num(z + 12.0f),
                                   R"(]]}],
         "kills": [{"mob_id": 5101, "hp": 75, "damage": 25, "bite": 40, "hit_every_ms": 1500,
                    "remove_after_ms": 600000, "exp": 600}]},
        {"do": "send", "msg": "Mob_Remove", "fields": {"mob_id": 5101}},
        {"do": "send", "msg": "Char_Skills", "fields": {"skills": [
            {"skill_id": 45, "level": 2, "extra": 10, "cooldown": 0}]}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "combat": "bolts", "combat_at": [)",
                                   point,
                                   R"(],
         "skills": {"10": {"skill_id": 45, "level": 2, "hp": 40, "cast_ms": 300}}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "combat": "duel", "combat_at": [)",
                                   point,
                                   R"(]},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "combat": "basic", "combat_at": [)",
                                   point,
                                   R"(]},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3201, "combat": "revival", "combat_at": [)",
                                   point,
                                   R"(]},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 180000, "sessions": [)", login, ", ", game, "]}"});
}

using worlde2e::InTheWorld;
using worlde2e::Own;

CMonster* Monster(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetMonster(id) : nullptr;
}

CNpc* Npc(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetNpc(id) : nullptr;
}

// Where the middle of a body shows on the screen, from the world camera's matrices.
std::pair<int32_t, int32_t> Projected(const float* position, float height)
{
    const GfxVector3 body(position[0], position[1] + height * 0.5f, position[2]);
    const GfxViewport viewport{0, 0, uint32_t(ScreenWidth), uint32_t(ScreenHeight), 0.0f, 1.0f};
    const GfxVector3 s =
        Vec3Project(body, viewport, TheRenderer.projection, TheRenderer.view, GfxMatrix(1.0f));
    return {int32_t(s.x), int32_t(s.y)};
}

std::pair<int32_t, int32_t> OnScreen(uint32_t id)
{
    const CMonster* m = Monster(id);
    return m ? Projected(m->Position, m->Height) : std::pair{0, 0};
}

std::pair<int32_t, int32_t> NpcOnScreen(uint32_t id)
{
    const CNpc* n = Npc(id);
    return n ? Projected(n->Position, n->Height) : std::pair{0, 0};
}

// A line of the chat panes that holds both texts.
bool ChatLineHas(const std::string& first, const std::string& second)
{
    if (!TheMessageMgr)
        return false;
    for (int pane = 0; pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && std::string(line->text).find(first) != std::string::npos &&
                std::string(line->text).find(second) != std::string::npos)
                return true;
    return false;
}

bool ChatHas(const std::string& text)
{
    return ChatLineHas(text, "");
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
    std::pair<int32_t, int32_t> clickedAt, npcClickedAt;
    bool interfaceTook = false;
    bool combatLine = false, killLine = false;
};

float DistanceToMonster(uint32_t id)
{
    const CMonster* m = Monster(id);
    const CCharacter* own = Own();
    if (!m || !own)
        return 0.0f;
    return std::hypot(m->Position[0] - own->Position[0], m->Position[2] - own->Position[2]);
}

// The first click selects the NPC, the second one walks the player up to it and opens its dialog.
void TalkToNpcByClicks(testkit::PreGameDriver& d, std::pair<int32_t, int32_t>& clickedAt)
{
    for (int click = 0; click < 2; ++click)
        factione2e::ClickWhenSeen(
            d, "the NPC, click " + std::to_string(click + 1), [] { return NpcOnScreen(kNpcId); },
            [&clickedAt]
            {
                clickedAt = NpcOnScreen(kNpcId);
                return TheWorldMgr->PickNpc() == int32_t(kNpcId);
            });
    d.WaitUntil("the NPC's dialog opens", []
                { return PendingUiRequest == UiRequest::NpcDialog && ThePlayerData->NpcObjectId == kNpcId; })
        .Do("the dialog closes", [] { PendingUiRequest = UiRequest::None; });
}

// A character's pools in the wire's order: HP, SP, MP.
using Pools = std::array<int32_t, 3>;

Pools PoolsOf(const CCharacter* c)
{
    return c ? Pools{c->Hp, c->Sp, c->Mp} : Pools{};
}

Pools Lost(const Pools& before, const Pools& after)
{
    return {before[0] - after[0], before[1] - after[1], before[2] - after[2]};
}

bool LostAtLeast(const Pools& before, const Pools& want)
{
    const Pools lost = Lost(before, PoolsOf(Own()));
    return lost[0] >= want[0] && lost[1] >= want[1] && lost[2] >= want[2];
}

// The own character's blows so far (HP, SP, MP) and how many results, the one still queued included.
struct Blows
{
    Pools damage{};
    int32_t results = 0;
};

Blows OwnBlows()
{
    const CCharacter* own = Own();
    if (!own)
        return {};
    const auto* d = own->AppliedDamage; // kept as HP, MP, SP
    Blows b{{int32_t(d[0]), int32_t(d[2]), int32_t(d[1])}, own->HitResultsApplied};
    if (own->ResultPending)
    {
        b.damage = {b.damage[0] + own->DamageHp, b.damage[1] + own->DamageSp, b.damage[2] + own->DamageMp};
        ++b.results;
    }
    return b;
}

int32_t Energy(uint32_t id)
{
    const CMonster* m = Monster(id);
    return m ? m->Energy : 0;
}

// The target bar as the last frame drew it: the monster's HP bar 140 pixels at full health (from
// the bar's x + 41 at y + 37, 16 high; its lowest rows, below the percentage's digits), and its
// name in the colour of its level against the player's.
bool TargetBarNamesWithHealth(uint32_t id)
{
    const CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const CWindow* bar = mgr ? mgr->statusInfoBar.get() : nullptr;
    const CMonster* m = Monster(id);
    const MONSTER_INFO* record = m ? m->Record() : nullptr;
    if (!bar || !record || Own()->SelectedTarget != id)
        return false;
    const int32_t width = hudbars::BarWidth(double(std::max(0, std::min(m->Energy, m->EnergyMax))),
                                            double(m->EnergyMax), 140.0);
    auto at = [](int32_t x, int32_t y) { return testkit::PreGameDriver::Pixel(x, y) & 0xFFFFFF; };
    const uint32_t barColour = mkdata::kHudTargetBarColour & 0xFFFFFF;
    if (width <= 0 || at(bar->x + 41 + width - 1, bar->y + 50) != barColour ||
        at(bar->x + 41 + width + 1, bar->y + 50) == barColour)
        return false;
    const uint32_t nameColour = ThePlayerData->GetLevelDiffColor(record->Value0) & 0xFFFFFF;
    int32_t named = 0;
    for (int32_t y = bar->y + 16; y < bar->y + 34; ++y)
        for (int32_t x = bar->x + 40; x < bar->x + 165; ++x)
            named += at(x, y) == nameColour ? 1 : 0;
    return named > 0;
}

bool Lies(uint32_t id)
{
    const CMonster* m = Monster(id);
    return m && m->Dead == 1 && m->Action == CMonster::ActionDead;
}

bool DiedAsCharacter(uint32_t id)
{
    const CCharacter* c = TheWorldMgr->GetCharacter(id);
    return c && c->DeathState == 1 && c->ActionState == CharacterAction::Dead && c->Motion == 9 && c->Hp == 0;
}

// The refusal messages of results 6 to 11.
constexpr int32_t kRefusalMessages[] = {313, 314, 315, 215, 316, 317};

// What the client showed for each stage of the combat script.
struct ScriptSeen
{
    Pools before{}, bitten{}, struck{}, unseen{};
    Blows blowsBefore, blows, blowsAfterRefusals;
    bool pendingAfterRefusals = true, rangedRefusalPrinted = true;
    CArrow arrow; // the archer's arrow as it flew
    int32_t energyBefore = 0, energyStruck = 0, energyUnseen = 0;
    bool killMessage = false, targetKiller = false, archerKiller = false;
    bool shaken = false;
    // The client's clock after the arrow's first flight frame and after the frame it struck in.
    uint32_t firstFlightFrame = 0, struckAt = 0;
    int32_t arrowDamage = 0, arrowNumber = -1;
    bool arrowSparks = false;
};

// The newest floating number rising from a place; -1 when there is none.
int32_t NumberAtPlace(const float* at)
{
    int32_t value = -1;
    CList<CHitRender>& texts = TheWorldMgr->HitTexts;
    for (texts.First(); at && !texts.AtEnd(); texts.Next())
        if (const CHitRender* h = texts.Current();
            h && std::hypot(h->Position[0] - at[0], h->Position[2] - at[2]) < 0.01f)
            value = h->Value;
    return value;
}

int32_t NumberAt(const CMonster* m)
{
    return NumberAtPlace(m ? m->Position : nullptr);
}

bool HasEffectRow(CMonster* m, int32_t row)
{
    if (!m)
        return false;
    for (m->Effects.First(); !m->Effects.AtEnd(); m->Effects.Next())
        if (m->Effects.Current() && m->Effects.Current()->Row == row)
            return true;
    return false;
}

const CArrow* ArrowFrom(uint32_t shooterId)
{
    CList<CArrow>& arrows = TheWorldMgr->Arrows;
    for (arrows.First(); !arrows.AtEnd(); arrows.Next())
        if (const CArrow* arrow = arrows.Current(); arrow && arrow->ShooterId == shooterId)
            return arrow;
    return nullptr;
}

const CArrow* ArcherArrow()
{
    return ArrowFrom(kArcherId);
}

// The own character's three blows on the prey, each a stage of its own, and its death told with
// the last of them.
struct PreyBlow
{
    int32_t damage = 0, number = -1;
    // The swing's time in the last frame the blow still waited and in the frame it landed.
    float waitedAt = -1.0f, landedAt = -1.0f, hitFrame = 0.0f;
    bool sparks = false, line = false, fell = false;
};

struct PreySeen
{
    std::array<PreyBlow, 3> blows;
    int32_t energyBefore = 0, sparksBefore = 0, linesBefore = 0, killLinesBefore = 0;
    uint32_t expBefore = 0, expAfter = 0;
    bool fell = false, announced = false;
};

int32_t ChatCount(const std::string& text)
{
    int32_t count = 0;
    for (int pane = 0; TheMessageMgr && pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            count += line && std::string(line->text).find(text) != std::string::npos ? 1 : 0;
    return count;
}

// The hit sparks (effect row 2) burning in the world: a blow's own are those that were not there
// in the frame before it landed.
int32_t Sparks()
{
    int32_t count = 0;
    CList<CParticleSystem>& effects = TheWorldMgr->LiveEffects;
    for (effects.First(); !effects.AtEnd(); effects.Next())
        count += effects.Current() && effects.Current()->Row == 2 ? 1 : 0;
    return count;
}

// One blow on the prey: it waits while the swing is short of its hit frame and lands in the frame
// that passes it, with its number, sparks and line.
bool PreyBlowLanded(PreySeen& seen, PreyBlow& blow)
{
    CCharacter* own = Own();
    const CMonster* prey = Monster(kPreyId);
    if (!own || !prey)
        return false;
    if (prey->Energy == seen.energyBefore)
    {
        if (own->ResultPending && own->ResultTargetId == kPreyId)
            blow.waitedAt = own->AnimTime;
        seen.sparksBefore = Sparks();
        return false;
    }
    blow.damage = seen.energyBefore - prey->Energy;
    blow.landedAt = own->AnimTime;
    const CAnimation* swing = own->GetCurrentAnimation();
    blow.hitFrame = swing ? swing->hitFrame : 0.0f;
    blow.number = NumberAt(prey);
    blow.sparks = Sparks() > seen.sparksBefore;
    blow.line = ChatCount("You hit ") > seen.linesBefore;
    blow.fell = prey->Action == CMonster::ActionDead;
    return true;
}

void FightThePrey(testkit::PreGameDriver& d, const std::shared_ptr<PreySeen>& seen)
{
    const char* const names[] = {"a blow", "a critical blow", "the killing blow"};
    for (size_t i = 0; i < seen->blows.size(); ++i)
    {
        // A server strikes again once the swing before has played out: a blow that arrives while
        // the same swing still plays starts no swing of its own, and its result waits for the next.
        if (i > 0)
            d.WaitUntil(std::string("the swing before ") + names[i] + " has ended",
                        []
                        {
                            const CCharacter* own = Own();
                            return own && own->ActionState != CharacterAction::Attacking &&
                                   !own->MotionChangePending;
                        });
        d.Do(
            std::string("combat script: the prey, ") + names[i],
            [seen]
            {
                seen->energyBefore = Energy(kPreyId);
                seen->linesBefore = ChatCount("You hit ");
                seen->killLinesBefore = ChatCount("You have slain ");
                seen->expBefore = ThePlayerData->Exp;
                SendChar_EnterPortal(0);
            },
            [seen, i] { return PreyBlowLanded(*seen, seen->blows[i]); });
    }
    d.WaitUntil("the prey lies dead",
                [seen]
                {
                    if (!Lies(kPreyId))
                        return false;
                    seen->fell = true;
                    seen->announced = ChatCount("You have slain ") > seen->killLinesBefore;
                    seen->expAfter = ThePlayerData->Exp;
                    return true;
                });
}

void ExpectPreyFought(const PreySeen& seen)
{
    const int32_t damages[] = {20, 30, 25};
    for (size_t i = 0; i < seen.blows.size(); ++i)
    {
        const PreyBlow& b = seen.blows[i];
        SCOPED_TRACE("blow " + std::to_string(i + 1));
        EXPECT_EQ(b.damage, damages[i]);
        EXPECT_GT(b.hitFrame, 0.0f);
        EXPECT_GE(b.waitedAt, 0.0f) << "the blow waits for the swing";
        EXPECT_LT(b.waitedAt, b.hitFrame);
        EXPECT_GT(b.landedAt, b.hitFrame) << "and lands in the frame that passes its hit frame";
        EXPECT_EQ(b.number, damages[i]);
        EXPECT_TRUE(b.sparks);
        EXPECT_TRUE(b.line);
        EXPECT_EQ(b.fell, i + 1 == seen.blows.size()) << "the death falls with the last blow";
    }
    EXPECT_TRUE(seen.fell);
    EXPECT_TRUE(seen.announced);
    EXPECT_EQ(seen.expAfter, seen.expBefore + 100);
}

// Plays a stage that takes at least `want` from the own character's pools and `energy` from the
// biting monster, and notes what each lost once `settled` holds.
void Losses(testkit::PreGameDriver& d, const std::shared_ptr<ScriptSeen>& seen, const std::string& what,
            Pools want, int32_t energy, Pools ScriptSeen::*lost, int32_t ScriptSeen::*energyLost,
            std::function<bool()> settled)
{
    d.Do(
        "combat script: " + what,
        [seen]
        {
            seen->before = PoolsOf(Own());
            seen->energyBefore = Energy(kBiterId);
            SendChar_EnterPortal(0);
        },
        [=]
        {
            if (!LostAtLeast(seen->before, want) || Energy(kBiterId) > seen->energyBefore - energy ||
                !settled())
                return false;
            (*seen).*lost = Lost(seen->before, PoolsOf(Own()));
            (*seen).*energyLost = seen->energyBefore - Energy(kBiterId);
            return true;
        });
}

// Plays the peer's combat script a stage per cue (Char_EnterPortal) and notes what each did;
// `afterHits` adds steps once the own swing of the hits stage has landed.
void PlayCombatScript(testkit::PreGameDriver& d, const std::shared_ptr<ScriptSeen>& seen,
                      const std::shared_ptr<PreySeen>& prey, const std::function<void()>& afterHits)
{
    auto cue = [seen](auto before)
    {
        return [seen, before]
        {
            before(*seen);
            SendChar_EnterPortal(0);
        };
    };
    auto nothing = [](ScriptSeen&) {};
    // The own character's worn items do not reach its model yet, and bare hands swing with a
    // looping motion that never lands: it takes up the inventory's sword (type 1) here.
    d.Do("combat script: the actors appear",
         cue([](ScriptSeen&) { Own()->ItemType[CCharacter::WeaponSlot] = 1; }),
         []
         {
             const CCharacter* archer = TheWorldMgr->GetCharacter(kArcherId);
             return Monster(kTargetId) && Monster(kBiterId) && Monster(kPreyId) && Npc(kGuardId) && archer &&
                    archer->ItemType[CCharacter::WeaponSlot] == 11 && PoolsOf(Own()) == Pools{300, 200, 200};
         })
        .Do("combat script: results 0-4",
            cue(
                [](ScriptSeen& s)
                {
                    s.blowsBefore = OwnBlows();
                    s.before = PoolsOf(Own());
                }),
            [seen]
            {
                seen->blows = OwnBlows();
                return seen->blows.results >= seen->blowsBefore.results + 5 && !Own()->ResultPending;
            });
    afterHits();
    d.Do("combat script: refusals 5-11", cue(nothing),
         []
         {
             return std::all_of(std::begin(kRefusalMessages), std::end(kRefusalMessages),
                                [](int32_t m) { return ChatHas(GetMsg(m)); });
         })
        .Do("after the refusals",
            [seen]
            {
                seen->blowsAfterRefusals = OwnBlows();
                seen->pendingAfterRefusals = Own()->ResultPending != 0;
                seen->rangedRefusalPrinted = ChatHas(GetMsg(312));
            })
        .WaitUntil("the camera is still", [] { return TheGameCamera->ShakeTime == 0.0f; })
        .Do("combat script: bites 0-4", cue([](ScriptSeen& s) { s.before = PoolsOf(Own()); }),
            [seen]
            {
                // The critical bite shakes the camera.
                seen->shaken = seen->shaken || TheGameCamera->ShakeTime > 0.0f;
                if (!LostAtLeast(seen->before, {15, 40, 65}) || Monster(kBiterId)->ResultPending)
                    return false;
                seen->bitten = Lost(seen->before, PoolsOf(Own()));
                return true;
            })
        .Do("combat script: the archer shoots",
            cue([](ScriptSeen& s) { s.energyBefore = Energy(kTargetId); }),
            [seen]
            {
                // The arrow waits its launch frames, flies and is gone once it struck.
                if (const CArrow* arrow = ArcherArrow())
                {
                    seen->arrow.Kind = arrow->Kind;
                    seen->arrow.TargetKind = arrow->TargetKind;
                    seen->arrow.TargetId = arrow->TargetId;
                    seen->arrow.DamageHp = arrow->DamageHp;
                    if (arrow->InitialDistance > 0.0f && !seen->firstFlightFrame)
                        seen->firstFlightFrame = testkit::PreGameDriver::Now();
                    return false;
                }
                if (!seen->firstFlightFrame)
                    return false;
                seen->struckAt = testkit::PreGameDriver::Now();
                seen->arrowDamage = seen->energyBefore - Energy(kTargetId);
                seen->arrowNumber = NumberAt(Monster(kTargetId));
                seen->arrowSparks = HasEffectRow(Monster(kTargetId), 2);
                return true;
            });
    // The NPC's blows land at the middle of its swing; attackers out of view hurt at once.
    Losses(d, seen, "the NPC strikes", {9, 0, 0}, 15, &ScriptSeen::struck, &ScriptSeen::energyStruck,
           [] { return !Npc(kGuardId)->ResultPending; });
    Losses(d, seen, "attackers out of view", {11, 14, 25}, 20, &ScriptSeen::unseen, &ScriptSeen::energyUnseen,
           [] { return true; });
    FightThePrey(d, prey);
    d.Do("combat script: deaths", cue(nothing),
         [seen]
         {
             if (!Lies(kTargetId) || !Lies(kBiterId) || !DiedAsCharacter(kArcherId) ||
                 !DiedAsCharacter(kOwnId))
                 return false;
             seen->killMessage = ChatHas(GetMsg(3));
             seen->targetKiller = Monster(kTargetId)->KillerId == kOwnId;
             seen->archerKiller = TheWorldMgr->GetCharacter(kArcherId)->KillerId == kBiterId;
             return true;
         })
        .Do("the combat script ends", [] { SendChar_EnterPortal(0); });
}

// A bolt of the skill stage, watched on the value it changes and its combat line.
struct Bolt
{
    int32_t before = 0, after = 0;
    bool flew = false;
    int32_t inFlight = 0;      // the value in the last frame the bolt was still on its way
    bool lineInFlight = false; // its combat line shown while it flew
    bool line = false;
    int32_t number = -1; // the floating number where it struck
};

// What the client showed of the skill stage (the peer's "bolts" script): another character's spell
// that lands at once, the player's Fire Bolt (45, level 2) from the quick bar's key 4 on the shaman,
// and the Venom Bolt of the shaman (12 HP) and the Fire Bolt of the other character (30 HP) on the
// player.
struct SkillSeen
{
    int32_t hpBeforeClap = 0, hpAfterClap = 0;
    CharacterAction stateAfterClap = CharacterAction::Idle;
    uint32_t castBar[4] = {};
    Bolt own, venom, caster;
    uint32_t cooldown = 0;
};

constexpr uint32_t kCasterId = 3302, kShamanId = 5204;
constexpr uint8_t kKey4 = 0x05;

int32_t LearnedIndex(uint16_t skillId)
{
    for (int32_t i = 0; i < ThePlayerData->Skills.GetCount(); ++i)
        if (const SKILL_DATA* s = ThePlayerData->Skills.GetAt(i); s && s->SkillId == skillId)
            return i;
    return -1;
}

// Notes a bolt of `shooter` while it flies and once it has struck: the value `watched` reads, the
// combat line and the number `number` finds.
void WatchBolt(testkit::PreGameDriver& d, const std::string& what, uint32_t shooter, Bolt& b,
               std::function<int32_t()> watched, std::function<bool()> line, std::function<int32_t()> number)
{
    d.WaitUntil(what + " flies",
                [shooter, &b, watched, line]
                {
                    const CArrow* arrow = ArrowFrom(shooter);
                    if (!arrow || arrow->Arrived)
                        return false;
                    b.flew = true;
                    b.inFlight = watched();
                    b.lineInFlight = line();
                    return true;
                })
        .WaitUntil(what + " strikes",
                   [shooter, &b, watched, line, number]
                   {
                       if (const CArrow* arrow = ArrowFrom(shooter); arrow && !arrow->Arrived)
                       {
                           b.inFlight = watched();
                           b.lineInFlight = b.lineInFlight || line();
                           return false;
                       }
                       b.after = watched();
                       b.line = line();
                       b.number = number();
                       return true;
                   });
}

int32_t NumberAtOwn()
{
    return NumberAtPlace(Own() ? Own()->Position : nullptr);
}

// The skill stage, a stage of the peer's "bolts" script per cue. The fight's bare-handed blows
// leave the player attacking (bare hands attack with the walk, which loops); the other character's
// spell that lands at once makes it stand, as such a hit does. The player's bolt is asked for by key
// 4 of the quick bar (0x0517); the peer answers with the cast (0x0516) and 0.3 s later with the
// result. Each bolt's values land only as its projectile arrives.
void PlaySkillStage(testkit::PreGameDriver& d, const std::shared_ptr<SkillSeen>& seen)
{
    d.Do(
         "skills: the shaman and the caster appear", [] { SendChar_EnterPortal(0); },
         []
         {
             // The health the shaman appears with is the one the peer's details answer gives.
             return Energy(kShamanId) == 100 && TheWorldMgr->GetCharacter(kCasterId) && LearnedIndex(45) >= 0;
         })
        .Do(
            "skills: a spell that lands at once",
            [seen]
            {
                seen->hpBeforeClap = Own()->Hp;
                SendChar_EnterPortal(0);
            },
            [seen]
            {
                seen->hpAfterClap = Own()->Hp;
                seen->stateAfterClap = Own()->ActionState;
                return seen->hpAfterClap != seen->hpBeforeClap;
            })
        .Do("skills: Fire Bolt on quick bar cell 4, the shaman selected",
            [seen]
            {
                CPlayerData& pd = *ThePlayerData;
                pd.QuickSlots[pd.QuickSlotPage][3] = QUICKSLOT_DATA{100, uint16_t(LearnedIndex(45)), 1, 0, 0};
                // Selected as a click would: the fight's approach ends.
                TheWorldMgr->ClearPlayerActionMode();
                Own()->SelectedTarget = kShamanId;
                pd.TargetKind = 0; // a monster
                seen->own.before = Energy(kShamanId);
            })
        .PressKey(SDL_SCANCODE_4, SDLK_4, kKey4)
        .WaitUntil("skills: the cast bar runs",
                   [seen]
                   {
                       const uint32_t* bar = ThePlayerData->CastState;
                       if (bar[0] != 1)
                           return false;
                       std::copy(bar, bar + 4, seen->castBar);
                       return true;
                   });
    WatchBolt(
        d, "skills: the player's bolt", kOwnId, seen->own, [] { return Energy(kShamanId); },
        [] { return ChatLineHas("You hit ", " for 40 damage."); },
        [] { return NumberAt(Monster(kShamanId)); });
    d.Do("skills: the cooldown",
         [seen]
         {
             const SKILL_DATA* s = ThePlayerData->Skills.GetAt(LearnedIndex(45));
             seen->cooldown = s ? s->Cooldown : 0;
         })
        .WaitUntil("skills: the player stands after the cast",
                   [] { return Own()->ActionState == CharacterAction::Idle; })
        .Do("skills: the shaman's Venom Bolt",
            [seen]
            {
                seen->venom.before = Own()->Hp;
                SendChar_EnterPortal(0);
            });
    WatchBolt(
        d, "skills: the venom", kShamanId, seen->venom, [] { return Own()->Hp; },
        [] { return ChatHas(" hits you for 12 damage."); }, NumberAtOwn);
    d.Do("skills: the caster's Fire Bolt",
         [seen]
         {
             seen->caster.before = Own()->Hp;
             SendChar_EnterPortal(0);
         });
    WatchBolt(
        d, "skills: the caster's bolt", kCasterId, seen->caster, [] { return Own()->Hp; },
        [] { return ChatHas(" hits you for 30 damage."); }, NumberAtOwn);
    d.Do(
         "skills: the shaman leaves", [] { SendChar_EnterPortal(0); },
         [] { return Monster(kShamanId) == nullptr; })
        .Do("skills: the stage ends", [] { SendChar_EnterPortal(0); });
}

void ExpectBolt(const Bolt& b, int32_t loss, int32_t number, const char* what)
{
    SCOPED_TRACE(what);
    EXPECT_TRUE(b.flew);
    EXPECT_EQ(b.inFlight, b.before) << "nothing lands before the projectile";
    EXPECT_FALSE(b.lineInFlight);
    EXPECT_EQ(b.after, b.before - loss);
    EXPECT_TRUE(b.line);
    EXPECT_EQ(b.number, number);
}

void ExpectSkillStage(const SkillSeen& seen)
{
    // The spell that lands at once takes its 5 HP with the message and makes the player stand.
    EXPECT_EQ(seen.hpAfterClap, seen.hpBeforeClap - 5);
    EXPECT_EQ(seen.stateAfterClap, CharacterAction::Idle);
    // The cast bar runs for the bolt's 4 cast units of a quarter second.
    EXPECT_EQ(seen.castBar[0], 1u);
    EXPECT_EQ(seen.castBar[1], 1000u);
    EXPECT_EQ(seen.castBar[3], 1000u);
    ExpectBolt(seen.own, 40, 40, "the player's bolt on the shaman");
    // Fire Bolt's cooldown of 10 s restarts (no reduction here).
    EXPECT_EQ(seen.cooldown, 10000u);
    ExpectBolt(seen.venom, 12, 12, "the shaman's venom on the player");
    ExpectBolt(seen.caster, 30, 30, "the caster's bolt on the player");
}

void ExpectCombatScript(const ScriptSeen& seen)
{
    // Results 0-4: the blows of 10..50 HP, 1..5 SP and 100..500 MP, each in its own pool.
    EXPECT_EQ(seen.blows.results, seen.blowsBefore.results + 5);
    EXPECT_EQ(Lost(seen.blows.damage, seen.blowsBefore.damage), (Pools{150, 15, 1500}));
    // Refusals start no blow; 5 with a melee weapon prints nothing (its request for the nearest
    // target is taken by the control step in the same frame).
    EXPECT_EQ(seen.blowsAfterRefusals.results, seen.blows.results);
    EXPECT_FALSE(seen.pendingAfterRefusals);
    EXPECT_FALSE(seen.rangedRefusalPrinted);
    // Bites 0-4 of 1..5 HP, 6..10 SP, 11..15 MP.
    EXPECT_EQ(seen.bitten, (Pools{15, 40, 65}));
    EXPECT_TRUE(seen.shaken) << "a critical bite on the player shakes the camera";
    EXPECT_EQ(seen.arrow.Kind, CArrow::KindModel);
    EXPECT_EQ(seen.arrow.TargetKind, 0);
    EXPECT_EQ(seen.arrow.TargetId, kTargetId);
    EXPECT_EQ(seen.arrow.DamageHp, 12);
    // It flies a fifth of a second: its first flight frame and three more of 50 ms.
    EXPECT_EQ(seen.struckAt - seen.firstFlightFrame + kFrameMs, 200u);
    EXPECT_EQ(seen.arrowDamage, 12) << "the blow lands as the arrow strikes";
    EXPECT_EQ(seen.arrowNumber, 12);
    EXPECT_TRUE(seen.arrowSparks);
    EXPECT_EQ(seen.struck, (Pools{9, 0, 0}));
    EXPECT_EQ(seen.energyStruck, 15);
    // Out of view: a character (3, 4, 5), a monster (6, 10, 20) and an NPC (2 HP; 20 on the monster).
    EXPECT_EQ(seen.unseen, (Pools{11, 14, 25}));
    EXPECT_EQ(seen.energyUnseen, 20);
    EXPECT_TRUE(seen.killMessage);
    EXPECT_TRUE(seen.targetKiller);
    EXPECT_TRUE(seen.archerKiller);
}

// The duel stage: the peer's "duel" script a stage per cue. The player's own challenge is
// refused; the duelist's challenge is accepted in its box, the duel starts beside the player with
// its area, counts down 5..0 with the duel music, locks the target,
// fights and ends with the duelist's fall and the player's win. Then a guild duel is accepted,
// counts down, fights, gets two outcomes a second apart and ends with the foe's leaving.
constexpr uint32_t kDuelistId = 3401, kGuildFoeId = 3402;

struct DuelSeen
{
    std::string requestText;
    int32_t areaSystems = 0;
    Vec3 centre{0.0f};
    bool music = false, targetCleared = false, areaGone = false;
    std::vector<int32_t> countdownLines; // how often each of 5..0 was told
    int32_t fightLines = 0;
    uint32_t winsBefore = 0, wins = 0;
    bool winLine = false;
    int32_t guildStageAtFight = 0;
    uint32_t outcomesSent = 0, firstNotice = 0, secondNotice = 0;
    bool guildEndLine = false;
};

// Lines of the chat panes that read exactly `text`.
int32_t ChatExact(const std::string& text)
{
    int32_t count = 0;
    for (int pane = 0; TheMessageMgr && pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            count += line && text == line->text ? 1 : 0;
    return count;
}

std::pair<int32_t, int32_t> DuelBoxOk()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const CButton* ok = mgr && mgr->popupDuel && !mgr->popupDuel->buttons.empty()
                            ? mgr->popupDuel->buttons[0].get()
                            : nullptr;
    return ok ? std::pair{ok->screenX + ok->hitWidth / 2, ok->screenY + ok->hitHeight / 2} : std::pair{0, 0};
}

void AcceptInTheDuelBox(testkit::PreGameDriver& d, const std::string& what)
{
    factione2e::ClickWhenSeen(d, what, DuelBoxOk,
                              []
                              {
                                  CInterfaceMgr* mgr = CurrentInterfaceMgr();
                                  return mgr && mgr->popupDuel && mgr->popupDuel->buttons[0]->hover != 0;
                              });
    // The button answers when it is let go.
    d.WaitUntil(what + " answered", [] { return PendingUiRequest == UiRequest::None; });
}

// The running client's duel record (the world is made once the client runs).
const DuelRecord& Duel()
{
    return TheWorldMgr->Duel;
}

void PlayDuelStage(testkit::PreGameDriver& d, const std::shared_ptr<DuelSeen>& seen)
{
    auto cue = [] { SendChar_EnterPortal(0); };
    d.Do("duel: the duelists appear", cue,
         []
         {
             const CCharacter* duelist = TheWorldMgr->GetCharacter(kDuelistId);
             const CCharacter* foe = TheWorldMgr->GetCharacter(kGuildFoeId);
             return duelist && foe && duelist->Name[0] && foe->Name[0];
         })
        .Do(
            "duel: the player's challenge is refused",
            []
            {
                SendDuel_Request(kDuelistId);
                SendChar_EnterPortal(0);
            },
            [] { return ChatLineHas("Duelist", "declined the duel") && PendingUiRequest == UiRequest::None; })
        .Do("duel: the duelist challenges", cue,
            [seen]
            {
                CInterfaceMgr* mgr = CurrentInterfaceMgr();
                seen->requestText = ThePlayerData->DuelRequestText;
                return PendingUiRequest == UiRequest::DuelIncoming && mgr && mgr->popupDuel &&
                       mgr->popupDuel->kind == 20;
            });
    AcceptInTheDuelBox(d, "the duel's OK");
    d.Do("duel: it starts", cue, [] { return Duel().Phase >= 2; })
        .Do("duel: the area",
            [seen]
            {
                seen->areaSystems = TheWorldMgr->DuelEffects.GetCount();
                seen->centre = Duel().Centre;
                seen->winsBefore = ThePlayerData->DuelWins;
            })
        .Do(
            "duel: the duelist targeted in the countdown", [] { Own()->SelectedTarget = kDuelistId; },
            [seen]
            {
                seen->targetCleared = Own()->SelectedTarget == 0xFFFFFFFFu;
                return seen->targetCleared;
            })
        .WaitUntil("duel: the countdown reaches 0", [] { return Duel().LastSecondShown == 0; })
        .Do("duel: after the countdown",
            [seen]
            {
                for (const char* second : {"5", "4", "3", "2", "1", "0"})
                    seen->countdownLines.push_back(ChatExact(second));
                seen->music = TheSoundManager && TheSoundManager->GetCurrent(CSoundManager::EventSlot);
            })
        .Do("duel: fight", cue, [] { return Duel().Stage == 2; })
        .Do("duel: the fight told", [seen] { seen->fightLines = ChatExact("Fight!"); })
        .Do("duel: the duelist falls", cue,
            [seen]
            {
                seen->wins = ThePlayerData->DuelWins;
                seen->winLine = ChatExact("Fighter has won the duel.") == 1;
                seen->areaGone = TheWorldMgr->DuelEffects.GetCount() == 0;
                return Duel().Phase == 0 && seen->wins != seen->winsBefore;
            })
        .Do("guild duel: the foe challenges", cue,
            []
            {
                CInterfaceMgr* mgr = CurrentInterfaceMgr();
                return PendingUiRequest == UiRequest::GuildDuelIncoming && mgr && mgr->popupDuel &&
                       mgr->popupDuel->kind == 20;
            });
    AcceptInTheDuelBox(d, "the guild duel's OK");
    d.Do("guild duel: it starts", cue, [] { return Duel().GuildStage == 1; })
        .Do("guild duel: fight", cue, [] { return Duel().GuildStage == 2; })
        .Do(
            "guild duel: two outcomes",
            [seen]
            {
                seen->guildStageAtFight = TheWorldMgr->Duel.GuildStage;
                seen->outcomesSent = testkit::PreGameDriver::Now();
                SendChar_EnterPortal(0);
            },
            [seen]
            {
                seen->firstNotice = testkit::PreGameDriver::Now();
                return Duel().GuildPhase == 0 && Duel().GuildNotices.size() == 1;
            })
        .WaitUntil("guild duel: the second outcome",
                   [seen]
                   {
                       seen->secondNotice = testkit::PreGameDriver::Now();
                       return ChatExact("The guild duel is a draw.") == 1;
                   })
        .Do("guild duel: the foe's end", cue,
            [seen]
            {
                seen->guildEndLine = ChatLineHas("GuildFoe", "guild duel");
                return seen->guildEndLine;
            })
        .Do("duel: the stage ends", cue);
}

void ExpectDuelStage(const DuelSeen& seen)
{
    EXPECT_EQ(seen.requestText, "Duelist challenges Fighter to a duel.");
    EXPECT_EQ(seen.areaSystems, 17) << "the sample area list's pillars and centre";
    EXPECT_NEAR(seen.centre.x, mkdata::SpawnX + 1.0f, 1e-3);
    EXPECT_NEAR(seen.centre.z, mkdata::SpawnZ + 1.0f, 1e-3);
    EXPECT_TRUE(seen.targetCleared) << "the opponent cannot be targeted in the countdown";
    EXPECT_EQ(seen.countdownLines, (std::vector<int32_t>{1, 1, 1, 1, 1, 1}));
    EXPECT_TRUE(seen.music) << "bgm_vs.wav in the event slot";
    EXPECT_EQ(seen.fightLines, 1);
    EXPECT_EQ(seen.wins, seen.winsBefore + 1);
    EXPECT_TRUE(seen.winLine);
    EXPECT_TRUE(seen.areaGone);
    EXPECT_EQ(seen.guildStageAtFight, 2);
    EXPECT_GE(seen.firstNotice - seen.outcomesSent, 1000u) << "the first outcome a second after it came";
    EXPECT_GE(seen.secondNotice - seen.firstNotice, 1000u) << "the second a second after the first";
    EXPECT_TRUE(seen.guildEndLine);
}

// The revival stage: the peer's "revival" script a stage per cue, after the basic script killed the
// own character. Each death brings up the revival prompt once the body lies; its button answers
// 0x0553 with 2, which the peer checks before it revives the character where it lies. The character
// is killed once more, revived again and raised a level, which opens the level-up tutorial.
struct RevivalSeen
{
    std::array<int32_t, 2> promptType{-1, -1};
    std::array<bool, 2> answered{}, revived{};
    uint32_t levelBefore = 0, level = 0;
    int32_t tutorialKind = -1;
    bool levelLine = false;
};

const CMessageBox* RevivalPrompt()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? mgr->noticeState.revivalPrompt.get() : nullptr;
}

std::pair<int32_t, int32_t> RevivalButton()
{
    const CMessageBox* box = RevivalPrompt();
    const CButton* b = box ? &box->firstButton : nullptr;
    return b ? std::pair{b->screenX + b->hitWidth / 2, b->screenY + b->hitHeight / 2} : std::pair{0, 0};
}

// One death's prompt: it opens, its first button is pressed and let go, and the answer leaves.
void AnswerTheRevivalPrompt(testkit::PreGameDriver& d, const std::shared_ptr<RevivalSeen>& seen, size_t death)
{
    const std::string what = "revival " + std::to_string(death + 1);
    d.WaitUntil(what + ": the prompt opens",
                [seen, death]
                {
                    const CMessageBox* box = RevivalPrompt();
                    if (!box || box->firstButton.screenX == 0)
                        return false;
                    seen->promptType[death] = box->type;
                    return true;
                });
    factione2e::ClickWhenSeen(d, what + ": its button", RevivalButton,
                              [] { return RevivalPrompt() && RevivalPrompt()->firstButton.hover != 0; });
    d.WaitUntil(what + ": answered",
                [seen, death]
                {
                    seen->answered[death] = RevivalPrompt() == nullptr && Own()->DeathState == 3;
                    return seen->answered[death];
                })
        .Do(
            what + ": the peer checks the answer and revives", [] { SendChar_EnterPortal(0); },
            [seen, death]
            {
                const CCharacter* own = Own();
                seen->revived[death] = own->DeathState == 0 && own->Hp == 300 && RevivalPrompt() == nullptr;
                return seen->revived[death];
            });
}

void PlayRevivalStage(testkit::PreGameDriver& d, const std::shared_ptr<RevivalSeen>& seen)
{
    AnswerTheRevivalPrompt(d, seen, 0);
    d.Do(
        "revival: killed again", [] { SendChar_EnterPortal(0); }, [] { return DiedAsCharacter(kOwnId); });
    AnswerTheRevivalPrompt(d, seen, 1);
    d.Do(
         "revival: a level up",
         [seen]
         {
             seen->levelBefore = ThePlayerData->Level;
             SendChar_EnterPortal(0);
         },
         [seen]
         {
             CInterfaceMgr* mgr = CurrentInterfaceMgr();
             if (ThePlayerData->Level == seen->levelBefore || !mgr || !mgr->tutorial)
                 return false;
             seen->level = ThePlayerData->Level;
             seen->tutorialKind = dynamic_cast<const CTutorial&>(*mgr->tutorial).kind;
             seen->levelLine = ChatHas(GetMsg(217));
             return true;
         })
        .Do("revival: the stage ends", [] { SendChar_EnterPortal(0); });
}

void ExpectRevivalStage(const RevivalSeen& seen)
{
    for (size_t death = 0; death < 2; ++death)
    {
        SCOPED_TRACE("death " + std::to_string(death + 1));
        EXPECT_EQ(seen.promptType[death], 2) << "no revival item: back to life or nothing";
        EXPECT_TRUE(seen.answered[death]);
        EXPECT_TRUE(seen.revived[death]);
    }
    EXPECT_EQ(seen.level, 11u);
    EXPECT_EQ(seen.tutorialKind, 4) << "the level-up tutorial";
    EXPECT_TRUE(seen.levelLine);
}

TEST(CombatE2E, AMonsterIsFoughtBitesBackDiesSinksAndGoes)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(CombatScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallHudImages(d);
    // The duel's music, the one piece of music the stage listens for.
    const std::filesystem::path music = d.Folder() / "data/sound/music/bgm_vs.wav";
    std::filesystem::create_directories(music.parent_path());
    std::ofstream(music, std::ios::binary) << mkdata::EncodeToneWav(440.0, 1.0);
    worlde2e::StartFirstCharacter(d, "fighter");
    d.WaitUntil("in the world, standing", InTheWorld);
    createe2e::AfterFadeIn(d, "world faded in");
    d.FixFrames(kFrameMs);

    auto seen = std::make_shared<Seen>();
    d.WaitUntil("the monsters and the NPC appeared",
                [] { return Monster(kMonsterId) && Monster(kOtherMonsterId) && Npc(kNpcId); })
        .WaitUntil("the monster walked",
                   []
                   {
                       const CMonster* m = Monster(kMonsterId);
                       return m && m->Visible && m->Height > 0.0f &&
                              std::abs(m->PredictedPosition[2] -
                                       (mkdata::SpawnZ + kMonsterAhead - kMonsterWalk)) < 0.01f &&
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
    d.WaitUntil("the target bar names the monster with its health",
                [] { return TargetBarNamesWithHealth(kMonsterId); });
    d.WaitUntil("the player swings",
                [seen]
                {
                    if (Own()->ActionState != CharacterAction::Attacking)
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
        .Do("the experience after",
            [seen]
            {
                seen->expAfter = ThePlayerData->Exp;
                seen->combatLine = ChatHas("You hit ") && ChatHas(" for 25 damage.");
                seen->killLine = ChatHas("You have slain ");
            })
        .Do(
            "the fight ends", [] { SendChar_EnterPortal(0); }, [] { return Monster(kMonsterId) == nullptr; });
    auto skills = std::make_shared<SkillSeen>();
    PlaySkillStage(d, skills);
    auto duel = std::make_shared<DuelSeen>();
    PlayDuelStage(d, duel);
    auto script = std::make_shared<ScriptSeen>();
    auto prey = std::make_shared<PreySeen>();
    // The player walks to the NPC only while it is not attacking, so the NPC is visited once the
    // hits stage's swings have ended.
    PlayCombatScript(d, script, prey, [&d, seen] { TalkToNpcByClicks(d, seen->npcClickedAt); });
    auto revival = std::make_shared<RevivalSeen>();
    PlayRevivalStage(d, revival);
    d.End();
    EXPECT_TRUE(d.Run(4500)) << d.Failure() << " (monster clicked at " << seen->clickedAt.first << ", "
                             << seen->clickedAt.second << ", the NPC at " << seen->npcClickedAt.first << ", "
                             << seen->npcClickedAt.second << ")\n"
                             << d.Trace() << peer.LogText();

    EXPECT_TRUE(seen->swung);
    EXPECT_LT(seen->distanceAtSwing, seen->distanceBefore) << "the player walks into reach";
    // Each bite takes 40 HP when its swing reaches the middle, not when it arrives.
    EXPECT_EQ(seen->hpAtBiteStart % 40, 300 % 40);
    EXPECT_EQ(seen->hpAfterBite, seen->hpAtBiteStart - 40);
    EXPECT_TRUE(seen->lay);
    EXPECT_LT(seen->sunkY, seen->lyingY);
    EXPECT_EQ(seen->expAfter, seen->expBefore + 600);
    // The blows are told in the chat pane, and the kill.
    EXPECT_TRUE(seen->combatLine);
    EXPECT_TRUE(seen->killLine);
    ExpectSkillStage(*skills);
    ExpectDuelStage(*duel);
    ExpectCombatScript(*script);
    ExpectPreyFought(*prey);
    ExpectRevivalStage(*revival);
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace combate2e
