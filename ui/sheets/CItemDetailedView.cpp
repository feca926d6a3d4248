/*
 * Shows one bag item in a scrolling window. A show-item event names the bag slot, and SetItem
 * copies the slot and its table record. BuildText then fills a static text with the name line, an
 * extra line for high upgrades, the info box's lines fed in through AddLine, and the record's
 * description. TheItemDetailedView points to the live instance from construction to destruction.
 * Process handles closing, scrolling and dragging, and Render draws the background, icon, text and
 * scroll bar before the socket row and its gem box.
 */
#include "ui/sheets/CItemDetailedView.h"

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "shell/SysMsg.h"
#include "ui/framework/UiMouse.h"

CItemDetailedView* TheItemDetailedView = nullptr;

namespace
{

// Only this event type reaches SetItem, with parameters one to three as source, bag and slot.
constexpr int32_t kShowItemEvent = 3;
constexpr int32_t kOwnBagSource = 1;
constexpr GfxColour kViewOutline = 0xFF2A2A2A;

bool HasNoSocketRow(uint8_t type)
{
    return type == 27 || type == 28 || type == 29 || type == 30 || type == 95 || type == 99;
}

// The view's grade colours: grade 10 is purple here, above it black.
void ViewGradeColour(int32_t grade, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if (grade == 10)
    {
        r = 128, g = 0, b = 255;
        return;
    }
    CInfoBox::GradeColour(grade, r, g, b);
}

} // namespace

CItemDetailedView::CItemDetailedView()
{
    width = 256;
    height = 400;
    visible = 0;
    background.Load("data/interface", "item_detailview.tga", 256.0f, 512.0f);
    closeButton.CreateClose(x, y, 231, 0, 2);
    scrollBar.CreateFlat(x, y, 229, 92, 13, 268, 13, 13, 1, 0, 13, 13, 268 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(x, y, width, height, 0, 60.0f);
    // Registers the global pointer and lends this window to the info box.
    TheItemDetailedView = this;
    infoBox.lender = this;
}

CItemDetailedView::~CItemDetailedView()
{
    // The manager and its view are rebuilt at every map change: nothing may keep reaching this one.
    if (TheItemDetailedView == this)
        TheItemDetailedView = nullptr;
    closeButton.ReleaseSprites();
}

void CItemDetailedView::OnEvent(int32_t, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t, int32_t)
{
    if (type == kShowItemEvent)
        SetItem(p1, p2, p3);
}

void CItemDetailedView::SetItem(int32_t source, int32_t a, int32_t b)
{
    // Cleared first, so a rejected request leaves no item, and Process and Render then do nothing.
    item.reset();
    record.reset();
    lastLineIndex = -1;
    if (source != kOwnBagSource || a < 0 || a >= BagCount || b < 0 || b >= BagSlotCount)
        return; // sources 30 to 34 name windows that are never registered
    const ITEM_DATA& slot = ThePlayerData->Bags[a][b];
    const ITEM_INFO* info =
        slot.Type ? ThePlayerData->GameTables.GetItemInfo(slot.Type, slot.TypeId) : nullptr;
    if (!slot.Type)
        return;
    item = std::make_unique<ITEM_DATA>(slot);
    if (info)
    {
        // Name and description are copied into members and the record copy points at those
        // members, so the shown text does not rest on the table's strings; an absent string
        // becomes empty.
        recordName = info->Name ? info->Name : "";
        recordDescription = info->Description ? info->Description : "";
        record = std::make_unique<ITEM_INFO>(*info);
        record->Name = recordName.c_str();
        record->Description = recordDescription.c_str();
    }
    BuildText();
    visible = 1;
}

void CItemDetailedView::AddNameLine(const char* line, uint8_t r, uint8_t g, uint8_t b)
{
    CStaticText::AddRun(text.runs, 0, text.lineCount, line, r, g, b);
    ++text.lineCount;
}

void CItemDetailedView::AddLine(int32_t lineX, uint8_t r, uint8_t g, uint8_t b, int32_t lineIndex,
                                const char* line)
{
    // A new line starts when the index changes, for index -1, and for the very first run; a run
    // with the same index as the previous one joins its line.
    if (lineIndex != lastLineIndex || lineIndex == -1 || text.lineCount == 0)
        currentLine = text.lineCount++;
    lastLineIndex = lineIndex;
    // Run x is made relative to textOriginX.
    CStaticText::AddRun(text.runs, lineX - textOriginX, currentLine, line, r, g, b);
}

void CItemDetailedView::BuildText()
{
    text.Create(0, 0, 0, 0, 200, -1, 255, 255, 255);
    text.SetLineHeight(15);
    text.Clear();
    const char* name = record ? record->Name : "";
    // Example: an upgrade of 53 shows the name with [3] and adds a second line ending +15 (5 * 53
    // - 250); an upgrade of 12 shows [12] and no second line.
    const int32_t upgrade = CPlayerData::ParseCraftDigits(18, item->CraftText);
    uint8_t r = 0, g = 0, b = 0;
    ViewGradeColour(record ? itemfields::Grade(*record) : 0, r, g, b);
    char line[CInfoBox::kLineBytes];
    if (upgrade == 0)
        CInfoBox::Format(line, sizeof(line), "%s", name);
    else
        CInfoBox::Format(line, sizeof(line), "%s [%d]", name, upgrade >= 51 ? upgrade - 50 : upgrade);
    AddNameLine(line, r, g, b);
    if (upgrade >= 51)
    {
        char first[CInfoBox::kLineBytes];
        CInfoBox::Format(first, sizeof(first), "%s", GetMsg(5082));
        CInfoBox::Format(line, sizeof(line), "%s %s +%d", first, GetMsg(485), 5 * upgrade - 250);
        AddNameLine(line, r, g, b);
    }
    // Leaves one empty line under the name lines.
    ++text.lineCount;
    // -2 matches no index from the info box, so the first info line starts its own line.
    lastLineIndex = -2;
    // The box is on only while it builds its lines and is switched off afterwards, so it does not
    // draw here.
    infoBox.shown = 1;
    infoBox.itemType = item->Type;
    infoBox.itemTypeId = item->TypeId;
    infoBox.BuildItemInfo(
        0, 0, 0, -1, TooltipDetailedView,
        [this](int32_t lx, int32_t, uint8_t lr, uint8_t lg, uint8_t lb, int32_t, int32_t index, const char* l)
        { AddLine(lx, lr, lg, lb, index, l); },
        0);
    infoBox.shown = 0;
    // Two blank lines before the description.
    text.lineCount += 2;
    if (record)
        text.SetText(record->Description);
    text.SetTopLine(0);
    text.SetVisibleLines(kVisibleLines);
    // The range is the full line count with kVisibleLines per page, and the view starts at the
    // top.
    scrollBar.SetRange(float(text.lineCount), float(kVisibleLines));
    scrollBar.SetPos(0.0f);
}

int32_t CItemDetailedView::Process()
{
    if (!visible || !item)
        return 0;
    if (closeButton.Update(x, y))
    {
        visible = 0;
        return 1;
    }
    // Reset every frame because dragging moves x and y.
    scrollBar.SetWheelArea(x, y, width, height, 0, 60.0f);
    scrollBar.Update(x, y);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    if (DragMove())
        return 1;
    const UiMouseState mouse = UiMouse();
    // Answers 1 when the mouse is inside the window, edges included, and 0 otherwise.
    return mouse.x >= x && mouse.x <= x + width && mouse.y >= y && mouse.y <= y + height ? 1 : 0;
}

void CItemDetailedView::RenderSockets()
{
    if (!record || HasNoSocketRow(item->Type))
        return;
    const UiMouseState mouse = UiMouse();
    int32_t hovered = -1;
    infoBox.shown = 0;
    // At most six sockets, 20 pixels apart from x + 20 at y + 335. Empty sockets are black
    // 16-pixel squares, and only gems count as hovered.
    for (int32_t i = 0; i < record->SocketCount && i < 6; ++i)
    {
        const int32_t sx = x + 20 + 20 * i, sy = y + 335;
        const uint8_t gem = item->Gems[i];
        if (gem)
            CInfoBox::DrawItemIcon(0xFFFFFFFF, sx, sy, 30, gem, 0, 1, 1);
        else
            DrawColorBox(0xFF000000, sx, sy, 16, 16);
        if (gem && mouse.x >= sx && mouse.x <= sx + 16 && mouse.y >= sy && mouse.y <= sy + 16)
            hovered = gem;
    }
    if (hovered < 0)
        return;
    infoBox.shown = 1;
    infoBox.itemType = 30;
    infoBox.itemTypeId = uint8_t(hovered);
    // Shows the hovered gem as an item of type 30, with the gem value as its type id.
    infoBox.ShowItemInfo(0, 0, 0, -1, 0, 0, 0, nullptr);
}

void CItemDetailedView::Render()
{
    if (!visible || !item)
        return;
    background.Draw(float(x), float(y));
    closeButton.Render(x, y);
    CInfoBox::DrawItemIcon(0xFFFFFFFF, x + 112, y + 45, item->Type, item->TypeId, 0, 0, 1);
    text.Render(x + 24, y + 102, 1, kViewOutline);
    scrollBar.Render(x, y);
    // Sockets come last so the gem's box lies over the text.
    RenderSockets();
}
