// The raid overview drawn on OpenGL (offscreen Mesa) and read back: its cells at a partial
// opacity over a known background, the range tint and an HP bar's width.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "tests/ui/hud/HudBarsKit.h"
#include "tools/mkdata/HudImages.h"
#include "tools/mkdata/SDataWriter.h"
#include "ui/hud/CUnionPartyWhole.h"
#include "ui/hud/RaidWindowShared.h"

namespace
{

class RaidWindowsDrawTest : public hudtest::HudBarsFixture
{
protected:
    void SetUp() override
    {
        recording = false;
        HudBarsFixture::SetUp();
        CPlayerData& pd = *ThePlayerData;
        pd.InUnionParty = 1;
        pd.UnionRole = 0;
        pd.UnionUiVisible = 1;
        own->HpMax = own->Hp = 100;
        auto* m = new PARTY_DATA;
        m->CharId = 21;
        std::strcpy(m->Name, "Bree");
        m->Vitals[0] = 200, m->Vitals[1] = 100;
        pd.UnionPartyMembers.Insert(7, m); // group 1, row 1
    }
    std::vector<uint32_t> Draw(CUnionPartyWhole& whole)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        whole.Render();
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(TheRenderer.Device()->ReadBackBuffer(pixels, w, h), GFX_OK);
        width = w;
        return pixels;
    }
    uint32_t At(const std::vector<uint32_t>& pixels, int32_t x, int32_t y) const
    {
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    // Each channel within one step of the expected one.
    static bool Near(uint32_t got, uint32_t expected)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int((got >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > 1)
                return false;
        return true;
    }
    static constexpr uint32_t kBackground = 0xFF305070;
    uint32_t width = 0;
};

// At opacity 0.4 a normal cell is 102/255 of its colour over the rest of the background; the
// member's cell carries its HP bar, half of 90 pixels, in band 0's colour blended the same way
// over the cell.
TEST_F(RaidWindowsDrawTest, CellsAtPartialOpacityAndAnHpBar)
{
    CUnionPartyWhole whole;
    whole.alpha.alpha = 0.4f;
    const std::vector<uint32_t> pixels = Draw(whole);
    auto blend = [](uint32_t colour, uint32_t under = kBackground)
    {
        const float a = 102.0f / 255.0f;
        uint32_t out = 0;
        for (int shift : {0, 8, 16})
        {
            const float c = float((colour >> shift) & 0xFF), b = float((under >> shift) & 0xFF);
            out |= uint32_t(c * a + b * (1.0f - a) + 0.5f) << shift;
        }
        return out;
    };
    const uint32_t cell = mkdata::kHudRaidCellColours[0] & 0xFFFFFF;
    EXPECT_PRED2(Near, At(pixels, whole.x + 60, whole.y + 2), blend(cell));
    EXPECT_PRED2(Near, At(pixels, whole.x + 4 * 98 + 90, whole.y + 5 * 35 + 30), blend(cell)) << "slot 29";
    EXPECT_PRED2(Near, At(pixels, whole.x + 5 * 98 + 2, whole.y + 2), kBackground & 0xFFFFFF)
        << "right of the grid";

    const int32_t bx = whole.x + 98 + 4, by = whole.y + 35 + 24 + 4;
    const uint32_t hp = blend(mkdata::kHudHpColour & 0xFFFFFF, blend(cell));
    EXPECT_PRED2(Near, At(pixels, bx, by), hp);
    EXPECT_PRED2(Near, At(pixels, bx + 44, by), hp);
    EXPECT_FALSE(Near(At(pixels, bx + 46, by), hp)) << "45 of 90 pixels";
}

// The range tint multiplies the cell by (0.3, 0, 0): a member out of the sixth skill's reach.
TEST_F(RaidWindowsDrawTest, TintedCell)
{
    std::vector<mkdata::SkillRow> skills(5);
    for (auto& level : skills[4])
        level.fixed.Set8(47, 10);
    const std::string body = mkdata::SkillBody(skills);
    ASSERT_TRUE(
        ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    for (uint8_t i = 0; i < 6; ++i)
        ThePlayerData->Skills.Add(new SKILL_DATA{i, 5, 1, 0, 0, 0});
    features.Set(66, true);
    ThePlayerData->Class = 5;
    auto c = std::make_unique<CCharacter>();
    c->Id = 21;
    c->Position[0] = own->Position[0] + 30.0f;
    c->Position[2] = own->Position[2];
    ASSERT_NE(TheWorldMgr->AddCharacter(std::move(c)), nullptr);

    CUnionPartyWhole whole;
    const std::vector<uint32_t> pixels = Draw(whole);
    const uint32_t cell = mkdata::kHudRaidCellColours[0];
    const uint32_t tinted = uint32_t(float((cell >> 16) & 0xFF) * 77.0f / 255.0f + 0.5f) << 16;
    EXPECT_PRED2(Near, At(pixels, whole.x + 98 + 60, whole.y + 35 + 2), tinted);
    EXPECT_PRED2(Near, At(pixels, whole.x + 60, whole.y + 2), cell & 0xFFFFFF) << "an empty cell: no tint";
}

} // namespace
