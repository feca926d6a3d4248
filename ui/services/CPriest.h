#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"

class CPlayerData;

// The priest's window (request code 105), at the top-left corner: four readings of the player's
// character. Choosing one (with at least 10 money, after a question unless the player turned it
// off) asks the server; once the server agrees, the option's caption and the text that the
// player's stored value selects from the category tables are shown.
class CPriest : public CNpcWindow
{
public:
    static constexpr int32_t kOptions = 4;
    static constexpr size_t kTitleSize = 260;
    static constexpr uint32_t kReadingPrice = 10;

    // What an option reads: the category table and the stored value that selects its row.
    struct Reading
    {
        int32_t category;
        int32_t value;
    };

    CPriest();
    ~CPriest() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    // 0 stays open, anything else closes the window.
    int32_t Process() override;
    void Render() override;
    int32_t CloseSubDialog() override;
    // Closes an open question; the window stays.
    void CloseConfirmation();
    // The primary button is busy over the window or its question.
    bool IsMouseOverPressed() const;
    void UpdateMouseOver();
    // Shows the chosen option's reading once the server has agreed to it.
    void ShowReading();
    // [INTERFACE] SHOW_MESSAGE_PRIEST: missing or empty (written back empty) and "TRUE" ask first.
    static bool IsConfirmEnabled();
    // The option's caption in the region's code page.
    static const char* Caption(int32_t option);
    // The category and value an option reads for the player.
    static Reading ReadingOf(int32_t option, const CPlayerData& pd);

    CImageQuad background;
    // 0 the invisible close button, 1 to 4 the options, 5 OK, 6 Cancel.
    std::array<CButton, 7> buttons;
    CStaticText text;
    CScrollBar scrollBar;
    std::unique_ptr<CMessage> confirmation;
    uint8_t mouseOver = 0;
    uint8_t chosen = 0;
    char title[kTitleSize] = {};

private:
    void AskForReading();
    int32_t ProcessButtons();
};
