#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tools/mkdata/Writers.h"
#include "ui/services/CPriest.h"

namespace
{

// The priest opened by its request code at the corner of the screen, its options clicked, the
// reading tables those of the sample data.
class PriestTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // A player past the tutorials: the first one's window stands where the priest's options are.
        savedTutorials = {TutorialMouse, TutorialMove};
        TutorialMouse = TutorialMove = 0;
        ThePlayerData->NpcFile.LoadCategoryTexts(mkdata::PriestCategoryIni());
        ThePlayerData->Money = 10;
    }
    void TearDown() override
    {
        TutorialMouse = savedTutorials.first;
        TutorialMove = savedTutorials.second;
        RequestSwitchFixture::TearDown();
    }
    void Open()
    {
        PendingUiRequest = UiRequest::Priest;
        Frame();
        ASSERT_NE(Priest(), nullptr);
    }
    CPriest* Priest() const { return uitest::NpcWindow<CPriest>(*mgr, NpcPriest); }
    void ClickAt(int32_t x, int32_t y)
    {
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
        Click(x, y);
    }
    void ClickOption(int32_t i)
    {
        static constexpr int32_t ys[4] = {82, 122, 163, 203};
        ClickAt(Priest()->x + 41 + 80, Priest()->y + ys[i] + 9);
    }
    void AnswerQuestion(bool ok)
    {
        ASSERT_TRUE(Priest()->confirmation);
        const CMessage& box = *Priest()->confirmation;
        ClickAt(box.x + (ok ? 46 : 145) + 20, box.y + 175 + 10);
    }
    std::pair<int32_t, int32_t> savedTutorials;
    void SetConfirmation(const char* value)
    {
        platform::profile::WriteString("INTERFACE", "SHOW_MESSAGE_PRIEST", value, ConfigIniPath);
    }
    // The reading as the box holds it, its runs joined.
    std::string Shown() const
    {
        std::string text;
        for (const CStaticText::Run& run : Priest()->text.runs)
            text += (text.empty() || run.x != 0 ? "" : " ") + run.text;
        return text;
    }
};

TEST_F(PriestTest, AReadingNeedsTenMoneyAndTheServersYes)
{
    SetConfirmation("FALSE");
    Open();
    EXPECT_EQ(Priest()->x, 0);
    EXPECT_EQ(Priest()->y, 0);
    ThePlayerData->Money = 9;
    ClickOption(0);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    ThePlayerData->Money = 10;
    ClickOption(0);
    EXPECT_EQ(Sent(), std::vector<std::string>{"Priest_0F02"});
    EXPECT_EQ(std::string(Priest()->title), "") << "nothing shows before the server agrees";
    EXPECT_EQ(Priest()->text.lineCount, 0);

    ThePlayerData->HG = 0x0164; // low byte 100
    ThePlayerData->PriestServiceState = 1;
    Frame();
    EXPECT_EQ(std::string(Priest()->title), CPriest::Caption(0));
    EXPECT_EQ(Shown(), "The warrior in you wakes.");
    EXPECT_EQ(Priest()->buttons[1].selected, 1);
    EXPECT_EQ(ThePlayerData->PriestServiceState, 0u);
}

TEST_F(PriestTest, OptionsReadTheirCategoryAndValue)
{
    struct Case
    {
        const char* name;
        int32_t option;
        uint8_t faction;
        const char* shown;
    };
    // Value A 0x0164 (low byte 100), B 0x01FA (250), C 150, D 20.
    const Case cases[] = {
        {"warrior from value A", 0, 0, "The warrior in you wakes."},
        {"option 1 reads the leader table with value C", 1, 0, "The leader in you wakes."},
        {"option 2 reads righteousness with value B's low byte", 2, 0, "The righteousness in you shines."},
        {"companion from value D", 3, 0, "The companion in you sleeps."},
        {"the second faction's column", 1, 1, "The leader in you wakes in shadow."},
        {"a faction without a column clears the box", 1, 2, ""},
    };
    SetConfirmation("FALSE");
    ThePlayerData->HG = 0x0164;
    ThePlayerData->VG = 0x01FA;
    ThePlayerData->CG = 150;
    ThePlayerData->OG = 20;
    Open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ThePlayerData->Faction = c.faction;
        ClickOption(c.option);
        ThePlayerData->PriestServiceState = 1;
        Frame();
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(std::string(Priest()->title), CPriest::Caption(c.option));
    }
}

TEST_F(PriestTest, AValueBelowEveryRowClearsTheBox)
{
    SetConfirmation("FALSE");
    ThePlayerData->NpcFile.LoadCategoryTexts("[CATEGORY0]\r\nCOUNT=1\r\nROW0=50,high,high\r\n");
    ThePlayerData->HG = 10;
    Open();
    ClickOption(0);
    ThePlayerData->PriestServiceState = 1;
    Frame();
    EXPECT_EQ(Priest()->text.lineCount, 0);
}

TEST_F(PriestTest, TheQuestionAsksFirstUnlessTurnedOff)
{
    // Missing: the key is written back empty (as Python's configparser reads it) and the question
    // comes; OK sends, Cancel does not.
    Open();
    ClickOption(2);
    ASSERT_TRUE(Priest()->confirmation);
    const std::string read = Python("import configparser, sys\n"
                                    "c = configparser.ConfigParser()\n"
                                    "c.optionxform = str\n"
                                    "c.read(sys.argv[1])\n"
                                    "print(repr(c['INTERFACE']['SHOW_MESSAGE_PRIEST']), end='')\n");
    EXPECT_EQ(read, "''");
    AnswerQuestion(false);
    EXPECT_FALSE(Priest()->confirmation);
    EXPECT_EQ(Sent(), std::vector<std::string>{});
    ClickOption(2);
    AnswerQuestion(true);
    ASSERT_NE(Priest(), nullptr) << "the window stays for the answer";
    EXPECT_EQ(Sent(), std::vector<std::string>{"Priest_0F02"});
    EXPECT_EQ(Priest()->chosen, 2);

    // The cancel key closes an open question first, then the window.
    sent.Clear();
    ClickOption(1);
    ASSERT_TRUE(Priest()->confirmation);
    WindowMakers.Request(UiRequest::Priest).cancel(*mgr, UiRequest::Priest);
    ASSERT_NE(Priest(), nullptr);
    EXPECT_FALSE(Priest()->confirmation);
}

TEST_F(PriestTest, OkCancelAndTheCloseAreaCloseWithoutSending)
{
    SetConfirmation("FALSE");
    const struct
    {
        const char* name;
        int32_t x, y;
    } closers[] = {{"OK", 40 + 30, 463 + 10}, {"Cancel", 130 + 30, 463 + 10}, {"close area", 234, 18}};
    for (const auto& c : closers)
    {
        SCOPED_TRACE(c.name);
        Open();
        ClickAt(c.x, c.y);
        EXPECT_EQ(Priest(), nullptr);
        EXPECT_EQ(PendingUiRequest, UiRequest::None);
        EXPECT_EQ(Sent(), std::vector<std::string>{});
    }
}

// The options' captions, OK, Cancel and the reading's title are Korean in code page 949 whatever the
// region's (region 7's is 1252): drawn converted from it they show Hangul, not the Latin-1 letters
// of their bytes read in the region's code page.
TEST_F(PriestTest, TheCaptionsAreDrawnFromTheirCodePage)
{
    CreateRenderer(true, 1024, 768);
    SetConfirmation("FALSE");
    Open();
    ClickOption(2);
    ThePlayerData->PriestServiceState = 1;
    Frame();
    ASSERT_STRNE(Priest()->title, "");
    uitest::Recorder()->ClearRecording();
    Priest()->Render();
    std::vector<std::string> korean;
    for (const uitest::DrawnText& t : uitest::RecordedTexts())
    {
        EXPECT_EQ(uitest::CountCodePoints(t.text, 0x80, 0xFF), 0u) << t.text;
        if (uitest::CountCodePoints(t.text, 0xAC00, 0xD7A3) > 0)
            korean.push_back(t.text);
    }
    // Four options, OK, Cancel and the title (the third option's caption).
    ASSERT_EQ(korean.size(), 7u);
    EXPECT_EQ(korean.back(), platform::text::ToUtf8(CPriest::Caption(2), 949));
}

} // namespace
