#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "engine/SAIndex.h"
#include "gamedata/CPlayerData.h"
#include "shell/LaunchOptions.h"
#include "tests/kit/QuestTableKit.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/InventoryImages.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/SDataWriter.h"
#include "tools/mkdata/SkillImages.h"
#include "tools/mkdata/StatusImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CInfoBox.h"
#include "ui/sheets/CCharItemInfo.h"
#include "ui/sheets/CCharacterChgSex.h"
#include "ui/sheets/CQuest.h"
#include "ui/sheets/CQuestMini.h"
#include "ui/sheets/CSheetItem.h"
#include "ui/sheets/CSheetQuest.h"
#include "ui/sheets/CSheetSkill.h"
#include "ui/sheets/CSheetStatus.h"
#include "ui/sheets/CSheetSub.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr uint32_t kBackground = 0xFF204060;

// The character sheets' windows drawn on OpenGL (offscreen Mesa) over a known background with the
// sample data's interface images and character models, on 1024 x 768, one frame each.
class SheetDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        ThePlayerData->OwnId = 4242;
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteStatusImages(folder);
        mkdata::WriteSkillImages(folder);
        // The image the interface's colour boxes are drawn with.
        folder.AddMember("data/interface/icon/backpack.tga",
                         mkdata::EncodeTga32(mkdata::SolidImage(32, 32, 0xFFFFFFFF)));
        mkdata::WriteActorModels(folder);
        mkdata::WriteInventoryImages(folder);
        folder.AddMember("data/Item/item.SData",
                         mkdata::EncodeSData(mkdata::ItemBody(mkdata::SampleItemTable())));
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ASSERT_TRUE(ThePlayerData->GameTables.LoadItemTable("data/Item", "item.SData"));
        savedThreads = ThreadedLoading;
        ThreadedLoading = 0;
        FrameElapsed = 0.0f;
    }
    void TearDown() override
    {
        TheWorldMgr->ClearWorld(true);
        CharacterModels().ClearAll();
        ThreadedLoading = savedThreads;
        SAFreeIndex();
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    template <class Draw> void Frame(Draw draw)
    {
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, kBackground, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
        draw();
        TheRenderer.Device()->EndScene();
        uint32_t h = 0;
        pixels.clear();
        TheRenderer.Device()->ReadBackBuffer(pixels, width, h);
    }
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] | 0xFF000000u; }
    // Pixels of the rectangle other than the colour.
    int32_t Other(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) const
    {
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                n += Pixel(x, y) != (colour | 0xFF000000u);
        return n;
    }
    // One channel of `top` laid over `under` at alpha a (0..255), as the blend does.
    static uint32_t Blend(uint32_t top, uint32_t under, uint32_t a)
    {
        uint32_t out = 0xFF000000u;
        for (int shift : {0, 8, 16})
        {
            const uint32_t t = (top >> shift) & 0xFF, u = (under >> shift) & 0xFF;
            out |= ((t * a + u * (255 - a) + 127) / 255) << shift;
        }
        return out;
    }
    static bool Near(uint32_t a, uint32_t b)
    {
        for (int shift : {0, 8, 16})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2)
                return false;
        return true;
    }

    // Pixels of exactly the colour in the rectangle.
    int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) const
    {
        return int32_t(y1 - y0) * (x1 - x0) - Other(x0, y0, x1, y1, colour);
    }
    // Quests 1 to 6 of a kit table: quest 3 is counted to a total of five and needs two items,
    // quest 6 has a time limit; `longName` names quest 1.
    void LoadQuests(const std::string& longName = "Quest 1")
    {
        testkit::QuestTableKit kit;
        kit.Quest(1).name = longName;
        kit.Quest(2);
        kit.Quest(3)
            .fixed.Set8(65, 3)
            .Set8(78, 5)
            .Set8(69, 26)
            .Set8(70, 1)
            .Set8(71, 2)
            .Set8(72, 26)
            .Set8(73, 2)
            .Set8(74, 1);
        kit.Quest(4);
        kit.Quest(5);
        kit.Quest(6).fixed.Set32(30, 60);
        ASSERT_TRUE(kit.Load(*ThePlayerData));
    }
    void Click(CWindow& w, int32_t cx, int32_t cy)
    {
        Mouse(cx, cy, true);
        w.Process();
        Mouse(cx, cy, false);
        w.Process();
        Mouse(cx, cy, false);
        w.Process();
    }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    int32_t savedThreads = 1;
};

// The status sheet's HP bar at 50 of 100 is half of its 68 pixels in the HP band's colour, and a
// stat row's bonus is drawn yellow (positive) or red (negative) after the white base.
TEST_F(SheetDrawTest, StatusBarsAndBonusColours)
{
    CPlayerData& pd = *ThePlayerData;
    pd.STR = 15;
    pd.BonusSTR = 4;
    pd.REC = 20;
    pd.BonusREC = -3;
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    own->Hp = 50;
    own->HpMax = 100;
    CSheetStatus sheet;
    sheet.visible = 1;
    sheet.LoadTextures();
    const int32_t x = sheet.x, y = sheet.y;
    Frame([&] { sheet.Render(); });
    int32_t band = 0;
    for (int32_t px = x + 73; px < x + 73 + 68; ++px)
        band += Pixel(px, y + 265) == mkdata::kStatusBandColour[1];
    EXPECT_EQ(band, 34);
    EXPECT_EQ(Pixel(x + 73 + 34, y + 265), mkdata::kStatusBackgroundColour);

    auto count = [&](int32_t boxY, auto pick)
    {
        int32_t n = 0;
        for (int32_t py = y + boxY; py < y + boxY + 18; ++py)
            for (int32_t px = x + 73; px < x + 73 + 68; ++px)
            {
                const uint32_t c = Pixel(px, py);
                n += pick((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF) ? 1 : 0;
            }
        return n;
    };
    auto yellow = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b < 80; };
    auto red = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g < 60 && b < 60; };
    auto white = [](uint32_t r, uint32_t g, uint32_t b) { return r > 200 && g > 200 && b > 200; };
    EXPECT_GT(count(172, yellow), 0) << "STR's bonus";
    EXPECT_GT(count(172, white), 0) << "STR's base";
    EXPECT_EQ(count(172, red), 0);
    EXPECT_GT(count(192, red), 0) << "REC's bonus";
    EXPECT_EQ(count(192, yellow), 0);
}

// A held press on an action draws the white veil (0x50FFFFFF) over its icon.
TEST_F(SheetDrawTest, ActionPressVeil)
{
    ASSERT_EQ(CInfoBox::LoadIcons(), 1);
    ASSERT_NE(TheWorldMgr->CreateOwnCharacter(), nullptr);
    CSheetSub sheet;
    sheet.visible = 1;
    sheet.LoadTextures();
    sheet.press = {};
    const int32_t cx = sheet.x + 46 + 8, cy = sheet.y + 58 + 8;
    MoveMouse(cx, cy);
    Frame([&] { sheet.Render(); });
    const uint32_t plain = Pixel(cx, cy);
    Mouse(cx, cy, true);
    sheet.Process();
    ASSERT_EQ(sheet.dragSource, 0);
    Frame([&] { sheet.Render(); });
    EXPECT_TRUE(Near(Pixel(cx, cy), Blend(0xFFFFFFFFu, plain, 0x50)))
        << std::hex << Pixel(cx, cy) << " " << plain;
    Mouse(cx, cy, false);
    sheet.Process();
}

// The skill sheet over its background: a skill not learned is drawn grey (64, 64, 64 times the
// icon's colour), a learned one in its own colour, and the level-up button of a row that can
// learn in its enabled state.
TEST_F(SheetDrawTest, SkillNotLearnedIsGreyed)
{
    ASSERT_EQ(CInfoBox::LoadIcons(), 1);
    const std::string skills = mkdata::SkillBody(mkdata::SampleSkills());
    ASSERT_TRUE(ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(skills.data()),
                                                         skills.size()));
    ThePlayerData->Level = 10;
    ThePlayerData->SkillPoints = 5;
    ThePlayerData->Skills.Add(new SKILL_DATA{255, 21, 1, 0, 0, 0});
    ThePlayerData->Skills.Add(new SKILL_DATA{3, 22, 1, 0, 0, 0});
    CSheetSkill sheet;
    sheet.visible = 1;
    sheet.LoadTextures(nullptr);
    Frame([&] { sheet.Render(); });
    // Skills without an icon code take the first cell of the first skill atlas.
    const uint32_t icon = mkdata::IconCellColour(201, 0, mkdata::kSkillIconFamily);
    const int32_t ix = sheet.x + 46 + 3, iy = sheet.y + 78 + 3;
    uint32_t grey = 0xFF000000u;
    for (int shift : {0, 8, 16})
        grey |= ((((icon >> shift) & 0xFF) * 0x40 + 127) / 255) << shift;
    EXPECT_TRUE(Near(Pixel(ix, iy), grey)) << std::hex << Pixel(ix, iy) << " " << grey;
    EXPECT_TRUE(Near(Pixel(ix, iy + CSheetSkill::kRowHeight), icon)) << std::hex << Pixel(ix, iy + 43);
    EXPECT_EQ(Pixel(sheet.x + 20, sheet.y + 30), mkdata::kSkillBackgroundColour | 0xFF000000u);
    EXPECT_EQ(Pixel(sheet.x + 278 + 16, sheet.y + 84 + 16), mkdata::kSkillLevelUpColour[0]);
    sheet.ReleaseTextures();
}

// The head view draws the figure inside its scissor only: rows of the window below y = 227 and
// the columns left of x = 15 keep the background image, while the head shows above.
TEST_F(SheetDrawTest, AppearanceHeadViewStaysInsideItsScissor)
{
    CPlayerData& pd = *ThePlayerData;
    pd.Race = 0;
    pd.Sex = 0;
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    CCharacterChgSex window(false);
    ASSERT_TRUE(own->Loaded);
    const int32_t x = window.x, y = window.y;
    Frame([&] { window.Render(); });
    EXPECT_EQ(Pixel(x + 5, y + 240), mkdata::kAppearanceColour);
    // The close button takes the top right corner (229..261, 1..33).
    EXPECT_GT(Other(x + 15, y + 34, x + 229, y + 227, mkdata::kAppearanceColour), 200) << "the head";
    EXPECT_EQ(Other(x + 15, y + 228, x + 240, y + 272, mkdata::kAppearanceColour), 0)
        << "below the head view";
    EXPECT_EQ(Other(x, y + 34, x + 15, y + 227, mkdata::kAppearanceColour), 0) << "left of it";
    EXPECT_EQ(Other(x + 241, y + 34, x + 256, y + 227, mkdata::kAppearanceColour), 0) << "right of it";
}

// The inspection's background at 0x99 alpha over the screen and the icon of a worn item in its cell.
TEST_F(SheetDrawTest, InspectionBackgroundFadedAndAnItemCell)
{
    ASSERT_EQ(CInfoBox::LoadIcons(), 1);
    CPlayerData& pd = *ThePlayerData;
    pd.InspectEntryCount = 1;
    pd.InspectItems[0].SocketValue = 5; // (196, 133)
    pd.InspectItems[0].Type = 1;
    pd.InspectItems[0].TypeId = 3;
    CCharItemInfo window;
    window.Init(100, 100);
    MoveMouse(0, 0);
    Frame([&] { window.Render(); });
    CInfoBox::ReleaseIcons();
    const uint32_t faded = Blend(mkdata::kInspectColour, kBackground, 0x99);
    EXPECT_TRUE(Near(Pixel(150, 300), faded)) << std::hex << Pixel(150, 300) << " " << faded;
    EXPECT_TRUE(Near(Pixel(100 + 196 - 2, 100 + 133 + 16), faded));
    EXPECT_FALSE(Near(Pixel(100 + 196 + 16, 100 + 133 + 16), faded)) << "the icon";
    EXPECT_EQ(Pixel(99, 300), kBackground) << "nothing left of the window";
}

// The inventory's figure of the own character stands on the window between the equipment columns,
// its feet near (x + 125, y + 247) and its body rising above them; the rest of the window keeps its
// background.
TEST_F(SheetDrawTest, InventoryFigureBetweenTheEquipmentColumns)
{
    CPlayerData& pd = *ThePlayerData;
    pd.Race = 0;
    pd.Sex = 0;
    CCharacter* own = TheWorldMgr->CreateOwnCharacter();
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(own->Loaded);
    // Somewhere in the world, facing away from the sheet's viewer: the figure does not care.
    own->Position[0] = 300.0f;
    own->Position[1] = 12.0f;
    own->Position[2] = 700.0f;
    CSheetItem sheet;
    sheet.x = 200;
    sheet.y = 100;
    sheet.visible = 1;
    sheet.LoadTextures();
    MoveMouse(0, 0);
    Frame([&] { sheet.Render(); });
    const int32_t x = sheet.x, y = sheet.y;
    const uint32_t bg = mkdata::kInventoryBackgroundColour;
    // Where the figure's own origin (its feet) lands: a left-handed orthographic projection with
    // depth 0..1 of the whole screen, y up, after the figure's scale and its place on the window.
    const glm::mat4 projection = glm::orthoLH_ZO(0.0f, 1024.0f, 0.0f, 768.0f, 1.0f, 200.0f);
    const glm::mat4 place =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(float(x + 125), float(768 - (y + 247)), 100.0f)),
                   glm::vec3(120.0f));
    const glm::vec4 feet = projection * place * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    const float feetX = (feet.x / feet.w + 1.0f) * 512.0f, feetY = (1.0f - feet.y / feet.w) * 384.0f;
    // Between the equipment columns (cells end at x + 47 and start at x + 196), above the tabs.
    EXPECT_GT(Other(x + 50, y + 45, x + 194, y + 250, bg), 1500) << "the figure";
    int32_t top = y + 250, bottom = y + 45, left = x + 194, right = x + 50;
    for (int32_t py = y + 45; py < y + 250; ++py)
        for (int32_t px = x + 50; px < x + 194; ++px)
            if (Pixel(px, py) != (bg | 0xFF000000u))
            {
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                left = std::min(left, px);
                right = std::max(right, px);
            }
    EXPECT_NEAR(float(bottom), feetY, 8.0f) << "the feet";
    EXPECT_NEAR(float(left + right) / 2.0f, feetX, 12.0f) << "the figure's middle";
    EXPECT_LT(top, bottom - 100) << "the body rises above the feet";
    // Its world place is left as it was.
    EXPECT_EQ(own->Position[0], 300.0f);
    EXPECT_EQ(own->Position[2], 700.0f);
    // The window's background left and right of the columns is untouched.
    EXPECT_EQ(Other(x + 1, y + 260, x + 10, y + 420, bg), 0);
}

// The reply page draws the reply under the mouse in red and the others in white.
TEST_F(SheetDrawTest, HoveredReplyInRed)
{
    const std::string body = mkdata::NpcQuestBody(mkdata::NpcDialogTable());
    ASSERT_TRUE(ThePlayerData->NpcFile.ParseBody(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
    CQuest quest;
    ASSERT_TRUE(quest.Open(2, mkdata::kReplyQuest));
    quest.SetQuest(0, ThePlayerData->NpcFile.GetQuest(mkdata::kReplyQuest));
    const int32_t top = quest.y + CQuest::kLinesTop;
    MoveMouse(quest.x + 40, top + CQuest::kLineStep + 5);
    quest.Process();
    ASSERT_EQ(quest.hoveredReply, 2);
    Frame([&] { quest.Render(); });
    auto reds = [&](int32_t line)
    {
        int32_t n = 0, white = 0;
        for (int32_t y = top + CQuest::kLineStep * line; y < top + CQuest::kLineStep * (line + 1); ++y)
            for (int32_t x = quest.x + 26; x < quest.x + 226; ++x)
            {
                n += Pixel(x, y) == 0xFFFF0000u;
                white += Pixel(x, y) == 0xFFFFFFFFu;
            }
        return std::pair{n, white};
    };
    EXPECT_EQ(reds(0).first, 0);
    EXPECT_GT(reds(0).second, 5);
    EXPECT_GT(reds(1).first, 5);
    EXPECT_EQ(reds(1).second, 0);
}

// The tracker draws its titles in green, a quest ready to hand in in yellow and an unfolded
// quest's objectives in white below its title; a long title stops at 180 pixels.
TEST_F(SheetDrawTest, TrackerTitlesObjectivesAndTheReadyColour)
{
    LoadQuests(std::string(60, 'W'));
    CPlayerData& pd = *ThePlayerData;
    for (uint16_t id : {1, 2, 3})
        testkit::AddActiveQuest(pd, id);
    CQuestMini tracker;
    tracker.x = 300;
    tracker.y = 200;
    tracker.Init();
    tracker.unfoldOnOpen = 2;
    tracker.UnfoldOnOpen();
    tracker.scrollBar.SetPos(0.0f); // back to the first title (the unfolding scrolled to its own)
    pd.Quests.GetAt(1)->Ready = 1;
    pd.Quests.GetAt(0)->Ready = pd.Quests.GetAt(2)->Ready = 0;
    ASSERT_EQ(tracker.LineCount(), 6);
    MoveMouse(0, 0);
    Frame([&] { tracker.Render(); });

    const int32_t left = tracker.x + tracker.textX;
    auto row = [&](int32_t k, uint32_t colour, int32_t x0, int32_t x1)
    {
        const int32_t top = tracker.y + CQuestMini::kFirstRowY + CQuestMini::kRowStep * k;
        return Count(x0, top, x1, top + CQuestMini::kRowStep, colour);
    };
    constexpr uint32_t kGreen = 0xFF93C521, kYellow = 0xFFC8C800, kWhite = 0xFFFFFFFF;
    // The glyphs' edges are blended: only their cores have the colour itself.
    EXPECT_GT(row(0, kGreen, left, left + 180), 10) << "the long title";
    const uint32_t plain = Pixel(tracker.x + 5, tracker.y + CQuestMini::kFirstRowY + 10);
    const int32_t top = tracker.y + CQuestMini::kFirstRowY;
    EXPECT_EQ(Other(left + 181, top, tracker.x + 224, top + CQuestMini::kRowStep, plain), 0)
        << "past the title's clip";
    EXPECT_EQ(row(1, kGreen, left, left + 180), 0);
    EXPECT_GT(row(1, kYellow, left, left + 180), 5) << "the ready quest";
    EXPECT_GT(row(2, kGreen, left, left + 180), 5);
    EXPECT_GT(row(3, kWhite, left, left + 200), 3) << "the unfolded quest's count";
    EXPECT_EQ(row(3, kGreen, left, left + 200) + row(3, kYellow, left, left + 200), 0);
}

// The tracker opened on a quest stands aside once the player has no quest left (the last one handed
// in): no empty panel over the world, and a press on its place is not taken (the world gets it).
// The next quest brings it back where it was.
TEST_F(SheetDrawTest, TrackerWithoutQuestsIsNeitherDrawnNorTakesClicks)
{
    LoadQuests();
    CPlayerData& pd = *ThePlayerData;
    testkit::AddActiveQuest(pd, 2);
    CQuestMini tracker;
    tracker.x = 300;
    tracker.y = 200;
    tracker.Init();
    const int32_t px = tracker.x + 5, py = tracker.y + CQuestMini::kFirstRowY + 10;
    struct Case
    {
        const char* name;
        int32_t quests;
        bool shown;
    } cases[] = {{"one quest", 1, true}, {"the quest handed in", 0, false}, {"a new quest", 1, true}};
    for (const Case& c : cases)
    {
        while (pd.Quests.GetCount() > c.quests)
            pd.Quests.DeleteAt(0);
        while (pd.Quests.GetCount() < c.quests)
            testkit::AddActiveQuest(pd, 3);
        MoveMouse(0, 0);
        Frame([&] { tracker.Render(); });
        EXPECT_EQ(Pixel(px, py) != kBackground, c.shown) << c.name;
        EXPECT_EQ(Other(tracker.x, tracker.y, tracker.x + tracker.width, tracker.y + tracker.height,
                        kBackground) != 0,
                  c.shown)
            << c.name;
        // A press on the panel's plain ground: taken (a drag starts) only while it is shown.
        Mouse(px, py, true);
        const int32_t pressed = tracker.Process();
        Mouse(px, py, false);
        tracker.Process();
        EXPECT_EQ(pressed != CQuestMini::ResultNone, c.shown) << c.name;
        EXPECT_EQ(tracker.x, 300) << c.name;
    }
}

// The quest log draws a row for each quest with a record, in the order its clicks select them:
// quest 40 has none, so the second row shows quest 2; the selected row is white, the others grey
// or light grey under the mouse, a quest with a time limit shows its time in pink, and the
// selected quest's title is written at the top of the right page.
TEST_F(SheetDrawTest, QuestLogRowsAreTheRowsItsClicksSelect)
{
    LoadQuests();
    CPlayerData& pd = *ThePlayerData;
    for (uint16_t id : {1, 40, 2, 6})
        testkit::AddActiveQuest(pd, id);
    CSheetQuest sheet;
    sheet.x = 400;
    sheet.y = 100;
    sheet.visible = 1;
    sheet.LoadTextures();
    const auto rowTop = [&](int32_t k)
    { return sheet.y + CSheetQuest::kListTop + CSheetQuest::kRowHeight * k; };
    Click(sheet, sheet.x + 60, rowTop(1) + 10);
    ASSERT_EQ(sheet.selectedQuest, 2);
    sheet.tracker.reset();
    MoveMouse(sheet.x + 60, rowTop(2) + 10);
    Frame([&] { sheet.Render(); });

    const uint32_t grey = 0xFF828078, light = 0xFFAAAAAA, white = 0xFFFFFFFF, pink = 0xFFF29FA3;
    auto names = [&](int32_t k, uint32_t colour)
    { return Count(sheet.x + 46, rowTop(k) + 2, sheet.x + 160, rowTop(k) + 30, colour); };
    EXPECT_GT(names(0, grey), 5);
    EXPECT_EQ(names(0, white), 0);
    EXPECT_GT(names(1, white), 5) << "the selected quest 2";
    EXPECT_EQ(names(1, grey), 0);
    EXPECT_GT(names(2, light), 5) << "quest 6 under the mouse";
    EXPECT_EQ(Count(sheet.x + 46, rowTop(3), sheet.x + 220, rowTop(3) + 30, grey), 0) << "no fourth row";
    EXPECT_GT(Count(sheet.x + 174, rowTop(2) + 2, sheet.x + 225, rowTop(2) + 30, pink), 3) << "its time";
    EXPECT_EQ(Count(sheet.x + 174, rowTop(0) + 2, sheet.x + 225, rowTop(0) + 30, pink), 0);
    EXPECT_GT(Count(sheet.x + 277, sheet.y + 72, sheet.x + 480, sheet.y + 100, white), 10) << "the title";
}

} // namespace
