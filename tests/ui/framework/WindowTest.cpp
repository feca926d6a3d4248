/*
 * Tests CWindow's CONFIG.INI positions by resolution section, value parsing and clamping, screen
 * clamping and mouse dragging. TestWindow sets its geometry directly and makes Process call
 * DragMove, so each drag step is one Mouse poll followed by one Process. Every case runs in
 * UiFixture's own folder and screen state and rewrites CONFIG.INI or the screen first.
 */
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CWindow.h"

#include <climits>

namespace
{

class TestWindow : public CWindow
{
public:
    TestWindow(int32_t wx, int32_t wy, int32_t w, int32_t h)
    {
        x = wx;
        y = wy;
        width = w;
        height = h;
    }
    // The drag result becomes Process's result, so the drag steps check it through Process.
    int32_t Process() override { return DragMove(); }
    void Render() override {}
};

class WindowTest : public uitest::UiFixture
{
};

TEST_F(WindowTest, ReadPositionFallsBackAndSwitchesSection)
{
    struct Case
    {
        const char* name;
        int32_t layout;
        const char* ini;
        int32_t x, y;
        const char* section;
    } cases[] = {
        {"key missing in the fall-back section itself", 1, "[INTERFACE_1024X768]\r\nOTHER_X=5\r\n", 7, 9,
         "INTERFACE_1024X768"},
        {"both keys in the resolution section", 2,
         "[INTERFACE_1280X1024]\r\nW_X=11\r\nW_Y=12\r\n[INTERFACE_1024X768]\r\nW_X=21\r\nW_Y=22\r\n", 11, 12,
         "INTERFACE_1280X1024"},
        {"x only in the fall-back: y follows it", 2,
         "[INTERFACE_1280X1024]\r\nW_Y=12\r\n[INTERFACE_1024X768]\r\nW_X=21\r\nW_Y=22\r\n", 21, 22,
         "INTERFACE_1024X768"},
        {"y only in the fall-back", 2,
         "[INTERFACE_1280X1024]\r\nW_X=11\r\n[INTERFACE_1024X768]\r\nW_Y=22\r\n", 11, 22,
         "INTERFACE_1280X1024"},
        {"neither anywhere", 3, "[INTERFACE_1360X768]\r\nOTHER=1\r\n", 7, 9, "INTERFACE_1360X768"},
        {"no file", 0, nullptr, 7, 9, "INTERFACE_800X600"},
    };
    for (const Case& c : cases)
    {
        // Deleting the file first keeps a case without ini from reading the previous case's
        // values.
        std::remove(ConfigIniPath.c_str());
        if (c.ini)
            dir.Write("CONFIG.INI", c.ini);
        // The screen stays 1280 x 1024 while the layout index varies, so the section follows the
        // index alone.
        SetScreen(1280, 1024, c.layout);
        TestWindow w(7, 9, 100, 50);
        // If x is missing from the resolution section, both values and the returned section come
        // from INTERFACE_1024X768; if only y is missing, y alone comes from there and the section
        // stays; with no keys at all, 7, 9 are kept.
        EXPECT_EQ(w.ReadPosition("W_X", "W_Y", 0), c.section) << c.name;
        EXPECT_EQ(w.x, c.x) << c.name;
        EXPECT_EQ(w.y, c.y) << c.name;
    }
}

TEST_F(WindowTest, SectionByResolutionIndex)
{
    struct Case
    {
        int32_t layout, w, h;
        const char* section;
    } cases[] = {
        {0, 800, 600, "INTERFACE_800X600"},     {1, 1024, 768, "INTERFACE_1024X768"},
        {2, 1366, 768, "INTERFACE_1280X1024"},  {3, 1360, 768, "INTERFACE_1360X768"},
        {4, 1920, 1200, "INTERFACE_1920X1200"}, {5, 1680, 1050, "INTERFACE_1680X1050"},
        {6, 1280, 720, "INTERFACE_1280X720"},   {7, 1600, 900, "INTERFACE_1600X900"},
        {9, 1366, 768, "INTERFACE_1366X768"},   {-1, 640, 480, "INTERFACE_640X480"},
    };
    for (const Case& c : cases)
    {
        // The section follows the layout index, not the size: index 2 at 1366 x 768 still gives
        // 1280X1024, and -1 gives 640X480.
        SetScreen(c.w, c.h, c.layout);
        EXPECT_EQ(CWindow::CurrentPositionSection(), c.section) << c.layout;
    }
}

TEST_F(WindowTest, EditedValuesConvertChecked)
{
    struct Case
    {
        const char* text;
        int32_t value;
    } cases[] = {
        {"120", 120},
        {"  -40", -40},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"0x40", 0},
        {"+7", 7},
        {"99999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases)
    {
        dir.Write("CONFIG.INI",
                  std::string("[INTERFACE_1024X768]\r\nW_X=") + c.text + "\r\nW_Y=" + c.text + "\r\n");
        TestWindow w(7, 9, 100, 50);
        w.ReadPosition("W_X", "W_Y", 0);
        EXPECT_EQ(w.x, c.value) << c.text;
        EXPECT_EQ(w.y, c.value) << c.text;
    }
}

TEST_F(WindowTest, ReadPositionClampsOnlyWhenAsked)
{
    dir.Write("CONFIG.INI", "[INTERFACE_1024X768]\r\nW_X=2000\r\nW_Y=-30\r\n");
    TestWindow a(0, 0, 100, 50);
    // Third argument 0 keeps the read values as they are.
    a.ReadPosition("W_X", "W_Y", 0);
    EXPECT_EQ(a.x, 2000);
    EXPECT_EQ(a.y, -30);
    TestWindow b(0, 0, 100, 50);
    b.ReadPosition("W_X", "W_Y", 1);
    // With 1 the window is pulled in: 1024 - 100 = 924 across and 0 down.
    EXPECT_EQ(b.x, 1024 - 100);
    EXPECT_EQ(b.y, 0);

    // Values at the ends of the range clamp without overflowing.
    dir.Write("CONFIG.INI", "[INTERFACE_1024X768]\r\nW_X=99999999999\r\nW_Y=-99999999999\r\n");
    TestWindow c(0, 0, 100, 50);
    c.ReadPosition("W_X", "W_Y", 0);
    Mouse(500, 500, false);
    Mouse(500, 500, true);
    // The window sits at INT32_MAX, so a press at 500, 500 is outside it and starts no drag.
    EXPECT_EQ(c.DragMove(), 0);
    c.ClampToScreen();
    EXPECT_EQ(c.x, 1024 - 100);
    EXPECT_EQ(c.y, 0);
}

TEST_F(WindowTest, WrittenPositionsReadBackWithConfigParser)
{
    dir.Write("CONFIG.INI", "[VIDEO]\r\nWIDTH=1366\r\n");
    SetScreen(1366, 768, 9);
    TestWindow w(-15, 300, 100, 50);
    // At layout 9 the write goes to INTERFACE_1366X768, and the returned name says so.
    EXPECT_EQ(w.WritePosition("MINIMAP_POS_X", "MINIMAP_POS_Y"), "INTERFACE_1366X768");
    SetScreen(1024, 768, 1);
    w.x = 77;
    // At layout 1 the write goes to INTERFACE_1024X768, with y still 300.
    w.WritePosition("MINIMAP_POS_X", "MINIMAP_POS_Y");
    const std::string out =
        Python("import configparser, sys\n"
               "c = configparser.ConfigParser()\n"
               "c.read(sys.argv[1])\n"
               "for s in ('INTERFACE_1366X768', 'INTERFACE_1024X768'):\n"
               "    print(s, c.getint(s, 'minimap_pos_x'), c.getint(s, 'minimap_pos_y'))\n"
               "print(c.get('VIDEO', 'width'))\n");
    // configparser reads both sections with option names lowercased, and the VIDEO entry survives
    // the writes unchanged.
    EXPECT_EQ(out, "INTERFACE_1366X768 -15 300\nINTERFACE_1024X768 77 300\n1366\n");

    TestWindow back(0, 0, 100, 50);
    SetScreen(1366, 768, 9);
    // Reading at layout 9 finds the first write's values, negative x included.
    back.ReadPosition("MINIMAP_POS_X", "MINIMAP_POS_Y", 0);
    EXPECT_EQ(back.x, -15);
    EXPECT_EQ(back.y, 300);
}

TEST_F(WindowTest, ClampToScreen)
{
    struct Case
    {
        int32_t x, y, w, h, ex, ey;
    } cases[] = {
        {950, 700, 100, 100, 924, 668},
        {-5, -7, 100, 100, 0, 0},
        {10, 20, 100, 100, 10, 20},
        {0, 0, 1200, 100, -176, 0}, // wider than the screen: no second pass
    };
    for (const Case& c : cases)
    {
        TestWindow w(c.x, c.y, c.w, c.h);
        w.ClampToScreen();
        EXPECT_EQ(w.x, c.ex);
        EXPECT_EQ(w.y, c.ey);
    }
}

TEST_F(WindowTest, DragMoveFollowsMouseSequences)
{
    struct Step
    {
        int32_t mx, my;
        bool down;
        // result is the expected Process return after this poll; x and y the expected window
        // position.
        int32_t result, x, y;
    };
    struct Case
    {
        const char* name;
        int32_t locked;
        std::vector<Step> steps;
    } cases[] = {
        {"press inside, move, release",
         0,
         {{110, 110, false, 0, 100, 100},
          {110, 110, true, 1, 100, 100},
          {150, 130, true, 1, 140, 120},
          {160, 140, false, 1, 140, 120},
          {200, 200, false, 0, 140, 120}}},
        {"press outside then entering while held",
         0,
         {{50, 50, false, 0, 100, 100},
          {50, 50, true, 0, 100, 100},
          {120, 120, true, 0, 100, 100},
          {140, 140, true, 0, 100, 100},
          {140, 140, false, 0, 100, 100}}},
        {"locked",
         1,
         {{110, 110, false, 0, 100, 100}, {110, 110, true, 0, 100, 100}, {150, 150, true, 0, 100, 100}}},
        {"edges count as inside",
         0,
         {{300, 300, false, 0, 100, 100}, {300, 300, true, 1, 100, 100}, {310, 305, true, 1, 110, 105}}},
        {"clamped at the right and bottom edges",
         0,
         {{110, 110, false, 0, 100, 100},
          {110, 110, true, 1, 100, 100},
          {1020, 760, true, 1, 824, 568},
          {5, 5, true, 1, 0, 0}}},
    };
    for (const Case& c : cases)
    {
        // Each case starts with the button up at the origin, so a press left held by the previous
        // case cannot carry over.
        Mouse(0, 0, false);
        TestWindow w(100, 100, 200, 200);
        // A locked window never starts a drag, even on a press inside it.
        w.locked = c.locked;
        int n = 0;
        for (const Step& s : c.steps)
        {
            Mouse(s.mx, s.my, s.down);
            EXPECT_EQ(w.Process(), s.result) << c.name << " step " << n;
            EXPECT_EQ(w.x, s.x) << c.name << " step " << n;
            EXPECT_EQ(w.y, s.y) << c.name << " step " << n;
            ++n;
        }
    }
}

TEST_F(WindowTest, HiddenWindowDoesNotDrag)
{
    TestWindow w(100, 100, 200, 200);
    // Hidden, the window ignores a press inside it and never enters the dragging state.
    w.visible = 0;
    Mouse(110, 110, false);
    Mouse(110, 110, true);
    EXPECT_EQ(w.DragMove(), 0);
    EXPECT_EQ(w.dragging, 0);
}

} // namespace
