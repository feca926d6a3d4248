/*
 * Tests CMessage popups: the lines and buttons each kind builds at its fixed corner (385, 276),
 * the countdown kinds that answer on their own, the check-box kinds that write a key to the
 * configuration file, and the limit on names. Layout flattens the button list into a string of x
 * offsets, marking behaviour 3 as "check" and ending with whether the check box shows, so each
 * kind is compared as one string. Click runs a press frame and two release frames and keeps every
 * answer, showing in which frame a button answers.
 */
#include "tests/ui/framework/UiTestKit.h"
#include "ui/framework/CMessage.h"

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/SysMsg.h"

namespace
{

class MessagePopupTest : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        CreatePlayerData();
    }
    void TearDown() override
    {
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    // The button textures in list order and whether the check box is shown.
    static std::string Layout(const CMessage& m)
    {
        std::string out;
        for (const auto& b : m.buttons)
            out += std::to_string(b->offsetX) + (b->behaviour == 3 ? "check " : " ");
        return out + (m.checkShown ? "box" : "-");
    }
    // A click at (x, y) over several frames; the popup's answers.
    std::vector<int32_t> Click(CMessage& m, int32_t x, int32_t y)
    {
        std::vector<int32_t> answers;
        for (bool down : {true, false, false})
        {
            Mouse(x, y, down);
            answers.push_back(m.Update());
        }
        return answers;
    }
};

TEST_F(MessagePopupTest, KindsBuildTheirLinesAndButtons)
{
    struct Case
    {
        int32_t kind;
        size_t lines;
        const char* layout; // button x offsets in list order, "check" for the check box
        int32_t firstText;  // message of the first line, 0 = empty
    };
    // For example, kind 0 has the check button at offset 52, buttons at 46 and 145, and shows the
    // box; kind 21 has no buttons and kind 26 builds no line. A firstText of 0 or -1 skips the
    // text check.
    const Case cases[] = {
        {0, 1, "52check 46 145 box", 0},
        {1, 1, "46 145 -", 0},
        {2, 1, "95 -", 0},
        {3, 1, "52check 46 145 box", 362},
        {5, 1, "52check 46 145 box", 363},
        {6, 1, "95 -", 365},
        {7, 1, "95 -", 0},
        {12, 1, "95 -", 369},
        {16, 1, "95 -", 10001},
        {20, 1, "46 145 -", -1},
        {21, 1, "-", -1},
        {24, 1, "46 145 -", -1},
        {25, 1, "-", 0},
        {26, 0, "-", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CMessage m;
        m.Create(c.kind);
        EXPECT_EQ(m.x, 385);
        EXPECT_EQ(m.y, 276);
        EXPECT_EQ(m.lines.size(), c.lines);
        EXPECT_EQ(Layout(m), c.layout);
        if (c.firstText > 0)
        {
            const std::string expected = GetMsg(c.firstText);
            ASSERT_FALSE(m.GetLine(0)->runs.empty());
            EXPECT_EQ(m.GetLine(0)->runs[0].text, expected);
        }
    }
}

TEST_F(MessagePopupTest, CountdownsAnswerOnlyForKinds23And24)
{
    struct Case
    {
        int32_t kind;
        int32_t seconds; // when it answers 2, -1 never
    };
    for (const Case& c : {Case{24, 15}, Case{23, 31}, Case{20, -1}, Case{21, -1}})
    {
        SCOPED_TRACE(c.kind);
        CMessage m;
        FrameElapsed = 0.0f;
        m.Create(c.kind);
        // The popup is created with no time passed, then each Update counts one second: kind 24
        // answers 2 at the 15th Update and kind 23 at the 31st, while 20 and 21 never answer
        // within 40.
        FrameElapsed = 1.0f;
        int32_t answeredAt = -1;
        for (int32_t s = 1; s <= 40 && answeredAt < 0; ++s)
            if (m.Update() == 2)
                answeredAt = s;
        EXPECT_EQ(answeredAt, c.seconds);
        // countdown must be 0 afterwards in every case, and the line's last run must show 0
        // seconds followed by message 10003.
        EXPECT_EQ(m.countdown, 0.0f);
        // The line ends with the whole seconds left and message 10003.
        ASSERT_FALSE(m.GetLine(0)->runs.empty());
        EXPECT_EQ(m.GetLine(0)->runs.back().text, "0" + std::string(GetMsg(10003)));
    }
    // Restores an ordinary frame time for the tests that follow.
    FrameElapsed = 0.016f;
}

TEST_F(MessagePopupTest, CheckBoxKindsWriteTheirKey)
{
    // Box at (385, 276): the check button at (437, 423), OK at (431, 451) 65 x 25.
    struct Case
    {
        int32_t kind;
        bool tick;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {0, true, "SHOW_MESSAGE_REPAIR", "FALSE"},
        {3, false, "SHOW_MESSAGE_STORE", "TRUE"},
        {5, true, "SHOW_MESSAGE_PRIEST", "FALSE"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        CMessage m;
        m.Create(c.kind);
        if (c.tick)
        {
            // Ticking at (440, 426) answers 1 in the press frame; OK at (460, 460) answers 2 in
            // the first release frame.
            EXPECT_EQ(Click(m, 440, 426), (std::vector<int32_t>{1, 0, 0})) << "the check button is index 1";
        }
        EXPECT_EQ(Click(m, 460, 460), (std::vector<int32_t>{0, 2, 0})) << "OK is index 2";
        // The file is read with configparser with key case kept, so the INTERFACE value shows what
        // was written: FALSE after a tick, TRUE without one.
        const std::string out = Python("import configparser, sys\n"
                                       "c = configparser.ConfigParser()\n"
                                       "c.optionxform = str\n"
                                       "c.read(sys.argv[1])\n"
                                       "print(c['INTERFACE']['" +
                                       std::string(c.key) + "'])\n");
        EXPECT_EQ(out, std::string(c.value) + "\n");
    }
}

TEST_F(MessagePopupTest, NamesAreBoundedWholeCharacters)
{
    CMessage m;
    const std::string longName(400, 'n');
    // A 400-character input is cut to 255 characters for both the name and the custom text.
    m.SetName(longName.c_str());
    m.SetCustomText(longName.c_str());
    EXPECT_EQ(std::string(m.name), std::string(255, 'n'));
    EXPECT_EQ(std::string(m.customText), std::string(255, 'n'));
}

} // namespace
