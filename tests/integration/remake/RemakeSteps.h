#pragma once

// Steps the crafting NPCs' runs share: the sample zone with the crafting windows' images, the
// peer's session of a player beside the three crafting NPCs, a bag item dragged onto a point, the
// menu opened at an NPC and its buttons pressed, the lock flags of the bags, the chat's lines and
// a lapis combination with its catalyst.

#include <functional>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "shell/UiRequest.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/services/CItemReMake.h"
#include "ui/services/CRapisNRapisianMix.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/social/MessageMgr.h"
#include "world/CWorldMgr.h"

namespace remakee2e
{

using servicee2e::ClickAt;
using servicee2e::LeftIs;
using servicee2e::Mgr;
using servicee2e::Point;

// The three crafting NPCs stand ahead of the spawn: the remodeller (shop kind 15) 10 ahead and 4 to
// the left, the mixer (16) 10 ahead and 3 to the right, the combiner (20) 14 ahead and 6 to the
// right. None of them stands behind the sample zone's ladder (6 ahead, in the middle), which stops
// a walk straight at it; and the camera, which keeps its heading, still shows the combiner once the
// player has walked up to the mixer.
constexpr uint32_t kRemodeller = 6021, kMixer = 6022, kCombiner = 6023;

inline std::string Num(float v)
{
    return std::to_string(v);
}

// One crafting NPC of the peer's world step: its shop record and its place beside the spawn.
inline std::string CraftingNpc(uint32_t npcId, int record, float dx, float dz)
{
    return R"({"npc_id": )" + std::to_string(npcId) + R"(, "kind": 1, "type_id": )" + std::to_string(record) +
           R"(, "x": )" + Num(mkdata::SpawnX + dx) + R"(, "y": )" + Num(mkdata::SpawnGroundHeight) +
           R"(, "z": )" + Num(mkdata::SpawnZ + dz) + R"(, "direction": 180})";
}

// The peer's script: `account` (user `userId`, character `charId`) with `inventory` (the entries
// of Char_Inventory and of the item server) beside the three crafting NPCs, their answers set by
// `remake` and any further options of the world step in `more` (", ..." or empty).
inline std::string Script(const std::string& account, uint32_t userId, uint32_t charId, const char* session,
                          const std::string& inventory, const std::string& remake,
                          const std::string& more = "")
{
    using createe2e::Join;
    const std::string position = R"("x": )" + Num(mkdata::SpawnX) + R"(, "y": )" +
                                 Num(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" + Num(mkdata::SpawnZ);
    const std::string id = std::to_string(charId);
    const std::string game =
        Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": )",
              std::to_string(userId),
              R"(, "session": ")",
              session,
              R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": )",
              id,
              R"(, "level": 20, "race": 0, "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Crafter"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": )",
              id,
              R"(}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": )",
              id,
              R"(}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 100000, )",
              position,
              R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
              inventory,
              R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": )",
              id,
              R"(, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": )",
              id,
              ", ",
              position,
              R"(}},
        {"do": "serve_world", "forever": true, "char_id": )",
              id,
              R"(, "items": {"inventory": )",
              inventory,
              R"(}, "npcs": [)",
              CraftingNpc(kRemodeller, 6, -4.0f, 10.0f),
              ", ",
              CraftingNpc(kMixer, 7, 3.0f, 10.0f),
              ", ",
              CraftingNpc(kCombiner, 8, 6.0f, 14.0f),
              R"(], "remake": )",
              remake,
              more,
              "}]}"});
    return Join({R"({"timeout_ms": 120000, "sessions": [)",
                 createe2e::LoginSession(account, int(userId), session), ", ", game, "]}"});
}

inline std::string Item(int bag, int slot, int type, int typeId, int count, int durability)
{
    return R"({"bag": )" + std::to_string(bag) + R"(, "slot": )" + std::to_string(slot) + R"(, "type": )" +
           std::to_string(type) + R"(, "type_id": )" + std::to_string(typeId) + R"(, "count": )" +
           std::to_string(count) + R"(, "durability": )" + std::to_string(durability) + "}";
}

inline CSheetItem* Sheet()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

inline CItemReMake* Menu()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CItemReMake*>(mgr->Npc(NpcItemReMake)) : nullptr;
}

// The middle of a cell of the shown bag.
inline Point BagCell(int32_t slot)
{
    return {Sheet()->x + 15 + 39 * (slot % 6) + 16, Sheet()->y + 283 + 39 * (slot / 6) + 16};
}

// No place of the bags carries the lock flag.
inline bool NothingLocked()
{
    for (const auto& bag : ThePlayerData->Bags)
        for (const ITEM_DATA& item : bag)
            if (item.Extra != 0)
                return false;
    return true;
}

// The zone, the inventory and the crafting windows' images, and the player standing in the world
// with the three crafting NPCs in sight.
inline void EnterBesideTheCrafters(testkit::PreGameDriver& d, const std::string& account)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder images;
    mkdata::WriteCraftingWindowImages(images);
    mkdata::WriteRemakeWindowImages(images);
    worlde2e::InstallFiles(d, images);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, account);
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .Do(
            "the crafting NPCs' records",
            []
            {
                // The driver's install holds the plain sample NPC table; the data folder of the
                // program holds the dialog's table with the crafting NPCs, read here in its place.
                testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(*ThePlayerData);
            },
            [] {
                return TheWorldMgr->GetNpc(kRemodeller) && TheWorldMgr->GetNpc(kMixer) &&
                       TheWorldMgr->GetNpc(kCombiner);
            })
        .Pause("arrival faded in", 1500);
}

// The NPC's dialog, then its service button: the crafting menu opens beside the inventory.
inline void OpenMenuAt(testkit::PreGameDriver& d, uint32_t npcId)
{
    servicee2e::TalkTo(d, npcId);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the crafting menu", [] { return Menu() != nullptr && Sheet() && Sheet()->visible; })
        .Pause("its text faded in", 400);
}

// The inventory put away with its key, so that it no longer covers the NPCs on the right.
inline void PutAwayTheInventory(testkit::PreGameDriver& d)
{
    d.PressKey(SDL_SCANCODE_I, SDLK_i, 23, [] { return !Sheet()->visible; });
}

// A menu button pressed; `opened` tells the window it leads to is there.
inline void PressMenuButton(testkit::PreGameDriver& d, const std::string& what, int32_t button,
                            std::function<bool()> opened)
{
    ClickAt(d, what,
            [button]
            {
                const CButton& b = *Menu()->buttons[size_t(button)];
                return Point{b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
            });
    d.WaitUntil(what + " opened", std::move(opened)).Pause("its buttons faded in", 400);
}

// A bag item dragged to a point of a window; `taken` tells the window has it.
inline void DragFromBag(testkit::PreGameDriver& d, const std::string& what, int32_t slot,
                        std::function<Point()> to, std::function<bool()> taken)
{
    servicee2e::Drag(
        d, what, [slot] { return BagCell(slot); }, std::move(to),
        [] { return Sheet()->PickedSlot != CSheetItem::kNothingPicked; },
        [taken] { return LeftIs(0) && taken(); });
}

// A line of the chat's panes of that message type and text.
inline bool ChatHolds(int32_t type, const std::string& text)
{
    if (!TheMessageMgr)
        return false;
    for (int pane = 0; pane < 2; ++pane)
        for (const auto& line : TheMessageMgr->Pane(pane))
            if (line && line->type == type && text == line->text)
                return true;
    return false;
}

inline CRapisNRapisianMix* Combination()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CRapisNRapisianMix*>(mgr->Npc(NpcRapisMix)) : nullptr;
}

// The middle of a slot of a combination or rune mix window.
inline std::function<Point()> MixSlotCentre(std::function<CCraftMixWindow*()> window, int32_t n)
{
    return [window, n]
    {
        const CCraftMixWindow& w = *window();
        return Point{w.x + w.slots[n].x + 16, w.y + w.slots[n].y + 16};
    };
}

// Where a lapis combination's stones lie in bag 1: two light lapis, a heavy one, a stack of five
// catalysts; the made lapis (of `madeTypeId`) goes to `made`.
struct LapisPlaces
{
    int32_t light1, light2, heavy, catalysts, made;
    uint8_t madeTypeId;
};

// In the open lapis combination: the two light lapis and the heavy one, which asks for one
// catalyst; the catalysts through the count dialog, which offers three of the five; the mix. The
// made lapis shows in the result slot, the only place still locked, and closing lets it go.
inline void CombineLapis(testkit::PreGameDriver& d, const LapisPlaces& at)
{
    using Mix = CRapisNRapisianMix;
    auto window = [] { return static_cast<CCraftMixWindow*>(Combination()); };
    auto bag1 = [](int32_t slot) -> const ITEM_DATA& { return ThePlayerData->Bags[1][slot]; };
    auto middle = [](const CButton& b) { return Point{b.screenX + 20, b.screenY + 12}; };
    DragFromBag(d, "a light lapis", at.light1, MixSlotCentre(window, Mix::kMaterial1),
                [] { return Combination()->slots[Mix::kMaterial1].filled != 0; });
    DragFromBag(d, "the other light lapis", at.light2, MixSlotCentre(window, Mix::kMaterial2),
                [] { return Combination()->slots[Mix::kMaterial2].filled != 0; });
    DragFromBag(d, "the heavy lapis", at.heavy, MixSlotCentre(window, Mix::kMaterial3),
                [] { return Combination()->requiredCatalysts == 1; });
    servicee2e::KeepShot(d, "catalyst-hint.tga");
    DragFromBag(d, "the catalysts", at.catalysts, MixSlotCentre(window, Mix::kCatalyst),
                [] { return Combination()->countDialog != nullptr; });
    ClickAt(d, "the count's OK", [middle] { return middle(Combination()->countDialog->okButton); });
    d.WaitUntil("three catalysts in", [] { return Combination()->slots[Mix::kCatalyst].count == 3; })
        .WaitUntil("the mix button enabled", [] { return Combination()->mixButton.enabled != 0; });
    ClickAt(d, "mix", [middle] { return middle(Combination()->mixButton); });
    d.WaitUntil("the made lapis in the bag",
                [at, bag1] { return bag1(at.made).Type == 30 && bag1(at.made).TypeId == at.madeTypeId; })
        .WaitUntil("shown in the result slot",
                   [at]
                   {
                       const CraftSlotRecord& r = Combination()->slots[Mix::kResult];
                       return r.filled && r.bag == 1 && r.slot == at.made;
                   })
        .WaitUntil("the inputs let go, only the result locked",
                   [at, bag1]
                   {
                       const CraftSlotRecord* s = Combination()->slots;
                       return !s[Mix::kMaterial1].filled && !s[Mix::kCatalyst].filled &&
                              bag1(at.made).Extra != 0 && bag1(at.light1).Extra == 0 &&
                              bag1(at.catalysts).Extra == 0;
                   });
    servicee2e::KeepShot(d, "combined.tga");
    ClickAt(d, "close", [middle] { return middle(Combination()->closeButton); });
    d.WaitUntil("the combination closed",
                [] { return Combination() == nullptr && PendingUiRequest == UiRequest::None; })
        .WaitUntil("the result let go", NothingLocked);
}

} // namespace remakee2e
