/*
 * Runs an NPC shop window. SetGoods copies the NPC record's goods into the player data's shop list
 * and resets paging. Process gives open dialogs the input first, then picks a good on a press in
 * the grid, drops a pick released elsewhere, handles the page and close buttons, and finally
 * dragging. BuyDraggedGoods and SellDroppedItem handle releases over the bags and over the goods.
 * Each records the pending request in purchase, rememberedIndex and rememberedBag, then either
 * sends it at once or opens the count dialog or a confirmation, whose answer ProcessDialogs sends
 * through SendPrepared. Render draws the current page, then either the picked good at the pointer
 * or the hovered good's tooltip.
 */
#include "ui/trade/CShop.h"

#include <algorithm>
#include <cstring>

#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "gamedata/UseRules.h"
#include "net/NetSenders.h"
#include "platform/text/TextCodec.h"
#include "shell/GlobalDefine.h"
#include "shell/PendingUiRequest.h"
#include "shell/SysMsg.h"
#include "shell/UiRequest.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kShopWidth = 255, kShopHeight = 345;
constexpr int32_t kGridLeft = 15, kGridTop = 112, kGridRows = 5, kGridColumns = 6;
constexpr int32_t kSaleLeft = 15, kSaleRight = 245, kSaleTop = 112, kSaleBottom = 305;
constexpr int32_t kTitleCentre = 134;
constexpr int32_t kShopNpcKind = 1;
constexpr uint8_t kRaceLimitedType = 42;
constexpr uint8_t kPageButtonImage = 32, kPageButtonHit = 22;
// Messages.
constexpr int32_t kRaceLimitedBuy = 10089, kRaceRefused = 456;
constexpr int32_t kSellCharm = 817, kSellSpecial = 10088, kSellAsk = 860;

// These types ask for confirmation on every sale, whatever the feature setting.
bool AlwaysAsksOnSale(uint8_t type)
{
    return (type >= 27 && type <= 29) || (type >= 99 && type <= 103);
}

// Type 101 gets the charm question, 28 or 99 the special one, and any other type, such as one that
// asks only because of its record, the plain question.
int32_t SaleQuestion(uint8_t type)
{
    if (type >= 100 && type <= 103)
        return kSellCharm;
    if ((type >= 27 && type <= 29) || type == 99)
        return kSellSpecial;
    return kSellAsk;
}

// With feature 11 a single item asks by its record; an item without a record asks too, since
// nothing says it may go unasked.
bool SaleAsks(uint8_t type, const ITEM_INFO* record)
{
    if (AlwaysAsksOnSale(type))
        return true;
    // Without the feature, only the types above ask.
    if (!FeatureDefined(Feature::ColourMarkup))
        return false;
    // A record field of 1 sells without asking; 2 or more asks.
    return !record || itemfields::SaleConfirmation(*record) >= 2;
}

bool Released()
{
    // True only in the frame whose left-button state is the release state, so a drop is handled
    // once.
    return UiMouse().left == uihelpers::kReleased;
}

const ITEM_INFO* ItemRecord(uint8_t type, uint8_t typeId)
{
    return ThePlayerData->GameTables.GetItemInfo(type, typeId);
}

bool TalkingToNpc()
{
    // A nonzero object id means an NPC conversation is open; sales are sent only then.
    return ThePlayerData->TalkNpcObjectId != 0;
}

} // namespace

CShop::CShop() : CNpcWindow(kShopWidth, kShopHeight) {}

CShop::~CShop()
{
    previousButton.ReleaseSprites();
    nextButton.ReleaseSprites();
}

void CShop::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "market.tga", 256.0f, 512.0f);
    LoadFace();
    CreateCloseButton(229, 6);
    previousButton.Create(x, y, 95, 308, kPageButtonImage, kPageButtonImage, kPageButtonHit, kPageButtonHit,
                          nullptr, "market_button.tga", 1, uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    nextButton.Create(x, y, 145, 308, kPageButtonImage, kPageButtonImage, kPageButtonHit, kPageButtonHit,
                      nullptr, "market_button.tga", 1, uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
}

// Does nothing when the id has no shop-NPC record, so the previous list stays in place.
void CShop::SetGoods(uint16_t npcId, uint32_t objectId)
{
    CPlayerData* pd = ThePlayerData;
    const NPC_INFO* npc = pd->NpcFile.GetShopNpc(npcId);
    if (!npc)
        return;
    // Every slot is cleared first, so goods of a previously opened shop cannot show beyond the new
    // count.
    for (ITEM_DATA& good : pd->ShopGoods)
        good = ITEM_DATA{};
    // Capped at the list capacity; for example, 45 goods give lastPage 1 (pages 0 and 1) and 29
    // give lastPage 0.
    const uint32_t count = std::min<uint32_t>(npc->GoodsCount, NpcListCapacity);
    pd->ShopGoodsCount = uint8_t(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        pd->ShopGoods[i].Type = npc->Goods[i].Type;
        pd->ShopGoods[i].TypeId = npc->Goods[i].TypeId;
    }
    npcObjectId = objectId;
    lastPage = int32_t(count) / kPageGoods;
    page = 0;
}

// The grid cell plus the page offset: cell 4 on page 1 is index 34. Past the goods count the
// result is -1, as it is between cells.
int32_t CShop::GoodAt(int32_t px, int32_t py) const
{
    const int32_t cell = GridCellAt(x + kGridLeft, y + kGridTop, kGridRows, kGridColumns, px, py);
    if (cell < 0)
        return -1;
    const int32_t index = page * kPageGoods + cell;
    return index < int32_t(ThePlayerData->ShopGoodsCount) ? index : -1;
}

bool CShop::InSaleArea(int32_t px, int32_t py) const
{
    // Window-relative bounds with edges included, covering the goods area from x 15 to 245 and y
    // 112 to 305.
    return x + kSaleLeft <= px && px <= x + kSaleRight && y + kSaleTop <= py && py <= y + kSaleBottom;
}

// Acts only with the inventory visible, a good picked and the button released in this frame. A
// release inside the shop itself drops the pick and returns 0.
int32_t CShop::BuyDraggedGoods(const CWindow& sheet)
{
    if (!sheet.visible || picked == kNoPick || !Released())
        return 0;
    const UiMouseState mouse = UiMouse();
    if (uihelpers::Contains(*this, mouse.x, mouse.y))
    {
        picked = kNoPick;
        return 0;
    }
    if (!OverBagArea(sheet, mouse.x, mouse.y))
        return 0; // Process drops the pick
    const ITEM_DATA& good = ThePlayerData->ShopGoods[picked];
    const ITEM_INFO* record = ItemRecord(good.Type, good.TypeId);
    // A good without an item record can't be bought, so the pick is dropped.
    if (!record)
    {
        picked = kNoPick;
        return 0;
    }
    // Stackable goods (stack limit 2 or more) ask for a count up to that limit; the race-limited
    // type asks for confirmation when the race rule allows it and is refused otherwise; anything
    // else buys one unit at once.
    if (itemfields::MaxStackCount(*record) >= 2)
    {
        rememberedIndex = picked;
        OpenCountDialog(itemfields::MaxStackCount(*record));
    }
    else if (good.Type == kRaceLimitedType)
    {
        if (RaceAllows(record->RaceRule, ThePlayerData->Race))
        {
            rememberedIndex = picked;
            // No second box is opened while one is already up.
            if (!messageBox)
            {
                SetMsgArg(MsgArgP, record->Name);
                OpenConfirmation(kRaceLimitedBuy, 255, 255, 0);
            }
        }
        else
            Refuse(kRaceRefused);
    }
    else
        SendShop_Buy(npcObjectId, picked, 1);
    // Set in every branch, including a refusal, so a later count or confirmation answer is sent as
    // a purchase.
    purchase = 1;
    picked = kNoPick;
    return 1;
}

// Bag 0, out-of-range bags or slots, and releases outside the goods area are ignored and return 0.
int32_t CShop::SellDroppedItem(uint8_t bag, uint8_t slot)
{
    if (slot == kNoPick || bag == 0 || !Released())
        return 0;
    if (bag >= BagCount || slot >= BagSlotCount)
        return 0;
    const UiMouseState mouse = UiMouse();
    if (!InSaleArea(mouse.x, mouse.y))
        return 0;
    const ITEM_DATA& item = ThePlayerData->Bags[bag][slot];
    // Recorded before deciding, so an answer from the count dialog or the confirmation sells this
    // bag place.
    rememberedBag = bag;
    rememberedIndex = slot;
    purchase = 0;
    // A stack of 2 or more always asks for a count first, even for types that would otherwise ask
    // for confirmation.
    if (item.Count >= 2)
    {
        OpenCountDialog(item.Count);
        return 1;
    }
    if (SaleAsks(item.Type, ItemRecord(item.Type, item.TypeId)))
    {
        if (!messageBox)
            OpenConfirmation(SaleQuestion(item.Type), 255, 255, 0);
    }
    else if (TalkingToNpc())
        SendShop_Sell(bag, slot, 1);
    return 1;
}

// The count is narrowed to a byte; a sale is checked against the NPC conversation again at send
// time, because it may have ended while the dialog was open.
void CShop::SendPrepared(int32_t count) const
{
    if (purchase)
        SendShop_Buy(npcObjectId, rememberedIndex, uint8_t(count));
    else if (TalkingToNpc())
        SendShop_Sell(rememberedBag, rememberedIndex, uint8_t(count));
}

int32_t CShop::ProcessDialogs()
{
    if (messageBox)
    {
        // A confirmation always means one unit; a purchase whose count came from the count dialog
        // is sent straight from its answer.
        if (RunConfirmation() == 1)
            SendPrepared(1);
        return 1;
    }
    if (countDialog)
    {
        const int32_t count = RunCountDialog();
        if (count > 0)
            SendPrepared(count);
        return 1;
    }
    return 0;
}

int32_t CShop::ProcessButtons()
{
    // Enabled states are refreshed each frame before Update. With lastPage 1, page 0 enables only
    // next and page 1 enables only previous; the clamps below keep page within 0 to lastPage.
    previousButton.Enable(page >= 1);
    nextButton.Enable(lastPage >= page + 1);
    if (previousButton.Update(x, y))
    {
        page = std::max(0, page - 1);
        return 1;
    }
    if (nextButton.Update(x, y))
    {
        page = std::min(lastPage, page + 1);
        return 1;
    }
    if (closeButton.Update(x, y))
    {
        // Close clears the UI request rather than hiding the window itself.
        SetUiRequest(UiRequest::None);
        return 1;
    }
    // The pointer over a button consumes the frame, so DragMove does not move the window from a
    // button.
    if (previousButton.IsMouseOver(1) || nextButton.IsMouseOver(1) || closeButton.IsMouseOver(1))
        return 1;
    return 0;
}

int32_t CShop::Process()
{
    if (!visible)
        return 0;
    if (ProcessDialogs())
        return 1;
    const UiMouseState mouse = UiMouse();
    const bool inside = uihelpers::Contains(*this, mouse.x, mouse.y);
    // Any press inside the window marks the request as a purchase, even one on empty space.
    if (mouse.FreshPress() && inside)
    {
        purchase = 1;
        if (const int32_t good = GoodAt(mouse.x, mouse.y); good >= 0)
        {
            picked = uint8_t(good);
            return 1;
        }
    }
    if (picked != kNoPick && Released())
    {
        // A good dropped anywhere but on the inventory is not bought.
        picked = kNoPick;
        // A purchase pick released outside the window and not used by BuyDraggedGoods is dropped
        // here, and the frame is consumed.
        if (!inside && purchase)
        {
            purchase = 0;
            return 1;
        }
    }
    if (ProcessButtons())
        return 1;
    return DragMove();
}

void CShop::RenderGoods()
{
    const CPlayerData* pd = ThePlayerData;
    const UiMouseState mouse = UiMouse();
    const int32_t hovered = GoodAt(mouse.x, mouse.y);
    // Reset every frame, so the tooltip is shown only for a good under the pointer now.
    infoBox.shown = 0;
    for (int32_t cell = 0; cell < kPageGoods; ++cell)
    {
        const int32_t index = page * kPageGoods + cell;
        // Stops at the goods count, so the last page is drawn only as far as it is filled.
        if (index >= int32_t(pd->ShopGoodsCount))
            break;
        const ITEM_DATA& good = pd->ShopGoods[index];
        // Cell 7 with 6 columns sits in column 1, row 1.
        const int32_t cx = x + kGridLeft + (cell % kGridColumns) * kCellPitch;
        const int32_t cy = y + kGridTop + (cell / kGridColumns) * kCellPitch;
        // Shop goods are always drawn with a count of 1.
        CInfoBox::DrawItemIcon(0xFFFFFFFF, cx, cy, good.Type, good.TypeId, 1, 0, 1);
        if (index == hovered)
        {
            infoBox.shown = 1;
            infoBox.itemType = good.Type;
            infoBox.itemTypeId = good.TypeId;
        }
    }
}

void CShop::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    // The name and role of the NPC being talked to, written again every frame.
    if (const CPlayerData* pd = ThePlayerData)
    {
        platform::text::CopyToField(npcName, pd->NpcName, platform::text::RegionCodePage());
        pd->GetNpcRoleText(npcRole, sizeof npcRole, kShopNpcKind, int32_t(pd->NpcId));
    }
    previousButton.Render(x, y);
    nextButton.Render(x, y);
    DrawFaceAndTitles(kTitleCentre);
    RenderGoods();
    if (picked == kNoPick)
    {
        // The cursor and the tooltip are handled only while nothing is picked; a picked good
        // follows the pointer instead.
        SetInterfaceCursor();
        if (infoBox.shown)
            infoBox.ShowItemInfo(1, 0, 0, -1, 0, 0, 0, nullptr);
    }
    else if (const CPlayerData* pd = ThePlayerData)
    {
        const ITEM_DATA& good = pd->ShopGoods[picked];
        DrawPickedIcon(good.Type, good.TypeId, 1);
    }
    closeButton.Render(x, y);
    RenderSubDialogs();
}
