#include "engine/CInput.h"

#include "platform/region/IGlobalDefine.h"

#include <cstring>

namespace
{

// x · num / den with the ratio taken in floating point and the product truncated toward zero.
int32_t Scale(int32_t v, int32_t num, int32_t den)
{
    if (den == 0)
        return v;
    return static_cast<int32_t>(static_cast<float>(v) * (static_cast<float>(num) / static_cast<float>(den)));
}

} // namespace

STextIME::STextIME()
{
    Reset();
}

STextIME::~STextIME() = default;

void STextIME::Reset()
{
    std::memset(m_text, 0, sizeof(m_text));
    std::memset(m_counters, 0, sizeof(m_counters));
    m_resetValue = 0;
    m_limit = 20;
    // The holder never has a window, so there is no composition to cancel.
    m_heap.reset();
}

CInput::CInput() = default;

// The text entry and the text holder go first (members), the devices with the base.
CInput::~CInput() = default;

bool CInput::Init()
{
    if (!Create())
        return false;
    CreateMouse(false, true);
    m_mouseRef = GetMouse();
    CreateKeyboard();
    m_keyboardRef = GetKeyboard();
    m_textInput.LoadImm32();
    m_mouseSensitivity = 3;
    return true;
}

int32_t CInput::NextButtonState(uint8_t current, uint8_t previous, int32_t state) const
{
    if (current & 0x80)
        return (state == Pressed || state == Held) ? Held : Pressed;
    return current != previous ? Released : Idle;
}

void CInput::ToScreenPixels(int32_t& x, int32_t& y) const
{
    x = Scale(x, m_screen.screenWidth, m_screen.clientWidth);
    y = Scale(y, m_screen.screenHeight, m_screen.clientHeight);
}

void CInput::UpdateMouse()
{
    m_prevLeft = m_left;
    m_prevRight = m_right;

    bool mouseRead = true;
    if (m_mouseRef)
        mouseRead = m_mouseRef->Poll();
    if (mouseRead && m_keyboardRef && m_keyboardRef->Poll())
        NoteKeysTypedIntoFields();

    int primary = m_screen.invertMouse ? 1 : 0;
    int secondary = m_screen.invertMouse ? 0 : 1;
    uint8_t cPrimary = 0, pPrimary = 0, cSecondary = 0, pSecondary = 0;
    if (m_mouseRef)
    {
        cPrimary = m_mouseRef->Current().buttons[primary];
        pPrimary = m_mouseRef->Previous().buttons[primary];
        cSecondary = m_mouseRef->Current().buttons[secondary];
        pSecondary = m_mouseRef->Previous().buttons[secondary];
    }

    m_left = NextButtonState(cPrimary, pPrimary, m_left);
    m_right = NextButtonState(cSecondary, pSecondary, m_right);
    if (m_right == Pressed)
        InputShowCursor(false);
    else if (m_right == Released)
        InputShowCursor(true);

    if (cSecondary & 0x80)
    {
        // The frame of the press may be the first to see the pointer where the button went down
        // (on a slow machine the move onto a cell and the click fall into one frame): the click
        // acts there, and the drag starts there.
        if (m_right == Pressed)
            TakePointerOnScreen();
        // Drag: measure how far the system cursor went and pin it back where the drag began.
        int32_t cx, cy;
        InputGetCursorPos(cx, cy);
        InputScreenToClient(cx, cy);
        ToScreenPixels(cx, cy);
        dragDelta.dx = cx - m_mouseX;
        dragDelta.dy = cy - m_mouseY;
        if (!m_screen.fullScreen)
        {
            int32_t px = Scale(m_mouseX, m_screen.clientWidth, m_screen.screenWidth);
            int32_t py = Scale(m_mouseY, m_screen.clientHeight, m_screen.screenHeight);
            InputClientToScreen(px, py);
            InputSetCursorPos(px, py);
        }
        else
        {
            InputSetCursorPos(m_mouseX, m_mouseY);
        }
        return;
    }

    int32_t x, y;
    InputGetCursorPos(x, y);
    if (!m_screen.fullScreen)
    {
        InputScreenToClient(x, y);
        ToScreenPixels(x, y);
    }

    if (x < 0)
    {
        x = 0;
        m_left = m_right = Idle;
    }
    if (x > m_screen.displayWidth)
    {
        x = m_screen.displayWidth;
        m_left = m_right = Idle;
    }
    if (y < 0)
    {
        y = 0;
        m_left = m_right = Idle;
    }
    if (y > m_screen.displayHeight)
    {
        if (m_screen.fullScreen && m_globalDefine && m_globalDefine->Has(Feature::ScreenBounds))
            y = m_screen.displayHeight;
        m_left = m_right = Idle;
    }
    m_mouseX = x;
    m_mouseY = y;
}

void CInput::TakePointerOnScreen()
{
    int32_t x, y;
    InputGetCursorPos(x, y);
    if (!m_screen.fullScreen)
    {
        InputScreenToClient(x, y);
        ToScreenPixels(x, y);
    }
    if (x < 0 || x > m_screen.displayWidth || y < 0 || y > m_screen.displayHeight)
        return;
    m_mouseX = x;
    m_mouseY = y;
}

void CInput::NoteKeysTypedIntoFields()
{
    // The text a field took came with the events this read covers, so the field had the focus the
    // previous frame left it with: the frame's own code (an Enter that sends the line) has not run.
    const std::array<bool, kInputKeyboardStateSize> typed = InputTakeTypedKeys();
    const uint8_t* before = m_keyboardRef->GetState(m_keyboardRef->PreviousIndex());
    for (size_t code = 0; code < kInputKeyboardStateSize; ++code)
    {
        // The frame that reads the key up is still its field's (the key's release); the one after is
        // the first in which the key is free again.
        if (m_typedIntoField[code] && !(before[code] & 0x80))
            m_typedIntoField[code] = false;
        if (typed[code] && textEntryActive)
            m_typedIntoField[code] = true;
    }
}

CInput* TheInput = nullptr;

void CreateInput()
{
    if (!TheInput)
        TheInput = new CInput();
}

void DestroyInput()
{
    delete TheInput;
    TheInput = nullptr;
}
