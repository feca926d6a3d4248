/*
 * Runs the guild house manager NPC window, which shows the player's guild house services on one of
 * two pages. The service page lists each service with its level and shows the description of a
 * clicked service. The upgrade page, open only to members of rank 1 or 2, lists each next level
 * with its ranking and cost, and asks before sending an upgrade request. Process refreshes the
 * levels every frame and handles the question box first. Render sums the upkeep and derives
 * pointsLeft, which decides affordability in RowOf on the next frame.
 */
#include "ui/social/CGuildManager.h"

#include <cstdio>

#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/region/ServiceRegion.h"
#include "render/CRenderer.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{

// Own member ranks that may open the upgrade page.
constexpr uint8_t kGmLeaderGrade = 1, kGmOfficerGrade = 2;
constexpr int32_t kGmTitleCentre = 134;
constexpr int32_t kUpgradeText = 8022, kManagerTitle = 8009, kUpgradeQuestion = 8049;
constexpr int32_t kLevelWord = 5211, kRankingWord = 8019, kCostWord = 8048, kPointsWord = 8021;
constexpr uint32_t kGmTextOutline = 0xFF2A2A2A;
// ServiceRegion value for which the totals use 519 instead of 499 on the upgrade page.
constexpr int32_t kWideRegion = 4;

// False when the player has no member record in the guild house data.
bool MayUpgrade()
{
    const GUILDUSER_DATA* own = guildhouse::OwnMember();
    return own && (own->Rank == kGmLeaderGrade || own->Rank == kGmOfficerGrade);
}

// An inclusive square of kButtonSize measured from its top-left corner.
bool InsideButton(int32_t mx, int32_t my, int32_t left, int32_t top)
{
    return mx >= left && mx <= left + CGuildManager::kButtonSize && my >= top &&
           my <= top + CGuildManager::kButtonSize;
}

} // namespace

CGuildManager::CGuildManager() : CNpcWindow(kWidth, kHeight)
{
    // Horizontally centred; the top is 250 above the screen's middle, the same place Init uses.
    x = ScreenWidth / 2 - kWidth / 2;
    y = ScreenHeight / 2 - 250;
}

CGuildManager::~CGuildManager()
{
    // The page images go first, then the tabs' and bars' sprites.
    ReleasePage();
    serviceTab.ReleaseSprites();
    upgradeTab.ReleaseSprites();
    npcTextScroll.ReleaseSprites();
    listScroll.ReleaseSprites();
}

void CGuildManager::Init(int32_t, int32_t)
{
    CNpcWindow::Init(ScreenWidth / 2 - kWidth / 2, ScreenHeight / 2 - 250);
    CreateCloseButton(559, 14);
    guildhouse::MakeBar(npcTextScroll, x, y, 229, 92, 167);
    npcTextScroll.SetWheelArea(x + 15, y + 91, 225, 169, 0, 120.0f);
    npcText.Create(x, y, 26, 102, 200, 10, 255, 255, 255);
    guildhouse::MakeBar(listScroll, x, y, 564, 83, 352);
    listScroll.SetWheelArea(x + 271, y + 80, 304, 352, 0, 120.0f);
    // The list bar starts with an empty range and 7 rows in view.
    listScroll.SetRange(0.0f, 7.0f);
    // Levels and ranking are read before LoadPage, which looks up the selected row's description
    // in levels; the rank list is also requested from the server.
    RefreshGuildNpcs();
    UpdateRanking();
    SendGuild_RankList();
    LoadFace();
    serviceTab.Create(x, y, 26, 308, 128, 32, 90, 27, nullptr, "guild_manager_button.tga", 1,
                      CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.375f, 0.5f), nullptr);
    upgradeTab.Create(x, y, 140, 308, 128, 32, 90, 27, nullptr, "guild_manager_button.tga", 1,
                      CButton::QuarterColumns({0, 1, 2, 2, 3}, 0.125f, 0.25f), nullptr);
    // The service tab needs a member record and the upgrade tab rank 1 or 2. Both are set only
    // here, so Process checks MayUpgrade again before switching.
    serviceTab.Enable(guildhouse::OwnMember() != nullptr);
    upgradeTab.Enable(MayUpgrade());
    LoadPage();
    Process();
}

void CGuildManager::RefreshGuildNpcs()
{
    guildhouse::Refresh(levels);
}

void CGuildManager::UpdateRanking()
{
    guildRanking = guildhouse::OwnRanking();
}

void CGuildManager::SetNpcText(int32_t message)
{
    npcText.Clear();
    npcText.SetText(GetMsg(message));
    npcTextScroll.SetRange(float(npcText.lineCount), 10.0f);
}

void CGuildManager::LoadPage()
{
    // Icons are loaded for either page. The upgrade page also gets its button image and fixed
    // explanation; the service page gets the selected row's description when it has one.
    icons.Load("data/interface/icon", "icon_skill.tga", 512.0f, 512.0f);
    if (page == kUpgradePage)
    {
        background.Load("data/interface", "guild_manager_service.tga", 1024.0f, 512.0f);
        upgradeButtonImage.Load("data/interface", "skill_button.tga", 128.0f, 32.0f);
        SetNpcText(kUpgradeText);
        return;
    }
    background.Load("data/interface", "guild_manager_service_info.tga", 1024.0f, 512.0f);
    const int32_t description = guildhouse::DescriptionOf(levels, selectedRow);
    if (description >= 0)
        SetNpcText(description);
}

void CGuildManager::ReleasePage()
{
    background.Release();
    icons.Release();
    upgradeButtonImage.Release();
}

void CGuildManager::SetPage(int32_t newPage)
{
    PlayInterfaceSound(uihelpers::kClickSound);
    // The old page's images are released before the new page loads its own.
    ReleasePage();
    page = newPage;
    LoadPage();
}

CGuildManager::UpgradeRow CGuildManager::RowOf(int32_t service) const
{
    UpgradeRow row;
    // levels is indexed by service number. A missing current or next record returns the row
    // without any of the three checks.
    const GUILD_NPC_DATA& level = levels[service];
    row.current = guildhouse::Record(level.NpcCode, level.Level);
    row.next = guildhouse::Record(level.NpcCode, int32_t(level.Level) + 1);
    if (!row.current || !row.next)
        return row;
    // A service already at its highest level is not upgradable.
    row.upgradable = level.Level < guildhouse::kServices[service].highestLevel;
    // pointsLeft comes from the last Render, so affordability lags one frame behind the totals.
    row.affordable = row.next->CostA <= pointsLeft;
    // A ranking place equal to or better than the next level's MaxRankPlace meets it: ranking 5
    // against a limit of 10 passes, ranking 12 does not.
    row.rankingMet = guildRanking <= row.next->MaxRankPlace;
    return row;
}

int32_t CGuildManager::PressUpgrade()
{
    const UiMouseState mouse = UiMouse();
    for (int32_t r = 0; r < guildhouse::kShownRows; ++r)
    {
        const int32_t service = guildhouse::ServiceOfRow(r);
        const UpgradeRow row = RowOf(service);
        if (!row.Live() || !InsideButton(mouse.x, mouse.y, x + kButtonX, y + UpgradeRowTop(r)))
            continue;
        // The first live row under the mouse is remembered, and its cost is set as MsgArgV for the
        // question. The request goes only when Process gets the confirming answer.
        requestedCode = row.next->NpcCode;
        requestedLevel = row.next->Level;
        upgradeRequested = true;
        MsgArgV = int32_t(row.next->CostA);
        messageBox = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(kUpgradeQuestion));
        PlayInterfaceSound(uihelpers::kClickSound);
        return 1;
    }
    return 0;
}

void CGuildManager::PressServiceRow()
{
    const UiMouseState mouse = UiMouse();
    // RowAt takes window-relative coordinates and gives a negative row outside the list.
    const int32_t row = guildhouse::RowAt(mouse.x - x, mouse.y - y);
    if (row < 0)
        return;
    selectedRow = row;
    const int32_t description = guildhouse::DescriptionOf(levels, row);
    if (description >= 0)
        SetNpcText(description);
    PlayInterfaceSound(uihelpers::kClickSound);
}

int32_t CGuildManager::Process()
{
    if (messageBox)
    {
        // Answer 1 sends the stored upgrade, and answers 1 and 2 both close the box and forget the
        // request. Any other answer keeps the box open, and the window takes the input meanwhile.
        const int32_t answer = messageBox->Process();
        if (answer == 1 && upgradeRequested)
            SendGuild_HouseService(requestedCode, requestedLevel);
        if (answer == 1 || answer == 2)
        {
            messageBox.reset();
            upgradeRequested = false;
        }
        return 1;
    }
    // Service levels are read again every frame, so both pages show current data.
    RefreshGuildNpcs();
    if (serviceTab.UpdateAtStoredPos())
        SetPage(kServicePage);
    else if (upgradeTab.UpdateAtStoredPos() && MayUpgrade())
        SetPage(kUpgradePage);
    const UiMouseState mouse = UiMouse();
    // A fresh press goes to the upgrade buttons or to the service rows, depending on the page.
    if (mouse.FreshPress())
    {
        if (page == kUpgradePage && PressUpgrade())
            return 1;
        if (page == kServicePage)
            PressServiceRow();
    }
    // Closing releases the page images and returns 2; otherwise the window keeps all input and
    // returns 1.
    if (closeButton.Update(x, y))
    {
        DragMove();
        ReleasePage();
        return 2;
    }
    DragMove();
    return 1;
}

void CGuildManager::RenderUpgradeList()
{
    const UiMouseState mouse = UiMouse();
    char line[256];
    for (int32_t r = 0; r < guildhouse::kShownRows; ++r)
    {
        const int32_t service = guildhouse::ServiceOfRow(r);
        const UpgradeRow row = RowOf(service);
        if (!row.current || !row.next)
            continue;
        const int32_t ry = y + UpgradeRowTop(r);
        // Adds each listed service's current upkeep to totalUpkeep, which Render seeds before the
        // call.
        totalUpkeep += row.current->CostB;
        // Button cell by u: 0.75 for a row that is not live, 0 idle, 0.25 hovered, 0.5 pressed.
        float u0 = 0.75f;
        if (row.Live())
        {
            u0 = 0.0f;
            if (InsideButton(mouse.x, mouse.y, x + kButtonX, ry))
                u0 = mouse.left == 3 || mouse.left == uihelpers::kPressed ? 0.5f : 0.25f;
        }
        upgradeButtonImage.DrawPart(guildhouse::kWhite, float(x + kButtonX), float(ry), 32.0f, 32.0f, u0,
                                    u0 + 0.25f, 0.0f, 1.0f);
        // The icon is greyed only when an upgrade exists but the points or the ranking fall short.
        const bool grey = row.upgradable && !(row.affordable && row.rankingMet);
        guildhouse::DrawIcon(icons, int16_t(row.next->Value16), x + 279, ry + 5,
                             grey ? guildhouse::kGrey : guildhouse::kWhite);
        // The level shown is the next record's Level plus 1, so a next record at level 2 reads as
        // level 3.
        std::snprintf(line, sizeof line, "%s %s%d", GetMsg(guildhouse::kServices[service].nameMessage),
                      GetMsg(kLevelWord), int(row.next->Level) + 1);
        guildhouse::DrawBold(x + 321, ry + 5, guildhouse::kWhite, line);
        // Requirement lines appear only for upgradable rows, each drawn in red when unmet.
        if (!row.upgradable)
            continue;
        std::snprintf(line, sizeof line, "%s %d", GetMsg(kRankingWord), int(row.next->MaxRankPlace));
        guildhouse::DrawSmall(x + 321, ry + 24, row.rankingMet ? guildhouse::kWhite : guildhouse::kRed, line);
        std::snprintf(line, sizeof line, "%s %d %s", GetMsg(kCostWord), int(row.next->CostA),
                      GetMsg(kPointsWord));
        guildhouse::DrawSmall(x + 406, ry + 24, row.affordable ? guildhouse::kWhite : guildhouse::kRed, line);
    }
}

void CGuildManager::Render()
{
    background.Draw(float(x), float(y));
    face.Draw(float(x + 7), float(y + 17));
    listScroll.Render(x, y);
    npcTextScroll.Render(x, y);
    guildhouse::DrawCentred(ThePlayerData->NpcName, x + kGmTitleCentre, y + 32);
    guildhouse::DrawCentred(GetMsg(kManagerTitle), x + kGmTitleCentre, y + 54);
    // total starts at UpkeepStart. The upgrade page adds to it through totalUpkeep, and the
    // service page gets it back from DrawServiceList.
    uint32_t total = guildhouse::UpkeepStart();
    if (page == kUpgradePage)
    {
        totalUpkeep = total;
        RenderUpgradeList();
        total = totalUpkeep;
    }
    else
        total = guildhouse::DrawServiceList(levels, icons, x, y, selectedRow, guildRanking, pointsLeft);
    totalUpkeep = total;
    // pointsLeft follows from this frame's total and is what RowOf compares costs with on the next
    // frame.
    pointsLeft = guildhouse::PointsLeft(total);
    // The totals sit at 519 on the upgrade page in ServiceRegion 4, and at 499 otherwise.
    guildhouse::DrawTotals(x, y, pointsLeft, totalUpkeep,
                           page == kUpgradePage && ServiceRegion == kWideRegion ? 519 : 499);
    npcText.SetTopLine(int32_t(npcTextScroll.GetValue()));
    npcText.Render(x, y, 1, kGmTextOutline);
    serviceTab.Render(x, y);
    upgradeTab.Render(x, y);
    closeButton.Render(x, y);
    // The question box is drawn last, over everything else.
    if (messageBox)
        messageBox->Render();
}
