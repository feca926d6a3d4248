/*
 * Runs the gate keeper window. SetDestinations copies the NPC's three destinations into fixed
 * fields, prices them with any guild-house discount and enables the buttons the player may use. A
 * destination button opens a confirmation box, and while that box exists Process drives only it.
 * Accepting it sends the move request with the NPC's object id and the chosen index, then returns
 * 2 so the window closes. Render draws each named destination's name, shown price and money word,
 * with the box on top.
 */
#include "ui/services/CGateKeeper.h"

#include <cstring>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

constexpr int32_t kGateWidth = 507, kGateHeight = 364;
constexpr int32_t kGateButtonX = 434, kGateButtonY = 80, kGatePitch = 101;
constexpr int32_t kGateNameX = 294, kGateNameY = 82, kGatePriceX = 342, kGatePriceY = 107, kGateWordX = 347;
constexpr int32_t kGateTitleCentre = 65 + 155 / 2;
constexpr int32_t kGateDescription = 5177, kGateMoneyWord = 5226;
constexpr int32_t kGateConfirmKind = 15;
constexpr uint16_t kGateKeeperGuildNpc = 2;
constexpr uint8_t kGuildHouseMapKind = 1;
constexpr uint32_t kRegion2MapZeroLevel = 35;
constexpr GfxColour kGateOutline = 0xFF2A2A2A;

// Copies the text into the fixed-size field using the region's code page.
void CopyGateText(char (&field)[CGateKeeper::kNameSize], const std::string& text)
{
    platform::text::CopyToField(field, text, platform::text::RegionCodePage());
}

} // namespace

// Places the window about the screen centre: 253 and 182 are half of the 507 by 364 size, rounded
// down.
CGateKeeper::CGateKeeper() : CNpcWindow(kGateWidth, kGateHeight)
{
    x = ScreenWidth / 2 - 253;
    y = ScreenHeight / 2 - 182;
}

CGateKeeper::~CGateKeeper()
{
    for (CButton& b : destinationButtons)
        b.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

// Uses the given position. The scroll bar's range comes from the text's line count and visible
// lines, so SetText has to run before SetRange.
void CGateKeeper::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "gatekeeper.tga", 512.0f, 512.0f);
    LoadFace();
    for (int32_t i = 0; i < kDestinations; ++i)
        destinationButtons[size_t(i)].Create(x, y, kGateButtonX, kGateButtonY + kGatePitch * i, 64, 64, 58,
                                             40, nullptr, "gatekeeper_button.tga", 1,
                                             CButton::QuarterColumns({0, 1, 2, 2, 3}), nullptr);
    CreateCloseButton(483, 2);
    text.Create(x, y, 26, 92, 193, 10, 255, 255, 255);
    text.SetText(GetMsg(kGateDescription));
    scrollBar.CreateFlat(x, y, 228, 82, 13, 167, 13, 13, 1, 0, 13, 13, 167 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetRange(float(text.lineCount), float(text.visibleLines));
}

// Returns 0 unless the player is on a guild-house map. Otherwise the level in the player's guild
// NPC data for the gate keeper picks a guild-house NPC record, whose Percent is the discount; it
// is 0 when no record matches.
uint32_t CGateKeeper::GuildHouseDiscount()
{
    CPlayerData* pd = ThePlayerData;
    if (pd->GetMapKind() != kGuildHouseMapKind)
        return 0;
    GUILD_NPC_DATA npcData{};
    pd->GetGuildNpcData(&npcData, kGateKeeperGuildNpc);
    const GUILDHOUSE_NPC* house = pd->FindGuildHouseNpc(kGateKeeperGuildNpc, npcData.Level);
    return house ? house->Percent : 0;
}

// The amount taken off is worked in double and truncated, which rounds the shown price up. For
// example, 999 at 10 percent takes off 99.9, truncated to 99, and shows 900.
uint32_t CGateKeeper::DiscountedPrice(uint32_t price, uint32_t rate)
{
    // A rate above 100 would take more than the price: nothing sensible is left to show.
    if (rate > 100)
        return 0;
    const double off = double(price) * double(rate) * 0.01;
    return price - uint32_t(off);
}

// The discount is read once for all three destinations. prices keeps the record's price, while
// shownPrices holds the discounted price that affordability and the text use, and priceTexts holds
// its formatted text. Enabling runs last because it reads shownPrices and names.
void CGateKeeper::SetDestinations(uint32_t objectId, const std::array<Destination, 3>& list)
{
    npcObjectId = objectId;
    const uint32_t rate = GuildHouseDiscount();
    for (int32_t i = 0; i < kDestinations; ++i)
    {
        const Destination& d = list[size_t(i)];
        CopyGateText(names[i], d.name);
        prices[i] = d.price;
        mapIds[i] = d.mapId;
        coordinates[i] = d.coordinate;
        shownPrices[i] = rate != 0 ? DiscountedPrice(d.price, rate) : d.price;
        CPlayerData::FormatNumberEx(shownPrices[i], priceTexts[i], kNameSize, 0);
    }
    EnableDestinations();
}

// Each button is first enabled, and then any rule it fails disables it, so a button stays enabled
// only when every rule passes. In region 1 on a guild-house map, all three are blocked when the
// player may not use the facility. In region 2, map 0 is blocked below level 35.
void CGateKeeper::EnableDestinations()
{
    const CPlayerData* pd = ThePlayerData;
    for (int32_t i = 0; i < kDestinations; ++i)
    {
        CButton& b = destinationButtons[size_t(i)];
        b.Enable(1);
        // A player who can pay the price shown may travel (the discounted one on a guild-house map).
        if (pd->Money < shownPrices[i] || names[i][0] == '\0')
            b.Enable(0);
        if (ServiceRegion == 1 && pd->GetMapKind() == kGuildHouseMapKind &&
            !const_cast<CPlayerData*>(pd)->CanUseGuildHouseFacility(pd->NpcId))
            b.Enable(0);
        if (ServiceRegion == 2 && mapIds[i] == 0 && pd->Level < kRegion2MapZeroLevel)
            b.Enable(0);
    }
}

// Answer 1 sends the move with the chosen index and returns 2, so the manager closes the window.
// Any other non-zero answer drops the box and returns 1. While the box is still undecided, 1 is
// returned when its hover flag is set, which keeps the input from reaching the windows below.
int32_t CGateKeeper::ProcessConfirmation()
{
    const int32_t answer = confirmation->Update();
    if (answer == 1)
    {
        SendGateKeeper_Move(npcObjectId, uint8_t(chosen));
        confirmation.reset();
        return 2;
    }
    if (answer != 0)
    {
        confirmation.reset();
        return 1;
    }
    return confirmation->hover ? 1 : 0;
}

// While the confirmation box exists, nothing else is updated. The wheel area is set again each
// frame from the current x and y, so it follows a dragged window. The text's top line follows the
// scroll bar value. If several destination buttons fire in the same frame, the last one wins.
int32_t CGateKeeper::Process()
{
    if (!visible)
        return 0;
    if (confirmation)
        return ProcessConfirmation();
    scrollBar.SetWheelArea(x + 16, y + 82, 226, 169, 0, 120.0f);
    const int32_t bar = scrollBar.Update(x, y);
    text.SetTopLine(int32_t(scrollBar.GetValue()));
    text.Update(x, y);
    if (bar & CScrollBar::WheelMoved)
        return 1;
    int32_t fired = -1;
    for (int32_t i = 0; i < kDestinations; ++i)
        if (destinationButtons[size_t(i)].Update(x, y))
            fired = i;
    if (fired >= 0)
    {
        chosen = fired;
        // When Make gives nothing, no box opens, chosen still holds the index, and the press has
        // no further effect.
        confirmation = uihelpers::Make<CMessage>();
        if (confirmation)
        {
            confirmation->SetName(names[chosen]);
            confirmation->Create(kGateConfirmKind);
        }
    }
    if (closeButton.Update(x, y))
        return 2;
    // Hovering any button returns 1, so the press does not start a window drag.
    bool overButton = closeButton.IsMouseOver(1) != 0;
    for (const CButton& b : destinationButtons)
        overButton = overButton || b.IsMouseOver(1) != 0;
    if (overButton)
        return 1;
    return DragMove();
}

// Returns 1 when it dropped an open confirmation without sending anything, and 0 when there was
// none.
int32_t CGateKeeper::CloseSubDialog()
{
    if (!confirmation)
        return 0;
    confirmation.reset();
    return 1;
}

// A destination with an empty name still draws its button but no text. The money word sits at the
// measured width of the price text plus 5 pixels (347 - 342), so it follows the number whatever
// its length.
void CGateKeeper::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    DrawFaceAndTitles(kGateTitleCentre);
    closeButton.Render(x, y);
    text.Render(x, y, 1, kGateOutline);
    scrollBar.Render(x, y);
    const char* word = GetMsg(kGateMoneyWord);
    for (int32_t i = 0; i < kDestinations; ++i)
    {
        destinationButtons[size_t(i)].Render(x, y);
        if (names[i][0] == '\0')
            continue;
        const int32_t row = kGatePitch * i;
        TheRenderer.DrawTextF(x + kGateNameX, y + kGateNameY + row, 0xFFFFFFFF, 0, "%s", names[i]);
        TheRenderer.DrawTextF(x + kGatePriceX, y + kGatePriceY + row, 0xFFFFFFFF, 0, "%s", priceTexts[i]);
        int w = 0, h = 0;
        TheRenderer.MeasureText(priceTexts[i], int(std::strlen(priceTexts[i])), &w, &h, 0);
        TheRenderer.DrawTextF(x + kGateWordX + w, y + kGatePriceY + row, 0xFFFFFFFF, 0, "%s", word);
    }
    if (confirmation)
        confirmation->Render();
}
