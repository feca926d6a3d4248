#pragma once

// Steps the crafting NPCs' runs share: the sample zone with the crafting windows' images, the
// peer's session of a player beside the three crafting NPCs, a bag item dragged onto a point, the
// menu opened at an NPC and its buttons pressed, and the lock flags of the bags.

#include <functional>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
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
#include "ui/sheets/CSheetItem.h"
#include "world/CWorldMgr.h"

namespace remakee2e
{

using servicee2e::ClickAt;
using servicee2e::LeftIs;
using servicee2e::Mgr;
using servicee2e::Point;

// The three crafting NPCs stand in a row 10 ahead of the spawn: the remodeller (shop kind 15), the
// mixer (16) and the combiner (20).
constexpr uint32_t kRemodeller = 6021, kMixer = 6022, kCombiner = 6023;

inline std::string Num(float v)
{
    return std::to_string(v);
}

// One crafting NPC of the peer's world step: its shop record and its place.
inline std::string CraftingNpc(uint32_t npcId, int record, float dx)
{
    return R"({"npc_id": )" + std::to_string(npcId) + R"(, "kind": 1, "type_id": )" + std::to_string(record) +
           R"(, "x": )" + Num(mkdata::SpawnX + dx) + R"(, "y": )" + Num(mkdata::SpawnGroundHeight) +
           R"(, "z": )" + Num(mkdata::SpawnZ + 10.0f) + R"(, "direction": 180})";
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
              CraftingNpc(kRemodeller, 6, -4.0f),
              ", ",
              CraftingNpc(kMixer, 7, 0.0f),
              ", ",
              CraftingNpc(kCombiner, 8, 4.0f),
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

} // namespace remakee2e
