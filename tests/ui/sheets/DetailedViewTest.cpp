// The detailed item view opened through the interface's event queue, its text against the
// tooltip's lines, the gem tooltips of its socket row, and the count dialog.

#include <algorithm>
#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "platform/input/VirtualKeys.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CUIMsgObjMng.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/sheets/CItemDetailedView.h"

namespace
{

using namespace uitest;
namespace ib = uitest::itembytes;

class DetailedViewTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        features.Set(11, true);
        mkdata::ItemRow mail = Row(17, 1, "Scale Mail");
        mail.description = "Worn by {c2}guards{/c}.";
        mail.fixed.Set16(ib::Defence, 30).Set16(ib::Hp, 50).Set8(ib::Sockets, 3).Set8(ib::Grade, 3);
        mail.fixed.Set16(ib::Durability, 1000).Set32(ib::Price, 500);
        table[16].push_back(mail);
        for (int i = 1; i <= 2; ++i)
        {
            mkdata::ItemRow gem = Row(30, i, "Gem " + std::to_string(i));
            gem.fixed.Set16(ib::Stats, 2 * i).Set8(ib::Element, i);
            table[29].push_back(gem);
        }
        AddInterfaceImages();
        LoadTables();
        ITEM_DATA& item = ThePlayerData->Bags[2][5];
        item.Type = 17;
        item.TypeId = 1;
        item.Durability = 640;
        item.Gems[0] = 2;
        std::memcpy(item.CraftText, "00000000000000000055", 21);
    }
    ScopedWindowRows rows;
};

TEST_F(DetailedViewTest, EventOpensTheViewWithTheTooltipsLines)
{
    CInterfaceMgr mgr;
    ASSERT_NE(TheItemDetailedView, nullptr);
    CItemDetailedView& view = *TheItemDetailedView;
    EXPECT_FALSE(view.visible);
    PostUIMsgObj(WindowItemDetailedView, 3, 1, 2, 5);
    EXPECT_FALSE(view.visible); // the event is delivered with the next frame
    mgr.DispatchUIMsgObjs();
    ASSERT_TRUE(view.visible);
    ASSERT_NE(view.Item(), nullptr);
    EXPECT_EQ(view.Item()->Durability, 640);

    // The same lines through a sink, as the tooltip builder makes them for the view's source.
    CInfoBox box;
    box.shown = 1;
    box.itemType = 17;
    box.itemTypeId = 1;
    int32_t originX = 0;
    struct Origin : ItemTooltipSource
    {
        const ITEM_DATA* item;
        int32_t* x;
        const ITEM_DATA* TooltipItem() const override { return item; }
        void SetTooltipOrigin(int32_t ox, int32_t) override { *x = ox; }
    } origin;
    origin.item = view.Item();
    origin.x = &originX;
    box.lender = &origin;
    box.BuildItemInfo(0, 0, 0, -1, TooltipDetailedView, Sink(), 0);

    // Name (grade 3, upgrade 55 shown as 5), the upgrade line, one empty line, then the lines.
    const CStaticText& text = view.Lines();
    ASSERT_GE(text.runs.size(), 2u + lines.size());
    EXPECT_EQ(text.runs[0].text, "Scale Mail [5]");
    EXPECT_EQ(text.runs[0].green, 255);
    EXPECT_EQ(text.runs[0].blue, 64);
    EXPECT_EQ(text.runs[1].text, "M5082 M485 +25");
    int32_t lastIndex = -100, line = 2;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const CStaticText::Run& run = text.runs[2 + i];
        if (lines[i].index != lastIndex || lines[i].index == -1)
            ++line;
        lastIndex = lines[i].index;
        EXPECT_EQ(run.text, lines[i].text);
        EXPECT_EQ(run.x, lines[i].x - originX) << run.text;
        EXPECT_EQ(run.line, line) << run.text;
        EXPECT_EQ(run.red, lines[i].r);
    }
    EXPECT_NE(std::find_if(text.runs.begin(), text.runs.end(),
                           [](const CStaticText::Run& r) { return r.text == "M5221 : 640/1000"; }),
              text.runs.end());
    // The description follows after two empty lines.
    EXPECT_EQ(text.runs.back().text, ".");
}

TEST_F(DetailedViewTest, SourcesOtherThanTheBagShowNothing)
{
    CInterfaceMgr mgr;
    CItemDetailedView& view = *TheItemDetailedView;
    for (const int32_t source : {0, 2, 30, 34})
    {
        view.visible = 0;
        view.SetItem(source, 2, 5);
        EXPECT_FALSE(view.visible) << source;
    }
    view.SetItem(1, 2, 6); // an empty slot
    EXPECT_FALSE(view.visible);
    view.SetItem(1, 6, 0); // past the bags
    EXPECT_FALSE(view.visible);
}

TEST_F(DetailedViewTest, ViewPointerEndsWithTheManager)
{
    {
        CInterfaceMgr mgr;
        EXPECT_EQ(TheItemDetailedView, mgr.itemDetailedView.get());
        const CItemDetailedView* view = Held<CItemDetailedView>(mgr.itemDetailedView);
        EXPECT_EQ(view->SocketBox().lender, view) << "the view lends its item to its own box";
    }
    EXPECT_EQ(TheItemDetailedView, nullptr);
    // A rebuilt manager names its own view, which lends to its own box.
    CInterfaceMgr again;
    EXPECT_EQ(TheItemDetailedView, again.itemDetailedView.get());
    const CItemDetailedView* view = Held<CItemDetailedView>(again.itemDetailedView);
    EXPECT_EQ(view->SocketBox().lender, view);
}

TEST_F(DetailedViewTest, SocketHoverShowsTheGemsBox)
{
    CInterfaceMgr mgr;
    CItemDetailedView& view = *TheItemDetailedView;
    view.SetItem(1, 2, 5);
    ASSERT_TRUE(view.visible);
    struct Case
    {
        int32_t mouseX, mouseY;
        bool box;
    } cases[] = {{view.x + 28, view.y + 343, true},  // the gem in socket 0
                 {view.x + 36, view.y + 351, true},  // its corner, edges included
                 {view.x + 48, view.y + 343, false}, // the empty socket 1
                 {view.x + 100, view.y + 200, false}};
    for (const Case& c : cases)
    {
        TheCursor.mouseX = c.mouseX;
        TheCursor.mouseY = c.mouseY;
        MoveMouse(c.mouseX, c.mouseY);
        Recorder()->ClearRecording();
        view.Render();
        // The gem's box is a tip box filled with the box colour.
        const std::vector<Quad> quads = RecordedQuads();
        const bool box =
            std::any_of(quads.begin(), quads.end(), [](const Quad& q) { return q.colour == 0xCD1D1F24u; });
        EXPECT_EQ(box, c.box) << c.mouseX << "," << c.mouseY;
    }
}

TEST_F(DetailedViewTest, CountDialogOpensWrapsAndClampsTypedCounts)
{
    struct Opening
    {
        int32_t maxCount, count;
    } openings[] = {{25, 10}, {3, 3}, {10, 10}, {0, 1}};
    for (const Opening& o : openings)
    {
        CGetCount dialog(o.maxCount);
        EXPECT_EQ(dialog.count, o.count) << o.maxCount;
    }
    struct Typed
    {
        const char* text;
        int32_t maxCount, count;
    } typed[] = {
        {"0", 25, 1},
        {"12", 25, 12},
        {"30", 25, 25},
        {"", 25, 1},
        {"99999999999999", 25, 25},
        {"7x", 25, 7},
        {"2147483647999", 2147483647, 2147483647},
    };
    for (const Typed& t : typed)
        EXPECT_EQ(CGetCount::ParseCount(t.text, t.maxCount), t.count) << t.text;
}

TEST_F(DetailedViewTest, CountDialogArrowsWrapAtBothEnds)
{
    MoveMouse(300, 300);
    CGetCount dialog(3);
    ASSERT_EQ(dialog.x, 218);
    ASSERT_EQ(dialog.y, 250);
    // The buttons fade in before they take clicks.
    for (int i = 0; i < 10; ++i)
    {
        Mouse(0, 0, false);
        dialog.Process();
    }
    // A click on a button: pressed in one frame, released in the next.
    auto click = [&](int32_t ox, int32_t oy)
    {
        int32_t result = 0;
        for (bool down : {false, true, false})
        {
            Mouse(dialog.x + ox, dialog.y + oy, down);
            result = dialog.Process();
        }
        return result;
    };
    struct Step
    {
        int32_t ox, oy;
        int32_t count, result;
    } steps[] = {
        {115, 40, 1, 0},  // up at the maximum: 1
        {136, 40, 3, 0},  // down at 1: the maximum
        {136, 40, 2, 0},  // down
        {50, 78, 2, 2},   // OK returns the count
        {110, 78, 2, -1}, // cancel
        {148, 10, 2, -1}, // close
    };
    for (const Step& s : steps)
    {
        EXPECT_EQ(click(s.ox, s.oy), s.result) << s.ox << "," << s.oy;
        EXPECT_EQ(dialog.count, s.count) << s.ox << "," << s.oy;
    }
    // A press in the number field starts typing; a press outside it drops the text.
    Mouse(dialog.x + 60, dialog.y + 40, false);
    dialog.Process();
    Mouse(dialog.x + 60, dialog.y + 40, true);
    dialog.Process();
    EXPECT_EQ(dialog.editing, 1);
    EXPECT_EQ(TheInput->textEntryActive, 1);
    Mouse(dialog.x + 60, dialog.y + 40, false);
    dialog.Process();
    Mouse(dialog.x + 200, dialog.y + 100, false);
    dialog.Process();
    Mouse(dialog.x + 200, dialog.y + 100, true);
    EXPECT_EQ(dialog.Process(), 0);
    EXPECT_EQ(dialog.editing, 0);
    EXPECT_EQ(TheInput->textEntryActive, 0);
    EXPECT_EQ(dialog.count, 2);
}

// Enter ends the typing and takes the typed number (clamped) as the count, and takes Enter's key
// press from the asynchronous key state so that no other window reads it; the dialog stays open
// until OK confirms. Enter without typing changes nothing.
TEST_F(DetailedViewTest, CountDialogEnterTakesTheTypedCount)
{
    CreateTextInput();
    MoveMouse(300, 300);
    {
        CGetCount dialog(25);
        const auto frame = [this, &dialog](bool down)
        {
            Mouse(dialog.x + 60, dialog.y + 40, down);
            const int32_t r = dialog.Process();
            dialog.Render();
            return r;
        };
        const auto enter = [&frame]
        {
            testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
            const int32_t r = frame(false);
            testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
            frame(false);
            return r;
        };
        struct Case
        {
            const char* typed;
            int32_t count;
        } cases[] = {{"7", 7}, {"40", 25}, {"0", 1}};
        for (const Case& c : cases)
        {
            frame(false);
            frame(true);
            frame(false);
            ASSERT_EQ(dialog.editing, 1);
            TheTextInput->SetTextF("%s", c.typed);
            frame(false);
            ASSERT_STREQ(dialog.typedText, c.typed);
            EXPECT_EQ(enter(), 0) << c.typed;
            EXPECT_EQ(dialog.editing, 0) << c.typed;
            EXPECT_EQ(TheInput->textEntryActive, 0) << c.typed;
            EXPECT_EQ(dialog.count, c.count) << c.typed;
            EXPECT_EQ(platform::window::GetAsyncKeyState(int(VirtualKey::Return)) & 1, 0)
                << "the dialog took Enter's press";
        }
        EXPECT_EQ(enter(), 0) << "Enter without typing";
        EXPECT_EQ(dialog.count, 1);
        for (int i = 0; i < 10; ++i)
            frame(false);
        int32_t result = 0;
        for (bool down : {false, true, false})
        {
            Mouse(dialog.x + 50, dialog.y + 78, down);
            result = dialog.Process();
        }
        EXPECT_EQ(result, 1) << "OK confirms the count";
    }
    DestroyTextInput();
}

TEST_F(DetailedViewTest, CountDialogTypedTextNeverSplitsACharacter)
{
    platform::text::SetSystemCodePageOverride(949);
    CGetCount dialog(5);
    // 30 bytes of two-byte characters and a composition: the copy ends on a whole character.
    std::string entered;
    for (int i = 0; i < 15; ++i)
        entered += "\xb0\xa1";
    dialog.TakeTypedText(entered.c_str(), "\xb0\xa1");
    const size_t n = std::strlen(dialog.typedText);
    EXPECT_LT(n, sizeof(dialog.typedText));
    EXPECT_EQ(n % 2, 0u);
    EXPECT_GE(n, sizeof(dialog.typedText) - 2);
    platform::text::SetSystemCodePageOverride(0);
}

} // namespace
