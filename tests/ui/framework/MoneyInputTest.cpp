/*
 * Drives a money dialog (CMoneyInput) through SDL's event queue, the window message pump and the
 * text input, then checks what it answers and what it sends. The fixture builds the text input and
 * sends it its create message before any dialog exists. Each Step hands pending window messages to
 * the text input, updates the mouse, then runs Process and Render on the dialog and returns
 * Process's answer. Process writes the accepted amount into the fixture's amount field, and the
 * base fixture collects printed chat lines. The last two tests call ParseAmount and TakeTypedText
 * directly.
 */
#include "engine/CInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/ui/framework/RequestSwitchKit.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/CTextInput.h"
#include "platform/ime/Ime.h"
#include "platform/window/Window.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"
#include "ui/framework/CMoneyInput.h"

namespace
{

// The money dialog with the keyboard, the text entry and the mouse driven through SDL's queue.
class MoneyInputTest : public uitest::RequestSwitchFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first: it fills the player data and installs the print hook that
        // fills printed, which the first test compares.
        RequestSwitchFixture::SetUp();
        platform::window::ResetForTest();
        ImeResetState();
        CreateTextInput();
        // No dialog exists yet, so this Step only pumps messages and updates the mouse, and
        // returns 0.
        TheTextInput->HandleMessage(nullptr, ImeMsg::Create, 0, 0);
        Step();
    }
    void TearDown() override
    {
        // The dialog goes before the text input it uses. Both entry flags are then zeroed so a
        // case that stopped early cannot leave text entry on for the next test.
        dialog.reset();
        DestroyTextInput();
        TheInput->textEntryActive = 0;
        TheInput->chatInputOpen = 0;
        platform::window::ResetForTest();
        ImeResetState();
        RequestSwitchFixture::TearDown();
    }
    // The game's pump for one frame and the dialog's step, then its drawing.
    int32_t Step()
    {
        platform::window::WindowMessage m;
        // All queued window messages reach the text input before the mouse update and the dialog's
        // step.
        while (platform::window::PeekMessage(m, true))
            TheTextInput->HandleMessage(nullptr, m.message, m.wParam, m.lParam);
        TheInput->UpdateMouse();
        if (!dialog)
            return 0;
        // The tables expect 2 when OK accepts, 0 while nothing is decided and in the region 4
        // error cases, and kCancelled on cancel.
        const int32_t r = dialog->Process(amount);
        dialog->Render();
        return r;
    }
    int32_t Key(SDL_Scancode sc, bool down)
    {
        // The key code is derived from the scancode through SDL's current layout, so digit and
        // Return keys carry their usual key codes.
        testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down);
        return Step();
    }
    void Tap(SDL_Scancode sc)
    {
        Key(sc, true);
        Key(sc, false);
    }
    // A click at (dx, dy) of the dialog after the pointer rested there (buttons fade in before
    // they take a click); its answer on the release frame.
    int32_t ClickAt(int32_t dx, int32_t dy)
    {
        // Ten idle frames at the point, then a press frame and a release frame. Only the release
        // frame's answer is returned.
        for (int32_t i = 0; i < 10; ++i)
        {
            QueueMouse(dialog->x + dx, dialog->y + dy, false);
            Step();
        }
        QueueMouse(dialog->x + dx, dialog->y + dy, true);
        Step();
        QueueMouse(dialog->x + dx, dialog->y + dy, false);
        return Step();
    }
    // OK lies at (50, 75) from the dialog's corner.
    int32_t ClickOk() { return ClickAt(50, 75); }

    std::unique_ptr<CMoneyInput> dialog;
    // Reset to 12345 before each case, so an unchanged value shows the dialog sent nothing.
    uint32_t amount = 12345;
};

TEST_F(MoneyInputTest, AmountsTypedAndAccepted)
{
    struct Case
    {
        const char* name;
        int32_t region;
        const char* typed; // through the text entry (regions other than 4)
        SDL_Scancode key;  // region 4: a digit key released this many times
        int32_t presses;
        int32_t result;  // OK's answer
        uint32_t amount; // sent on 2
        std::vector<std::string> printed;
    };
    // The cap is 4000000000: "4000000001" and "4294967296" both come out as exactly the cap rather
    // than wrapping. In region 4, ten or fourteen presses of 9 make OK answer 0, print the type 17
    // error line and leave amount at 12345.
    const Case cases[] = {
        {"empty entry", 7, "", SDL_SCANCODE_UNKNOWN, 0, 2, 0, {}},
        {"plain amount", 7, "1500", SDL_SCANCODE_UNKNOWN, 0, 2, 1500, {}},
        {"the cap", 7, "4000000000", SDL_SCANCODE_UNKNOWN, 0, 2, 4000000000u, {}},
        {"above the cap", 7, "4000000001", SDL_SCANCODE_UNKNOWN, 0, 2, 4000000000u, {}},
        {"two to the 32", 7, "4294967296", SDL_SCANCODE_UNKNOWN, 0, 2, 4000000000u, {}},
        {"region 4 digits", 4, nullptr, SDL_SCANCODE_7, 3, 2, 777, {}},
        {"region 4 ten nines", 4, nullptr, SDL_SCANCODE_9, 10, 0, 12345, {"17:GetMsg Error 468"}},
        {"region 4 stops at ten digits", 4, nullptr, SDL_SCANCODE_9, 14, 0, 12345, {"17:GetMsg Error 468"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The region applies only until the end of this case's loop body.
        ScopedServiceRegion region(c.region);
        printed.clear();
        amount = 12345;
        // The pointer starts away from the buttons, so the previous case's resting position does
        // not carry over.
        MoveMouse(0, 0);
        dialog = std::make_unique<CMoneyInput>();
        EXPECT_EQ(TheInput->textEntryActive, 1);
        EXPECT_EQ(dialog->editing, 1);
        // An empty string pushes nothing, so the "empty entry" case reaches OK with nothing typed.
        if (c.typed && c.typed[0])
            testkit::PushText(c.typed);
        Step();
        for (int32_t i = 0; i < c.presses; ++i)
            Tap(c.key);
        if (c.region == 4)
        {
            // The key buffer holds at most ten digits, so 14 presses still leave 10.
            EXPECT_EQ(std::strlen(dialog->keyBuffer), size_t(std::min(c.presses, 10)));
        }
        // Return must end editing and text entry before OK is clicked.
        Tap(SDL_SCANCODE_RETURN);
        EXPECT_EQ(dialog->editing, 0);
        EXPECT_EQ(TheInput->textEntryActive, 0);
        EXPECT_EQ(ClickOk(), c.result);
        EXPECT_EQ(amount, c.amount);
        // Lines read "type:text" as the print hook formats them.
        EXPECT_EQ(printed, c.printed);
        dialog.reset();
    }
}

TEST_F(MoneyInputTest, CancelCloseAndEditingAgain)
{
    dialog = std::make_unique<CMoneyInput>();
    testkit::PushText("250");
    Step();
    Tap(SDL_SCANCODE_RETURN);
    // A press in the entry field starts editing again; the text typed so far is dropped.
    QueueMouse(dialog->x + 60, dialog->y + 40, true);
    // The press alone answers 0 but already restarts editing and text entry.
    EXPECT_EQ(Step(), 0);
    EXPECT_EQ(dialog->editing, 1);
    EXPECT_EQ(TheInput->textEntryActive, 1);
    QueueMouse(dialog->x + 60, dialog->y + 40, false);
    Step();
    testkit::PushText("9");
    Step();
    // A press outside the field ends editing.
    QueueMouse(dialog->x + 5, dialog->y + 100, true);
    Step();
    QueueMouse(dialog->x + 5, dialog->y + 100, false);
    Step();
    EXPECT_EQ(dialog->editing, 0);
    // Only "9" remains: "250" was dropped when editing restarted.
    EXPECT_EQ(std::string(dialog->entry), "9");
    // Both points answer kCancelled. The second click still finds the dialog, because a cancel
    // does not destroy it here.
    EXPECT_EQ(ClickAt(130, 75), CMoneyInput::kCancelled);
    EXPECT_EQ(ClickAt(180, 10), CMoneyInput::kCancelled);
    EXPECT_EQ(amount, 12345u);
    dialog.reset();
    // Destroying the dialog turns text entry off.
    EXPECT_EQ(TheInput->textEntryActive, 0);
}

TEST_F(MoneyInputTest, EntryReadDigitByDigit)
{
    struct Case
    {
        const char* text;
        bool fits;
        uint32_t amount;
    };
    // The empty text reads as 0 and fits. Leading zeros are skipped, and "123abc" stops at the
    // first non-digit with 123. The 21-digit text must be rejected even though a 64-bit reading
    // would wrap to a small value.
    const Case cases[] = {
        {"", true, 0},
        {"0", true, 0},
        {"4294967295", true, 4294967295u},
        {"4294967296", false, 0},
        {"00000000000000000000042", true, 42},
        {"184467440737095516170", false, 0}, // wraps to a small value in 64 bits
        {"123abc", true, 123},
    };
    for (const Case& c : cases)
    {
        uint32_t value = 0;
        EXPECT_EQ(CMoneyInput::ParseAmount(c.text, value), c.fits) << c.text;
        // The value is checked only when the text fits; after a rejection the test makes no claim
        // on it.
        if (c.fits)
        {
            EXPECT_EQ(value, c.amount) << c.text;
        }
    }
}

TEST_F(MoneyInputTest, TypedTextBoundedIntoTheEntry)
{
    dialog = std::make_unique<CMoneyInput>();
    const std::string committed(45, '1');
    // Committed text comes before the composing text. With 45 committed characters, only four of
    // the composing ones fit, giving 49 in all.
    dialog->TakeTypedText(committed.c_str(), "2222222222");
    EXPECT_EQ(std::string(dialog->entry), committed + "2222");
    // The region is read when the text arrives, not when the dialog is built, so region 4 text
    // goes to keyBuffer instead.
    ScopedServiceRegion region(4);
    dialog->TakeTypedText("12", "34");
    EXPECT_EQ(std::string(dialog->keyBuffer), "1234");
}

} // namespace
