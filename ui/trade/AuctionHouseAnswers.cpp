/*
 * Routes auction answers to the auction window of whichever interface manager the stored function
 * returns on each call. Every method looks the window up afresh through `Window`, so no window
 * pointer survives between calls. With no manager, or no `CAuction` in the auction slot, queries
 * answer false or 0 and commands do nothing. `OpenForResults` is the only method that can create
 * the window, through `OpenAuctionWindow`.
 */
#include "ui/trade/AuctionHouseAnswers.h"

#include "ui/framework/CInterfaceMgr.h"
#include "ui/trade/CAuction.h"
#include "ui/trade/TradeRequests.h"

CAuction* AuctionHouseAnswers::Window() const
{
    CInterfaceMgr* mgr = m_currentManager();
    // The `dynamic_cast` yields null when the auction slot holds a window of another type.
    return mgr ? dynamic_cast<CAuction*>(mgr->Npc(NpcAuction)) : nullptr;
}

bool AuctionHouseAnswers::Exists()
{
    return Window() != nullptr;
}

bool AuctionHouseAnswers::OpenForResults()
{
    CInterfaceMgr* mgr = m_currentManager();
    // Counts as open when `OpenAuctionWindow` returns a window; a missing manager gives false.
    return mgr && OpenAuctionWindow(*mgr) != nullptr;
}

void AuctionHouseAnswers::Answered()
{
    if (CAuction* w = Window())
        w->ready = 1;
}

void AuctionHouseAnswers::ClearSelection()
{
    if (CAuction* w = Window())
        w->selectedList = w->selectedIndex = -1;
}

int32_t AuctionHouseAnswers::PendingCommand()
{
    CAuction* w = Window();
    // 0 stands for no pending command, including when the window is absent.
    return w ? w->pendingCommand : 0;
}

void AuctionHouseAnswers::SetPendingCommand(int32_t command)
{
    if (CAuction* w = Window())
        w->pendingCommand = command;
}

bool AuctionHouseAnswers::SearchPageExists()
{
    CAuction* w = Window();
    // A search page counts as existing only while the window shows the search tab; another tab
    // reads as no page.
    return w && w->currentTab == CAuction::kSearchTab;
}

bool AuctionHouseAnswers::InterestPageExists()
{
    CAuction* w = Window();
    return w && w->currentTab == CAuction::kInterestTab;
}

void AuctionHouseAnswers::BeginSearchPage(uint8_t previousPage, uint8_t nextPage)
{
    if (CAuction* w = Window())
        w->BeginSearchPage(previousPage, nextPage);
}

void AuctionHouseAnswers::BeginInterestPage()
{
    if (CAuction* w = Window())
        w->BeginInterestPage();
}

void AuctionHouseAnswers::AddSearchResult(AuctionOfferBytes record)
{
    if (CAuction* w = Window())
        w->AddSearchResult(record);
}

void AuctionHouseAnswers::AddInterestRecord(AuctionOfferBytes record)
{
    if (CAuction* w = Window())
        w->AddInterestRecord(record);
}

void AuctionHouseAnswers::ShowMessage(int32_t message)
{
    if (CAuction* w = Window())
        w->ShowMessage(message);
}

void AuctionHouseAnswers::BeginRequest(bool timed)
{
    if (CAuction* w = Window())
        w->BeginRequest(timed);
}
