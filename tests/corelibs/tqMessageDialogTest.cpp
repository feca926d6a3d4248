/*
 * Checks the message-box wrappers with the platform layer in headless mode. In that mode each
 * box's request (caption, text, buttons and escape result) is recorded for ShownBoxes, and the
 * first button listed is taken as the answer. The fixture clears the record before and after each
 * test, so ShownBoxes holds only that test's boxes, in call order. The cases cover button order by
 * flag bit, the lone-OK fallback, line-ending and text conversion, the system-box variant and the
 * unknown resource-text fallback.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqMessageDialog.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/kit/StateQueries.h"

namespace
{

class MessageDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Passing 1 makes boxes go to the record rather than the screen. TearDown passes -1 to
        // drop the override again.
        platform::msgbox::SetHeadlessOverride(1);
        platform::msgbox::ClearShownBoxes();
    }
    void TearDown() override
    {
        platform::msgbox::SetHeadlessOverride(-1);
        platform::msgbox::ClearShownBoxes();
    }

    // Renders each button as text=result, so OK with result 1 becomes "OK=1" and a whole button
    // row compares as one vector, in order.
    static std::vector<std::string> Buttons(const platform::msgbox::Shown& shown)
    {
        std::vector<std::string> texts;
        for (const auto& b : shown.request.buttons)
            texts.push_back(b.text + "=" + std::to_string(b.result));
        return texts;
    }
};

TEST_F(MessageDialog, ButtonsInFlagOrderFirstOneAnswers)
{
    // Bit 128 adds no button. The rest are ordered by flag value (OK=1, CANCEL=2, YES=4), not by
    // how the flags are written, so OK comes first and answers.
    EXPECT_EQ(RunMessageDialog("Cap", TQMB_YES | TQMB_OK | TQMB_CANCEL | 128, "text"), TQMB_OK);
    // Written as EXIT, IGNORE, DEBUG, NO, the buttons come out as NO=8 through EXIT=64, so NO is
    // first and answers.
    EXPECT_EQ(RunMessageDialog("Cap", TQMB_EXIT | TQMB_IGNORE | TQMB_DEBUG | TQMB_NO, "text"), TQMB_NO);
    const auto shown = platform::msgbox::ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Buttons(shown[0]), (std::vector<std::string>{"OK=1", "CANCEL=2", "YES=4"}));
    EXPECT_EQ(Buttons(shown[1]), (std::vector<std::string>{"NO=8", "DEBUG=16", "IGNORE=32", "EXIT=64"}));
    EXPECT_EQ(shown[0].request.caption, "Cap");
    EXPECT_EQ(shown[0].request.escapeResult, 0); // the close box answers 0
}

TEST_F(MessageDialog, NoButtonRequestedShowsOk)
{
    // Neither 0 nor 256 names a button here. Both fall back to a single OK button, which answers.
    EXPECT_EQ(RunMessageDialog("Cap", 0, "text"), TQMB_OK);
    EXPECT_EQ(RunMessageDialog("Cap", 256, "text"), TQMB_OK);
    const auto shown = platform::msgbox::ShownBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Buttons(shown[0]), (std::vector<std::string>{"OK=1"}));
}

TEST_F(MessageDialog, BareLineFeedsBecomeCrLfAndTextIsShownAsUtf8)
{
    // Only bare line feeds after the first character gain a carriage return. The leading "\n" is
    // kept as it is, an existing "\r\n" is not doubled, and "%s" passes through as text.
    RunMessageDialog("C\xE9", TQMB_OK, "\nline1\nline2\r\nline3 100%s \xE9");
    const auto shown = platform::msgbox::ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    // The high byte in text and caption each arrives as a two-byte sequence.
    EXPECT_EQ(shown[0].request.text, "\nline1\r\nline2\r\nline3 100%s \xC3\xA9");
    EXPECT_EQ(shown[0].request.caption, "C\xC3\xA9");
}

TEST_F(MessageDialog, SystemMessageBoxVariant)
{
    struct Case
    {
        int flags;
        int answer;
        size_t buttons;
    } cases[] = {
        {TQMB_OK, TQMB_OK, 1},
        {TQMB_OK | TQMB_CANCEL, TQMB_OK, 2},
        {TQMB_YES | TQMB_NO, TQMB_YES, 2},
        {TQMB_OK | TQMB_IGNORE, TQMB_EXIT, 3}, // abort, retry, ignore
    };
    for (const Case& c : cases)
    {
        // Cleared for each case so ShownBoxes()[0] is always this call's box.
        platform::msgbox::ClearShownBoxes();
        EXPECT_EQ(RunSystemMessageBox("Cap", c.flags, "text"), c.answer) << c.flags;
        ASSERT_EQ(platform::msgbox::ShownBoxes().size(), 1u);
        EXPECT_EQ(platform::msgbox::ShownBoxes()[0].request.buttons.size(), c.buttons);
    }
}

TEST_F(MessageDialog, ResourceTextFallsBackToTheUnknownText)
{
    // With no handler set, the call reaches the platform box that ShownBoxes records.
    MessageBoxHandler = nullptr;
    // No string is defined for id 9999, so the text begins with the unknown-define marker; the
    // format arguments 1 and 2 don't change that.
    EXPECT_EQ(ShowMessageBoxResFormat("Cap", TQMB_OK, 9999, 1, 2), TQMB_OK);
    const auto shown = platform::msgbox::ShownBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.text.rfind("**UnKnown Define Code**", 0), 0u) << shown[0].request.text;
    EXPECT_EQ(GetMainWindow(), nullptr);
}

} // namespace
