// The invasion alert (refusals, icons by state, hover, close on the press, its position in
// CONFIG.INI) and the slot highlight effects' list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/SysMsg.h"
#include "tests/kit/MessageLogHook.h"
#include "tests/ui/hud/HudBarsKit.h"
#include "ui/hud/CAttackAlert.h"
#include "ui/hud/CSlotEffect.h"

namespace
{

class AlertTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        HudBarsFixture::SetUp();
        printHook = [this](const char* text, int32_t type) { printed.push_back({text ? text : "", type}); };
    }
    std::vector<std::pair<std::string, int32_t>> printed;
    testkit::MessageLogHook printHook;
};

// Without an invasion a request to show is refused: message 491 in the war maps, 489 elsewhere;
// a request to hide says nothing.
TEST_F(AlertTest, RefusalsWithoutAnInvasion)
{
    CAttackAlert alert;
    alert.visible = 0;
    struct Case
    {
        uint16_t map;
        int32_t message;
    };
    for (const Case& c : {Case{69, 491}, Case{68, 491}, Case{70, 491}, Case{1, 489}, Case{71, 489}})
    {
        printed.clear();
        ThePlayerData->MapId = c.map;
        alert.SetVisible(true);
        EXPECT_EQ(alert.visible, 0);
        ASSERT_EQ(printed.size(), 1u);
        EXPECT_EQ(printed[0].first, GetMsg(c.message)) << c.map;
        EXPECT_EQ(printed[0].second, 17);
    }
    printed.clear();
    alert.SetVisible(false);
    EXPECT_TRUE(printed.empty());
    ThePlayerData->AttackAlertState = 2;
    alert.SetVisible(true);
    EXPECT_EQ(alert.visible, 1);
}

// The status icons by state: quarter and place of the left and right icon.
TEST_F(AlertTest, IconsByState)
{
    CAttackAlert alert;
    struct Case
    {
        uint8_t state;
        std::vector<std::array<float, 3>> icons; // u0, x, y from the window
    };
    const Case cases[] = {
        {1, {{0.25f, 26, 56}, {0.0f, 85, 55}}},
        {2, {{0.0f, 29, 55}, {0.5f, 82, 54}}},
        {3, {{0.25f, 26, 56}, {0.5f, 82, 54}}},
        {4, {}},
    };
    for (const Case& c : cases)
    {
        ThePlayerData->AttackAlertState = c.state;
        alert.visible = 1;
        Clear();
        alert.Render();
        std::vector<std::array<float, 3>> icons;
        for (const uitest::Quad& q : QuadsOf(alert.icons))
            icons.push_back({q.u0, q.x - float(alert.x), q.y - float(alert.y)});
        EXPECT_EQ(icons, c.icons) << int(c.state);
    }
    ThePlayerData->AttackAlertState = 0;
    alert.Render();
    EXPECT_EQ(alert.visible, 0) << "the window hides itself when the invasion ends";
}

// Over the window its background shows at half opacity with the close button; a press on the
// close button hides the window at once; a right press over it is consumed.
TEST_F(AlertTest, HoverCloseAndRightPress)
{
    ThePlayerData->AttackAlertState = 1;
    CAttackAlert alert;
    MoveMouse(alert.x + 40, alert.y + 40);
    EXPECT_EQ(alert.Process(), 0);
    Clear();
    alert.Render();
    EXPECT_EQ(QuadsOf(alert.background)[0].colour >> 24, 128u);
    MoveMouse(alert.x + 200, alert.y + 40);
    alert.Process();
    Clear();
    alert.Render();
    EXPECT_EQ(QuadsOf(alert.background)[0].colour >> 24, 0u);

    RightMouse(alert.x + 40, alert.y + 40, true);
    EXPECT_EQ(alert.Process(), 2);
    RightMouse(alert.x + 40, alert.y + 40, false);

    Mouse(alert.x + 113 + 8, alert.y + 1 + 8, false);
    alert.Process();
    alert.Render(); // hovered: the close button is drawn at full alpha
    Mouse(alert.x + 113 + 8, alert.y + 1 + 8, true);
    EXPECT_EQ(alert.Process(), 1);
    EXPECT_EQ(alert.visible, 0);
    Mouse(alert.x + 113 + 8, alert.y + 1 + 8, false);
}

// Positions are written under the alert's keys when it goes, as Python's reader sees them.
TEST_F(AlertTest, PositionWrittenAtTeardown)
{
    {
        CAttackAlert alert;
        alert.x = 321;
        alert.y = 123;
    }
    const std::string out = Python("import configparser,sys\n"
                                   "c=configparser.ConfigParser()\n"
                                   "c.read(sys.argv[1])\n"
                                   "s=c['INTERFACE_1024X768']\n"
                                   "print(s['ATTACK_ALERT_POS_X'], s['ATTACK_ALERT_POS_Y'])\n");
    EXPECT_EQ(out, "321 123\n");
}

class SlotEffectTest : public hudtest::HudBarsFixture
{
};

// A repeated start is kept once; another kind on the same slot is a second entry; a stop removes
// every kind of the slot; kinds outside 0..2 start nothing.
TEST_F(SlotEffectTest, StartAndStop)
{
    CSlotEffect effects;
    effects.OnEvent(36, 4, 7, 1, 0, 0, 0);
    effects.OnEvent(36, 4, 7, 1, 0, 0, 0);
    EXPECT_EQ(effects.entries.size(), 1u);
    effects.OnEvent(36, 4, 7, 0, 0, 0, 0);
    effects.OnEvent(36, 4, 8, 0, 0, 0, 0);
    EXPECT_EQ(effects.entries.size(), 3u);
    effects.OnEvent(36, 5, 7, 0, 0, 0, 0);
    ASSERT_EQ(effects.entries.size(), 1u);
    EXPECT_EQ(effects.entries[0].slot, 8);
    for (int32_t kind : {3, -1, 1000})
        effects.OnEvent(36, 4, 9, kind, 0, 0, 0);
    EXPECT_EQ(effects.entries.size(), 1u);
    effects.OnEvent(36, 6, 8, 0, 0, 0, 0);
    EXPECT_EQ(effects.entries.size(), 1u) << "other event types are ignored";
}

// Kind 2 plays once: gone after its 32nd step; kind 1 loops back to frame 0.
TEST_F(SlotEffectTest, OneShotEndsLoopRestarts)
{
    CSlotEffect effects;
    effects.OnEvent(36, 4, 1, 2, 0, 0, 0);
    effects.OnEvent(36, 4, 2, 1, 0, 0, 0);
    for (int step = 1; step <= 31; ++step)
    {
        AdvanceClock(40);
        effects.Process();
    }
    ASSERT_EQ(effects.entries.size(), 2u);
    EXPECT_EQ(effects.entries[0].frame, 31);
    AdvanceClock(40);
    effects.Process();
    ASSERT_EQ(effects.entries.size(), 1u) << "the one-shot twinkle ended after 32 steps";
    EXPECT_EQ(effects.entries[0].kind, 1);
    EXPECT_EQ(effects.entries[0].frame, 0) << "the looping twinkle starts again";
}

} // namespace
