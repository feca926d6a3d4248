#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CStaticText.h"

// The centred message box with one or two buttons that windows and screens show for questions
// and errors. Its owner calls Process in its input step and Render in its draw step, and deletes
// the box once Process reports a choice.
class CMessageBox
{
public:
    static constexpr int32_t kWidth = 256;
    static constexpr int32_t kHeight = 256;
    static constexpr int32_t kWrapWidth = 216;
    static constexpr int32_t kVisibleLines = 7;
    static constexpr int32_t kLineHeight = 15;

    // Type 0..7 chooses the buttons (any other type has none, like 4); a null text leaves the box
    // empty.
    CMessageBox(int32_t type, uint8_t red, uint8_t green, uint8_t blue, const char* text);
    virtual ~CMessageBox();
    CMessageBox(const CMessageBox&) = delete;
    CMessageBox& operator=(const CMessageBox&) = delete;

    // 0 = no choice yet, 1 = the first button (or Enter for types 0 and 1), 2 = the second.
    int32_t Process();
    void Render();

    // A request popup of the interface manager lies centred above every box a window owns. While
    // one is shown the boxes beneath take no Enter: it would confirm a question the player cannot
    // see (throwing an item away, removing a friend) while the popup on top stays unanswered.
    static void SetCoveredByPopup(bool covered);

    // The box's top-left corner on the current screen.
    static int32_t CornerX();
    static int32_t CornerY();
    // True when the type shows a second button.
    bool HasSecondButton() const;
    bool HasFirstButton() const;

    CImageQuad background;
    int32_t type = 0;
    uint8_t textRed = 255, textGreen = 255, textBlue = 255;
    int32_t textTopLine = 0;
    CButton firstButton;
    CButton secondButton;
    int32_t enterAccepts = 1;
    CStaticText text;
};

// Shows an error in a box of its own modal loop, the one place where the interface pumps the
// window messages itself: logs the text as an error report, runs the loop until the box reports a
// choice (or the quit message arrives, whose value is returned), deletes the box and restarts the
// frame timer so that the time spent in the box is not one long frame. A box without buttons (type
// 4, or outside 0..7) would never end: type 0 stands in for it. Called inside another
// ErrorMessage (a handler that runs from that loop's pump) it only logs and returns 0.
int32_t ErrorMessage(int32_t type, uint8_t red, uint8_t green, uint8_t blue, const char* text);

// Whether ErrorMessage answers by itself: after one presented frame its box takes the first button
// and the text is printed to standard error. It follows the system message boxes: on under the
// offscreen video driver, where nobody can press a button.
bool ErrorMessageAnswersItself();
