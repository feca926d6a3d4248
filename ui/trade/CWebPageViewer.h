#pragma once

#include <cstdint>
#include <string>

#include "render/CImageQuad.h"
#include "ui/framework/CNpcWindow.h"

// Region 4's item mall: the operator's web cash shop, opened logged in in the desktop's browser.
// In the game the viewer keeps its frame with a close button; every showing posts the log-in form
// (account id and the login's check value) once through an auto-submitting page, which is removed
// again when the viewer hides or goes.
class CWebPageViewer : public CNpcWindow
{
public:
    CWebPageViewer();
    ~CWebPageViewer() override;

    // The frame's place: centred, 307 above the middle (277 on an 800 x 600 screen).
    static int32_t FrameX(int32_t screenWidth);
    static int32_t FrameY(int32_t screenWidth, int32_t screenHeight);

    void Init(int32_t wx, int32_t wy) override;
    // Posts the log-in form and shows the frame; false (and hidden) when the page cannot be
    // posted: no cash-shop page, no check value or no browser.
    bool Show();
    // Hides the frame and removes the posted page.
    void Hide();
    using CNpcWindow::Process;
    // 2 when the close button fired while shown; 1 while the pointer is over the shown frame.
    int32_t Process() override;
    void Render() override;

    CImageQuad frame;
    uint8_t shown = 0;
    std::string pageFile;

private:
    void RemovePage();
};
