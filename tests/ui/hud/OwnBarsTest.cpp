// The own status bars: the bars and their trails, the numbers, the level's place, the right click
// by party role and the portrait light by invasion state.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/hud/HudBarsKit.h"
#include "ui/hud/CStatusMiniBar.h"

namespace
{

class OwnBarsTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        HudBarsFixture::SetUp();
        own->HpMax = 200;
        own->Hp = 200;
        ThePlayerData->MaxMp = 100;
        own->Mp = 100;
        ThePlayerData->MaxSp = 50;
        own->Sp = 50;
        ThePlayerData->Level = 12;
        std::strcpy(ThePlayerData->CharacterName, "Arwen");
    }
    // The HP row's quads: the trail, then the exact bar.
    static std::vector<uitest::Quad> HpQuads(const CStatusMiniBar& bar)
    {
        std::vector<uitest::Quad> out;
        for (const uitest::Quad& q : QuadsOf(bar.bars))
            if (q.v0 == 0.0f)
                out.push_back(q);
        return out;
    }
    static std::optional<uitest::DrawnText> TextAt(int x, int y)
    {
        for (const uitest::DrawnText& t : uitest::RecordedTexts())
            if (t.x == x && t.y == y)
                return t;
        return std::nullopt;
    }
};

// HP falling from full to half: the exact bar shows 64 pixels at once, the translucent trail
// follows at 60 pixels a second; HP rising moves both at once.
TEST_F(OwnBarsTest, TrailFollowsAFallAndJumpsUp)
{
    CStatusMiniBar bar;
    FrameElapsed = 0.25f;
    bar.Render();
    own->Hp = 100;
    // The trail passes the bar by one step (hidden under it) before it settles.
    const float expectedTrail[] = {113, 98, 83, 68, 53, 64, 64};
    for (float trail : expectedTrail)
    {
        Clear();
        bar.Render();
        const std::vector<uitest::Quad> hp = HpQuads(bar);
        ASSERT_EQ(hp.size(), 2u);
        EXPECT_EQ(hp[0].w, trail);
        EXPECT_EQ(hp[0].colour, 0x44FFFFFFu);
        EXPECT_EQ(hp[1].w, 64.0f);
        EXPECT_NEAR(hp[1].u1, 0.5f, 1e-6);
    }
    own->Hp = 180;
    Clear();
    bar.Render();
    const std::vector<uitest::Quad> hp = HpQuads(bar);
    EXPECT_EQ(hp[0].w, 115.0f);
    EXPECT_EQ(hp[1].w, 115.0f);
}

// Values above the maximum fill the bar and read max/max; a maximum of 0 gives no bar.
TEST_F(OwnBarsTest, NumbersAndLimits)
{
    CStatusMiniBar bar;
    own->Hp = 250;
    ThePlayerData->MaxSp = 0;
    own->Sp = 0;
    Clear();
    bar.Render();
    EXPECT_EQ(HpQuads(bar)[1].w, 128.0f);
    const std::string hpText = "200/200";
    const std::optional<uitest::DrawnText> shadow = TextAt(135 - int(5 * hpText.size()) / 2, 41);
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->text, hpText);
    EXPECT_EQ(shadow->colour, 0xFF000000u);
    const std::optional<uitest::DrawnText> sp = TextAt(135 - 15 / 2, 73);
    ASSERT_TRUE(sp);
    EXPECT_EQ(sp->text, "0/0");
    for (const uitest::Quad& q : QuadsOf(bar.bars))
    {
        if (q.v0 == 0.5f)
        {
            EXPECT_EQ(q.w, 0.0f) << "no SP bar with a maximum of 0";
        }
    }
}

// The level moves with its digits and the service region.
TEST_F(OwnBarsTest, LevelPlaceByRegion)
{
    struct Case
    {
        int32_t region;
        uint32_t level;
        int x, y;
    };
    const Case cases[] = {{7, 9, 60, 22}, {7, 10, 63, 22}, {3, 9, 72, 21}, {3, 10, 68, 21}, {4, 10, 68, 21}};
    CStatusMiniBar bar;
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(c.region);
        ThePlayerData->Level = c.level;
        Clear();
        bar.Render();
        const std::string text = c.level < 10 ? "  9" : " 10";
        const std::optional<uitest::DrawnText> drawn = TextAt(c.x, c.y);
        ASSERT_TRUE(drawn) << "region " << c.region << " level " << c.level;
        EXPECT_EQ(drawn->text, text);
    }
}

// A right click on the bar asks for the own menu only for a party leader or in a union party.
TEST_F(OwnBarsTest, RightClickByPartyRole)
{
    struct Case
    {
        uint32_t inParty, leader;
        uint8_t union_;
        int32_t result;
    };
    const Case cases[] = {{0, 0, 0, 0}, {1, 9, 0, 0}, {1, 7, 0, 2}, {0, 0, 1, 2}};
    CStatusMiniBar bar;
    for (const Case& c : cases)
    {
        ThePlayerData->InParty = c.inParty;
        ThePlayerData->PartyLeaderId = c.leader;
        ThePlayerData->InUnionParty = c.union_;
        RightMouse(100, 60, true);
        EXPECT_EQ(bar.Process(), c.result) << c.inParty << c.leader << int(c.union_);
        RightMouse(100, 60, false);
        bar.Process();
    }
    ThePlayerData->InUnionParty = 1;
    RightMouse(211, 60, true);
    EXPECT_EQ(bar.Process(), 0) << "outside the window";
    RightMouse(211, 60, false);
}

// The light pulses red when the invasion concerns the own faction; otherwise it is untinted.
TEST_F(OwnBarsTest, LightTintByInvasionAndFaction)
{
    struct Case
    {
        uint8_t state, faction;
        bool red;
    };
    const Case cases[] = {{0, 0, false}, {1, 0, false}, {1, 1, true}, {2, 0, true},
                          {2, 1, false}, {3, 0, true},  {3, 1, true}};
    CStatusMiniBar bar;
    FrameElapsed = 0.2f;
    bar.Process(); // light phase 0.4
    for (const Case& c : cases)
    {
        ThePlayerData->AttackAlertState = c.state;
        ThePlayerData->Faction = c.faction;
        Clear();
        bar.Render();
        const std::vector<uitest::Quad> light = QuadsOf(bar.light);
        ASSERT_EQ(light.size(), 1u);
        EXPECT_EQ(light[0].colour, c.red ? (uint32_t(0.4f * 255.0f) << 24 | 0xFF0000u) : 0xFFFFFFFFu)
            << int(c.state) << " " << int(c.faction);
    }
}

// The position is written at teardown under the bar's own keys, as Python's reader sees it.
TEST_F(OwnBarsTest, PositionWrittenAtTeardown)
{
    {
        CStatusMiniBar bar;
        bar.x = 33;
        bar.y = 44;
    }
    const std::string out = Python("import configparser,sys\n"
                                   "c=configparser.ConfigParser()\n"
                                   "c.read(sys.argv[1])\n"
                                   "s=c['INTERFACE_1024X768']\n"
                                   "print(s['STATUSMINIBAR_POS_X'], s['STATUSMINIBAR_POS_Y'])\n");
    EXPECT_EQ(out, "33 44\n");
}

} // namespace
