/*
 * Tests a text-entry object by pushing synthetic SDL events through SDL's queue, the input-method
 * layer and the entry's message handler, then checking the stored text, the composition,
 * scrolling, validation and candidate lists. The fixture starts SDL once per suite, resets the
 * global input-method and input state before each test, and attaches a host whose widths are
 * fixed. Each test sets a service region with a scoped object, and a few also set a system code
 * page override. The region decides how text is stored and counted, for example Windows-1252 bytes
 * in region 7 and UTF-8 bytes in region 3. Tests first call CreateWindowAndFocus and then drive
 * the entry with Type, Compose and Key, each of which pumps at once.
 */
#include "engine/CTextInput.h"
#include "platform/ime/Ime.h"
#include "platform/ime/ImeEvents.h"
#include "platform/input/Input.h"
#include "platform/input/InputEvents.h"
#include "platform/text/TextCodec.h"
#include "tests/kit/ScopedInput.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Every byte and every UTF-16 unit is 10 pixels wide.
struct FixedHost : ITextInputHost
{
    // Returned unchanged by GetScreenState; the native-window test sets it to 6, and typing there
    // then depends on the input object's text-field flag.
    int32_t screenState = 1;
    // When true, only digits are accepted: "1a2-3" becomes "123".
    bool securityCode = false;
    int32_t GetScreenState() override { return screenState; }
    bool IsSecurityCodeEntry() override { return securityCode; }
    // Ten pixels per byte, so a field 50 pixels wide holds five single-byte characters.
    int32_t MeasureText(int32_t, const std::string& text) override
    {
        return 10 * static_cast<int32_t>(text.size());
    }
    // Counts UTF-16 units, so a character needing a surrogate pair measures 20.
    int32_t MeasureTextW(int32_t, const std::u16string& text) override
    {
        return 10 * static_cast<int32_t>(text.size());
    }
};

class TextInputTest : public ::testing::Test
{
protected:
    // SDL is started once for the whole suite; every test in it needs the video and event
    // subsystems.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        // Flushing after enabling text input drops events left by an earlier test, so Pump sees
        // only what this test pushes.
        SDL_StartTextInput();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // Both layers keep global state, so they are reset here to keep tests independent.
        ImeResetState();
        InputResetState();
        // The host must be attached before any message arrives, because measuring and the
        // screen-state checks go through it.
        m_text.SetHost(&m_host);
    }
    // What a test pressed and never released is not left for the next one.
    void TearDown() override { InputResetState(); }

    // The window's part: the window is created, then fields take the focus.
    void CreateWindowAndFocus(int32_t maxLength, bool countBytes = true)
    {
        // The create message comes before Clear and Setup, in the same order as a real window
        // being created and then focused.
        m_text.HandleMessage(nullptr, ImeMsg::Create, 0, 0);
        m_text.Clear();
        m_text.Setup(maxLength, 500, countBytes, false);
        m_text.EnableIME(true);
    }

    // SDL events through SDL's own queue, the input-method layer and the window procedure's
    // first call.
    void Pump()
    {
        SDL_Event e;
        // Each SDL event goes to the input layer, which tracks keys such as Shift, and to the
        // input-method layer, which turns it into queued messages.
        while (SDL_PollEvent(&e))
        {
            InputHandleEvent(e);
            ImeHandleEvent(e);
        }
        ImeMessage m;
        // The queued messages are handled in order and only the last result is kept.
        while (ImeTakeMessage(m))
            m_lastResult = m_text.HandleMessage(nullptr, m.message, m.wParam, m.lParam);
    }

    void Type(const char* utf8)
    {
        testkit::PushText(utf8);
        Pump();
    }

    void Compose(const char* utf8, int start, int length)
    {
        testkit::PushComposition(utf8, start, length);
        Pump();
    }

    void Key(SDL_Keycode sym, SDL_Scancode sc, bool down = true)
    {
        testkit::PushKey(sc, sym, down);
        Pump();
    }

    FixedHost m_host;
    // The world's typing rule reads the text-field flag from the input object.
    testkit::ScopedInput m_input;
    CTextInput m_text;
    // Stays -1 until a pumped message has been handled.
    int32_t m_lastResult = -1;
};

TEST_F(TextInputTest, Region7TypesWindows1252WithAnInclusiveLimit)
{
    ScopedServiceRegion region(7);
    CreateWindowAndFocus(6);
    EXPECT_EQ(m_text.GetImeCodePage(), 1252);
    // "Grüße" is seven UTF-8 bytes but five in code page 1252, so one byte of the limit of six is
    // still free.
    Type("Gr\xC3\xBC\xC3\x9F"
         "e"); // "Grüße" in UTF-8
    EXPECT_STREQ(m_text.GetText(), "Gr\xFC\xDF"
                                   "e");
    Type("!?");
    EXPECT_STREQ(m_text.GetText(), "Gr\xFC\xDF"
                                   "e!")
        << "exactly the maximum is accepted, one more is refused";
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_STREQ(m_text.GetText(), "Gr\xFC\xDF");
    // By default the apostrophe is refused; SetAllowAllChars lifts that rule a few lines below.
    Type("'x");
    EXPECT_STREQ(m_text.GetText(), "Gr\xFC\xDFx") << "the apostrophe is refused";
    m_text.SetAllowAllChars(true);
    Type("'");
    EXPECT_STREQ(m_text.GetText(), "Gr\xFC\xDFx'");
    Key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    EXPECT_STREQ(m_text.GetText(), "Gr\xFC\xDFx'") << "control characters are not text";
    EXPECT_EQ(m_lastResult, 1) << "typed characters go on to the window";
}

TEST_F(TextInputTest, CompositionIsShownApartAndThenCommitted)
{
    ScopedServiceRegion region(7);
    CreateWindowAndFocus(10);
    Type("ab");
    Compose("\xC2\xB4", 1, 0); // a dead key shows its accent
    EXPECT_EQ(m_lastResult, 0) << "compositions stay with the text entry";
    EXPECT_STREQ(m_text.GetCompositionText(), "\xB4");
    EXPECT_STREQ(m_text.GetText(), "ab");
    EXPECT_TRUE(m_text.HasText());
    // Building the display text decides how the composition is drawn; for this region it is shown
    // apart from the text.
    m_text.BuildDisplayText(0);
    EXPECT_EQ(m_text.m_compositionApart, 1);
    // SaveLengths keeps this frame's lengths, and HasText still reports text while the saved
    // length is non-zero.
    m_text.SaveLengths();

    Type("\xC3\xA9"); // the input method commits "é"
    EXPECT_STREQ(m_text.GetText(), "ab\xE9");
    EXPECT_STREQ(m_text.GetCompositionText(), "");
    EXPECT_TRUE(m_text.HasText()) << "busy for one more frame after the composition ended";
    m_text.SaveLengths();
    EXPECT_FALSE(m_text.HasText());
}

TEST_F(TextInputTest, CompositionAtTheLimitIsCancelledAndResultsAreCut)
{
    ScopedServiceRegion region(7);
    // "abc" fills the limit of three, so any composition started after it is cancelled.
    CreateWindowAndFocus(3);
    Type("abc");
    Compose("d", 1, 0);
    EXPECT_TRUE(m_text.GetCompositionW().empty());
    EXPECT_TRUE(ImeGetCompositionString().empty()) << "cancelled at the input method too";

    m_text.Clear();
    // Setup is run again after Clear, in the same order CreateWindowAndFocus uses.
    m_text.Setup(3, 500, true, false);
    Type("a");
    // The committed "xyz" would make four bytes, so the result is cut back to "axy".
    Compose("xyz", 3, 0);
    Type("xyz");
    EXPECT_STREQ(m_text.GetText(), "axy") << "a result that makes the text too long is cut back";
}

TEST_F(TextInputTest, SecurityCodeEntryTakesOnlyDigits)
{
    ScopedServiceRegion region(7);
    CreateWindowAndFocus(10);
    m_host.securityCode = true;
    Type("1a2-3");
    EXPECT_STREQ(m_text.GetText(), "123");
}

TEST_F(TextInputTest, ClearEmptiesEverythingAndSetTextIgnoresTheLimit)
{
    ScopedServiceRegion region(7);
    CreateWindowAndFocus(4);
    Type("pass");
    Compose("w", 1, 0);
    m_text.Clear();
    EXPECT_STREQ(m_text.GetText(), "");
    EXPECT_TRUE(m_text.GetCompositionW().empty());
    EXPECT_EQ(m_text.GetScrollOffset(), 0);
    m_text.SetTextF("%s-%d", "longer than four", 42);
    EXPECT_STREQ(m_text.GetText(), "longer than four-42");
}

// A short text lives inside the object's own strings, so its bytes can be looked for there.
bool ObjectHolds(const CTextInput& object, const std::string& bytes)
{
    // Only the object's own bytes are searched, so text kept in heap storage would not be found.
    const char* p = reinterpret_cast<const char*>(&object);
    return std::string(p, sizeof(object)).find(bytes) != std::string::npos;
}

TEST_F(TextInputTest, ClearWipesThePasswordIncludingCharactersTakenBack)
{
    // Region 7 stores single bytes and region 3 stores UTF-16 units, so the wipe is checked for
    // both kinds of storage.
    for (int32_t r : {7, 3})
    {
        ScopedServiceRegion region(r);
        CreateWindowAndFocus(10);
        Type("Kx9QwZr5");
        ASSERT_STREQ(m_text.GetText(), "Kx9QwZr5");
        // Five backspaces take the eight characters down to three.
        for (int i = 0; i < 5; ++i)
            Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
        ASSERT_STREQ(m_text.GetText(), "Kx9"); // the shorter copy leaves "wZr5" behind its end
        m_text.Clear();
        EXPECT_FALSE(ObjectHolds(m_text, "Kx9")) << "region " << r;
        EXPECT_FALSE(ObjectHolds(m_text, "wZr5")) << "region " << r << ": characters taken back";
    }
}

TEST_F(TextInputTest, LongTextScrollsOneCharacterAtATimeAndBack)
{
    ScopedServiceRegion region(7);
    CreateWindowAndFocus(20);
    // Setup with a width of 50 leaves room for five characters of 10 pixels each.
    m_text.Setup(20, 50, true, false); // room for five characters
    Type("abcde");
    m_text.BuildDisplayText(0);
    EXPECT_EQ(m_text.GetScrollOffset(), 0);
    // Six characters overflow the five-character width, so the view scrolls by one and shows
    // "bcdef".
    Type("f");
    m_text.BuildDisplayText(0);
    EXPECT_EQ(m_text.GetScrollOffset(), 1);
    EXPECT_STREQ(m_text.GetVisibleText(), "bcdef");
    // With eight characters the offset becomes 3; after four backspaces "abcd" fits and the offset
    // returns to 0.
    Type("gh");
    m_text.BuildDisplayText(0);
    EXPECT_EQ(m_text.GetScrollOffset(), 3);
    for (int i = 0; i < 4; ++i)
        Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    m_text.BuildDisplayText(0);
    EXPECT_EQ(m_text.GetScrollOffset(), 0);
    EXPECT_STREQ(m_text.GetVisibleText(), "abcd");
}

TEST_F(TextInputTest, JapaneseCompositionScrollsItsTargetClauseIntoView)
{
    ScopedServiceRegion region(7);
    CreateWindowAndFocus(20);
    // The layout change becomes a message only when Pump runs, and the entry then switches to code
    // page 932.
    ImeSetKeyboardLayout(0x04110411);
    Pump();
    EXPECT_EQ(m_text.GetImeCodePage(), 932);
    m_text.Setup(20, 50, true, false); // room for five bytes
    Type("ab");
    Compose("\xE3\x81\x8B\xE3\x81\xAA", 0, 2); // two characters, both the target clause
    m_text.BuildDisplayText(0);
    EXPECT_EQ(m_text.m_compositionApart, 0) << "Japanese is drawn inline";
    EXPECT_EQ(m_text.GetScrollOffset(), 1) << "the clause end did not fit: one character scrolled away";
    EXPECT_STREQ(m_text.GetVisibleText(), "b");
    EXPECT_EQ(m_text.GetCompositionAttr(1), ImeAttrTargetConverted);
    // Two bytes of "ab" plus two characters of two bytes each in code page 932 make six bytes.
    EXPECT_EQ(m_text.GetLength(true, true), 6);
}

TEST_F(TextInputTest, Region3StoresUtf16AndCountsUtf8Bytes)
{
    ScopedServiceRegion region(3);
    CreateWindowAndFocus(5);
    // The limit of five counts UTF-8 bytes: "Việ" takes exactly five.
    Type("Vi\xE1\xBB\x87t"); // "Việt": 6 bytes of UTF-8
    EXPECT_STREQ(m_text.GetText(), "Vi\xE1\xBB\x87") << "the t would make six bytes";
    // One backspace removes all three bytes of "ệ".
    Key(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE);
    EXPECT_STREQ(m_text.GetText(), "Vi");
    Type("\xC3\x9F"); // ß is not a Vietnamese letter
    EXPECT_STREQ(m_text.GetText(), "Vi");
    // Messages sent straight to the handler bypass the event pump; unit 27 below is refused while
    // 0x01 is kept.
    m_text.HandleMessage(nullptr, ImeMsg::Char, 0x01, 1);
    EXPECT_STREQ(m_text.GetText(), "Vi\x01") << "control units other than the five are taken";
    m_text.HandleMessage(nullptr, ImeMsg::Char, 27, 1);
    EXPECT_STREQ(m_text.GetText(), "Vi\x01");
    EXPECT_STREQ(m_text.GetCompositionText(), "");
    // A committed input-method result is typed in as well.
    Compose("a", 1, 0);
    // The committed "à" adds two UTF-8 bytes, making five bytes in all.
    Type("\xC3\xA0"); // à
    EXPECT_STREQ(m_text.GetText(), "Vi\x01\xC3\xA0");
}

TEST_F(TextInputTest, Region3ShiftInsertPastesUpToTheLimitSkippingRefusedUnits)
{
    ScopedServiceRegion region(3);
    CreateWindowAndFocus(5);
    // "ß" is refused and the limit of five bytes stops the paste after "e", giving "abcde".
    ASSERT_TRUE(ImeSetClipboardText(u"ab\u00DFcdefg"));
    m_text.HandleMessage(nullptr, ImeMsg::KeyDown, ImeVkInsert, 0);
    EXPECT_STREQ(m_text.GetText(), "") << "Insert without Shift does nothing";
    Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT);
    // The handled paste returns 0.
    EXPECT_EQ(m_text.HandleMessage(nullptr, ImeMsg::KeyDown, ImeVkInsert, 0), 0);
    EXPECT_STREQ(m_text.GetText(), "abcde");
    Key(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, false);
}

TEST_F(TextInputTest, Region1RefusesAllButLettersAndDigitsAndKeepsALoneLeadByte)
{
    ScopedServiceRegion region(1);
    // Region 1 is tested with code page 949; the override is global, so it is reset at the end of
    // the test.
    platform::text::SetSystemCodePageOverride(949);
    CreateWindowAndFocus(3);
    // In this region the space and the hyphen are refused; only letters and digits get through.
    for (uint8_t c : {'a', ' ', '-', 'b'})
        m_text.HandleMessage(nullptr, ImeMsg::Char, c, 1);
    EXPECT_STREQ(m_text.GetText(), "ab");
    m_text.SetAllowAllChars(true);
    // 0xB0 is a lead byte in code page 949 and fits as the third byte; its follower 0xA1 would be
    // a fourth, so it is refused and the lead byte stays alone.
    m_text.HandleMessage(nullptr, ImeMsg::Char, 0xB0, 1); // the lead byte fits, its follower not
    m_text.HandleMessage(nullptr, ImeMsg::Char, 0xA1, 1);
    EXPECT_STREQ(m_text.GetText(), "ab\xB0");
    // A backspace removes the lone lead byte.
    m_text.HandleMessage(nullptr, ImeMsg::Char, 8, 1);
    EXPECT_STREQ(m_text.GetText(), "ab");
    platform::text::SetSystemCodePageOverride(0);
}

TEST_F(TextInputTest, NativeWindowRegionsDropTypingInTheWorldWithoutAField)
{
    ScopedServiceRegion region(5);
    CreateWindowAndFocus(10);
    m_host.screenState = 6;
    TheInput->textEntryActive = 0;
    // In screen state 6 with the text-field flag clear, a typed character is dropped and 0 is
    // returned; with the flag set it is taken and 1 is returned.
    EXPECT_EQ(m_text.HandleMessage(nullptr, ImeMsg::Char, 'a', 1), 0);
    EXPECT_STREQ(m_text.GetText(), "");
    TheInput->textEntryActive = 1;
    EXPECT_EQ(m_text.HandleMessage(nullptr, ImeMsg::Char, 'a', 1), 1);
    EXPECT_STREQ(m_text.GetText(), "a");
    TheInput->textEntryActive = 0;
    // A composition start still returns 1 while the flag is clear.
    EXPECT_EQ(m_text.HandleMessage(nullptr, ImeMsg::ImeStartComposition, 0, 0), 1);
}

TEST_F(TextInputTest, LanguageTablesAndCandidateLists)
{
    struct Case
    {
        uint16_t lang;
        int32_t codePage;
    } cases[] = {{0x0409, 1252}, {0x0412, 949},  {0x0411, 932},  {0x0804, 936},
                 {0x0404, 950},  {0x0C04, 1252}, {0x0419, 1252}, {0x0405, 1250},
                 {0x041F, 1254}, {0x042A, 1258}, {0x041E, 874},  {0x0401, 1256}};
    for (const Case& c : cases)
        EXPECT_EQ(CTextInput::CodePageFromLangId(c.lang), c.codePage) << std::hex << c.lang;

    ScopedServiceRegion region(7);
    CreateWindowAndFocus(10);
    ImeCandidateList list;
    list.candidates = {u"one", u"two", u"three"};
    list.selection = 2;
    list.pageSize = 2;
    ImeSetCandidateList(&list);
    ImeSetKeyboardLayout(0x04120412); // Korean: no candidate list is ever shown
    Pump();
    // 18 is 0x12, the primary-language part of 0x0412.
    EXPECT_EQ(m_text.GetPrimaryLanguage(), 18);
    m_text.HandleMessage(nullptr, ImeMsg::ImeNotify, ImeNotifyOpenCandidate, 0);
    // For Korean the candidate count stays 0, and afterwards the input-method layer no longer
    // reports a list.
    EXPECT_EQ(m_text.GetCandidateCount(), 0);
    EXPECT_FALSE(ImeGetCandidateList(list));

    ImeSetCandidateList(&list);
    ImeSetKeyboardLayout(0x04110411); // Japanese
    Pump();
    m_text.HandleMessage(nullptr, ImeMsg::ImeNotify, ImeNotifyOpenCandidate, 0);
    EXPECT_EQ(m_text.GetCandidateCount(), 3);
    EXPECT_EQ(m_text.GetCandidateSelection(), 2);
    EXPECT_EQ(std::u16string(m_text.GetCandidate(1)), u"two");
    // Index 3 is past the three candidates, so nullptr comes back.
    EXPECT_EQ(m_text.GetCandidate(3), nullptr);
    // With selection 2 and a page size of 2, syncing moves the page start to 2.
    m_text.SyncCandidatePage();
    ImeGetCandidateList(list);
    EXPECT_EQ(list.pageStart, 2u);
    m_text.HandleMessage(nullptr, ImeMsg::ImeNotify, ImeNotifyCloseCandidate, 0);
    EXPECT_EQ(m_text.GetCandidateCount(), 0);

    ImeSetKeyboardLayout(0x08040804); // Chinese without a known input method
    Pump();
    ImeSetCandidateList(&list);
    m_text.HandleMessage(nullptr, ImeMsg::ImeNotify, ImeNotifyOpenCandidate, 0);
    // With this Chinese layout the selection reads -1 and the candidates are marked vertical.
    EXPECT_EQ(m_text.GetCandidateSelection(), -1);
    EXPECT_EQ(m_text.m_verticalCandidates, 1);
}

TEST_F(TextInputTest, ValidateTextByRegion)
{
    struct Case
    {
        int32_t region;
        const char* text;
        bool lettersDigitsOnly;
        bool valid;
    } cases[] = {
        {7, "Abc_1.2-x y", false, true},
        {7,
         "M\xFC"
         "ller",
         false, true},
        {7, "caf\xE9", false, false},
        {7, "", false, true},
        {7, "Ab1", true, true},
        {7, "Ab 1", true, false},
        {6,
         "M\xFC"
         "ller",
         false, false},
        {11, "\xC0\xA8-9", false, true},
        {11, "abc", false, false},
        {3, "Vi\xE1\xBB\x87t", false, true},
        {3, "\xC3\x9F", false, false},
        {3, "a b", false, false},
        {1,
         "\xB0\xA1"
         "a",
         false, true},
        {1, "\xA1\xA1", false, false},
        {5, "\xA4\x40", false, true},
        {5, "\xC7\x40", false, false},
    };
    for (const Case& c : cases)
    {
        ScopedServiceRegion region(c.region);
        // Only region 1 needs code page 949; the other regions clear the override to 0.
        platform::text::SetSystemCodePageOverride(c.region == 1 ? 949 : 0);
        EXPECT_EQ(m_text.ValidateText(c.text, c.lettersDigitsOnly), c.valid) << c.region << " " << c.text;
    }
    platform::text::SetSystemCodePageOverride(0);
    // A null pointer is never valid text.
    EXPECT_FALSE(m_text.ValidateText(nullptr, false));
}

} // namespace
