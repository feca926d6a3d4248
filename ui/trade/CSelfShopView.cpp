/*
 * Runs the buyer's view of another player's shop. Each frame Process returns 2 when the seller is
 * too far or the player data marks the view closed or gone; otherwise an open confirmation or
 * count dialog takes the input, then the goods grid, then the leave and close buttons, then window
 * dragging. A press on a filled cell picks a good, and releasing it over an inventory bag slot
 * starts a purchase. RunGrid records pendingEntry, RunDialogs fills pendingCount, and Confirm
 * prices the purchase before the confirmation box, whose acceptance sends the buy request. The
 * destructor sends the close request only if Leave has not already sent it.
 */
#include "ui/trade/CSelfShopView.h"

#include <cmath>
#include <limits>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/trade/ShopTitleText.h"
#include "world/CWorldMgr.h"

namespace
{
namespace browsedshop
{

constexpr int32_t kRefusalType = 17;
constexpr int32_t kShopGone = 447, kNotEnoughMoney = 303, kConfirmPurchase = 839;
constexpr int32_t kCloseX = 163, kCloseY = 1;
constexpr int32_t kButtonImage = 64, kButtonHeight = 32, kHitWidth = 46, kHitHeight = 20;
constexpr GfxColour kWhite = 0xFFFFFFFF;
constexpr GfxColour kTitleColour = GfxArgb(255, 204, 255, 102);
constexpr uint8_t kReleased = 2;

// Each of the five button states gets four values with the second and fourth set to 1 and the
// others 0, so every state uses the same image region.
CButton::UvTable WholeButtonImage()
{
    CButton::UvTable uv{};
    for (size_t state = 0; state < 5; ++state)
    {
        uv[state * 4 + 1] = 1.0f;
        uv[state * 4 + 3] = 1.0f;
    }
    return uv;
}

// Null without a world manager; otherwise whatever GetCharacter finds for the stored seller id, so
// callers check for null.
const CCharacter* Seller()
{
    return TheWorldMgr ? TheWorldMgr->GetCharacter(ThePlayerData->SelfShopViewSeller) : nullptr;
}

} // namespace browsedshop
} // namespace

CSelfShopView::CSelfShopView() : CNpcWindow(kWidth, kHeight) {}

// The sub-dialogs go first, and the close request is sent only when Leave has not already sent it,
// so the server hears it once.
CSelfShopView::~CSelfShopView()
{
    countDialog.reset();
    messageBox.reset();
    if (!left)
        SendSelfShop_ViewClose();
    leaveButton.ReleaseSprites();
}

void CSelfShopView::Init(int32_t wx, int32_t wy)
{
    using namespace browsedshop;
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "p_market.tga", 256.0f, 512.0f);
    leaveButton.Create(x, y, kLeaveX, kButtonY, kButtonImage, kButtonHeight, kHitWidth, kHitHeight, nullptr,
                       "stats_on_button.tga", 1, WholeButtonImage(), nullptr);
    CreateCloseButton(kCloseX, kCloseY);
    // No good starts out picked; Render and RunGrid both treat kNoPick as "nothing in hand".
    picked = kNoPick;
}

int32_t CSelfShopView::CellAt(int32_t px, int32_t py) const
{
    // The grid origin is offset by the window position, so the result follows the window when it
    // is dragged; -1 means no cell.
    return GridCellAt(x + kGridX, y + kGridY, kRows, kColumns, px, py);
}

// False when either character can't be found, so a missing seller never triggers Leave here
// (Render then draws nothing). Offsets of 6, 8, 0 give 10 and the view stays; 9, 8, 0 give about
// 12.04 and it leaves. The comparison is strict, so exactly 11 still stays.
bool CSelfShopView::SellerTooFar() const
{
    const CCharacter* seller = browsedshop::Seller();
    const CCharacter* own = GetOwnCharacter();
    if (!seller || !own)
        return false;
    const double dx = double(seller->Position[0]) - own->Position[0];
    const double dy = double(seller->Position[1]) - own->Position[1];
    const double dz = double(seller->Position[2]) - own->Position[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) > kMaxDistance;
}

void CSelfShopView::Leave()
{
    SendSelfShop_ViewClose();
    // Marks the close as sent so the destructor does not send it a second time.
    left = 1;
}

// The purchase confirmation; a cost beyond the 32-bit purse is refused before any box opens.
void CSelfShopView::Confirm(uint32_t count)
{
    using namespace browsedshop;
    // pendingEntry must already name the entry being bought; RunGrid sets it before any dialog
    // opens.
    const SELFSHOP_VIEW_ITEM& goods = ThePlayerData->SelfShopViewItems[pendingEntry];
    // The product is taken in 64 bits so it cannot wrap: 200 units at 30,000,000 make
    // 6,000,000,000, which is above 4,294,967,295 and is refused with the not-enough-money
    // message.
    const uint64_t cost = uint64_t(count) * goods.UnitPrice;
    if (cost > std::numeric_limits<uint32_t>::max())
    {
        uihelpers::PrintSystemMessage(kNotEnoughMoney, kRefusalType);
        return;
    }
    char formatted[64] = {};
    CPlayerData::FormatNumberEx(uint32_t(cost), formatted, sizeof formatted, 0);
    SetMsgArg(MsgArgP, formatted);
    const ITEM_INFO* info = ThePlayerData->GameTables.GetItemInfo(goods.Type, goods.TypeId);
    // An item type without a record still yields an argument, an empty name, rather than a null
    // pointer.
    SetMsgArg(MsgArgR, info ? info->Name : "");
    OpenConfirmation(kConfirmPurchase, 255, 255, 255);
}

// Returns 1 whenever a dialog exists, so Process gives it the frame exclusively; the confirmation
// is checked before the count dialog.
int32_t CSelfShopView::RunDialogs()
{
    if (messageBox)
    {
        // The buy names the entry and count recorded when the confirmation opened, not the current
        // pick.
        if (RunConfirmation() == 1)
            SendSelfShop_Buy(pendingEntry, pendingCount);
        return 1;
    }
    if (!countDialog)
        return 0;
    const int32_t r = RunCountDialog();
    // A non-positive result sends nothing; a positive count is clamped to a byte, so 300 becomes
    // 255, and that clamped count is what gets priced and confirmed.
    if (r > 0)
    {
        pendingCount = uint8_t(r > 255 ? 255 : r);
        Confirm(pendingCount);
    }
    return 1;
}

// Returns 1 when it used the mouse: a fresh press on a filled cell, or a release that starts a
// purchase. Every other case returns 0 and Process carries on.
int32_t CSelfShopView::RunGrid(CWindow* sheet)
{
    const UiMouseState mouse = UiMouse();
    const CPlayerData& pd = *ThePlayerData;
    const int32_t cell = CellAt(mouse.x, mouse.y);
    // The item-record check keeps empty cells and cells with unknown goods from being picked.
    if (mouse.FreshPress() && cell >= 0 &&
        pd.GameTables.GetItemInfo(pd.SelfShopViewItems[cell].Type, pd.SelfShopViewItems[cell].TypeId))
    {
        picked = uint8_t(cell);
        return 1;
    }
    if (mouse.left != browsedshop::kReleased)
        return 0;
    const uint8_t entry = picked;
    // The pick is cleared before the checks, so a release anywhere other than a bag slot simply
    // drops the good.
    picked = kNoPick;
    const auto* inventory = dynamic_cast<const IInventoryWindow*>(sheet);
    if (entry == kNoPick || !inventory || inventory->BagSlotUnderMouse() < 0)
        return 0;
    pendingEntry = entry;
    const uint8_t count = pd.SelfShopViewItems[entry].Count;
    // A single unit goes straight to the price confirmation; larger stacks first open the count
    // dialog with the entry's count.
    if (count < 2)
    {
        pendingCount = 1;
        Confirm(1);
    }
    else
        OpenCountDialog(count);
    return 1;
}

// Returns 0 when hidden or unused, 1 when the frame was consumed, and 2 in the three cases that
// end the view.
int32_t CSelfShopView::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    CPlayerData& pd = *ThePlayerData;
    if (SellerTooFar())
    {
        Leave();
        return 2;
    }
    // The closed flag is left set, so every later frame returns 2 as well; the gone flag is
    // cleared, so its message prints only once.
    if (pd.SelfShopViewClosed)
        return 2;
    if (pd.SelfShopViewGone)
    {
        pd.SelfShopViewGone = 0;
        uihelpers::PrintSystemMessage(browsedshop::kShopGone, browsedshop::kRefusalType);
        return 2;
    }
    if (RunDialogs())
        return 1;
    if (const int32_t r = RunGrid(sheet))
        return r;
    // Leave sends the close request and sets left, but this frame still goes on to the press check
    // and dragging below.
    if (leaveButton.Update(x, y) || closeButton.Update(x, y))
        Leave();
    const UiMouseState mouse = UiMouse();
    // A press on either button consumes the frame, so DragMove does not start a window drag from
    // it.
    if (mouse.FreshPress() && (leaveButton.IsMouseOver(1) || closeButton.IsMouseOver(1)))
        return 1;
    return DragMove();
}

void CSelfShopView::Render()
{
    using namespace browsedshop;
    const CCharacter* seller = Seller();
    if (!visible || !seller)
        return;
    const CPlayerData& pd = *ThePlayerData;
    const UiMouseState mouse = UiMouse();
    background.Draw(float(x), float(y));
    shoptitle::DrawTitle(x + shoptitle::kTitleX, y + shoptitle::kTitleY, seller->ShopTitle, kTitleColour);
    leaveButton.Render(x, y);
    closeButton.Render(x, y);
    // Reset every frame, so the tooltip only follows an entry that is under the pointer in this
    // frame.
    hoverEntry = -1;
    for (int32_t i = 0; i < kEntries; ++i)
    {
        const SELFSHOP_VIEW_ITEM& goods = pd.SelfShopViewItems[i];
        // Empty entries are skipped, and so is the picked entry, which is drawn at the pointer
        // further down instead.
        if (goods.Type == 0 || i == picked)
            continue;
        // Entries fill the grid row by row: entry 6 with 4 columns sits in column 2, row 1.
        const int32_t cx = x + kGridX + (i % kColumns) * kCellPitch;
        const int32_t cy = y + kGridY + (i / kColumns) * kCellPitch;
        CInfoBox::DrawItemIcon(kWhite, cx, cy, goods.Type, goods.TypeId, goods.Count, 0, 1);
        if (cx <= mouse.x && mouse.x <= cx + kCellSize && cy <= mouse.y && mouse.y <= cy + kCellSize)
        {
            hoverEntry = i;
            infoBox.itemType = goods.Type;
            infoBox.itemTypeId = goods.TypeId;
        }
    }
    if (picked != kNoPick)
    {
        const SELFSHOP_VIEW_ITEM& goods = pd.SelfShopViewItems[picked];
        DrawPickedIcon(goods.Type, goods.TypeId, goods.Count);
    }
    else if (hoverEntry >= 0)
        infoBox.ShowItemInfo(0, uint8_t(hoverEntry), 0, hoverEntry, 4, 0, 0, nullptr);
    RenderSubDialogs();
}
