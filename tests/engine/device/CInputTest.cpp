/*
 * Tests the SDL-backed input layer by pushing real SDL events and reading back the per-frame state
 * that CInput builds from them. Pump drains SDL's queue into InputHandleEvent, and only then does
 * UpdateMouse turn the layer's state into keyboard and mouse records with pressed, held, released
 * and idle edges. Events must be pushed before the Frame that is meant to see them. The layer's
 * state outlives each CInput object, so it is reset before and after every test. The same events
 * also feed text attribution, key messages for the input method, cursor pinning and clipping.
 */
#include "engine/CInput.h"
#include "platform/ime/Ime.h"
#include "platform/ime/ImeEvents.h"
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/VirtualKeys.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SdlInputEvents.h"
#include "tests/kit/StateQueries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace
{

// Events go through SDL's own queue (offscreen video driver) and reach the input layer the way
// the window's pump hands them over.
class InputTest : public ::testing::Test
{
protected:
    // SDL is started once per suite because every event is pushed into and polled from SDL's own
    // queue.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        // Events left over from the previous test are drained first so they cannot reach this
        // test's state.
        Pump();
        InputResetState();
    }
    // What a test pressed and never released is not left for the next one.
    void TearDown() override { InputResetState(); }

    void Pump()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            InputHandleEvent(e);
    }

    // The key event carries both the scancode and the keycode SDL maps it to under the current
    // layout.
    void Key(SDL_Scancode sc, bool down) { testkit::PushKey(sc, SDL_GetKeyFromScancode(sc), down); }
    void Button(uint8_t button, bool down, int x = 10, int y = 10)
    {
        testkit::PushMouseButton(button, down, x, y);
    }
    void Motion(int x, int y, int dx, int dy) { testkit::PushMouseMotion(x, y, dx, dy); }
    void Wheel(int y) { testkit::PushMouseWheel(y); }

    // One game frame: all queued events reach the input layer, then UpdateMouse builds the new
    // records. Key and button edges in these tests change only on this call.
    void Frame(CInput& input)
    {
        Pump();
        input.UpdateMouse();
    }
};

TEST_F(InputTest, ScancodesMapToKeyCodes)
{
    struct Case
    {
        SDL_Scancode sc;
        uint8_t code;
    } cases[] = {{SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_A, 0x1E},      {SDL_SCANCODE_W, 0x11},
                 {SDL_SCANCODE_0, 0x0B},      {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_KP_ENTER, 0x9C},
                 {SDL_SCANCODE_RCTRL, 0x9D},  {SDL_SCANCODE_UP, 0xC8},     {SDL_SCANCODE_F12, 0x58},
                 {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_RALT, 0xB8},   {SDL_SCANCODE_DELETE, 0xD3}};
    // Scancodes map to one-byte key codes, and anything outside SDL's range, such as -1 or
    // SDL_NUM_SCANCODES, maps to 0.
    for (const Case& c : cases)
        EXPECT_EQ(KeyCodeFromScancode(c.sc), c.code) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(KeyCodeFromScancode(-1), 0);
    EXPECT_EQ(KeyCodeFromScancode(SDL_NUM_SCANCODES), 0);
}

// A key reads pressed on the first frame it is down, down but not pressed while held, released on
// the frame it goes up, and neither one frame later.
TEST_F(InputTest, KeyMovesThroughPressedHeldReleasedIdle)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    SKeyboard* kb = input.Keyboard();
    ASSERT_NE(kb, nullptr);
    const uint8_t w = KeyCode::W;

    Frame(input);
    EXPECT_FALSE(kb->IsKeyDown(w));

    Key(SDL_SCANCODE_W, true);
    Frame(input);
    EXPECT_TRUE(kb->IsKeyDown(w));
    EXPECT_TRUE(kb->IsKeyPressed(w));
    EXPECT_FALSE(kb->IsKeyReleased(w));

    for (int i = 0; i < 3; ++i)
    {
        Frame(input);
        EXPECT_TRUE(kb->IsKeyDown(w));
        EXPECT_FALSE(kb->IsKeyPressed(w)) << "held, poll " << i;
    }

    Key(SDL_SCANCODE_W, false);
    Frame(input);
    EXPECT_FALSE(kb->IsKeyDown(w));
    EXPECT_TRUE(kb->IsKeyReleased(w));

    Frame(input);
    EXPECT_FALSE(kb->IsKeyReleased(w));
    EXPECT_FALSE(kb->IsKeyPressed(w));
}

TEST_F(InputTest, SecondPollInOneFrameEndsThePressEdge)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    Key(SDL_SCANCODE_SPACE, true);
    Frame(input);
    EXPECT_TRUE(input.Keyboard()->IsKeyPressed(KeyCode::Space));
    // A second Poll in the same frame makes the current state also the previous one. The press
    // edge ends even though the key is still down.
    ASSERT_TRUE(input.Keyboard()->Poll());
    EXPECT_FALSE(input.Keyboard()->IsKeyPressed(KeyCode::Space));
    EXPECT_TRUE(input.Keyboard()->IsKeyDown(KeyCode::Space));
}

TEST_F(InputTest, MouseButtonsTakeFourStates)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    // The pointer is placed inside the screen first, since a pointer outside the bounds reads
    // every button as idle.
    Motion(100, 100, 0, 0);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Idle);

    Button(SDL_BUTTON_LEFT, true, 100, 100);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Pressed);
    EXPECT_EQ(input.GetPrevLeftState(), CInput::Idle);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Held);
    Button(SDL_BUTTON_LEFT, false, 100, 100);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Released);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Idle);

    // Middle and the side button are read from the mouse records directly.
    Button(SDL_BUTTON_MIDDLE, true);
    Button(SDL_BUTTON_X1, true);
    Frame(input);
    // Index 2 of buttons is the middle button and index 3 the first side button; bit 0x80 marks a
    // button that is down.
    EXPECT_TRUE(input.Mouse()->Current().buttons[2] & 0x80);
    EXPECT_FALSE(input.Mouse()->Previous().buttons[2] & 0x80);
    EXPECT_TRUE(input.Mouse()->Current().buttons[3] & 0x80);
}

// A press and its release between two polls (a quick tap, a synthetic click) count as a press in the
// next frame and a release in the one after; the state tables stay as they are.
TEST_F(InputTest, TapsBetweenTwoPollsCountForOneFrame)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    Motion(100, 100, 0, 0);
    Frame(input);
    SKeyboard* kb = input.Keyboard();

    // Each down is followed by its up before the same Frame. The layer keeps the press for the
    // next frame and gives the release one frame later, instead of letting the pair cancel out.
    Key(SDL_SCANCODE_TAB, true);
    Key(SDL_SCANCODE_TAB, false);
    Button(SDL_BUTTON_LEFT, true, 100, 100);
    Button(SDL_BUTTON_LEFT, false, 100, 100);
    Button(SDL_BUTTON_MIDDLE, true, 100, 100);
    Button(SDL_BUTTON_MIDDLE, false, 100, 100);
    Frame(input);
    EXPECT_TRUE(kb->IsKeyPressed(KeyCode::Tab));
    EXPECT_TRUE(kb->IsKeyDown(KeyCode::Tab));
    EXPECT_EQ(input.GetLeftState(), CInput::Pressed);
    EXPECT_TRUE(input.Mouse()->Current().buttons[2] & 0x80);
    EXPECT_FALSE(input.Mouse()->Previous().buttons[2] & 0x80);

    Frame(input);
    EXPECT_TRUE(kb->IsKeyReleased(KeyCode::Tab));
    EXPECT_EQ(input.GetLeftState(), CInput::Released);
    EXPECT_FALSE(input.Mouse()->Current().buttons[2] & 0x80);

    Frame(input);
    EXPECT_FALSE(kb->IsKeyReleased(KeyCode::Tab));
    EXPECT_EQ(input.GetLeftState(), CInput::Idle);
}

// Deltas add up within a frame: x 5 + 2 = 7 and y -3 + 4 = 1. Two wheel steps of 1 give z 240, the
// position is the last motion's 12,14, and the next quiet frame reads zero deltas.
TEST_F(InputTest, MotionAndWheelAreRelativeToThePreviousRead)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    Motion(10, 10, 5, -3);
    Motion(12, 14, 2, 4);
    Wheel(1);
    Wheel(1);
    Frame(input);
    EXPECT_EQ(input.Mouse()->Current().x, 7);
    EXPECT_EQ(input.Mouse()->Current().y, 1);
    EXPECT_EQ(input.Mouse()->Current().z, 240);
    EXPECT_EQ(input.GetMouseX(), 12);
    EXPECT_EQ(input.GetMouseY(), 14);
    Frame(input);
    EXPECT_EQ(input.Mouse()->Current().x, 0);
    EXPECT_EQ(input.Mouse()->Current().z, 0);
}

// With invertMouse, the physical right button reads as the left state and the physical left as the
// right. Only the right state hides the cursor for a drag.
TEST_F(InputTest, InvertedButtonsSwapPrimaryAndSecondary)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    InputScreenInfo info;
    info.invertMouse = true;
    input.SetScreenInfo(info);
    Motion(50, 50, 0, 0);
    Frame(input);
    Button(SDL_BUTTON_RIGHT, true, 50, 50);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Pressed);
    EXPECT_EQ(input.GetRightState(), CInput::Idle);
    EXPECT_TRUE(InputIsCursorShown());

    Button(SDL_BUTTON_LEFT, true, 50, 50);
    Frame(input);
    EXPECT_EQ(input.GetRightState(), CInput::Pressed);
    EXPECT_FALSE(InputIsCursorShown()) << "the physical left button starts the drag";
    Button(SDL_BUTTON_LEFT, false, 50, 50);
    Frame(input);
    EXPECT_EQ(input.GetRightState(), CInput::Released);
    EXPECT_TRUE(InputIsCursorShown());
}

// The back buffer is twice the client area, so positions and drag deltas are doubled: client
// 100,50 reads as 200,100, and a move of 10,-5 reads as 20,-10. While the right button is held,
// the cursor is warped back to the press point and the stored position does not change.
TEST_F(InputTest, DragPinsTheCursorAndReportsMotionInBackBufferPixels)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    InputScreenInfo info;
    info.screenWidth = 1024;
    info.screenHeight = 768;
    info.clientWidth = 512; // the client area is half the back buffer
    info.clientHeight = 384;
    input.SetScreenInfo(info);

    Motion(100, 50, 0, 0);
    Frame(input);
    EXPECT_EQ(input.GetMouseX(), 200);
    EXPECT_EQ(input.GetMouseY(), 100);

    Button(SDL_BUTTON_RIGHT, true, 100, 50);
    Frame(input);
    EXPECT_EQ(input.GetRightState(), CInput::Pressed);
    EXPECT_FALSE(InputIsCursorShown());

    Motion(110, 45, 10, -5);
    Frame(input);
    EXPECT_EQ(input.dragDelta.dx, 20);
    EXPECT_EQ(input.dragDelta.dy, -10);
    EXPECT_EQ(input.GetMouseX(), 200) << "the stored position does not move during a drag";
    int32_t cx, cy;
    InputGetCursorPos(cx, cy);
    InputScreenToClient(cx, cy);
    EXPECT_EQ(cx, 100);
    EXPECT_EQ(cy, 50);

    Button(SDL_BUTTON_RIGHT, false, 100, 50);
    Frame(input);
    EXPECT_EQ(input.GetRightState(), CInput::Released);
    EXPECT_TRUE(InputIsCursorShown());
    EXPECT_EQ(input.GetMouseX(), 200);
}

// A pointer past the display reads x at the bound and every button as idle, even one still held.
// Coming back inside gives the held left button a fresh press edge.
TEST_F(InputTest, PointerOutsideTheBoundsReadsIdleAndPressesAgainOnReturn)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    InputScreenInfo info;
    info.displayWidth = 1024;
    info.displayHeight = 768;
    input.SetScreenInfo(info);

    Motion(1024, 100, 0, 0); // one past the last column is inside
    Button(SDL_BUTTON_LEFT, true, 1024, 100);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Pressed);
    Motion(1100, 100, 76, 0);
    Frame(input);
    EXPECT_EQ(input.GetMouseX(), 1024);
    EXPECT_EQ(input.GetLeftState(), CInput::Idle);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Idle);
    Motion(500, 100, -600, 0);
    Frame(input);
    EXPECT_EQ(input.GetLeftState(), CInput::Pressed);

    // Below the bottom: y stays beyond the bound unless full screen with feature 12.
    Motion(500, 900, 0, 0);
    Frame(input);
    EXPECT_EQ(input.GetMouseY(), 900);
    EXPECT_EQ(input.GetLeftState(), CInput::Idle);

    // The flag value and full screen must both be set before y is clamped to 768. Neither one
    // alone is enough, as the 900 reading above shows.
    testkit::FakeGlobalDefine features{12};
    input.SetGlobalDefine(&features);
    info.fullScreen = true;
    input.SetScreenInfo(info);
    Frame(input);
    EXPECT_EQ(input.GetMouseY(), 768);
    // The pointer to the local features object is taken back before the test ends.
    input.SetGlobalDefine(nullptr);
}

TEST_F(InputTest, LostFocusReadsAllUpAndResumesByItself)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    Key(SDL_SCANCODE_A, true);
    Frame(input);
    EXPECT_TRUE(input.Keyboard()->IsKeyDown(KeyCode::A));

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    InputHandleEvent(e);
    // UpdateMouse is called without a Pump because the focus event has already been handled
    // directly.
    input.UpdateMouse();
    EXPECT_FALSE(input.Mouse()->Poll()) << "a device in the background cannot be read";

    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    InputHandleEvent(e);
    // After focus returns, A reads up without any release event, and the next press of A is a new
    // press edge.
    Frame(input);
    EXPECT_FALSE(input.Keyboard()->IsKeyDown(KeyCode::A)) << "keys read up after the focus came back";
    Key(SDL_SCANCODE_A, true);
    Frame(input);
    EXPECT_TRUE(input.Keyboard()->IsKeyPressed(KeyCode::A));
}

// A key whose press typed into a text field is the field's, not a hot key's, from the frame that
// reads its text until the frame after the one that reads it up, even when the frame's Enter closes
// the field before the hot keys run; the keyboard itself still reports it.
TEST_F(InputTest, KeysThatTypedIntoAFieldStayTheFieldsUntilTheFrameAfterTheirRelease)
{
    CInput input;
    ASSERT_TRUE(input.Init());
    SKeyboard* kb = input.Keyboard();
    const uint8_t m = KeyCodeFromScancode(SDL_SCANCODE_M);
    Frame(input);

    // A tap inside one slow frame whose Enter closes the line.
    input.textEntryActive = 1;
    Key(SDL_SCANCODE_M, true);
    testkit::PushText("m");
    Key(SDL_SCANCODE_M, false);
    Frame(input);
    input.textEntryActive = 0;
    EXPECT_TRUE(kb->IsKeyPressed(m));
    EXPECT_TRUE(input.KeyTypedIntoField(m)) << "the frame of the tap";
    Frame(input);
    EXPECT_TRUE(kb->IsKeyReleased(m));
    EXPECT_TRUE(input.KeyTypedIntoField(m)) << "the frame of its release";
    Frame(input);
    EXPECT_FALSE(input.KeyTypedIntoField(m)) << "the frame after its release";

    // Pressed again with no field: a hot key, though its text still comes.
    Key(SDL_SCANCODE_M, true);
    testkit::PushText("m");
    Key(SDL_SCANCODE_M, false);
    Frame(input);
    EXPECT_TRUE(kb->IsKeyPressed(m));
    EXPECT_FALSE(input.KeyTypedIntoField(m));

    // Held on after the line closed: the field's while held, and in the frame of its release.
    input.textEntryActive = 1;
    Key(SDL_SCANCODE_W, true);
    testkit::PushText("w");
    Frame(input);
    input.textEntryActive = 0;
    // W typed into the field while it was open, so it stays the field's on every held frame after
    // the line closed.
    for (int i = 0; i < 3; ++i)
    {
        Frame(input);
        EXPECT_TRUE(kb->IsKeyDown(KeyCode::W));
        EXPECT_TRUE(input.KeyTypedIntoField(KeyCode::W)) << "held, frame " << i;
    }
    Key(SDL_SCANCODE_W, false);
    Frame(input);
    EXPECT_TRUE(input.KeyTypedIntoField(KeyCode::W));
    Frame(input);
    EXPECT_FALSE(input.KeyTypedIntoField(KeyCode::W));
}

// Text is put down to the key that typed it: the key held down that went down last, when it types
// text. Modifiers leave it so; a key that types nothing, or the key's release, ends it.
TEST_F(InputTest, TextIsPutDownToTheKeyThatTypedIt)
{
    struct Step
    {
        enum Kind
        {
            Down,
            Up,
            Text,
            Composition
        } kind;
        SDL_Scancode scancode;
        const char* text;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        std::vector<SDL_Scancode> typed;
    };
    const Case cases[] = {
        {"letters in a row",
         {{Step::Down, SDL_SCANCODE_H, ""},
          {Step::Text, {}, "h"},
          {Step::Up, SDL_SCANCODE_H, ""},
          {Step::Down, SDL_SCANCODE_I, ""},
          {Step::Text, {}, "i"},
          {Step::Up, SDL_SCANCODE_I, ""}},
         {SDL_SCANCODE_H, SDL_SCANCODE_I}},
        {"Shift and a letter",
         {{Step::Down, SDL_SCANCODE_LSHIFT, ""},
          {Step::Down, SDL_SCANCODE_G, ""},
          {Step::Down, SDL_SCANCODE_RSHIFT, ""},
          {Step::Text, {}, "G"}},
         {SDL_SCANCODE_G}},
        {"the space bar",
         {{Step::Down, SDL_SCANCODE_SPACE, ""}, {Step::Text, {}, " "}},
         {SDL_SCANCODE_SPACE}},
        {"the input method's composition",
         {{Step::Down, SDL_SCANCODE_K, ""}, {Step::Composition, {}, "\xe3\x85\x8e"}},
         {SDL_SCANCODE_K}},
        {"Enter between a letter and its text",
         {{Step::Down, SDL_SCANCODE_B, ""}, {Step::Down, SDL_SCANCODE_RETURN, ""}, {Step::Text, {}, "b"}},
         {}},
        {"text after the letter's release",
         {{Step::Down, SDL_SCANCODE_T, ""}, {Step::Up, SDL_SCANCODE_T, ""}, {Step::Text, {}, "t"}},
         {}},
        {"a letter that typed nothing",
         {{Step::Down, SDL_SCANCODE_I, ""}, {Step::Up, SDL_SCANCODE_I, ""}},
         {}},
    };
    // Each case starts from a reset state and pumps its events without a frame. InputTakeTypedKeys
    // then returns one flag per key code and clears them, which is why the second take is all
    // false.
    for (const Case& c : cases)
    {
        InputResetState();
        for (const Step& step : c.steps)
            switch (step.kind)
            {
            case Step::Down:
            case Step::Up:
                Key(step.scancode, step.kind == Step::Down);
                break;
            case Step::Text:
                testkit::PushText(step.text);
                break;
            case Step::Composition:
                testkit::PushComposition(step.text, 1, 0);
                break;
            }
        Pump();
        const std::array<bool, kInputKeyboardStateSize> typed = InputTakeTypedKeys();
        std::vector<uint8_t> codes, expected;
        for (size_t code = 0; code < typed.size(); ++code)
            if (typed[code])
                codes.push_back(uint8_t(code));
        for (const SDL_Scancode sc : c.typed)
            expected.push_back(KeyCodeFromScancode(sc));
        // The scan of the flag array yields codes in ascending order, so the expected list is
        // sorted to match.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(codes, expected) << c.name;
        const std::array<bool, kInputKeyboardStateSize> again = InputTakeTypedKeys();
        EXPECT_EQ(std::count(again.begin(), again.end(), true), 0) << c.name << ": taken once";
    }
}

// ImeHandleEvent turns key events into message records, and ImeTakeMessage hands them out in
// order. lParam carries a count of 1 in its low bits and the scancode from bit 16. A repeat sets
// bit 30 and a key-up sets bits 30 and 31. Alt held turns the down into SysKeyDown, and Backspace
// adds a Char message of 8 after its KeyDown.
TEST_F(InputTest, KeysBecomeKeyMessagesWithVirtualKeys)
{
    ImeResetState();
    auto send = [](SDL_EventType type, SDL_Keycode sym, SDL_Scancode sc, uint16_t mod, uint8_t repeat)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        ImeHandleEvent(e);
    };
    send(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0, 0);
    send(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, 0, 1);
    send(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, 0, 0);
    send(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_LALT, 0);
    send(SDL_KEYDOWN, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 0);
    struct Want
    {
        uint32_t message;
        uint64_t wParam;
        int64_t lParam;
    } want[] = {
        {ImeMsg::KeyDown, 'A', 1 | (SDL_SCANCODE_A << 16)},
        {ImeMsg::KeyDown, 'A', 1 | (SDL_SCANCODE_A << 16) | (int64_t(1) << 30)},
        {ImeMsg::KeyUp, 'A', 1 | (SDL_SCANCODE_A << 16) | (int64_t(3) << 30)},
        {ImeMsg::SysKeyDown, 0x73, 1 | (SDL_SCANCODE_F4 << 16)},
        {ImeMsg::KeyDown, VirtualKey::Back, 1 | (SDL_SCANCODE_BACKSPACE << 16)},
        {ImeMsg::Char, 8, 1},
    };
    for (const Want& w : want)
    {
        ImeMessage m{};
        ASSERT_TRUE(ImeTakeMessage(m));
        EXPECT_EQ(m.message, w.message);
        EXPECT_EQ(m.wParam, w.wParam);
        EXPECT_EQ(m.lParam, w.lParam);
    }
    ImeMessage m{};
    EXPECT_FALSE(ImeTakeMessage(m));
    EXPECT_EQ(VirtualKeyFromSdl(SDLK_INSERT, SDL_SCANCODE_INSERT), VirtualKey::Insert);
    EXPECT_EQ(VirtualKeyFromSdl(SDLK_KP_5, SDL_SCANCODE_KP_5), 0x65u);
    // When the keycode is not a Latin letter, the letter is taken from the scancode's position.
    EXPECT_EQ(VirtualKeyFromSdl(0x430, SDL_SCANCODE_F), 'F') << "a Cyrillic layout's letter goes by position";
}

// In a real window the cursor is warped back to the press point each frame, and that warp produces
// motion events of its own. Each frame must still read exactly the hand's 10 pixels, neither 0 nor
// 20. After the release the position is back at 300.
TEST_F(InputTest, DragInARealWindowIgnoresTheMotionOfItsOwnWarp)
{
    SDL_Window* window = SDL_CreateWindow("input", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    InputSetWindow(window);
    CInput input;
    ASSERT_TRUE(input.Init());
    InputScreenInfo info;
    info.screenWidth = info.clientWidth = info.displayWidth = 640;
    info.screenHeight = info.clientHeight = info.displayHeight = 480;
    input.SetScreenInfo(info);

    Motion(300, 200, 0, 0);
    Frame(input);
    Button(SDL_BUTTON_RIGHT, true, 300, 200);
    Frame(input);
    for (int i = 1; i <= 3; ++i)
    {
        Motion(310, 200, 10, 0); // the hand moves 10 pixels, the cursor is pinned back each frame
        Frame(input);
        EXPECT_EQ(input.dragDelta.dx, 10) << "frame " << i;
        EXPECT_EQ(input.Mouse()->Current().x, 10) << "the warp back is no motion of the mouse";
    }
    Button(SDL_BUTTON_RIGHT, false, 300, 200);
    Frame(input);
    EXPECT_EQ(input.GetMouseX(), 300);
    InputSetWindow(nullptr);
    SDL_DestroyWindow(window);
}

TEST_F(InputTest, ClipKeepsTheCursorInside)
{
    // With the clip rect 10,20 to 110,120, a move to 500,5 lands at 109,20: the right edge is one
    // past the last column and the top is inside.
    InputRect r{10, 20, 110, 120};
    InputClipCursor(&r);
    Motion(500, 5, 0, 0);
    Pump();
    int32_t x, y;
    InputGetCursorPos(x, y);
    InputScreenToClient(x, y);
    EXPECT_EQ(x, 109);
    EXPECT_EQ(y, 20);
    InputClipCursor(nullptr);
    InputRect out;
    // After the clip is cleared, there is no clip rect to read.
    EXPECT_FALSE(InputGetClipRect(out));
}

} // namespace
