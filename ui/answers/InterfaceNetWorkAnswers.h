#pragma once

#include "net/handlers/CNetWork.h"
#include "ui/trade/AuctionHouseAnswers.h"

class CInterfaceMgr;

// What the packet handlers ask of the interface, forwarded to the window family that owns each
// window (the auction house's to the trade family). The program gives the ways to the current
// screens when it wires the object.
class InterfaceNetWorkAnswers : public INetWorkInterface
{
public:
    struct Screens
    {
        // The interface manager of the world's windows; null before the world.
        CInterfaceMgr* (*interfaceMgr)();
        // The login screen's count of failed second steps (0 without a login screen).
        int32_t (*loginStep)();
    };
    explicit InterfaceNetWorkAnswers(Screens screens) : m_screens(screens), m_auction(screens.interfaceMgr) {}

    void ShowFatal(const char* text, bool inGame) override;
    void GemCostAnswer(uint32_t kind, uint32_t result, int32_t amount, uint32_t value) override;
    void RecreateMessageMgr() override;
    void AddWhisperName(const char* name) override;
    bool InterfaceExists() override;
    int32_t GetLoginStep() override;
    void ShowLevelUpWindows() override;
    void ShowTimedNotice(const char* image, float seconds) override;
    void ResetTargetBar() override;
    void ResetQuestSheetSelection() override;
    void SetAttackAlertVisible(bool visible) override;
    void CloseInventory() override;
    void GuildRankingArrived(uint32_t ownGuildId) override;
    void GuildNpcLevelsReset() override;
    void OpenMailbox() override;
    void CloseLetterView() override;

    bool AuctionExists() override { return m_auction.Exists(); }
    bool AuctionOpenForResults() override { return m_auction.OpenForResults(); }
    void AuctionAnswered() override { m_auction.Answered(); }
    void AuctionClearSelection() override { m_auction.ClearSelection(); }
    int32_t AuctionPendingCommand() override { return m_auction.PendingCommand(); }
    void AuctionSetPendingCommand(int32_t command) override { m_auction.SetPendingCommand(command); }
    bool AuctionSearchPageExists() override { return m_auction.SearchPageExists(); }
    bool AuctionInterestPageExists() override { return m_auction.InterestPageExists(); }
    void AuctionBeginSearchPage(uint8_t previousPage, uint8_t nextPage) override
    {
        m_auction.BeginSearchPage(previousPage, nextPage);
    }
    void AuctionBeginInterestPage() override { m_auction.BeginInterestPage(); }
    void AuctionAddSearchResult(AuctionOfferBytes record) override { m_auction.AddSearchResult(record); }
    void AuctionAddInterestRecord(AuctionOfferBytes record) override { m_auction.AddInterestRecord(record); }
    void AuctionShowMessage(int32_t message) override { m_auction.ShowMessage(message); }
    void AuctionBeginRequest(bool timed) override { m_auction.BeginRequest(timed); }

private:
    Screens m_screens;
    AuctionHouseAnswers m_auction;
};
