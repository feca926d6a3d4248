// The guild NPC's dialog: its buttons in and out of a guild, a row press selecting a guild, the
// creation form's fields switched on the button's release and its checks in order, and each
// confirmation's request, decoded by the test peer.
#include "engine/CInput.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "shell/WordFilter.h"
#include "tests/kit/SysMsgStub.h"
#include "ui/social/CGuild.h"

namespace guilddialogtest
{
namespace
{

// The fixture has a 1024x768 screen, a text input, and two ranked guilds (7 "Seven" at place 1, 8
// "Eight" at place 2). The dialog sits at 0,0 with the pointer on its corner.
class GuildDialogTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        SetScreen(1024, 768, 0);
        CreateTextInput();
        for (uint32_t id : {7u, 8u})
        {
            auto* g = new GUILD_DATA2{};
            g->GuildId = id;
            // RankPos is id - 6, so guild 7 ranks 1 and guild 8 ranks 2, and guild 7 sorts into
            // the first row.
            g->RankPos = uint8_t(id - 6);
            std::strcpy(g->Name, id == 7 ? "Seven" : "Eight");
            ThePlayerData->GuildRanking.Insert(id, g);
        }
        dialog = std::make_unique<CGuild>();
        dialog->Init(0, 0);
        MoveMouse(0, 0);
    }
    void TearDown() override
    {
        dialog.reset();
        DestroyTextInput();
        // textEntryActive lives on the global input object. It is cleared so one test's open text
        // field cannot carry into the next.
        TheInput->textEntryActive = 0;
        RequestSwitchFixture::TearDown();
    }
    // One frame: the pointer is placed at an offset from the dialog's corner with the button up or
    // down, and Process's result is returned.
    int32_t Step(int32_t ox, int32_t oy, bool down)
    {
        Mouse(dialog->x + ox, dialog->y + oy, down);
        return dialog->Process();
    }
    int32_t ClickAt(int32_t ox, int32_t oy)
    {
        // A press frame followed by two release frames. Only the press frame's result is returned,
        // so a control that acts on release is checked with Step instead, as the close button is.
        const int32_t r = Step(ox, oy, true);
        Step(ox, oy, false);
        Step(ox, oy, false);
        return r;
    }
    // The first row: the guild sorted first by ranking.
    void SelectFirstRow() { ClickAt(300, 110 + 5); }
    // The create button, a name typed, a release in the introduction field, an introduction typed.
    void FillForm(const char* name, const char* introduction)
    {
        // The create button switches to the form with the name field active. The release inside
        // the introduction field makes that field active, so the second text goes there.
        ClickAt(26 + 10, 289 + 5);
        ASSERT_EQ(dialog->mode, CGuild::ModeCreate);
        TheTextInput->SetTextF("%s", name);
        ClickAt(250, 300);
        ASSERT_EQ(dialog->activeField, CGuild::FieldIntroduction);
        TheTextInput->SetTextF("%s", introduction);
    }
    void AnswerBoxOk()
    {
        ASSERT_NE(dialog->messageBox, nullptr);
        // Return is pressed and released, with a Process frame after each, to answer the box.
        Key(SDL_SCANCODE_RETURN);
    }
    void Key(SDL_Scancode sc)
    {
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), true);
        MoveMouse(mouseX, mouseY);
        dialog->Process();
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), false);
        MoveMouse(mouseX, mouseY);
        dialog->Process();
    }

    testkit::SysMsgStub texts{{5039, "empty"},     {5040, "bad character"}, {5042, "bad word"},
                              {5043, "not <b>"},   {8034, "join <b>?"},     {10005, "leave?"},
                              {10018, "break up?"}};
    std::unique_ptr<CGuild> dialog;
};

TEST_F(GuildDialogTest, ButtonsInAndOutOfAGuild)
{
    // Rank 255 is the state without a guild, where create is enabled. Rank 3 is a guild member,
    // where the third and fourth buttons are enabled instead.
    ThePlayerData->GuildRank = 255;
    dialog->Process();
    EXPECT_EQ(dialog->createButton.enabled, 1);
    EXPECT_EQ(dialog->joinButton.enabled, 0) << "no guild selected";
    EXPECT_EQ(dialog->thirdButton.enabled, 0);
    EXPECT_EQ(dialog->fourthButton.enabled, 0);
    SelectFirstRow();
    EXPECT_EQ(dialog->selectedGuild, 7u);
    dialog->Process();
    EXPECT_EQ(dialog->joinButton.enabled, 1);
    EXPECT_EQ(dialog->infoButton.enabled, 1);
    ThePlayerData->GuildRank = 3;
    dialog->Process();
    EXPECT_EQ(dialog->createButton.enabled, 0);
    EXPECT_EQ(dialog->joinButton.enabled, 0);
    EXPECT_EQ(dialog->thirdButton.enabled, 1);
    EXPECT_EQ(dialog->fourthButton.enabled, 1);
    EXPECT_EQ(ClickAt(5, 5), 1) << "a press inside the dialog is used";
    Step(559 + 5, 14 + 5, true);
    EXPECT_EQ(Step(559 + 5, 14 + 5, false), 2) << "the close button, released";
}

TEST_F(GuildDialogTest, TheCreationChecksInOrder)
{
    WordFilter filter;
    auto banned = std::make_unique<WordFilterPayload>();
    // The filter holds one word, "curse", with flags 1. The cases rely on it being refused both
    // alone and inside a longer introduction.
    banned->flags = 1;
    filter.AddWord("curse", std::move(banned));
    WordFilter* saved = TheWordFilter;
    TheWordFilter = &filter;
    // The checks run in order: empty name (a leading space counts as empty), empty introduction,
    // filtered name, filtered introduction. Each failure prints one message, returns to the list
    // and ends text entry. Only the last case sends.
    const struct
    {
        const char* name;
        const char* introduction;
        std::vector<std::string> printed;
        size_t sent;
    } cases[] = {
        {"", "hello", {"17:empty"}, 0},          {" Lead", "hello", {"17:empty"}, 0},
        {"Name", "", {"17:empty"}, 0},           {"curse", "hello", {"17:bad word"}, 0},
        {"Name", "a curse", {"17:bad word"}, 0}, {"Knights", "We ride at dawn", {}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + "/" + c.introduction);
        printed.clear();
        sent.Clear();
        FillForm(c.name, c.introduction);
        // The form's confirm button, clicked whether or not the form is valid.
        ClickAt(160 + 45 + 10, 140 + 216 + 5);
        EXPECT_EQ(dialog->mode, CGuild::ModeList);
        EXPECT_EQ(TheInput->textEntryActive, 0);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(Sent().size(), c.sent);
    }
    // Each case clears sent before filling the form, so after the loop only the valid case's
    // single request remains.
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NE(Sent()[0].find("Knights"), std::string::npos) << Sent()[0];
    EXPECT_NE(Sent()[0].find("We ride at dawn"), std::string::npos) << Sent()[0];
    TheWordFilter = saved;
}

TEST_F(GuildDialogTest, EachConfirmationSendsItsRequest)
{
    ThePlayerData->GuildRank = 255;
    // Guild 7 is selected first, so the join request must carry its id.
    SelectFirstRow();
    ClickAt(140 + 10, 289 + 5); // join
    ASSERT_EQ(dialog->mode, CGuild::ModeConfirmJoin);
    AnswerBoxOk();
    // Rank 3 disables join and enables the third and fourth buttons that the next two clicks use.
    ThePlayerData->GuildRank = 3;
    ClickAt(140 + 10, 327 + 5); // third action
    ASSERT_EQ(dialog->mode, CGuild::ModeConfirmThird);
    AnswerBoxOk();
    ClickAt(26 + 10, 327 + 5); // fourth action
    ASSERT_EQ(dialog->mode, CGuild::ModeConfirmFourth);
    AnswerBoxOk();
    // Three requests in click order, each found by its decoded name.
    const std::vector<std::string> frames = Sent();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NE(frames[0].find("Guild_0D07"), std::string::npos) << frames[0];
    EXPECT_NE(frames[0].find("7"), std::string::npos) << frames[0];
    EXPECT_NE(frames[1].find("Guild_0D09"), std::string::npos) << frames[1];
    EXPECT_NE(frames[2].find("Guild_0D03"), std::string::npos) << frames[2];
}

} // namespace
} // namespace guilddialogtest
