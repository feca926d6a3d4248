#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gamedata/CDataFile.h"
#include "gamedata/PlayerDataRecords.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/ItemTooltipSource.h"

// The detailed item view (window 29): one item in a scrollable panel with its icon, its name in
// the grade colour, the tooltip's lines, its description and its socket row with a tooltip for
// each gem. Hidden until an interface event names an item; the close button hides it again. It
// lends its item to the tooltip its own information box builds (source kind 11).
class CItemDetailedView : public CWindow, public ItemTooltipSource
{
public:
    static constexpr int32_t kVisibleLines = 15;

    CItemDetailedView();
    ~CItemDetailedView() override;

    int32_t Process() override;
    void Render() override;
    // Type 3 shows the item named by (source p1, p2, p3); other types are ignored.
    void OnEvent(int32_t windowId, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                 int32_t p5) override;

    // Source 1: own bag a, slot b when it holds an item. Other sources do nothing.
    void SetItem(int32_t source, int32_t a, int32_t b);

    const ITEM_DATA* TooltipItem() const override { return item.get(); }
    void SetTooltipOrigin(int32_t originX, int32_t) override { textOriginX = originX; }

    // What the view holds, for its owner and the tests.
    const CStaticText& Lines() const { return text; }
    const ITEM_DATA* Item() const { return item.get(); }
    const ITEM_INFO* Record() const { return record.get(); }
    // The box of the socket under the mouse in the last frame drawn.
    const CInfoBox& SocketBox() const { return infoBox; }

private:
    void BuildText();
    // The tooltip builder's lines as runs of the text box.
    void AddLine(int32_t lineX, uint8_t r, uint8_t g, uint8_t b, int32_t lineIndex, const char* line);
    void AddNameLine(const char* line, uint8_t r, uint8_t g, uint8_t b);
    void RenderSockets();

    CImageQuad background;
    CButton closeButton;
    CInfoBox infoBox;
    CScrollBar scrollBar;
    CStaticText text;
    int32_t lastLineIndex = -1;
    int32_t currentLine = 0;
    int32_t textOriginX = 0;
    std::unique_ptr<ITEM_DATA> item;
    std::unique_ptr<ITEM_INFO> record;
    std::string recordName, recordDescription;
};

// The one view of the running interface; null while there is none.
extern CItemDetailedView* TheItemDetailedView;
