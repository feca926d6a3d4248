// The character selection's logic on the recording backend: slot and button enabling, the create
// and start rules, the panel's time text, the world entry with its every exit (the server move
// included), and the delete, restore, rename and back-to-faction flows with each box's Return
// rule. Answers come from the pump hook inside the screen's waits; time passes on the hand-driven
// clock.
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/StateQueries.h"
#include "tests/ui/login/PreGameScreenFixture.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "actors/CCharacter.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/handlers/CNetWork.h"
#include "platform/text/TextCodec.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "tests/kit/CapturingSender.h"
#include "tests/kit/CipherProbe.h"
#include "tests/kit/ErrorMessageAnswers.h"
#include "tests/kit/FakeConnect.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/SysMsgStub.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CCharacterSelect.h"
#include "ui/login/NameField.h"

namespace
{

namespace win = platform::window;

// Tests drive a real CCharacterSelect screen through the fixture's fake window: Frame queues one
// mouse state, pumps the window and calls Update, and the click, slot, box and Return helpers are
// built from it. Update's result is what the tests check: 2 keeps the screen, 1 enters the world,
// 4 goes back to the faction choice, and 5 to 9 go to creation for slots 0 to 4. Outgoing requests
// are read back from the capturing sender, whose payloads start with a little-endian opcode that
// OpcodeOf and U32At decode. Server answers and clock steps are injected through the pump pass
// hook, which runs inside the screen's blocking waits. SetUp and TearDown save and restore the
// screen and world-request globals and clear the hook.
uint16_t OpcodeOf(const std::string& payload)
{
    // The two bytes are little-endian, so a payload starting 04 01 gives 0x0104; a payload shorter
    // than two bytes gives 0, which matches none of the opcodes the tests look for.
    return payload.size() >= 2 ? uint16_t(uint8_t(payload[0]) | uint8_t(payload[1]) << 8) : 0;
}

// Reads a little-endian 32-bit value at `at`; bytes past the end count as zero, so an empty
// payload from Last reads as 0 rather than failing.
uint32_t U32At(const std::string& payload, size_t at)
{
    uint32_t v = 0;
    for (size_t i = 0; i < 4 && at + i < payload.size(); ++i)
        v |= uint32_t(uint8_t(payload[at + i])) << (8 * i);
    return v;
}

// Every test builds its own screen with Make after filling the network slots it needs, because the
// screen reads the slots when it is constructed.
class CharacterSelectTest : public logintest::PreGameScreenFixture
{
protected:
    CharacterSelectTest() : PreGameScreenFixture({.appActive = true}) {}
    // The screen is tested from the select state with no world request pending; both globals are
    // saved here so TearDown can put them back. User id 77 is the value the server-move login must
    // carry.
    void SetUp() override
    {
        PreGameScreenFixture::SetUp();
        savedState = ScreenState;
        ScreenState = StateSelect;
        savedRequest = WorldRequest;
        WorldRequest = RequestNone;
        TheNetWork->UserId = TheNetWork->SavedUserId = 77;
    }
    // The hook is cleared first so that no answer lambda that captures this fixture runs during
    // teardown. The cipher is reset because a server move switches it on. The screen is destroyed
    // before the word filter it may consult is deleted, and the base teardown runs last.
    void TearDown() override
    {
        testkit::SetPumpPassHook(nullptr);
        CipherReset();
        screen.reset();
        delete TheWordFilter;
        TheWordFilter = nullptr;
        ScreenState = savedState;
        WorldRequest = savedRequest;
        PreGameScreenFixture::TearDown();
    }

    CHARACTER_SLOT& Slot(int32_t k) { return TheNetWork->CharacterSlots[k]; }
    // The slot is zeroed first so that flags, stats or a longer name from an earlier case never
    // leak into the next one.
    void Fill(int32_t k, uint32_t id, const char* name, uint8_t renameFlag = 0, uint8_t deletedFlag = 0)
    {
        CHARACTER_SLOT& s = Slot(k);
        s = CHARACTER_SLOT{};
        s.Occupied = 1;
        s.CharacterId = id;
        std::strncpy(s.Name, name, sizeof s.Name);
        s.RenameFlag = renameFlag;
        s.DeletedFlag = deletedFlag;
    }
    // Replaces any earlier screen, so each loop case starts with a freshly built one.
    void Make() { screen = std::make_unique<CCharacterSelect>(); }

    // One frame with the mouse at (x, y), the primary button as given.
    int32_t Frame(int32_t x, int32_t y, bool down)
    {
        QueueMouse(x, y, down);
        PumpWindow();
        return screen->Update();
    }
    // An idle frame, a press and a release at (x, y): the first result other than 2, else 2.
    int32_t Click(int32_t x, int32_t y)
    {
        // The press comes on the middle frame and the release on the last; the loop stops at the
        // first result other than 2 so no frame is run after the screen has decided to leave.
        for (bool down : {false, true, false})
        {
            const int32_t r = Frame(x, y, down);
            if (r != 2)
                return r;
        }
        return 2;
    }
    int32_t ClickPanel(int32_t dx, int32_t dy)
    {
        // Offsets are relative to the panel, whose position depends on the timed notice, so the
        // same offsets hit the buttons in either position.
        return Click(CCharacterSelect::PanelX() + dx, CCharacterSelect::PanelY() + dy);
    }
    // Slot rows are 36 pixels apart from y offset 244, and the +10 aims inside the button; slot 2
    // is clicked at x offset 53, y offset 244 + 72 + 10 = 326.
    int32_t ClickSlot(int32_t k) { return ClickPanel(43 + 10, 244 + 36 * k + 10); }
    int32_t ClickStart() { return ClickPanel(62 + 20, 527 + 20); }
    int32_t ClickCreate() { return ClickPanel(29 + 10, 440 + 10); }
    int32_t ClickDelete() { return ClickPanel(29 + 10, 478 + 10); }
    int32_t ClickOptions() { return ClickPanel(136 + 10, 440 + 10); }
    // The first (1) or second (2) button of the centred box.
    int32_t ClickBox(int32_t button)
    {
        // Both buttons sit on the same row 124 pixels below the box's corner, at x offsets 60 and
        // 170.
        const int32_t x = CMessageBox::CornerX() + (button == 1 ? 60 : 170);
        return Click(x, CMessageBox::CornerY() + 114 + 10);
    }
    // Return pressed and released, one frame each.
    int32_t PressReturn()
    {
        // The press's result wins unless it is 2; then the release's result is returned, so an
        // action taken on either frame is seen.
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
        PumpWindow();
        const int32_t r = screen->Update();
        testkit::PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
        PumpWindow();
        const int32_t r2 = screen->Update();
        return r != 2 ? r : r2;
    }
    bool Sent(uint16_t opcode) const
    {
        for (const std::string& p : sent.Payloads())
            if (OpcodeOf(p) == opcode)
                return true;
        return false;
    }
    std::string Last(uint16_t opcode) const
    {
        // Keeps the last match, so after a retry the latest request is checked; with no match the
        // result is empty.
        std::string last;
        for (const std::string& p : sent.Payloads())
            if (OpcodeOf(p) == opcode)
                last = p;
        return last;
    }
    // Answers one request when it has been sent (once), from the pump hook.
    void AnswerOnce(uint16_t opcode, std::function<void()> answer)
    {
        // The flag lives in a shared_ptr because the hook holds its own copy of the lambda; the
        // answer then runs exactly once, on the first pump pass after the request appears, even
        // though the hook is called on every pass. Setting this hook replaces any earlier one.
        auto done = std::make_shared<bool>(false);
        testkit::SetPumpPassHook(
            [this, opcode, answer, done]
            {
                if (!*done && Sent(opcode))
                {
                    *done = true;
                    answer();
                }
            });
    }
    // Lets the clock run in the pump while a request of `opcode` is out.
    void RunClockAfter(uint16_t opcode, uint32_t step = 1000)
    {
        testkit::SetPumpPassHook(
            [this, opcode, step]
            {
                if (Sent(opcode))
                    AdvanceClock(step);
            });
    }

    // Box texts are compared against these stub strings. The placeholders get filled in by the
    // screen: 5043 shows as "name king" for the word "king", and 10091 shows as "take NewName?"
    // for the entered name.
    testkit::SysMsgStub messages{
        {5039, "too short"}, {5040, "bad letters"}, {5041, "name refused"}, {5042, "banned word"},
        {5043, "name <b>"},  {5046, "name taken"},  {5062, "select one"},   {5063, "no free slot"},
        {5064, "delete?"},   {10076, "no server"},  {10090, "new name"},    {10091, "take <p>?"},
        {10092, "deleted"},  {10093, "restore?"},   {10094, "restored"},    {10098, "faction?"}};
    testkit::ErrorMessageAnswers answers{true};
    testkit::CapturingSender sent;
    std::unique_ptr<CCharacterSelect> screen;
    uint8_t savedState = 0;
    int32_t savedRequest = 0;
};

// The rename flag blocks only start, the deleted flag blocks both start and delete, and the slot
// buttons follow the slot's contents, not the flags.
TEST_F(CharacterSelectTest, SlotAndActionButtonsFollowTheSlotFlags)
{
    struct Case
    {
        uint8_t renameFlag, deletedFlag;
        bool start, remove;
    };
    const Case cases[] = {
        {0, 0, true, true}, {1, 0, false, true}, {0, 1, false, false}, {1, 1, false, false}};
    for (const Case& c : cases)
    {
        // The trace number is renameFlag * 10 + deletedFlag, so 10 marks the rename-only case.
        SCOPED_TRACE(int(c.renameFlag) * 10 + c.deletedFlag);
        Fill(0, 0, "");
        Fill(1, 11, "Anna", c.renameFlag, c.deletedFlag);
        Make();
        screen->restoreBox.reset();
        screen->selectedSlot = 1;
        screen->Update();
        EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionStart].enabled, c.start);
        EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionDelete].enabled, c.remove);
        // Slot 0 is marked occupied by Fill but carries character id 0, and its button stays
        // disabled, so the button follows the id.
        EXPECT_EQ(screen->slotButtons[0].enabled, 0);
        EXPECT_EQ(screen->slotButtons[1].enabled, 1);
    }
    // Without a selected slot start and delete keep their state.
    screen->selectedSlot = -1;
    screen->actionButtons[CCharacterSelect::ActionStart].Enable(0);
    screen->Update();
    EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionStart].enabled, 0);
}

// The result is 5 plus the index of the first slot with id 0. {1,0,0,3,4} gives 6 because the
// earlier of two empty slots wins, the last slot gives 9, and a full list gives 2 with the "no
// free slot" box.
TEST_F(CharacterSelectTest, CreateTakesTheFirstEmptySlotOrShows5063)
{
    struct Case
    {
        uint32_t ids[5];
        int32_t result;
    };
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, 5}, {{1, 0, 0, 3, 4}, 6}, {{1, 2, 3, 4, 0}, 9}, {{1, 2, 3, 4, 5}, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        for (int32_t k = 0; k < 5; ++k)
            Fill(k, c.ids[k], "X");
        Make();
        EXPECT_EQ(ClickCreate(), c.result);
        EXPECT_EQ(BoxText(screen->messageBox.get()), c.result == 2 ? "no free slot" : "");
    }
}

TEST_F(CharacterSelectTest, StartAndDeleteWithoutASelectionShow5062AndSendNothing)
{
    Fill(0, 11, "Anna");
    Make();
    EXPECT_EQ(ClickStart(), 2);
    EXPECT_EQ(BoxText(screen->messageBox.get()), "select one");
    // Return closes the one-button "select one" box, and the screen stays.
    EXPECT_EQ(PressReturn(), 2);
    EXPECT_EQ(screen->messageBox, nullptr);
    EXPECT_EQ(ClickDelete(), 2);
    EXPECT_EQ(BoxText(screen->messageBox.get()), "select one");
    // Neither refusal reaches the network.
    EXPECT_TRUE(sent.Payloads().empty());
}

TEST_F(CharacterSelectTest, OptionsButtonWorksOncePerVisit)
{
    Make();
    EXPECT_EQ(screen->optionsShown, 0);
    // The options button disables itself after one use, so a second click does nothing during the
    // same visit.
    EXPECT_EQ(ClickOptions(), 2);
    EXPECT_EQ(screen->optionsShown, 1);
    EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionOptions].enabled, 0);
}

TEST_F(CharacterSelectTest, PanelMoves45PixelsWhileTheTimeRunsAndTheClockText)
{
    // PanelX and PanelY are static and read the notice time directly, so no screen is needed. With
    // no notice, the panel's y is 768 / 2 - 295 = 89, and any remaining notice time moves it down
    // to 134.
    const int32_t still = CCharacterSelect::PanelY();
    ThePlayerData->TimedNoticeSeconds = 5;
    EXPECT_EQ(CCharacterSelect::PanelY(), still + 45);
    ThePlayerData->TimedNoticeSeconds = 0;
    EXPECT_EQ(CCharacterSelect::PanelY(), still);
    EXPECT_EQ(CCharacterSelect::PanelX(), 1024 / 16);
    EXPECT_EQ(still, 768 / 2 - 295);

    struct Case
    {
        uint32_t seconds;
        const char* clock;
        const char* minutes;
    };
    // ClockText wraps hours at a day: 172799 seconds is 47 h 59 m 59 s and shows as 23 : 59 : 59.
    // MinuteText counts total minutes with no wrap, so the same value gives 2879 : 59, and 3661
    // seconds gives 61 : 01.
    const Case cases[] = {{0, "00 : 00 : 00", "00 : 00"},
                          {3661, "01 : 01 : 01", "61 : 01"},
                          {86400 + 86399, "23 : 59 : 59", "2879 : 59"},
                          {36000 + 600 + 10, "10 : 10 : 10", "610 : 10"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(CCharacterSelect::ClockText(c.seconds), c.clock);
        EXPECT_EQ(CCharacterSelect::MinuteText(c.seconds), c.minutes);
    }
}

TEST_F(CharacterSelectTest, NavigationPanelPosition)
{
    Make();
    screen->PlaceNavigation();
    // With integer division, 1024 / 12 is 85, so naviX is 809; naviY is 768 - 128 - 100 = 540.
    EXPECT_EQ(screen->naviX, 1024 - 1024 / 12 - 130);
    EXPECT_EQ(screen->naviY, 768 - 768 / 6 - 100);
}

TEST_F(CharacterSelectTest, ClassAndModeNames)
{
    EXPECT_EQ(CCharacterSelect::ClassMessage(0, 0), 5050);
    EXPECT_EQ(CCharacterSelect::ClassMessage(0, 5), 5052);
    EXPECT_EQ(CCharacterSelect::ClassMessage(1, 3), 5049);
    EXPECT_EQ(CCharacterSelect::ClassMessage(2, 4), 5054);
    // A class index out of range and mode 4 both give message 0.
    EXPECT_EQ(CCharacterSelect::ClassMessage(0, 6), 0);
    EXPECT_EQ(CCharacterSelect::ModeMessage(3), 473);
    EXPECT_EQ(CCharacterSelect::ModeMessage(4), 0);
}

// The world entry: a selected slot, start pressed.
class CharacterSelectEntryTest : public CharacterSelectTest
{
protected:
    // Slot 2 gets a value in every field the copy test checks, so a field copied from the wrong
    // place shows up as a mismatch. Slot 2 is then selected through a real click, not by setting
    // the field.
    void SetUp() override
    {
        CharacterSelectTest::SetUp();
        Fill(2, 900, "Hero");
        CHARACTER_SLOT& s = Slot(2);
        s.Level = 42;
        s.Race = 3;
        s.GrowType = 2;
        s.Class = 4;
        s.Sex = 1;
        s.Map = 19;
        // The test expects one week and a block value of 1 from 604800 + 14400 seconds.
        s.TimeValue = 604800 + 14400;
        const uint16_t stats[6] = {11, 12, 13, 14, 15, 16};
        std::copy(stats, stats + 6, s.Stats);
        s.Vitals[0] = 300;
        s.LookTypes[7] = 16;
        s.LookTypeIds[7] = 3;
        // The first four bytes read as 0x12345678, the cloak data, and the last two as 0xABCD, the
        // emblem, both little-endian.
        const uint8_t emblem[6] = {0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB};
        std::memcpy(s.Extra, emblem, 6);
        std::memcpy(s.Name, "HeroWithTwentyBytes!", sizeof s.Name);
        Make();
        ASSERT_EQ(ClickSlot(2), 2);
        ASSERT_EQ(screen->selectedSlot, 2);
    }
    // The selection's answer: 0x0104 accepted, then the character details.
    static void Accept(uint32_t id)
    {
        TheNetWork->OnChar_Select(0, id);
        TheNetWork->LoginStep = 1;
    }

    // Records the last address the screen connects to and hands back the connect result a case
    // sets; the two references below alias them.
    testkit::FakeConnect fakeConnect;
    std::string& connected = fakeConnect.last;
    uint8_t& connectResult = fakeConnect.result;
};

TEST_F(CharacterSelectEntryTest, AnswerEntersAndTheSlotIsCopiedIntoThePlayerData)
{
    AnswerOnce(0x0104, [] { Accept(900); });
    EXPECT_EQ(ClickStart(), 1);
    ASSERT_TRUE(Sent(0x0104));
    // The selection request is 6 bytes: the opcode, then the character id at offset 2.
    EXPECT_EQ(Last(0x0104).size(), 6u);
    EXPECT_EQ(U32At(Last(0x0104), 2), 900u);
    const CPlayerData& pd = *ThePlayerData;
    EXPECT_EQ(pd.OwnId, 900u);
    EXPECT_EQ(pd.Level, 42u);
    EXPECT_EQ(pd.Race, 3);
    EXPECT_EQ(pd.Grow, 2);
    EXPECT_EQ(pd.Class, 4);
    EXPECT_EQ(pd.MapId, 19);
    // STR, DEX, REC, INT, WIS, LUC on the wire; each to its own field.
    EXPECT_EQ(pd.STR, 11);
    EXPECT_EQ(pd.DEX, 12);
    EXPECT_EQ(pd.REC, 13);
    EXPECT_EQ(pd.INT, 14);
    EXPECT_EQ(pd.WIS, 15);
    EXPECT_EQ(pd.LUC, 16);
    EXPECT_EQ(pd.Hp, 300u);
    EXPECT_EQ(pd.LookTypes[7], 16);
    EXPECT_EQ(pd.CloakData, 0x12345678u);
    EXPECT_EQ(pd.CloakEmblem, 0xABCD);
    EXPECT_STREQ(pd.CharacterName, "HeroWithTwentyBytes!");
    EXPECT_EQ(pd.GameTimeParts.Week, 1);
    EXPECT_EQ(pd.GameTimeParts.Block, 1);
}

TEST_F(CharacterSelectEntryTest, EveryExitOfTheWait)
{
    struct Case
    {
        const char* name;
        bool move;
        uint8_t connectResult;
        int32_t answerAfter; // 0 never, 1 after the selection, 2 after the move's login
        bool quit;
        int32_t result;
        const char* box;
        int32_t request;
    };
    const Case cases[] = {
        {"answer", false, 0, 1, false, 1, "", RequestNone},
        {"quit", false, 0, 0, true, 1, "", RequestNone},
        {"time-out", false, 0, 0, false, 2, "Data Receving Error", RequestNone},
        {"move", true, 0, 2, false, 1, "", RequestNone},
        {"time-out after a move", true, 0, 0, false, 2, "Data Receving Error", RequestNone},
        {"move unreachable", true, 2, 0, false, 2, "no server", RequestQuit},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A move switches the cipher on; each case starts in plain like the one before.
        CipherReset();
        // Each case clears the error texts, requests, quit flag and level, so a value left by the
        // previous case cannot satisfy this case's checks. Level 0 in particular shows that the
        // slot copy happened again.
        ClearErrorMessageTexts();
        sent.Clear();
        connected.clear();
        connectResult = c.connectResult;
        WorldRequest = RequestNone;
        TheNetWork->QuitRequested = 0;
        TheNetWork->UserId = 77;
        ThePlayerData->Level = 0;
        auto moved = std::make_shared<bool>(false);
        auto answered = std::make_shared<bool>(false);
        // Every pass after the selection is sent moves the clock 100 ms, so a case that never
        // answers runs into the wait's limit. The move arrives once, on the first such pass. With
        // answerAfter 2, the answer comes only after the game-server login 0xA301 has been sent.
        testkit::SetPumpPassHook(
            [this, c, moved, answered]
            {
                if (!Sent(0x0104))
                    return;
                AdvanceClock(100);
                if (c.move && !*moved)
                {
                    *moved = true;
                    TheNetWork->OnChar_ServerMove(0x0100007Fu); // 127.0.0.1
                }
                if (c.quit)
                    TheNetWork->QuitRequested = 1;
                const bool ready = (c.answerAfter == 1) || (c.answerAfter == 2 && Sent(0xA301));
                if (ready && !*answered)
                {
                    *answered = true;
                    Accept(900);
                }
            });
        EXPECT_EQ(ClickStart(), c.result);
        testkit::SetPumpPassHook(nullptr);
        // Even on success the screen leaves the global state alone and reports the entry through
        // its return value.
        EXPECT_EQ(ScreenState, StateSelect);
        EXPECT_EQ(WorldRequest, c.request);
        if (*c.box)
            EXPECT_TRUE(Shown(c.box));
        else
            EXPECT_TRUE(ErrorMessageTexts().empty());
        if (c.move)
        {
            // The move's address is connected on port 30810 whatever the connect result.
            EXPECT_EQ(connected, "127.0.0.1:30810");
            // The game-server login carries the saved user id, not a character id.
            if (c.connectResult == 0)
            {
                ASSERT_TRUE(Sent(0xA301));
                EXPECT_EQ(U32At(Last(0xA301), 2), 77u);
                // The move's reset does not lose the character about to enter.
                EXPECT_EQ(ThePlayerData->Level, 42u);
            }
            else
                EXPECT_FALSE(Sent(0xA301));
        }
        // Cleared again so the quit case cannot end the next case's wait early.
        TheNetWork->QuitRequested = 0;
    }
}

// Deleting the only playable character, then back to the faction choice.
TEST_F(CharacterSelectTest, DeleteFlowAndTheBackQuestion)
{
    Fill(0, 31, "Solo");
    Make();
    ASSERT_EQ(ClickSlot(0), 2);
    EXPECT_EQ(ClickDelete(), 2);
    ASSERT_NE(screen->messageBox, nullptr);
    EXPECT_EQ(BoxText(screen->messageBox.get()), "delete?");
    // Type 1 is the two-button box; its first button confirms the delete.
    EXPECT_EQ(screen->messageBox->type, 1);
    // The delete confirmation does not answer to Return.
    EXPECT_EQ(PressReturn(), 2);
    ASSERT_NE(screen->messageBox, nullptr);
    EXPECT_FALSE(Sent(0x0103));

    // OnChar_Delete with result 0 is the server's acceptance of character 31.
    AnswerOnce(0x0103, [] { TheNetWork->OnChar_Delete(0, 31); });
    EXPECT_EQ(ClickBox(1), 2);
    ASSERT_TRUE(Sent(0x0103));
    EXPECT_EQ(U32At(Last(0x0103), 2), 31u);
    // A deleted character is only flagged, and the selection and preview are dropped with it.
    EXPECT_EQ(Slot(0).DeletedFlag, 1);
    EXPECT_EQ(Slot(0).CharacterId, 31u); // the character keeps its slot and name
    EXPECT_STREQ(Slot(0).Name, "Solo");
    EXPECT_EQ(screen->selectedSlot, -1);
    EXPECT_EQ(screen->previewCharacter, nullptr);
    EXPECT_EQ(screen->slotButtons[0].IsSelected(), 0);
    EXPECT_EQ(BoxText(screen->messageBox.get()), "deleted");
    // The back question waits until the "deleted" box is closed.
    EXPECT_EQ(screen->backBox, nullptr);

    // Closing the deleted box brings the back question: no playable character is left.
    EXPECT_EQ(PressReturn(), 2);
    EXPECT_EQ(screen->messageBox, nullptr);
    ASSERT_NE(screen->backBox, nullptr);
    EXPECT_EQ(BoxText(screen->backBox.get()), "faction?");
    // Its second button leaves everything as it was.
    EXPECT_EQ(ClickBox(2), 2);
    EXPECT_EQ(screen->backBox, nullptr);
    EXPECT_EQ(Slot(0).CharacterId, 31u);

    // Any one-button box closed without a playable character asks again; Return answers it.
    EXPECT_EQ(ClickStart(), 2);
    EXPECT_EQ(PressReturn(), 2);
    ASSERT_NE(screen->backBox, nullptr);
    EXPECT_EQ(PressReturn(), 4);
    for (int32_t k = 0; k < 5; ++k)
        EXPECT_EQ(Slot(k).CharacterId, 0u);
    EXPECT_EQ(Slot(0).Occupied, 0u);
}

TEST_F(CharacterSelectTest, RefusedOrUnansweredDeleteChangesNothing)
{
    Fill(0, 31, "Solo");
    Fill(1, 32, "Duo");
    Make();
    ASSERT_EQ(ClickSlot(0), 2);
    ClickDelete();
    AnswerOnce(0x0103, [] { TheNetWork->OnChar_Delete(1, 31); });
    // The refusal leaves the state alone: the wait ends at its limit.
    auto refused = std::make_shared<bool>(false);
    // This hook replaces the one just set. A nonzero result refuses the delete, and the clock then
    // moves a second per pass until the wait gives up with the receive error.
    testkit::SetPumpPassHook(
        [this, refused]
        {
            if (!Sent(0x0103))
                return;
            if (!*refused)
            {
                *refused = true;
                TheNetWork->OnChar_Delete(1, 31);
            }
            AdvanceClock(1000);
        });
    EXPECT_EQ(ClickBox(1), 2);
    EXPECT_TRUE(Shown("Data Receving Error"));
    EXPECT_EQ(Slot(0).DeletedFlag, 0);
    // The selection survives the failed delete.
    EXPECT_EQ(screen->selectedSlot, 0);
}

TEST_F(CharacterSelectTest, RestoreQuestionEverySelectionAndReturnAnswersIt)
{
    Fill(0, 41, "Gone", 0, 1);
    Fill(1, 42, "Here");
    Make();
    ASSERT_EQ(ClickSlot(0), 2);
    // Selecting a deleted slot opens the restore question at once.
    ASSERT_NE(screen->restoreBox, nullptr);
    EXPECT_EQ(BoxText(screen->restoreBox.get()), "restore?");
    EXPECT_EQ(ClickBox(2), 2);
    EXPECT_EQ(screen->restoreBox, nullptr);
    // The second button declines the restore without sending anything.
    EXPECT_FALSE(Sent(0x010F));
    // Selecting the slot again (after another) asks again.
    ASSERT_EQ(ClickSlot(1), 2);
    ASSERT_EQ(ClickSlot(0), 2);
    ASSERT_NE(screen->restoreBox, nullptr);
    // One frame is needed for the buttons to reflect the new selection; start stays disabled while
    // the character is deleted.
    screen->Update();
    EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionStart].enabled, 0);

    // The deleted character is shown translucent until it is restored.
    ASSERT_NE(screen->previewCharacter, nullptr);
    // CorpseState 2 draws the preview translucent, and a successful restore sets it back to 0.
    EXPECT_EQ(screen->previewCharacter->CorpseState, 2);
    AnswerOnce(0x010F, [] { TheNetWork->OnChar_Restore(0, 41); });
    // Unlike the delete confirmation, the restore box answers to Return.
    EXPECT_EQ(PressReturn(), 2);
    ASSERT_TRUE(Sent(0x010F));
    EXPECT_EQ(U32At(Last(0x010F), 2), 41u);
    EXPECT_EQ(Slot(0).DeletedFlag, 0);
    EXPECT_EQ(screen->previewCharacter->CorpseState, 0);
    EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionStart].enabled, 1);
    EXPECT_EQ(BoxText(screen->messageBox.get()), "restored");
}

TEST_F(CharacterSelectTest, RenameAnswers)
{
    struct Case
    {
        uint8_t answer;
        const char* box;
        bool renamed;
    };
    // Answer 1 accepts the new name; 2 and 3 refuse it with "name taken" and "name refused".
    const Case cases[] = {{1, "", true}, {2, "name taken", false}, {3, "name refused", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.answer));
        sent.Clear();
        Fill(0, 51, "OldName", 1, 0);
        Make();
        ASSERT_EQ(ClickSlot(0), 2);
        ASSERT_NE(screen->renameBox, nullptr);
        EXPECT_EQ(BoxText(screen->renameBox.get()), "new name");
        // The rename box does not take Return as an answer; Return belongs to the name entry
        // instead.
        EXPECT_EQ(screen->renameBox->enterAccepts, 0);
        EXPECT_EQ(screen->nameEntryActive, 1);
        screen->Update();
        EXPECT_EQ(screen->actionButtons[CCharacterSelect::ActionStart].enabled, 0);
        // The name is written straight into the entry buffer, so no typing has to be simulated.
        std::strcpy(screen->newName, "NewName");
        EXPECT_EQ(ClickBox(1), 2);
        ASSERT_EQ(screen->renameConfirmStep, 1);
        EXPECT_EQ(BoxText(screen->renameBox.get()), "take NewName?");

        AnswerOnce(0x010E, [c] { TheNetWork->OnChar_Rename(c.answer); });
        EXPECT_EQ(ClickBox(1), 2);
        const std::string request = Last(0x010E);
        // 27 bytes are the 2-byte opcode, the 4-byte id and a 21-byte zero-padded name: "NewName"
        // is 7 bytes followed by 14 zeros.
        ASSERT_EQ(request.size(), 27u);
        EXPECT_EQ(U32At(request, 2), 51u);
        EXPECT_EQ(request.substr(6), std::string("NewName") + std::string(14, '\0'));
        EXPECT_EQ(Slot(0).RenameFlag, c.renamed ? 0 : 1);
        EXPECT_STREQ(Slot(0).Name, c.renamed ? "NewName" : "OldName");
        // The slot's caption changes only on success; a slot that still waits for its rename shows
        // an empty caption.
        EXPECT_STREQ(screen->slotButtons[0].Caption(), c.renamed ? "NewName" : "");
        EXPECT_EQ(BoxText(screen->messageBox.get()), c.box);
        if (c.renamed)
            EXPECT_EQ(screen->renameBox, nullptr);
        else
        {
            // Back to the entry with an empty name.
            ASSERT_NE(screen->renameBox, nullptr);
            EXPECT_EQ(screen->renameConfirmStep, 0);
            EXPECT_STREQ(screen->newName, "");
        }
    }
}

TEST_F(CharacterSelectTest, RenameCancelsAndTheBoxesIgnoreReturn)
{
    Fill(0, 51, "OldName", 1, 0);
    Make();
    ASSERT_EQ(ClickSlot(0), 2);
    std::strcpy(screen->newName, "NewName");
    // Return switches the name entry off and on again instead of answering the box.
    PressReturn();
    EXPECT_EQ(screen->nameEntryActive, 0);
    EXPECT_EQ(screen->renameConfirmStep, 0);
    PressReturn();
    EXPECT_EQ(screen->nameEntryActive, 1);
    std::strcpy(screen->newName, "NewName");
    ClickBox(1);
    ASSERT_EQ(screen->renameConfirmStep, 1);
    // On the confirmation step, Return neither sends nor goes back.
    PressReturn();
    EXPECT_EQ(screen->renameConfirmStep, 1);
    // Cancel on the confirmation returns to the entry; Cancel on the entry closes it.
    ClickBox(2);
    ASSERT_NE(screen->renameBox, nullptr);
    EXPECT_EQ(screen->renameConfirmStep, 0);
    ClickBox(2);
    EXPECT_EQ(screen->renameBox, nullptr);
    EXPECT_EQ(Slot(0).RenameFlag, 1);
    // Both cancels leave the rename flag set, and nothing is sent.
    EXPECT_FALSE(Sent(0x010E));
}

TEST_F(CharacterSelectTest, CheckNewNameOrder)
{
    TheWordFilter = new WordFilter();
    auto payload = [](int32_t flags)
    {
        auto p = std::make_unique<WordFilterPayload>();
        p->flags = flags;
        return p;
    };
    // Words with flag 1 are banned only for players who are not GMs, and words with flag 4 give
    // message 5043 with the word filled in.
    TheWordFilter->AddWord("darn", payload(1));
    TheWordFilter->AddWord("king", payload(4));
    struct Case
    {
        const char* name;
        uint32_t gm;
        bool ok;
        const char* box;
    };
    // The order of checks shows in the results: length comes first even for a GM ("ab" with gm 1),
    // then the letters, then the words. " abc" fails the length check, and "GMTester" passes for a
    // player who is not a GM.
    const Case cases[] = {
        {"ab", 0, false, "too short"},       {" abc", 0, false, "too short"},    {"abc", 0, true, ""},
        {"a$c", 0, false, "bad letters"},    {"ab", 1, false, "too short"},      {"xdarnx", 1, true, ""},
        {"xdarnx", 0, false, "banned word"}, {"theking", 0, false, "name king"}, {"GMTester", 0, true, ""},
    };
    Make();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts without a box, so the text checked is the one this case shows.
        screen->messageBox.reset();
        ThePlayerData->IsGM = c.gm;
        // The buffer is cleared whole so a longer earlier name cannot leave its tail behind the
        // new one.
        std::memset(screen->newName, 0, sizeof screen->newName);
        std::strcpy(screen->newName, c.name);
        EXPECT_EQ(screen->CheckNewName(), c.ok);
        EXPECT_EQ(BoxText(screen->messageBox.get()), c.box);
    }
}

TEST_F(CharacterSelectTest, NewNameCopyIsBoundedAndKeepsDoubleByteCharactersWhole)
{
    struct Case
    {
        int32_t region;
        std::string text;
        std::string kept;
    };
    const std::string twenty = "abcdefghijklmnopqrst";
    // The field keeps at most 20 bytes. Nineteen letters plus a two-byte character would need 21,
    // so the whole character is dropped; with eighteen letters it fits exactly.
    const Case cases[] = {
        {7, twenty + "uvwxy", twenty},
        {7, "short", "short"},
        {1, std::string(19, 'a') + "\xB0\xA1", std::string(19, 'a')},
        {1, std::string(18, 'a') + "\xB0\xA1", std::string(18, 'a') + "\xB0\xA1"},
    };
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(c.region);
        // Region 1 writes Korean (code page 949): 0xB0 0xA1 is one character.
        platform::text::SetSystemCodePageOverride(c.region == 1 ? 949 : 0);
        char name[CCharacterSelect::kNewNameSize];
        // The 'Z' fill makes any byte the copy leaves unwritten show up in the padding check
        // below.
        std::memset(name, 'Z', sizeof name);
        loginui::CopyNameField(name, c.text);
        EXPECT_EQ(std::string(name), c.kept);
        for (size_t i = c.kept.size(); i < sizeof name; ++i)
            EXPECT_EQ(name[i], '\0');
    }
    // Puts the default code page back so later tests do not run under code page 949.
    platform::text::SetSystemCodePageOverride(0);
}

TEST_F(CharacterSelectTest, ListWaitGivesUpAfter30Seconds)
{
    Fill(0, 11, "Anna");
    Slot(1).Occupied = 1;
    Make();
    // Each pump pass moves the clock a second, so the list wait runs until its 30-second limit and
    // Init returns false.
    testkit::SetPumpPassHook([this] { AdvanceClock(1000); });
    EXPECT_FALSE(screen->Init());
    EXPECT_TRUE(Shown("Character Data Receving Error"));
    // The clock must have reached at least 31000 before the wait gave up.
    EXPECT_GE(now - 1000, 30000u);

    // Coming back from the creation screen without a character: no wait at all.
    TheNetWork->LoginStep = 5;
    const uint32_t before = now;
    screen->Init();
    EXPECT_EQ(TheNetWork->LoginStep, 0);
    EXPECT_EQ(now, before);
}

} // namespace
