/*
 * Draws UI widgets through the renderer into its back buffer and checks the pixels against the
 * colours the mkdata writers put into the sample images. BeginFrame clears to opaque black and
 * begins the scene and 2D mode. Pixel and ReadFrame both end the scene before reading back, so
 * drawing again needs a new BeginFrame. Colours are compared as RGB with alpha masked off, either
 * exactly or within 2 per channel. Green, White, Red and Blue sort glyph pixels by channel
 * thresholds. The tests cover buttons, UV sheets, window order, marked-up text, a stretched
 * scrollbar thumb, tip boxes, a context menu and the title bar.
 */
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SampleFiles.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/ui/framework/FamilyWindows.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/InterfaceImages.h"
#include "tools/mkdata/OptionImages.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/hud/CTitleBar.h"
#include "ui/social/CContextMenu.h"

namespace
{

// Frames drawn on OpenGL (offscreen Mesa) with the sample data's interface images.
class UiDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        // The interface images are added as files before CreateRenderer is called at 1024 x 768.
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        CreateRenderer(false, 1024, 768);
    }
    uitest::ScopedWindowRows rows; // the families' windows in the manager
    void BeginFrame()
    {
        // The opaque black clear makes every pixel nothing drew read as 0 after the alpha mask,
        // which the "nothing here" checks rely on.
        TheRenderer.Device()->Clear(GFX_CLEAR_TARGET | GFX_CLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        TheRenderer.Device()->BeginScene();
        TheRenderer.Begin2D();
    }
    // Reads the whole back buffer for a single pixel; a failed read or a position beyond the
    // buffer returns a sentinel that no colour check matches.
    uint32_t Pixel(int x, int y)
    {
        TheRenderer.Device()->EndScene();
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        if (TheRenderer.Device()->ReadBackBuffer(pixels, w, h) != GFX_OK || x >= int(w) || y >= int(h))
            return 0xDEADBEEF;
        return pixels[size_t(y) * w + size_t(x)] & 0x00FFFFFF;
    }
    // Expected colour of an image drawn with opacity f over the black clear: each channel is
    // multiplied by f and rounded. For example, 0x80 at 0.6 gives 76.8 + 0.5, truncated to 77.
    // Alpha is dropped.
    static uint32_t Scaled(uint32_t argb, float f)
    {
        auto c = [&](int shift) { return uint32_t(float((argb >> shift) & 0xFF) * f + 0.5f) << shift; };
        return c(16) | c(8) | c(0);
    }
    // A tolerance of 2 per channel absorbs rounding in blending and sampling; each channel that
    // fails reports both colours in hex.
    static void ExpectNear(uint32_t got, uint32_t want, const char* what)
    {
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), 2)
                << what << std::hex << " got " << got << " want " << want;
    }
};

TEST_F(UiDrawTest, ButtonShowsTheRowOfItsState)
{
    struct Case
    {
        const char* name;
        int32_t type;
        bool enabled, selected, hover, down;
        uint32_t colour;
        float alpha;
    } cases[] = {
        {"normal", 1, true, false, false, false, mkdata::kOkButtonRows[0], 1.0f},
        {"hover", 1, true, false, true, false, mkdata::kOkButtonRows[1], 1.0f},
        {"pressed", 1, true, false, true, true, mkdata::kOkButtonRows[2], 1.0f},
        {"selected", 1, true, true, false, false, mkdata::kOkButtonRows[3], 1.0f},
        {"disabled type 4", 4, false, false, true, false, mkdata::kOkButtonRows[3], 0.6f},
    };
    for (const Case& c : cases)
    {
        // The mouse goes up and away before each button, so a press from the previous case does
        // not carry over.
        Mouse(0, 0, false);
        CButton b;
        b.CreateFromStrip(200, 100, 20, 10, 128, 32, 65, 25, nullptr, "ok_button.tga", 128, 128, c.type,
                          0.0f);
        b.SetClickSound(0);
        b.SetDisabledAlpha(0.6f);
        b.Enable(c.enabled);
        b.SetSelected(c.selected);
        // (230, 120) lies over the button and (600, 600) well outside it.
        Mouse(c.hover ? 230 : 600, c.hover ? 120 : 600, c.down);
        b.UpdateAtStoredPos();
        BeginFrame();
        b.Render(200, 100);
        // The probe is the middle of a 128 x 32 area at (220, 110): 220 + 64, 110 + 16.
        ExpectNear(Pixel(220 + 64, 110 + 16), Scaled(c.colour, c.alpha), c.name);
    }
}

TEST_F(UiDrawTest, UvSheetCellsByPixelRectangles)
{
    const int32_t w = mkdata::kUvSheetCellWidth;
    CButton::PixelRects rects{};
    // Five side-by-side cells, cell s covering x s*w to (s+1)*w over 32 rows, one per state.
    for (int32_t s = 0; s < 5; ++s)
        rects[size_t(s)] = {s * w, 0, (s + 1) * w, 32};
    CButton b;
    b.CreateFromPixelRects(0, 0, 300, 300, 48, 32, 48, 32, nullptr, "button_states.tga", 256, 32, 1, rects);
    b.SetClickSound(0);
    Mouse(600, 600, false);
    b.UpdateAtStoredPos();
    BeginFrame();
    b.Render(0, 0);
    ExpectNear(Pixel(324, 316), mkdata::kUvSheetCells[0], "state 0");
    // A hover inside the button switches it from cell 0 to cell 1.
    Mouse(310, 310, false);
    b.UpdateAtStoredPos();
    BeginFrame();
    b.Render(0, 0);
    ExpectNear(Pixel(324, 316), mkdata::kUvSheetCells[1], "state 1");
}

TEST_F(UiDrawTest, OverlapShowsTheFrontWindow)
{
    CInterfaceMgr mgr;
    CStandInWindow* windows[] = {uitest::Held<CStandInWindow>(mgr.sheetStatus),
                                 uitest::Held<CStandInWindow>(mgr.sheetItem),
                                 uitest::Held<CStandInWindow>(mgr.sheetSkill)};
    // All three 200 x 200 windows cover (500, 400): status spans 450..650, item 480..680 and skill
    // 420..620 across. Only the item sheet covers (670, 570), since status ends at x 650 and skill
    // at y 530.
    const int32_t origins[][2] = {{450, 350}, {480, 380}, {420, 330}};
    for (int i = 0; i < 3; ++i)
    {
        windows[i]->visible = 1;
        windows[i]->x = origins[i][0];
        windows[i]->y = origins[i][1];
        windows[i]->width = windows[i]->height = 200;
    }
    BeginFrame();
    mgr.Render();
    ExpectNear(Pixel(500, 400), windows[0]->colour, "status sheet in front");

    mgr.BringToFront(windows[2]);
    BeginFrame();
    mgr.Render();
    ExpectNear(Pixel(500, 400), windows[2]->colour, "skill sheet brought to the front");
    // Where only the item sheet lies, it shows.
    BeginFrame();
    mgr.Render();
    ExpectNear(Pixel(670, 570), windows[1]->colour, "item sheet alone");
}

// The whole frame, read once: (x, y) -> RGB.
struct Frame
{
    std::vector<uint32_t> pixels;
    uint32_t width = 0, height = 0;
    uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || uint32_t(x) >= width || uint32_t(y) >= height)
            return 0;
        return pixels[size_t(y) * width + size_t(x)] & 0x00FFFFFF;
    }
    // Some pixel of the rectangle passes the test.
    template <class Test> bool Any(int x0, int y0, int x1, int y1, Test test) const
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(At(x, y)))
                    return true;
        return false;
    }
};

Frame ReadFrame()
{
    TheRenderer.Device()->EndScene();
    Frame f;
    // The read result is ignored; on failure width and height stay 0, so every At returns 0.
    TheRenderer.Device()->ReadBackBuffer(f.pixels, f.width, f.height);
    return f;
}

bool Green(uint32_t p)
{
    // The thresholds (above 200, below 60) count only nearly pure colours, so dim edge pixels
    // blended with black do not pass.
    return ((p >> 8) & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60 && (p & 0xFF) < 60;
}
bool White(uint32_t p)
{
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
}
bool Red(uint32_t p)
{
    return ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
}

TEST_F(UiDrawTest, MarkedUpTextInTheRealFont)
{
    CStaticText text;
    text.Create(100, 100, 0, 0, 400, -1, 255, 255, 255);
    text.SetText("{c2}Hello{/c} world");
    // The markup gives two runs: "Hello" in colour 2 and " world" in the default white, which
    // starts right after "Hello"'s width.
    ASSERT_EQ(text.runs.size(), 2u);
    const int32_t helloWidth = TheRenderer.GetTextWidth("Hello", 5, 0);
    const int32_t worldX = 100 + text.runs[1].x;
    const int32_t lineHeight = TheRenderer.GetLineHeight();
    ASSERT_EQ(text.runs[1].x, helloWidth);
    BeginFrame();
    // The red passed here is what the later Red check finds around the glyphs.
    text.Render(100, 100, 1, 0xFFFF0000);
    const Frame f = ReadFrame();
    EXPECT_TRUE(f.Any(100, 100, 100 + helloWidth, 100 + lineHeight, Green))
        << "green glyphs in the first word";
    EXPECT_FALSE(f.Any(100, 100, 100 + helloWidth, 100 + lineHeight, White));
    const int32_t worldEnd = worldX + TheRenderer.GetTextWidth(" world", 6, 0);
    EXPECT_TRUE(f.Any(worldX, 100, worldEnd, 100 + lineHeight, White)) << "white glyphs in the second";
    // Starting 2 pixels in keeps the boundary between the runs out of the no-green check.
    EXPECT_FALSE(f.Any(worldX + 2, 100, worldEnd, 100 + lineHeight, Green));
    EXPECT_TRUE(f.Any(99, 99, worldEnd + 1, 101 + lineHeight, Red)) << "the outline around them";
    // Nothing is drawn in the top-left 90 x 90 square.
    EXPECT_FALSE(f.Any(0, 0, 90, 90, [](uint32_t p) { return p != 0; }));
}

TEST_F(UiDrawTest, StretchedThumbAtItsValue)
{
    // Cells of "scrollbar.tga" by (column, row): arrows in row 0, the thumb's three pieces in row 1.
    auto cell = [](int c, int r) {
        // Cell (c, r) is a quarter of the 64 x 64 texture in each direction, e.g. (2, 1) spans u
        // 0.5..0.75 and v 0.25..0.5.
        return CScrollBar::UvRect{float(c) / 4, float(c + 1) / 4, float(r) / 4, float(r + 1) / 4};
    };
    const CScrollBar::UvStates arrow1{cell(0, 0), cell(0, 0), cell(0, 0)};
    const CScrollBar::UvStates arrow2{cell(1, 0), cell(1, 0), cell(1, 0)};
    const CScrollBar::UvStates thumb{cell(0, 1), cell(1, 1), cell(2, 1)};
    CScrollBar bar;
    Mouse(900, 700, false);
    bar.Create(200, 100, 0, 0, 16, 232, 16, 16, 16, 16, 1, 0, 16, 16, 200, "scrollbar.tga", 64, 64, arrow1,
               arrow2, thumb, 16, 16, 1);
    bar.SetMax(10, 30, -1); // thumb 200 - 120 = 80 long, travel 120
    bar.SetPos(15);
    bar.UpdateAtStoredPos();
    // 76 = the 16-pixel arrow plus 60 of the 120 pixels of travel.
    ASSERT_EQ(bar.ThumbOffset(), 16 + 60);
    BeginFrame();
    bar.RenderAtStoredPos();
    const Frame f = ReadFrame();
    const int thumbTop = 100 + 76;
    // Probes at 8, 40 and 72 pixels into the 80-pixel thumb hit the start, the stretched middle
    // and the end piece; x 208 is the middle of the 16-wide bar at 200.
    ExpectNear(f.At(208, thumbTop + 8), mkdata::kScrollBarCells[4], "start piece");
    ExpectNear(f.At(208, thumbTop + 40), mkdata::kScrollBarCells[5], "stretched middle");
    ExpectNear(f.At(208, thumbTop + 72), mkdata::kScrollBarCells[6], "end piece");
    ExpectNear(f.At(208, 108), mkdata::kScrollBarCells[0], "arrow 1");
    ExpectNear(f.At(208, 100 + 232 - 8), mkdata::kScrollBarCells[1], "arrow 2");
    ExpectNear(f.At(208, thumbTop - 20), 0, "the track's own look is the window's");
}

TEST_F(UiDrawTest, TipBoxPixelsFromTheirCells)
{
    LoadTipBoxTextures();
    ASSERT_TRUE(TipBoxTexturesLoaded());
    BeginFrame();
    // The drawn box reaches x 207 and y 141, past the given width 100 and height 30. Its fill is
    // the ARGB colour argument with alpha dropped.
    DrawTipBox(100, 100, 100, 30, 0xFFC08040, 0);
    const Frame f = ReadFrame();
    struct Probe
    {
        // Cells 0, 2, 4 and 6 are the corners, 1 and 3 the top and bottom edges, and 5 and 7 the
        // left and right edges.
        int x, y, cell; // cell -1: the fill
    } probes[] = {
        {101, 101, 0}, {150, 101, 1}, {206, 101, 2}, {101, 120, 5},  {206, 120, 7},
        {101, 140, 4}, {150, 140, 3}, {206, 140, 6}, {150, 120, -1},
    };
    for (const Probe& p : probes)
        ExpectNear(f.At(p.x, p.y), p.cell < 0 ? 0xC08040u : mkdata::kTipBoxCells[p.cell], "tip box");
    EXPECT_EQ(f.At(208, 120), 0u) << "nothing right of x 207";
    EXPECT_EQ(f.At(150, 142), 0u) << "nothing below y 141";
    ReleaseTipBoxTextures();
}

bool Blue(uint32_t p)
{
    return (p & 0xFF) > 200 && ((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60;
}

TEST_F(UiDrawTest, ContextMenuHoveredOptionInBlue)
{
    testkit::SysMsgStub texts{{5091, "Trade"}, {5008, "Duel"}, {5007, "Whisper"}};
    LoadTipBoxTextures();
    CContextMenu menu;
    menu.x = 100;
    menu.y = 100;
    menu.options[5] = menu.options[6] = 1;
    menu.rowOf[6] = 1;
    menu.hasWhisper = 1;
    menu.whisperOffset = 30;
    // Rows are 15 pixels from y 110; the whisper row sits whisperOffset = 30 below the first row,
    // i.e. row 2 at y 140..155.
    menu.height = 2 * 15 + 35;
    menu.hovered = 6;
    BeginFrame();
    menu.Render();
    const Frame f = ReadFrame();
    const int32_t textWidth = TheRenderer.GetTextWidth("Whisper", 7, 0);
    // Row r is probed from x 110 across the width of "Whisper", the longest text, and over 15 rows
    // from 110 + 15r.
    auto row = [&](int32_t r, auto test)
    { return f.Any(110, 110 + 15 * r, 110 + textWidth, 125 + 15 * r, test); };
    EXPECT_TRUE(row(0, White)) << "Trade in white";
    EXPECT_FALSE(row(0, Blue));
    EXPECT_TRUE(row(1, Blue)) << "the hovered Duel in blue";
    EXPECT_FALSE(row(1, White));
    EXPECT_TRUE(row(2, White)) << "Whisper below the options";
    EXPECT_FALSE(f.Any(0, 0, 90, 90, [](uint32_t p) { return p != 0; }));
    // The tip box drawn behind the rows leaves (105, 150) non-black.
    EXPECT_NE(f.At(105, 150), 0u) << "the tip box behind the rows";
    ReleaseTipBoxTextures();
}

} // namespace

namespace
{

// The windowed title bar drawn by the manager: the bar, its logo, the three buttons (restore in
// the maximise button's place) and the tab; nothing of it in full screen.
TEST_F(UiDrawTest, TitleBarAndItsButtonsWhenWindowed)
{
    // The option images are written into a data folder and copied in as files before the manager
    // is built.
    mkdata::DataFolder options;
    mkdata::WriteOptionImages(options);
    for (const auto& member : options.Members())
        AddFile(member.path, std::vector<uint8_t>(member.bytes.begin(), member.bytes.end()));
    testkit::FakeGlobalDefine features{12};
    testkit::ScopedFeatureTable featureTable{&features};
    CInterfaceMgr mgr;
    ASSERT_NE(uitest::Held<CTitleBar>(mgr.titleBar), nullptr);
    CTitleBar& bar = *uitest::Held<CTitleBar>(mgr.titleBar);
    // The bar is forced shown at the top, so no slide frames are needed.
    bar.state = CTitleBar::Shown;
    bar.barY = 0;
    auto draw = [&]
    {
        BeginFrame();
        mgr.Render();
        return ReadFrame();
    };
    // The mkdata colours carry alpha, so they are masked to RGB like the frame's pixels.
    const uint32_t rgb = 0x00FFFFFF;
    const int32_t right = 1024;

    FullScreen = true;
    Frame f = draw();
    EXPECT_NE(f.At(500, 16), mkdata::kTitleBarColour & rgb) << "nothing in full screen";
    EXPECT_NE(f.At(right - 21, 11), mkdata::kWindowButtonColumns[3] & rgb);

    FullScreen = false;
    f = draw();
    EXPECT_EQ(f.At(500, 16), mkdata::kTitleBarColour & rgb);
    EXPECT_EQ(f.At(11, 11), mkdata::kTitleLogoRows[2] & rgb) << "the logo of region 7";
    EXPECT_EQ(f.At(right - 96 + 11, 11), mkdata::kWindowButtonColumns[0] & rgb) << "minimise";
    EXPECT_EQ(f.At(right - 64 + 11, 11), mkdata::kWindowButtonColumns[1] & rgb) << "maximise";
    EXPECT_EQ(f.At(right - 32 + 11, 11), mkdata::kWindowButtonColumns[3] & rgb) << "close";
    // When shown, the tab hangs below the 32-row bar; when hidden it sits at the top.
    EXPECT_EQ(f.At(10, 32 + 10), mkdata::kOptionMarkerColour & rgb) << "the tab below the bar";
    EXPECT_EQ(f.At(500, 31), mkdata::kTitleBarColour & rgb);
    EXPECT_NE(f.At(500, 32), mkdata::kTitleBarColour & rgb) << "32 rows high";

    // When maximised, the maximise place shows the restore image.
    bar.maximised = 1;
    f = draw();
    EXPECT_EQ(f.At(right - 64 + 11, 11), mkdata::kWindowButtonColumns[2] & rgb) << "restore";

    bar.state = CTitleBar::Hidden;
    bar.barY = -CTitleBar::kHeight;
    f = draw();
    EXPECT_EQ(f.At(10, 10), mkdata::kOptionMarkerColour & rgb) << "the tab at the top";
    EXPECT_NE(f.At(500, 16), mkdata::kTitleBarColour & rgb) << "no bar while hidden";
}

} // namespace
