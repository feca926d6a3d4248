/*
 * Tests the war manager window through the request-switch fixture. Each test puts a
 * WAR_MANAGER_ANSWER on the player data, sets the pending request and runs frames, then reads the
 * window's grades, buttons, message box and printed lines. Opening consumes the grade answer. A
 * grade click asks a question; confirming it sends a request. A later answer raises the grade and
 * pays, or shows a refusal.
 */
#include "tests/ui/framework/RequestSwitchKit.h"

#include <string>
#include <vector>

#include "net/handlers/CNetWork.h"
#include "shell/SysMsg.h"
#include "tests/kit/PythonOracle.h"
#include "ui/services/CWarManager.h"

namespace
{

// The combat grades opened by their request code after the server's grade answer, the grade
// buttons clicked through their questions, the upgrade answers applied.
class WarManagerTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        // Grow 1 at level 40 lets openings pass the rules unless a case overrides them.
        ThePlayerData->Grow = 1;
        ThePlayerData->Level = 40;
        // Printed lines are compared after the amount replaces <b>, so these three messages need
        // readable text.
        SetSysMsgText(5349, "You gained <b> stat points.");
        SetSysMsgText(53, "You received <b> gold.");
        SetSysMsgText(5350, "The grade could not be raised.");
    }
    void TearDown() override
    {
        // Clears any answer left unconsumed so the next test does not open with it.
        ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{};
        RequestSwitchFixture::TearDown();
    }
    // The grade answer (0x0218) with the two grades, then the window.
    void Open(uint32_t grade1, uint32_t grade2)
    {
        // The grades go in the middle two fields; the first and last stay zero, as for an opening.
        ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{0, grade1, grade2, 0};
        PendingUiRequest = UiRequest::WarManager;
        // One frame is enough to handle the request and create the window.
        Frame();
        // A failed ASSERT here leaves only Open; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(Window(), nullptr);
    }
    CWarManager* Window() const { return uitest::NpcWindow<CWarManager>(*mgr, NpcWarManager); }
    void ClickAt(int32_t x, int32_t y)
    {
        // The pointer rests over the point for ten frames before the press is sent.
        for (int32_t i = 0; i < 10; ++i)
        {
            Mouse(x, y, false);
            Frame();
        }
        Click(x, y);
    }
    void ClickGrade(int32_t kind)
    {
        // Kind 0's button lies 151 below the window top and kind 1's 363; the +60, +12 lands
        // inside either one.
        ClickAt(Window()->x + 318 + 60, Window()->y + (kind == 0 ? 151 : 363) + 12);
    }
    void AnswerBox(bool ok)
    {
        ASSERT_TRUE(Window()->box);
        const CMessage& box = *Window()->box;
        // OK sits 46 into the box and cancel 145, both on the row 175 down.
        ClickAt(box.x + (ok ? 46 : 145) + 20, box.y + 175 + 10);
    }
    static std::string Lines(const CStaticText& text)
    {
        // Runs are joined with no separator, so a wrapped message reads as one string.
        std::string out;
        for (const CStaticText::Run& run : text.runs)
            out += run.text;
        return out;
    }
};

TEST_F(WarManagerTest, OpeningReadsTheGradesAndTheRules)
{
    struct Case
    {
        const char* name;
        uint32_t grade1, grade2, kills, deaths;
        uint8_t grow;
        uint32_t level;
        int32_t shown1, shown2;
        int32_t enabled1, enabled2;
        const char* refusal;
    };
    // clang-format off
    const Case cases[] = {
        {"grade 0 counts as 1", 0, 0, 1, 0, 1, 40, 1, 1, 1, 0, ""},
        {"grade 32 shows 31, disabled", 32, 1, 5000000, 1, 1, 40, 31, 1, 0, 1, ""},
        {"grade 31 stays disabled", 31, 31, 5000000, 5000000, 1, 40, 31, 31, 0, 0, ""},
        {"49 kills at grade 2", 2, 1, 49, 0, 2, 40, 2, 1, 0, 0, ""},
        {"50 kills at grade 2", 2, 2, 50, 50, 2, 40, 2, 2, 1, 1, ""},
        {"no grow value", 1, 1, 0, 0, 0, 40, 1, 1, 0, 0, "GetMsg Error 5346"},
        {"level 15", 1, 1, 0, 0, 3, 15, 1, 1, 0, 0, "GetMsg Error 5347"},
        {"level 16", 1, 1, 0, 0, 3, 16, 1, 1, 0, 0, ""},
    };
    // clang-format on
    for (const Case& c : cases)
    {
        // The refusal strings are the error text shown for message numbers that have no text set.
        SCOPED_TRACE(c.name);
        ThePlayerData->Kills = c.kills;
        ThePlayerData->Deaths = c.deaths;
        ThePlayerData->Grow = c.grow;
        ThePlayerData->Level = c.level;
        Open(c.grade1, c.grade2);
        EXPECT_EQ(Window()->grades[0], c.shown1);
        EXPECT_EQ(Window()->grades[1], c.shown2);
        EXPECT_EQ(ThePlayerData->WarManagerAnswer.Kind, 0u) << "the answer is used up";
        EXPECT_EQ(std::string(Window()->refusal ? Lines(Window()->refusal->text) : ""), c.refusal);
        if (!Window()->refusal)
        {
            EXPECT_EQ(Window()->gradeButtons[0].enabled, c.enabled1);
            EXPECT_EQ(Window()->gradeButtons[1].enabled, c.enabled2);
        }
        // Dropping the request and running one frame closes the window before the next case opens
        // it.
        PendingUiRequest = UiRequest::None;
        Frame();
    }
}

TEST_F(WarManagerTest, TheRefusalClosesTheWindowOnAnyAnswer)
{
    ThePlayerData->Grow = 0;
    Open(1, 1);
    ASSERT_TRUE(Window()->refusal);
    // The refusal has one button at a fixed offset from the message box corner.
    const int32_t bx = CMessageBox::CornerX() + 95 + 30, by = CMessageBox::CornerY() + 114 + 12;
    ClickAt(bx, by);
    EXPECT_EQ(Window(), nullptr);
    // Closing also clears the request, so the window does not reopen.
    EXPECT_EQ(PendingUiRequest, UiRequest::None);
}

TEST_F(WarManagerTest, TheQuestionSendsOrGivesTheButtonBack)
{
    ThePlayerData->Kills = 300;
    ThePlayerData->Deaths = 0;
    Open(2, 1);
    ClickGrade(0);
    ASSERT_TRUE(Window()->box);
    EXPECT_EQ(Window()->boxType, 1);
    EXPECT_EQ(Window()->gradeButtons[0].enabled, 0);
    // At grade 2 the question names 50 kills, the same threshold the opening cases check (49
    // disabled, 50 enabled).
    EXPECT_EQ(std::string(MsgArgP), "50");
    AnswerBox(false);
    EXPECT_FALSE(Window()->box);
    EXPECT_EQ(Window()->gradeButtons[0].enabled, 1) << "cancel gives the button back";
    EXPECT_EQ(Sent(), std::vector<std::string>{});

    ClickGrade(0);
    AnswerBox(true);
    EXPECT_EQ(Window()->gradeButtons[0].enabled, 0) << "disabled until the server answers";
    EXPECT_EQ(Sent(), std::vector<std::string>{"War_0219"});
}

TEST_F(WarManagerTest, AnswersRaiseTheGradeAndPay)
{
    ThePlayerData->Kills = 1000000;
    ThePlayerData->Deaths = 1000000;
    ThePlayerData->StatPoints = 5;
    ThePlayerData->Money = 100;
    Open(3, 30);

    // Raising the first grade by 7: grade 3 becomes 4 and stat points 5 + 7 = 12.
    ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{1, 1, 1, 7};
    Frame();
    EXPECT_EQ(Window()->grades[0], 4);
    EXPECT_EQ(ThePlayerData->StatPoints, 12);
    EXPECT_EQ(printed, std::vector<std::string>{"3:You gained 7 stat points."});
    EXPECT_EQ(ThePlayerData->WarManagerAnswer.Pending, 0u);

    printed.clear();
    const uint32_t amount = 1234567;
    // Raising the second grade from 30 to 31 pays 1234567 gold, printed with thousands separators;
    // Python formats the expected text.
    ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{1, 2, 1, amount};
    Frame();
    EXPECT_EQ(Window()->grades[1], 31);
    EXPECT_EQ(Window()->gradeButtons[1].enabled, 0) << "the top grade";
    EXPECT_EQ(ThePlayerData->Money, 100 + amount);
    const std::string grouped = testkit::RunPython(dir, "group.py", "print(f'{1234567:,}', end='')\n");
    EXPECT_EQ(printed, std::vector<std::string>{"3:You received " + grouped + " gold."});

    printed.clear();
    // A zero answer keeps the grade and opens the message box with text 5350.
    ThePlayerData->WarManagerAnswer = WAR_MANAGER_ANSWER{1, 1, 0, 0};
    Frame();
    EXPECT_EQ(Window()->grades[0], 4) << "a refusal keeps the grade";
    ASSERT_TRUE(Window()->box);
    EXPECT_EQ(Window()->boxType, 0);
    EXPECT_EQ(Lines(*Window()->box->GetLine(0)), "The grade could not be raised.");
    EXPECT_EQ(printed, std::vector<std::string>{});
}

TEST_F(WarManagerTest, GrowValues)
{
    struct Case
    {
        uint8_t grow;
        int32_t grade, value;
    };
    // Grow 0 or 4, or a grade of 32 or -1, give 0.
    const Case cases[] = {{1, 5, 10}, {2, 31, 26}, {3, 6, 18}, {0, 5, 0}, {4, 5, 0}, {1, 32, 0}, {1, -1, 0}};
    for (const Case& c : cases)
    {
        ThePlayerData->Grow = c.grow;
        EXPECT_EQ(CWarManager::GetGrowValue(c.grade), c.value) << int(c.grow) << " " << c.grade;
    }
}

} // namespace
