#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"

// The gambler NPC's window (request code 106): seven bet levels with their stakes; the gamble
// button asks the server for the selected level and, once it accepts, the window hands the level
// and its stake to the card game through the player data's Gamble and answers 4 (the manager
// closes it and the card game's screen follows).
class CGambler : public CNpcWindow
{
public:
    static constexpr int32_t kRows = 7;
    static constexpr uint32_t kAnswerWaitMs = 30000;

    CGambler();
    ~CGambler() override;

    // The arguments are not used: the window centres itself on the screen.
    void Init(int32_t wx, int32_t wy) override;
    // 0 or 1 nothing for the manager, 2 close, 3 cancel, 4 bet accepted, 100 a scroll bar took the
    // wheel.
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;
    // The primary button is not idle while the pointer is over the window.
    bool IsMouseOverPressed() const;
    // No confirmation box is ever opened, so Escape always closes the window; 1 when one was
    // closed.
    int32_t CloseConfirmation();
    int32_t CloseSubDialog() override { return CloseConfirmation(); }

    // The bet row under the point, or -1.
    int32_t RowAt(int32_t px, int32_t py) const;
    // The colour of row i as drawn this frame.
    GfxColour RowColour(int32_t row) const;

    CImageQuad background;
    CButton gambleButton, cancelButton;
    CStaticText textBox;
    CScrollBar scrollBarA, scrollBarB;
    uint8_t mouseOver = 0;
    int32_t selectedRow = -1;
    int32_t hoveredRow = -1;
    uint32_t requestTime = 0;
    uint8_t waiting = 0;

private:
    int32_t ProcessButtons();
    // 4 when the waited answer accepts the bet, else 0.
    int32_t ProcessAnswer();
    void ProcessRows();
    int32_t ProcessClicks() const;
    void RenderRows() const;
};
