#pragma once

#include <cstdint>

#include "gamedata/AuctionLists.h"

class CAuction;
class CInterfaceMgr;

// What the auction answers ask of the auction house window (the handlers' interface forwards them
// here, INetWorkInterface::Auction...), answered on the window of the interface manager
// `currentManager` names (none before the world: the window counts as absent).
class AuctionHouseAnswers
{
public:
    explicit AuctionHouseAnswers(CInterfaceMgr* (*currentManager)()) : m_currentManager(currentManager) {}
    bool Exists();
    bool OpenForResults();
    void Answered();
    void ClearSelection();
    int32_t PendingCommand();
    void SetPendingCommand(int32_t command);
    bool SearchPageExists();
    bool InterestPageExists();
    void BeginSearchPage(uint8_t previousPage, uint8_t nextPage);
    void BeginInterestPage();
    void AddSearchResult(AuctionOfferBytes record);
    void AddInterestRecord(AuctionOfferBytes record);
    void ShowMessage(int32_t message);
    void BeginRequest(bool timed);

private:
    CAuction* Window() const;
    CInterfaceMgr* (*m_currentManager)();
};
