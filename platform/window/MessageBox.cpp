/*
 * Turns Windows-style message box calls into platform::msgbox requests: both entry points convert
 * their texts to UTF-8 and share one builder that picks buttons and icon from the flags and hands
 * back the id of the button chosen.
 */
#include "platform/window/MessageBox.h"

#include <string>

#include "platform/msgbox/MessageBox.h"
#include "platform/text/TextCodec.h"

namespace platform::window
{

namespace
{

int ShowUtf8(const std::string& text, const std::string& caption, uint32_t flags)
{
    platform::msgbox::Request r;
    r.caption = caption;
    r.text = text;
    // Only OkCancel and YesNo get buttons of their own; any other low four bits, 0x02 for
    // instance, give a single OK. Escape answers Cancel, No or OK.
    switch (flags & 0xF)
    {
    case MbOkCancel:
        r.buttons = {{IdOk, "OK"}, {IdCancel, "Cancel"}};
        r.escapeResult = IdCancel;
        break;
    case MbYesNo:
        r.buttons = {{IdYes, "Yes"}, {IdNo, "No"}};
        r.escapeResult = IdNo;
        break;
    default:
        r.buttons = {{IdOk, "OK"}};
        r.escapeResult = IdOk;
        break;
    }
    switch (flags & 0xF0)
    {
    case MbIconStop:
        r.icon = platform::msgbox::Icon::Error;
        break;
    case MbIconExclamation:
        r.icon = platform::msgbox::Icon::Warning;
        break;
    // Question has no icon of its own and shows as Information; unknown icon bits keep the
    // request's default icon.
    case MbIconQuestion:
    case MbIconInformation:
        r.icon = platform::msgbox::Icon::Information;
        break;
    default:
        break;
    }
    int answer = platform::msgbox::Show(r);
    // A negative result from Show comes back as 0, never as a button id.
    return answer < 0 ? 0 : answer;
}

} // namespace

int MessageBox(WindowHandle owner, const char* text, const char* caption, uint32_t flags)
{
    (void)owner;
    std::string t = platform::text::ToUtf8(text ? text : "");
    std::string c = caption ? platform::text::ToUtf8(caption) : std::string("Error");
    return ShowUtf8(t, c, flags);
}

int MessageBoxW(WindowHandle owner, const char16_t* text, const char16_t* caption, uint32_t flags)
{
    (void)owner;
    using namespace platform::text;
    std::string t = FromUtf16(text ? text : u"", kCodePageUtf8);
    std::string c = caption ? FromUtf16(caption, kCodePageUtf8) : std::string("Error");
    return ShowUtf8(t, c, flags);
}

} // namespace platform::window
