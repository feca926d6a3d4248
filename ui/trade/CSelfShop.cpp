/*
 * Runs the seller's side of a personal shop. Each frame Process copies the selling flag from the
 * player data, lets an open notice or price dialog take all input, reads the inventory's current
 * drag, and handles stop and close; while not selling it also handles title typing, taking an
 * entry off sale and dropping an item onto a cell. A drop that passes every check stores the
 * pending entry, bag and slot and opens the price dialog, and an accepted price locks the item and
 * sends the add request. Render draws the title or its edit field, the buttons, the entries, then
 * any dialog on top.
 */
#include "ui/trade/CSelfShop.h"

#include <cstring>
#include <limits>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/input/KeyCodes.h"
#include "render/CRenderer.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/ShopTitleText.h"
#include "world/CWorldMgr.h"

namespace
{
namespace ownshop
{

// The message type sent with each refusal text to PrintSystemMessage.
constexpr int32_t kRefusalType = 17;
constexpr int32_t kNotTradeable = 443, kFromEquipment = 444, kEntryInUse = 445, kAlreadyOffered = 446;
constexpr int32_t kTooDear = 468;
constexpr int32_t kNoTitleNotice = 16, kNothingOfferedNotice = 17;
constexpr int32_t kKoreanLanguage = 18;
constexpr int32_t kCandidateX = 180, kCandidateY = 63;
constexpr int32_t kCloseX = 163, kCloseY = 1;
constexpr int32_t kStartHitWidth = 62, kStopHitWidth = 46, kHitHeight = 20, kButtonImage = 64,
                  kButtonHeight = 32;
constexpr GfxColour kWhite = 0xFFFFFFFF;
constexpr GfxColour kSellingTitle = GfxArgb(255, 204, 255, 102);
constexpr uint8_t kReleased = 2;

// Each of the five button states gets four floats, with the second and fourth set to 1.0 and the
// rest 0; both buttons share this table.
CButton::UvTable WholeImage()
{
    CButton::UvTable uv{};
    for (size_t state = 0; state < 5; ++state)
    {
        uv[state * 4 + 1] = 1.0f;
        uv[state * 4 + 3] = 1.0f;
    }
    return uv;
}

// Either Return or the numpad Enter counts; with no input system this is false.
bool EnterWentDown()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    return keyboard &&
           (keyboard->IsKeyPressed(KeyCode::Return) || keyboard->IsKeyPressed(KeyCode::NumpadEnter));
}

// Only with this language is the uncommitted composition added to the title, and only then does
// Enter end editing however much text is pending.
bool KoreanKeyboard()
{
    return TheTextInput && TheTextInput->GetPrimaryLanguage() == kKoreanLanguage;
}

} // namespace ownshop
} // namespace

CSelfShop::CSelfShop() : CNpcWindow(kWidth, kHeight) {}

// Editing is ended first so the typed title is stored and the IME is switched off. Every offered
// slot is unlocked, and stop and close are sent here only if the close button has not already sent
// them.
CSelfShop::~CSelfShop()
{
    if (titleEditing)
        EndTitleEditing();
    notice.reset();
    moneyDialog.reset();
    for (const SELFSHOP_SLOT& entry : ThePlayerData->SelfShopSlots)
        if (entry.InUse)
            PostInventoryUnlock(entry.Bag, entry.Slot);
    if (!closedByButton)
    {
        SendSelfShop_Stop();
        SendSelfShop_Close();
    }
    startButton.ReleaseSprites();
    stopButton.ReleaseSprites();
}

void CSelfShop::Init(int32_t wx, int32_t wy)
{
    using namespace ownshop;
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "p_market.tga", 256.0f, 512.0f);
    startButton.Create(x, y, kStartX, kButtonY, kButtonImage, kButtonHeight, kStartHitWidth, kHitHeight,
                       nullptr, "p_market_button.tga", 1, WholeImage(), nullptr);
    stopButton.Create(x, y, kStopX, kButtonY, kButtonImage, kButtonHeight, kStopHitWidth, kHitHeight, nullptr,
                      "stats_on_button.tga", 1, WholeImage(), nullptr);
    // Stop stays disabled until SyncSellingState sees that the server has started the shop.
    stopButton.Enable(0);
    CreateCloseButton(kCloseX, kCloseY);
    notice.reset();
    moneyDialog.reset();
    picked = kNoPick;
    pickSlot = kNoPick;
    titleEditing = 0;
}

// An entry index of 20 or more answers 0. Example: entry 3 is free and entry 7 offers bag 2 slot
// 5, so CheckSlot(3, 2, 5) is 2 and CheckSlot(7, 2, 5) is 1.
int32_t CSelfShop::CheckSlot(uint8_t entry, uint8_t bag, uint8_t slot) const
{
    if (entry >= kEntries)
        return 0;
    const SELFSHOP_SLOT* entries = ThePlayerData->SelfShopSlots;
    if (entries[entry].InUse)
        return 1;
    for (int32_t i = 0; i < kEntries; ++i)
        if (entries[i].InUse && entries[i].Bag == bag && entries[i].Slot == slot)
            return 2;
    return 0;
}

bool CSelfShop::Contains(int32_t px, int32_t py) const
{
    return x <= px && px <= x + width && y <= py && py <= y + height;
}

int32_t CSelfShop::CellAt(int32_t px, int32_t py) const
{
    return GridCellAt(x + kGridX, y + kGridY, kRows, kColumns, px, py);
}

// SelfShopStarted sets selling to 1 and SelfShopStartedB sets it to 0; with neither flag set, the
// last state is kept. The two buttons are always enabled opposite to each other.
void CSelfShop::SyncSellingState()
{
    const CPlayerData& pd = *ThePlayerData;
    if (pd.SelfShopStarted)
        selling = 1;
    else if (pd.SelfShopStartedB)
        selling = 0;
    startButton.Enable(!selling);
    stopButton.Enable(selling);
}

void CSelfShop::OpenNotice(int32_t kind)
{
    notice = std::make_unique<CMessage>();
    notice->Create(kind);
}

// Example: a unit price of 50,000,000 for a stack of 100 totals 5,000,000,000, which is above
// 4,294,967,295, so the sale is refused and the item is neither locked nor sent.
void CSelfShop::AcceptPrice(uint32_t unitPrice)
{
    const ITEM_DATA& item = ThePlayerData->Bags[pendingBag][pendingSlot];
    // Count x unit price is the whole sale; the server keeps it in 32 bits.
    const uint64_t total = uint64_t(unitPrice) * item.Count;
    if (total > std::numeric_limits<uint32_t>::max())
    {
        uihelpers::PrintSystemMessage(ownshop::kTooDear, ownshop::kRefusalType);
        return;
    }
    PostInventoryLock(pendingBag, pendingSlot);
    SendSelfShop_AddItem(pendingBag, pendingSlot, pendingEntry, unitPrice);
}

// A notice comes before the price dialog. The answer is 1 while any dialog is open or has just
// closed, so the rest of Process waits; any result other than kOpen closes the price dialog, and
// only kAccepted uses the amount.
int32_t CSelfShop::RunDialogs()
{
    if (notice)
    {
        if (notice->Update() != 0)
            notice.reset();
        return 1;
    }
    if (!moneyDialog)
        return 0;
    uint32_t amount = 0;
    const int32_t r = moneyDialog->Process(amount);
    if (r == CMoneyInput::kOpen)
        return 1;
    moneyDialog.reset();
    if (r == CMoneyInput::kAccepted)
        AcceptPrice(amount);
    return 1;
}

// Stop alone may be sent any number of times; the shop's selling state changes only when the
// server's answer reaches the player data.
void CSelfShop::RunStopAndClose()
{
    if (stopButton.Update(x, y))
        SendSelfShop_Stop();
    // The window closes once the server answers; the requests go once.
    if (closeButton.Update(x, y) && !closedByButton)
    {
        SendSelfShop_Stop();
        SendSelfShop_Close();
        closedByButton = 1;
    }
}

// The text input is cleared, so the typed text replaces the whole title when editing ends.
void CSelfShop::StartTitleEditing()
{
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 1;
    titleEditing = 1;
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
    }
}

// With no own character or no text input, the title stays as it was, but the editing flags are
// still reset.
void CSelfShop::EndTitleEditing()
{
    CCharacter* own = GetOwnCharacter();
    if (own && TheTextInput)
    {
        const char* committed = TheTextInput->GetText();
        const char* composition = ownshop::KoreanKeyboard() ? TheTextInput->GetCompositionText() : nullptr;
        own->ShopTitle =
            shoptitle::TitleFromTyped(committed ? committed : "", composition ? composition : "");
    }
    TheInput->chatInputOpen = 0;
    TheInput->textEntryActive = 0;
    titleEditing = 0;
    if (TheTextInput)
        TheTextInput->EnableIME(false);
}

// Starting needs a non-empty title and at least one entry in use; otherwise a notice explains
// which is missing and Process answers 1.
int32_t CSelfShop::PressStart()
{
    const CCharacter* own = GetOwnCharacter();
    if (!own || own->ShopTitle.empty())
    {
        OpenNotice(ownshop::kNoTitleNotice);
        return 1;
    }
    for (const SELFSHOP_SLOT& entry : ThePlayerData->SelfShopSlots)
        if (entry.InUse)
        {
            SendSelfShop_Start(own->ShopTitle.c_str());
            return kStarted;
        }
    OpenNotice(ownshop::kNothingOfferedNotice);
    return 1;
}

// The checks run in order: not tradeable, taken from the equipment page (bag 0), target entry
// already in use, then the same bag and slot already offered elsewhere. Whatever the outcome, the
// inventory's drag is cleared.
int32_t CSelfShop::DropOnCell(IInventoryWindow& inventory, int32_t cell)
{
    using namespace ownshop;
    const CPlayerData& pd = *ThePlayerData;
    const ITEM_DATA& item = pd.Bags[pickBag][pickSlot];
    const ITEM_INFO* info = pd.GameTables.GetItemInfo(item.Type, item.TypeId);
    if (info && itemfields::NotTradeable(*info))
        Refuse(kNotTradeable);
    else if (pickBag == 0)
        Refuse(kFromEquipment);
    else if (CheckSlot(uint8_t(cell), pickBag, pickSlot) == 1)
        uihelpers::PrintSystemMessage(kEntryInUse, kRefusalType);
    else if (CheckSlot(uint8_t(cell), pickBag, pickSlot) == 2)
        Refuse(kAlreadyOffered);
    else
    {
        pendingEntry = uint8_t(cell);
        pendingBag = pickBag;
        pendingSlot = pickSlot;
        moneyDialog = uihelpers::Make<CMoneyInput>();
    }
    if (uint8_t* drag = inventory.DragSlot())
        *drag = kNoPick;
    return 1;
}

// The start button is checked first, then the title field, then picking an entry in use, and
// release handling last; an answer of 0 lets Process go on to window dragging.
int32_t CSelfShop::RunEditing(IInventoryWindow* inventory)
{
    const UiMouseState mouse = UiMouse();
    if (startButton.Update(x, y))
        return PressStart();
    const bool inField = x + kFieldLeft <= mouse.x && mouse.x <= x + kFieldRight &&
                         y + kFieldTop <= mouse.y && mouse.y <= y + kFieldBottom;
    if (!titleEditing && mouse.FreshPress() && inField)
    {
        StartTitleEditing();
        return 1;
    }
    if (titleEditing)
    {
        const bool enter = ownshop::EnterWentDown() && (ownshop::KoreanKeyboard() || !TheTextInput ||
                                                        TheTextInput->GetLength(true, true) == 0);
        // A press outside the field or Enter ends editing. Enter consumes the frame, but a click
        // carries on, so the same click can also pick an entry.
        if ((mouse.FreshPress() && !inField) || enter)
        {
            EndTitleEditing();
            if (enter)
                return 1;
        }
    }
    const SELFSHOP_SLOT* entries = ThePlayerData->SelfShopSlots;
    const int32_t cell = CellAt(mouse.x, mouse.y);
    if (mouse.FreshPress() && cell >= 0 && entries[cell].InUse)
    {
        picked = uint8_t(cell);
        return 1;
    }
    if (mouse.left != ownshop::kReleased)
        return 0;
    if (picked != kNoPick && pickSlot == kNoPick)
    {
        // Released anywhere, the picked entry goes off sale.
        if (entries[picked].InUse)
            PostInventoryUnlock(entries[picked].Bag, entries[picked].Slot);
        SendSelfShop_RemoveItem(picked);
        picked = kNoPick;
        return 1;
    }
    picked = kNoPick;
    // Only a release inside the window with an inventory pick goes further. Outside the grid the
    // drag is cancelled; on a cell the drop is checked.
    if (pickSlot == kNoPick || !inventory || !Contains(mouse.x, mouse.y))
        return 0;
    if (cell < 0)
    {
        if (uint8_t* drag = inventory->DragSlot())
            *drag = kNoPick;
        return 1;
    }
    return DropOnCell(*inventory, cell);
}

int32_t CSelfShop::Process(CWindow* sheet)
{
    // While the player data's SelfShopOpen is set, the answer is 2 before anything else runs.
    if (!visible || !GetOwnCharacter())
        return 0;
    if (ThePlayerData->SelfShopOpen)
        return 2;
    SyncSellingState();
    if (RunDialogs())
        return 1;
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    const uint8_t* drag = inventory ? inventory->DragSlot() : nullptr;
    pickSlot = drag ? *drag : kNoPick;
    // The bag comes from the inventory only on page 0; on any other page it is 0, so a drop there
    // is refused as coming from the equipment page. A bag or slot out of range drops the pick.
    pickBag = inventory && inventory->PageFlag() == 0 ? inventory->DragBag() : 0;
    if (pickBag >= BagCount || pickSlot >= BagSlotCount)
        pickSlot = kNoPick;
    RunStopAndClose();
    if (!selling)
    {
        if (const int32_t r = RunEditing(inventory))
            return r;
    }
    const UiMouseState mouse = UiMouse();
    // A fresh press over any of the three buttons is consumed so that it does not start dragging
    // the window.
    if (mouse.FreshPress() &&
        (startButton.IsMouseOver(1) || stopButton.IsMouseOver(1) || closeButton.IsMouseOver(1)))
        return 1;
    // While selling, nothing can be added, so an inventory item dropped on the window only has its
    // drag cancelled.
    if (selling && mouse.left == ownshop::kReleased && pickSlot != kNoPick && inventory &&
        Contains(mouse.x, mouse.y))
    {
        if (uint8_t* d = inventory->DragSlot())
            *d = kNoPick;
        return 1;
    }
    return DragMove();
}

// Open dialogs are closed first, and both go at once; only when neither is open does the base
// class handle the close.
int32_t CSelfShop::CloseSubDialog()
{
    if (!moneyDialog && !notice)
        return CNpcWindow::CloseSubDialog();
    moneyDialog.reset();
    notice.reset();
    return 1;
}

// Entry i sits at column i % 4 and row i / 4; entry 6, for example, is drawn at x + 21 + 2 ×
// kCellPitch, y + 147 + kCellPitch. The picked entry is skipped because Render draws it at the
// cursor, and when hovered cells overlap, the last one wins.
void CSelfShop::DrawEntries(int32_t mx, int32_t my)
{
    const CPlayerData& pd = *ThePlayerData;
    hoverEntry = -1;
    for (int32_t i = 0; i < kEntries; ++i)
    {
        const SELFSHOP_SLOT& entry = pd.SelfShopSlots[i];
        if (!entry.InUse || entry.Bag >= BagCount || entry.Slot >= BagSlotCount || i == picked)
            continue;
        const ITEM_DATA& item = pd.Bags[entry.Bag][entry.Slot];
        const int32_t cx = x + kGridX + (i % kColumns) * kCellPitch;
        const int32_t cy = y + kGridY + (i / kColumns) * kCellPitch;
        CInfoBox::DrawItemIcon(ownshop::kWhite, cx, cy, item.Type, item.TypeId, item.Count, 0, 1);
        if (cx <= mx && mx <= cx + kCellSize && cy <= my && my <= cy + kCellSize)
        {
            hoverEntry = i;
            infoBox.itemType = item.Type;
            infoBox.itemTypeId = item.TypeId;
        }
    }
    infoBox.shown = hoverEntry >= 0 ? 1 : 0;
}

void CSelfShop::Render()
{
    using namespace ownshop;
    if (!visible)
        return;
    const UiMouseState mouse = UiMouse();
    background.Draw(float(x), float(y));
    // While the title is being typed, the edit field is drawn in its place; otherwise the stored
    // title is drawn, in green-yellow while selling.
    if (titleEditing && TheTextInput)
    {
        TheTextInput->Setup(int32_t(shoptitle::kTitleBytes), shoptitle::kWrapWidth, true, true);
        TheRenderer.DrawEditText(x + shoptitle::kTitleX, y + shoptitle::kTitleY, x + kCandidateX,
                                 y + kCandidateY, 0);
    }
    else if (const CCharacter* own = GetOwnCharacter())
        shoptitle::DrawTitle(x + shoptitle::kTitleX, y + shoptitle::kTitleY, own->ShopTitle,
                             selling ? kSellingTitle : kWhite);
    startButton.Render(x, y);
    stopButton.Render(x, y);
    closeButton.Render(x, y);
    DrawEntries(mouse.x, mouse.y);
    // A picked entry is drawn at the cursor instead of the hovered entry's tooltip.
    if (picked != kNoPick)
    {
        const SELFSHOP_SLOT& entry = ThePlayerData->SelfShopSlots[picked];
        if (entry.Bag < BagCount && entry.Slot < BagSlotCount)
        {
            const ITEM_DATA& item = ThePlayerData->Bags[entry.Bag][entry.Slot];
            DrawPickedIcon(item.Type, item.TypeId, item.Count);
        }
    }
    else if (infoBox.shown)
        infoBox.ShowItemInfo(0, uint8_t(hoverEntry), 0, hoverEntry, 3, 0, 0, nullptr);
    if (moneyDialog)
        moneyDialog->Render();
    if (notice)
        notice->Render();
}
