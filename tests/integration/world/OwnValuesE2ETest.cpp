// The own character's values in the whole client against the test peer: after the world entry the
// server sends the learned skills, an active effect and the quick-slot layout; they land in the
// player data with the stats they add. An attack on the listed monster kills it: the experience
// and a level-up follow, and the level-up raises the class's main stat; the status sheet's panel
// spends the new stat points on STR and the server's answer raises it, and the action sheet's sit
// action asks for the sitting motion. A potion dropped on the main quick bar's second page is used
// by key 1. The potion slot's key uses the draught it holds; the revolver's second page is chosen
// by Alt+2, R uses its skill and the chain turns on the peer's confirmation. Ending the program
// saves the layout (with the item) before it logs out, and the peer checks that the skills come
// back as skill ids.
// Around them other players change by their state codes: one mounts and rides past, one drives a
// two-seat vehicle with a passenger (whose entry names the driver); then the rider gets off, one
// turns into an NPC model and one into a monster, and they come back.
// The game screen's bars follow along: the own bars show the values of the details, the bottom
// bar's strip moves with the level-up and with an experience change, the server's scout report
// shows beside the target bar and fades, and in the contested map 68 the server's alert list opens
// the invasion alert, which closes itself when the list empties. Last, the options window's
// graphics page switches the screen to 800 x 600, and the bottom bar is built anew for it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actors/models/CMonsterModel.h"
#include "app/CScreenMachine.h"
#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/KeyCodes.h"
#include "platform/sys/Clock.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "tests/integration/create/CreateSteps.h"
#include "tests/integration/world/MenuSteps.h"
#include "tests/integration/world/WorldSteps.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/PreGameDriver.h"
#include "tests/kit/SdlInputEvents.h"
#include "tools/mkdata/HudImages.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/IQuickSlotBar.h"
#include "ui/hud/CAttackAlert.h"
#include "ui/hud/CExp.h"
#include "ui/hud/CRevolverSlot.h"
#include "ui/hud/CStatusInfoBar.h"
#include "ui/hud/CStatusMiniBar.h"
#include "ui/hud/HudBars.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "ui/sheets/CSheetOption.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/sheets/CSheetSub.h"
#include "world/CWorldMgr.h"

namespace
{

using createe2e::Join;

const char* const kValuesSession = "b0c1d2e3f405162738495a6b7c8d9eaf";
constexpr uint32_t kMonsterId = 5001;
// The other players: a rider, a driver of a two-seat vehicle and its passenger, and two that
// change shape (the second into the sample monster record 9).
constexpr uint32_t kRider = 3201, kDriver = 3202, kPassenger = 3203, kNpcShape = 3204, kMonsterShape = 3205;
constexpr int32_t kShapeMonster = 9;
constexpr uint8_t kOptionsKey = 24; // O

std::string ValuesScript()
{
    const std::string login = createe2e::LoginSession("valued", 81, kValuesSession);
    const std::string game = Join({R"({"port": "game", "steps": [
        {"do": "game_login", "mode": 3, "fields": {"user_id": 81, "session": ")",
                                   kValuesSession, R"("}},
        {"do": "send", "msg": "Char_SelectCountry", "fields": {"faction": 0, "second": 0}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 0, "char_id": 3101, "level": 10, "race": 0,
            "class": 0, "sex": 0, "map": 68, "str": 20, "dex": 15, "hp": 300, "mp": 50, "sp": 100,
            "name": "Valued"}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 1}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 2}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 3}},
        {"do": "send", "msg": "Char_ListEntry", "fields": {"slot": 4}},
        {"do": "expect", "msg": "Char_Select", "skip": "*", "fields": {"char_id": 3101}},
        {"do": "send", "msg": "Char_Select", "fields": {"result": 0, "char_id": 3101}},
        {"do": "send", "msg": "Char_Details", "fields": {"max_hp": 300, "max_mp": 200, "max_sp": 100,
            "exp_level": 0, "exp_next": 1000,
            "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Char_Inventory", "fields": {"items": [
            {"bag": 1, "slot": 3, "type": 101, "type_id": 2, "count": 5},
            {"bag": 1, "slot": 0, "type": 41, "type_id": 2, "count": 3}]}},
        {"do": "send", "msg": "Char_SetZone", "fields": {"object_id": 3101, "map": 68}},
        {"do": "expect", "msg": "Zone_CharEnter", "skip": "*"},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3101, "x": 512.0, "y": 4.9, "z": 512.0}},
        {"do": "send", "msg": "Char_Skills", "fields": {"skills": [
            {"skill_id": 21, "level": 2, "extra": 1}, {"skill_id": 22, "level": 1, "extra": 1},
            {"skill_id": 25, "level": 1, "extra": 1}, {"skill_id": 1, "level": 1, "extra": 2}]}},
        {"do": "send", "msg": "Char_ActiveBuffs", "fields": {"buffs": [
            {"key": 1, "skill_id": 22, "level": 1, "remaining": 600},
            {"key": 2, "skill_id": 12, "level": 1, "remaining": 20}]}},
        {"do": "send", "msg": "Char_QuickSlots", "fields": {"slots": [
            {"bar": 0, "position": 0, "bag": 100, "slot": 21},
            {"bar": 0, "position": 1, "bag": 100, "slot": 22},
            {"bar": 10, "position": 0, "bag": 100, "slot": 25},
            {"bar": 11, "position": 0, "bag": 100, "slot": 1},
            {"bar": 11, "position": 1, "bag": 101, "slot": 3},
            {"bar": 100, "position": 0, "bag": 1, "slot": 0},
            {"bar": 21, "position": 0, "bag": 255, "slot": 0}]}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3201, "entry": 1, "x": 506.0, "y": 4.9, "z": 520.0}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3202, "entry": 1, "x": 516.0, "y": 4.9, "z": 520.0}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3203, "entry": 1, "x": 516.0, "y": 4.9, "z": 520.0,
            "transform": 3202}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3204, "entry": 1, "x": 509.0, "y": 4.9, "z": 516.0}},
        {"do": "send", "msg": "Zone_CharEnter", "fields": {"char_id": 3205, "entry": 1, "x": 515.0, "y": 4.9, "z": 516.0}},
        {"do": "send", "msg": "Char_State", "fields": {"char_id": 3201, "state": 14}},
        {"do": "send", "msg": "Char_State", "fields": {"char_id": 3202, "state": 15}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3101, "min_kills": 1,
         "items": {"inventory": [{"bag": 1, "slot": 3, "type": 101, "type_id": 2, "count": 5},
                                  {"bag": 1, "slot": 0, "type": 41, "type_id": 2, "count": 3}]},
         "kills": [{"mob_id": 5001, "exp": 1500, "level": 11, "stat_points": 5, "skill_points": 3,
                    "exp_level": 1000, "exp_next": 3000}],
         "walkers": [{"char_id": 3201, "path": [[506.0, 4.9, 520.0], [506.0, 4.9, 534.0]]}],
         "skills": {"2": {"skill_id": 1, "level": 1, "cast_ms": 400}}},
        {"do": "send", "msg": "Char_State", "fields": {"char_id": 3201, "state": 0}},
        {"do": "send", "msg": "Char_State", "fields": {"char_id": 3204, "state": 4}},
        {"do": "send", "msg": "Char_MotionState", "fields": {"char_id": 3205, "state": 102, "value": 9}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3101},
        {"do": "send", "msg": "Char_State", "fields": {"char_id": 3204, "state": 0}},
        {"do": "send", "msg": "Char_MotionState", "fields": {"char_id": 3205, "state": 0, "value": 0}},
        {"do": "send", "msg": "Char_ExpChange", "fields": {"change": 500}},
        {"do": "send", "msg": "Char_0558", "fields": {"target": 2, "value1": 14, "value2": 1}},
        {"do": "send", "msg": "AttackAlert_List", "fields": {"count": 1, "alerts": [
            {"key": 1, "state": 102, "value1": 10, "value2": 100}]}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3101},
        {"do": "send", "msg": "AttackAlert_List", "fields": {"count": 0, "alerts": []}},
        {"do": "serve_world", "until": "Char_EnterPortal", "char_id": 3101},
        {"do": "expect", "msg": "Char_QuickSlots", "skip": "*", "fields": {"count": 8,
            "slots.0.bag": 100, "slots.0.slot": 21, "slots.1.bag": 100, "slots.1.slot": 22,
            "slots.2.bar": 1, "slots.2.position": 0, "slots.2.bag": 1, "slots.2.slot": 3,
            "slots.3.bar": 10, "slots.3.bag": 100, "slots.3.slot": 25, "slots.4.bar": 11, "slots.4.slot": 1,
            "slots.5.bar": 11, "slots.5.bag": 101, "slots.5.slot": 3, "slots.6.bar": 100, "slots.6.bag": 1,
            "slots.6.slot": 0, "slots.7.bar": 22, "slots.7.bag": 255}},
        {"do": "expect", "msg": "Char_Logout", "skip": "*"},
        {"do": "hold"}]})"});
    return Join({R"({"timeout_ms": 60000, "sessions": [)", login, ", ", game, "]}"});
}

CCharacter* Other(uint32_t id)
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(id) : nullptr;
}

// A vehicle model of the kind asked for, its body loaded.
bool OnVehicle(uint32_t id, uint8_t kind)
{
    const CCharacter* c = Other(id);
    return c && c->VehicleKind == kind && c->VehicleModel && c->VehicleModel->Model() &&
           c->VehicleModel->Model()->IsReady();
}

// The rider has moved off its place on its running mount; the passenger has joined its driver.
bool RidingWithPassenger()
{
    const CCharacter* rider = Other(kRider);
    const CCharacter* driver = Other(kDriver);
    const CCharacter* passenger = Other(kPassenger);
    if (!OnVehicle(kRider, 1) || !OnVehicle(kDriver, 2) || !passenger || rider->Position[2] < 522.0f)
        return false;
    return passenger->DriverId == kDriver && driver->PassengerId == kPassenger &&
           rider->VehicleModel->Motion == CMonster::MotionRun;
}

bool ShapesChanged()
{
    const CCharacter* rider = Other(kRider);
    const CCharacter* npc = Other(kNpcShape);
    const CCharacter* monster = Other(kMonsterShape);
    return rider && rider->VehicleKind == 0 && !rider->VehicleModel && npc && npc->VehicleModel &&
           npc->VehicleModel->ModelList == 1 && npc->VehicleModel->ModelIndex == 2 && monster &&
           monster->VehicleModel && monster->VehicleModel->MonsterId == kShapeMonster;
}

bool ShapesBack()
{
    const CCharacter* npc = Other(kNpcShape);
    const CCharacter* monster = Other(kMonsterShape);
    return npc && !npc->VehicleModel && monster && !monster->VehicleModel;
}

bool EnteredTheWorld()
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    return ScreenState == StateWorld && own && own->Loaded;
}

bool SlotsArrived()
{
    return ThePlayerData && ThePlayerData->ActiveEffects.GetCount() == 2 &&
           ThePlayerData->RevolverSlots[0][0].Used && ThePlayerData->PotionSlots[0].Used;
}

// The second effect's icon in the row of active effects (skill 12, of a type the player may end).
std::pair<int32_t, int32_t> SecondEffectIcon()
{
    return {ScreenWidth / 2 - 130 + 40 + 16, 60 + 16};
}

// The main quick bar and the middle of its first cell.
IQuickSlotBar* MainQuickBar()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<IQuickSlotBar*>(mgr->quickSlot.get()) : nullptr;
}
std::pair<int32_t, int32_t> FirstCell()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    const CWindow* bar = mgr ? mgr->quickSlot.get() : nullptr;
    return bar ? std::pair{bar->x + 30 + 16, bar->y + 10 + 16} : std::pair{0, 0};
}

// The place in the skill list that a slot entry names, read back as the skill's id.
uint16_t SkillAt(CPlayerData& pd, uint16_t place)
{
    const SKILL_DATA* skill = place < pd.Skills.GetCount() ? pd.Skills.GetAt(place) : nullptr;
    return skill ? skill->SkillId : 0;
}

// The game screen's bars as the last frame drew them, read pixel by pixel against the colours of
// the sample images.
uint32_t FramePixel(int32_t x, int32_t y)
{
    return testkit::PreGameDriver::Pixel(x, y) & 0xFFFFFF;
}

constexpr uint32_t Rgb(uint32_t argb)
{
    return argb & 0xFFFFFF;
}

const CWindow* HudWindow(std::unique_ptr<CWindow> CInterfaceMgr::*member)
{
    const CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? (mgr->*member).get() : nullptr;
}

// The details' maxima over the list entry's values: HP 300 of 300 and SP 100 of 100 fill their
// 128 pixels, MP 50 of 200 fills 32.
bool OwnBarsShowTheDetails()
{
    const CWindow* bars = HudWindow(&CInterfaceMgr::statusMiniBar);
    if (!bars)
        return false;
    const int32_t left = bars->x + 70;
    return FramePixel(left + 127, bars->y + 46) == Rgb(mkdata::kHudHpColour) &&
           FramePixel(left + 31, bars->y + 62) == Rgb(mkdata::kHudMpColour) &&
           FramePixel(left + 32, bars->y + 62) == Rgb(mkdata::kHudStatsPanelColour) &&
           FramePixel(left + 127, bars->y + 78) == Rgb(mkdata::kHudSpColour);
}

// The bottom bar's experience strip (512 pixels long in the layouts up to 1024 pixels wide) ends
// after `width` pixels: read along its middle row where the bar's layout puts it.
bool StripEndsAt(int32_t width)
{
    const auto* bar = dynamic_cast<const CExp*>(HudWindow(&CInterfaceMgr::exp));
    if (!bar)
        return false;
    const CExp::Geometry g = bar->Layout();
    const int32_t left = g.fillX, y = g.fillY + g.fillHeight / 2;
    return FramePixel(left + width - 1, y) == Rgb(mkdata::kHudExpFillColour) &&
           FramePixel(left + width + 1, y) != Rgb(mkdata::kHudExpFillColour);
}

// The scout panel beside the target bar (feature 64) or under it, drawn opaque.
bool ScoutPanelShown()
{
    const CWindow* bar = HudWindow(&CInterfaceMgr::statusInfoBar);
    if (!bar)
        return false;
    int32_t px = bar->x + 32, py = bar->y + 47;
    if (FeatureDefined(Feature::TargetNotice))
        px = bar->x + bar->width < ScreenWidth - 163 ? bar->x + bar->width + 5 : bar->x - 163, py = bar->y;
    else if (bar->y >= ScreenHeight - 113)
        py = bar->y - 64;
    return FramePixel(px + 200, py + 10) == Rgb(mkdata::kHudScoutColour);
}

// The alert for the right side (state 2, faction 0 invaded): icon A under the left emblem, icon C
// under the right one.
bool AlertShowsTheRightSide()
{
    const CWindow* alert = HudWindow(&CInterfaceMgr::attackAlert);
    return alert && alert->visible &&
           FramePixel(alert->x + 29 + 16, alert->y + 55 + 16) == Rgb(mkdata::kHudAlertIconColours[0]) &&
           FramePixel(alert->x + 82 + 16, alert->y + 54 + 16) == Rgb(mkdata::kHudAlertIconColours[2]);
}

CRevolverSlot* Revolver()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CRevolverSlot*>(mgr->revolverSlot.get()) : nullptr;
}

bool KeyDown(uint8_t code)
{
    return TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyDown(code);
}

// The options window as the manager holds it, and the mouse on a point of the screen.
CSheetOption* Options()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetOption*>(mgr->OptionsWindow()) : nullptr;
}

template <class Point> std::function<bool()> MouseAt(Point point)
{
    return [point]
    {
        const auto [x, y] = point();
        return TheInput && TheInput->GetMouseX() == x && TheInput->GetMouseY() == y;
    };
}

// The options key, the menu's graphics button (the menu lies on the window itself, the pages
// beside it on their panel), 800 x 600 from the resolution list and OK.
void ChooseSmallScreen(testkit::PreGameDriver& d)
{
    d.PressKey(SDL_SCANCODE_O, SDLK_o, kOptionsKey);
    d.WaitUntil("options shown", menue2e::OptionsShown);
    factione2e::ClickWhenSeen(
        d, "the graphics button",
        []
        {
            const CSheetOption* o = Options();
            return std::pair{o->x + 64 + 60, o->y + 77 + 10};
        },
        [] { return Options()->MenuButtons[0].hover != 0; });
    d.WaitUntil("the graphics page", [] { return Options()->Page == CSheetOption::PageGraphics; });
    const auto box = [] { return std::pair{Options()->PanelX + 100, Options()->PanelY + 90}; };
    factione2e::ClickWhenSeen(d, "the resolution box", box, MouseAt(box));
    d.WaitUntil("the list open", [] { return Options()->ResolutionListOpen; });
    const auto small = [] {
        return std::pair{Options()->PanelX + 100, Options()->PanelY + 105 + 15 * FindResolutionEntry(0) + 7};
    };
    factione2e::ClickWhenSeen(d, "800 x 600", small, MouseAt(small));
    d.WaitUntil("800 x 600 chosen",
                [] { return Options()->Working.Resolution == 0 && !Options()->ResolutionListOpen; });
    factione2e::ClickWhenSeen(
        d, "OK",
        []
        {
            const CSheetOption* o = Options();
            const CButton& ok = o->PageButtons[0];
            return std::pair{o->PanelX + ok.offsetX + 30, o->PanelY + ok.offsetY + 12};
        },
        [] { return Options()->PageButtons[0].hover != 0; });
}

// What the player data holds of the arrival, read inside the running client.
// The status sheet the program made, and the mouse over a point of it (from its corner).
CSheetStatus* StatusSheet()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetStatus*>(mgr->sheetStatus.get()) : nullptr;
}
CSheetSub* ActionSheet()
{
    CInterfaceMgr* mgr = CurrentInterfaceMgr();
    return mgr ? dynamic_cast<CSheetSub*>(mgr->sheetSub.get()) : nullptr;
}
void MoveOverWindow(testkit::PreGameDriver& d, const CWindow* w, int32_t dx, int32_t dy)
{
    if (w)
        d.MoveMouseNow(w->x + dx, w->y + dy);
}
bool MouseOverWindow(const CWindow* w, int32_t dx, int32_t dy)
{
    return w && TheInput && TheInput->GetMouseX() == w->x + dx && TheInput->GetMouseY() == w->y + dy;
}
void MoveOverSheet(testkit::PreGameDriver& d, int32_t dx, int32_t dy)
{
    if (const CSheetStatus* sheet = StatusSheet())
        d.MoveMouseNow(sheet->x + dx, sheet->y + dy);
}
bool MouseOverSheet(int32_t dx, int32_t dy)
{
    const CSheetStatus* sheet = StatusSheet();
    return sheet && TheInput && TheInput->GetMouseX() == sheet->x + dx &&
           TheInput->GetMouseY() == sheet->y + dy;
}
bool LeftState(int32_t state)
{
    return TheInput && TheInput->GetLeftState() == state;
}

struct Seen
{
    std::vector<uint16_t> skillIds; // the learned ones (the selection listed the learnable ones before)
    uint16_t barSkills[2] = {}, revolverSkill = 0;
    int32_t revolverAtRequest = -1; // the revolver's current entry when its request went out
    int32_t bonusStr = 0, bonusDex = 0, attackBonus = 0, ability15 = 0;
    int32_t strBefore = 0, strAfter = 0;
    uint32_t effectLeft = 0, effectLeftLater = 0;
    uint32_t levelAfter = 0, expAfter = 0;
    // The game screen's bars the program installed, and the bottom bar's percentage then.
    bool realBars = false;
    std::string expPercent;
    // The scout report's arrival and the frame it was gone; the invasion state with the alert open.
    uint32_t scoutStart = 0, scoutGone = 0;
    uint8_t alertState = 0;
    // The bottom bar after the options window changed the screen: its layout and place, the
    // frame's size.
    int32_t smallLayout = -1, smallX = -1;
    uint32_t frameWidth = 0, frameHeight = 0;
};

TEST(OwnValuesE2E, SkillsBuffAndSlotsArriveAKillLevelsUpAndTheLayoutIsSavedBySkillIds)
{
    testkit::PeerLauncher peer;
    ASSERT_TRUE(peer.Start(ValuesScript())) << peer.LastError();
    testkit::PreGameDriver d(peer.Address());
    worlde2e::InstallSampleZone(d);
    worlde2e::InstallHudImages(d);
    worlde2e::StartFirstCharacter(d, "valued");
    d.WaitUntil("in the world", EnteredTheWorld);

    auto seen = std::make_shared<Seen>();
    auto dropped = std::make_shared<int32_t>(-1);
    d.WaitUntil("skills, effect and slots arrived", SlotsArrived)
        .WaitUntil("the own bars show the details", OwnBarsShowTheDetails)
        .Do("the arrival read",
            [seen]
            {
                CPlayerData& pd = *ThePlayerData;
                for (int i = 0; i < pd.Skills.GetCount(); ++i)
                    if (pd.Skills.GetAt(i)->Slot == 1)
                        seen->skillIds.push_back(pd.Skills.GetAt(i)->SkillId);
                seen->barSkills[0] = SkillAt(pd, pd.QuickSlots[0][0].Slot);
                seen->barSkills[1] = SkillAt(pd, pd.QuickSlots[0][1].Slot);
                seen->revolverSkill = SkillAt(pd, pd.RevolverSlots[0][0].Slot);
                seen->bonusStr = pd.BonusSTR;
                seen->bonusDex = pd.BonusDEX;
                seen->attackBonus = pd.AttackBonus;
                seen->ability15 = pd.Ability15Bonus;
                seen->strBefore = pd.STR;
                seen->effectLeft = pd.ActiveEffects.Lookup(2)->Remaining;
            })
        .Do(
            "over the second effect",
            [&d] { d.MoveMouseNow(SecondEffectIcon().first, SecondEffectIcon().second); },
            []
            {
                return TheInput && TheInput->GetMouseX() == SecondEffectIcon().first &&
                       TheInput->GetMouseY() == SecondEffectIcon().second;
            })
        .Do(
            "right press on the effect",
            [] {
                testkit::PushMouseButton(SDL_BUTTON_RIGHT, true, SecondEffectIcon().first,
                                         SecondEffectIcon().second);
            },
            [&peer] { return !peer.Received("Skill_Use").empty(); })
        .Do(
            "right release",
            [] {
                testkit::PushMouseButton(SDL_BUTTON_RIGHT, false, SecondEffectIcon().first,
                                         SecondEffectIcon().second);
            },
            [seen]
            {
                seen->effectLeftLater = ThePlayerData->ActiveEffects.Lookup(2)->Remaining;
                return TheInput && TheInput->GetRightState() == CInput::Idle;
            })
        // The potion slot's key: the peer takes one draught from the stack. The draught's cooldown
        // group (2) is not the potion's that key 1 uses below: a running group refuses its items.
        .Do(
            "the pointer off the windows", [&d] { d.MoveMouseNow(512, 420); },
            [] { return TheInput && TheInput->GetMouseX() == 512; })
        // The request to end the effect closed the action-reply gate; an item use asked for before
        // the gate opens again (its answer, or a second on the clock) goes nowhere, as a player's
        // key press would, so the key waits for it.
        .WaitUntil("the action-reply gate open",
                   [] { return TollanNet_CheckReply(platform::GetTickCount()) != 0; })
        .PressKey(SDL_SCANCODE_Z, SDLK_z, KeyCode::Z, [&peer] { return !peer.Received("Item_Use").empty(); })
        .WaitUntil("a draught used", [] { return ThePlayerData->Bags[1][0].Count == 2; })
        // Left Alt and 2 turn the revolver to its second page; R uses its first entry, and the chain
        // turns once the peer confirms the skill.
        .Do(
            "left Alt down", [] { testkit::PushKey(SDL_SCANCODE_LALT, SDLK_LALT, true); },
            [] { return KeyDown(KeyCode::LMenu); })
        .PressKey(SDL_SCANCODE_2, SDLK_2, 0x03, [] { return Revolver() && Revolver()->page == 1; })
        .Do(
            "left Alt up", [] { testkit::PushKey(SDL_SCANCODE_LALT, SDLK_LALT, false); },
            [] { return !KeyDown(KeyCode::LMenu); })
        .PressKey(SDL_SCANCODE_R, SDLK_r, 0x13,
                  [&peer, seen]
                  {
                      const auto sent = peer.Received("Skill_Use");
                      if (sent.empty() || sent.back().Int("skill") != 2)
                          return false;
                      seen->revolverAtRequest = Revolver()->current;
                      return true;
                  })
        .WaitUntil("the revolver turned on the confirmation", [] { return Revolver()->current == 1; })
        .Do(
            "the monster attacked", [] { SendAttack_Mob(kMonsterId); },
            [] { return ThePlayerData->Level == 11; })
        .Do("after the level-up",
            [seen]
            {
                seen->strAfter = ThePlayerData->STR;
                seen->levelAfter = ThePlayerData->Level;
                seen->expAfter = ThePlayerData->Exp;
                const CInterfaceMgr* mgr = CurrentInterfaceMgr();
                seen->realBars = mgr && dynamic_cast<CExp*>(mgr->exp.get()) &&
                                 dynamic_cast<CStatusMiniBar*>(mgr->statusMiniBar.get()) &&
                                 dynamic_cast<CStatusInfoBar*>(mgr->statusInfoBar.get());
                char text[32];
                hudbars::FormatExpPercent(text, sizeof(text), ThePlayerData->Exp,
                                          ThePlayerData->ExpLevelStart, ThePlayerData->ExpLevelEnd);
                seen->expPercent = text;
            })
        // The status sheet: open (the level-up opens it while its tutorial runs, else T does), its
        // tab turns to the stat point panel, STR's plus held spends the five points of the
        // level-up, OK sends them and the answer raises STR; T closes it again.
        .Do(
            "the status sheet shown",
            []
            {
                if (StatusSheet() && !StatusSheet()->visible)
                    testkit::PushKey(SDL_SCANCODE_T, SDLK_t, true);
            },
            [] { return StatusSheet() && StatusSheet()->visible; })
        .Do(
            "T up", [] { testkit::PushKey(SDL_SCANCODE_T, SDLK_t, false); },
            [] { return TheInput && TheInput->Keyboard() && !TheInput->Keyboard()->IsKeyDown(20); })
        .Do(
            "over the panel tab", [&d] { MoveOverSheet(d, 10, 200); }, [] { return MouseOverSheet(10, 200); })
        .Do(
            "tab pressed", [&d] { d.MouseButtonNow(true); }, [] { return LeftState(CInput::Held); })
        .Do(
            "tab released", [&d] { d.MouseButtonNow(false); },
            [] { return LeftState(CInput::Idle) && StatusSheet()->panelMode == 1; })
        .Do(
            "over STR's plus", [&d] { MoveOverSheet(d, 98 - CSheetStatus::kPanelWidth, 138); },
            [] { return MouseOverSheet(98 - CSheetStatus::kPanelWidth, 138); })
        .Do(
            "plus held until the points are pending", [&d] { d.MouseButtonNow(true); },
            [] { return StatusSheet()->remaining == 0; })
        .Do(
            "plus released", [&d] { d.MouseButtonNow(false); }, [] { return LeftState(CInput::Idle); })
        .Do(
            "over OK", [&d] { MoveOverSheet(d, 39 - CSheetStatus::kPanelWidth, 274); },
            [] { return MouseOverSheet(39 - CSheetStatus::kPanelWidth, 274); })
        .Do(
            "OK pressed", [&d] { d.MouseButtonNow(true); }, [] { return LeftState(CInput::Held); })
        .Do(
            "OK released: the points sent and answered", [&d] { d.MouseButtonNow(false); },
            [seen]
            {
                return LeftState(CInput::Idle) && ThePlayerData->StatPoints == 0 &&
                       ThePlayerData->STR == seen->strAfter + 5;
            })
        .PressKey(SDL_SCANCODE_T, SDLK_t, 20, [] { return !StatusSheet()->visible; })
        // The basic-action sheet: B opens it, a quick click on its first action (sit) makes the
        // world ask the server for the sitting motion; B closes it again.
        .PressKey(SDL_SCANCODE_B, SDLK_b, 48, [] { return ActionSheet() && ActionSheet()->visible; })
        .Do(
            "over the sit action", [&d] { MoveOverWindow(d, ActionSheet(), 62, 74); },
            [] { return MouseOverWindow(ActionSheet(), 62, 74); })
        .Do(
            "sit pressed", [&d] { d.MouseButtonNow(true); }, [] { return ActionSheet()->dragSource == 0; })
        .Do(
            "sit released: the sitting motion asked for", [&d] { d.MouseButtonNow(false); },
            [&peer] { return LeftState(CInput::Idle) && !peer.Received("Char_Motion").empty(); })
        .PressKey(SDL_SCANCODE_B, SDLK_b, 48, [] { return !ActionSheet()->visible; })
        .WaitUntil("the strip at a quarter of the new level", [] { return StripEndsAt(128); })
        // The main quick bar: "=" turns it to page 2; an item released over its first cell is
        // offered to it as the drag-and-drop step offers the inventory's dragged item; key 1 uses
        // it and the server answers with the stack one smaller.
        .PressKey(SDL_SCANCODE_EQUALS, SDLK_EQUALS, 13, [] { return ThePlayerData->QuickSlotPage == 1; })
        .Do(
            "over the bar's first cell", [&d] { d.MoveMouseNow(FirstCell().first, FirstCell().second); },
            [] { return TheInput && TheInput->GetMouseX() == FirstCell().first; })
        .Do(
            "pressed", [&d] { d.MouseButtonNow(true); },
            [] { return TheInput && TheInput->GetLeftState() == CInput::Held; })
        .Do(
            "released: the item dropped on the cell", [&d] { d.MouseButtonNow(false); },
            [dropped]
            {
                if (*dropped < 0 && TheInput && TheInput->GetLeftState() == CInput::Released)
                    if (auto* bar = MainQuickBar())
                        *dropped = bar->DropItem(1, 3);
                return TheInput && TheInput->GetLeftState() == CInput::Idle;
            })
        .PressKey(SDL_SCANCODE_1, SDLK_1, 2, [] { return ThePlayerData->Bags[1][3].Count == 4; })
        .Do(
            "riding with a passenger", [] {}, RidingWithPassenger)
        .Do(
            "off the mount, changed shape", [] { SendChar_EnterPortal(0); }, ShapesChanged)
        .Do(
            "done", [] { SendChar_EnterPortal(0); },
            [&peer] { return peer.Received("Char_EnterPortal").size() == 2 && ShapesBack(); })
        // Then 500 more experience, a scout report and the alert list: frames of 400 ms on the
        // client's clock from here, the scout panel's 8 seconds and its fade are some 26 frames.
        .FixFrames(400)
        .WaitUntil("the strip at half the level", [] { return StripEndsAt(256); })
        .WaitUntil("the alert opened in map 68",
                   [seen]
                   {
                       seen->alertState = ThePlayerData->AttackAlertState;
                       return AlertShowsTheRightSide();
                   })
        .WaitUntil("the scout report shown",
                   [seen]
                   {
                       const auto* bar =
                           dynamic_cast<const CStatusInfoBar*>(HudWindow(&CInterfaceMgr::statusInfoBar));
                       if (!bar || !ScoutPanelShown())
                           return false;
                       seen->scoutStart = bar->scoutStart;
                       return true;
                   })
        .WaitUntil("the scout report faded",
                   [seen]
                   {
                       if (ThePlayerData->StateValueD != 0 || ScoutPanelShown())
                           return false;
                       seen->scoutGone = testkit::PreGameDriver::Now();
                       return true;
                   })
        .Do(
            "the alert list emptied", [] { SendChar_EnterPortal(0); },
            []
            {
                const CWindow* alert = HudWindow(&CInterfaceMgr::attackAlert);
                return alert && !alert->visible;
            })
        .Do(
            "the bars' stages done", [] { SendChar_EnterPortal(0); },
            [&peer] { return peer.Received("Char_EnterPortal").size() == 4; });
    // The options window switches the screen to 800 x 600: the bottom bar takes that layout's
    // images and places, and its strip still shows half the level.
    ChooseSmallScreen(d);
    d.WaitUntil("the bottom bar built for 800 x 600",
                [seen]
                {
                    const auto* bar = dynamic_cast<const CExp*>(HudWindow(&CInterfaceMgr::exp));
                    if (!bar || ScreenLayout != 0 || bar->layoutIndex != 0 || !StripEndsAt(256))
                        return false;
                    std::vector<uint32_t> pixels;
                    TheRenderer.Device()->ReadBackBuffer(pixels, seen->frameWidth, seen->frameHeight);
                    seen->smallLayout = bar->layoutIndex;
                    seen->smallX = bar->x;
                    return true;
                });
    d.End();
    EXPECT_TRUE(d.Run(2250)) << d.Failure() << "\n" << d.Trace() << peer.LogText();

    // The effect of skill 12 counted down on the client's clock; the right click on its icon asked
    // the server to end it: skill use 255 with the effect's id.
    EXPECT_LT(seen->effectLeftLater, seen->effectLeft);
    EXPECT_LE(seen->effectLeft, 20000u);
    const auto cancel = peer.Received("Skill_Use");
    ASSERT_FALSE(cancel.empty()) << peer.LogText();
    EXPECT_EQ(cancel[0].Int("skill"), 255);
    EXPECT_EQ(cancel[0].Int("target"), 2);
    // The revolver's skill went out by its number without a target, and the chain waited for the
    // answer.
    ASSERT_GE(cancel.size(), 2u) << peer.LogText();
    EXPECT_EQ(cancel.back().Int("skill"), 2);
    EXPECT_EQ(cancel.back().Int("target"), 0);
    EXPECT_EQ(cancel[cancel.size() - 2].Int("skill"), 255) << "one request from the revolver";
    EXPECT_EQ(seen->revolverAtRequest, 0);

    // Learned skills in the order of their sort keys, the slots naming their places in that list.
    EXPECT_EQ(seen->skillIds, (std::vector<uint16_t>{21, 22, 25}));
    EXPECT_EQ(seen->barSkills[0], 21);
    EXPECT_EQ(seen->barSkills[1], 22);
    EXPECT_EQ(seen->revolverSkill, 25);
    // Battle Cry 2: STR +6, attack +10, code 15 +4; Blessing 1 learned and as the effect: every
    // stat +2 each time; Bare Hands 1: code 15 +1.
    EXPECT_EQ(seen->bonusStr, 6 + 2 + 2);
    EXPECT_EQ(seen->bonusDex, 2 + 2);
    EXPECT_EQ(seen->attackBonus, 10);
    EXPECT_EQ(seen->ability15, 4 + 1);
    // Level 10 to 11 of class 0: STR one higher; the experience gained stays within the new bounds.
    EXPECT_EQ(seen->levelAfter, 11u);
    EXPECT_EQ(seen->strAfter, seen->strBefore + 1);
    EXPECT_EQ(seen->expAfter, 1500u);
    // The bars are the real ones, and the strip reads the new level's span: 500 of 2000.
    EXPECT_TRUE(seen->realBars);
    EXPECT_EQ(seen->expPercent, "25.0%");
    // The scout panel stays 8 seconds, then fades out in 2 (frames of 400 ms) and clears the
    // report; the alert state concerns the own faction.
    EXPECT_GE(seen->scoutGone - seen->scoutStart, 10000u);
    EXPECT_LE(seen->scoutGone - seen->scoutStart, 11200u);
    EXPECT_EQ(seen->alertState, 2);
    // The bottom bar of the 800 x 600 layout at the left edge of a frame of that size.
    EXPECT_EQ(seen->smallLayout, 0);
    EXPECT_EQ(seen->smallX, 0);
    EXPECT_EQ(seen->frameWidth, 800u);
    EXPECT_EQ(seen->frameHeight, 600u);

    ASSERT_TRUE(peer.WaitFinished(10000)) << peer.LogText();
    EXPECT_TRUE(peer.Errors().empty()) << peer.LogText();
    const auto saved = peer.Received("Char_QuickSlots");
    ASSERT_EQ(saved.size(), 1u) << peer.LogText();
    EXPECT_EQ(saved[0].Int("slots.3.slot"), 25);
    // The sit action asked for the sitting motion.
    const auto motions = peer.Received("Char_Motion");
    ASSERT_FALSE(motions.empty()) << peer.LogText();
    EXPECT_EQ(motions[0].Int("motion"), 1);
    // The five points of the level-up went to STR in one request.
    const auto spent = peer.Received("Char_SetStats");
    ASSERT_EQ(spent.size(), 1u) << peer.LogText();
    EXPECT_EQ(spent[0].Int("row1"), 5);
    EXPECT_EQ(spent[0].Int("row5"), 0);
    // The draught on the potion slot, then the potion dropped on the main bar's second page and
    // used by key 1: each went to the server once, naming its place.
    EXPECT_EQ(*dropped, 1);
    const auto uses = peer.Received("Item_Use");
    ASSERT_EQ(uses.size(), 2u) << peer.LogText();
    EXPECT_EQ(uses[0].Int("bag"), 1);
    EXPECT_EQ(uses[0].Int("slot"), 0);
    EXPECT_EQ(uses[1].Int("bag"), 1);
    EXPECT_EQ(uses[1].Int("slot"), 3);
}

} // namespace
