#pragma once

// What the auction answers ask of the auction house window above the handlers. GameInit installs
// the one implementation (InstallSeams) and does not start without it; the test kit's null object
// answers as an absent window.
// The window's search results and interest list are reached through the auction lists
// (gamedata/AuctionLists.h), which the window lends while it exists.

#include <cstdint>

#include "gamedata/AuctionLists.h"

class IAuctionWindow
{
public:
    virtual ~IAuctionWindow() = default;
    // Whether the auction window exists.
    virtual bool Exists() = 0;
    // Creates, opens and registers the window with its sound and sets the pending request to 117
    // when it does not exist; whether it exists afterwards.
    virtual bool OpenForResults() = 0;
    // An answer to the window's request came: it takes input again.
    virtual void Answered() = 0;
    // Selected list and index back to none.
    virtual void ClearSelection() = 0;
    // The command a confirmation stands for, a claim chain runs under (17, 19), or 7 while a
    // previous-page answer is awaited; 0 for none.
    virtual int32_t PendingCommand() = 0;
    virtual void SetPendingCommand(int32_t command) = 0;
    // Which pages are shown now.
    virtual bool SearchPageExists() = 0;
    virtual bool InterestPageExists() = 0;
    // A search answer begins: the page's scroll position to the top, its paging flags as sent,
    // every search result deleted.
    virtual void BeginSearchPage(uint8_t previousPage, uint8_t nextPage) = 0;
    // An interest-list answer begins: the page's scroll position to the top, the list emptied.
    virtual void BeginInterestPage() = 0;
    virtual void AddSearchResult(AuctionOfferBytes record) = 0;
    virtual void AddInterestRecord(AuctionOfferBytes record) = 0;
    // A one-button box with the message's text and the error sound; clears the pending command.
    virtual void ShowMessage(int32_t message) = 0;
    // A request is outstanding (timed: the half-second throttle starts too).
    virtual void BeginRequest(bool timed) = 0;
};
extern IAuctionWindow* AuctionWindow;
