// The community sheet and the guild NPC's dialog drawn on OpenGL (offscreen Mesa) from the sample
// data's images, whose every part is a flat colour: the tabs' bands (shown, hovered, hidden), the
// rows' three text colours, the on-line marks, and the creation form's introduction over two
// lines.
#include "engine/CInput.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "engine/SAIndex.h"
#include "tools/mkdata/CommunityImages.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/CGuild.h"
#include "ui/social/CSheetGuild.h"

namespace communitydrawtest
{
namespace
{

constexpr uint32_t kBackground = 0xFF000000;

struct Rgb
{
    uint32_t r, g, b;
};

class CommunityDrawTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        CreateRenderer(false, 1024, 768);
        mkdata::DataFolder folder;
        mkdata::WriteInterfaceImages(folder);
        mkdata::WriteCommunityImages(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        CreateTextInput();
    }
    void TearDown() override
    {
        DestroyTextInput();
        TheInput->textEntryActive = 0;
        SAFreeIndex();
        RequestSwitchFixture::TearDown();
    }
    void Draw(const std::function<void()>& draw)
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
    uint32_t Pixel(int32_t x, int32_t y) const { return pixels[size_t(y) * width + size_t(x)] & 0xFFFFFFu; }
    // Pixels of exactly the colour in the rectangle.
    int32_t Count(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Rgb c) const
    {
        const uint32_t want = (c.r << 16) | (c.g << 8) | c.b;
        int32_t n = 0;
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                n += Pixel(x, y) == want ? 1 : 0;
        return n;
    }
    static void AddFriend(uint32_t id, const char* name, uint8_t online)
    {
        FRIEND_DATA f{};
        f.CharId = id;
        std::strncpy(f.Name, name, sizeof f.Name - 1);
        f.Online = online;
        ThePlayerData->Friends.Add(new FRIEND_DATA(f));
    }
    static void AddMember(uint32_t id, const char* name, uint8_t online)
    {
        GUILDUSER_DATA m{};
        m.CharId = id;
        m.Rank = 3;
        m.Level = 10;
        std::strncpy(m.Name, name, sizeof m.Name - 1);
        m.Online = online;
        ThePlayerData->GuildMembers.Add(new GUILDUSER_DATA(m));
    }

    std::vector<uint32_t> pixels;
    uint32_t width = 0;
};

constexpr Rgb kSelected{255, 255, 255}, kHovered{170, 170, 170}, kIdle{130, 128, 120};
constexpr Rgb kYellow{255, 255, 0}, kGreen{0, 255, 0}, kRed{255, 0, 0};

// The friend page: the shown tab's band sits two pixels in, the hovered tab shows its band and
// the others their hidden band; the selected row is white, the hovered one grey, the rest dim; an
// on-line friend reads "On" in yellow, an off-line one "Off" in red.
TEST_F(CommunityDrawTest, TabsRowsAndOnLineMarksOnTheFriendPage)
{
    AddFriend(101, "Selected", 1);
    AddFriend(102, "Hovered", 0);
    AddFriend(103, "Idle", 0);
    CSheetGuild sheet;
    sheet.x = 300;
    sheet.y = 100;
    sheet.visible = 1;
    sheet.page = CSheetGuild::PageFriends;
    sheet.LoadTextures();
    sheet.selectedFriend = 101;
    const int32_t x = sheet.x, y = sheet.y;
    const int32_t rowY[3] = {y + CSheetGuild::kRowTop, y + CSheetGuild::kRowTop + CSheetGuild::kRowHeight,
                             y + CSheetGuild::kRowTop + 2 * CSheetGuild::kRowHeight};

    // The pointer over the block tab.
    MoveMouse(x + 10, y + 200);
    Draw([&sheet] { sheet.Render(); });
    const uint32_t hidden = mkdata::kTabColours[0] & 0xFFFFFF, hovered = mkdata::kTabColours[1] & 0xFFFFFF,
                   shown = mkdata::kTabColours[2] & 0xFFFFFF;
    EXPECT_EQ(Pixel(x + 10, y + 90), hidden) << "guild tab";
    EXPECT_EQ(Pixel(x + 10, y + 150), shown) << "friend tab, shown";
    EXPECT_EQ(Pixel(x + 10, y + 200), hovered) << "block tab under the pointer";
    EXPECT_EQ(Pixel(x + 10, y + 280), hidden) << "party finder tab";

    // The pointer over the second row.
    MoveMouse(x + 150, rowY[1] + 8);
    Draw([&sheet] { sheet.Render(); });
    EXPECT_EQ(Pixel(x + 10, y + 200), hidden) << "the block tab without the pointer";
    const struct
    {
        int32_t row;
        Rgb colour;
        const char* name;
    } rows[] = {{0, kSelected, "selected"}, {1, kHovered, "hovered"}, {2, kIdle, "idle"}};
    for (const auto& r : rows)
    {
        SCOPED_TRACE(r.name);
        // The name column, between the number and the job columns.
        EXPECT_GT(Count(x + 67, rowY[r.row], x + 180, rowY[r.row] + 16, r.colour), 0);
        for (const auto& other : rows)
        {
            if (other.row == r.row)
                continue;
            EXPECT_EQ(Count(x + 67, rowY[r.row], x + 180, rowY[r.row] + 16, other.colour), 0) << other.name;
        }
    }
    EXPECT_GT(Count(x + 284, rowY[0], x + 320, rowY[0] + 16, kYellow), 0) << "on-line";
    EXPECT_EQ(Count(x + 284, rowY[0], x + 320, rowY[0] + 16, kRed), 0);
    EXPECT_GT(Count(x + 284, rowY[1], x + 320, rowY[1] + 16, kRed), 0) << "off-line";
    EXPECT_EQ(Count(x + 284, rowY[1], x + 320, rowY[1] + 16, kYellow), 0);
}

// The guild page's marks: state 1 "On" yellow, state 3 "On" green, anything else "Off" red.
TEST_F(CommunityDrawTest, GuildMembersOnLineMarks)
{
    ThePlayerData->GuildRank = 1;
    AddMember(201, "Here", 1);
    AddMember(202, "Elsewhere", 3);
    AddMember(203, "Away", 2);
    CSheetGuild sheet;
    sheet.x = 300;
    sheet.y = 100;
    sheet.visible = 1;
    sheet.page = CSheetGuild::PageGuild;
    sheet.LoadTextures();
    MoveMouse(0, 0);
    Draw([&sheet] { sheet.Render(); });
    const struct
    {
        Rgb mark;
        const char* name;
    } rows[] = {{kYellow, "state 1"}, {kGreen, "state 3"}, {kRed, "state 2"}};
    for (int32_t row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(rows[row].name);
        const int32_t top = sheet.y + CSheetGuild::kRowTop + CSheetGuild::kRowHeight * row;
        for (const auto& other : rows)
            EXPECT_EQ(Count(sheet.x + 284, top, sheet.x + 320, top + 16, other.mark) > 0,
                      &other == &rows[row])
                << other.name;
    }
}

// The creation form, the name field active: an introduction wider than its line is drawn over two
// lines, the second starting where the first ends; a short one stays on the first.
TEST_F(CommunityDrawTest, TheCreationFormBreaksALongIntroduction)
{
    CGuild dialog;
    dialog.Init(0, 0);
    dialog.mode = CGuild::ModeCreate;
    dialog.activeField = CGuild::FieldName;
    TheInput->textEntryActive = 1;
    const int32_t x = dialog.x, y = dialog.y;
    auto whiteIn = [&](int32_t top) { return Count(x + 190, y + top, x + 420, y + top + 14, kSelected); };

    std::strcpy(dialog.introductionText, "We keep the road");
    Draw([&dialog] { dialog.Render(); });
    // The form (alpha 0xF0) over the dialog just above it.
    const uint32_t form = mkdata::kCreationFormColour, under = Pixel(x + 165, y + 137);
    for (int shift : {0, 8, 16})
    {
        const uint32_t a = form >> 24, t = (form >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        EXPECT_NEAR(double((Pixel(x + 165, y + 145) >> shift) & 0xFF), double((t * a + u * (255 - a)) / 255),
                    2.0);
    }
    EXPECT_GT(whiteIn(278), 0);
    EXPECT_EQ(whiteIn(293), 0);

    std::strcpy(dialog.introductionText, "We keep the road from the river to the old mill, every day");
    Draw([&dialog] { dialog.Render(); });
    EXPECT_GT(whiteIn(278), 0);
    EXPECT_GT(whiteIn(293), 0) << "the rest on the second line";
}

} // namespace
} // namespace communitydrawtest
