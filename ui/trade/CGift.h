#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CInfoBox.h"
#include "ui/services/CNpcWindow.h"

// The gift box (request code 19): the 240 gift entries the server keeps for the player, in six
// pages of 40. An entry dragged onto the inventory's bags asks the server to take it out; nothing
// can be put in. Making the window lowers the gift mark.
class CGift : public CNpcWindow
{
public:
    static constexpr int32_t kPages = 6, kPageEntries = 40;

    CGift();
    ~CGift() override;

    void Init(int32_t wx, int32_t wy) override;
    // The page of the tab under pointer x (window relative 11 .. 320); 0 outside the tabs.
    static int32_t TabAt(int32_t relativeX);
    // The tab under the pointer becomes the page; 1 when a tab was hit.
    int32_t SelectTab(int32_t px);
    using CNpcWindow::Process;
    int32_t Process(CWindow* sheet) override;
    void Render() override;

    CImageQuad background, tabImage, selectedTabImage, bagIcon;
    CInfoBox infoBox;
    int32_t page = 1;

private:
    // The filled entry of the current page under the point, or -1.
    int32_t EntryAt(int32_t px, int32_t py) const;
    int32_t ProcessRelease(CWindow* sheet, int32_t px, int32_t py);
    void DrawTabs();
};
