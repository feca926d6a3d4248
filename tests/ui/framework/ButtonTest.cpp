/*
 * Drives CButton through the UiFixture, which fakes the mouse, the clock and a recording renderer.
 * Most tests make a button and feed it one mouse state per poll with Mouse or MoveMouse. They then
 * call Update or UpdateAtStoredPos and check whether it fired, its state or look, or the quads it
 * recorded on Render. The button type chooses when a press fires; alpha, enable, selection and
 * blink change what is drawn. Caption and tooltip setters are checked for cutting long text to
 * whole characters.
 */
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CButton.h"
#include "ui/framework/DrawTipBox.h"

#include <cstring>

#include <vector>

namespace
{

using uitest::Quad;

// A button at screen (110, 110), hit box 64 x 32: inside is x 110..174, y 110..142.
class ButtonTest : public uitest::UiFixture
{
protected:
    // Five states of four floats each: u runs over the whole width, and state s takes the fifth of
    // v from s/5 to (s + 1)/5, so state 2 covers 0.4 to 0.6.
    static CButton::UvTable Uv()
    {
        CButton::UvTable uv{};
        for (size_t s = 0; s < 5; ++s)
        {
            uv[s * 4 + 0] = 0.0f;
            uv[s * 4 + 1] = 1.0f;
            uv[s * 4 + 2] = float(s) / 5.0f;
            uv[s * 4 + 3] = float(s + 1) / 5.0f;
        }
        return uv;
    }
    void Make(CButton& b, int32_t type, const char* texture = nullptr, const char* tooltip = nullptr)
    {
        // With the parent at (100, 100) and offset (10, 10), the hit box starts at (110, 110) and
        // spans 64 x 32, matching the class comment.
        b.Create(100, 100, 10, 10, 64, 32, 64, 32, nullptr, texture, type, Uv(), tooltip);
        b.SetClickSound(0);
    }
    // The strip of the sample data: four 128 x 32 rows, each its own colour.
    void MakeStripRenderer()
    {
        // A 128 x 128 white texture, so each of the four 32-pixel rows covers a quarter of v and
        // every drawn colour comes from the vertex colour alone.
        files["data/interface/strip.tga"] = rendertest::MakeTga(128, 128, 0xFFFFFFFF, 0xFFFFFFFF);
        CreateRenderer(true, 1024, 768);
    }
};

// One poll: where the mouse is, whether the button is held, and how far the clock moves before it.
struct Frame
{
    int32_t x, y;
    bool down;
    uint32_t advanceMs;
};
// In lies within the hit box on both axes; Out lies outside it on both.
constexpr int32_t In = 120, Out = 300;

TEST_F(ButtonTest, FiresByBehaviourType)
{
    struct Case
    {
        const char* name;
        int32_t type;
        std::vector<Frame> frames;
        std::vector<int> fireFrames;
        bool enabled = true;
    } cases[] = {
        {"type 0 click",
         0,
         {{In, In, false, 0}, {In, In, true, 0}, {In, In, true, 0}, {In, In, false, 0}},
         {3}},
        {"type 0 leaving and returning while held",
         0,
         {{In, In, false, 0}, {In, In, true, 0}, {Out, Out, true, 0}, {In, In, true, 0}, {In, In, false, 0}},
         {4}},
        {"type 0 released outside",
         0,
         {{In, In, false, 0}, {In, In, true, 0}, {Out, Out, true, 0}, {Out, Out, false, 0}},
         {}},
        {"type 0 pressed outside, released inside",
         0,
         {{Out, Out, false, 0}, {Out, Out, true, 0}, {In, In, true, 0}, {In, In, false, 0}},
         {}},
        {"type 1 click", 1, {{In, In, false, 0}, {In, In, true, 0}, {In, In, false, 0}}, {2}},
        {"type 4 click", 4, {{In, In, false, 0}, {In, In, true, 0}, {In, In, false, 0}}, {2}},
        {"type 2 fires on the press",
         2,
         {{In, In, false, 0}, {In, In, true, 0}, {In, In, true, 0}, {In, In, false, 0}},
         {1}},
        {"type 3 pressed twice",
         3,
         {{In, In, false, 0}, {In, In, true, 0}, {In, In, false, 0}, {In, In, true, 0}, {In, In, false, 0}},
         {1}},
        {"type 5 held 350 ms",
         5,
         {{In, In, false, 0},
          {In, In, true, 0},
          {In, In, true, 50},
          {In, In, true, 50},
          {In, In, true, 50},
          {In, In, true, 50},
          {In, In, true, 50},
          {In, In, true, 50},
          {In, In, true, 50},
          {In, In, false, 0}},
         {1, 3, 5, 7}},
        {"type 5 leaving stops the repeat",
         5,
         {{In, In, false, 0},
          {In, In, true, 0},
          {Out, Out, true, 100},
          {In, In, true, 100},
          {In, In, true, 100}},
         {1}},
        {"type 7 never fires", 7, {{In, In, false, 0}, {In, In, true, 0}, {In, In, false, 0}}, {}},
        {"disabled type 1", 1, {{In, In, false, 0}, {In, In, true, 0}, {In, In, false, 0}}, {}, false},
    };
    for (const Case& c : cases)
    {
        // The fixture's mouse is shared by all cases. Setting it to released at (0, 0) keeps a
        // button held at the end of one case from counting as a held press for the next button.
        Mouse(0, 0, false);
        CButton b;
        Make(b, c.type);
        b.Enable(c.enabled);
        std::vector<int> fired;
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            AdvanceClock(c.frames[i].advanceMs);
            Mouse(c.frames[i].x, c.frames[i].y, c.frames[i].down);
            // A nonzero return from Update is a fire, recorded by frame index. Type 5 fires at the
            // press and then on frames 3, 5 and 7, which is every 100 ms of holding (50 ms per
            // frame).
            if (b.Update(100, 100))
                fired.push_back(int(i));
        }
        EXPECT_EQ(fired, c.fireFrames) << c.name;
    }
}

TEST_F(ButtonTest, FadingInButtonDoesNotFire)
{
    CButton b;
    Make(b, 2);
    // The button starts invisible. Each update adds 0.05 / 0.125 = 0.4 to alpha: 0.4, then 0.8,
    // then 1.2, which is held at 1.0. The press made during the fade does not fire this type-2
    // button; a fresh press after the fade does.
    b.SetAlpha(0.0f);
    FrameElapsed = 0.05f; // 0.4 a frame: usable from the third update
    Mouse(In, In, false);
    EXPECT_EQ(b.Update(100, 100), 0);
    Mouse(In, In, true);
    EXPECT_EQ(b.Update(100, 100), 0);
    Mouse(In, In, false);
    EXPECT_EQ(b.Update(100, 100), 0);
    EXPECT_FLOAT_EQ(b.alpha, 1.0f);
    Mouse(In, In, false);
    EXPECT_EQ(b.Update(100, 100), 0);
    Mouse(In, In, true);
    EXPECT_EQ(b.Update(100, 100), 1);
}

// Both edges are inclusive: x 110 and 174 and y 110 and 142 are over, while 109, 175 and y 143 are
// not.
TEST_F(ButtonTest, IsMouseOverIncludesEdges)
{
    CButton b;
    Make(b, 0);
    struct Case
    {
        int32_t x, y;
        int32_t over;
    } cases[] = {{110, 110, 1}, {174, 142, 1}, {175, 120, 0}, {109, 120, 0}, {140, 143, 0}};
    for (const Case& c : cases)
    {
        MoveMouse(c.x, c.y);
        EXPECT_EQ(b.IsMouseOver(0), c.over) << c.x << "," << c.y;
    }
    Mouse(In, In, true);
    // With argument 1, IsMouseOver also asks for a press that is new in this poll; the same press
    // held into the next poll gives 0.
    EXPECT_EQ(b.IsMouseOver(1), 1);
    Mouse(In, In, true);
    EXPECT_EQ(b.IsMouseOver(1), 0); // held, not fresh
}

// The state picks the strip row: state n draws v n/4 to (n + 1)/4. A disabled type-1 button is in
// state 4 and draws the whole texture, while a disabled type-4 button shows the selected row.
// Disabled buttons draw at alpha 0.6, which is 153 of 255.
TEST_F(ButtonTest, EachStateDrawsItsStripRow)
{
    MakeStripRenderer();
    struct Case
    {
        const char* name;
        int32_t type;
        bool enabled, selected;
        int32_t mouseX;
        bool down;
        int32_t state;
        float top, bottom; // v of the drawn row
    } cases[] = {
        {"normal", 1, true, false, Out, false, 0, 0.0f, 0.25f},
        {"hover", 1, true, false, In, false, 1, 0.25f, 0.5f},
        {"pressed", 1, true, false, In, true, 2, 0.5f, 0.75f},
        {"selected", 1, true, true, Out, false, 3, 0.75f, 1.0f},
        {"disabled type 1", 1, false, false, In, false, 4, 0.0f, 1.0f},
        {"disabled type 4", 4, false, false, In, false, 3, 0.75f, 1.0f},
    };
    for (const Case& c : cases)
    {
        Mouse(0, 0, false);
        CButton b;
        b.CreateFromStrip(100, 100, 10, 10, 128, 32, 128, 32, nullptr, "strip.tga", 128, 128, c.type, 0.0f);
        b.SetClickSound(0);
        b.SetDisabledAlpha(0.6f);
        b.Enable(c.enabled);
        b.SetSelected(c.selected);
        Mouse(c.mouseX, In, c.down);
        // The button is updated at the place stored by CreateFromStrip, so no parent position is
        // passed.
        b.UpdateAtStoredPos();
        EXPECT_EQ(b.CurrentState(), c.state) << c.name;
        // Clearing the recording keeps only this render's quads, so the button's own quad comes
        // first.
        uitest::Recorder()->ClearRecording();
        b.Render(100, 100);
        std::vector<Quad> quads = uitest::RecordedQuads();
        ASSERT_FALSE(quads.empty()) << c.name;
        const Quad& q = quads.front();
        EXPECT_FLOAT_EQ(q.x, 110.0f) << c.name;
        EXPECT_FLOAT_EQ(q.w, 128.0f) << c.name;
        EXPECT_FLOAT_EQ(q.h, 32.0f) << c.name;
        EXPECT_FLOAT_EQ(q.v0, c.top) << c.name;
        EXPECT_FLOAT_EQ(q.v1, c.bottom) << c.name;
        EXPECT_EQ(q.colour >> 24, c.enabled ? 255u : 153u) << c.name; // 0.6 x 255, rounded
        EXPECT_EQ(q.colour & 0x00FFFFFFu, 0x00FFFFFFu) << c.name;
    }
}

TEST_F(ButtonTest, CaptionTintsFollowTheLook)
{
    CButton b;
    Make(b, 1);
    // At full alpha a type-1 button gives each look its own opaque tint, and Blinking shares
    // Normal's tint.
    b.SetAlpha(1.0f);
    struct Case
    {
        CButton::Look look;
        GfxColour colour;
    } cases[] = {
        {CButton::LookDisabled, 0xFF93918C}, {CButton::LookNormal, 0xFFD7D7CD},
        {CButton::LookBlinking, 0xFFD7D7CD}, {CButton::LookPressed, 0xFFA6A59E},
        {CButton::LookSelected, 0xFFFEFEFE}, {CButton::LookHovered, 0xFFFDEEA7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.CaptionColour(c.look), c.colour) << c.look;
    CButton plain;
    Make(plain, 0);
    // The type-0 button keeps its caption white for the look it is given; alpha 0.5 becomes 0x80
    // in the top byte.
    plain.SetAlpha(0.5f);
    EXPECT_EQ(plain.CaptionColour(CButton::LookPressed), 0x80FFFFFFu);

    Mouse(Out, Out, false);
    b.Enable(0);
    CButton::Look look = CButton::LookNormal;
    // Disabling the button makes CurrentState report the disabled look, even though the mouse is
    // outside it.
    b.CurrentState(&look);
    EXPECT_EQ(look, CButton::LookDisabled);
}

TEST_F(ButtonTest, BlinkAlternatesStates)
{
    CButton b;
    Make(b, 0);
    // The draws come at 0.06, 0.12, 0.18 and 0.24 s. The state switches on the draws that pass 0.1
    // s and 0.2 s, which gives 0, 2, 2, 0.
    b.SetBlink(0.1f, 0, 2);
    FrameElapsed = 0.06f;
    std::vector<int32_t> states;
    for (int i = 0; i < 4; ++i)
    {
        b.Draw();
        states.push_back(b.CurrentState());
    }
    EXPECT_EQ(states, (std::vector<int32_t>{0, 2, 2, 0}));
}

TEST_F(ButtonTest, TooltipBoxSitsLeftOfTheMouse)
{
    files["data/interface/TipBox.TGA"] = rendertest::MakeTga(16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
    MakeStripRenderer();
    LoadTipBoxTextures();
    CButton b;
    // Placed at offset (10, 100), the button covers x 10 to 138 and y 100 to 132 on the screen.
    // The fifth state's UV takes the whole texture.
    b.Create(0, 0, 10, 100, 128, 32, 128, 32, nullptr, "strip.tga", 0,
             {0, 1, 0, .25f, 0, 1, .25f, .5f, 0, 1, .5f, .75f, 0, 1, .75f, 1, 0, 1, 0, 1},
             "Close the window");
    b.SetClickSound(0);
    const int32_t textWidth = TheRenderer.GetTextWidth("Close the window", 16, 0);
    ASSERT_GT(textWidth, 0);
    struct Case
    {
        int32_t mx;
        int32_t boxX;
    } cases[] = {{12, 0}, {130, std::max(130 - textWidth, 0)}};
    for (const Case& c : cases)
    {
        Mouse(c.mx, 120, false);
        b.UpdateAtStoredPos();
        uitest::Recorder()->ClearRecording();
        b.Render(0, 0);
        bool found = false;
        for (const Quad& q : uitest::RecordedQuads())
            if (q.colour == 0xCD1D1F24) // the fill inside the tip-box frame
            {
                found = true;
                // The fill sits 4 pixels inside the box frame, and the box top is 18 pixels above
                // the mouse. The fill is 3 pixels wider than the text and 17 pixels high.
                EXPECT_FLOAT_EQ(q.x, float(c.boxX + 4));
                EXPECT_FLOAT_EQ(q.y, 120.0f - 18.0f + 4.0f);
                EXPECT_FLOAT_EQ(q.w, float(textWidth + 3));
                EXPECT_FLOAT_EQ(q.h, 13.0f + 4.0f);
            }
        EXPECT_TRUE(found) << c.mx;
    }
    // Not hovered: no tooltip.
    Mouse(600, 600, false);
    b.UpdateAtStoredPos();
    uitest::Recorder()->ClearRecording();
    b.Render(0, 0);
    for (const Quad& q : uitest::RecordedQuads())
        EXPECT_NE(q.colour, 0xCD1D1F24u);
    // These textures were loaded by LoadTipBoxTextures at the start of this test and must be
    // released before it ends.
    ReleaseTipBoxTextures();
}

TEST_F(ButtonTest, DrawStretchedPieces)
{
    MakeStripRenderer();
    struct Case
    {
        int32_t type, height;
        std::vector<std::array<float, 4>> pieces; // y offset, height, u0, u1
    } cases[] = {
        {1, 20, {{0, 4, 0.125f, 0.1875f}, {4, 12, 0.1875f, 0.25f}, {16, 4, 0.25f, 0.3125f}}},
        {1, 8, {{0, 4, 0.125f, 0.1875f}, {4, 4, 0.25f, 0.3125f}}},
        {1, 5, {{0, 4, 0.125f, 0.1875f}}},
        {2, 40, {{0, 6, 0, 1}, {6, 28, 0, 1}, {34, 6, 0, 1}}},
        {2, 10, {{0, 6, 0, 1}, {6, 4, 0, 1}}},
    };
    for (const Case& c : cases)
    {
        CButton b;
        // At offset (20, 30) with a draw origin of (100, 100), every piece starts at x 120 and at
        // y 130 plus its piece offset.
        b.CreateFromStrip(0, 0, 20, 30, 16, c.height, 16, c.height, nullptr, "strip.tga", 128, 128, 0, 0.0f);
        uitest::Recorder()->ClearRecording();
        // Type 1 uses 4-pixel end pieces and stretches the middle into what is left. At height 8
        // nothing is left for the middle, and at height 5 only the top piece fits. Type 2 uses
        // 6-pixel ends: at height 10 the second piece gets the 4 pixels that remain.
        b.DrawStretched(100, 100, c.type, 1, 16, 6, 6, 6);
        std::vector<Quad> quads = uitest::RecordedQuads();
        ASSERT_EQ(quads.size(), c.pieces.size()) << c.type << " " << c.height;
        for (size_t i = 0; i < quads.size(); ++i)
        {
            EXPECT_FLOAT_EQ(quads[i].x, 120.0f);
            EXPECT_FLOAT_EQ(quads[i].y, 130.0f + c.pieces[i][0]) << i;
            EXPECT_FLOAT_EQ(quads[i].h, c.pieces[i][1]) << i;
            if (c.type == 1)
            {
                // The type-1 columns are 8 texels wide on the 128-texel strip, from texel 16 to
                // 24, 24 to 32 and 32 to 40.
                EXPECT_FLOAT_EQ(quads[i].u0, c.pieces[i][2]) << i;
                EXPECT_FLOAT_EQ(quads[i].u1, c.pieces[i][3]) << i;
                EXPECT_FLOAT_EQ(quads[i].v0, 0.6875f);
                EXPECT_FLOAT_EQ(quads[i].v1, 0.69921875f);
            }
        }
    }
}

TEST_F(ButtonTest, CaptionAndTooltipAreBoundedWholeCharacters)
{
    CButton b;
    std::string longName(2000, 'a');
    b.SetCaption(longName.c_str());
    // Both texts are cut to their field's size minus one, leaving room for the terminating nul.
    EXPECT_EQ(std::strlen(b.Caption()), CButton::kCaptionSize - 1);
    b.SetTooltip(longName.c_str());
    EXPECT_EQ(std::strlen(b.Tooltip()), CButton::kTooltipSize - 1);

    // A double-byte character across the last place is left out whole.
    ScopedServiceRegion japan(4); // Shift-JIS
    std::string name(254, 'a');
    name += "\x82\xA0";
    b.SetTooltip(name.c_str());
    // The tooltip has 254 single-byte characters followed by a two-byte character. Together they
    // do not fit the field, so the two-byte character is dropped whole and the tooltip stops at
    // 254 bytes.
    EXPECT_EQ(std::strlen(b.Tooltip()), 254u);
}

} // namespace
