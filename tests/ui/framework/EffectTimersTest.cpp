// The interface's per-frame countdowns and the active-effect row on the recording backend: the
// cast, cooldowns, item groups, re-use countdown, effects in milliseconds and in seconds, the quest
// minutes, the highlight, the expiry warnings, the control-loss flags, the row's slots, the
// right-click cancel and the tooltip's time left.

#include <sstream>

#include "actors/CCharacter.h"
#include "net/NetMessageNames.h"
#include "render/CScreenDistortion.h"
#include "shell/Deployment.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/kit/ScopedSeam.h"
#include "tests/kit/TempDir.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/EffectTimers.h"
#include "world/CWorldMgr.h"

namespace
{

using namespace uitest;

// The places of a skill record's fixed part the countdowns read.
namespace effectbytes
{
constexpr size_t TargetKind = 21, SkillKind = 22, CastTime = 44, TimeUnit = 111;
}

// Skill ids of the test's table, one behaviour each.
enum Skill : uint16_t
{
    kPlain = 1,   // counts in milliseconds
    kSeconds = 2, // counts in whole seconds
    kHarmful = 3, // kind 3: highlighted, never cancelled
    kFollow = 4,
    kRandomWalk = 5,
    kPush = 6,
    kDistort = 7,
    kType88 = 8,
    kType89 = 9,
    kType90 = 10,
    kType94 = 11,
    kType95 = 12,
    kSkillCount = 12,
    kMissing = 40, // no record
};

class EffectTimersTest : public InfoBoxFixture
{
protected:
    uitest::ScopedTimerRow timers;
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        AddIconImages();
        LoadTables();
        CInfoBox::LoadIcons();
        LoadSkills();
        printHook = [this](const char* text, int32_t type)
        { printed.push_back(std::to_string(type) + " " + text); };
        messages.Set(861, "ends in <p>");
        ThePlayerData->EffectSecondClock = {};
        mgr = std::make_unique<CInterfaceMgr>();
    }
    void TearDown() override
    {
        mgr.reset();
        CInfoBox::ReleaseIcons();
        TheScreenDistortion.fadingIn = 0;
        InfoBoxFixture::TearDown();
    }

    void LoadSkills()
    {
        const uint16_t kinds[kSkillCount] = {0, 0, 0, 74, 75, 76, 77, 88, 89, 90, 94, 95};
        std::vector<mkdata::SkillRow> skills(kSkillCount);
        for (size_t s = 0; s < skills.size(); ++s)
            for (size_t l = 0; l < 9; ++l)
            {
                skills[s][l].name = "Skill " + std::to_string(s + 1);
                skills[s][l].fixed.Set16(effectbytes::SkillKind, kinds[s]).Set8(effectbytes::CastTime, 8);
            }
        for (auto& level : skills[kSeconds - 1])
            level.fixed.Set8(effectbytes::TimeUnit, 1);
        for (auto& level : skills[kHarmful - 1])
            level.fixed.Set8(effectbytes::TargetKind, 3);
        const std::string body = mkdata::SkillBody(skills);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                             body.size()));
        // The NPC table: skill 1 pushes, skill 2 does nothing the flags know.
        std::vector<mkdata::SkillRow> npc(2);
        for (size_t s = 0; s < npc.size(); ++s)
            for (auto& level : npc[s])
                level.fixed.Set16(effectbytes::SkillKind, s == 0 ? 76 : 0);
        const std::string npcBody = mkdata::SkillBody(npc);
        ASSERT_TRUE(ThePlayerData->NpcSkillTable.ParseSkillBody(
            reinterpret_cast<const uint8_t*>(npcBody.data()), npcBody.size()));
    }

    SETSKILL_DATA& Effect(uint32_t key, uint16_t skill, uint8_t level, uint32_t remaining)
    {
        auto* e = new SETSKILL_DATA{key, skill, level, remaining, now, remaining, 0, 0, 0};
        ThePlayerData->ActiveEffects.Insert(key, e);
        return *e;
    }
    // One frame of the countdowns, `ms` after the last.
    void Frame(uint32_t ms)
    {
        AdvanceClock(ms);
        mgr->UpdateTimers();
    }
    // One drawing of the row on the recording backend.
    void Draw()
    {
        Recorder()->ClearRecording();
        mgr->RenderActiveEffects();
    }
    // The right button goes down (or up) over (x, y) in this frame's poll; the mouse moves there in
    // a poll of its own (a held right button pins the pointer).
    void RightButton(int32_t x, int32_t y, bool down)
    {
        if (x != mouseX || y != mouseY)
            MoveMouse(x, y);
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, down, x, y);
        Pump();
        TheInput->UpdateMouse();
        if (!down)
            TheInput->UpdateMouse(); // idle again: only a press after an idle poll is fresh
    }
    // The time bars' black frames drawn, as "x,y" places.
    static std::vector<std::string> BarPlaces()
    {
        std::vector<std::string> places;
        for (const Quad& q : RecordedQuads())
            if (q.colour == 0xFF000000 && q.w == 32 && q.h == 5)
                places.push_back(std::to_string(int(q.x)) + "," + std::to_string(int(q.y - 32)));
        return places;
    }

    std::unique_ptr<CInterfaceMgr> mgr;
    std::vector<std::string> printed;
    testkit::MessageLogHook printHook;
};

// Every countdown of the frame step, frame by frame: the own cast (which ends with the character
// idle), a learned skill's cooldown, item groups 1 and 20, the re-use countdown, an effect in
// milliseconds and one in seconds whose leftover milliseconds are carried.
TEST_F(EffectTimersTest, CountdownsFrameByFrame)
{
    testkit::ScopedSeam world("ICursorWorld"); // the ended cast stands the own character idle there
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    own->ActionState = CharacterAction::Attacking;
    CPlayerData& pd = *ThePlayerData;
    pd.InCombat = 1;
    const uint32_t start = now;
    pd.CastState[0] = 1; // active, total, last tick, remaining
    pd.CastState[1] = pd.CastState[3] = 2000;
    pd.CastState[2] = start;
    pd.Skills.Add(nullptr); // an empty entry is skipped
    pd.Skills.Add(new SKILL_DATA{0, kPlain, 1, 5000, start, 2500});
    pd.ItemCooldownLeft[0] = 1500, pd.ItemCooldownStart[0] = start;
    pd.ItemCooldownLeft[19] = 900, pd.ItemCooldownStart[19] = start;
    pd.ItemTimerLeft = 3000, pd.ItemTimerStart = start;
    SETSKILL_DATA& ms = Effect(1, kPlain, 1, 4000);
    SETSKILL_DATA& secs = Effect(2, kSeconds, 1, 10);
    mgr->UpdateTimers(); // starts the whole-second clock

    struct Step
    {
        uint32_t ms;
        uint32_t cast, skill, group1, group20, reuse, effectMs, effectSeconds;
    } steps[] = {
        {700, 1300, 1800, 800, 200, 2300, 3300, 10}, // 700 ms: under a second, nothing carried
        {700, 600, 1100, 100, 0, 1600, 2600, 9},     // 1400 ms carried: one second, 400 left
        {600, 0, 500, 0, 0, 1000, 2000, 9},          // cast over; 600 ms since: not yet a step
        {1599, 0, 0, 0, 0, 0, 401, 7},               // 400 + 2199 = 2599: two seconds, 599 left
        {1000, 0, 0, 0, 0, 0, 0, 6},                 // 1599: one, 599 left
        {10000, 0, 0, 0, 0, 0, 0, 0},                // never below 0
    };
    for (const Step& s : steps)
    {
        Frame(s.ms);
        SCOPED_TRACE(now - start);
        EXPECT_EQ(pd.CastState[3], s.cast);
        EXPECT_EQ(pd.Skills.GetAt(1)->CooldownLeft, s.skill);
        EXPECT_EQ(pd.ItemCooldownLeft[0], s.group1);
        EXPECT_EQ(pd.ItemCooldownLeft[19], s.group20);
        EXPECT_EQ(pd.ItemTimerLeft, s.reuse);
        EXPECT_EQ(ms.Remaining, s.effectMs);
        EXPECT_EQ(secs.Remaining, s.effectSeconds);
    }
    EXPECT_EQ(pd.CastState[0], 0u);
    EXPECT_EQ(pd.CastState[1], 0u);
    EXPECT_EQ(pd.InCombat, 0u);
    EXPECT_EQ(own->ActionState, CharacterAction::Idle);
    EXPECT_EQ(pd.ActiveEffects.GetCount(), 2) << "effects stay until the server removes them";
}

TEST_F(EffectTimersTest, WholeSecondsTakenFromTheCarry)
{
    struct Case
    {
        uint32_t carry, elapsed, taken, left;
    } cases[] = {
        {1999, 0, 1, 999},   {1000, 0, 0, 1000}, {1001, 0, 1, 1},
        {2001, 0, 2, 1},     {0, 999, 0, 0}, // under a second: the clock waits
        {500, 1000, 1, 500},
    };
    for (const Case& c : cases)
    {
        SecondClockState clock{5000, c.carry, true};
        EXPECT_EQ(TakeWholeSeconds(clock, 5000 + c.elapsed), c.taken) << c.carry << "+" << c.elapsed;
        EXPECT_EQ(clock.carry, c.left) << c.carry << "+" << c.elapsed;
    }
    SecondClockState fresh;
    EXPECT_EQ(TakeWholeSeconds(fresh, 4000000000u), 0u) << "a new clock starts: the uptime is not taken";
    EXPECT_EQ(TakeWholeSeconds(fresh, 4000001500u), 1u);
}

// Quests lose a minute per minute passed; one minute stays one, and a quest without a limit keeps 0.
// An effect without a skill record holds the minute step back while it is there.
TEST_F(EffectTimersTest, QuestMinutes)
{
    CPlayerData& pd = *ThePlayerData;
    for (uint16_t minutes : {3, 1, 0})
    {
        auto* q = new QUEST_DATA{};
        q->Time = minutes;
        pd.Quests.Add(q);
    }
    auto times = [&pd]
    {
        std::string t;
        for (int i = 0; i < pd.Quests.GetCount(); ++i)
            t += std::to_string(pd.Quests.GetAt(i)->Time) + " ";
        return t;
    };
    Frame(60000);
    EXPECT_EQ(times(), "3 1 0 ") << "exactly a minute is not more than one";
    Frame(1);
    EXPECT_EQ(times(), "2 1 0 ");
    Effect(9, kMissing, 1, 5000);
    Frame(120001);
    EXPECT_EQ(times(), "2 1 0 ") << "held back by the effect without a record";
    ThePlayerData->ActiveEffects.RemoveKey(9);
    Frame(0);
    EXPECT_EQ(times(), "1 1 0 ");
}

TEST_F(EffectTimersTest, HighlightAlpha)
{
    struct Case
    {
        float phase, elapsed;
        uint32_t alpha;
    } cases[] = {{0.9f, 0.15f, 63}, {0.6f, 0.1f, 127}, {0.3f, 0.05f, 63}, {0.1f, 0.2f, 0}, {1.0f, 0.0f, 0}};
    for (const Case& c : cases)
    {
        ThePlayerData->Highlight.phase = c.phase;
        StepHighlight(ThePlayerData->Highlight, c.elapsed);
        EXPECT_EQ(ThePlayerData->Highlight.colour, (c.alpha << 24) | 0xFFFFFFu)
            << c.phase << " - " << c.elapsed;
    }
}

// Feature 67: each warning once, as the effect enters its last 30, 10 and 1 minutes; one that
// starts with five minutes left is quiet until its last minute.
TEST_F(EffectTimersTest, ExpiryWarningsOnceEach)
{
    features.Set(67, true);
    SETSKILL_DATA& e = Effect(1, kSeconds, 1, 2 * 3600);
    e.NoticeOn = 1;
    e.NoticeText = 861;
    SETSKILL_DATA& late = Effect(2, kSeconds, 1, 5 * 60);
    late.NoticeOn = 1;
    late.NoticeText = 861;
    struct Step
    {
        uint32_t left, lateLeft;
        std::vector<std::string> messages;
    } steps[] = {
        {3600 + 1799, 299, {}},
        {1800, 240, {}},
        {1799, 200, {"33 ends in 30"}},
        {1700, 100, {}},
        {599, 60, {"33 ends in 10"}},
        {59, 59, {"33 ends in 1", "33 ends in 1"}},
        {1, 1, {}},
    };
    for (const Step& s : steps)
    {
        printed.clear();
        e.Remaining = s.left;
        late.Remaining = s.lateLeft;
        Draw();
        EXPECT_EQ(printed, s.messages) << s.left;
    }
    features.Set(67, false);
    e.NoticeValue = 0;
    printed.clear();
    Draw();
    EXPECT_TRUE(printed.empty()) << "no warnings without feature 67";
}

// Follow > random walk > push, from effects with more than 1000 of their unit left; the NPC table
// counts for push alone; the distortion goes with its own effect.
TEST_F(EffectTimersTest, ControlLossFlagsByPriority)
{
    struct Case
    {
        std::vector<std::pair<uint16_t, uint8_t>> effects; // skill, level
        uint32_t follow, push, randomWalk, distortion;
    } cases[] = {
        {{{kPush, 1}, {kRandomWalk, 1}, {kFollow, 1}}, 1, 0, 0, 0},
        {{{kPush, 1}, {kRandomWalk, 2}}, 0, 0, 1, 0},
        {{{kPush, 3}, {kDistort, 1}}, 0, 1, 0, 1},
        {{{1, 100}}, 0, 1, 0, 0}, // the NPC table's push
        {{{2, 100}, {kPlain, 1}}, 0, 0, 0, 0},
        {{}, 0, 0, 0, 0},
    };
    CPlayerData& pd = *ThePlayerData;
    for (const Case& c : cases)
    {
        pd.ActiveEffects.RemoveAll();
        std::fill(std::begin(pd.ControlStateBlock), std::end(pd.ControlStateBlock), 7u);
        uint32_t key = 1;
        for (auto [skill, level] : c.effects)
            Effect(key++, skill, level, 5000);
        mgr->SetScreenEffectFlags();
        SCOPED_TRACE(c.effects.size());
        EXPECT_EQ(pd.ControlStateBlock[0], c.follow);
        EXPECT_EQ(pd.ControlStateBlock[2], c.push);
        EXPECT_EQ(pd.ControlStateBlock[6], c.randomWalk);
        EXPECT_EQ(pd.ControlStateBlock[1], c.follow + c.push + c.randomWalk ? 7u : 0u)
            << "the character to follow is forgotten only when no flag is left";
        EXPECT_EQ(TheScreenDistortion.fadingIn, c.distortion);
    }
    pd.ActiveEffects.RemoveAll();
    Effect(1, kFollow, 1, 1000);
    mgr->SetScreenEffectFlags();
    EXPECT_EQ(pd.ControlStateBlock[0], 0u) << "1000 left is not more than 1000";
}

// Nine effects: eight in a row 40 pixels apart, the ninth 40 pixels lower at the row's start; an
// effect without a record is drawn but takes no slot; NPC skills and kind 3 are highlighted.
TEST_F(EffectTimersTest, EffectRowSlots)
{
    Effect(1, kPlain, 1, 1000);
    Effect(2, kMissing, 1, 1000); // drawn where the next one goes
    for (uint32_t k = 3; k <= 9; ++k)
        Effect(k, kPlain, 1, 1000);
    Effect(10, kHarmful, 1, 1000);
    Effect(11, 1, 100, 1000);
    ThePlayerData->Highlight.colour = 0x40FFFFFF;
    Draw();
    const int x0 = 1024 / 2 - 130;
    std::vector<std::string> want = {std::to_string(x0) + ",60"};
    for (int slot = 1; slot < 10; ++slot)
    {
        if (slot == 1)
            want.push_back(std::to_string(x0 + 40) + ",60"); // the missing record's bar
        want.push_back(std::to_string(x0 + 40 * (slot % 8)) + "," + std::to_string(60 + 40 * (slot / 8)));
    }
    EXPECT_EQ(BarPlaces(), want);
    int highlights = 0;
    for (const Quad& q : RecordedQuads())
        highlights += q.colour == 0x40FFFFFF && q.w == 32 && q.h == 32;
    EXPECT_EQ(highlights, 2);

    // More time left than the table's duration: the bar stays within its icon.
    ThePlayerData->ActiveEffects.RemoveAll();
    Effect(1, kPlain, 1, 1000).Duration = 500;
    Draw();
    std::vector<float> yellow;
    for (const Quad& q : RecordedQuads())
        if (q.colour == 0xFFFFFF00)
            yellow.push_back(q.w);
    EXPECT_EQ(yellow, std::vector<float>{30.0f});
}

// A right-click on an icon asks the server to end the effect (skill use 255 with the effect's
// id) for the types 88, 90, 94 and 95, for every type on the internal test server, never for
// kind 3 nor for NPC skills.
TEST_F(EffectTimersTest, RightClickCancel)
{
    testkit::CapturingSender sent;
    testkit::TempDir deployment;
    deployment.Write("data/Deployment.cfg", mkdata::DeploymentText("127.0.0.1", "127.0.0.9"));
    {
        testkit::ScopedWorkingDir cwd(deployment.Path());
        LoadDeployment();
    }
    struct Case
    {
        uint16_t skill;
        uint8_t level;
        const char* server;
        bool sent;
    } cases[] = {
        {kType88, 1, "127.0.0.1", true}, {kType89, 1, "127.0.0.1", false}, {kType90, 1, "127.0.0.1", true},
        {kType94, 2, "127.0.0.1", true}, {kType95, 1, "127.0.0.1", true},  {kPlain, 1, "127.0.0.1", false},
        {kType89, 1, "127.0.0.9", true}, {kPlain, 1, "127.0.0.9", true},   {kHarmful, 1, "127.0.0.9", false},
        {1, 100, "127.0.0.9", false},
    };
    const int x = 1024 / 2 - 130;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.skill) + " on " + c.server);
        std::snprintf(LoginServerAddress, sizeof(LoginServerAddress), "%s", c.server);
        ThePlayerData->ActiveEffects.RemoveAll();
        Effect(0x01020304, c.skill, c.level, 5000);
        sent.Clear();
        RightButton(x + 32, 92, true); // the icon's far corner belongs to it
        Draw();
        RightButton(x + 32, 92, true); // held: no second request
        Draw();
        RightButton(x + 32, 92, false);
        const std::vector<std::string> payloads = sent.Payloads();
        ASSERT_EQ(payloads.size(), c.sent ? 1u : 0u);
        if (c.sent)
        {
            EXPECT_EQ(payloads[0], std::string("\x11\x05\xFF\x04\x03\x02\x01", 7));
        }
    }
    sent.Clear();
    RightButton(x + 33, 60, true); // beside the icon
    Draw();
    RightButton(x + 33, 60, false);
    EXPECT_TRUE(sent.Payloads().empty());
    std::snprintf(LoginServerAddress, sizeof(LoginServerAddress), "%s", "127.0.0.1");
    ResetDeployment();
}

// The hovered effect's box ends with its time left split into days, hours, minutes and seconds.
TEST_F(EffectTimersTest, TooltipTimeLeft)
{
    Effect(1, kSeconds, 1, 2 * 86400 + 3 * 3600 + 4 * 60 + 5);
    Effect(2, kPlain, 1, 61999);
    const int x = 1024 / 2 - 130;
    const std::string expected =
        Python("for s in (2*86400+3*3600+4*60+5, 61):\n"
               "    d, r = divmod(s, 86400); h, r = divmod(r, 3600); m, r = divmod(r, 60)\n"
               "    print(('%d - ' % d if d else '') + '%02d:%02d:%02d' % (h, m, r))\n");
    std::string ours;
    for (int slot : {0, 1})
    {
        MoveMouse(x + 40 * slot + 10, 70);
        Draw();
        std::string last;
        for (const DrawnText& t : RecordedTexts())
            if (t.colour != 0xFF2A2A2A)
                last = t.text;
        ours += last + "\n";
        EXPECT_EQ(mgr->infoBox.shown, 1);
        EXPECT_EQ(mgr->infoBox.skillId, slot == 0 ? kSeconds : kPlain);
    }
    EXPECT_EQ(ours, expected);
    MoveMouse(10, 10);
    Draw();
    EXPECT_EQ(mgr->infoBox.shown, 0);
}

} // namespace
