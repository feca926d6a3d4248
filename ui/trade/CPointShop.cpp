/*
 * Runs the point shop window. Open picks the wide or narrow layout, creates the buttons and scroll
 * bars, and sorts the table's cash products into per-category tab lists. Each frame Process first
 * hands input to an open buy or gift dialog. Otherwise it updates the current tab's scroll bar,
 * handles a press on a tab or product cell, and then the buttons. The gift flow is two dialogs, a
 * name entry and then a confirmation, tracked by confirmStage and nameEntry. Render draws the
 * header, tabs and buttons, then either the products or the purchase history, with any dialog on
 * top.
 */
#include "ui/trade/CPointShop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "platform/region/ServiceRegion.h"
#include "platform/registry/Registry.h"
#include "platform/text/TextCodec.h"
#include "platform/web/WebBrowser.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/Deployment.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace itemmall
{

constexpr int32_t kClickSound = 30;
constexpr int32_t kRows = 3, kCells = 6, kHistoryRows = 5;
constexpr int32_t kCellTop = 173, kCellRowPitch = 60, kCellBottomOffset = 49, kCellLeft = 26;
constexpr int32_t kTabTop = 134, kTabBottom = 156, kTabHitWidth = 86;
constexpr GfxColour kSelectedCell = 0x50F0F0F0;
constexpr GfxColour kWhite = 0xFFFFFFFF;
constexpr int32_t kBuyQuestion = 822, kGiftNameQuestion = 825, kGiftConfirmQuestion = 826;
constexpr int32_t kPointsWord = 480, kGrowthText = 470;
constexpr const char* kSiteKey = "SOFTWARE\\TALVO\\Orvane";

// The two layouts: feature 3's wide one and the narrow one.
struct MallLayout
{
    int32_t width, height, left, top, texture;
    int32_t close, cancel, buy, gift, charge, store, scroll;
    int32_t tabPitch, cellPitch, cellRight, hoverRight, boxWidth, pointsBase;
    int32_t dateX, timeX, priceX;
};
// Values follow MallLayout's field order. left and top are half the width and height (rounded
// down), so LayOut centres the window; in the wide layout, for example, x = ScreenWidth / 2 - 290.
constexpr MallLayout kWide = {580, 446, 290, 223, 1024, 556, 489, 287, 388, 460, 24,
                              556, 147, 280, 236, 230,  210, 160, 310, 400, 470};
constexpr MallLayout kNarrow = {452, 445, 226, 222, 512, 426, 349, 147, 248, 330, 25,
                                427, 105, 208, 212, 213, 186, 125, 200, 290, 342};

const MallLayout& Layout(bool wide)
{
    return wide ? kWide : kNarrow;
}

// A quarter of "ins_market_button.tga" (half its width and height) whose five states lie in bands
// of an eighth of the texture height, the third band serving two states.
CButton::UvTable QuarterBands(float u0, float v0)
{
    // States 2 and 3 share band 2. For the gift button (u0 0.5, v0 0), for example, state 4 reads
    // v 0.375..0.5.
    static constexpr int kBand[5] = {0, 1, 2, 2, 3};
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = u0;
        uv[s * 4 + 1] = u0 + 0.5f;
        uv[s * 4 + 2] = v0 + float(kBand[s]) * 0.125f;
        uv[s * 4 + 3] = v0 + float(kBand[s] + 1) * 0.125f;
    }
    return uv;
}

bool Within(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

int32_t FactionClassText(uint8_t faction, uint8_t charClass)
{
    static const int32_t kLight[6] = {5047, 5048, 5053, 5049, 5054, 5055};
    static const int32_t kDark[6] = {5050, 5051, 5056, 5057, 5058, 5052};
    // A class above 5 falls back to entry 0, and any nonzero faction picks the first table.
    const int32_t c = charClass < 6 ? charClass : 0;
    return faction != 0 ? kLight[c] : kDark[c];
}

void Padded(char* out, size_t size, uint32_t value, const char* after)
{
    // Appends to what out already holds and zero-pads one-digit values: 7 with "." appends "07.".
    const size_t used = strnlen(out, size);
    std::snprintf(out + used, size - used, "%s%u%s", value < 10 ? "0" : "", value, after);
}

} // namespace itemmall
} // namespace

using itemmall::Layout;

CPointShop::CPointShop() : CNpcWindow(itemmall::kNarrow.width, itemmall::kNarrow.height) {}

CPointShop::~CPointShop()
{
    // If the window is destroyed during the name entry, text entry and the IME are switched off.
    if (nameEntry)
    {
        TheInput->textEntryActive = 0;
        if (TheTextInput)
            TheTextInput->EnableIME(false);
    }
    for (CButton* b : {&buyButton, &giftButton, &cancelButton, &storeButton, &historyButton, &chargeButton})
        b->ReleaseSprites();
}

void CPointShop::Init(int32_t, int32_t)
{
    Open();
}

uint8_t CPointShop::ReadSiteId()
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!platform::RegQueryValue(platform::RegRoot::LocalMachine, itemmall::kSiteKey, "SiteID", &type, &data))
        return 0;
    // Only a 4-byte DWORD value counts, and its first byte is returned. A missing value or any
    // other type gives 0.
    return type == platform::kRegDword && data.size() == 4 ? data[0] : 0;
}

void CPointShop::Open()
{
    if (CPlayerData* pd = ThePlayerData)
    {
        // Regions 5 and 9 ask for the point balance on every opening. Region 11 sends the site id
        // only while SentSiteId holds 255, and the value read then replaces it.
        if (ServiceRegion == 5 || ServiceRegion == 9)
            SendPointShop_Points();
        else if (ServiceRegion == 11 && pd->SentSiteId == 255)
        {
            pd->SentSiteId = ReadSiteId();
            SendPointShop_SiteId(pd->SentSiteId);
        }
    }
    // Each opening starts with no dialog stage, no name entry and an empty recipient. Buy and gift
    // stay disabled until ProcessButtons finds a selection.
    confirmStage = 0;
    nameEntry = 0;
    std::memset(recipient, 0, sizeof recipient);
    LayOut();
    FillProductLists();
    buyButton.Enable(0);
    giftButton.Enable(0);
}

void CPointShop::LayOut()
{
    // The layout is chosen anew on each opening, and x and y are set before the buttons are
    // created because Create is given the window origin.
    wide = FeatureDefined(Feature::WideItemMall);
    const itemmall::MallLayout& l = Layout(wide);
    width = l.width;
    height = l.height;
    x = ScreenWidth / 2 - l.left;
    y = ScreenHeight / 2 - l.top;
    background.Load("data/interface", "ins_market.tga", float(l.texture), 512.0f);
    tabStrip.Load("data/interface", "ins_market_menu_button.tga", 512.0f, 128.0f);
    CreateCloseButton(l.close, 1);
    // Cancel's states lie in the quarter-height rows of its image, as every window that shares it
    // reads them.
    cancelButton.Create(x, y, l.cancel, 401, 128, 32, 65, 25, nullptr, "cancel_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    buyButton.Create(x, y, l.buy, 401, 128, 32, 86, 26, nullptr, "ins_market_button.tga", 1,
                     itemmall::QuarterBands(0.0f, 0.0f), nullptr);
    giftButton.Create(x, y, l.gift, 401, 128, 32, 86, 26, nullptr, "ins_market_button.tga", 1,
                      itemmall::QuarterBands(0.5f, 0.0f), nullptr);
    chargeButton.Create(x, y, l.charge, 86, 128, 32, 96, 26, nullptr, "ins_market_button.tga", 1,
                        itemmall::QuarterBands(0.0f, 0.5f), nullptr);
    historyButton.Create(x, y, 16, 368, 128, 32, 79, 20, nullptr, "ins_market_button.tga", 1,
                         itemmall::QuarterBands(0.5f, 0.5f), nullptr);
    storeButton.Create(x, y, l.store, 401, 128, 32, 107, 26, nullptr, "ins_market_store_button.tga", 1,
                       CButton::QuarterColumns({0, 1, 2, 2, 3}), nullptr);
    // All the scroll bars share one place on screen; only the current tab's bar is updated and
    // drawn.
    for (CScrollBar& bar : scrollBars)
    {
        bar.CreateFlat(x, y, float(l.scroll), 163.0f, 13, 201.0f + 26.0f, 13, 13, 1, 0, 13, 13, 201.0f,
                       "scrollbar.tga", 64, 64, {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f},
                       {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f}, 0);
        bar.SetWheelArea(x, y, width, height, 0, 120.0f);
    }
}

void CPointShop::FillProductLists()
{
    for (auto& list : products)
        list.clear();
    const CPlayerData* pd = ThePlayerData;
    const uint16_t count = pd->GameTables.GetCashProductCount();
    for (uint16_t i = 0; i < count; ++i)
    {
        const CASH_INFO* product = pd->GameTables.GetCashProductByIndex(i);
        if (!product || product->Category == 0)
            continue;
        // Category 1 goes to tab 0, and every category beyond the tab count lands in the last tab.
        // Each tab keeps at most kTabCapacity products in table order, and later ones are dropped.
        auto& list = products[std::min<uint32_t>(product->Category - 1, kProductTabs - 1)];
        if (int32_t(list.size()) < kTabCapacity)
            list.push_back(product);
    }
    for (int32_t t = 0; t < kProductTabs; ++t)
        scrollBars[t].SetRange(float((products[t].size() + 1) / 2), float(itemmall::kRows));
}

const CASH_INFO* CPointShop::Selected() const
{
    // A tab at or beyond kProductTabs, such as history, has no selection.
    if (tab >= kProductTabs || selected < 0 || selected >= int32_t(products[tab].size()))
        return nullptr;
    return products[tab][selected];
}

int32_t CPointShop::ProductInCell(int32_t cell) const
{
    if (tab >= kProductTabs || cell < 0 || cell >= itemmall::kCells)
        return -1;
    // The scroll value counts rows of two: value 1 and cell 3 give product 2 * 1 + 3 = 5. An index
    // past the list's end gives -1.
    const int32_t index = 2 * int32_t(scrollBars[tab].value) + cell;
    return index < int32_t(products[tab].size()) ? index : -1;
}

int32_t CPointShop::CellAt(int32_t px, int32_t py, bool hover) const
{
    const itemmall::MallLayout& l = Layout(wide);
    for (int32_t cell = 0; cell < itemmall::kCells; ++cell)
    {
        const int32_t left = x + itemmall::kCellLeft + l.cellPitch * (cell % 2);
        const int32_t top = y + itemmall::kCellTop + itemmall::kCellRowPitch * (cell / 2);
        // Hover and press use different right edges. In the wide layout a press hits up to x + 236
        // and the tooltip up to x + 230, each plus 280 for the right column.
        const int32_t right = x + (hover ? l.hoverRight : l.cellRight) + l.cellPitch * (cell % 2);
        if (itemmall::Within(px, py, left, top, right, top + itemmall::kCellBottomOffset))
            return cell;
    }
    return -1;
}

void CPointShop::SelectTab(int32_t newTab)
{
    // Switching to another tab clears the selection, so buy and gift disable on the next
    // ProcessButtons; choosing the current tab again keeps it.
    if (newTab != tab)
    {
        tab = newTab;
        selected = -1;
    }
}

void CPointShop::OpenGiftBox()
{
    // The chat line is closed and text entry turned on, and the input buffer is cleared so the
    // recipient starts empty.
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
    giftBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(itemmall::kGiftNameQuestion));
    nameEntry = 1;
    std::memset(recipient, 0, sizeof recipient);
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
    }
    confirmStage = 0;
}

int32_t CPointShop::ProcessGiftBox()
{
    const int32_t answer = giftBox->Process();
    // Stage 0 is the name entry. Answer 0 keeps the dialog open, any other answer closes it, and
    // only answer 1 copies the typed name and moves to stage 1.
    if (!confirmStage)
    {
        if (answer == 0)
            return 1;
        if (answer == 1 && TheTextInput)
        {
            TheTextInput->CancelComposition();
            const char* typed = TheTextInput->GetText();
            // The name sent is the name typed: the entry takes at most 20 bytes.
            platform::text::CopyToField(recipient, kRecipientBytes + 1, typed ? typed : "");
            confirmStage = 1;
        }
        TheInput->textEntryActive = 0;
        if (TheTextInput)
            TheTextInput->EnableIME(false);
        giftBox.reset();
        nameEntry = 0;
        // The confirmation names both the recipient and the product. If no product is still
        // selected, no box is made and the stage falls back to 0.
        if (confirmStage && Selected())
        {
            SetMsgArg(MsgArgP, recipient);
            SetMsgArg(MsgArgB, Selected()->Name);
            giftBox = uihelpers::Make<CMessageBox>(1, 255, 255, 0, GetMsg(itemmall::kGiftConfirmQuestion));
        }
        if (!giftBox)
            confirmStage = 0;
        return 1;
    }
    if (answer == 0)
        return 1;
    // Stage 1 sends the gift only on answer 1, using an empty key if the product has none; any
    // nonzero answer ends the flow.
    if (answer == 1 && Selected())
        SendPointShop_Gift(Selected()->Key ? Selected()->Key : "", recipient);
    confirmStage = 0;
    giftBox.reset();
    return 1;
}

int32_t CPointShop::ProcessBuyBox()
{
    const int32_t answer = buyBox->Process();
    // Answer 0 means the box is still open. Any other answer closes it, and only answer 1 sends
    // the purchase.
    if (answer == 0)
        return 1;
    if (answer == 1 && Selected())
        SendPointShop_Buy(Selected()->Key ? Selected()->Key : "");
    buyBox.reset();
    return 1;
}

int32_t CPointShop::ProcessPress(int32_t px, int32_t py)
{
    const itemmall::MallLayout& l = Layout(wide);
    for (int32_t i = 0; i < kProductTabs; ++i)
    {
        const int32_t left = x + itemmall::kCellLeft + l.tabPitch * i;
        if (!itemmall::Within(px, py, left, y + itemmall::kTabTop, left + itemmall::kTabHitWidth,
                              y + itemmall::kTabBottom))
            continue;
        // Leaving the history tab reloads the shop background that the history button replaced.
        if (tab == kHistoryTab)
            background.Load("data/interface", "ins_market.tga", float(l.texture), 512.0f);
        PlayInterfaceSound(itemmall::kClickSound);
        SelectTab(i);
        return 1;
    }
    if (tab >= kProductTabs)
        return 0;
    const int32_t product = ProductInCell(CellAt(px, py, false));
    if (product < 0)
        return 0;
    PlayInterfaceSound(itemmall::kClickSound);
    selected = product;
    return 1;
}

int32_t CPointShop::ProcessButtons()
{
    const bool chosen = Selected() != nullptr;
    // While IsMapId100to120 holds, gifting and the store button stay disabled.
    const bool giftsBarred = ThePlayerData->IsMapId100to120();
    buyButton.Enable(chosen);
    giftButton.Enable(chosen && !giftsBarred);
    storeButton.Enable(!giftsBarred);
    // Close and cancel both return 2 and the store button returns 3. Other handled buttons return
    // 1, and 0 means none was pressed.
    if (closeButton.Update(x, y) || cancelButton.Update(x, y))
        return 2;
    if (buyButton.Update(x, y))
    {
        if (const CASH_INFO* product = Selected())
        {
            SetMsgArg(MsgArgB, product->Name);
            buyBox = uihelpers::Make<CMessageBox>(1, 255, 255, 0, GetMsg(itemmall::kBuyQuestion));
        }
        return 1;
    }
    if (giftButton.Update(x, y))
    {
        if (Selected() && !giftBox)
            OpenGiftBox();
        return 1;
    }
    if (historyButton.Update(x, y))
    {
        if (tab != kHistoryTab)
        {
            background.Load("data/interface", "ins_market_past.tga", float(Layout(wide).texture), 512.0f);
            SelectTab(kHistoryTab);
        }
        return 1;
    }
    if (chargeButton.Update(x, y))
    {
        platform::OpenUrl(DeploymentBillingPage(ServiceRegion));
        return 1;
    }
    if (storeButton.Update(x, y))
        return 3;
    return 0;
}

int32_t CPointShop::Process()
{
    if (!visible)
        return 0;
    if (giftBox)
        return ProcessGiftBox();
    if (buyBox)
        return ProcessBuyBox();
    // The history bar's range is refreshed from the point log's count every frame, with 5 rows
    // visible.
    scrollBars[kHistoryTab].SetRange(float(ThePlayerData->PointLog.GetCount()),
                                     float(itemmall::kHistoryRows));
    // tab is clamped into 0..kHistoryTab so that a scroll bar always exists to update.
    CScrollBar& bar = scrollBars[std::clamp(tab, 0, kHistoryTab)];
    bar.SetWheelArea(x, y, width, height, 0, 120.0f);
    // A press in the same frame as a wheel move is not taken as a tab or cell press.
    const bool wheeled = (bar.Update(x, y) & CScrollBar::WheelMoved) != 0;
    const UiMouseState mouse = UiMouse();
    if (!wheeled && mouse.FreshPress() && ProcessPress(mouse.x, mouse.y))
        return 1;
    return ProcessButtons();
}

void CPointShop::RenderHeader()
{
    const CPlayerData* pd = ThePlayerData;
    if (ServiceRegion == 11)
        TheRenderer.DrawTextF(x + 53, y + 56, itemmall::kWhite, 0, "%s %s%u", pd->CharacterName, GetMsg(20),
                              pd->Level);
    else
        TheRenderer.DrawTextF(x + 53, y + 56, itemmall::kWhite, 0, "%s Lev.%u", pd->CharacterName, pd->Level);
    // The game server the player is on.
    const CNetWork* net = TheNetWork;
    // The server name is drawn only when the chosen index lies inside the list. It is bounded by
    // strnlen, so a name that fills its whole field still ends.
    if (net && net->ServerList && net->ServerChoice >= 0 && net->ServerChoice < net->ServerCount)
    {
        const SERVER_INFO& server = net->ServerList[net->ServerChoice];
        const std::string name(server.Name, strnlen(server.Name, sizeof server.Name));
        TheRenderer.DrawTextF(x + 53, y + 78, itemmall::kWhite, 0, "%s", name.c_str());
    }
    char points[32] = {};
    CPlayerData::FormatNumber(pd->CashPoints, points, sizeof points);
    const int32_t base = Layout(wide).pointsBase;
    // Points are right-aligned at 3 × pointsBase, allowing 3 pixels per character; a 5-character
    // string in the wide layout starts at x + 480 - 15 = x + 465.
    TheRenderer.DrawTextF(x + 3 * base - 3 * int32_t(std::strlen(points)), y + 56, itemmall::kWhite, 0, "%s",
                          points);
    TheRenderer.DrawTextF(x + 53, y + 100, itemmall::kWhite, 0, "%s",
                          GetMsg(itemmall::FactionClassText(pd->Faction, pd->Class)));
    // The growth text is 470 plus Grow, capped so that any Grow of 3 or more shows 473.
    TheRenderer.DrawTextF(x + 160, y + 100, itemmall::kWhite, 0, "%s",
                          GetMsg(itemmall::kGrowthText + std::min<int32_t>(pd->Grow, 3)));
}

void CPointShop::RenderHistory()
{
    CPlayerData* pd = ThePlayerData;
    const itemmall::MallLayout& l = Layout(wide);
    CList<POINTLOG_DATA>& log = pd->PointLog;
    int32_t index = 0, row = 0;
    const int32_t first = int32_t(scrollBars[kHistoryTab].value);
    // Entries before the scroll value only advance index. Entries whose product name is not found
    // use no row, so the 5 rows fill with the next matches.
    for (log.First(); !log.AtEnd() && row < itemmall::kHistoryRows; log.Next(), ++index)
    {
        const POINTLOG_DATA* record = log.Current();
        // ProductName may fill its field with no terminator, so it is copied into a buffer one
        // byte longer.
        char name[sizeof record->ProductName + 1] = {};
        std::memcpy(name, record->ProductName, sizeof record->ProductName);
        const CASH_INFO* product = index >= first ? pd->GameTables.FindCashProductByName(name) : nullptr;
        if (!product)
            continue;
        // Rows start 212 below the window top and are 30 apart, so row 2 is at y + 272.
        const int32_t ry = y + 212 + 30 * row++;
        SYSTEM_TIME date = {};
        DecodePackedTime(record->Date, date);
        char day[32], time[16] = {}, price[32] = {};
        std::snprintf(day, sizeof day, "%u.", unsigned(date.Year));
        itemmall::Padded(day, sizeof day, date.Month, ".");
        itemmall::Padded(day, sizeof day, date.Day, "");
        itemmall::Padded(time, sizeof time, date.Hour, ":");
        itemmall::Padded(time, sizeof time, date.Minute, "");
        CPlayerData::FormatNumber(record->Value, price, sizeof price);
        TheRenderer.DrawTextBold(x + 26, ry, 0xFFFF8C00, product->Name);
        TheRenderer.DrawTextBold(x + l.dateX, ry, itemmall::kWhite, day);
        TheRenderer.DrawTextBold(x + l.timeX, ry, itemmall::kWhite, time);
        TheRenderer.DrawTextBold(x + l.priceX, ry, 0xFFFF2C39, price);
    }
}

void CPointShop::RenderProducts()
{
    const itemmall::MallLayout& l = Layout(wide);
    const uint32_t balance = ThePlayerData->CashPoints;
    for (int32_t cell = 0; cell < itemmall::kCells; ++cell)
    {
        const int32_t index = ProductInCell(cell);
        // Cells fill in order, so the first cell with no product ends the page.
        if (index < 0)
            break;
        const CASH_INFO& product = *products[tab][index];
        const int32_t cx = x + itemmall::kCellLeft + l.cellPitch * (cell % 2);
        const int32_t cy = y + itemmall::kCellTop + itemmall::kCellRowPitch * (cell / 2);
        if (index == selected)
            DrawColorBox(itemmall::kSelectedCell, cx, cy, l.boxWidth, itemmall::kCellBottomOffset);
        // ValueC above 0 draws an icon of type 200 with id ValueC - 1. The name takes the other
        // colour when the balance is below the price ValueD.
        if (product.ValueC > 0)
            CInfoBox::DrawItemIcon(itemmall::kWhite, cx + 10, cy + 9, 200, uint16_t(product.ValueC - 1), 1, 0,
                                   1);
        TheRenderer.DrawTextBold(cx + 56, cy + 12, balance < product.ValueD ? 0xFFFF3300 : 0xFFFFCC33,
                                 product.Name);
        char price[32] = {}, line[160];
        CPlayerData::FormatNumber(product.ValueD, price, sizeof price);
        std::snprintf(line, sizeof line, "%s %s", price, GetMsg(itemmall::kPointsWord));
        TheRenderer.DrawTextBold(cx + 56, cy + 27, itemmall::kWhite, line);
    }
}

void CPointShop::Render()
{
    if (!visible)
        return;
    const itemmall::MallLayout& l = Layout(wide);
    background.Draw(float(x), float(y));
    RenderHeader();
    for (int32_t i = 0; i < kProductTabs; ++i)
    {
        // The current tab reads the second quarter-height band of the strip, and each tab uses its
        // own quarter of the width.
        const float v0 = i == tab ? 0.25f : 0.0f;
        tabStrip.DrawPart(itemmall::kWhite, float(x + itemmall::kCellLeft + l.tabPitch * i),
                          float(y + itemmall::kTabTop), 128.0f, 32.0f, 0.25f * float(i), 0.25f * float(i + 1),
                          v0, v0 + 0.25f);
    }
    for (CButton* b :
         {&closeButton, &cancelButton, &buyButton, &giftButton, &chargeButton, &historyButton, &storeButton})
        b->Render(x, y);
    scrollBars[std::clamp(tab, 0, kHistoryTab)].Render(x, y);
    if (tab == kHistoryTab)
        RenderHistory();
    else
        RenderProducts();
    SetInterfaceCursor();
    // Product tooltips appear only while no dialog is open.
    if (!buyBox && !giftBox)
    {
        const UiMouseState mouse = UiMouse();
        const int32_t product = ProductInCell(CellAt(mouse.x, mouse.y, true));
        if (product >= 0 && products[tab][product]->Text3)
            infoBox.ShowText(products[tab][product]->Text3);
    }
    if (buyBox)
        buyBox->Render();
    if (giftBox)
    {
        giftBox->Render();
        // During the name stage the text input allows up to kRecipientBytes, and the typed text is
        // drawn near the screen centre over the dialog.
        if (!confirmStage && TheTextInput)
        {
            TheTextInput->Setup(kRecipientBytes, 150, true, false);
            const int32_t tx = ScreenWidth / 2 - 72, ty = ScreenHeight / 2 - 36;
            TheRenderer.DrawEditText(tx, ty, tx, ty, 0);
        }
    }
}
