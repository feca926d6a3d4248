#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/MessageBox.h"
#include "ui/services/CNpcWindow.h"
#include "ui/social/GuildHouseServices.h"

// The Etin manager's window (request code 115): the guilds' ranking with four sort orders, the
// guild house's services against the guild's points (Etin), the purchase of a guild house
// (0x0D34) and the donation of Etin items from the bags (0x0D35).
class CEtinManager : public CNpcWindow
{
public:
    static constexpr int32_t kWidth = 586, kHeight = 512;
    static constexpr int32_t kRankingPage = 0, kServicePage = 3, kPurchasePage = 4;
    // The item type of Etin.
    static constexpr uint8_t kEtinType = 43;
    static constexpr int32_t kListRows = 13, kRowTop = 110, kRowPitch = 27;

    CEtinManager();
    ~CEtinManager() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;
    void RefreshGuildNpcs();
    void UpdateRanking();
    void SetPage(int32_t newPage);
    // Bags 1 to 5 hold an Etin item.
    static bool HasEtin();

    int32_t page = kRankingPage;
    // The open confirmation confirms the purchase (1) or the donation (0).
    uint8_t buyFlag = 1;
    uint8_t guildRanking = 0;
    uint32_t pointsLeft = 0, totalUpkeep = 0;
    CImageQuad background, icons;
    CScrollBar listScroll, serviceScroll, textScroll;
    std::unique_ptr<CMessageBox> infoMessage;
    // Purchase page, services page, ranking page, donation.
    CButton pageButtons[4];
    CButton sortButtons[4];
    CButton purchaseButton;
    guildhouse::Levels levels{};
    int32_t selectedRow = 0;
    CStaticText description;

private:
    void LoadPage();
    void ReleasePage();
    int32_t RunBoxes();
    void OpenConfirmation(int32_t message);
    int32_t ProcessPage();
    void RenderRanking();
};
