// A skill on the main quick bar used by its key, through the program's window rows and the
// interface manager, then the world's control step that approaches the target and asks for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "platform/sys/Clock.h"
#include "shell/GameWindowState.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/hud/HudWindows.h"
#include "world/TacticsZone.h"

namespace
{

constexpr uint32_t kOwnId = 7, kMobId = 300;
constexpr uint8_t kBoltNumber = 10; // the number the server knows Fire Bolt (45) by

class QuickSlotSkillTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        world = std::make_unique<testkit::SmallWorld>();
        CreatePlayerData();
        CPlayerData& pd = *ThePlayerData;
        const std::string skills = mkdata::SkillBody(mkdata::SampleSkills());
        ASSERT_TRUE(
            pd.GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(skills.data()), skills.size()));
        printHook = [this](const char*, int32_t type) { printed.push_back(type); };
        pd.OwnId = kOwnId;
        pd.Skills.Add(new SKILL_DATA{kBoltNumber, 45, 2, 0, 0, 0});
        pd.Skills.Add(new SKILL_DATA{11, 15, 1, 0, 0, 0}); // a passive bonus: target type 0
        pd.QuickSlots[0][3] = QUICKSLOT_DATA{100, 0, 1, 0, 0};
        pd.QuickSlots[0][4] = QUICKSLOT_DATA{100, 1, 1, 0, 0};
        pd.QuickSlots[0][5] = QUICKSLOT_DATA{1, 0, 1, 0, 0}; // an item: the real bar's
        own = world->Own(kOwnId, 0.0f, 0.9f, 0.0f);
        world->Monster(kMobId, 0.0f, 0.6f); // within reach
        own->SelectedTarget = kMobId;
        pd.TargetKind = 0;
        savedActive = AppActive;
        AppActive = 1;
        ShowInterface = true;
        // The program's own quick bars in their rows (the framework tests keep stand-ins there).
        for (const WindowCodeRow& row : HudWindowRows())
            if (row.windowId == WindowQuickSlot || row.windowId == WindowQuickSlotPlus)
                WindowMakers.SetWindow(row.windowId, row.maker);
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        world.reset();
        DestroyPlayerData();
        AppActive = savedActive;
        TheInput->textEntryActive = 0;
        UiFixture::TearDown();
    }
    void Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        MoveMouse(mouseX, mouseY);
    }
    // A frame as the running program makes it: the interface first, then the world's control
    // step, told whether the interface took the input.
    void Frame()
    {
        const int32_t used = mgr->Process();
        (*world)->Process(used);
    }
    // The skill requests sent (0x0517 on a monster), each as "number/monster".
    std::vector<std::string> Requests() const
    {
        std::vector<std::string> out;
        for (const std::string& p : sender.Payloads())
            if (p.size() == 7 && uint8_t(p[0]) == 0x17 && uint8_t(p[1]) == 0x05)
                out.push_back(std::to_string(uint8_t(p[2])) + "/" +
                              std::to_string(uint8_t(p[3]) | uint8_t(p[4]) << 8));
        return out;
    }

    // A zone around the player where skills of target types other than 2, 4 and 6 are refused.
    static void ForbiddingZone()
    {
        TACTICSZONE_INFO zone;
        zone.type = 1;
        zone.mapId = ThePlayerData->MapId;
        const float corners[4][3] = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
        std::copy(&corners[0][0], &corners[0][0] + 12, &zone.corners[0][0]);
        zone.yMin = -10.0f;
        zone.yMax = 10.0f;
        TheWorldMgr->AddTacticsZone(zone);
    }

    uitest::ScopedWindowRows rows;
    testkit::SysMsgStub texts{{215, "Cooldown"}, {232, "No target"}, {487, "Busy"}};
    testkit::CapturingSender sender;
    std::unique_ptr<testkit::SmallWorld> world;
    std::unique_ptr<CInterfaceMgr> mgr;
    CCharacter* own = nullptr;
    std::vector<int32_t> printed;
    testkit::MessageLogHook printHook;
    int32_t savedActive = 0;
};

TEST_F(QuickSlotSkillTest, TheKeyOfASkillCellArmsItAndTheWorldAsksTheServer)
{
    struct Case
    {
        const char* what;
        SDL_Scancode key;
        std::function<void(CPlayerData&, CCharacter&)> prepare;
        std::vector<std::string> sent;
        std::vector<int32_t> printed; // message types shown
    };
    const auto none = [](CPlayerData&, CCharacter&) {};
    const std::vector<Case> cases = {
        {"key 4: Fire Bolt on the selected monster", SDL_SCANCODE_4, none, {"10/300"}, {}},
        {"key 5: a passive skill", SDL_SCANCODE_5, none, {}, {}},
        {"key 6: an item cell", SDL_SCANCODE_6, none, {}, {}},
        {"key 7: an empty cell", SDL_SCANCODE_7, none, {}, {}},
        {"the cooldown runs",
         SDL_SCANCODE_4,
         [](CPlayerData& pd, CCharacter&)
         {
             // A minute left from now: the frames' countdown does not end it.
             pd.Skills.GetAt(0)->CooldownLeft = 60000;
             pd.Skills.GetAt(0)->CooldownStart = platform::GetTickCount();
         },
         {},
         {17}},
        {"a skill answer is awaited",
         SDL_SCANCODE_4,
         [](CPlayerData& pd, CCharacter&) { pd.SkillRequestPending = 1; },
         {},
         {}},
        {"a control state holds the player",
         SDL_SCANCODE_4,
         [](CPlayerData& pd, CCharacter&)
         {
             // The interface keeps the follow state while an effect of the follow kind (sample
             // skill 9, kind 74) has time left.
             pd.ActiveEffects.Insert(
                 1, new SETSKILL_DATA{1, 9, 1, 60000, platform::GetTickCount(), 60000, 0, 0, 0});
             pd.ControlStateBlock[0] = 1;
         },
         {},
         {17}},
        {"casting",
         SDL_SCANCODE_4,
         [](CPlayerData&, CCharacter& c) { c.ActionState = CharacterAction::Channelling; },
         {},
         {}},
        {"not learned",
         SDL_SCANCODE_4,
         [](CPlayerData& pd, CCharacter&) { pd.Skills.GetAt(0)->Slot = 255; },
         {},
         {}},
        {"typing", SDL_SCANCODE_4, [](CPlayerData&, CCharacter&) { TheInput->textEntryActive = 1; }, {}, {}},
        {"a zone that forbids skills",
         SDL_SCANCODE_4,
         [](CPlayerData&, CCharacter&) { ForbiddingZone(); },
         {},
         {17}},
        {"nothing selected",
         SDL_SCANCODE_4,
         [](CPlayerData&, CCharacter& c) { c.SelectedTarget = 0xFFFFFFFFu; },
         {},
         {17}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CPlayerData& pd = *ThePlayerData;
        pd.Skills.GetAt(0)->CooldownLeft = 0;
        pd.Skills.GetAt(0)->Slot = kBoltNumber;
        pd.SkillRequestPending = 0;
        pd.ControlStateBlock[0] = 0;
        pd.ActiveEffects.RemoveAll();
        pd.ArmedSkill = 0;
        own->ActionState = CharacterAction::Idle;
        own->SelectedTarget = kMobId;
        (*world)->Control.ActionMode = 0;
        (*world)->TacticsZones.clear();
        TheInput->textEntryActive = 0;
        c.prepare(pd, *own);
        sender.Clear();
        printed.clear();
        Key(c.key, true);
        Frame();
        Key(c.key, false);
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(Requests(), c.sent);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(pd.ArmedSkill, 0) << "the world takes what the bar armed";
        if (!c.sent.empty())
        {
            EXPECT_EQ(pd.SkillRequestPending, 1) << "the character waits for the answer";
        }
    }
}

} // namespace
