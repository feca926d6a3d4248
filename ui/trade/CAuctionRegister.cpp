/*
 * Runs the window where the player offers one bag item for auction. Dropping an item from the
 * inventory sheet locks its slot and may ask for a count. The two enter buttons open a money input
 * whose amount TakeAmount checks against the caps and the least raise, and the duration list sets
 * the duration and the fee. The register button checks everything again in TryRegister and returns
 * kRegister for the owner to act on. Process gives an open child dialog the whole frame before any
 * button. The inventory sheet stays docked at the window's right edge, and the locked slot is
 * unlocked by Reset and by the destructor.
 */
#include "ui/trade/CAuctionRegister.h"

#include <cstdio>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "render/CRenderer.h"
#include "shell/MessageLog.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/services/CNpcWindow.h"
#include "ui/trade/AuctionChildHelpers.h"
#include "ui/trade/AuctionRules.h"

namespace
{
namespace auctionregister
{
constexpr int32_t kMsgNoStart = 7112, kMsgBuyOutTooHigh = 7113, kMsgTooLowRegister = 7114,
                  kMsgNoBuyOut = 7115;
constexpr int32_t kMsgNoItem = 7137, kMsgTooFew = 7138, kMsgStartTooHigh = 7139, kMsgNoMoneyRegister = 7102;
constexpr int32_t kMsgHours = 7036, kMsgDays = 7037;
constexpr int32_t kMsgAmountTooLarge = 468, kRefusalType = 17;
// A start price may be at most 3,800,000,000 and at least 500, and a buy-out at most
// 4,000,000,000.
constexpr uint32_t kStartCap = 3800000000u, kBuyOutCap = 4000000000u, kLeastStart = 500;
// A count times a per-item amount at or above 2^32 does not fit the uint32_t prices.
constexpr uint64_t kAmountRange = uint64_t(1) << 32;
constexpr int32_t kDurationX = 181, kDurationY = 139;
// Offsets from the duration button. The list column spans bx-82 to bx+20, a press from by to by+20
// opens the list, and rows lie from by+20 to by+80.
constexpr int32_t kListLeft = 82, kListRight = 20, kListTop = 20, kListBottom = 80;
// Row i spans by+25+15i to by+40+15i; for example, row 2 spans by+55 to by+70. Both ends count.
constexpr int32_t kRowTop = 25, kRowPitchRegister = 15, kRows = 4;
constexpr int32_t kInventoryKey = 15;
constexpr int32_t kTextXRegister = 100, kIconXRegister = 25, kIconYRegister = 46, kNameXRegister = 62;

// Builds five groups of four floats. In each group the second and fourth entries are 1 and the
// others are 0.
CButton::UvTable WholeImage()
{
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
        uv[s * 4 + 1] = uv[s * 4 + 3] = 1.0f;
    return uv;
}

bool Between(int32_t v, int32_t low, int32_t high)
{
    return low <= v && v <= high;
}

// "7 Hours(7H)" up to a day, "3 Days(3D)" beyond.
void DurationText(int32_t index, char* out, size_t size)
{
    const uint32_t hours = AuctionDurationHours(index);
    if (hours <= 24)
        std::snprintf(out, size, "%u %s(%uH)", hours, GetMsg(kMsgHours), hours);
    else
        std::snprintf(out, size, "%u %s(%uD)", hours / 24, GetMsg(kMsgDays), hours / 24);
}

// Gives nullptr for an out-of-range bag or slot. Every caller treats that as no item.
const ITEM_DATA* BagItem(uint8_t bag, uint8_t slot)
{
    if (bag >= BagCount || slot >= BagSlotCount)
        return nullptr;
    return &ThePlayerData->Bags[bag][slot];
}
} // namespace auctionregister
} // namespace

CAuctionRegister::CAuctionRegister(CInterfaceMgr* manager) : owner(manager)
{
    Init();
}

CAuctionRegister::~CAuctionRegister()
{
    // Unlocks the slot if an item is still placed.
    if (slot != kNoItem)
        CNpcWindow::PostInventoryUnlock(bag, slot);
    background.Release();
    for (CButton* b :
         {&registerButton, &cancelButton, &startPriceButton, &buyOutButton, &durationButton, &closeButton})
        b->ReleaseSprites();
    if (CWindow* inventory = Sheet(); inventory && inventory->visible)
        ShowSheet(false);
}

CWindow* CAuctionRegister::Sheet() const
{
    // Without an owner there is no sheet, and every sheet step does nothing.
    return owner ? owner->sheetItem.get() : nullptr;
}

// Textures are loaded before the sheet is shown and released when it is hidden. Nothing happens
// unless both the sheet and the inventory frame exist.
void CAuctionRegister::ShowSheet(bool show)
{
    CWindow* inventory = Sheet();
    IInventoryWindow* frame = owner ? owner->Inventory() : nullptr;
    if (!inventory || !frame)
        return;
    if (show)
        frame->LoadTextures();
    else
        frame->ReleaseTextures();
    inventory->visible = show ? 1 : 0;
}

int32_t CAuctionRegister::Init()
{
    width = height = kSize;
    // Centres the kSize square on the screen and docks the sheet against its right edge.
    x = ScreenWidth / 2 - kSize / 2;
    y = ScreenHeight / 2 - kSize / 2;
    if (CWindow* inventory = Sheet())
    {
        if (!inventory->visible)
            ShowSheet(true);
        inventory->x = x + kSize;
        inventory->y = y;
    }
    background.Load("data/interface", "auction_commission.tga", 256.0f, 256.0f);
    const char* commission = "auction_commission_button.tga";
    registerButton.Create(x, y, 28, 216, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                          kAuctionButtonHitTall, nullptr, commission, 1, uihelpers::ColumnBands(0.0f, 0.5f),
                          nullptr);
    cancelButton.Create(x, y, 140, 216, kAuctionButtonWide, kAuctionButtonTall, kAuctionButtonHitWide,
                        kAuctionButtonHitTall, nullptr, commission, 1, uihelpers::ColumnBands(0.5f, 1.0f),
                        nullptr);
    const char* enter = "auction_tender_enter_button.tga";
    startPriceButton.Create(x, y, 205, 87, 64, 32, 42, 20, nullptr, enter, 1, uihelpers::FourRowStrip(),
                            nullptr);
    buyOutButton.Create(x, y, 205, 113, 64, 32, 42, 20, nullptr, enter, 1, uihelpers::FourRowStrip(),
                        nullptr);
    durationButton.Create(x, y, auctionregister::kDurationX, auctionregister::kDurationY, 32, 32, 20, 20,
                          nullptr, "option_graphic_resol.tga", 1, auctionregister::WholeImage(), nullptr);
    closeButton.CreateClose(x, y, 230, 2, 1);
    return 1;
}

// Unlocks before slot becomes kNoItem. Otherwise the destructor and the next Reset would skip the
// unlock.
void CAuctionRegister::Reset()
{
    durationListOpen = 0;
    durationIndex = kDefaultDuration;
    if (slot != kNoItem)
        CNpcWindow::PostInventoryUnlock(bag, slot);
    bag = 0, count = 0;
    startPrice = buyOutPrice = fee = 0;
    amountKind = 0;
    slot = kNoItem;
}

void CAuctionRegister::SetDuration(int32_t index)
{
    durationIndex = index;
    fee = AuctionRegisterFee(durationIndex, startPrice);
}

// Locks the dropped slot. A stack of two or more opens the count dialog, and count stays 1 until
// the dialog answers. Prices and the fee are cleared because they were totals for the old item.
void CAuctionRegister::PlaceItem(uint8_t dropBag, uint8_t dropSlot)
{
    bag = dropBag;
    slot = dropSlot;
    CNpcWindow::PostInventoryLock(bag, slot);
    const ITEM_DATA* item = auctionregister::BagItem(bag, slot);
    if (item && item->Count >= 2)
        countDialog = uihelpers::Make<CGetCount>(int32_t(item->Count));
    startPrice = buyOutPrice = fee = 0;
    count = 1;
}

// amount is per item, and the total is count times amount in 64 bits. Returns true when the money
// input should close. For example, a start price of 100 with count 2 gives 200, below 500, so the
// entry gets "500" and the input stays open.
bool CAuctionRegister::TakeAmount(uint32_t amount)
{
    const uint64_t total = uint64_t(count) * amount;
    // An oversized total gets a system message and true, which closes the input.
    if (total >= auctionregister::kAmountRange)
    {
        ShowSysMsg(auctionregister::kRefusalType, auctionregister::kMsgAmountTooLarge);
        return true;
    }
    char perItem[CMoneyInput::kEntryBytes] = {};
    if (amountKind == kStartPrice)
    {
        // Above the cap, the error is shown and the entry is left as typed.
        if (total > auctionregister::kStartCap)
            return ShowAuctionError(messageBox, auctionregister::kMsgStartTooHigh, shownMessage), false;
        if (total < auctionregister::kLeastStart)
        {
            std::snprintf(perItem, sizeof perItem, "%u", auctionregister::kLeastStart);
            ShowAuctionError(messageBox, auctionregister::kMsgTooLowRegister, shownMessage);
        }
        else
        {
            // An accepted start price recomputes the fee for the current duration.
            startPrice = uint32_t(total);
            fee = AuctionRegisterFee(durationIndex, startPrice);
            return true;
        }
    }
    else if (amountKind == kBuyOutPrice)
    {
        // The least buy-out comes from the start price. The entry gets it per item, with a zero
        // count treated as 1; for example, a least of 1200 with count 3 fills in 400.
        const uint32_t least = AuctionMinimumRaise(startPrice);
        if (startPrice == 0)
            return ShowAuctionError(messageBox, auctionregister::kMsgNoStart, shownMessage), false;
        if (total > auctionregister::kBuyOutCap)
            return ShowAuctionError(messageBox, auctionregister::kMsgBuyOutTooHigh, shownMessage), false;
        if (total < least)
        {
            std::snprintf(perItem, sizeof perItem, "%u", least / (count ? count : 1u));
            ShowAuctionError(messageBox, auctionregister::kMsgTooLowRegister, shownMessage);
        }
        else
        {
            buyOutPrice = uint32_t(total);
            return true;
        }
    }
    else
        return true;
    // The least amount per item goes into the entry, to be taken with the next OK.
    if (moneyInput)
    {
        std::snprintf(moneyInput->entry, sizeof moneyInput->entry, "%s", perItem);
        std::snprintf(moneyInput->keyBuffer, sizeof moneyInput->keyBuffer, "%s", perItem);
    }
    return false;
}

// An open input keeps running. A result other than accepted closes it, and an accepted amount
// closes it only when TakeAmount agrees.
void CAuctionRegister::RunMoneyInput()
{
    uint32_t amount = 0;
    const int32_t r = moneyInput->Process(amount);
    if (r == CMoneyInput::kOpen)
        return;
    if (r != CMoneyInput::kAccepted || TakeAmount(amount))
        moneyInput.reset();
}

// 0 means still open. A negative answer drops the item through Reset, and a positive answer is
// capped at 255 before the uint8_t cast.
void CAuctionRegister::RunCountDialog()
{
    const int32_t r = countDialog->Process();
    if (r == 0)
        return;
    countDialog.reset();
    if (r < 1)
        Reset();
    else
        count = uint8_t(r > 255 ? 255 : r);
}

// Returns 1 whenever a dialog ran, so Process does nothing else that frame. A message box comes
// first, then the money input, then the count dialog.
int32_t CAuctionRegister::RunDialogs()
{
    if (messageBox)
    {
        if (messageBox->Process() != 0)
            messageBox.reset();
        return 1;
    }
    if (moneyInput)
    {
        RunMoneyInput();
        return 1;
    }
    if (countDialog)
    {
        RunCountDialog();
        return 1;
    }
    return 0;
}

// Checks in order and reports only the first failure. Item failures also drop the item through
// Reset, because an empty, short or zero-Type slot cannot be offered. Returns kRegister only when
// every check passes.
int32_t CAuctionRegister::TryRegister()
{
    const ITEM_DATA* item = slot != kNoItem ? auctionregister::BagItem(bag, slot) : nullptr;
    const uint32_t money = ThePlayerData->Money;
    int32_t refusal = 0;
    bool takeBack = false;
    if (startPrice == 0)
        refusal = auctionregister::kMsgNoStart;
    else if (buyOutPrice == 0)
        refusal = auctionregister::kMsgNoBuyOut;
    else if (startPrice > auctionregister::kStartCap)
        refusal = auctionregister::kMsgStartTooHigh;
    else if (buyOutPrice > auctionregister::kBuyOutCap)
        refusal = auctionregister::kMsgBuyOutTooHigh;
    else if (buyOutPrice < AuctionMinimumRaise(startPrice))
        refusal = auctionregister::kMsgTooLowRegister;
    else if (fee > money)
        refusal = auctionregister::kMsgNoMoneyRegister;
    else if (!item)
        refusal = auctionregister::kMsgNoItem, takeBack = true;
    else if (count > item->Count)
        refusal = auctionregister::kMsgTooFew, takeBack = true;
    else if (item->Type == 0)
        refusal = auctionregister::kMsgNoItem, takeBack = true;
    else
        return kRegister;
    ShowAuctionError(messageBox, refusal, shownMessage);
    if (takeBack)
        Reset();
    return 0;
}

// The input opens beside the window, at the same place as the docked sheet.
void CAuctionRegister::OpenMoneyInput(uint8_t kind)
{
    amountKind = kind;
    moneyInput = uihelpers::Make<CMoneyInput>();
    if (moneyInput)
        moneyInput->x = x + kSize, moneyInput->y = y;
}

// A fresh press opens the list only on its header, and a press anywhere else closes it. While the
// list is open, the row under the mouse becomes the duration without a further press, and true
// consumes the frame.
bool CAuctionRegister::RunDurationList()
{
    durationButton.Update(x, y);
    const UiMouseState mouse = UiMouse();
    const int32_t bx = x + auctionregister::kDurationX, by = y + auctionregister::kDurationY;
    const bool overColumn =
        auctionregister::Between(mouse.x, bx - auctionregister::kListLeft, bx + auctionregister::kListRight);
    if (mouse.FreshPress())
        durationListOpen =
            overColumn && auctionregister::Between(mouse.y, by, by + auctionregister::kListTop) ? 1 : 0;
    if (!durationListOpen || !overColumn ||
        !auctionregister::Between(mouse.y, by + auctionregister::kListTop, by + auctionregister::kListBottom))
        return false;
    for (int32_t i = 0; i < auctionregister::kRows; ++i)
        if (auctionregister::Between(
                mouse.y, by + auctionregister::kRowTop + auctionregister::kRowPitchRegister * i,
                by + auctionregister::kRowTop + auctionregister::kRowPitchRegister * (i + 1)))
        {
            SetDuration(i);
            break;
        }
    return true;
}

// A drop counts only while the sheet is visible, a slot is dragged, the page flag is 0, the left
// button is released, and the mouse is inside this window and outside the sheet. An item with no
// table entry consumes the frame but leaves the drag as it was.
bool CAuctionRegister::TakeDrop()
{
    CWindow* inventory = Sheet();
    IInventoryWindow* frame = owner ? owner->Inventory() : nullptr;
    uint8_t* picked = frame ? frame->DragSlot() : nullptr;
    const UiMouseState mouse = UiMouse();
    if (!inventory || !inventory->visible || !picked || *picked == kNoItem || frame->PageFlag() != 0 ||
        mouse.left != uihelpers::kReleased || uihelpers::Contains(*inventory, mouse.x, mouse.y) ||
        !uihelpers::Contains(*this, mouse.x, mouse.y))
        return false;
    const uint8_t dropBag = frame->DragBag(), dropSlot = *picked;
    const ITEM_DATA* item = auctionregister::BagItem(dropBag, dropSlot);
    const ITEM_INFO* info = item ? ThePlayerData->GameTables.GetItemInfo(item->Type, item->TypeId) : nullptr;
    if (!info)
        return true;
    // Reset first, so a previously placed item is unlocked before the new one is taken.
    Reset();
    // A not-tradeable item is refused without a word.
    if (!itemfields::NotTradeable(*info))
        PlaceItem(dropBag, dropSlot);
    *picked = kNoItem;
    return true;
}

// Dragging this window moves the sheet along with it. Then the sheet processes, may move itself,
// and this window follows it back, so either window can be dragged.
void CAuctionRegister::FollowSheet()
{
    CWindow* inventory = Sheet();
    const bool moving = DragMove() != 0;
    if (!inventory || !inventory->visible)
        return;
    if (moving)
        inventory->x = x + kSize, inventory->y = y;
    inventory->Process();
    x = inventory->x - kSize;
    y = inventory->y;
}

// Toggles the sheet on release of the key bound at index 15. Codes outside 0 to 255 are ignored.
void CAuctionRegister::ToggleSheetByKey()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    const int32_t code = KeyBindings[auctionregister::kInventoryKey];
    CWindow* inventory = Sheet();
    // A key that typed into a text field (the chat line) is no hot key.
    if (!inventory || !keyboard || code < 0 || code > 255 || !keyboard->IsKeyReleased(uint8_t(code)) ||
        TheInput->KeyTypedIntoField(uint8_t(code)))
        return;
    ShowSheet(!inventory->visible);
}

// Order: dialogs, register, start price, buy-out, close or cancel, duration list, drop, then the
// sheet. Returns kClose, TryRegister's result, or 0.
int32_t CAuctionRegister::Process()
{
    if (RunDialogs())
        return 0;
    if (registerButton.Update(x, y))
        return TryRegister();
    if (startPriceButton.Update(x, y))
    {
        if (slot != kNoItem)
            OpenMoneyInput(kStartPrice);
        return 0;
    }
    // Without a placed item the price buttons do nothing. A buy-out asked for before a start price
    // shows the no-start message instead of opening the input.
    if (buyOutButton.Update(x, y))
    {
        if (slot != kNoItem && startPrice == 0)
            ShowAuctionError(messageBox, auctionregister::kMsgNoStart, shownMessage);
        else if (slot != kNoItem)
            OpenMoneyInput(kBuyOutPrice);
        return 0;
    }
    // Close and cancel both return kClose. When close is pressed, cancel is not updated that
    // frame.
    if (closeButton.Update(x, y) || cancelButton.Update(x, y))
        return kClose;
    if (RunDurationList())
        return 0;
    if (TakeDrop())
        return 0;
    FollowSheet();
    ToggleSheetByKey();
    return 0;
}

void CAuctionRegister::RenderDurationList() const
{
    const int32_t bx = x + auctionregister::kDurationX, by = y + auctionregister::kDurationY;
    // A 102 by 70 box behind the four rows, starting just below the header.
    DrawColorBox(0x80484848, bx - auctionregister::kListLeft, by + auctionregister::kListTop, 102, 70);
    char text[64];
    for (int32_t i = 0; i < auctionregister::kRows; ++i)
    {
        auctionregister::DurationText(i, text, sizeof text);
        const bool current = i == durationIndex;
        TheRenderer.DrawTextRGB(x + auctionregister::kTextXRegister,
                                by + auctionregister::kRowTop + auctionregister::kRowPitchRegister * i, 255,
                                current ? 0 : 255, 255, 0, "%s", text);
    }
}

// Dialogs are drawn last so they lie over the sheet and the window.
void CAuctionRegister::Render()
{
    background.Draw(float(x), float(y));
    for (CButton* b :
         {&registerButton, &cancelButton, &startPriceButton, &buyOutButton, &durationButton, &closeButton})
        b->Render(x, y);
    // The icon shows the chosen count, not the whole stack.
    if (const ITEM_DATA* item = slot != kNoItem ? auctionregister::BagItem(bag, slot) : nullptr)
    {
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + auctionregister::kIconXRegister,
                               y + auctionregister::kIconYRegister, item->Type, item->TypeId, count, 0, 1);
        DrawAuctionItemName(ThePlayerData->GameTables.GetItemInfo(item->Type, item->TypeId),
                            x + auctionregister::kNameXRegister, y + auctionregister::kIconYRegister);
    }
    DrawAuctionAmount(startPrice, x + auctionregister::kTextXRegister, y + 90);
    DrawAuctionAmount(buyOutPrice, x + auctionregister::kTextXRegister, y + 120);
    char duration[64];
    auctionregister::DurationText(durationIndex, duration, sizeof duration);
    TheRenderer.DrawTextF(x + auctionregister::kTextXRegister, y + 144, 0xFFFFFFFF, 0, "%s", duration);
    DrawAuctionAmount(fee, x + auctionregister::kTextXRegister, y + 172);
    if (durationListOpen)
        RenderDurationList();
    if (CWindow* inventory = Sheet(); inventory && inventory->visible)
        inventory->Render();
    if (moneyInput)
        moneyInput->Render();
    if (countDialog)
        countDialog->Render();
    if (messageBox)
        messageBox->Render();
}
