#pragma once

#include "net/handlers/IAuctionWindow.h"

class CAuction;
class CInterfaceMgr;

// What the auction answers ask of the auction house window, answered on the window of the
// interface manager `currentManager` names (none before the world: the window counts as absent).
class AuctionHouseAnswers : public IAuctionWindow
{
public:
    explicit AuctionHouseAnswers(CInterfaceMgr* (*currentManager)()) : m_currentManager(currentManager) {}
    bool Exists() override;
    bool OpenForResults() override;
    void Answered() override;
    void ClearSelection() override;
    int32_t PendingCommand() override;
    void SetPendingCommand(int32_t command) override;
    bool SearchPageExists() override;
    bool InterestPageExists() override;
    void BeginSearchPage(uint8_t previousPage, uint8_t nextPage) override;
    void BeginInterestPage() override;
    void AddSearchResult(AuctionOfferBytes record) override;
    void AddInterestRecord(AuctionOfferBytes record) override;
    void ShowMessage(int32_t message) override;
    void BeginRequest(bool timed) override;

private:
    CAuction* Window() const;
    CInterfaceMgr* (*m_currentManager)();
};
