#pragma once

#include <string>
#include <vector>

// Modal message boxes over SDL's message box. Under the offscreen video driver (headless mode)
// nothing is shown: the box is recorded, its text is printed to standard error, and the default
// button is the answer at once.
namespace platform::msgbox
{

struct Button
{
    int result = 0;   // what Show returns when this button is pressed
    std::string text; // UTF-8
};

enum class Icon
{
    None,
    Information,
    Warning,
    Error
};

struct Request
{
    std::string caption; // UTF-8
    std::string text;    // UTF-8
    std::vector<Button> buttons;
    int defaultIndex = 0;            // index into buttons of the button headless mode (and Enter) picks
    bool enterPressesDefault = true; // false: the Enter key does not press the default button
    int escapeResult = 0;            // answer when the box is closed without a button
    Icon icon = Icon::None;
};

// Shows the box and returns the pressed button's result, escapeResult when it is closed, -1 when
// it cannot be shown at all (its caption and text then go to the standard error).
int Show(const Request& request);

// True when boxes are answered without showing them.
bool IsHeadless();

// A box headless mode answered, as Show keeps it (oldest first) in place of showing it.
struct Shown
{
    Request request;
    int answer = 0;
};

} // namespace platform::msgbox
