#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"

// The start-up notice: the text of "notice.txt" in a scrolling box, a check box to stop showing it
// at world entry and a close button. The interface manager makes it through its window row at its
// construction (unless CONFIG.INI says not to) and deletes it when Process reports that it closed.
class CNoticeWindow : public CWindow
{
public:
    static constexpr int32_t kWidth = 512, kHeight = 512;
    static constexpr int32_t kVisibleLines = 21;
    // A line of the file is read in pieces of at most this many bytes.
    static constexpr size_t kLineBytes = 2047;
    // The joined text keeps at most this many bytes (a longer file is cut, never inside a
    // double-byte character).
    static constexpr size_t kTextBytes = 60 * 1024 - 1;

    CNoticeWindow();
    ~CNoticeWindow() override;

    // Reads "notice.txt" of the working folder into the text box; a missing file leaves it empty.
    void LoadText();
    // The notice text of an open file: its lines joined, each CR LF ending turned into LF, cut to
    // kTextBytes.
    static std::string ReadText(std::FILE* file);
    // 1 while the window stays open, 0 when it closed (the check box's setting saved).
    int32_t Process() override;
    // [INTERFACE] SHOW_MESSAGE_NOTICE: "FALSE" while the check box is ticked, else "TRUE".
    void SaveSetting();
    void Render() override;
    bool Ticked() const { return checkBox.pressState == 1; }

    CImageQuad background;
    CStaticText text;
    CScrollBar scrollBar;
    CButton checkBox;
    CButton closeButton;
};
