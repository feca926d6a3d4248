#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/MessageBox.h"

// The paged help window of the six tutorials (0 mouse, 1 movement, 2 skills, 3 quests, 4 level-up,
// 5 items): one page of text, a picture of the controls the page teaches and Prev/Next buttons.
// Finishing it writes "FALSE" for its [TUTORIAL] key so that it does not come back; leaving early
// asks whether it should stop appearing. The interface manager deletes it when Process returns 2.
class CTutorial : public CWindow
{
public:
    static constexpr int32_t kWidth = 256, kHeight = 425;
    static constexpr int32_t kMaxPages = 20;
    static constexpr size_t kPageBytes = 4096;
    static constexpr int32_t kVisibleLines = 17;

    explicit CTutorial(int32_t tutorialKind);
    ~CTutorial() override;

    // 0 nothing (or the scroll bar's thumb is dragged), 1 input used, 2 finished: close it.
    int32_t Process() override;
    void Render() override;
    // Writes "FALSE" for the kind's key of [TUTORIAL] and clears its flag in memory.
    void Finish();

    // The kind's flag of CONFIG.INI in memory; null for a kind outside 0..5.
    static int32_t* FlagOf(int32_t kind);
    // The page count, the first page's message and the question's message of a kind.
    static int32_t PageCountOf(int32_t kind);

    int32_t kind = 0;
    int32_t page = 0;
    int32_t pageCount = 0;
    float blinkTime = 0.0f;
    CImageQuad hintImage, hintImageRed;
    CImageQuad background;
    CButton closeButton, prevButton, nextButton;
    CStaticText text;
    CScrollBar scrollBar;
    char pageTexts[kMaxPages][kPageBytes] = {};
    std::unique_ptr<CMessageBox> question;

private:
    // Moves one page back or on; false when there is no such page.
    bool ChangePage(int32_t delta);
    void ShowPage();
    void OpenQuestion();
    void RenderMouseHint();
    void RenderKeyboardHint();
};
