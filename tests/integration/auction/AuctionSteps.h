#pragma once

// What the auction house runs share: the player of the sample zone beside the auctioneer, whose
// offers, own lists, claims and interest list the test peer serves; the window found, its controls
// by their places, and the auctioneer's dialog opened until the window shows.
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/sys/Clock.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/services/ServiceSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/QuestTableKit.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/trade/CAuction.h"

namespace auctione2e
{

using servicee2e::Point;

constexpr uint32_t kAuctioneer = 6064;
const char* const kSession = "c3d4e5f60718293a4b5c6d7e8f90a1b2";

// The runs' calendar time (1 December 2026, 12:00 UTC): the offers and claims end weeks later, and
// a claim whose time is up would leave its list as the claims tab draws it.
constexpr int64_t kNow = 1796126400;

// The times are the server's local time: the runs pin the zone so that they read alike anywhere.
inline void PinTimeZone()
{
    setenv("TZ", "UTC0", 1);
    tzset();
}

inline std::string Num(float v)
{
    return std::to_string(v);
}

// A session of a player standing beside the auctioneer, holding `inventory`, whose house the peer
// serves with `auctioneer` (the peer's auctioneer settings, JSON).
inline std::string Script(const std::string& auctioneer, const std::string& inventory = "[]")
{
    using createe2e::Join;
    const std::string x = Num(mkdata::SpawnX), z = Num(mkdata::SpawnZ),
                      y = Num(mkdata::SpawnGroundHeight + 0.9f);
    const std::string position = R"("x": )" + x + R"(, "y": )" + y + R"(, "z": )" + z;
    const std::string login = createe2e::LoginSession("bidder", 85, kSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 85, "session": ")",
                                   kSession,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3007, "level": 20, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Bidder"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3007}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3007}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "money": 500000, )",
                                   position,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory,
                                   R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3007, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3007, )",
                                   position,
                                   R"(}},
        {"do": "serve_world", "forever": true, "char_id": 3007, "items": {"inventory": )",
                                   inventory,
                                   R"(},
         "npcs": [{"npc_id": 6064, "kind": 1, "type_id": )",
                                   std::to_string(mkdata::kAuctionNpc),
                                   R"(, "x": )",
                                   Num(mkdata::SpawnX - 3.0f),
                                   R"(, "y": )",
                                   Num(mkdata::SpawnGroundHeight),
                                   R"(, "z": )",
                                   Num(mkdata::SpawnZ + 8.0f),
                                   R"(, "direction": 180}],
         "auctioneer": )",
                                   auctioneer,
                                   R"(}]})"});
    return Join({R"({"timeout_ms": 90000, "sessions": [)", login, ", ", game, "]}"});
}

inline CAuction* House()
{
    CInterfaceMgr* mgr = servicee2e::Mgr();
    return mgr ? dynamic_cast<CAuction*>(mgr->Npc(NpcAuction)) : nullptr;
}

// A place of the window (x, y from its corner).
inline Point At(int32_t dx, int32_t dy)
{
    return Point{House()->x + dx, House()->y + dy};
}

// The middle of a button of the window or its pages.
inline Point Middle(const CButton& b)
{
    return Point{b.screenX + b.hitWidth / 2, b.screenY + b.hitHeight / 2};
}

// In the world beside the auctioneer, with the auction images installed.
inline void InWorld(testkit::PreGameDriver& d, const std::string& character)
{
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallInventoryImages(d);
    mkdata::DataFolder images;
    mkdata::WriteAuctionImages(images);
    worlde2e::InstallFiles(d, images);
    d.SetConfig("TUTORIAL", "ITEM", "FALSE");
    worlde2e::StartFirstCharacter(d, character);
    d.WaitUntil("in the world", servicee2e::StandsInTheWorld)
        .Do(
            "the auctioneer's record",
            []
            {
                // The driver's install holds the plain sample NPC table; the program's data folder
                // holds the dialog's table, whose auctioneer leads to the house, read here in its
                // place.
                testkit::QuestTableKit(mkdata::NpcDialogTable()).Load(*ThePlayerData);
            },
            [] { return TheWorldMgr->GetNpc(kAuctioneer) != nullptr; })
        .Pause("arrival faded in", 1500);
}

// The auctioneer's dialog and its button to the house, until the window shows its search tab
// and the player's own offers and bids are in.
inline void OpenTheHouse(testkit::PreGameDriver& d)
{
    servicee2e::TalkTo(d, kAuctioneer);
    servicee2e::ChooseTheService(d);
    d.WaitUntil("the auction house on its search tab",
                [] { return House() && House()->currentTab == 0 && House()->searchPage != nullptr; })
        .Pause("its buttons faded in, the throttle of its start past", 800);
}

// The one button of a result box.
inline void CloseTheResultBox(testkit::PreGameDriver& d)
{
    d.Pause("the box faded in", 400);
    servicee2e::ClickAt(d, "the result box's button",
                        [] {
                            return Point{CMessageBox::CornerX() + 95 + 10, CMessageBox::CornerY() + 114 + 5};
                        });
    d.WaitUntil("the box closed", [] { return House()->messageBox == nullptr; });
}

} // namespace auctione2e
