#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/MessageBox.h"
#include "ui/services/CNpcWindow.h"

// The war manager's combat grades (request code 108), centred on the screen: two grades of 1 to
// 31, the first raised with kills and rewarding stat points, the second with deaths and rewarding
// money. A grade's button asks the server after a question; the server's answer raises the grade
// and pays the reward. Players without a grow value or of level 15 and below only read a refusal.
class CWarManager : public CNpcWindow
{
public:
    static constexpr int32_t kTopGrade = 31;
    // The kills (grade 1) or deaths (grade 2) grade g needs, at index g - 1.
    static const std::array<uint32_t, 32> kRequirements;
    // The money grade 2 pays at each grade.
    static const std::array<uint32_t, 32> kGrade2Money;

    CWarManager();
    ~CWarManager() override;

    void Init(int32_t wx, int32_t wy) override;
    void SetNpc(const char* name, int32_t kind, int32_t id) override;
    using CNpcWindow::Process;
    // 2 close, 100 the text scrolled by the wheel, 0 or 1 otherwise.
    int32_t Process() override;
    void Render() override;
    bool IsMouseOverPressed() const;
    // The stat points the player's grow value gives at a grade of the first kind (0 for another
    // grow value or a grade outside the table).
    static int32_t GetGrowValue(int32_t grade);
    // The requirement in force at a grade (grade 0 counts as 1).
    static uint32_t RequirementAt(int32_t grade);
    // The question (type 1 or 2, OK and Cancel) or a notice (type 0, OK only), in place of any open.
    void OpenBox(const char* text, int32_t type);
    void DrawGradeIcon(int32_t ix, int32_t iy);

    CImageQuad background, bar, gradeIcon;
    std::array<CButton, 2> gradeButtons;
    CStaticText text;
    CScrollBar scrollBar;
    int32_t boxType = 0;
    std::unique_ptr<CMessage> box;
    uint8_t mouseOver = 0;
    int32_t grades[2] = {1, 1};
    std::unique_ptr<CMessageBox> refusal;

private:
    // The grade's button from the top grade and the requirement of the count it follows.
    void EnableGrade(int32_t kind);
    void ApplyAnswer();
    int32_t ProcessBox();
    int32_t ProcessButtons();
    void RenderPanels();
};
