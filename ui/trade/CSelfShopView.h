#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/services/CNpcWindow.h"

// The buyer's window of another player's personal shop: the seller's title and goods; a good
// dragged onto the inventory's bags is bought (a stack asks for the count first, every purchase
// is confirmed). The window closes when the server ends the view, when the seller is more than 11
// world units away, or after the player left.
class CSelfShopView : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 187, kHeight = 380;
    static constexpr int32_t kEntries = 20, kColumns = 4, kRows = 5;
    static constexpr int32_t kGridX = 21, kGridY = 147;
    static constexpr int32_t kLeaveX = 116, kButtonY = 353;
    static constexpr float kMaxDistance = 11.0f;

    CSelfShopView();
    ~CSelfShopView() override;

    void Init(int32_t wx, int32_t wy) override;
    int32_t Process(CWindow* sheet) override;
    void Render() override;

    int32_t CellAt(int32_t px, int32_t py) const;

    uint8_t pendingEntry = 0;
    uint8_t pendingCount = 0;
    CInfoBox infoBox;
    CImageQuad background;
    CButton leaveButton;
    // 1 once the window itself asked to leave.
    int32_t left = 0;
    int32_t hoverEntry = -1;

private:
    bool SellerTooFar() const;
    int32_t RunDialogs();
    void Confirm(uint32_t count);
    void Leave();
    int32_t RunGrid(CWindow* sheet);
};
