#pragma once

#include "engine/CTextInput.h"
#include "engine/SDirectInput.h"

#include <array>
#include <cstdint>
#include <memory>

class IGlobalDefine;

// Motion of a secondary-button drag in screen pixels, written each frame while that button is held.
struct DragDelta
{
    int32_t dx;
    int32_t dy;
};

// The engine's own text holder; the input object keeps one and nothing else uses it.
class STextIME
{
public:
    STextIME();
    virtual ~STextIME();
    void Reset();
    int32_t GetLimit() const { return m_limit; }

private:
    char m_text[1024];
    int32_t m_counters[5];
    void* m_window = nullptr;
    uint8_t m_flag = 0;
    int32_t m_unreadTen = 10; // the m_unread* values are kept from construction; nothing reads them
    int32_t m_resetValue = 0;
    int32_t m_limit = 20;
    int32_t m_unreadZero = 0;
    int32_t m_unreadOne = 1;
    std::unique_ptr<char[]> m_heap;
};

// Sizes and settings the input object reads; the application shell keeps them current.
struct InputScreenInfo
{
    int32_t screenWidth = 1024; // back buffer
    int32_t screenHeight = 768;
    int32_t clientWidth = 1024; // window client area
    int32_t clientHeight = 768;
    int32_t displayWidth = 1024; // bounds of the mouse position
    int32_t displayHeight = 768;
    bool fullScreen = false;
    bool invertMouse = false; // [USER] INV_MOUSE: the physical right button is the primary one
};

// The game's input object: polls the devices once per frame and derives the four-state buttons,
// the mouse position in back-buffer pixels and the drag motion.
class CInput : public SDirectInput
{
public:
    enum ButtonState : int32_t
    {
        Idle = 0,
        Pressed = 1,
        Released = 2,
        Held = 3
    };

    CInput();
    virtual ~CInput();

    bool Init();
    void UpdateMouse();

    void SetScreenInfo(const InputScreenInfo& info) { m_screen = info; }
    const InputScreenInfo& GetScreenInfo() const { return m_screen; }
    // The feature table; feature 12 keeps the pointer above the bottom edge in full screen.
    void SetGlobalDefine(IGlobalDefine* globalDefine) { m_globalDefine = globalDefine; }

    SKeyboard* Keyboard() const { return m_keyboardRef; }
    SMouse* Mouse() const { return m_mouseRef; }
    int32_t GetLeftState() const { return m_left; }
    int32_t GetPrevLeftState() const { return m_prevLeft; }
    int32_t GetRightState() const { return m_right; }
    int32_t GetPrevRightState() const { return m_prevRight; }
    // The mouse position in back-buffer pixels (what the cursor object shows).
    int32_t GetMouseX() const { return m_mouseX; }
    int32_t GetMouseY() const { return m_mouseY; }
    void SetMousePos(int32_t x, int32_t y)
    {
        m_mouseX = x;
        m_mouseY = y;
    }
    CTextInput& TextInput() { return m_textInput; }
    int32_t m_mouseSensitivity = 0;
    // The secondary-button drag of the last frame that had one.
    DragDelta dragDelta = {0, 0};
    // Set by the interface windows while one of their text fields has the focus (the chat input
    // line among them): world control, the hot keys and the slot bars leave the keys alone then.
    int32_t textEntryActive = 0;
    // The chat window's input line is open (it owns the text entry while textEntryActive is set too).
    int32_t chatInputOpen = 0;
    // The key's press typed text while a text field had the focus (textEntryActive): from the frame
    // that read the text until the frame after the one whose read sees the key up again. The hot
    // keys, the slot bars and world control leave such a key alone, also in the frame whose Enter
    // closed the field, and when it is held on.
    bool KeyTypedIntoField(uint8_t code) const { return m_typedIntoField[code]; }

private:
    int32_t NextButtonState(uint8_t current, uint8_t previous, int32_t state) const;
    void ToScreenPixels(int32_t& x, int32_t& y) const;
    // The pointer's position in screen pixels as the mouse position, when it lies inside the
    // display's bounds.
    void TakePointerOnScreen();
    // After a read of the keyboard: which keys belong to the text the fields took.
    void NoteKeysTypedIntoFields();

    SKeyboard* m_keyboardRef = nullptr;
    SMouse* m_mouseRef = nullptr;
    int32_t m_left = 0;
    int32_t m_prevLeft = 0;
    int32_t m_right = 0;
    int32_t m_prevRight = 0;
    STextIME m_textIME;
    CTextInput m_textInput;
    int32_t m_mouseX = 0;
    int32_t m_mouseY = 0;
    InputScreenInfo m_screen;
    IGlobalDefine* m_globalDefine = nullptr;
    std::array<bool, kInputKeyboardStateSize> m_typedIntoField{};
};

// The game's one input object: made by CreateInput (GameInit), deleted by DestroyInput (GameExit);
// null outside.
extern CInput* TheInput;
void CreateInput();
void DestroyInput();
