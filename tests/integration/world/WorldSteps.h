#pragma once

// Steps of the suites that enter the world: the sample zone (map 1 and what it places) as loose
// files beside the pre-game driver's archive, and the way from the login window into the world
// with the first character of the list.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

#include "engine/CTextInput.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/select/FactionSteps.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/MapSamples.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "tools/mkdata/ZoneWriter.h"
#include "ui/login/CCharacterSelect.h"
#include "world/CWorldMgr.h"

namespace worlde2e
{

// Rubs out the channel's prefix the chat line opens with, one Backspace a frame until the line is
// empty (a held key repeats, so each press is released before the next).
inline void RubOutChatPrefix(testkit::PreGameDriver& d,
                             const std::string& what = "rub out the channel's prefix")
{
    d.Do(
        what, [] { testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true); },
        []
        {
            testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false);
            if (TheTextInput && TheTextInput->GetText()[0])
            {
                testkit::PushKey(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, true);
                return false;
            }
            return true;
        });
}

// The members of a sample folder as loose files beside the driver's archive.
inline void InstallFiles(testkit::PreGameDriver& d, const mkdata::DataFolder& folder)
{
    for (const auto& member : folder.Members())
    {
        const std::filesystem::path path = d.Folder() / member.path;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << member.bytes;
    }
}

inline void InstallSampleZone(testkit::PreGameDriver& d)
{
    // A player past the first tutorials: their help window would stand over the left of the view
    // at world entry and take the clicks there.
    d.SetConfig("TUTORIAL", "MOUSE", "FALSE");
    d.SetConfig("TUTORIAL", "MOVE", "FALSE");
    mkdata::DataFolder zone;
    mkdata::WriteEffects(zone);
    mkdata::WriteCombatEffects(zone);
    mkdata::WriteEntities(zone);
    mkdata::WriteScenery(zone);
    mkdata::WriteTerrain(zone);
    mkdata::WriteDungeons(zone);
    mkdata::WriteZones(zone);
    mkdata::WriteLabelIcons(zone);
    mkdata::WriteMapSamples(zone);
    InstallFiles(d, zone);
}

// The images of the game screen's bars (own, target, bottom bar, alert), for the suites that read
// the bars off the frame; without them the bars draw nothing over the world.
inline void InstallHudImages(testkit::PreGameDriver& d)
{
    mkdata::DataFolder hud;
    mkdata::WriteHudImages(hud);
    InstallFiles(d, hud);
}

// The inventory's images (each part a flat colour), for the suites that read the sheet off the frame.
inline void InstallInventoryImages(testkit::PreGameDriver& d)
{
    mkdata::DataFolder images;
    mkdata::WriteInventoryImages(images);
    InstallFiles(d, images);
}

// In the selection once it has faded in: chooses slot 0 and presses the start button (the script
// goes on while the world loads).
inline void StartSlotZero(testkit::PreGameDriver& d)
{
    createe2e::AfterFadeIn(d, "selection faded in");
    factione2e::ClickWhenSeen(
        d, "slot 0",
        [] {
            return std::pair{CCharacterSelect::PanelX() + 43 + 80, CCharacterSelect::PanelY() + 244 + 12};
        },
        [] { return CurrentSelect() && CurrentSelect()->slotButtons[0].hover != 0; });
    d.WaitUntil("slot 0 selected", [] { return CurrentSelect() && CurrentSelect()->selectedSlot == 0; });
    factione2e::ClickWhenSeen(
        d, "start",
        [] {
            return std::pair{CCharacterSelect::PanelX() + 62 + 60, CCharacterSelect::PanelY() + 527 + 20};
        },
        [] {
            return CurrentSelect() &&
                   CurrentSelect()->actionButtons[CCharacterSelect::ActionStart].hover != 0;
        });
}

// Logs in with `account`, chooses slot 0 in the selection and presses the start button.
inline void StartFirstCharacter(testkit::PreGameDriver& d, const std::string& account)
{
    createe2e::LogInToServer(d, account);
    d.WaitUntil("selection", createe2e::InSelection);
    StartSlotZero(d);
}

// The own character of the running client, if the world has one.
inline CCharacter* Own()
{
    return TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
}

// In the world, the own character loaded and standing idle.
inline bool InTheWorld()
{
    const CCharacter* own = Own();
    return ScreenState == StateWorld && own && own->Loaded && own->ActionState == CharacterAction::Idle;
}

// Where the sample zone's walker stands: the spawn point just above the ground, as script fields.
inline std::string SpawnFields()
{
    return R"("x": )" + std::to_string(mkdata::SpawnX) + R"(, "y": )" +
           std::to_string(mkdata::SpawnGroundHeight + 0.9f) + R"(, "z": )" + std::to_string(mkdata::SpawnZ);
}

// The peer's script of one walker (3001, "Walker", of `level`) logged in as `account` entering map 1
// at the spawn point; `serveWorld` are the options of the world step after its character, which
// serves until the client sends `until` (by default: steps into a portal), then runs `after` (steps,
// each followed by a comma). `inventory` is the item list the character enters with; `entered` are
// steps (each followed by a comma) sent once the walker has entered, before the world step.
inline std::string WalkerScript(std::string_view account, int userId, std::string_view session, int level,
                                std::string_view serveWorld, std::string_view inventory = "[]",
                                std::string_view until = "Char_EnterPortal", std::string_view after = "",
                                std::string_view entered = "")
{
    using createe2e::Join;
    const std::string login = createe2e::LoginSession(account, userId, session);
    const std::string id = std::to_string(userId), at = SpawnFields();
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": )",
                                   id,
                                   R"(, "session": ")",
                                   session,
                                   R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3001, "level": )",
                                   std::to_string(level),
                                   R"(, "race": 0,
            "class": 0, "sex": 0, "map": 1, "hp": 300, "name": "Walker"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3001}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3001}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, )",
                                   at,
                                   R"(}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": )",
                                   inventory,
                                   R"(}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3001, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3001, )",
                                   at,
                                   R"(}},
        )",
                                   entered,
                                   R"({"do": "serve_world", "until": ")",
                                   until,
                                   R"(", "char_id": 3001, )",
                                   serveWorld,
                                   R"(},
        )",
                                   after,
                                   R"({"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 120000, "sessions": [)", login, ", ", game, "]}"});
}

} // namespace worlde2e
