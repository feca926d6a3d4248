// The chat while typing, drawn on the recording backend with the sample's chat images: what the
// open input line draws (its bar, the channel tab and its name, the language mark) leaves every
// letter of the newest line of the lower pane visible.
#include "engine/CInput.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/kit/SampleFiles.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/Writers.h"
#include "ui/social/CChat.h"
#include "ui/social/MessageMgr.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/RecordingDevice.h"

namespace
{

struct GlyphRect
{
    int32_t left, top, right, bottom; // right and bottom excluded
};

// The glyphs of one font draw (six vertices a glyph) as screen boxes.
std::vector<GlyphRect> GlyphBoxes(const GfxRecordedDraw& d)
{
    std::vector<GlyphRect> boxes;
    for (uint32_t v = 0; v + 5 < d.vertexCount; v += 6)
        boxes.push_back({int32_t(d.VertexFloat(v, 0) + 0.5f), int32_t(d.VertexFloat(v, 4) + 0.5f),
                         int32_t(d.VertexFloat(v + 2, 0) + 0.5f), int32_t(d.VertexFloat(v + 2, 4) + 0.5f)});
    return boxes;
}

class ChatInputLineTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        platform::msgbox::SetHeadlessOverride(1);
        testkit::AddSampleFiles<mkdata::WriteChatImages>(files);
        CreateRenderer(true, 1024, 768);
        messages = std::make_unique<MessageMgr>();
        TheMessageMgr = messages.get();
        for (int i = 0; i < 12; ++i)
            messages->Print(9, ("Friend : gypsy jug quip " + std::to_string(i)).c_str());
        chat = std::make_unique<CChat>();
        chat->visible = 1;
    }
    void TearDown() override
    {
        chat.reset();
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 0;
        TheMessageMgr = nullptr;
        messages.reset();
        platform::msgbox::SetHeadlessOverride(-1);
        UiFixture::TearDown();
    }

    std::unique_ptr<MessageMgr> messages;
    std::unique_ptr<CChat> chat;
};

TEST_F(ChatInputLineTest, TheNewestLineStaysVisibleWhileTyping)
{
    for (const int32_t lowerSize : {5, 0, 12})
    {
        SCOPED_TRACE(lowerSize);
        chat->lowerSize = uint8_t(lowerSize);
        chat->Process();
        chat->OpenInput();
        ASSERT_EQ(TheInput->chatInputOpen, 1);
        uitest::Recorder()->ClearRecording();
        chat->Render();

        // The newest line's font draw: its row starts at the text's left, x + 25.
        const int32_t rowTop = chat->y + chat->PaneHeightUpper() + lowerSize * CChat::kRowHeight + 62;
        const std::vector<GfxRecordedDraw>& draws = uitest::Recorder()->Draws();
        size_t newest = draws.size();
        for (size_t i = 0; i < draws.size() && newest == draws.size(); ++i)
        {
            const GfxRecordedDraw& d = draws[i];
            if (!d.texture0 || d.texture0->Format() != GFX_FMT_A8 || d.vertexCount < 6)
                continue;
            const std::vector<GlyphRect> glyphs = GlyphBoxes(d);
            if (glyphs.front().left >= chat->x + 25 && glyphs.front().left < chat->x + 30 &&
                glyphs.front().top >= rowTop && glyphs.front().top < rowTop + CChat::kRowHeight)
                newest = i;
        }
        ASSERT_LT(newest, draws.size()) << "the newest line is drawn";

        int32_t covered = 0;
        for (const GlyphRect& g : GlyphBoxes(draws[newest]))
            for (int32_t y = g.top; y < g.bottom; ++y)
                for (int32_t x = g.left; x < g.right; ++x)
                    for (size_t later = newest + 1; later < draws.size(); ++later)
                        if (uitest::OpaqueAt(draws[later], x, y))
                        {
                            ++covered;
                            break;
                        }
        EXPECT_EQ(covered, 0) << "pixels of the newest line's letters under the input line";
        TheInput->chatInputOpen = 0;
        TheInput->textEntryActive = 0;
    }
}

} // namespace
