// The faction choice's logic on the recording backend with the sample data's faction files: the
// layout and click areas on both sides, the two confirmations and the bytes they send, the keys
// that do nothing, the effect rows and their clamping, a missing flag model, the back button's
// failure.
#include "tests/kit/SampleFiles.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/login/PreGameScreenFixture.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/handlers/CNetWork.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/window/Window.h"
#include "render/CEffectData.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SysMsgStub.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/Writers.h"
#include "ui/login/CCountrySelect.h"

namespace
{

namespace win = platform::window;

// Points of the screen at 1024 x 768 from the layout formulas.
constexpr int32_t kLeftAreaX = 1024 / 5 - 118, kRightAreaX = 1024 - 1024 / 5 - 118, kAreaY = 768 / 2 - 324;
// Worked values: the left area starts at x 86 and the right at 702, both at y 60; the button row
// starts at (364, 117); OK is at x 434 and Cancel at 547; the first confirmation's buttons are at
// y 581 and the second's at y 463.
constexpr int32_t kButtonsX = 1024 / 2 - 148, kButtonsY = 768 / 2 - 267;
constexpr int32_t kOkX = 1024 / 2 - 78, kCancelX = 1024 / 2 + 35;
constexpr int32_t kFirstConfirmY = 768 / 2 + 197, kSecondConfirmY = 768 / 2 + 79;

class CountrySelectTest : public logintest::PreGameScreenFixture
{
protected:
    // Faction 2 is neither of the choices 0 and 1, so a 0 or 1 read after a confirmation can only
    // come from the screen. Message boxes are recorded headlessly and their record starts empty,
    // which the back-button test reads.
    void SetUp() override
    {
        testkit::AddSampleFiles<mkdata::WriteFactionData>(files);
        PreGameScreenFixture::SetUp();
        ThePlayerData->Faction = 2;
        CipherDisable();
        platform::msgbox::SetHeadlessOverride(1);
        platform::msgbox::ClearShownBoxes();
    }
    // Undoes SetUp in reverse: it drops any pump hook, the recorded boxes and the headless
    // override, then the base fixture.
    void TearDown() override
    {
        testkit::SetPumpPassHook(nullptr);
        platform::msgbox::ClearShownBoxes();
        platform::msgbox::SetHeadlessOverride(-1);
        PreGameScreenFixture::TearDown();
    }

    // One frame of the screen with the mouse at (x, y) and the primary button down or up, as the
    // screen's own poll sees it.
    int32_t Frame(CCountrySelect& screen, int32_t x, int32_t y, bool down)
    {
        QueueMouse(x, y, down);
        Pump();
        // Update's result is passed on unchanged. The tests read 2 as the screen staying open, 1
        // after the final confirmation and 0 after the back button.
        return screen.Update();
    }
    // Press, release and one idle frame; the result of the release frame (or of the press frame
    // when that one already left the screen).
    int32_t Click(CCountrySelect& screen, int32_t x, int32_t y)
    {
        // The first result other than 2 ends the click, so the remaining frames are skipped and
        // that result is returned.
        const int32_t pressed = Frame(screen, x, y, true);
        if (pressed != 2)
            return pressed;
        const int32_t released = Frame(screen, x, y, false);
        if (released != 2)
            return released;
        return Frame(screen, x, y, false);
    }
    // The Choose button starts 35 right of and 478 below the button row, at (399, 595), so the +10
    // lands inside it at (409, 605). OK and Cancel take the confirmation's row y in the same way.
    int32_t ClickChoose(CCountrySelect& s) { return Click(s, kButtonsX + 35 + 10, kButtonsY + 478 + 10); }
    int32_t ClickOk(CCountrySelect& s, int32_t y) { return Click(s, kOkX + 10, y + 10); }
    int32_t ClickCancel(CCountrySelect& s, int32_t y) { return Click(s, kCancelX + 10, y + 10); }

    // Joins the text of every run, so the tests compare the whole sentence shown rather than a
    // single run.
    static std::string Description(const CCountrySelect& s)
    {
        std::string text;
        for (const CStaticText::Run& run : s.description.runs)
            text += run.text;
        return text;
    }
    // std::filesystem::remove returns false without throwing when the file is already gone, so
    // removing a file twice is harmless.
    void RemoveFile(const std::string& path) { std::filesystem::remove(dir.Path() / path); }

    // Ids 5124 to 5126 give the description its three texts: nothing chosen, faction 0 chosen and
    // faction 1 chosen.
    testkit::SysMsgStub messages{{5124, "choose"}, {5125, "light"}, {5126, "fury"}};
};

TEST_F(CountrySelectTest, LayoutPutsEachFactionOnItsSideAndClickAreasIncludeTheirBorder)
{
    struct Case
    {
        int32_t region;
        int32_t faction;
        int32_t areaX;
    };
    // Region 4 has feature 48: the sides change, the factions keep their texts.
    const Case cases[] = {{7, 0, kLeftAreaX}, {7, 1, kRightAreaX}, {4, 0, kRightAreaX}, {4, 1, kLeftAreaX}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.region) + " faction " + std::to_string(c.faction));
        ScopedServiceRegion region(c.region);
        CCountrySelect screen;
        const CCountrySelect::FactionLayout& l = screen.layout[size_t(c.faction)];
        // Panel, flag and effect are placed from the area: the flag and the effect both sit at
        // areaX + 115, the flag at y 220 and the effect at y 160. For example, the left area of
        // region 7 puts them at x 201.
        EXPECT_EQ(l.areaX, c.areaX);
        EXPECT_EQ(l.areaY, kAreaY);
        EXPECT_EQ(l.panelX, c.areaX);
        EXPECT_EQ(l.flagX, c.areaX + 115);
        EXPECT_EQ(l.flagY, 768 / 2 - 164);
        EXPECT_EQ(l.effectX, c.areaX + 115);
        EXPECT_EQ(l.effectY, 768 / 2 - 224);
        // The click area is inclusive at both ends, 257 pixels wide and 646 high, so areaX + 256
        // and kAreaY + 645 are inside and one pixel more is outside.
        EXPECT_TRUE(screen.InClickArea(c.faction, c.areaX, kAreaY));
        EXPECT_TRUE(screen.InClickArea(c.faction, c.areaX + 256, kAreaY + 645));
        EXPECT_FALSE(screen.InClickArea(c.faction, c.areaX + 257, kAreaY + 645));
        EXPECT_FALSE(screen.InClickArea(c.faction, c.areaX + 256, kAreaY + 646));

        // A click on the border pixel chooses the faction.
        Click(screen, c.areaX + 256, kAreaY + 645);
        EXPECT_EQ(screen.chosenFaction, c.faction);
        EXPECT_EQ(Description(screen), c.faction == 0 ? "light" : "fury");
        // A choice starts one system in the faction's own list and one in list 2 + faction, for
        // example lists 1 and 3 for faction 1.
        EXPECT_EQ(screen.effects[size_t(c.faction)].GetCount(), 1);
        EXPECT_EQ(screen.effects[size_t(2 + c.faction)].GetCount(), 1);
        Click(screen, 0, 0); // leaves the mouse idle away from everything
    }
}

TEST_F(CountrySelectTest, TwoConfirmationsSendTheChoiceAndCancelKeepsIt)
{
    for (int32_t faction : {0, 1})
    {
        SCOPED_TRACE(faction);
        testkit::CapturingSender sent;
        CCountrySelect screen;
        EXPECT_EQ(Description(screen), "choose");
        // Disabled until a flag is clicked.
        EXPECT_EQ(ClickChoose(screen), 2);
        EXPECT_EQ(screen.confirmState, 0);
        EXPECT_FALSE(screen.chooseButton.enabled);

        const int32_t areaX = faction == 0 ? kLeftAreaX : kRightAreaX;
        // A point well inside the area, 100 right and 300 down, chooses the faction. ClickChoose
        // then opens the first confirmation, whose OK sits at y 581.
        Click(screen, areaX + 100, kAreaY + 300);
        ASSERT_EQ(screen.chosenFaction, faction);
        EXPECT_EQ(ClickChoose(screen), 2);
        EXPECT_EQ(screen.confirmState, 1);
        EXPECT_EQ(screen.okButton.offsetY, kFirstConfirmY);

        // Cancel in the first and in the second confirmation goes back to none, keeping the choice.
        EXPECT_EQ(ClickCancel(screen, kFirstConfirmY), 2);
        EXPECT_EQ(screen.confirmState, 0);
        ClickChoose(screen);
        EXPECT_EQ(ClickOk(screen, kFirstConfirmY), 2);
        EXPECT_EQ(screen.confirmState, 2);
        EXPECT_EQ(screen.okButton.offsetY, kSecondConfirmY);
        EXPECT_EQ(screen.cancelButton.offsetY, kSecondConfirmY);
        EXPECT_EQ(ClickCancel(screen, kSecondConfirmY), 2);
        EXPECT_EQ(screen.confirmState, 0);
        EXPECT_EQ(screen.chosenFaction, faction);
        EXPECT_TRUE(sent.Payloads().empty());

        // The full path is Choose, then OK at y 581, then OK at y 463. Only the last click returns
        // 1 and sends one payload: the literal's two bytes followed by the faction as a single
        // byte.
        ClickChoose(screen);
        ClickOk(screen, kFirstConfirmY);
        EXPECT_EQ(ClickOk(screen, kSecondConfirmY), 1);
        ASSERT_EQ(sent.Payloads().size(), 1u);
        EXPECT_EQ(sent.Payloads()[0], std::string("\x09\x01", 2) + char(faction));
        // The confirmation writes the faction into both Faction and Country of the player data.
        EXPECT_EQ(ThePlayerData->Faction, faction);
        EXPECT_EQ(ThePlayerData->Country, faction);
        // Faction goes back to 2, and the frame with the button up leaves no held button for the
        // next iteration's clicks.
        ThePlayerData->Faction = 2;
        Frame(screen, 0, 0, false);
    }
}

TEST_F(CountrySelectTest, ReturnAndEscapeNeitherAnswerAConfirmationNorLeave)
{
    testkit::CapturingSender sent;
    CCountrySelect screen;
    // A faction is chosen first so that ClickChoose can open the confirmations. The states are
    // then reached in order inside the one screen: state 1 from state 0, and state 2 from state 1.
    Click(screen, kLeftAreaX + 100, kAreaY + 300);
    for (int32_t state : {0, 1, 2})
    {
        SCOPED_TRACE(state);
        if (state == 1)
            ClickChoose(screen);
        if (state == 2)
            ClickOk(screen, kFirstConfirmY);
        ASSERT_EQ(screen.confirmState, state);
        for (auto key :
             {std::pair{SDL_SCANCODE_RETURN, SDLK_RETURN}, std::pair{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE}})
        {
            // Each key is pressed and released over two frames at (0, 0), away from every button,
            // so only the key could change the state or the result.
            testkit::PushKey(key.first, key.second, true);
            EXPECT_EQ(Frame(screen, 0, 0, false), 2);
            testkit::PushKey(key.first, key.second, false);
            EXPECT_EQ(Frame(screen, 0, 0, false), 2);
            EXPECT_EQ(screen.confirmState, state);
        }
    }
    EXPECT_TRUE(sent.Payloads().empty());
}

TEST_F(CountrySelectTest, ChoosingTheOtherFlagSwapsTheHighlightAndKeepsTheBursts)
{
    CCountrySelect screen;
    Click(screen, kLeftAreaX + 10, kAreaY + 10);
    Click(screen, kRightAreaX + 10, kAreaY + 10);
    EXPECT_EQ(screen.chosenFaction, 1);
    EXPECT_EQ(Description(screen), "fury");
    // Lists 0 and 1 keep the systems started by each choice. List 2, started for faction 0, is
    // emptied when faction 1 replaces it, and list 3 holds faction 1's.
    EXPECT_EQ(screen.effects[0].GetCount(), 1);
    EXPECT_EQ(screen.effects[1].GetCount(), 1);
    EXPECT_EQ(screen.effects[2].GetCount(), 0);
    EXPECT_EQ(screen.effects[3].GetCount(), 1);
    // Only the first system of each non-empty list is checked: First, the !AtEnd test and the
    // break allow at most one pass, and the empty list 2 skips the body.
    for (int32_t list = 0; list < 4; ++list)
        for (auto& l = screen.effects[size_t(list)]; l.First(), !l.AtEnd(); l.Next())
        {
            EXPECT_EQ(l.Current()->Row, CCountrySelect::kEffectTableRow);
            EXPECT_EQ(l.Current()->SpeedType, 3);
            break;
        }
}

TEST_F(CountrySelectTest, EffectRowsAreClampedToTheListsLastRow)
{
    // One looping definition with a fixed rate and life, reused for every system.
    mkdata::EftDefinition dot;
    dot.emitRateMin = dot.emitRateMax = 1;
    dot.lifeMin = dot.lifeMax = 10;
    dot.loop = 1;
    mkdata::EftList two;
    two.definitions = {dot, dot};
    // Row "one" starts definition 0 with delay 0; row "two" starts definition 0 at 0 and
    // definition 1 at 0.5, so it yields two systems.
    two.sequences = {{"one", {{0, 0.0f}}}, {"two", {{0, 0.0f}, {1, 0.5f}}}};
    // A definition with no sequence rows at all.
    mkdata::EftList none;
    none.definitions = {dot};
    struct Case
    {
        const char* name;
        std::string file;  // empty: no file
        int32_t counts[4]; // systems in the lists after StartEffect(0) to StartEffect(3)
    };
    const Case cases[] = {
        {"missing", "", {0, 0, 0, 0}},
        {"without rows", mkdata::EncodeEffectList(none), {0, 0, 0, 0}},
        {"two rows", mkdata::EncodeEffectList(two), {1, 2, 2, 2}},
    };
    // Rows past the last are clamped: with two rows, StartEffect(2) and StartEffect(3) use row 1
    // and each give 2 systems. With no rows or no file, no row starts anything.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The file is removed before each case so that a case never sees the previous case's data.
        RemoveFile("data/Effect/Select.EFT");
        if (!c.file.empty())
            AddFile("data/Effect/Select.EFT", std::vector<uint8_t>(c.file.begin(), c.file.end()));
        CCountrySelect screen;
        for (int32_t row = 0; row < 4; ++row)
        {
            screen.StartEffect(row);
            EXPECT_EQ(screen.effects[size_t(row)].GetCount(), c.counts[row]) << row;
        }
        // The delays are the row's parameters.
        if (c.counts[1] == 2)
        {
            // The second system of row 1 comes from the entry with delay 0.5.
            auto& list = screen.effects[1];
            list.First();
            list.Next();
            EXPECT_FLOAT_EQ(list.Current()->StartDelay, 0.5f);
        }
    }
}

TEST_F(CountrySelectTest, MissingFlagModelLeavesThatFlagUndrawnAndTheScreenBuilt)
{
    struct Case
    {
        const char* removed;
        bool light, fury;
    };
    const Case cases[] = {{"", true, true},
                          {"data/entity/vani/Loing_In_Flage_high.VANI", false, true},
                          {"data/entity/vani/F_Flog01_L.VANI", false, false}};
    // Removals are not undone between cases, so the last case has both models gone, which is why
    // flag 0 is still false there.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.removed);
        if (*c.removed)
            RemoveFile(c.removed);
        CCountrySelect screen;
        EXPECT_EQ(screen.flagLoaded[0], c.light);
        EXPECT_EQ(screen.flagLoaded[1], c.fury);
        // The layout, the choose button's 128-wide sprite and the description do not depend on the
        // flag models, and Render, a choice and the first confirmation still work without them.
        EXPECT_EQ(screen.layout[1].areaX, kRightAreaX);
        EXPECT_EQ(screen.chooseButton.spriteWidth, 128);
        EXPECT_EQ(Description(screen), "choose");
        screen.Render();
        Click(screen, kRightAreaX + 10, kAreaY + 10);
        EXPECT_EQ(screen.chosenFaction, 1);
        ClickChoose(screen);
        EXPECT_EQ(screen.confirmState, 1);
    }
}

TEST_F(CountrySelectTest, BackWithoutALoginServerShowsItsBoxAndEndsTheProgram)
{
    // The login server address is replaced so that the back button's connection fails and the
    // screen reports it in one box.
    std::snprintf(LoginServerAddress, sizeof LoginServerAddress, "%s", "127.255.255.254");
    CCountrySelect screen;
    // Back starts 165 right of the button row, so after the +10 offset the click lands at (539,
    // 605).
    EXPECT_EQ(Click(screen, kButtonsX + 165 + 10, kButtonsY + 478 + 10), 0);
    const auto boxes = platform::msgbox::ShownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].request.text, "LoginServer Connet Error!!!");
    EXPECT_EQ(boxes[0].request.caption, "ERROR!!!");
}

} // namespace
