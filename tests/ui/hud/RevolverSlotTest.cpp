// The revolver bar with the player's keys and clicks: the chain that turns on the server's
// confirmation (frames written by the peer's layouts into CNetWork), at once on a cooldown or a
// basic action; the length buttons, the page wrap and the add bar's place; drags and drops; and
// the bar's CONFIG.INI keys, with the potion slots' position, read back by Python's configparser.
#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "platform/profile/Profile.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/PeerFrames.h"
#include "tests/kit/SmallWorld.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "ui/hud/CQuickPotionSlot.h"
#include "ui/hud/CRevolverSlot.h"

namespace
{

constexpr uint32_t kRevolverOwnId = 7;

class RevolverSlotTest : public uitest::UiFixture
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
        pd.OwnId = kRevolverOwnId;
        // Three plain skills the server knows by the numbers 11, 12 and 13.
        for (uint16_t id = 1; id <= 3; ++id)
            pd.Skills.Add(new SKILL_DATA{uint8_t(10 + id), id, 1, 0, 0, 0});
        own = world->Own(kRevolverOwnId, 0.0f, 0.9f, 0.0f);
        printHook = [this](const char*, int32_t type) { printed.push_back(type); };
        bar = std::make_unique<CRevolverSlot>();
        bar->x = 400;
        bar->y = 200;
        pd.Hooks.AdvanceRevolverPage = [this] { bar->Rotate(); };
    }
    void TearDown() override
    {
        bar.reset();
        world.reset();
        DestroyPlayerData();
        TheInput->textEntryActive = 0;
        UiFixture::TearDown();
    }
    static void Chain(int page, std::vector<QUICKSLOT_DATA> entries)
    {
        ThePlayerData->RevolverPageCounts[page] = uint32_t(entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            ThePlayerData->RevolverSlots[page][i] = entries[i];
    }
    static QUICKSLOT_DATA Skill(uint16_t index) { return {100, index, 1, 0, 0}; }
    static QUICKSLOT_DATA Action(uint16_t number) { return {101, number, 1, 0, 0}; }
    void Frame()
    {
        Pump();
        TheInput->UpdateMouse();
        bar->Process();
        bar->Render();
    }
    void Key(SDL_Scancode sc, bool down)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        Frame();
    }
    void PressR()
    {
        Key(SDL_SCANCODE_R, true);
        Key(SDL_SCANCODE_R, false);
    }
    // A left click at a point of the screen, one frame down and one up.
    void Click(int32_t px, int32_t py)
    {
        Mouse(px, py, true);
        bar->Process();
        Mouse(px, py, false);
        bar->Process();
        Mouse(px, py, false); // idle again before the next press
    }

    testkit::SysMsgStub texts{{215, "Cooldown"}, {487, "Busy"}};
    testkit::CapturingSender sender;
    std::unique_ptr<testkit::SmallWorld> world;
    std::unique_ptr<CRevolverSlot> bar;
    CCharacter* own = nullptr;
    std::vector<int32_t> printed;
    testkit::MessageLogHook printHook;
};

TEST_F(RevolverSlotTest, TheChainTurnsOnTheServersConfirmationAtOnceOnACooldownOrAnAction)
{
    Chain(0, {Skill(0), Skill(1), Skill(2)});
    // The server's answers, encoded by the peer once: confirmations of skills 1, 2 and 3 for the
    // own character, then one for another caster, one of a failed use and one of another skill.
    std::string error;
    const std::vector<std::string> answers = testkit::PeerCodec::Encode("server", R"([
        {"msg": "Skill_Use", "fields": {"result": 0, "attacker": 7, "target": 0, "skill_id": 1, "level": 1}},
        {"msg": "Skill_Use", "fields": {"result": 4, "attacker": 7, "target": 0, "skill_id": 2, "level": 1}},
        {"msg": "Skill_UseOnMob", "fields": {"result": 0, "attacker": 7, "target": 300, "skill_id": 3, "level": 1}},
        {"msg": "Skill_Use", "fields": {"result": 0, "attacker": 8, "target": 0, "skill_id": 1, "level": 1}},
        {"msg": "Skill_Use", "fields": {"result": 5, "attacker": 7, "target": 0, "skill_id": 1, "level": 1}},
        {"msg": "Skill_Use", "fields": {"result": 0, "attacker": 7, "target": 0, "skill_id": 2, "level": 1}},
        {"msg": "Skill_Use", "fields": {"result": 0, "attacker": 7, "target": 0, "skill_id": 1, "level": 1}}])",
                                                                        &error);
    ASSERT_EQ(answers.size(), 7u) << error;
    CNetWork net;
    auto answer = [&](size_t i) { testkit::DeliverPayloads(net, {answers[i]}); };

    // (what happened, the skill the bar waits for, the current entry afterwards)
    std::vector<std::string> seen;
    auto note = [&](const char* what)
    {
        seen.push_back(std::string(what) + ": " + std::to_string(ThePlayerData->RevolverIndex) + " at " +
                       std::to_string(bar->current));
    };
    PressR(), note("R");
    PressR(), note("R again before the answer");
    answer(0), note("skill 1 confirmed");
    PressR(), note("R");
    answer(1), note("skill 2 confirmed with result 4");
    PressR(), note("R");
    answer(3), note("another caster's skill 1");
    answer(4), note("a failed use");
    answer(5), note("another skill");
    answer(2), note("skill 3 confirmed");
    answer(6), note("skill 1 once more: nothing waits");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "R: 1 at 0", "R again before the answer: 1 at 0", "skill 1 confirmed: 0 at 1",
                        "R: 2 at 1", "skill 2 confirmed with result 4: 0 at 2", "R: 3 at 2",
                        "another caster's skill 1: 3 at 2", "a failed use: 3 at 2", "another skill: 3 at 2",
                        "skill 3 confirmed: 0 at 0", "skill 1 once more: nothing waits: 0 at 0"}));

    // A skill still cooling down: the refusal with its sound, and the chain moves on at once.
    ThePlayerData->Skills.GetAt(0)->CooldownLeft = 60000;
    ThePlayerData->Skills.GetAt(0)->CooldownStart = platform::GetTickCount();
    printed.clear();
    PressR();
    EXPECT_EQ(bar->current, 1);
    EXPECT_EQ(printed, (std::vector<int32_t>{17}));

    // A basic action is handed to the world and turns the chain at once; busy, typing or with an
    // empty entry nothing happens.
    Chain(1, {Action(3), Skill(1), {1, 0, 0, 0, 0}, Action(5)});
    bar->page = 1;
    bar->current = 0;
    PressR();
    EXPECT_EQ(ThePlayerData->PendingAction, 4);
    EXPECT_EQ(bar->current, 1);
    bar->current = 2;
    PressR();
    EXPECT_EQ(bar->current, 2) << "an empty entry";
    bar->current = 3;
    TheInput->textEntryActive = 1;
    PressR();
    TheInput->textEntryActive = 0;
    ThePlayerData->ControlStateBlock[2] = 1;
    printed.clear();
    PressR();
    EXPECT_EQ(printed, (std::vector<int32_t>{17}));
    ThePlayerData->ControlStateBlock[2] = 0;
    EXPECT_EQ(bar->current, 3);
    PressR();
    EXPECT_EQ(ThePlayerData->PendingAction, 6);
    EXPECT_EQ(bar->current, 0) << "past the page's last entry (length 4)";
}

TEST_F(RevolverSlotTest, ButtonsKeysLengthAndPages)
{
    Chain(0, {Skill(0), Skill(1), Skill(2), Action(1), Action(2)});
    Chain(3, {Skill(2), Skill(1), Skill(0)});
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int32_t page, current, length, x, width, height;
    };
    CRevolverSlot& b = *bar;
    // Controls at the offsets of the horizontal view from the window's corner (400, 200).
    auto at = [this](int32_t dx, int32_t dy)
    { return [this, dx, dy] { Click(bar->ViewX() + dx, bar->y + dy); }; };
    auto alt = [this](SDL_Scancode sc)
    {
        return [this, sc]
        {
            Key(SDL_SCANCODE_LALT, true), Key(sc, true), Key(sc, false);
            Key(SDL_SCANCODE_LALT, false);
        };
    };
    const std::vector<Step> steps = {
        {"next entry", at(25, 9), 0, 1, 5, 400, 158, 58},
        {"previous entry", at(131, 9), 0, 0, 5, 400, 158, 58},
        {"previous entry wraps", at(131, 9), 0, 4, 5, 400, 158, 58},
        {"next entry wraps", at(25, 9), 0, 0, 5, 400, 158, 58},
        {"add bar shown", at(146, 42), 0, 0, 5, 400, 240, 111},
        {"length -: 4", [this] { Click(bar->x + 4, bar->y + 85); }, 0, 0, 4, 400, 200, 111},
        {"to the last entry", [&] { b.current = 3; }, 0, 3, 4, 400, 200, 111},
        {"length - lowers the current entry", [this] { Click(bar->x + 18, bar->y + 99); }, 0, 2, 3, 400, 160,
         111},
        {"length - stops at 3", [this] { Click(bar->x + 4, bar->y + 85); }, 0, 2, 3, 400, 160, 111},
        {"length +", [this] { Click(bar->x + 11, bar->y + 76); }, 0, 2, 4, 400, 200, 111},
        {"length + to 6", [this] { Click(bar->x + 4, bar->y + 69), Click(bar->x + 4, bar->y + 69); }, 0, 2, 6,
         400, 280, 111},
        {"length + stops at 6", [this] { Click(bar->x + 18, bar->y + 83); }, 0, 2, 6, 400, 280, 111},
        {"rotation reset", at(146, 30), 0, 0, 6, 400, 280, 111},
        {"next page", at(4, 25), 1, 0, 3, 400, 160, 111},
        {"Alt+4: page 3", alt(SDL_SCANCODE_4), 3, 0, 3, 400, 160, 111},
        {"next page after page 3", at(18, 39), 0, 0, 6, 400, 280, 111},
        {"Alt+R resets", [&] { b.current = 4, alt(SDL_SCANCODE_R)(); }, 0, 0, 6, 400, 280, 111},
        {"vertical", at(141, 14), 0, 0, 6, 400, 111, 280},
        // The vertical add bar lies at the left: hiding it moves the window so the view stays.
        {"add bar hidden", [this] { Click(bar->ViewX() + 10, bar->y + 141); }, 0, 0, 6, 453, 58, 158},
        {"add bar shown", [this] { Click(bar->ViewX() + 21, bar->y + 152); }, 0, 0, 6, 400, 111, 280},
        {"horizontal", [this] { Click(bar->ViewX() + 33, bar->y + 141); }, 0, 0, 6, 400, 280, 111},
    };
    for (const Step& s : steps)
    {
        s.act();
        EXPECT_EQ(b.page, s.page) << s.what;
        EXPECT_EQ(b.current, s.current) << s.what;
        EXPECT_EQ(b.Length(), s.length) << s.what;
        EXPECT_EQ(b.x, s.x) << s.what;
        EXPECT_EQ(b.width, s.width) << s.what;
        EXPECT_EQ(b.height, s.height) << s.what;
    }
}

TEST_F(RevolverSlotTest, LengthsPagesAndEntriesThatDoNotFitReadAsTheirLimitsOrEmpty)
{
    CPlayerData& pd = *ThePlayerData;
    struct Case
    {
        uint32_t count;
        int32_t length;
    };
    for (const Case& c : std::vector<Case>{{0, 3}, {2, 3}, {3, 3}, {6, 6}, {7, 6}, {0xFFFFFFFFu, 6}})
    {
        pd.RevolverPageCounts[0] = c.count;
        EXPECT_EQ(bar->Length(), c.length) << c.count;
    }
    pd.RevolverPageCounts[0] = 6;
    // A skill beyond the list, an action past the atlas, an item and an unknown bag are switched off
    // when drawn and never used; the learned skill and the action stay.
    Chain(0, {Skill(3), Action(16), {2, 4, 1, 0, 0}, {77, 0, 1, 0, 0}, Skill(2), Action(15)});
    Frame();
    std::vector<uint32_t> used;
    for (const QUICKSLOT_DATA& e : pd.RevolverSlots[0])
        used.push_back(e.Used);
    EXPECT_EQ(used, (std::vector<uint32_t>{0, 0, 0, 0, 1, 1}));
    for (int32_t entry = 0; entry < 4; ++entry)
        EXPECT_EQ(bar->UseCurrent(0, entry), 0) << entry;
    EXPECT_EQ(pd.RevolverIndex, 0u);
    EXPECT_EQ(pd.PendingAction, 0);
    // A use replayed with a page or an entry out of range starts at the first entry of page 0.
    bar->UseCurrent(9, 2);
    EXPECT_EQ(bar->page, 0);
    EXPECT_EQ(bar->current, 2);
    bar->UseCurrent(1, 5);
    EXPECT_EQ(bar->page, 1);
    EXPECT_EQ(bar->current, 0);
}

TEST_F(RevolverSlotTest, DragsInsideTheAddBarAndDropsFromTheBarsAndSheets)
{
    CPlayerData& pd = *ThePlayerData;
    Chain(0, {Skill(0), Skill(1), Action(2), Action(7)});
    pd.QuickSlots[1][3] = Skill(2);
    pd.QuickSlots[1][4] = QUICKSLOT_DATA{1, 5, 1, 0, 0};
    bar->addBarShown = 1;
    bar->Fit();
    auto entryAt = [this](int i)
    {
        int32_t ex = 0, ey = 0;
        bar->AddBarEntry(i, ex, ey);
        return std::pair{ex + 16, ey + 16};
    };
    // Entry 0 dragged onto entry 3, then entry 1 released outside the window.
    auto [x0, y0] = entryAt(0);
    auto [x3, y3] = entryAt(3);
    Mouse(x0, y0, true);
    bar->Process();
    EXPECT_EQ(*bar->DragSlot(), 0);
    Mouse(x3, y3, true), bar->Process();
    Mouse(x3, y3, false), bar->Process();
    Mouse(x3, y3, false);
    EXPECT_EQ(pd.RevolverSlots[0][0].Used, 0u);
    EXPECT_EQ(pd.RevolverSlots[0][3].Bag, 100);
    EXPECT_EQ(pd.RevolverSlots[0][3].Slot, 0);
    auto [x1, y1] = entryAt(1);
    Mouse(x1, y1, true), bar->Process();
    Mouse(900, 700, true), bar->Process();
    Mouse(900, 700, false), bar->Process();
    EXPECT_EQ(pd.RevolverSlots[0][1].Used, 0u);

    struct Case
    {
        const char* what;
        bool entry;
        uint8_t a, b;
        int32_t x, y;
        int32_t answer;
        uint32_t entry0; // entry 0 afterwards: bag * 100 + slot, 0 empty
    };
    const std::vector<Case> cases = {
        {"an inventory item", false, 1, 4, x0, y0, 0, 0},
        {"a skill over the view", false, 100, 2, bar->x + 60, bar->y + 20, 0, 0},
        {"a skill", false, 100, 2, x0, y0, 1, 10002},
        {"an action", false, 101, 9, x0, y0, 1, 10109},
        {"a quick-bar item: answered, left on its bar", true, 1, 4, x0, y0, 1, 10109},
        {"a quick-bar skill", true, 1, 3, x0, y0, 1, 10002},
    };
    for (const Case& c : cases)
    {
        Mouse(c.x, c.y, false), Mouse(c.x, c.y, true), Mouse(c.x, c.y, false);
        EXPECT_EQ(c.entry ? bar->DropQuickSlotEntry(c.a, c.b, 0) : bar->DropItem(c.a, c.b), c.answer)
            << c.what;
        const QUICKSLOT_DATA& e = pd.RevolverSlots[0][0];
        EXPECT_EQ(e.Used ? e.Bag * 100u + e.Slot : 0u, c.entry0) << c.what;
    }
    EXPECT_EQ(pd.QuickSlots[1][3].Used, 0u);
    EXPECT_EQ(pd.QuickSlots[1][4].Used, 1u);
    // Without the add bar nothing is taken.
    bar->addBarShown = 0;
    bar->Fit();
    Mouse(bar->x + 30, bar->y + 30, true), Mouse(bar->x + 30, bar->y + 30, false);
    EXPECT_EQ(bar->DropItem(100, 1), 0);
}

TEST_F(RevolverSlotTest, ConfigKeysAreReadAndWrittenAsConfigParserReadsThem)
{
    // Keys as a player may have left them: a page out of range, texts in the wrong case.
    const std::string section = "INTERFACE_1024X768";
    auto write = [&](const char* key, const char* value)
    { platform::profile::WriteString(section.c_str(), key, value, ConfigIniPath); };
    bar.reset();
    write("REVOLVERADDSLOT_PAGE", "7");
    write("REVOLVERADDSLOT", "on");
    write("REVOLVERSLOT_CHANGE", "VERTICAL");
    bar = std::make_unique<CRevolverSlot>();
    EXPECT_EQ(bar->page, 0);
    EXPECT_EQ(bar->addBarShown, 0);
    EXPECT_EQ(bar->vertical, 1);
    bar.reset();
    write("REVOLVERADDSLOT_PAGE", "2");
    write("REVOLVERADDSLOT", "ON");
    bar = std::make_unique<CRevolverSlot>();
    EXPECT_EQ(bar->page, 2);
    EXPECT_EQ(bar->addBarShown, 1);
    EXPECT_EQ(bar->width, 111);

    bar->x = 300;
    bar->y = 250;
    bar->page = 3;
    bar->addBarShown = 0;
    bar->vertical = 0;
    bar.reset();
    auto potions = std::make_unique<CQuickPotionSlot>();
    potions->x = 120;
    potions->y = 640;
    potions.reset();
    const std::string out = Python(R"(
import configparser, sys
c = configparser.ConfigParser()
c.optionxform = str
c.read(sys.argv[1])
s = c["INTERFACE_1024X768"]
print(",".join(s[k] for k in ["REVOLVERSLOT_POS_X", "REVOLVERSLOT_POS_Y", "REVOLVERADDSLOT_PAGE", "REVOLVERADDSLOT",
                              "REVOLVERSLOT_CHANGE", "QUICKSLOTPOTION_POS_X", "QUICKSLOTPOTION_POS_Y"]))
)");
    EXPECT_EQ(out, "300,250,3,OFF,HORIZONTAL,120,640\n");
}

} // namespace
