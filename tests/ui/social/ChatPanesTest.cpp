// The chat's panes under the mouse, driven through SDL's queue: the wheel and the arrows of a
// pane's scroll bar bring older lines into view, and a drag on a pane's top edge resizes it within
// 0..20 rows, its bar rebuilt for the new size.
#include "platform/msgbox/MessageBox.h"
#include "shell/WheelConsumed.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/social/CChat.h"
#include "ui/social/MessageMgr.h"

#include <memory>
#include <string>

namespace
{

class ChatPanesTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        platform::msgbox::SetHeadlessOverride(1);
        messages = std::make_unique<MessageMgr>();
        TheMessageMgr = messages.get();
        for (int i = 0; i < 30; ++i)
            messages->Print(9, ("line " + std::to_string(i)).c_str());
        chat = std::make_unique<CChat>();
        chat->visible = 1;
        WheelConsumed = 0;
    }
    void TearDown() override
    {
        chat.reset();
        TheMessageMgr = nullptr;
        messages.reset();
        WheelConsumed = 0;
        platform::msgbox::SetHeadlessOverride(-1);
        UiFixture::TearDown();
    }
    // One frame of the chat with the mouse at (x, y), the button down or up.
    int32_t Frame(int32_t x, int32_t y, bool down, int32_t notches = 0)
    {
        if (notches)
            testkit::PushMouseWheel(notches);
        Mouse(x, y, down);
        WheelConsumed = 0;
        return chat->Process();
    }
    int32_t LowerTop() const { return chat->y + chat->PaneHeightUpper() + 8; }

    std::unique_ptr<MessageMgr> messages;
    std::unique_ptr<CChat> chat;
};

TEST_F(ChatPanesTest, WheelArrowsAndResizeDrag)
{
    Frame(600, 100, false);
    ASSERT_EQ(chat->y, 768 - 9 * 16 - 7 * 16 - 92);
    // The wheel over the lower pane: one line older per notch, back to the newest, never past
    // the oldest (30 lines, 9 rows: 21 at most).
    Frame(200, LowerTop() + 40, false, 1);
    EXPECT_EQ(chat->LowerScroll(), 1);
    Frame(200, LowerTop() + 40, false, -1);
    EXPECT_EQ(chat->LowerScroll(), 0);
    Frame(200, LowerTop() + 40, false, 40);
    EXPECT_EQ(chat->LowerScroll(), 21);
    Frame(200, LowerTop() + 40, false, -40);
    EXPECT_EQ(chat->UpperScroll(), 0) << "the wheel over the lower pane leaves the upper one";
    // The lower bar's top arrow (in the pane's left margin): pressed and released, one line older;
    // the press is the chat's.
    EXPECT_EQ(Frame(10, LowerTop() + 5, true), 1);
    Frame(10, LowerTop() + 5, false);
    EXPECT_EQ(chat->LowerScroll(), 1);

    // The upper pane's top edge dragged up 40 pixels: two rows more; past 20 rows it stops.
    const int32_t top = chat->y;
    EXPECT_EQ(Frame(200, top, true), 1);
    Frame(200, top - 40, true);
    EXPECT_EQ(chat->upperSize, 7);
    Frame(200, top - 40, false);
    Frame(600, 100, false);
    EXPECT_EQ(chat->upperBuiltFor, 7) << "the bar rebuilt for the new size";
    const int32_t top2 = chat->y;
    Frame(200, top2, true);
    Frame(200, top2 - 300, true);
    EXPECT_EQ(chat->upperSize, CChat::kMaxPaneSize);
    Frame(200, top2 - 300, false);
    EXPECT_EQ(chat->LowerScroll(), 1) << "the lower pane's place kept";

    // The lower pane's top edge dragged down 32 pixels: two rows fewer, and its bar as tall as
    // the pane's 7 rows, also in the frames after the drag.
    const int32_t lowerEdge = LowerTop();
    EXPECT_EQ(Frame(200, lowerEdge, true), 1);
    Frame(200, lowerEdge + 32, true);
    EXPECT_EQ(chat->lowerSize, 3);
    Frame(200, lowerEdge + 32, false);
    Frame(600, 100, false);
    EXPECT_EQ(chat->lowerBuiltFor, 3);
    EXPECT_EQ(chat->lowerBar.areaHeight, float(7 * CChat::kRowHeight));
}

} // namespace
