/*
 * Tests the global TheCursor in two parts. Update picks what lies under the mouse through the
 * "ICursorWorld" seam, then sets the mode, the hovered monster id and the window's image cursor.
 * DrawTargetName draws the hovered monster's name as a text texture, projected over the monster.
 * SetUp and TearDown reset the cursor's shared fields and the ShowMonsterNames setting, so cases
 * do not leak into each other. The seam is installed before the cursors load and removed only
 * after the world is cleared.
 */
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CCursor.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/window/ImageCursor.h"
#include "render/CTextTextureBuilder.h"
#include "shell/SysMsg.h"
#include "tests/kit/MouseRayKit.h"
#include "tests/kit/SeamRows.h"
#include "world/CWorldMgr.h"

namespace
{

class CursorTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        // Later cases put items, monsters and NPCs into TheWorldMgr; this seam lets Update pick
        // among them.
        ASSERT_TRUE(testkit::InstallSeamNamed("ICursorWorld")); // the world's own picking
        TheCursor.LoadCursors();
        TheCursor.mode = 0;
        TheCursor.nameFree = 1;
        TheCursor.hoveredMonsterId = -1;
        savedNames = ShowMonsterNames;
        ShowMonsterNames = true;
    }
    void TearDown() override
    {
        TheCursor.ReleaseTextures();
        TheCursor.FreeCursors();
        TheCursor.mode = 0;
        TheCursor.nameFree = 1;
        TheCursor.hoveredMonsterId = -1;
        TheWorldMgr->ClearWorld(true);
        testkit::RemoveSeamNamed("ICursorWorld");
        DestroyPlayerData();
        ShowMonsterNames = savedNames;
        ClearSysMsgTable();
        UiFixture::TearDown();
    }
    static const platform::window::ImageCursor* Shape(int32_t resource)
    {
        // Cursor shapes are stored from kFirstCursor upward, so resource 174 is index 0 when
        // kFirstCursor is 174.
        return TheCursor.cursors[size_t(resource - CCursor::kFirstCursor)];
    }
    // A monster under the mouse, the own character in the world.
    CMonster* MonsterUnderMouse(uint32_t id)
    {
        // MonsterId 9999 has no monster record, so the drawn name comes from system message 5009.
        // The hovered id is set directly, without picking, and an own character is created because
        // DrawTargetName draws nothing without one.
        auto m = std::make_unique<CMonster>();
        m->WorldId = id;
        m->MonsterId = 9999; // no record
        m->Position[0] = 0.0f;
        m->Position[1] = 0.5f;
        m->Position[2] = 2.0f;
        CMonster* raw = m.get();
        TheWorldMgr->AddMonster(std::move(m));
        TheWorldMgr->CreateOwnCharacter();
        TheCursor.hoveredMonsterId = int32_t(id);
        return raw;
    }
    bool savedNames = true;
};

TEST_F(CursorTest, ModeChoosesTheShape)
{
    struct Case
    {
        uint8_t mode;
        int32_t resource; // -1: the shape before stays
    } cases[] = {{0, 174}, {1, 175}, {2, 176}, {3, 174}, {4, 177}, {5, 179},
                 {6, 178}, {7, 180}, {8, -1},  {9, -1},  {255, -1}};
    for (const Case& c : cases)
    {
        // Mode 6 first sets a known shape, 178. Modes 8, 9 and 255 have no resource, so after them
        // that shape is still showing.
        TheCursor.mode = 6;
        TheCursor.Update();
        ASSERT_EQ(platform::window::CurrentImageCursor(), Shape(178));
        TheCursor.mode = c.mode;
        TheCursor.Update();
        EXPECT_EQ(CCursor::CursorForMode(c.mode), c.resource) << int(c.mode);
        EXPECT_EQ(platform::window::CurrentImageCursor(), Shape(c.resource < 0 ? 178 : c.resource))
            << int(c.mode);
    }
    for (int32_t r = 174; r <= 180; ++r)
        EXPECT_NE(Shape(r), nullptr) << r;
}

TEST_F(CursorTest, ItemBeforeMonsterBeforeNpc)
{
    struct Case
    {
        int32_t item, monster, npc;
        uint8_t mode;
    } cases[] = {
        {7, 8, 9, 2}, {-1, 8, 9, 1}, {-1, -1, 9, 5}, {-1, -1, -1, 0}, {7, -1, -1, 2},
    };
    // Items, monsters and NPCs are placed where the mouse ray along z hits them.
    testkit::AimMouseAlongZ(*TheWorldMgr);
    for (const Case& c : cases)
    {
        TheWorldMgr->ClearWorld(true);
        if (c.item >= 0)
            testkit::ItemUnderMouse(*TheWorldMgr, uint32_t(c.item));
        if (c.monster >= 0)
            testkit::MonsterUnderMouse(*TheWorldMgr, uint32_t(c.monster));
        if (c.npc >= 0)
            testkit::NpcUnderMouse(*TheWorldMgr, uint32_t(c.npc));
        TheCursor.mode = 0;
        TheCursor.Update();
        EXPECT_EQ(TheCursor.mode, c.mode) << c.item << " " << c.monster << " " << c.npc;
        // Even when an item wins the mode, the monster under the mouse is still kept as hovered
        // (8), and -1 is kept when there is none.
        EXPECT_EQ(TheCursor.hoveredMonsterId, c.monster);
    }
    // Over a window nothing is picked; under a tooltip (name already drawn) neither.
    testkit::MonsterUnderMouse(*TheWorldMgr, 8);
    // In mode 3 Update picks nothing: the mode and shape 174 stay, even with a monster under the
    // mouse.
    TheCursor.mode = 3;
    TheCursor.Update();
    EXPECT_EQ(TheCursor.mode, 3);
    EXPECT_EQ(platform::window::CurrentImageCursor(), Shape(174));
    TheCursor.mode = 0;
    // With nameFree at 0, Update leaves the mode and the hovered id alone.
    TheCursor.nameFree = 0;
    TheCursor.hoveredMonsterId = -1;
    TheCursor.Update();
    EXPECT_EQ(TheCursor.mode, 0);
    EXPECT_EQ(TheCursor.hoveredMonsterId, -1);
}

// With nothing to pick in (the seam's null object) the cursor keeps the monster it hovered and
// its mode; the world's own picking with an empty world clears them (the table above).
TEST_F(CursorTest, NothingToPickInKeepsTheHoveredMonster)
{
    // Without the seam, picking finds nothing and changes nothing, so the values set below survive
    // Update.
    testkit::RemoveSeamNamed("ICursorWorld");
    TheCursor.mode = 0;
    TheCursor.hoveredMonsterId = 8;
    TheCursor.Update();
    EXPECT_EQ(TheCursor.mode, 0);
    EXPECT_EQ(TheCursor.hoveredMonsterId, 8);
}

TEST_F(CursorTest, TargetNameWhenAndHow)
{
    CreateRenderer(true, 1024, 768);
    ASSERT_NE(TheRenderer.textTextureBuilder, nullptr);
    MonsterUnderMouse(42);
    struct Case
    {
        const char* name;
        bool names;
        bool own;
        uint32_t targetKind;
        uint32_t selected;
        bool drawn;
    } cases[] = {
        {"a monster under the mouse", true, true, 0, 7, true},
        {"the own monster target", true, true, 0, 42, false},
        {"the same id as a character target", true, true, 2, 42, true},
        {"monster names off", false, true, 0, 7, false},
        {"no own character", true, false, 0, 7, false},
    };
    for (const Case& c : cases)
    {
        ShowMonsterNames = c.names;
        // Clearing the world also removes the own character, so the case after it must create the
        // character again.
        if (!c.own)
            TheWorldMgr->ClearWorld(true);
        else
            TheWorldMgr->CreateOwnCharacter();
        ThePlayerData->TargetKind = c.targetKind;
        if (TheWorldMgr->OwnCharacter)
            TheWorldMgr->OwnCharacter->SelectedTarget = c.selected;
        uitest::Recorder()->ClearRecording();
        TheCursor.DrawTargetName();
        EXPECT_EQ(!uitest::RecordedQuads().empty(), c.drawn) << c.name;
    }
}

TEST_F(CursorTest, UnknownMonsterIsGreenCentredAndStatesComeBack)
{
    CreateRenderer(true, 1024, 768);
    SetSysMsgText(5009, "Unknown monster");
    CMonster* monster = MonsterUnderMouse(42);
    ThePlayerData->TargetKind = 2;
    // These states are set before the draw so that the test can see which ones the draw changes:
    // the sampler address is still 3 afterwards, the colour op is left at MODULATE and alpha
    // blending is on.
    TheRenderer.Device()->SetSamplerState(0, GFX_SAMP_ADDRESSU, 3);
    TheRenderer.Device()->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    uitest::Recorder()->ClearRecording();
    TheCursor.DrawTargetName();
    const std::vector<uitest::Quad> quads = uitest::RecordedQuads();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].colour, 0xFF00FF00);
    EXPECT_STREQ(TheCursor.lastName, "Unknown monster");
    GfxVector3 anchor{monster->Position[0], monster->Position[1], monster->Position[2]}, screen{};
    TheRenderer.Project(&screen, &anchor);
    const int32_t half = TheRenderer.textTextureBuilder->GetTextWidth("Unknown monster") / 2;
    EXPECT_EQ(TheCursor.nameHalfWidth, half);
    // Centred means the quad starts half the text width to the left of the monster's projected x,
    // within one pixel.
    EXPECT_NEAR(quads[0].x, screen.x - float(half), 1.0f);
    EXPECT_EQ(TheRenderer.Device()->GetSamplerState(0, GFX_SAMP_ADDRESSU), 3u);
    EXPECT_EQ(TheRenderer.Device()->GetTextureStageState(0, GFX_TSS_COLOROP), uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(TheRenderer.Device()->GetRenderState(GFX_RS_ALPHABLENDENABLE), 1u);

    // The texture is made again only for another name.
    const TextTexture* first = TheCursor.nameTexture;
    // For an unchanged name, the same texture is drawn again. A new system message text gives a
    // new stored name.
    TheCursor.DrawTargetName();
    EXPECT_EQ(TheCursor.nameTexture, first);
    SetSysMsgText(5009, "Nameless");
    TheCursor.DrawTargetName();
    EXPECT_STREQ(TheCursor.lastName, "Nameless");

    // Once per frame: a tooltip after the world draws nothing more.
    uitest::Recorder()->ClearRecording();
    TheCursor.nameFree = 1;
    // The first call draws and sets nameFree to 0, so the second call in the same frame draws
    // nothing.
    TheCursor.DrawTargetNameOnce();
    TheCursor.DrawTargetNameOnce();
    EXPECT_EQ(uitest::RecordedQuads().size(), 1u);
    EXPECT_EQ(TheCursor.nameFree, 0);
}

TEST_F(CursorTest, LongNameIsCutToTheField)
{
    CreateRenderer(true, 1024, 768);
    const std::string longName(400, 'n');
    SetSysMsgText(5009, longName.c_str());
    MonsterUnderMouse(42);
    ThePlayerData->TargetKind = 2;
    TheCursor.DrawTargetName();
    // A 400-character name is cut to the name field's size minus one.
    EXPECT_EQ(std::strlen(TheCursor.lastName), CCursor::kNameSize - 1);
    // The rectangle bounds are inclusive: a zero-size rectangle at the mouse contains it, and one
    // starting a pixel to the right does not.
    EXPECT_EQ(TheCursor.IsInRect(mouseX, mouseX, mouseY, mouseY), 1);
    EXPECT_EQ(TheCursor.IsInRect(mouseX + 1, mouseX + 5, mouseY, mouseY), 0);
}

} // namespace
