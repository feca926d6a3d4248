#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Web pages in the desktop's browser: the item mall's billing page, and the web shop where the
// game's own web engine cannot start (platform/web/WebView.h). The browser is started through an
// opener program (xdg-open) by absolute path with an argument array, never through a shell. Only https
// addresses are opened, and plain http to the loopback (the local test servers). CLIENT_URL_OPENER names
// another opener by absolute path (tests use a fake browser).
namespace platform
{

// True for "https://<host>..." and for plain http to the loopback: "http://127.x.y.z" (any dotted
// address of 127.0.0.0/8; the local test servers listen on 127.0.0.N), "http://localhost" or
// "http://[::1]" (with or without a port and path); no control characters or blanks anywhere.
bool IsOpenableUrl(const std::string& url);

// The opener in use: CLIENT_URL_OPENER when set, else /usr/bin/xdg-open.
std::string UrlOpener();

// Starts the opener on the address; false (nothing started) for an address IsOpenableUrl refuses
// or when the opener is missing or cannot be started.
bool OpenUrl(const std::string& url);

// What became of a started opener: it runs on, it ended with status 0 (the browser took the
// address), or it ended otherwise (no browser started: xdg-open says so by its status).
enum class OpenerState
{
    Running,
    Opened,
    Failed,
};

// Waits for the openers that ended, without blocking: none stays behind as a finished child of the
// client. Called once a pass of the window's message pump (an opener may run as long as the
// browser it started) and before each start.
void ReapOpeners();

// The state of the opener `pid` that PostForm started (reaping it when it ended). Once its end was
// told the opener is forgotten: a pid this program does not know, or no longer, counts as Opened.
OpenerState OpenerStateOf(int64_t pid);

// One form field, name and value as typed.
using FormField = std::pair<std::string, std::string>;

// The page of one form that the browser posts as soon as it has loaded it: method post, the
// action address and every field hidden, each name and value HTML-escaped.
std::string AutoSubmitFormPage(const std::string& action, const std::vector<FormField>& fields);

// The private folder of form pages: $XDG_RUNTIME_DIR/orvane-web, else /tmp/orvane-web-<uid>,
// made owner-only (0700); empty when it cannot be made or is not owned by this user.
std::string FormPageFolder();

// A form page PostForm wrote and the opener it started on it.
struct PostedForm
{
    // The page file; the caller removes it once the page was shown. Empty when nothing was posted.
    std::string path;
    // The opener's process id (OpenerStateOf), -1 when none started.
    int64_t opener = -1;
};

// Writes the page of `fields` posted to `action` into a new owner-only file (0600) of the form
// folder and opens it in the browser. Nothing posted (an empty path) when the action is not
// openable, the file cannot be written or the opener cannot be started (then no file is left
// behind).
PostedForm PostForm(const std::string& action, const std::vector<FormField>& fields);

// Removes one form page PostForm wrote (nothing for a path outside the form folder).
void RemoveFormPage(const std::string& path);

// Removes the form pages a previous run left behind (a missing folder stays missing).
void RemoveStaleFormPages();

} // namespace platform
