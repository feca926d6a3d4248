#include "corelibs/tqcommon/tqMessageDialog.h"

#include <atomic>
#include <cstdarg>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqString.h"
#include "corelibs/tqcommon/tqSystem.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/text/TextCodec.h"

namespace
{

std::atomic<void*> g_mainWindow{nullptr};

struct ButtonDef
{
    int flag;
    const char* text;
};

const ButtonDef kButtons[] = {{TQMB_OK, "OK"},    {TQMB_CANCEL, "CANCEL"}, {TQMB_YES, "YES"},
                              {TQMB_NO, "NO"},    {TQMB_DEBUG, "DEBUG"},   {TQMB_IGNORE, "IGNORE"},
                              {TQMB_EXIT, "EXIT"}};

// A bare line feed becomes CR LF; CR LF and a line feed at the very start stay as they are.
std::string WithCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + 16);
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '\n' && i > 0 && text[i - 1] != '\r')
            out += '\r';
        out += text[i];
    }
    return out;
}

bool IsFallbackText(const std::string& text)
{
    return text.find("**UnKnown Define Code**") != std::string::npos;
}

} // namespace

int RunMessageDialog(const std::string& caption, int flags, const std::string& text)
{
    platform::msgbox::Request request;
    request.caption = platform::text::ToUtf8(caption);
    request.text = platform::text::ToUtf8(WithCrLf(text));
    for (const ButtonDef& b : kButtons)
        if (flags & b.flag)
            request.buttons.push_back({b.flag, b.text});
    // A request without any button would leave the dialog without a way out: it gets OK.
    if (request.buttons.empty())
        request.buttons.push_back({TQMB_OK, "OK"});
    request.defaultIndex = 0;            // the first requested button has the focus
    request.escapeResult = 0;            // closed with the close box
    request.enterPressesDefault = false; // neither Enter nor Escape closes this dialog
    return platform::msgbox::Show(request);
}

int RunSystemMessageBox(const std::string& caption, int flags, const std::string& text)
{
    platform::msgbox::Request request;
    request.caption = platform::text::ToUtf8(caption);
    request.text = platform::text::ToUtf8(text);
    if (flags & (TQMB_DEBUG | TQMB_IGNORE | TQMB_EXIT))
        request.buttons = {{TQMB_EXIT, "Abort"}, {TQMB_DEBUG, "Retry"}, {TQMB_IGNORE, "Ignore"}};
    else if (flags & (TQMB_YES | TQMB_NO))
        request.buttons = {{TQMB_YES, "Yes"}, {TQMB_NO, "No"}};
    else if (flags & TQMB_CANCEL)
    {
        request.buttons = {{TQMB_OK, "OK"}, {TQMB_CANCEL, "Cancel"}};
        request.escapeResult = TQMB_CANCEL;
    }
    else
        request.buttons = {{TQMB_OK, "OK"}};
    request.defaultIndex = 0;
    const int answer = platform::msgbox::Show(request);
    return answer < 0 ? 0 : answer;
}

int ShowMessageBoxRes(const std::string& caption, int flags, int textId)
{
    // The executable carries no string table of its own here, so the string-resource text (or
    // its fall-back text) is shown.
    return CallMessageBoxHandler(caption, flags, tqSystem::GetDefineString(textId));
}

int ShowMessageBoxResFormat(const std::string& caption, int flags, int textId, ...)
{
    const std::string format = tqSystem::GetDefineString(textId);
    if (IsFallbackText(format))
        return CallMessageBoxHandler(caption, flags, format);
    va_list args;
    va_start(args, textId);
    const std::string text = tqFormatStringV(format.c_str(), args);
    va_end(args);
    return CallMessageBoxHandler(caption, flags, text);
}

void* GetMainWindow()
{
    return g_mainWindow.load();
}

void SetMainWindow(void* window)
{
    g_mainWindow.store(window);
}
