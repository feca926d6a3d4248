#pragma once

#include <array>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IFrameWindow.h"

// The sheet of the sixteen basic actions: a click on an action's icon asks the world to carry it
// out (the pending basic action), a drag puts it on a quick bar or the revolver bar (the interface
// manager offers the dragged cell to them). A press becomes a use only when it is released on the
// same cell within half a second without leaving it.
class CSheetSub : public CWindow, public IFrameWindow
{
public:
    static constexpr uint8_t kNoCell = 255;
    static constexpr int32_t kCells = 16, kCellSize = 32;
    static constexpr float kClickSeconds = 0.5f;
    static constexpr int32_t kMsgBusy = 487;

    CSheetSub();
    ~CSheetSub() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    // IFrameWindow: opening loads the background and the page tabs; closing gives the tabs back.
    void LoadTextures() override;
    void ReleaseTextures() override;
    uint8_t* DragSlot() override { return &dragSource; }

    // The corner of an action cell, from the window's corner.
    static void CellCorner(int32_t cell, int32_t& cx, int32_t& cy);

    // The press timer and the pressed cell's screen corner, shared by the input step and the
    // drawing of the dragged icon.
    struct Press
    {
        float left = 0.0f;
        int32_t x = 0, y = 0;
    };
    Press press;

    uint8_t dragSource = kNoCell;
    // Page 1 shows the actions; the first tab (page 0) is never reachable.
    int32_t page = 1;
    CImageQuad Background;
    CButton CloseButton;
    std::array<CButton, 2> Tabs;
};
