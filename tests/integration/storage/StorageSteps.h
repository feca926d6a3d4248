#pragma once

// Steps the warehouse, storage and guild-house runs share: the peer's session of a player of a
// guild standing beside the banker and the storage keeper, a step away from the sample zone's
// guild-house portal, whose keepers wait on map 51; the windows of each keeper; cells of the
// store grid and the bags; drags between them and the buttons of the guild windows.

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/social/CEtinManager.h"
#include "ui/social/CGuildManager.h"
#include "ui/trade/CBank.h"
#include "ui/trade/CGuildStore.h"
#include "ui/trade/CStore.h"
#include "world/CWorldMgr.h"

namespace storagee2e
{

using servicee2e::ClickAt;
using servicee2e::LeftIs;
using servicee2e::Mgr;
using servicee2e::Point;

constexpr uint32_t kCharId = 3011;
// The inventory's key, I, by its keyboard code.
constexpr uint8_t kInventoryKey = 23;
constexpr uint32_t kGuildId = 77;
// On map 1, beside the player: the storage keeper (kind 6) and the banker (shop kind 9); on map 51
// the guild's storage keeper, its house manager (kind 11) and its Etin steward (shop kind 100).
constexpr uint32_t kKeeper = 6041, kBanker = 6042;
constexpr uint32_t kGuildKeeper = 6051, kHouseManager = 6052, kSteward = 6053;
// The player stands in front of the portal, which it faces; the keepers stand ahead on the left,
// each farther off than the one before, so that the next stays in view after a talk with one.
// On map 51 the guild's keepers stand the same way.
constexpr float kStartX = mkdata::GuildPortalX0 + 2.0f, kStartZ = mkdata::GuildPortalZ0 - 10.0f;
constexpr uint32_t kMoney = 100000;
constexpr uint32_t kPoints = 5000, kUpkeep = 1500;
// The peer's price of raising the warehouse service (code 6) to level 1.
constexpr uint32_t kWarehouseUpgrade = 500;

inline std::string Num(float v)
{
    return std::to_string(v);
}

inline std::string At(float x, float y, float z)
{
    return R"("x": )" + Num(x) + R"(, "y": )" + Num(y) + R"(, "z": )" + Num(z);
}

inline std::string Npc(uint32_t id, int kind, int record, float x, float z)
{
    return R"({"npc_id": )" + std::to_string(id) + R"(, "kind": )" + std::to_string(kind) +
           R"(, "type_id": )" + std::to_string(record) + ", " + At(x, mkdata::SpawnGroundHeight, z) +
           R"(, "direction": 180})";
}

// The peer's script: the player (of guild grade `grade`) with `inventory` in the bags, `storage`
// in the storage (bag 100 entries), `warehouse` as the account warehouse's entries and
// `guildStore` in the guild warehouse (bag 255 entries); `fees` the take-out fees by "type/type_id".
inline std::string Script(const char* session, int grade, const std::string& inventory,
                          const std::string& storage, const std::string& warehouse,
                          const std::string& guildStore, const std::string& fees)
{
    using createe2e::Join;
    const std::string id = std::to_string(kCharId);
    const std::string position = At(kStartX, mkdata::SpawnGroundHeight + 0.9f, kStartZ);
    const std::string arrival = "[" + Num(mkdata::SpawnX) + ", " + Num(mkdata::SpawnGroundHeight + 0.9f) +
                                ", " + Num(mkdata::SpawnZ) + "]";
    const std::string game = Join(
        {R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 88, "session": ")",
         session,
         R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": )",
         id,
         R"(, "level": 20, "race": 0, "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Steward"}},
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
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": )",
         std::to_string(kMoney),
         ", ",
         position,
         R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
         inventory,
         R"(}},
        {"do": "send", "msg": "Shop_0711", "fields": {"money": 0, "items": )",
         storage,
         R"(}},
        {"do": "send", "msg": "Bank_Slot", "fields": {"slots": )",
         warehouse,
         R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": )",
         id,
         R"(, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": )",
         id,
         ", ",
         position,
         R"(, "value": )",
         std::to_string(kGuildId),
         R"(}},
        {"do": "serve_world", "forever": true, "char_id": )",
         id,
         R"(, "npcs": [)",
         Npc(kKeeper, 6, 1, kStartX - 5.0f, kStartZ + 9.0f),
         ", ",
         Npc(kBanker, 1, mkdata::kBankNpc, kStartX - 1.5f, kStartZ + 4.0f),
         R"(],
         "items": {"money": )",
         std::to_string(kMoney),
         R"(, "fees": )",
         fees,
         R"(, "bank": )",
         warehouse,
         R"(, "inventory": )",
         Join({"[", inventory.substr(1, inventory.size() - 2), ", ", storage.substr(1, storage.size() - 2),
               ", ", guildStore.substr(1, guildStore.size() - 2), "]"}),
         R"(},
         "community": {"own_name": "Steward", "guild": {"guild_id": )",
         std::to_string(kGuildId),
         R"(, "name": "Wardens", "master": "Steward", "members": [
             {"char_id": )",
         id,
         R"(, "rank": )",
         std::to_string(grade),
         R"(, "level": 20, "class": 0, "name": "Steward"}]}},
         "guild_house": {"map": 51, "arrival": )",
         arrival,
         R"(, "npc_id": )",
         std::to_string(kSteward),
         R"(, "points": )",
         std::to_string(kPoints),
         R"(, "upkeep": )",
         std::to_string(kUpkeep),
         R"(,
             "levels": {"2": 0, "257": 0, "513": 0, "6": 0, "769": 0, "0": 0, "3": 0, "1025": 0},
             "upgrade_costs": {"6/1": )",
         std::to_string(kWarehouseUpgrade),
         R"(}, "npcs": [)",
         Npc(kGuildKeeper, 6, 1, mkdata::SpawnX - 3.0f, mkdata::SpawnZ + 4.0f),
         ", ",
         Npc(kHouseManager, 11, 1, mkdata::SpawnX - 5.0f, mkdata::SpawnZ + 8.0f),
         ", ",
         Npc(kSteward, 1, mkdata::kEtinNpc, mkdata::SpawnX - 7.0f, mkdata::SpawnZ + 12.0f),
         "]}}]}"});
    return Join({R"({"timeout_ms": 120000, "sessions": [)", createe2e::LoginSession("steward", 88, session),
                 ", ", game, "]}"});
}

inline std::string Item(int bag, int slot, int type, int typeId, int count, int durability = 0)
{
    return R"({"bag": )" + std::to_string(bag) + R"(, "slot": )" + std::to_string(slot) + R"(, "type": )" +
           std::to_string(type) + R"(, "type_id": )" + std::to_string(typeId) + R"(, "count": )" +
           std::to_string(count) + R"(, "durability": )" + std::to_string(durability) + "}";
}

template <class T> T* Window(NpcSlot slot)
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<T*>(mgr->Npc(slot)) : nullptr;
}
inline CBank* Bank()
{
    return Window<CBank>(NpcBank);
}
inline CStore* Storage()
{
    return Window<CStore>(NpcStore);
}
inline CGuildStore* GuildStorage()
{
    return Window<CGuildStore>(NpcGuildStore);
}
inline CGuildManager* HouseManager()
{
    return Window<CGuildManager>(NpcGuildManager);
}
inline CEtinManager* Steward()
{
    return Window<CEtinManager>(NpcEtinManager);
}
inline CSheetItem* Sheet()
{
    CInterfaceMgr* mgr = Mgr();
    return mgr ? dynamic_cast<CSheetItem*>(mgr->sheetItem.get()) : nullptr;
}

// The middle of a cell of the shown bag.
inline Point BagCell(int32_t slot)
{
    return {Sheet()->x + 15 + 39 * (slot % 6) + 16, Sheet()->y + 283 + 39 * (slot / 6) + 16};
}

// The middle of a cell of a store window's current page.
inline std::function<Point()> StoreCell(std::function<CStoreWindow*()> window, int32_t cell)
{
    return [window, cell]
    {
        const CStoreWindow* w = window();
        return Point{w->x + 15 + 39 * (cell % 8) + 16, w->y + 146 + 39 * (cell / 8) + 16};
    };
}

inline Point ButtonAt(const CButton& b)
{
    return {b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
}

// The zone, the inventory, the store and guild windows' images, the NPC records of the
// dialog table (the banker's and the steward's shop kinds), and the player in the world with the
// banker and the storage keeper in sight.
inline void EnterBesideTheKeepers(testkit::PreGameDriver& d)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder images;
    mkdata::WriteStoreImages(images);
    // The Etin manager's ranking page shares its background and sort buttons with the guild dialog.
    mkdata::WriteCommunityImages(images);
    worlde2e::InstallFiles(d, images);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, "steward");
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .Do(
            "the keepers' records",
            [] { testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(*ThePlayerData); },
            [] { return TheWorldMgr->GetNpc(kKeeper) && TheWorldMgr->GetNpc(kBanker); })
        .Pause("arrival faded in", 1500);
}

// The keeper's dialog and its service button, until `opened` tells its window is there.
inline void OpenAt(testkit::PreGameDriver& d, uint32_t npcId, const std::string& what,
                   std::function<bool()> opened)
{
    servicee2e::TalkTo(d, npcId);
    servicee2e::ChooseTheService(d);
    d.WaitUntil(what, std::move(opened)).Pause("its images faded in", 400);
}

// The window's close button, until `closed`; the inventory the store windows opened is put away
// with its key, so that it no longer covers the next keeper.
inline void CloseWith(testkit::PreGameDriver& d, const std::string& what,
                      std::function<const CButton*()> button, std::function<bool()> closed)
{
    ClickAt(d, what + "'s close button", [button] { return ButtonAt(*button()); });
    d.WaitUntil(what + " closed", std::move(closed))
        .Do(
            "the inventory away: key down",
            []
            {
                if (Sheet() && Sheet()->visible)
                    testkit::PushKey(SDL_SCANCODE_I, SDLK_i, true);
            },
            [] { return !Sheet() || !Sheet()->visible; })
        .Do(
            "the inventory away: key up", [] { testkit::PushKey(SDL_SCANCODE_I, SDLK_i, false); },
            [] { return !testkit::PreGameDriver::KeyboardState(kInventoryKey); });
}

// A drag from `from` to `to`: `picked` tells a window took the press, `dropped` ends it.
inline void DragTo(testkit::PreGameDriver& d, const std::string& what, std::function<Point()> from,
                   std::function<Point()> to, std::function<bool()> picked, std::function<bool()> dropped)
{
    servicee2e::Drag(d, what, std::move(from), std::move(to), std::move(picked),
                     [dropped] { return LeftIs(0) && dropped(); });
}

// A bag item dragged onto a point; `taken` tells the window has it.
inline void DragFromBag(testkit::PreGameDriver& d, const std::string& what, int32_t slot,
                        std::function<Point()> to, std::function<bool()> taken)
{
    DragTo(
        d, what, [slot] { return BagCell(slot); }, std::move(to),
        [] { return Sheet()->PickedSlot != CSheetItem::kNothingPicked; }, std::move(taken));
}

// A click on open ground inside the guild-house portal: the player walks in, the peer leads it to
// map 51 and places the guild's keepers there.
inline void WalkThroughThePortal(testkit::PreGameDriver& d)
{
    // Just inside its near corner on the left, the corner the last talk left the player nearest to.
    const Vec3 inside(mkdata::GuildPortalX0 + 0.5f, mkdata::SpawnGroundHeight, mkdata::GuildPortalZ0 + 0.5f);
    const auto onScreen = [inside]
    {
        GfxVector3 anchor{inside.x, inside.y, inside.z}, screen{};
        TheRenderer.Project(&screen, &anchor);
        return std::pair{int32_t(screen.x), int32_t(screen.y)};
    };
    factione2e::ClickWhenSeen(
        d, "the portal's ground", onScreen,
        [onScreen]
        {
            const auto [px, py] = onScreen();
            return TheInput->GetMouseX() == px && TheInput->GetMouseY() == py;
        },
        [] { return TheWorldMgr->Control.ActionMode == ActionWalkToPoint || ThePlayerData->MapId == 51; });
    d.WaitUntil("on map 51", [] { return ThePlayerData->MapId == 51 && servicee2e::StandsInTheWorld(); })
        .WaitUntil("the guild's keepers",
                   []
                   {
                       return TheWorldMgr->GetNpc(kGuildKeeper) && TheWorldMgr->GetNpc(kHouseManager) &&
                              TheWorldMgr->GetNpc(kSteward);
                   })
        .Pause("arrival faded in", 1500);
}

} // namespace storagee2e
