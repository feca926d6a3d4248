#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IPetitionBox.h"
#include "ui/framework/MessageBox.h"

// The screen messages that belong to no window, embedded in the interface manager and built and
// released with it: the start-up notice, the revival prompt with its countdown, the area banner's
// image, the remaining-time box, the hourly play-time banner of region 1 and the GM petition
// dialog's slot. The notice steps of the window-maker table's notices row work on it.
struct CNoticeState
{
    // Every window and image released, before the manager deletes its windows.
    void Release()
    {
        gmDialog.reset();
        noticeWindow.reset();
        revivalPrompt.reset();
        areaBanner.Release();
        timeBox.Release();
        gradeImage.Release();
        gradeImage2.Release();
    }

    // The start-up notice window (the window-maker table's row RowStartNotice), null once closed;
    // its Process returns 1 while it stays open, 0 when it closed.
    std::unique_ptr<CWindow> noticeWindow;
    // The open revival prompt, null when none.
    std::unique_ptr<CMessageBox> revivalPrompt;
    // The revival means found when the prompt opened (0 none, 1 or 2).
    int32_t revivalMeans = 0;
    // The countdown shown under the prompt: whole seconds, and the milliseconds counted so far.
    int32_t revivalSeconds = 0;
    uint32_t revivalElapsed = 0;
    uint32_t revivalLastTick = 0;

    CImageQuad areaBanner;
    CImageQuad timeBox;
    CImageQuad gradeImage, gradeImage2; // region 1's play-time banner
    // Region 1: the start of the current play hour.
    uint32_t playStart = 0;

    // The GM petition box while open.
    std::unique_ptr<IPetitionBox> gmDialog;
};
