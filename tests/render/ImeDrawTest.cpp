// Drawing of the shared text entry on the recording backend: the caret blink and the regions
// whose input method draws its own windows.

#include "engine/CTextInput.h"
#include "platform/gfx/RecordingDevice.h"
#include "shell/FrameTime.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/render/RenderTestKit.h"

namespace
{

class ImeDrawTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        CreateRenderer(true);
        TheTextInput = &input;
        FrameElapsed = 0.3f;
        input.Setup(20, 500, true, false);
        input.SetTextF("%s", "abc");
    }
    size_t DrawsOfOneCall()
    {
        auto& rec = static_cast<GfxRecordingDevice&>(*TheRenderer.device);
        rec.ClearRecording();
        TheRenderer.DrawEditText(10, 10, 0, 0, 0);
        return rec.Draws().size();
    }
    void TearDown() override
    {
        TheTextInput = nullptr;
        FrameElapsed = 0.0f;
        rendertest::RendererFixture::TearDown();
    }
    CTextInput input;
};

TEST_F(ImeDrawTest, CaretShowsInTheFirstHalfOfEachSecond)
{
    // Text plus caret, then text alone until the timer passes one second and starts again.
    const size_t expected[] = {2, 1, 1, 1, 2};
    for (size_t want : expected)
        EXPECT_EQ(DrawsOfOneCall(), want) << input.m_caretBlink;
}

TEST_F(ImeDrawTest, RegionsWithTheirOwnImeWindowsMoveTheSystemWindow)
{
    ScopedServiceRegion region(2);
    FrameElapsed = 0.0f;
    TheRenderer.DrawEditText(10, 40, 0, 0, 0);
    int textWidth = TheRenderer.GetTextWidth("abc", 3, 0);
    EXPECT_EQ(input.m_lastCompWindowX, 10 + textWidth + 12);
    EXPECT_EQ(input.m_lastCompWindowY, 40);
    EXPECT_EQ(input.m_compWindowPending, 0);
}

TEST_F(ImeDrawTest, CandidateListClosedOrEmptyDrawsNothing)
{
    auto& rec = static_cast<GfxRecordingDevice&>(*TheRenderer.device);
    rec.ClearRecording();
    TheRenderer.DrawImeCandidates(10, 5, true);
    input.m_candidateOpen = 1;
    TheRenderer.DrawImeCandidates(10, 5, true);
    EXPECT_TRUE(rec.Draws().empty());
}

} // namespace
