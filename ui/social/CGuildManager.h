#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"
#include "ui/social/GuildHouseServices.h"

// The guild house manager's window (request code 113): the levels of the guild house's services,
// their upkeep and upgrade costs in guild points against the guild's balance. The master and
// grade-2 members order upgrades (0x0D25) on the upgrade list; every member sees the service list.
class CGuildManager : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 586, kHeight = 512;
    static constexpr int32_t kUpgradePage = 1, kServicePage = 3;

    CGuildManager();
    ~CGuildManager() override;

    // Places the window centred, loads the face and the page, makes the tabs by the own grade.
    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;

    // The services' level records from the player data (also when the server resets them).
    void RefreshGuildNpcs();
    // The own guild's ranking from the guild list (when a new ranking arrives).
    void UpdateRanking();
    void SetPage(int32_t newPage);
    // Where a service row's upgrade button is, relative to the window.
    static constexpr int32_t kButtonX = 513, kButtonSize = 22;
    static int32_t UpgradeRowTop(int32_t row) { return 86 + guildhouse::kRowPitch * row; }

    CImageQuad background, upgradeButtonImage, icons;
    int32_t page = kServicePage;
    CScrollBar npcTextScroll, listScroll;
    CButton serviceTab, upgradeTab;
    CStaticText npcText;
    uint32_t pointsLeft = 0, totalUpkeep = 0;
    uint8_t guildRanking = 0;
    guildhouse::Levels levels{};
    int32_t selectedRow = 0;
    // The upgrade the open box confirms: the service's code and the level it goes to.
    uint16_t requestedCode = 0;
    uint8_t requestedLevel = 0;
    bool upgradeRequested = false;

private:
    // What a service's upgrade row shows: its records and whether the button is live.
    struct UpgradeRow
    {
        const GUILDHOUSE_NPC* current = nullptr;
        const GUILDHOUSE_NPC* next = nullptr;
        bool upgradable = false, affordable = false, rankingMet = false;
        bool Live() const { return upgradable && affordable && rankingMet; }
    };
    UpgradeRow RowOf(int32_t service) const;
    void LoadPage();
    void ReleasePage();
    void SetNpcText(int32_t message);
    int32_t PressUpgrade();
    void PressServiceRow();
    void RenderUpgradeList();
};
