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

// One form field, name and value as typed.
using FormField = std::pair<std::string, std::string>;

// The page of one form that the browser posts as soon as it has loaded it: method post, the
// action address and every field hidden, each name and value HTML-escaped.
std::string AutoSubmitFormPage(const std::string& action, const std::vector<FormField>& fields);

// The private folder of form pages: $XDG_RUNTIME_DIR/orvane-web, else /tmp/orvane-web-<uid>,
// made owner-only (0700); empty when it cannot be made or is not owned by this user.
std::string FormPageFolder();

// Writes the page of `fields` posted to `action` into a new owner-only file (0600) of the form
// folder and opens it in the browser. Returns the file's path (the caller removes it once the page
// was shown), empty when the action is not openable, the file cannot be written or the opener
// cannot be started (then no file is left behind).
std::string PostForm(const std::string& action, const std::vector<FormField>& fields);

// Removes one form page PostForm wrote (nothing for a path outside the form folder).
void RemoveFormPage(const std::string& path);

// Removes the form pages a previous run left behind (a missing folder stays missing).
void RemoveStaleFormPages();

} // namespace platform
