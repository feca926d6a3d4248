#pragma once

#include <string>

// Button flags of the library's message dialog (combinable in a request, one as the answer).
enum tqMessageButton : int
{
    TQMB_OK = 1,
    TQMB_CANCEL = 2,
    TQMB_YES = 4,
    TQMB_NO = 8,
    TQMB_DEBUG = 16,
    TQMB_IGNORE = 32,
    TQMB_EXIT = 64,
};

// The built-in dialog: a read-only fixed-pitch text and a row of up to seven buttons in flag
// order. Returns the pressed button's flag, 0 when closed with the close box, -1 when it cannot
// be shown. A request with no button shows OK. Under the offscreen video driver nothing is shown:
// the text is logged and the first requested button is the answer.
int RunMessageDialog(const std::string& caption, int flags, const std::string& text);

// The same contract over the system's plain message box (abort/retry/ignore, yes/no, OK/cancel
// or OK, chosen from the flags).
int RunSystemMessageBox(const std::string& caption, int flags, const std::string& text);

// Message dialogs whose text is a string resource (see tqSystem::GetDefineString).
int ShowMessageBoxRes(const std::string& caption, int flags, int textId);
int ShowMessageBoxResFormat(const std::string& caption, int flags, int textId, ...);

// The game window, owner of the system message box; set when the window is created.
void* GetMainWindow();
void SetMainWindow(void* window);
