// The target bar: range and death drop the target, bar widths and trail, name colours, the
// monster percentage, the scout panel's life and the target effects' rows.

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "shell/SysMsg.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/hud/HudBarsKit.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/hud/CStatusInfoBar.h"

namespace
{

class TargetBarTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        HudBarsFixture::SetUp();
        // Monster 1: "Boar", level 14, element 2.
        std::vector<mkdata::MonsterRow> rows(2);
        rows[0].name = "None";
        rows[1].name = "Boar";
        rows[1].fixed.Set16(0, 14).Set8(4, 2).Set32(5, 70);
        const std::string body = mkdata::MonsterBody(rows);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseMonsterBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                               body.size()));
        ThePlayerData->Level = 10;
    }
    CMonster* AddBoar(uint32_t id, float distance, int32_t hp, int32_t maxHp = 70)
    {
        auto m = std::make_unique<CMonster>();
        m->WorldId = id;
        m->MonsterId = 1;
        m->Position[0] = own->Position[0] + distance;
        m->Position[1] = own->Position[1];
        m->Position[2] = own->Position[2];
        m->Energy = hp;
        m->EnergyMax = maxHp;
        m->Vanish = 1.0f;
        return TheWorldMgr->AddMonster(std::move(m));
    }
    void Target(uint32_t id, uint32_t kind)
    {
        own->SelectedTarget = id;
        ThePlayerData->TargetKind = kind;
    }
    std::vector<uitest::Quad> BarQuads(const CStatusInfoBar& bar) { return QuadsOf(bar.bar); }
    static std::optional<uitest::DrawnText> TextAt(int y)
    {
        for (const uitest::DrawnText& t : uitest::RecordedTexts())
            if (t.y == y)
                return t;
        return std::nullopt;
    }
};

// A monster at 100.0 units stays the target; at 100.01, dead or faded out it is dropped.
TEST_F(TargetBarTest, MonsterDroppedByRangeDeathAndFade)
{
    CStatusInfoBar bar;
    struct Case
    {
        float distance;
        int32_t action;
        float vanish;
        bool kept;
    };
    const Case cases[] = {{100.0f, 0, 1.0f, true},
                          {100.01f, 0, 1.0f, false},
                          {10.0f, 4, 1.0f, false},
                          {10.0f, 0, 0.005f, false}};
    uint32_t id = 50;
    for (const Case& c : cases)
    {
        CMonster* m = AddBoar(++id, c.distance, 35);
        m->Action = c.action;
        m->Vanish = c.vanish;
        Target(id, 0);
        bar.Render();
        EXPECT_EQ(own->SelectedTarget, c.kept ? id : 0xFFFFFFFFu) << c.distance << " " << c.action;
    }
}

// 35 of 70 HP: a 70-pixel bar; the name in the colour of the level difference; the element icon
// from the record.
TEST_F(TargetBarTest, MonsterBarNameAndElement)
{
    CStatusInfoBar bar;
    AddBoar(60, 5.0f, 35);
    Target(60, 0);
    Clear();
    bar.Render();
    const std::vector<uitest::Quad> quads = BarQuads(bar);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[1].w, 70.0f);
    EXPECT_EQ(quads[1].x, 256.0f + 41);
    const std::optional<uitest::DrawnText> name = TextAt(18);
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text, "Boar");
    EXPECT_EQ(name->colour, ThePlayerData->GetLevelDiffColor(14));
    const std::vector<uitest::Quad> element = QuadsOf(bar.elements);
    ASSERT_EQ(element.size(), 1u);
    EXPECT_NEAR(element[0].u0, 0.25f, 1e-6) << "element 2 is the second quarter";
}

// The trail restarts at the exact width for a new target and follows a fall at 60 pixels a
// second; an invalid maximum gives no bar.
TEST_F(TargetBarTest, TrailAndInvalidMaximum)
{
    CStatusInfoBar bar;
    CMonster* m = AddBoar(61, 5.0f, 70);
    Target(61, 0);
    FrameElapsed = 0.5f;
    bar.Render();
    m->Energy = 35;
    Clear();
    bar.Render();
    EXPECT_EQ(BarQuads(bar)[0].w, 110.0f);
    m->EnergyMax = 0;
    Clear();
    bar.Render();
    EXPECT_EQ(BarQuads(bar)[1].w, 0.0f);
    m->EnergyMax = -5;
    m->Energy = -10;
    Clear();
    bar.Render();
    EXPECT_EQ(BarQuads(bar)[1].w, 0.0f);
}

TEST(TargetBarPercent, TextByRegion)
{
    struct Case
    {
        int32_t current, maximum;
        bool whole;
        const char* text;
    };
    const Case cases[] = {
        {35, 70, false, "50.00%"}, {35, 70, true, "50%"},          {70, 70, false, "100.0%"},
        {70, 70, true, "100%"},    {9999, 10000, false, "99.90%"}, {0, 70, false, "0.00%"},
        {5, 0, false, "0.00%"},
    };
    for (const Case& c : cases)
    {
        char text[32];
        CStatusInfoBar::FormatMonsterPercent(text, sizeof(text), c.current, c.maximum, c.whole);
        EXPECT_STREQ(text, c.text) << c.current << "/" << c.maximum;
    }
}

// The percentage shows with feature 25, or with feature 24 for the special kinds only; its
// digits are the digit image's cells.
TEST_F(TargetBarTest, PercentageByFeature)
{
    CStatusInfoBar bar;
    CMonster* m = AddBoar(62, 5.0f, 35);
    Target(62, 0);
    auto digitCount = [&]
    {
        Clear();
        bar.Render();
        return QuadsOf(bar.digits).size();
    };
    ScopedServiceRegion region(1);
    EXPECT_EQ(digitCount(), 0u);
    features.Set(24, true);
    EXPECT_EQ(digitCount(), 0u) << "feature 24 and an ordinary monster";
    m->MonsterId = 2382;
    EXPECT_EQ(digitCount(), 8u) << "a special kind: \"50.00%\", four digits, each with its shadow";
    features.Set(24, false);
    m->MonsterId = 1;
    features.Set(25, true);
    EXPECT_EQ(digitCount(), 8u);
    ScopedServiceRegion whole(7);
    EXPECT_EQ(digitCount(), 4u) << "region 7: \"50%\"";
    ThePlayerData->IsGM = 1;
    TheWorldMgr->GmDisplayToggle = 1;
    EXPECT_EQ(digitCount(), 0u) << "a game master's details replace it";
}

// Character names: red for the other faction, white of the own faction, the state's message in
// yellow for states 4 to 6, blue for one that came into view arriving (entry kind 2).
TEST_F(TargetBarTest, CharacterNameColours)
{
    CStatusInfoBar bar;
    auto c = std::make_unique<CCharacter>();
    c->Id = 80;
    c->SetName("Rival");
    c->Faction = 1;
    c->Hp = 50;
    c->HpMax = 100;
    CCharacter* rival = TheWorldMgr->AddCharacter(std::move(c));
    ASSERT_NE(rival, nullptr);
    Target(80, 2);
    auto nameColour = [&]
    {
        Clear();
        bar.Render();
        const std::optional<uitest::DrawnText> name = TextAt(18);
        return name ? name->colour : 0u;
    };
    EXPECT_EQ(nameColour(), 0xFFFF0000u);
    rival->Faction = 0;
    EXPECT_EQ(nameColour(), 0xFFFFFFFFu);
    rival->Faction = 1;
    rival->StateCode = 5;
    EXPECT_EQ(nameColour(), 0xFFFFFF00u);
    EXPECT_EQ(TextAt(18)->text, GetMsg(5291));
    EXPECT_EQ(BarQuads(bar)[1].w, 69.0f) << "50 of 100 on 139 pixels";
    rival->StateCode = 0;
    rival->EnteredArriving = 1;
    EXPECT_EQ(nameColour(), 0xFF0000FFu) << "entered arriving: blue";
    rival->Faction = 0;
    EXPECT_EQ(nameColour(), 0xFF0000FFu) << "blue before the faction's white";
    EXPECT_EQ(TextAt(18)->text, "Rival");
    std::memset(rival->Name, 'W', sizeof(rival->Name));
    nameColour();
    EXPECT_EQ(TextAt(18)->text, std::string(sizeof(rival->Name), 'W')) << "a full field, unterminated";
}

// The scout panel shows for 8 seconds, then fades out in 2 and clears the report; a new target
// starts the fade at once.
TEST_F(TargetBarTest, ScoutPanelFades)
{
    CStatusInfoBar bar;
    AddBoar(63, 5.0f, 35);
    Target(63, 0);
    ThePlayerData->StateValueA = 3;
    ThePlayerData->StateValueB = 21;
    ThePlayerData->StateValueC = 1;
    ThePlayerData->StateValueD = 1;
    bar.Reset();
    FrameElapsed = 0.25f;
    AdvanceClock(8000);
    bar.Process();
    EXPECT_EQ(bar.scoutState, 1);
    EXPECT_EQ(bar.scoutFade, 1.0f);
    Clear();
    bar.Render();
    ASSERT_EQ(QuadsOf(bar.scoutPanel).size(), 1u);
    EXPECT_EQ(QuadsOf(bar.scoutPanel)[0].y, 47.0f);
    AdvanceClock(1);
    int frames = 0;
    while (ThePlayerData->StateValueD && frames < 100)
    {
        bar.Process();
        ++frames;
    }
    EXPECT_EQ(frames, 10) << "8 frames fade it to 0, one more takes it below, the next clears the report";
    EXPECT_EQ(ThePlayerData->StateValueB, 0u);

    ThePlayerData->StateValueD = 1;
    bar.Reset();
    bar.scoutFade = 1.0f;
    own->SelectedTarget = 99;
    bar.Process();
    EXPECT_EQ(bar.scoutState, 2) << "another target";
}

// Eleven target effects (feature 64): eight on the first row, three on the next, 18 pixels down;
// the icon under the mouse names its effect.
TEST_F(TargetBarTest, ElevenEffectsWrapAfterEight)
{
    features.Set(64, true);
    CStatusInfoBar bar;
    AddBoar(64, 5.0f, 35);
    Target(64, 0);
    ThePlayerData->SkillCooldownOwnerKind = 2;
    ThePlayerData->SkillCooldownOwnerId = 64;
    for (int i = 0; i < 11; ++i)
        ThePlayerData->SkillCooldowns.push_back({uint16_t(1 + i), 100, 5000, now});
    struct Place
    {
        int32_t dx, dy;
        uint16_t skill; // 0: no icon there
    };
    const Place places[] = {{40, 54, 1},           {40 + 7 * 18, 54, 8}, {40, 72, 9},
                            {40 + 2 * 18, 72, 11}, {40 + 3 * 18, 72, 0}, {40 + 8 * 18, 54, 0}};
    for (const Place& p : places)
    {
        MoveMouse(bar.x + p.dx + 8, bar.y + p.dy + 8);
        bar.Render();
        EXPECT_EQ(bar.effectInfo.shown ? bar.effectInfo.skillId : 0, p.skill) << p.dx << "," << p.dy;
    }
    ThePlayerData->SkillCooldownOwnerId = 65;
    MoveMouse(bar.x + 48, bar.y + 62);
    bar.Render();
    EXPECT_EQ(bar.effectInfo.shown, 0) << "the list of another object";
}

} // namespace
