// The save point in the whole client against the test peer: the player opens the bag, drags the
// waystone onto the quick bar, uses it by a right click on its bag cell, travels to the place the
// server listed at entry, uses it again by its quick-bar key and saves the position there; the
// peer checks both requests (the item, the point, the map and a finite position) and warps the
// player. On the internal test server, which has the feature of several save points, the same is
// done with the second point and the third. The sample's own waystone, places and effects reach
// its third point. A waystone whose list was closed unused is not used by a quest accept, while
// the item that opened a quest is.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IQuickSlotBar.h"
#include "ui/services/CSavePos.h"
#include "ui/sheets/CQuest.h"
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

std::string Commas(const std::vector<std::string>& parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : ", ") + part;
    return out;
}

// What the peer plays beside the save points: the places listed at entry and the steps and
// services that stand in for them (the sample's own, read from its scenario), the waystone's
// slot, more items and quests.
struct Scenario
{
    std::vector<Place> listed;
    int32_t slot = kSlot;
    // Steps sent before the zone (in place of the built place list when `places` is set).
    std::string places, effects;
    // The save-point service in place of the one built from `listed`.
    std::string service;
    std::vector<std::string> items;
    std::string quests = "{}";
    // More options of the world step (each followed by a comma).
    std::string world;
};

std::string Script(const Scenario& s)
{
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    std::vector<std::string> entries, places;
    for (const Place& p : s.listed)
    {
        const std::string px = Num(mkdata::SpawnX + p.dx), pz = Num(mkdata::SpawnZ + p.dz);
        const std::string index = std::to_string(p.index);
        entries.push_back(Join(
            {R"({"index": )", index, R"(, "map": 1, "x": )", px, R"(, "y": )", y, R"(, "z": )", pz, "}"}));
        places.push_back(Join({"\"", index, R"(": [1, )", px, ", ", y, ", ", pz, "]"}));
    }
    std::vector<std::string> items = s.items;
    items.push_back(R"({"bag": 1, "slot": )" + std::to_string(s.slot) + R"(, "type": )" +
                    std::to_string(mkdata::UseSamples::SavePoints.type) + R"(, "type_id": )" +
                    std::to_string(mkdata::UseSamples::SavePoints.typeId) +
                    R"(, "count": 1, "durability": 0})");
    const std::string listedPlaces =
        !s.places.empty()
            ? s.places
            : Join({R"({"do": "send", "msg": "Char_0225", "fields": {"count": )",
                    std::to_string(s.listed.size()), R"(, "places": [)", Commas(entries), "]}}"});
    const std::string service = !s.service.empty() ? s.service
                                                   : Join({R"({"bag": 1, "slot": )", std::to_string(s.slot),
                                                           R"(, "places": {)", Commas(places), "}}"});
    const std::string login = createe2e::LoginSession("wanderer", 84, kSession);
    const std::string game =
        Join({R"({"port": "game", "steps": [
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
              Commas(items),
              R"(]}},
        )",
              s.effects.empty() ? "" : s.effects + ",\n", listedPlaces,
              R"(,
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3006, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3006, )",
              position,
              R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3006, )",
              s.world, R"("quests": )", s.quests, R"(, "services": {"save_points": )", service, "}}]}"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

std::string Script(const std::vector<Place>& listed)
{
    Scenario s;
    s.listed = listed;
    return Script(s);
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

// The middle of a cell of the shown bag.
Point BagCell(int32_t slot)
{
    return {Bag()->x + 15 + 39 * (slot % 6) + 16, Bag()->y + 283 + 39 * (slot / 6) + 16};
}

Point WaystoneCell()
{
    return BagCell(kSlot);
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

// A right click on a point of the screen; `done` holds once the click took.
void RightClickAt(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> where,
                  std::function<bool()> done)
{
    auto at = std::make_shared<Point>();
    d.Do(
         "over " + what,
         [&d, at, where]
         {
             *at = where();
             d.MoveMouseNow(at->first, at->second);
         },
         [at]
         { return LeftIs(0) && TheInput->GetMouseX() == at->first && TheInput->GetMouseY() == at->second; })
        .Do(
            "right press on " + what,
            [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, at->first, at->second); },
            [] { return TheInput->GetRightState() != 0; })
        .Do(
            "right release: " + what + " done",
            [at] { testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, at->first, at->second); },
            [done] { return TheInput->GetRightState() == 0 && done(); });
}

// A right click on a cell of the shown bag uses its item; `used` holds once the use took.
void RightClickCell(testkit::PreGameDriver& d, const std::string& what, int32_t slot,
                    std::function<bool()> used)
{
    RightClickAt(
        d, what, [slot] { return BagCell(slot); }, std::move(used));
}

// A right click on the waystone's cell in the bag opens the save-point window.
void RightClickTheWaystone(testkit::PreGameDriver& d, int32_t slot = kSlot)
{
    RightClickCell(d, "the waystone", slot, [] { return Window() != nullptr; });
    d.Pause("its buttons faded in", 400);
}

// Key 1 uses the waystone from the quick bar.
void PressItsQuickBarKey(testkit::PreGameDriver& d)
{
    d.PressKey(SDL_SCANCODE_1, SDLK_1, 2, [] { return Window() != nullptr; })
        .Pause("its buttons faded in", 400);
}

void InWorld(testkit::PreGameDriver& d, std::function<bool()> placesListed)
{
    worlde2e::InstallSampleZone(d);
    mkdata::DataFolder services;
    mkdata::WriteServiceWindowImages(services);
    worlde2e::InstallFiles(d, services);
    worlde2e::StartFirstCharacter(d, "wanderer");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .WaitUntil("the listed places", std::move(placesListed))
        .Pause("arrival faded in", 1500);
}

void InWorld(testkit::PreGameDriver& d, size_t listed)
{
    InWorld(d, [listed] { return ThePlayerData->SavePoints[listed - 1].Value8 == listed; });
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

// The sample scenario as ./run.sh plays it (tools/testserver/default.json).
std::string SampleScenario()
{
    std::ifstream in(testkit::SourceDir() / "tools" / "testserver" / "default.json", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The scenario's step that sends `message`: its whole line, without the comma after it.
std::string SampleStep(const std::string& scenario, const std::string& message)
{
    const size_t from = scenario.find(R"({"do": "send", "msg": ")" + message + "\"");
    if (from == std::string::npos)
        return {};
    std::string line = scenario.substr(from, scenario.find('\n', from) - from);
    while (!line.empty() && (line.back() == ',' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

// The object the scenario names `key`, braces matched.
std::string SampleObject(const std::string& scenario, const std::string& key)
{
    const size_t at = scenario.find("\"" + key + "\": {");
    if (at == std::string::npos)
        return {};
    const size_t from = scenario.find('{', at);
    int depth = 0;
    for (size_t i = from; i < scenario.size(); ++i)
        if (scenario[i] == '{')
            ++depth;
        else if (scenario[i] == '}' && --depth == 0)
            return scenario.substr(from, i + 1 - from);
    return {};
}

// The value of the sample world step's own option `key` (not one of an option inside it), brackets
// and braces matched; empty when the step has no such option.
std::string SampleWorldOption(const std::string& scenario, const std::string& key)
{
    const size_t step = scenario.find(R"({"do": "serve_world")");
    int depth = 0;
    bool quoted = false;
    for (size_t i = step; step != std::string::npos && i < scenario.size(); ++i)
    {
        const char c = scenario[i];
        if (quoted)
            quoted = !(c == '"' && scenario[i - 1] != '\\');
        else if (c == '"' && depth == 1 && scenario.compare(i, key.size() + 4, "\"" + key + "\": ") == 0)
        {
            const size_t from = i + key.size() + 4;
            if (scenario[from] != '[' && scenario[from] != '{') // a number, a word: up to the next comma
                return scenario.substr(from, scenario.find_first_of(",}", from) - from);
            int inner = 0;
            for (size_t j = from; j < scenario.size(); ++j)
                if (scenario[j] == '[' || scenario[j] == '{')
                    ++inner;
                else if ((scenario[j] == ']' || scenario[j] == '}') && --inner == 0)
                    return scenario.substr(from, j + 1 - from);
            return {};
        }
        else if (c == '"')
            quoted = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            break;
    }
    return {};
}

// The sample's Merchant 1, beside its first save point (the spawn).
constexpr uint32_t kSampleMerchant = 6002;
// The key of the sample's effect that a right click on its icon ends (its kind is one the player
// may end).
constexpr uint32_t kEndableEffect = 3;

// The middle of the icon of the own effect `key` in the row of active effects, which gives a slot to
// each effect with a skill record, in the map's order.
Point EffectIcon(uint32_t key)
{
    CMap<uint32_t, SETSKILL_DATA>& effects = ThePlayerData->ActiveEffects;
    int32_t slot = 0;
    for (effects.First(); !effects.AtEnd(); effects.Next())
    {
        const SETSKILL_DATA* e = effects.Current();
        if (!e || !ThePlayerData->SkillRecord(e->SkillId, e->Level))
            continue;
        if (e->Key == key)
            break;
        ++slot;
    }
    return {ScreenWidth / 2 - 130 + 40 * slot + 16, 60 + 16};
}

// A right click on the icon of the sample's endable effect: the server ends it.
void EndTheEndableEffect(testkit::PreGameDriver& d)
{
    d.WaitUntil("the endable effect",
                [] { return ThePlayerData->ActiveEffects.Lookup(kEndableEffect) != nullptr; });
    RightClickAt(
        d, "the endable effect", [] { return EffectIcon(kEndableEffect); },
        [] { return ThePlayerData->ActiveEffects.Lookup(kEndableEffect) == nullptr; });
}

// The sample's waystone in bag 1, slot 6, with the places the sample lists at entry (points 1 and
// 3), the effects the sample's character starts with and the sample's NPCs. The sample's region
// takes the point count from the effects (the item's own count needs a feature it lacks): one of
// them opens the four points, so point 3 is travelled to, and there points 1 and 3 can still be
// travelled to. A traveller is no ghost: at point 3 a click on the ground walks, and back at
// point 1 a click on Merchant 1 beside it opens its dialog.
TEST(SavePointE2E, TheSampleWaystoneTravelsToItsThirdPoint)
{
    const std::string sample = SampleScenario();
    Scenario s;
    s.slot = 6;
    s.places = SampleStep(sample, "Char_0225");
    s.effects = SampleStep(sample, "Char_ActiveBuffs");
    s.service = SampleObject(sample, "save_points");
    const std::string npcs = SampleWorldOption(sample, "npcs"),
                      endEffects = SampleWorldOption(sample, "end_effects");
    ASSERT_FALSE(s.places.empty() || s.effects.empty() || s.service.empty());
    ASSERT_NE(npcs.find(R"("npc_id": )" + std::to_string(kSampleMerchant)), std::string::npos) << npcs;
    ASSERT_EQ(endEffects, "true") << "the sample's server ends the effects the player may end";
    s.world = R"("npcs": )" + npcs + R"(, "end_effects": )" + endEffects + ", ";
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(s))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    InWorld(d, [] { return ThePlayerData->SavePoints[2].Value8 == 3; });
    EndTheEndableEffect(d);
    d.PressKey(SDL_SCANCODE_I, SDLK_i, 23, [] { return Bag() && Bag()->visible; });
    RightClickTheWaystone(d, s.slot);
    servicee2e::KeepShot(d, "save_point_sample.tga");
    ClickAt(d, "travel to point 3", [] { return TravelButton(3); });
    // There the list offers both saved points again: the effect outlasts the warp.
    auto live = std::make_shared<std::vector<int32_t>>();
    d.WaitUntil("the travel sent", [&peer] { return !peer.Received("Char_0557").empty(); })
        .WaitUntil("the window closed", [] { return Window() == nullptr; })
        .WaitUntil("arrived, alive",
                   [] {
                       return AtThePlace(520.0f - mkdata::SpawnX, 540.0f - mkdata::SpawnZ) &&
                              servicee2e::OwnAlive();
                   })
        .Pause("arrival settled", 1000);
    servicee2e::WalkByAGroundClick(d, [&peer] { return peer.Received("Char_Move").size(); });
    RightClickTheWaystone(d, s.slot);
    d.Do("its travel buttons read",
         [live]
         {
             for (int32_t i = 0; i < CSavePos::kPoints; ++i)
                 if (Window()->travelButtons[size_t(i)].enabled)
                     live->push_back(i + 1);
         });
    ClickAt(d, "travel to point 1", [] { return TravelButton(1); });
    d.WaitUntil("the window closed again", [] { return Window() == nullptr; })
        .WaitUntil("back at the spawn, alive",
                   [] { return AtThePlace(0.0f, 0.0f) && servicee2e::OwnAlive(); })
        .Pause("arrival settled", 1000);
    servicee2e::TalkTo(d, kSampleMerchant);
    servicee2e::KeepShot(d, "save_point_sample_merchant.tga");
    d.End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();
    const auto travels = peer.Received("Char_0557");
    ASSERT_EQ(travels.size(), 2u);
    EXPECT_EQ(travels[0].Int("bag"), kBag);
    EXPECT_EQ(travels[0].Int("slot"), s.slot);
    EXPECT_EQ(travels[0].Int("value"), 3);
    EXPECT_EQ(travels[1].Int("value"), 1);
    EXPECT_EQ(*live, (std::vector<int32_t>{1, 3}));
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

// Quest 1 ("Rats in the Cellar") at the shop NPC 1 of the sample's quests, and quest 40, which
// starts when the item (99, 3) in bag 1, slot 1 is used.
constexpr uint32_t kMerchantObject = 3002;
constexpr uint16_t kItemQuest = 40;
constexpr int32_t kQuestItemSlot = 1;
constexpr uint8_t kQuestItemType = 99, kQuestItemTypeId = 3;

void LoadTheQuests()
{
    testkit::QuestTableKit kit(mkdata::NpcDialogTable());
    kit.Quest(kItemQuest).fixed.Set8(50, 4).Set8(54, kQuestItemType).Set8(55, kQuestItemTypeId);
    kit.Item(kQuestItemType, kQuestItemTypeId, {kItemQuest}, {});
    kit.Load(*ThePlayerData);
}

// Talking to the merchant: the quest part of his dialog offers quest 1.
void TalkToTheMerchant()
{
    CPlayerData& pd = *ThePlayerData;
    pd.NpcType = 1;
    pd.NpcId = 1;
    pd.NpcObjectId = kMerchantObject;
    if (const NPC_INFO* npc = pd.NpcFile.GetShopNpc(1))
        pd.TalkToQuestNpc(*npc, 1, 1, kMerchantObject);
}

CQuest* QuestDialog()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CQuest*>(mgr->Npc(NpcQuest)) : nullptr;
}

bool Offers(uint16_t quest)
{
    return QuestDialog() && QuestDialog()->quest && QuestDialog()->quest->QuestId == quest;
}

Point Centre(const CButton& b)
{
    return {b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
}

bool Started(testkit::PeerLauncher& peer, uint16_t quest)
{
    for (const testkit::PeerFrame& f : peer.Received("Quest_Start"))
        if (f.Int("quest_id") == quest)
            return ThePlayerData->FindActiveQuest(quest) != nullptr;
    return false;
}

// The waystone's list opened by a right click and closed by its close button without travelling;
// then the merchant's quest accepted: only its start goes out, and the waystone stays. Then the
// quest item used from the bag: its quest's accept uses that item before the start.
TEST(SavePointE2E, AWaystoneClosedUnusedIsNoQuestsItem)
{
    Scenario s;
    s.listed = {{1, kPlaceDx, kPlaceDz}};
    s.items.push_back(R"({"bag": 1, "slot": 1, "type": 99, "type_id": 3, "count": 1, "durability": 0})");
    s.quests = R"({"1": {"npc_id": 3002}, "40": {}})";
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(Script(s))) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    InWorld(d, 1);
    d.Do("the quests loaded", LoadTheQuests)
        .PressKey(SDL_SCANCODE_I, SDLK_i, 23, [] { return Bag() && Bag()->visible; });
    RightClickTheWaystone(d);
    ClickAt(d, "the list's close button", [] { return Centre(Window()->closeButton); });
    d.WaitUntil("the list closed", [] { return Window() == nullptr && PendingUiRequest == UiRequest::None; })
        .Do("talked to the merchant", TalkToTheMerchant, [] { return Offers(mkdata::kQuestWithFollowUp); })
        .Pause("the offer faded in", 400);
    ClickAt(d, "accept the rats", [] { return Centre(QuestDialog()->acceptButton); });
    d.WaitUntil("the rats' quest started",
                [&peer] { return Started(peer, mkdata::kQuestWithFollowUp) && QuestDialog() == nullptr; })
        .Pause("anything more sent", 500);
    RightClickCell(d, "the quest item", kQuestItemSlot, [] { return Offers(kItemQuest); });
    d.Pause("the offer faded in", 400);
    ClickAt(d, "accept the item's quest", [] { return Centre(QuestDialog()->acceptButton); });
    auto waystoneType = std::make_shared<uint8_t>(0);
    d.WaitUntil("the item's quest started", [&peer] { return Started(peer, kItemQuest); })
        .Do("the bag read", [waystoneType] { *waystoneType = ThePlayerData->Bags[kBag][kSlot].Type; })
        .End();
    EXPECT_TRUE(d.Run(3000)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    // In the order received: the rats' start alone, then the quest item's use and its quest's start.
    std::vector<std::string> sent;
    for (const testkit::PeerFrame& f : peer.Received())
        if (f.name == "Item_Use" || f.name == "Quest_Start")
            sent.push_back(
                f.name + " " +
                (f.name == "Item_Use" ? f.Field("bag") + "," + f.Field("slot") : f.Field("quest_id")));
    EXPECT_EQ(sent, (std::vector<std::string>{"Quest_Start 1", "Item_Use 1,1", "Quest_Start 40"}));
    EXPECT_EQ(*waystoneType, mkdata::UseSamples::SavePoints.type) << "the waystone stays in the bag";
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
}

} // namespace savepointe2e
