// The world's own keys and the quick actions, as one table of key presses and quick codes against
// what they select, toggle and send; the target cycling over a small crowd; the screenshots.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/UiRequest.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/NullSeams.h"
#include "tests/kit/ProcessState.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"
#include "tests/render/RenderTestKit.h"
#include "tests/world/keys/KeysTestKit.h"
#include "world/CCamera.h"
#include "world/CWorldMgr.h"
#include "world/IWorldInterface.h"

namespace
{

using worldtest::Decode;

// Message kinds looked up in the sent log through Decode. Motions reads the first byte of each
// kMotion message, and the passenger test counts the kTransform messages.
constexpr uint16_t kMotion = 0x0506, kTransform = 0x021C;
// The id that means no target. SelectedTarget holds it when a key selects nothing, and
// Target(kind, kNone) sets a kind with no id.
constexpr uint32_t kNone = 0xFFFFFFFFu;
// DirectInput key codes, as Keys takes them and ScancodeOf turns them into SDL scancodes; the
// cases refer to these keys by the action each one triggers.
constexpr uint8_t kGrave = 0x29, kAssist = 0x21, kDetail = 0x23, kSit = 0x2E, kZ = 0x2C, kT = 0x14;

// The interface above the world as the keys reach it: the slots marked in the party bars.
class PartyBars : public testkit::NullWorldInterface
{
public:
    // Left empty: the cases observe only which party slots get selected.
    void CloseInventory() override {}
    // Records every slot the world asks for, in order, so a case can check which slot was marked
    // or that none was (an empty vector).
    void SelectPartySlot(int32_t slot) override { slots.push_back(slot); }
    std::vector<int32_t> slots;
};

// KeysFrame supplies the SDL keyboard, the world and the own character; this fixture adds message
// capture, the party-bar recorder and helpers that build parties, targets and a crowd.
class KeyboardCommandsTest : public keystest::KeysFrame
{
public:
    KeyboardCommandsTest()
    {
        // Cases change the camera's view mode and the interface flag, both globals; the destructor
        // restores these saved values so later suites start from them.
        saved = {TheGameCamera->ViewMode, ShowInterface};
        // Each printed message is kept as "type:text", so a check such as "17:There is no target."
        // pins both the stub's text and the message type.
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        // On map 1 neither shop map (42, or 35 for faction 0) applies, so code 16 prints a refusal
        // unless a case changes the map.
        ThePlayerData->MapId = 1;
        // The world reaches the party bars through this global; the destructor clears it before
        // partyBars goes away.
        WorldInterface = &partyBars;
    }
    ~KeyboardCommandsTest() override
    {
        WorldInterface = nullptr;
        TheGameCamera->ViewMode = saved.view;
        ShowInterface = saved.showInterface;
        // Cleared because the shop cases leave a SelfShop request in this global.
        PendingUiRequest = UiRequest::None;
    }
    void AddPartyMember(uint32_t id)
    {
        // A zeroed member that carries only the character id, which is what the F keys select by.
        auto* member = new PARTY_DATA{};
        member->CharId = id;
        ThePlayerData->PartyMembers.Add(member);
    }
    void AddUnionMember(uint32_t key, uint32_t id)
    {
        auto* member = new PARTY_DATA{};
        member->CharId = id;
        ThePlayerData->UnionPartyMembers.Insert(key, member);
    }
    void Target(uint32_t kind, uint32_t id)
    {
        ThePlayerData->TargetKind = kind;
        own->SelectedTarget = id;
    }
    // Monsters at 3, 6 and 9 along x, with a dead one at 1 and a faded one at 2; an enemy character
    // at 7.5, a friend at 1.5, a hidden and a dead enemy at 2.5 and 2.6.
    void Crowd()
    {
        // Measured from the own character at the origin, the live monsters lie at 104 (2), 100
        // (3), 101 (6) and 102 (9). Code 5 picks the faded 104, but the grave cycle starts at 100.
        world.Monster(100, 3, 0);
        world.Monster(101, 6, 0);
        world.Monster(102, 9, 0);
        world.Monster(103, 1, 0)->Dead = 1;
        world.Monster(104, 2, 0)->Vanish = 0.0f;
        // Character takes x, y, z. Enemy 200 stands 7.5 along z, which places it between the
        // monsters at 6 and 9 in the grave cycle.
        world.Character(200, 0, 0.9f, 7.5f, [](CCharacter& c) { c.Faction = 1; });
        // 300 keeps the default faction and is passed over as a friend, unless a running duel
        // names it.
        world.Character(300, 1.5f, 0.9f, 0, [](CCharacter&) {});
        // The comma expression sets both fields. 301 at 2.5 and 302 at 2.6 are nearer than 100,
        // yet the grave cycle's first pick is still 100, so hidden and dead enemies are skipped.
        world.Character(301, 2.5f, 0.9f, 0, [](CCharacter& c) { c.Faction = 1, c.Stealth = 1; });
        world.Character(302, 0, 0.9f, 2.6f, [](CCharacter& c) { c.Faction = 1, c.DeathState = 1; });
    }
    // Each motion message becomes the decimal of its first byte, so checks read {"1"} for sitting
    // down, {"0"} for standing up and {"116"} for code 6.
    std::vector<std::string> Motions() const
    {
        std::vector<std::string> out;
        for (const auto& s : Decode(sent, kMotion))
            out.push_back(std::to_string(s.U8(0)));
        return out;
    }

    // Message texts by number as the world looks them up; the screenshot message gets the file
    // name in place of <b>.
    testkit::SysMsgStub texts{{232, "There is no target."},
                              {359, "Screenshot saved: <b>"},
                              {360, "The screenshot could not be saved."},
                              {459, "No shop here (0)."},
                              {460, "No shop here (1)."}};
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
    PartyBars partyBars;
    struct
    {
        int32_t view;
        bool showInterface;
    } saved{};
};

TEST_F(KeyboardCommandsTest, KeysAndQuickCodes)
{
    using Fix = KeyboardCommandsTest;
    // One row of the table. Its keys are held for a single poll before one Process. Rows with no
    // keys exercise quick codes left in the player data (PendingAction, OwnActionRequest,
    // ArmedSkill).
    struct Case
    {
        const char* what;
        std::function<void(Fix&)> before;
        std::vector<uint8_t> keys;
        std::function<void(Fix&)> check;
        // Rows run in service region 7 unless they end with 2 or 4. Tab, for example, cycles
        // targets in regions 2 and 4 but not in 7.
        int32_t region = 7;
    };
    const Case cases[] = {
        {"F9: the follow view",
         [](Fix&) { TheGameCamera->ViewMode = 1; },
         {0x43},
         [](Fix&) { EXPECT_EQ(TheGameCamera->ViewMode, 0); }},
        {"F10: first person",
         [](Fix&) { TheGameCamera->ViewMode = 0; },
         {KeyCode::F10},
         [](Fix&) { EXPECT_EQ(TheGameCamera->ViewMode, 1); }},
        {"F10 again: follow, behind the character",
         [](Fix&) { TheGameCamera->ViewMode = 1; },
         {KeyCode::F10},
         [](Fix& f)
         {
             EXPECT_EQ(TheGameCamera->ViewMode, 0);
             // The frame's physics keeps the character inside the map's edge: (1, 0.9, 1).
             const Vec3 at(f.own->Position[0], f.own->Position[1], f.own->Position[2]);
             // Leaving first person aims the camera 0.5 from the character's clamped position;
             // only the distance is checked, not the direction.
             EXPECT_NEAR(Distance(TheRenderer.target, at), 0.5f, 1e-5);
         }},
        {"F11: the interface",
         [](Fix&) { ShowInterface = true; },
         {KeyCode::F11},
         [](Fix&) { EXPECT_FALSE(ShowInterface); }},
        {"Backspace: the previous target",
         [](Fix& f)
         {
             // SetTarget records kind and id pairs in the target history. After monster 5 and then
             // character 7, with 7 current, Backspace returns to kind 0 and id 5.
             ThePlayerData->SetTarget(0, 5);
             ThePlayerData->SetTarget(2, 7);
             f.Target(2, 7);
         },
         {KeyCode::Back},
         [](Fix& f)
         {
             EXPECT_EQ(ThePlayerData->TargetKind, 0u);
             EXPECT_EQ(f.own->SelectedTarget, 5u);
         }},
        {"Backspace while typing",
         [](Fix& f)
         {
             ThePlayerData->SetTarget(0, 5);
             ThePlayerData->SetTarget(2, 7);
             f.Target(2, 7);
             // While text entry is active, Backspace belongs to the chat line, so target 7 stays.
             TheInput->textEntryActive = 1;
         },
         {KeyCode::Back},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, 7u); }},
        {"F1 without a party: the own character",
         [](Fix&) {},
         {KeyCode::F1},
         [](Fix& f)
         {
             // With no party, F1 selects the own character as a character target and writes its id
             // into the history's newest pair; no bar slot is marked.
             EXPECT_EQ(f.own->SelectedTarget, f.own->Id);
             EXPECT_EQ(ThePlayerData->TargetKind, 2u);
             EXPECT_EQ(ThePlayerData->Targets[1], int32_t(f.own->Id));
             EXPECT_TRUE(f.partyBars.slots.empty());
         }},
        {"F2 without a party", [](Fix&) {}, {0x3C}, [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, kNone); }},
        {"F1 with a party: the first member",
         [](Fix& f)
         {
             f.AddPartyMember(11);
             f.AddPartyMember(12);
         },
         {KeyCode::F1},
         [](Fix& f)
         {
             // F1 maps to slot 0 and F2 to slot 1, in the order the members were added. With two
             // members, F3 is past the end.
             EXPECT_EQ(f.own->SelectedTarget, 11u);
             EXPECT_EQ(f.partyBars.slots, std::vector<int32_t>{0});
         }},
        {"F2 with a party",
         [](Fix& f)
         {
             f.AddPartyMember(11);
             f.AddPartyMember(12);
         },
         {0x3C},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, 12u);
             EXPECT_EQ(f.partyBars.slots, std::vector<int32_t>{1});
         }},
        {"F3 beyond the members selects nothing",
         [](Fix& f)
         {
             f.AddPartyMember(11);
             f.AddPartyMember(12);
         },
         {0x3D},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, kNone);
             EXPECT_TRUE(f.partyBars.slots.empty());
         }},
        {"F2 in a union party: slot 1 of the selected group",
         [](Fix& f)
         {
             // In a union party the F keys read the selected group's union members and mark no
             // party bar.
             ThePlayerData->InUnionParty = 1;
             ThePlayerData->UnionSelectedGroup = 1;
             f.AddUnionMember(7, 21);
         },
         {0x3C},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, 21u);
             EXPECT_TRUE(f.partyBars.slots.empty()) << "the union has windows of its own";
         }},
        {"F3 on an empty union slot selects nothing",
         [](Fix& f)
         {
             ThePlayerData->InUnionParty = 1;
             ThePlayerData->UnionSelectedGroup = 1;
             f.AddUnionMember(7, 21);
         },
         {0x3D},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, kNone);
             EXPECT_TRUE(f.partyBars.slots.empty());
         }},
        {"F: the party member's target",
         [](Fix& f)
         {
             f.AddPartyMember(11);
             // Member 11 is both in the party and in the world, and its action target is monster
             // 100 of kind 0.
             f.world.Character(11, 4, 0.9f, 0,
                               [](CCharacter& c)
                               {
                                   c.ActionTargetKind = 0;
                                   c.ActionTargetId = 100;
                               });
             // F copies the kind and id of the targeted member's action target.
             f.Target(2, 11);
         },
         {kAssist},
         [](Fix& f)
         {
             EXPECT_EQ(ThePlayerData->TargetKind, 0u);
             EXPECT_EQ(f.own->SelectedTarget, 100u);
         }},
        {"F on a stranger",
         [](Fix& f)
         {
             // 12 is not a party member, so F leaves the current target alone even though 12 has
             // an action target.
             f.world.Character(12, 4, 0.9f, 0, [](CCharacter& c) { c.ActionTargetId = 100; });
             f.Target(2, 12);
         },
         {kAssist},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, 12u); }},
        {"H: the detail display",
         [](Fix& f) { f.world->GmDisplayToggle = 0; },
         {kDetail},
         [](Fix& f) { EXPECT_EQ(f.world->GmDisplayToggle, 1); }},
        {"the sit key sits down",
         [](Fix&) {},
         {kSit},
         [](Fix& f) { EXPECT_EQ(f.Motions(), std::vector<std::string>{"1"}); }},
        {"the sit key stands up",
         [](Fix& f) { f.own->ActionState = CharacterAction::Seated; },
         {kSit},
         [](Fix& f) { EXPECT_EQ(f.Motions(), std::vector<std::string>{"0"}); }},
        {"seated, W stands up",
         [](Fix& f) { f.own->ActionState = CharacterAction::Seated; },
         {KeyCode::W},
         [](Fix& f) { EXPECT_EQ(f.Motions(), std::vector<std::string>{"0"}); }},
        {"in water nobody sits",
         [](Fix& f) { f.own->InWater = 1; },
         {kSit},
         [](Fix& f) { EXPECT_TRUE(f.Motions().empty()); }},
        {"code 1 sits down",
         [](Fix&) { ThePlayerData->PendingAction = 1; },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.Motions(), std::vector<std::string>{"1"});
             // The code is consumed: set back to 0 after the motion is sent.
             EXPECT_EQ(ThePlayerData->PendingAction, 0);
         }},
        {"code 3: auto-run",
         [](Fix&) { ThePlayerData->PendingAction = 3; },
         {},
         [](Fix& f) { EXPECT_EQ(f.world->Control.AutoRun, 1); }},
        {"code 4: the nearest item within 30",
         [](Fix& f)
         {
             // Item 50 at (20, 20) lies about 28.3 from the origin, inside 30; item 51 at 31 is
             // outside. So 50 becomes the target and the mode becomes pick-up.
             f.world.Item(50, 20, 0.9f, 20);
             f.world.Item(51, 0, 0.9f, 31);
             ThePlayerData->PendingAction = 4;
         },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, 50u);
             EXPECT_EQ(ThePlayerData->TargetKind, 1u);
             EXPECT_EQ(f.world->Control.ActionMode, ActionPickUpItem);
         }},
        // After a pick-up the kind stays "item" without an id: the next request looks again.
        {"code 4 after a pick-up",
         [](Fix& f)
         {
             f.world.Item(52, 3, 0.9f, 3);
             f.Target(1, kNone);
             ThePlayerData->PendingAction = 4;
         },
         {},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, 52u); }},
        {"code 4 with an item targeted keeps it",
         [](Fix& f)
         {
             f.world.Item(52, 3, 0.9f, 3);
             // An item already targeted is kept, even an id (60) the world does not hold, and the
             // pick-up mode is still set.
             f.Target(1, 60);
             ThePlayerData->PendingAction = 4;
         },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, 60u);
             EXPECT_EQ(f.world->Control.ActionMode, ActionPickUpItem);
         }},
        {"code 4: nothing within 30",
         [](Fix& f)
         {
             // With nothing in range the mode stays ActionNone and no target is set.
             f.world.Item(51, 0, 0.9f, 31);
             ThePlayerData->PendingAction = 4;
         },
         {},
         [](Fix& f) { EXPECT_EQ(f.world->Control.ActionMode, ActionNone); }},
        // A faded-out monster still lives: only dead ones are passed over.
        {"code 5 from the attack handler: the nearest monster",
         [](Fix& f)
         {
             f.Crowd();
             // OwnActionRequest is a second way in to code 5, and the third check shows it is
             // cleared once handled.
             ThePlayerData->OwnActionRequest = 5;
         },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, 104u);
             EXPECT_EQ(f.world->Control.ActionMode, ActionApproachMonster);
             EXPECT_EQ(ThePlayerData->OwnActionRequest, 0);
         }},
        {"code 5 drops a friend and finds a nearer enemy character",
         [](Fix& f)
         {
             f.Crowd();
             // Enemy 201 at 1.8 along z is nearer than monster 104 at 2. The friend 300 targeted
             // beforehand is dropped, and the code approaches 201 as a character.
             f.world.Character(201, 0, 0.9f, 1.8f, [](CCharacter& c) { c.Faction = 1; });
             f.Target(2, 300);
             ThePlayerData->PendingAction = 5;
         },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.own->SelectedTarget, 201u);
             EXPECT_EQ(ThePlayerData->TargetKind, 2u);
             EXPECT_EQ(f.world->Control.ActionMode, ActionApproachCharacter);
         }},
        {"code 6: emote 116",
         [](Fix&) { ThePlayerData->PendingAction = 6; },
         {},
         [](Fix& f) { EXPECT_EQ(f.Motions(), std::vector<std::string>{"116"}); }},
        {"code 15: emote 125",
         [](Fix&) { ThePlayerData->PendingAction = 15; },
         {},
         [](Fix& f) { EXPECT_EQ(f.Motions(), std::vector<std::string>{"125"}); }},
        {"code 6 while mounted is dropped",
         [](Fix& f)
         {
             // Any vehicle model on the own character counts as mounted; the emote code is
             // consumed without a motion.
             f.own->VehicleModel = std::make_unique<CMonster>();
             ThePlayerData->PendingAction = 6;
         },
         {},
         [](Fix& f)
         {
             EXPECT_TRUE(f.Motions().empty());
             EXPECT_EQ(ThePlayerData->PendingAction, 0);
         }},
        {"code 16 on map 42 opens the shop",
         [](Fix&)
         {
             // On map 42, code 16 sits the character down and asks the shell for the self shop.
             // Map 35 does the same only for faction 0, since faction 1 gets 460 there.
             ThePlayerData->MapId = 42;
             ThePlayerData->PendingAction = 16;
         },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.Motions(), std::vector<std::string>{"1"});
             EXPECT_EQ(PendingUiRequest, UiRequest::SelfShop);
         }},
        {"code 16 on map 35 for faction 0",
         [](Fix&)
         {
             ThePlayerData->MapId = 35;
             ThePlayerData->PendingAction = 16;
         },
         {},
         [](Fix&) { EXPECT_EQ(PendingUiRequest, UiRequest::SelfShop); }},
        {"code 16 elsewhere: 459",
         [](Fix&) { ThePlayerData->PendingAction = 16; },
         {},
         [](Fix& f)
         {
             // On map 1 no request is made, and message 459 is printed as type 17.
             EXPECT_EQ(f.printed, std::vector<std::string>{"17:No shop here (0)."});
             EXPECT_EQ(PendingUiRequest, UiRequest::None);
         }},
        {"code 16 elsewhere for faction 1: 460",
         [](Fix&)
         {
             // The faction decides which refusal is printed: 460 here, 459 for faction 0.
             ThePlayerData->Faction = 1;
             ThePlayerData->MapId = 35;
             ThePlayerData->PendingAction = 16;
         },
         {},
         [](Fix& f) { EXPECT_EQ(f.printed, std::vector<std::string>{"17:No shop here (1)."}); }},
        {"a skill without a target: 232",
         [](Fix&) { ThePlayerData->ArmedSkill = 3; },
         {},
         [](Fix& f)
         {
             // A skill armed with no target prints 232 and disarms the skill.
             EXPECT_EQ(f.printed, std::vector<std::string>{"17:There is no target."});
             EXPECT_EQ(ThePlayerData->ArmedSkill, 0);
         }},
        {"a skill on a monster",
         [](Fix& f)
         {
             // With a target, the armed skill moves into Control.PendingSkill, and the approach
             // mode follows the target kind: monster for 0, character for 2.
             f.Target(0, 100);
             ThePlayerData->ArmedSkill = 3;
         },
         {},
         [](Fix& f)
         {
             EXPECT_EQ(f.world->Control.PendingSkill, 3u);
             EXPECT_EQ(f.world->Control.ActionMode, ActionApproachMonster);
         }},
        {"a skill on a character",
         [](Fix& f)
         {
             f.Target(2, 300);
             ThePlayerData->ArmedSkill = 2;
         },
         {},
         [](Fix& f) { EXPECT_EQ(f.world->Control.ActionMode, ActionApproachCharacter); }},
        {"region 2: Z asks to pick up",
         [](Fix& f) { f.world.Item(50, 2, 0.9f, 2); },
         {kZ},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, 50u); },
         2},
        {"region 2: T asks to attack",
         [](Fix& f) { f.Crowd(); },
         {kT},
         [](Fix& f) { EXPECT_EQ(f.world->Control.ActionMode, ActionApproachMonster); },
         2},
        {"region 2: F12 shows the casting bar",
         [](Fix&) {},
         {KeyCode::F12},
         [](Fix& f)
         {
             // In region 2, F12 shows the casting bar instead of taking a screenshot, so nothing
             // is printed. In the default region, F12 without a renderer prints 360.
             EXPECT_EQ(ThePlayerData->CastBarShown, 1);
             EXPECT_TRUE(f.printed.empty());
         },
         2},
        {"region 2: Tab cycles while typing",
         [](Fix& f)
         {
             f.Crowd();
             // In region 2, Tab cycles even while typing and picks the same first enemy, 100, as
             // the grave key.
             TheInput->textEntryActive = 1;
         },
         {KeyCode::Tab},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, 100u); },
         2},
        {"region 4: F9 waits for the chat line",
         [](Fix&)
         {
             // In region 4 while typing, F9 is left to the chat line and the view stays 1.
             TheGameCamera->ViewMode = 1;
             TheInput->textEntryActive = 1;
         },
         {0x43},
         [](Fix&) { EXPECT_EQ(TheGameCamera->ViewMode, 1); },
         4},
        {"region 4: Tab cycles",
         [](Fix& f) { f.Crowd(); },
         {KeyCode::Tab},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, 100u); },
         4},
        {"region 7: Tab does not cycle",
         [](Fix& f) { f.Crowd(); },
         {KeyCode::Tab},
         [](Fix& f) { EXPECT_EQ(f.own->SelectedTarget, kNone); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The region holds for this row only and is restored when the row's scope ends.
        ScopedServiceRegion region(c.region);
        // A fresh player and world state for every row.
        DestroyPlayerData();
        CreatePlayerData();
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + ":" + text); };
        ThePlayerData->MapId = 1;
        world->ClearWorld(true);
        // The own character is id 1 at the origin; every distance in the table is measured from
        // here.
        own = world.Own(1, 0.0f, 0.9f, 0.0f);
        // Reset so that an action mode, auto-run or pending skill left by one row cannot satisfy
        // the next row's checks.
        world->Control = CWorldControl{};
        PendingUiRequest = UiRequest::None;
        printed.clear();
        partyBars.slots.clear();
        sent.Clear();
        c.before(*this);
        // One poll with these keys down, so Process sees them as newly pressed.
        Keys(c.keys);
        world->Process(0);
        c.check(*this);
        // Typing is switched off and all keys released so the next row starts with nothing held.
        TheInput->textEntryActive = 0;
        Keys({});
    }
}

TEST_F(KeyboardCommandsTest, TheGraveKeyCyclesThroughEnemies)
{
    Crowd();
    std::vector<uint32_t> chosen;
    // Releasing the key after each press matters: a key still down on the next poll counts as
    // held, not pressed, and would not cycle.
    for (int press = 0; press < 5; ++press)
    {
        Keys({kGrave});
        world->Process(0);
        chosen.push_back(own->SelectedTarget);
        Keys({});
    }
    // Each press the next farther; the enemy character at 7.5 comes before the monster at 9, and
    // after the farthest the nearest again.
    EXPECT_EQ(chosen, (std::vector<uint32_t>{100, 101, 200, 102, 100}));
    // The character replaced the monster of the same press: both were remembered, in that order.
    own->SelectedTarget = 101;
    ThePlayerData->TargetKind = 0;
    Keys({kGrave});
    world->Process(0);
    // Targets holds kind and id pairs, newest first: character 200 (kind 2), then monster 102
    // (kind 0).
    EXPECT_EQ(ThePlayerData->Targets[0], 2);
    EXPECT_EQ(ThePlayerData->Targets[1], 200);
    EXPECT_EQ(ThePlayerData->Targets[2], 0);
    EXPECT_EQ(ThePlayerData->Targets[3], 102);
    Keys({});
    // A friend in a running duel is an enemy: the opponent at 1.5 is the nearest.
    world->Duel.Stage = 2;
    world->Duel.OpponentId = 300;
    // Clearing the target makes the cycle start again from the nearest enemy.
    Target(0, kNone);
    Keys({kGrave});
    world->Process(0);
    EXPECT_EQ(own->SelectedTarget, 300u);
    Keys({});
    // Typing, the key is text.
    Target(0, kNone);
    TheInput->textEntryActive = 1;
    Keys({kGrave});
    world->Process(0);
    EXPECT_EQ(own->SelectedTarget, kNone);
}

TEST_F(KeyboardCommandsTest, ThePassengerLeavesWithTheJumpKey)
{
    // Character 40 drives, and the own character rides with it through DriverId.
    world.Character(40, 3, 0.9f, 0);
    own->DriverId = 40;
    Keys({KeyCode::Space});
    world->Process(0);
    Keys({KeyCode::Space}); // held: asked once
    world->Process(0);
    // Only the first poll counts as a press, so one message is sent over both polls.
    EXPECT_EQ(Decode(sent, kTransform).size(), 1u);
    EXPECT_EQ(world->GetCharacter(40)->PassengerId, own->Id);
    // The camera target sits at (0, 1.4, 0), 0.5 above the own character's height of 0.9.
    EXPECT_NEAR(Distance(TheRenderer.target, Vec3(0, 1.4f, 0)), 0.0f, 1e-6);
    Keys({});
}

// F12 and Print Screen save the frame and name the file (359), or say that they could not (360).
TEST_F(KeyboardCommandsTest, ScreenshotsSavedOrRefused)
{
    // No renderer has been created yet, so the screenshot fails and 360 is printed as type 17.
    Keys({KeyCode::F12});
    world->Process(0);
    Keys({});
    EXPECT_EQ(printed, std::vector<std::string>{"17:The screenshot could not be saved."});
    printed.clear();
    // The renderer on the recording backend, in a folder of its own.
    testkit::ScopedShellValues video;
    testkit::TempDir dir;
    dir.Write("data.saf", "");
    // The working directory moves to the temp folder, so the screenshot is written there.
    testkit::ScopedWorkingDir cwd(dir.Path());
    TheRenderer.settings.Reset();
    // The recording device lets Create succeed in a 320 by 240 window without a real display.
    TheRenderer.settings.recordingDevice = true;
    FullScreen = false;
    ScreenWidth = 320;
    ScreenHeight = 240;
    // Stops the test if no device comes up, because the screenshot needs one.
    ASSERT_TRUE(TheRenderer.Create());
    Keys({KeyCode::SysRq});
    world->Process(0);
    Keys({});
    // Destroyed and reset before the check so later suites do not find this device.
    TheRenderer.Destroy();
    TheRenderer.settings.Reset();
    // Success prints 359 as type 7, with the saved file name in place of <b>.
    EXPECT_EQ(printed, std::vector<std::string>{"7:Screenshot saved: Orvane0000.JPG"});
}

} // namespace
