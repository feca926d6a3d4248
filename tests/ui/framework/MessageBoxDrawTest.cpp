// The popups and the message box drawn on the recording backend with the sample data's images:
// each button's visible right edge (the last opaque texel of its normal state, mapped to the
// screen) takes a click, and a box draws its images in its own states whatever the draws before
// it left.
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/Writers.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/MessageBox.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"

namespace
{

// The opaque part of a drawn button on the screen.
struct Visible
{
    int32_t left, top, right, bottom; // last pixels included
};

class MessageBoxDrawTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
        testkit::AddSampleFiles<mkdata::WriteInterfaceImages>(files);
        CreateRenderer(true, 1024, 768);
    }
    void TearDown() override
    {
        DestroyPlayerData();
        UiFixture::TearDown();
    }

    // The opaque pixels of the quad drawn at the button's place; none when nothing opaque was
    // drawn there.
    static std::optional<Visible> VisiblePart(const CButton& b)
    {
        for (const GfxRecordedDraw& d : uitest::Recorder()->Draws())
        {
            if (d.vertexCount != 4 || d.VertexFloat(0, 0) + 0.5f != float(b.screenX) ||
                d.VertexFloat(0, 4) + 0.5f != float(b.screenY))
                continue;
            const int32_t right = int32_t(d.VertexFloat(2, 0) + 0.5f),
                          bottom = int32_t(d.VertexFloat(2, 4) + 0.5f);
            Visible v{right, bottom, -1, -1};
            for (int32_t y = b.screenY; y < bottom; ++y)
                for (int32_t x = b.screenX; x < right; ++x)
                    if (uitest::OpaqueAt(d, x, y))
                        v = {std::min(v.left, x), std::min(v.top, y), std::max(v.right, x),
                             std::max(v.bottom, y)};
            if (v.right >= 0)
                return v;
        }
        return std::nullopt;
    }

    // A click at the visible right edge of the button, half way down what shows; the box's answer.
    int32_t ClickRightEdge(const CButton& b, const std::function<int32_t()>& update)
    {
        const std::optional<Visible> v = VisiblePart(b);
        EXPECT_TRUE(v) << "the button at " << b.screenX << "," << b.screenY << " shows";
        if (!v)
            return 0;
        const int32_t x = v->right, y = (v->top + v->bottom) / 2;
        Mouse(x, y, true);
        int32_t answer = update();
        Mouse(x, y, false);
        if (const int32_t r = update())
            answer = r;
        Mouse(0, 0, false);
        update();
        return answer;
    }
};

TEST_F(MessageBoxDrawTest, APopupButtonTakesAClickAtItsVisibleRightEdge)
{
    for (int32_t kind = 0; kind <= 25; ++kind)
    {
        CMessage popup;
        popup.Create(kind);
        for (size_t i = 0; i < popup.buttons.size(); ++i)
        {
            const CButton& b = *popup.buttons[i];
            if (b.hitWidth == 16)
                continue; // the check box takes its whole 16 x 16
            SCOPED_TRACE("kind " + std::to_string(kind) + " button " + std::to_string(i + 1));
            uitest::Recorder()->ClearRecording();
            popup.Render();
            EXPECT_EQ(ClickRightEdge(b, [&] { return popup.Update(); }), int32_t(i) + 1);
        }
    }
}

TEST_F(MessageBoxDrawTest, AMessageBoxButtonTakesAClickAtItsVisibleRightEdge)
{
    for (int32_t type = 0; type <= 7; ++type)
    {
        CMessageBox box(type, 255, 255, 255, "?");
        const std::pair<const CButton*, int32_t> buttons[] = {{&box.firstButton, 1}, {&box.secondButton, 2}};
        for (const auto& [b, answer] : buttons)
        {
            if ((answer == 1 && !box.HasFirstButton()) || (answer == 2 && !box.HasSecondButton()))
                continue;
            SCOPED_TRACE("type " + std::to_string(type) + " button " + std::to_string(answer));
            uitest::Recorder()->ClearRecording();
            box.Render();
            EXPECT_EQ(ClickRightEdge(*b, [&] { return box.Process(); }), answer);
        }
    }
}

// A figure's cape (its emblem tints through the texture factor) drawn just before the box, then
// the box twice: its background, drawn white after the coloured text of the first time, shows its
// own colours (the texture by the white vertex colour, blended), not the leftover tint.
TEST_F(MessageBoxDrawTest, ABoxDrawsItsBackgroundInItsOwnStates)
{
    GfxDevice& d = *TheRenderer.Device();
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d.SetRenderState(GFX_RS_TEXTUREFACTOR, 0xFFFFFF00);
    d.SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_TFACTOR);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATEALPHA_ADDCOLOR);
    CMessageBox box(1, 255, 255, 0, "Change your looks?");
    uitest::Recorder()->ClearRecording();
    box.Render();
    box.Render();
    const std::vector<GfxRecordedDraw>& draws = uitest::Recorder()->Draws();
    const auto isBackground = [](const GfxRecordedDraw& draw)
    {
        return draw.vertexCount == 4 && draw.VertexFloat(0, 0) + 0.5f == float(CMessageBox::CornerX()) &&
               draw.VertexFloat(0, 4) + 0.5f == float(CMessageBox::CornerY());
    };
    const auto second = std::find_if(std::next(std::find_if(draws.begin(), draws.end(), isBackground)),
                                     draws.end(), isBackground);
    ASSERT_NE(second, draws.end());
    const std::vector<GfxRecordedText>& texts = uitest::Recorder()->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const GfxRecordedText& t) { return t.colour == 0xFFFFFF00u; }))
        << "the text is yellow";
    const GfxRecordedDraw& background = *second;
    EXPECT_EQ(background.VertexUint(0, 16), 0xFFFFFFFFu);
    EXPECT_EQ(background.stage0[GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(background.stage0[GFX_TSS_COLORARG1], uint32_t(GFX_TA_TEXTURE));
    EXPECT_EQ(background.stage0[GFX_TSS_COLORARG2], uint32_t(GFX_TA_DIFFUSE));
    EXPECT_EQ(background.stage0[GFX_TSS_ALPHAOP], uint32_t(GFX_TOP_MODULATE));
    EXPECT_EQ(background.stage1[GFX_TSS_COLOROP], uint32_t(GFX_TOP_DISABLE));
    EXPECT_EQ(background.render[GFX_RS_ALPHABLENDENABLE], 1u);
    EXPECT_EQ(background.render[GFX_RS_SRCBLEND], uint32_t(GFX_BLEND_SRCALPHA));
    EXPECT_EQ(background.render[GFX_RS_DESTBLEND], uint32_t(GFX_BLEND_INVSRCALPHA));
}

} // namespace
