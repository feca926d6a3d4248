// The community sheet: tabs at their edges, the rows a scroll position shows, selection (never the
// own character), the memo entry sent by Enter, adding, removing and whispering on the friend
// page, the guild page's buttons by grade and its notice, and the party finder's selection kept
// by name through a sort and an arriving entry. Requests are decoded by the test peer.
#include "engine/CInput.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actors/CCharacter.h"
#include "engine/CTextInput.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/standins/CChatStandIn.h"
#include "ui/social/CSheetGuild.h"

namespace sheetguildtest
{
namespace
{

// The sheet's top-left corner; ClickAt and ClickRow add their offsets to it.
constexpr int32_t kSheetX = 500, kSheetY = 100;

// Each test has its own character in guild 7, a text input, and a sheet owned by the manager at
// (500, 100) on the friends page. The stubbed texts contain <p>, which is filled in with a name
// when printed, so expected lines read like "7:asked Newpal".
class SheetGuildTest : public uitest::RequestSwitchFixture
{
public:
    void SetUp() override
    {
        RequestSwitchFixture::SetUp();
        own = TheWorldMgr->CreateOwnCharacter();
        ASSERT_NE(own, nullptr);
        // Guild 7 matches the key under which the notice test inserts its guild record.
        own->GuildId = 7;
        CreateTextInput();
        sheet = std::make_unique<CSheetGuild>();
        sheet->SetOwner(mgr.get());
        sheet->x = kSheetX;
        sheet->y = kSheetY;
        sheet->visible = 1;
        sheet->page = CSheetGuild::PageFriends;
        // Starts the mouse at (0, 0), away from the sheet, before the first Step.
        MoveMouse(0, 0);
    }
    void TearDown() override
    {
        sheet.reset();
        DestroyTextInput();
        // The memo and name entries turn text entry on, and a test may end with one still open.
        TheInput->textEntryActive = 0;
        RequestSwitchFixture::TearDown();
    }
    void Open(int32_t page)
    {
        sheet->page = page;
        // The grade test sets the rank and selection before calling this, and releases the
        // textures before the next call.
        sheet->LoadTextures();
    }
    void Friends(int count)
    {
        for (int i = 1; i <= count; ++i)
        {
            // Friend i gets CharId 100 + i and the name "F0i", so the first row of an unscrolled
            // list is 101 and a whisper to the second row goes to "F02".
            FRIEND_DATA f{};
            f.CharId = uint32_t(100 + i);
            std::snprintf(f.Name, sizeof f.Name, "F%02d", i);
            ThePlayerData->Friends.Add(new FRIEND_DATA(f));
        }
    }
    // One frame of the sheet with the mouse at (mx, my), the button down or up.
    int32_t Step(int32_t mx, int32_t my, bool down)
    {
        // Runs one Process per call; ClickAt uses three frames: press, release and an idle frame
        // after.
        Mouse(mx, my, down);
        return sheet->Process();
    }
    // A click on the sheet at an offset: press, release and an idle frame.
    void ClickAt(int32_t ox, int32_t oy)
    {
        Step(kSheetX + ox, kSheetY + oy, true);
        Step(kSheetX + ox, kSheetY + oy, false);
        Step(kSheetX + ox, kSheetY + oy, false);
    }
    // The middle of row k.
    void ClickRow(int32_t k) { ClickAt(150, 112 + 23 * k + 5); }
    void PressKey(SDL_Scancode sc)
    {
        // The key goes down, the sheet processes one frame, and then the key is released.
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), true);
        MoveMouse(mouseX, mouseY);
        sheet->Process();
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), false);
        MoveMouse(mouseX, mouseY);
    }
    CChatStandIn* Chat() { return uitest::Held<CChatStandIn>(mgr->chat); }

    testkit::SysMsgStub texts{{451, "asked <p>"},    {452, "remove <p>?"}, {453, "unblock <p>?"},
                              {448, "accepted <p>"}, {449, "refused <p>"}, {450, "expel <p>?"},
                              {5040, "no quotes"}};
    std::unique_ptr<CSheetGuild> sheet;
    CCharacter* own = nullptr;
};

// The tabs are bands from y 61: 61–123 is page 0, 124–185 page 1, 186–247 page 2 and 248–310 page
// 3, with x 0 to 25 inside. x 26 at y 130, y 311 and y 60 all miss the tabs, so those clicks leave
// page 3 as it was.
TEST_F(SheetGuildTest, TabsTurnPagesAtTheirBandsEdges)
{
    Open(CSheetGuild::PageFriends);
    const struct
    {
        int32_t ox, oy, page;
    } cases[] = {{25, 61, 0}, {0, 123, 0},  {10, 124, 1}, {25, 185, 1}, {5, 186, 2}, {5, 247, 2},
                 {5, 248, 3}, {25, 310, 3}, {26, 130, 3}, {5, 311, 3},  {5, 60, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.ox) + "," + std::to_string(c.oy));
        ClickAt(c.ox, c.oy);
        EXPECT_EQ(sheet->page, c.page);
    }
}

// The first shown friend is at index scroll − 1, but never below 0: scroll 0 and 1 both start at
// 101, and at scroll 6, row 0 is 106 and row 14 is 120. Row 15 at scroll 6 would be index 20, past
// the twenty friends.
TEST_F(SheetGuildTest, TwentyRowsAtScrollZeroOneAndSix)
{
    Friends(20);
    Open(CSheetGuild::PageFriends);
    const struct
    {
        float scroll;
        int32_t row;
        uint32_t selected;
    } cases[] = {{0, 0, 101}, {1, 0, 101}, {1, 14, 115}, {6, 0, 106}, {6, 14, 120}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.scroll) + " row " + std::to_string(c.row));
        sheet->selectedFriend = 0;
        sheet->listScroll.SetPos(c.scroll);
        ClickRow(c.row);
        EXPECT_EQ(sheet->selectedFriend, c.selected);
    }
    sheet->selectedFriend = 0;
    sheet->listScroll.SetPos(6);
    ClickRow(15);
    EXPECT_EQ(sheet->selectedFriend, 0u) << "no sixteenth row";
}

// A row whose CharId equals OwnId cannot be selected, so the click leaves the selection at 0 while
// the next row still selects.
TEST_F(SheetGuildTest, TheOwnCharacterIsNeverSelected)
{
    Friends(2);
    ThePlayerData->Friends.GetAt(0)->CharId = ThePlayerData->OwnId;
    Open(CSheetGuild::PageFriends);
    ClickRow(0);
    EXPECT_EQ(sheet->selectedFriend, 0u);
    ClickRow(1);
    EXPECT_EQ(sheet->selectedFriend, 102u);
}

// The memo icon at x 260 selects its row and opens the entry at the icon's x minus 300, clamped at
// 0. Enter closes the entry and text entry, keeps the text, and sends Friend_Memo with the
// friend's id.
TEST_F(SheetGuildTest, AMemoIconOpensTheEntryAndEnterSendsIt)
{
    Friends(3);
    Open(CSheetGuild::PageFriends);
    // 110 + 23 lands in the second row, so friend 102 is selected.
    ClickAt(260, 110 + 23 + 8); // the second row's icon
    EXPECT_EQ(sheet->selectedFriend, 102u);
    ASSERT_EQ(sheet->memoEntryActive, 1);
    EXPECT_EQ(sheet->memoBoxX, kSheetX + 260 - 300);
    EXPECT_EQ(TheInput->textEntryActive, 1);
    TheTextInput->SetTextF("%s", "call me");
    PressKey(SDL_SCANCODE_RETURN);
    EXPECT_EQ(sheet->memoEntryActive, 0);
    EXPECT_EQ(TheInput->textEntryActive, 0);
    EXPECT_STREQ(sheet->memoText, "call me");
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NE(Sent()[0].find("Friend_Memo"), std::string::npos) << Sent()[0];
    EXPECT_NE(Sent()[0].find("102"), std::string::npos) << Sent()[0];

    // Near the screen's left edge the entry opens at 0; the name field drops it unsent.
    sheet->x = 0;
    // -kSheetX cancels the offset ClickAt adds, because the sheet now sits at x 0; 0 + 260 − 300 =
    // −40 is clamped to 0.
    ClickAt(-kSheetX + 260, 110 + 8);
    EXPECT_EQ(sheet->memoBoxX, 0);
    EXPECT_EQ(sheet->selectedFriend, 101u);
    ClickAt(-kSheetX + 100, 50);
    EXPECT_EQ(sheet->memoEntryActive, 0);
    EXPECT_EQ(sheet->nameEntryActive, 1);
    EXPECT_EQ(Sent().size(), 1u) << "dropped, not sent";
}

TEST_F(SheetGuildTest, AddRemoveAndWhisperOnTheFriendPage)
{
    Friends(2);
    Open(CSheetGuild::PageFriends);
    // Add stays disabled until a name has been entered; one more frame runs before it is checked
    // again.
    EXPECT_EQ(sheet->buttons[CSheetGuild::AddFriend].enabled, 0) << "no name yet";
    ClickAt(100, 50);
    ASSERT_EQ(sheet->nameEntryActive, 1);
    TheTextInput->SetTextF("%s", "Newpal");
    PressKey(SDL_SCANCODE_RETURN);
    EXPECT_STREQ(sheet->nameText, "Newpal");
    Step(kSheetX + 1, kSheetY + 480, false);
    EXPECT_EQ(sheet->buttons[CSheetGuild::AddFriend].enabled, 1);
    // Adding prints the "asked" text with the name, sends the request with the name and clears the
    // name field.
    ClickAt(237 + 10, 46 + 5);
    EXPECT_STREQ(sheet->nameText, "");
    EXPECT_EQ(printed, std::vector<std::string>{"7:asked Newpal"});
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NE(Sent()[0].find("Newpal"), std::string::npos) << Sent()[0];

    ClickRow(1);
    // Whisper sets the chat window's target to the selected friend (row 1 is F02), turns whisper
    // mode on and opens its input.
    ClickAt(48 + 10, 466 + 5); // whisper
    EXPECT_STREQ(Chat()->whisperTarget, "F02");
    EXPECT_EQ(Chat()->whisperMode, 1);
    EXPECT_EQ(Chat()->inputOpen, 1);

    // The first click on remove opens a confirmation box. While it is open, a second click on the
    // same spot sends nothing, even with the list now empty.
    ClickAt(234 + 10, 466 + 5); // remove, then the box's OK
    ASSERT_NE(sheet->friendRemovalBox, nullptr);
    sent.Clear();
    ThePlayerData->Friends.RemoveAll();
    ClickAt(234 + 10, 466 + 5);
    EXPECT_EQ(Sent().size(), 0u) << "only the box answers while it is open";
}

// Grade 255 disables every guild control, grades 1 and 2 enable the tabs, the notice and the
// member actions, and grade 3 enables only the tabs and the notice. A selection is set before each
// Open.
TEST_F(SheetGuildTest, GuildButtonsByGrade)
{
    const struct
    {
        uint8_t grade;
        bool tabs, actions;
    } cases[] = {{255, false, false}, {1, true, true}, {2, true, true}, {3, true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.grade));
        ThePlayerData->GuildRank = c.grade;
        sheet->guildSelection[0] = 55;
        Open(CSheetGuild::PageGuild);
        EXPECT_EQ(sheet->buttons[CSheetGuild::ApplicantsTab].enabled, c.tabs ? 1 : 0);
        EXPECT_EQ(sheet->noticeButton.enabled, c.tabs ? 1 : 0);
        for (int32_t b : {CSheetGuild::MemberAction1, CSheetGuild::MemberAction2, CSheetGuild::RemoveMember,
                          CSheetGuild::Accept, CSheetGuild::Refuse})
            EXPECT_EQ(sheet->buttons[b].enabled, c.actions ? 1 : 0) << b;
        // Released so the next Open loads the page again for the next grade.
        sheet->ReleaseTextures();
    }
}

// The notice box opens with the stored notice as plain text, '%' sequences included. A text with
// apostrophes prints "no quotes" twice and closes the box unsent, Cancel closes it unsent, and a
// plain text is sent.
TEST_F(SheetGuildTest, TheMastersNoticeWithTwoApostrophesIsRefusedTwice)
{
    ThePlayerData->GuildRank = 1;
    auto* guild = new GUILD_DATA2{};
    guild->GuildId = 7;
    std::strcpy(guild->Text, "%s%n old");
    ThePlayerData->GuildRanking.Insert(7, guild);
    Open(CSheetGuild::PageGuild);
    ClickAt(249 + 10, 466 + 5);
    ASSERT_EQ(sheet->noticeBoxOpen, 1);
    EXPECT_STREQ(TheTextInput->GetText(), "%s%n old") << "the notice is shown as it is";
    TheTextInput->SetTextF("%s", "it's Bob's");
    // The button is released away from the box before the OK click.
    Mouse(0, 0, false);
    ClickAt(160 + 45 + 10, 140 + 115 + 5);
    EXPECT_EQ(sheet->noticeBoxOpen, 0);
    EXPECT_EQ(printed, (std::vector<std::string>{"17:no quotes", "17:no quotes"}));
    EXPECT_EQ(Sent().size(), 0u);

    ClickAt(249 + 10, 466 + 5);
    ClickAt(160 + 145 + 10, 140 + 115 + 5); // Cancel
    EXPECT_EQ(sheet->noticeBoxOpen, 0);
    EXPECT_EQ(Sent().size(), 0u);
    ClickAt(249 + 10, 466 + 5);
    TheTextInput->SetTextF("%s", "meet at noon");
    ClickAt(160 + 45 + 10, 140 + 115 + 5);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NE(Sent()[0].find("meet at noon"), std::string::npos) << Sent()[0];
}

// The selection is kept by name: re-sorting by key 2 and adding "Aaron" leave "Abel" selected.
// Invite sends Abel's name and clears the selection, and so does whisper.
TEST_F(SheetGuildTest, ThePartyFinderSelectionStaysWithThePlayer)
{
    for (const char* name : {"Cara", "Abel", "Bert"})
    {
        FINDPARTY_DATA e{};
        e.Level = uint8_t(name[0]);
        std::strcpy(e.Name, name);
        ThePlayerData->AddFindParty(e);
    }
    Open(CSheetGuild::PagePartyFinder);
    ClickRow(1);
    EXPECT_STREQ(sheet->selectedFinderName, "Abel");
    ThePlayerData->ResortFindPartyList(2); // by name: Abel, Bert, Cara
    FINDPARTY_DATA late{};
    std::strcpy(late.Name, "Aaron");
    ThePlayerData->AddFindParty(late);
    EXPECT_STREQ(sheet->selectedFinderName, "Abel");
    ClickAt(145 + 10, 466 + 5); // invite
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_NE(Sent()[0].find("Abel"), std::string::npos) << Sent()[0];
    EXPECT_STREQ(sheet->selectedFinderName, "") << "invite clears the selection";

    ClickRow(2);
    ClickAt(48 + 10, 466 + 5); // whisper
    // The expected target is read from the list at index 2 rather than written out, since the sort
    // and the added entry decide which player sits in row 2.
    EXPECT_STREQ(Chat()->whisperTarget, ThePlayerData->PartyFinder.GetAt(2)->Name);
    EXPECT_STREQ(sheet->selectedFinderName, "");
}

// The sheet writes its place when it goes, under its own keys of the screen's section, as
// Python's reader sees the file; the next sheet starts there.
TEST_F(SheetGuildTest, ThePlaceIsWrittenWhenTheSheetGoesAndReadByTheNext)
{
    // Destroying the sheet writes its position to the INTERFACE_1024X768 section, which
    // configparser reads back; a new sheet then starts at (123, 45).
    sheet->x = 123;
    sheet->y = 45;
    sheet.reset();
    const std::string out = Python("import configparser, sys\n"
                                   "c = configparser.ConfigParser()\n"
                                   "c.read(sys.argv[1])\n"
                                   "s = c['INTERFACE_1024X768']\n"
                                   "print(s['SHEET_GUILD_POS_X'], s['SHEET_GUILD_POS_Y'])\n");
    EXPECT_EQ(out, "123 45\n");
    sheet = std::make_unique<CSheetGuild>();
    EXPECT_EQ(sheet->x, 123);
    EXPECT_EQ(sheet->y, 45);
}

} // namespace
} // namespace sheetguildtest
