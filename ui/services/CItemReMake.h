#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"

// The talk window of the crafting NPCs (request code 120): face, name, role title and a talk text
// that fades in, and the menu buttons that lead to the crafting windows. Its answer is the next
// request code (0 close, 121 to 126 a crafting window), 1 while it is dragged, 100 while the wheel
// scrolls its text and -1 otherwise.
class CItemReMake : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 250, kHeight = 382;
    static constexpr int32_t kWheelUsed = 100, kIdle = -1;
    enum Button : int32_t
    {
        kClose = 0,
        kMenu1,
        kMenu2,
        kMenu3,
        kMenu4,
        kMenu5,
        kButtonCount
    };

    CItemReMake();
    ~CItemReMake() override;

    // Placed without a menu: the layout comes with the four-value form.
    void Init(int32_t wx, int32_t wy) override;
    // Placed and built: menus 4 and 5 with the second menu, else menus 1 to 3; without the remodel
    // flag menus 2 to 5 are disabled and menu 1 leads to the composition instead of remodeling.
    void Init(int32_t wx, int32_t wy, uint8_t remodel, uint8_t secondMenu);
    void SetText(const char* message);
    // The portrait (also the current NPC face the crafting windows show).
    void SetNpcFace(int32_t faceNumber);
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;

    CImageQuad background;
    std::array<std::unique_ptr<CButton>, kButtonCount> buttons;
    CStaticText text;
    CScrollBar scrollBar;
    // The talk text's alpha, growing to 1 over an eighth of a second.
    float fade = 0.0f;
    uint8_t remodelFlag = 0;

private:
    void MakeButton(int32_t index, int32_t caption, int32_t offsetX, int32_t offsetY, bool rightHalf);
    int32_t ResultOf(int32_t button) const;
};
