#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebView.h"
#include "render/CImageQuad.h"
#include "ui/services/CNpcWindow.h"

// Region 4's item mall: the operator's web cash shop, shown logged in inside the game window. The
// viewer keeps its frame with a close button and a web page of 780 x 580 inside it; the log-in
// form (account id and the login's check value) is posted into the page when the viewer is made,
// at every showing and at every hiding. Where the web engine cannot start, the log says why and
// every showing posts the form once through the desktop's browser instead (an auto-submitting page
// file, removed again when the viewer hides or goes); where no browser starts there (the opener
// missing, or ending with a failure), the showing says so (NoDesktopBrowser) and is not tried again.
class CWebPageViewer : public CNpcWindow
{
public:
    CWebPageViewer();
    ~CWebPageViewer() override;

    // The frame's place: centred, 307 above the middle (277 on an 800 x 600 screen).
    static int32_t FrameX(int32_t screenWidth);
    static int32_t FrameY(int32_t screenWidth, int32_t screenHeight);
    // The page's size and its place in the frame.
    static constexpr int32_t kBrowserWidth = 780, kBrowserHeight = 580;
    static constexpr int32_t kBrowserLeft = 10, kBrowserTop = 26;
    int32_t BrowserX() const { return x + kBrowserLeft; }
    int32_t BrowserY() const { return y + kBrowserTop; }

    // Loads the frame and the close button, then makes the page (when the deployment names a cash
    // shop) and posts the log-in form into it, hidden.
    void Init(int32_t wx, int32_t wy) override;
    // Posts the log-in form and shows the frame with the page; false (and hidden) when there is
    // nothing to post (no cash-shop page or no check value) or nowhere to show it (the page's
    // process ended and no desktop browser starts: NoDesktopBrowser).
    bool Show();
    // Posts the log-in form again and hides the frame; the keyboard goes back to the game.
    void Hide();
    using CNpcWindow::Process;
    // 2 when the close button fired while shown; 1 while the pointer is over the shown frame. While
    // the desktop browser's opener of this showing runs, it is waited for here (without blocking).
    int32_t Process() override;
    void Render() override;
    // True when this showing went to the desktop's browser and none started: the opener is missing
    // or cannot be started, the form page cannot be written, or the opener ended with a failure.
    // The log says which; Show and Hide clear it.
    bool NoDesktopBrowser() const { return noDesktopBrowser; }

    CImageQuad frame;
    // The page's last painted frame, drawn at the browser's place.
    CImageQuad page;
    uint8_t shown = 0;
    std::unique_ptr<platform::WebView> browser;
    // The desktop browser's form page while shown without the engine.
    std::string pageFile;

private:
    void CreateBrowser();
    bool LogInFields(std::vector<platform::FormField>& fields) const;
    bool PostLogIn();
    bool ShowInDesktopBrowser();
    void WatchOpener();
    void DesktopBrowserFailed(const char* why);
    void RemovePage();
    void UploadPage();

    uint64_t pageSerial = 0;
    // The desktop browser's opener of this showing until it ended (platform::OpenerStateOf).
    int64_t opener = -1;
    bool noDesktopBrowser = false;
};
