// The skill sheet in the whole client against the test peer: K opens it over the world; a click on
// the level-up button of a learned skill asks first (the sample CONFIG.INI warns), the box's OK
// sends the learn request (0x0209) with the skill and the next level, and the peer's answer raises
// the skill, after which its row offers the level after that. A quick click on a learned skill's
// icon on the third tab uses it (0x0511 with the skill's number, checked by the peer's answer).
// The character is of class 2: the sheet's tree button opens the skill tree, which closes with the
// sheet.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "shell/ConfigIni.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/UiShell.h"
#include "ui/sheets/CSheetSkill.h"
#include "ui/sheets/CSkillTree.h"
#include "world/CWorldMgr.h"

// Named: the sibling tests of this folder share its batch and have their own helpers of these names.
namespace skille2e
{

using createe2e::Join;

const char* const kSkillSession = "d2e3f405162738495a6b7c8d9eafb0c1";
constexpr uint16_t kRaised = 21; // Battle Cry, learned at level 2, on the first tab
constexpr uint16_t kMend = 47;   // a heal on the own character, on the third tab
constexpr uint8_t kMendNumber = 12;
constexpr uint8_t kSkillsKey = 37; // K

std::string SkillScript()
{
    const std::string login = createe2e::LoginSession("skilled", 83, kSkillSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 83, "session": ")",
                                   kSkillSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3401, "level": 10, "race": 0,
            "class": 2, "sex": 0, "map": 1, "hp": 300, "name": "Skilled"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3401}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3401}},
        {"do": "send", "msg": "Char_Details", "fields": {"skill_points": 6, "max_hp": 300, "exp_level": 0,
            "exp_next": 1000, "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3401, "map": 1}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3401, "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Char_Skills", "fields": {"skills": [
            {"skill_id": 21, "level": 2, "extra": 4}, {"skill_id": 47, "level": 1, "extra": 12}]}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3401, "min_skill_learns": 1,
         "learned": {"21": 4, "47": 12},
         "skills": {"12": {"skill_id": 47, "level": 1, "hp": 20, "cast_ms": 200}}},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

bool EnteredTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded && ThePlayerData &&
           ThePlayerData->FindSkillIndex(kMend) >= 0;
}

CSheetSkill* Sheet()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetSkill*>(mgr->sheetSkill.get()) : nullptr;
}

CSkillTree* Tree()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSkillTree*>(mgr->skillTree.get()) : nullptr;
}

// The shown row of a skill on the sheet's current tab, or null.
std::unique_ptr<CSheetSkill::Row> RowOf(uint16_t skillId)
{
    CSheetSkill* sheet = Sheet();
    if (!sheet || !ThePlayerData)
        return nullptr;
    for (const CSheetSkill::Row& r : CSheetSkill::ShownRows(*ThePlayerData, sheet->tab, 0))
        if (r.skill->SkillId == skillId)
            return std::make_unique<CSheetSkill::Row>(r);
    return nullptr;
}

// Screen points of a skill's level-up button and icon, of a tab and of the tree button.
std::pair<int32_t, int32_t> LevelUpOf(uint16_t skillId)
{
    const auto row = RowOf(skillId);
    return row ? std::pair{Sheet()->x + 278 + 10, Sheet()->y + 43 * row->row + 84 + 10} : std::pair{0, 0};
}
std::pair<int32_t, int32_t> IconOf(uint16_t skillId)
{
    const auto row = RowOf(skillId);
    return row ? std::pair{Sheet()->x + 46 + 16, Sheet()->y + 43 * row->row + 78 + 16} : std::pair{0, 0};
}
std::pair<int32_t, int32_t> TabPoint(int32_t t)
{
    return {Sheet()->x + 10, Sheet()->y + 100 + 62 * t};
}
bool MouseAt(std::pair<int32_t, int32_t> p)
{
    return TheInput && p.first != 0 && TheInput->GetMouseX() == p.first && TheInput->GetMouseY() == p.second;
}

int32_t LevelOf(uint16_t skillId)
{
    const int index = ThePlayerData ? ThePlayerData->FindSkillIndex(skillId) : -1;
    return index >= 0 ? ThePlayerData->Skills.GetAt(index)->Level : -1;
}

// Moves to a point that the sheet computes, presses and releases there.
void ClickAt(testkit::PreGameDriver& d, const std::string& what, std::pair<int32_t, int32_t> (*point)(),
             std::function<bool()> pressed = {})
{
    d.Do(
        "over " + what,
        [&d, point]
        {
            const auto [x, y] = point();
            d.MoveMouseNow(x, y);
        },
        [point] { return MouseAt(point()); });
    if (!pressed)
        pressed = [] { return TheInput && (TheInput->GetLeftState() == 1 || TheInput->GetLeftState() == 3); };
    d.Do(
        "press " + what, [&d] { d.MouseButtonNow(true); }, std::move(pressed));
    d.Do(
        "release " + what, [&d] { d.MouseButtonNow(false); },
        [] { return TheInput && TheInput->GetLeftState() == 0; });
}

TEST(SkillSheetE2E, LearnThroughTheBoxUseFromTheIconAndOpenTheTree)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(SkillScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    // Past the skill tutorial: its window would stand over the sheet when it opens.
    d.SetConfig("TUTORIAL", "SKILL", "FALSE");
    mkdata::DataFolder images;
    mkdata::WriteSkillImages(images);
    worlde2e::InstallFiles(d, images);
    worlde2e::StartFirstCharacter(d, "skilled");
    d.WaitUntil("in the world with the skills", EnteredTheWorld)
        .Pause("the arrival faded in", 1500)
        .PressKey(SDL_SCANCODE_K, SDLK_k, kSkillsKey, [] { return Sheet() && Sheet()->visible; })
        .WaitUntil("Battle Cry offers level 3",
                   []
                   {
                       const auto row = RowOf(kRaised);
                       return WarningMsg && row && row->canLearn && row->next && row->next->Value0 == 3;
                   });
    ClickAt(
        d, "Battle Cry's level-up button", [] { return LevelUpOf(kRaised); },
        [] { return Sheet()->messageBox != nullptr; });
    d.Do(
        "nothing sent before the box's answer", [] {},
        [&peer] { return peer.Received("Skill_Learn").empty(); });
    ClickAt(d, "the box's OK",
            [] {
                return std::pair{CMessageBox::CornerX() + 80, CMessageBox::CornerY() + 126};
            });
    d.WaitUntil("the answer raised Battle Cry; its row offers level 4",
                []
                {
                    const auto row = RowOf(kRaised);
                    return LevelOf(kRaised) == 3 && ThePlayerData->SkillPoints == 5 && row && row->next &&
                           row->next->Value0 == 4 && !Sheet()->messageBox;
                });
    ClickAt(
        d, "the third tab", [] { return TabPoint(2); }, [] { return Sheet()->tab == 2; });
    d.WaitUntil("Mend listed", [] { return RowOf(kMend) != nullptr; });
    ClickAt(
        d, "Mend's icon", [] { return IconOf(kMend); },
        [] { return Sheet()->draggedRow != CSheetSkill::kNoRow; });
    d.WaitUntil("the use sent and answered",
                [&peer] {
                    return !peer.Received("Skill_Use").empty() && Sheet()->draggedRow == CSheetSkill::kNoRow;
                });
    ClickAt(d, "the tree button", [] { return std::pair{Sheet()->x + 85 + 30, Sheet()->y + 42 + 12}; });
    d.WaitUntil("the tree shown", [] { return Tree() && Tree()->visible; });
    d.PressKey(SDL_SCANCODE_K, SDLK_k, kSkillsKey,
               [] { return !Sheet()->visible && Tree() && !Tree()->visible; })
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return !peer.Received("Char_EnterPortal").empty(); })
        .End();
    EXPECT_TRUE(d.Run(2250)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    const auto learns = peer.Received("Skill_Learn");
    ASSERT_EQ(learns.size(), 1u) << peer.LogText();
    EXPECT_EQ(learns[0].Int("skill_id"), kRaised);
    EXPECT_EQ(learns[0].Int("level"), 3);
    const auto uses = peer.Received("Skill_Use");
    ASSERT_EQ(uses.size(), 1u) << peer.LogText();
    EXPECT_EQ(uses[0].Int("skill"), kMendNumber);
    EXPECT_EQ(uses[0].Int("target"), 0);
    EXPECT_EQ(peer.LogText().find("error"), std::string::npos) << peer.LogText();
}

} // namespace skille2e
