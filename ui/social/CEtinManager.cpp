/*
 * Runs the Etin manager window, which has three pages: the guild ranking, the guild house services
 * and the house purchase. Each page brings its own background and scroll bar. Every frame, Process
 * lets an open message box take the input first, then handles the page buttons, the current page's
 * controls and the close button. A confirmed purchase or donation is sent to the server with the
 * dialog NPC's object id. Render draws the same state, and the services page's points left carries
 * over from one frame's draw to the next.
 */
#include "ui/social/CEtinManager.h"

#include <cstring>
#include <string>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

// Only a member whose Rank equals this value gets the purchase page button enabled.
constexpr uint8_t kEtinLeaderGrade = 1;
constexpr int32_t kEtinTitleCentre = 134;
constexpr int32_t kEtinTitle = 8010, kFirstText = 8031, kBuyQuestion = 8032, kDonateQuestion = 8033;
constexpr int32_t kNoEtin = 8051;
constexpr uint32_t kEtinTextOutline = 0xFF2A2A2A;
enum PageButton
{
    kToPurchase,
    kToServices,
    kToRanking,
    kDonate
};

// strnlen stops at size, so a field that fills its whole array without a terminator still gives a
// bounded string.
std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

} // namespace

CEtinManager::CEtinManager() : CNpcWindow(kWidth, kHeight)
{
    x = ScreenWidth / 2 - kWidth / 2;
    y = ScreenHeight / 2 - 250;
}

CEtinManager::~CEtinManager()
{
    ReleasePage();
    for (CButton& b : pageButtons)
        b.ReleaseSprites();
    for (CButton& b : sortButtons)
        b.ReleaseSprites();
    purchaseButton.ReleaseSprites();
    listScroll.ReleaseSprites();
    serviceScroll.ReleaseSprites();
    textScroll.ReleaseSprites();
}

void CEtinManager::Init(int32_t, int32_t)
{
    // The window recentres itself and ignores wx and wy.
    CNpcWindow::Init(ScreenWidth / 2 - kWidth / 2, ScreenHeight / 2 - 250);
    CreateCloseButton(559, 14);
    description.Create(x, y, 26, 102, 200, 10, 255, 255, 255);
    description.SetText(GetMsg(kFirstText));
    guildhouse::MakeBar(textScroll, x, y, 229, 92, 167);
    // The scroll range is the description's line count with 10 lines in view, so short texts do
    // not scroll.
    textScroll.SetRange(float(description.lineCount), 10.0f);
    UpdateRanking();
    RefreshGuildNpcs();
    SendGuild_RankList();
    LoadFace();
    const struct
    {
        int32_t ox, oy;
        float v0;
    } pages[] = {{26, 289, 0.5f}, {140, 289, 0.375f}, {26, 327, 0.0f}, {140, 327, 0.625f}};
    for (int32_t i = 0; i < 4; ++i)
        pageButtons[i].Create(
            x, y, pages[i].ox, pages[i].oy, 128, 32, 90, 27, nullptr, "guild_manager_button.tga", 1,
            CButton::QuarterColumns({0, 1, 2, 2, 3}, pages[i].v0, pages[i].v0 + 0.125f), nullptr);
    const GUILDUSER_DATA* own = guildhouse::OwnMember();
    // The purchase page needs the leader grade, services and donation need guild membership, and
    // the ranking is open to everyone.
    pageButtons[kToPurchase].Enable(own && own->Rank == kEtinLeaderGrade);
    pageButtons[kToServices].Enable(own != nullptr);
    pageButtons[kToRanking].Enable(1);
    pageButtons[kDonate].Enable(own != nullptr);
    const CButton::UvTable strip = uihelpers::FourRowStrip();
    sortButtons[0].Create(x, y, 269, 69, 32, 32, 25, 29, nullptr, "guild_manager_sort_ranking.tga", 1, strip,
                          nullptr);
    sortButtons[1].Create(x, y, 296, 69, 128, 32, 115, 29, nullptr, "guild_manager_sort_name.tga", 1, strip,
                          nullptr);
    sortButtons[2].Create(x, y, 412, 69, 64, 32, 61, 29, nullptr, "guild_manager_sort_point.tga", 1, strip,
                          nullptr);
    sortButtons[3].Create(x, y, 474, 69, 128, 32, 100, 29, nullptr, "guild_manager_sort_master.tga", 1, strip,
                          nullptr);
    purchaseButton.Create(x, y, 371, 387, 128, 32, 90, 27, nullptr, "guild_manager_button.tga", 1,
                          CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.5f, 0.625f), nullptr);
    LoadPage();
    // One Process pass right away updates the controls before the first Render.
    Process();
}

void CEtinManager::RefreshGuildNpcs()
{
    guildhouse::Refresh(levels);
}

void CEtinManager::UpdateRanking()
{
    guildRanking = guildhouse::OwnRanking();
}

bool CEtinManager::HasEtin()
{
    const CPlayerData* pd = ThePlayerData;
    // Bag 0 is never searched, and the bound on BagCount keeps the loop inside the bag array when
    // there are fewer than six bags.
    for (int32_t bag = 1; bag <= 5 && bag < BagCount; ++bag)
        for (int32_t slot = 0; slot < BagSlotCount; ++slot)
            if (pd->Bags[bag][slot].Type == kEtinType)
                return true;
    return false;
}

void CEtinManager::LoadPage()
{
    switch (page)
    {
    case kRankingPage:
        background.Load("data/interface", "guild_manager_list.tga", 1024.0f, 512.0f);
        guildhouse::MakeBar(listScroll, x, y, 564, 96, 356);
        listScroll.SetWheelArea(x + 270, y + 94, 286, 533, 0, 120.0f);
        break;
    case kServicePage:
        background.Load("data/interface", "guild_manager_service_info.tga", 1024.0f, 512.0f);
        icons.Load("data/interface/icon", "icon_skill.tga", 512.0f, 512.0f);
        guildhouse::MakeBar(serviceScroll, x, y, 564, 83, 352);
        serviceScroll.SetRange(8.0f, 9.0f);
        serviceScroll.SetWheelArea(x + 270, y + 80, 286, 519, 0, 120.0f);
        break;
    // kPurchasePage and any other value fall through to the house purchase background, which has
    // no scroll bar of its own.
    default:
        background.Load("data/interface", "guild_manager_buy_house.tga", 1024.0f, 512.0f);
        break;
    }
}

void CEtinManager::ReleasePage()
{
    background.Release();
    icons.Release();
}

void CEtinManager::SetPage(int32_t newPage)
{
    PlayInterfaceSound(uihelpers::kClickSound);
    // The old page's textures are released before the new page loads, because each page loads into
    // the same background quad.
    ReleasePage();
    page = newPage;
    LoadPage();
}

void CEtinManager::OpenConfirmation(int32_t message)
{
    // If a box is already open it is kept, and the request is dropped.
    if (!messageBox)
        messageBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(message));
}

// The open boxes take the frame: 1 when one of them did.
int32_t CEtinManager::RunBoxes()
{
    if (messageBox)
    {
        const int32_t answer = messageBox->Process();
        // An answer of 0 means the box is still open, and it keeps the frame's input.
        if (answer == 0)
            return 1;
        // buyFlag tells the purchase (1) from the donation (0). A donation is sent only if bags 1
        // to 5 hold Etin; otherwise an information box explains why. Any other answer just closes
        // the box.
        if (answer == 1 && buyFlag)
            SendGuild_EtinService(ThePlayerData->DialogNpcObjectId);
        else if (answer == 1 && HasEtin())
            SendGuild_EtinList(ThePlayerData->DialogNpcObjectId);
        else if (answer == 1 && !infoMessage)
            infoMessage = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(kNoEtin));
        messageBox.reset();
        return 1;
    }
    if (infoMessage)
    {
        if (infoMessage->Process() != 0)
            infoMessage.reset();
        return 1;
    }
    return 0;
}

int32_t CEtinManager::ProcessPage()
{
    const UiMouseState mouse = UiMouse();
    if (page == kRankingPage)
    {
        // The range is refreshed every frame because the ranking list can change while the window
        // is open; 12 rows are counted as visible.
        listScroll.SetRange(float(ThePlayerData->GuildRankingSorted.GetCount()), 12.0f);
        if (listScroll.Update(x, y) & CScrollBar::WheelMoved)
            return 1;
        // Sort buttons 0 to 3 map to sort modes 1 to 4.
        for (uint32_t mode = 1; mode <= 4; ++mode)
            if (sortButtons[mode - 1].Update(x, y))
            {
                ThePlayerData->ResortGuildList(mode);
                return 1;
            }
    }
    else if (page == kServicePage && mouse.FreshPress())
    {
        // Only a fresh press picks a row, so holding the button does not keep re-selecting rows.
        const int32_t row = guildhouse::RowAt(mouse.x - x, mouse.y - y);
        if (row >= 0)
        {
            selectedRow = row;
            if (const int32_t text = guildhouse::DescriptionOf(levels, row); text >= 0)
            {
                description.Clear();
                description.SetText(GetMsg(text));
            }
            PlayInterfaceSound(uihelpers::kClickSound);
        }
    }
    else if (page == kPurchasePage && purchaseButton.Update(x, y) && !messageBox)
        OpenConfirmation(kBuyQuestion);
    return 0;
}

int32_t CEtinManager::Process()
{
    if (RunBoxes())
        return 1;
    RefreshGuildNpcs();
    // The else-if chain handles at most one page button per frame.
    if (pageButtons[kToServices].Update(x, y))
        SetPage(kServicePage);
    else if (pageButtons[kToRanking].Update(x, y))
        SetPage(kRankingPage);
    else if (pageButtons[kToPurchase].Update(x, y))
    {
        // Opening the purchase page sets buyFlag in advance. The confirmation only opens later,
        // from the purchase button in ProcessPage.
        buyFlag = 1;
        SetPage(kPurchasePage);
    }
    else if (pageButtons[kDonate].Update(x, y))
    {
        buyFlag = 0;
        // Donation opens its confirmation on the current page, without switching pages.
        OpenConfirmation(kDonateQuestion);
    }
    if (ProcessPage())
        return 1;
    if (closeButton.Update(x, y))
    {
        ReleasePage();
        return 2;
    }
    // The window always takes the frame; only the close button returns 2.
    return 1;
}

void CEtinManager::RenderRanking()
{
    for (CButton& b : sortButtons)
        b.Render(x, y);
    CPlayerData& pd = *ThePlayerData;
    int32_t position = 0, row = 0;
    for (int i = 0; i < pd.GuildRankingSorted.GetCount() && row < kListRows; ++i)
    {
        const GUILD_DATA2* g = pd.GuildRankingSorted.GetAt(i);
        // The skip counts only non-null entries. With the scroll at 3, positions 1 and 2 are
        // skipped, and the third guild is drawn on the top row at y + 110.
        if (!g || float(++position) < listScroll.GetValue())
            continue;
        const int32_t ry = y + kRowTop + kRowPitch * row++;
        // Guilds ranked below the house level get dashes in place of their rank and points.
        if (g->RankPos > pd.GuildHouseLevel)
        {
            TheRenderer.DrawTextRGB(x + 274, ry, 255, 255, 255, 0, "%s", " - ");
            TheRenderer.DrawTextRGB(x + 415, ry, 255, 255, 255, 0, "%s", " - ");
        }
        else
        {
            TheRenderer.DrawTextRGB(x + 274, ry, 255, 255, 255, 0, "%3d", int(g->RankPos));
            TheRenderer.DrawTextRGB(x + 415, ry, 255, 255, 255, 0, "%d", int(g->Points));
        }
        // The names arrive in fixed fields that need not end in a terminator.
        TheRenderer.DrawTextRGB(x + 305, ry, 255, 255, 255, 0, "%s",
                                FieldText(g->Name, sizeof g->Name).c_str());
        TheRenderer.DrawTextRGB(x + 480, ry, 255, 255, 255, 0, "%s",
                                FieldText(g->SecondName, sizeof g->SecondName).c_str());
    }
    listScroll.Render(x, y);
}

void CEtinManager::Render()
{
    background.Draw(float(x), float(y));
    face.Draw(float(x + 7), float(y + 17));
    guildhouse::DrawCentred(ThePlayerData->NpcName, x + kEtinTitleCentre, y + 32);
    guildhouse::DrawCentred(GetMsg(kEtinTitle), x + kEtinTitleCentre, y + 54);
    if (page == kRankingPage)
        RenderRanking();
    else if (page == kServicePage)
    {
        // The list is drawn with the pointsLeft from the previous frame; the new value is computed
        // just after.
        totalUpkeep = guildhouse::DrawServiceList(levels, icons, x, y, selectedRow, guildRanking, pointsLeft);
        serviceScroll.Render(x, y);
        pointsLeft = guildhouse::PointsLeft(totalUpkeep);
        guildhouse::DrawTotals(x, y, pointsLeft, totalUpkeep, 499);
    }
    else
        purchaseButton.Render(x, y);
    description.SetTopLine(int32_t(textScroll.GetValue()));
    description.Render(x, y, 1, kEtinTextOutline);
    for (CButton& b : pageButtons)
        b.Render(x, y);
    closeButton.Render(x, y);
    // The boxes are drawn last so they sit over the window.
    if (messageBox)
        messageBox->Render();
    if (infoMessage)
        infoMessage->Render();
}
