#pragma once

#include <cstdint>

#include "gamedata/AuctionLists.h"

// Everything the receiver asks of the interface above it (the handlers' one way up): the screens,
// the chat and the windows, the auction house window among them. GameInit installs the one
// implementation (InstallSeams) and does not start without it, so the handlers call it without
// asking whether it is there; tests install their own or the test kit's null object.
class INetWorkInterface
{
public:
    virtual ~INetWorkInterface() = default;
    // Shows a fatal text: the in-game box once start-up finished, else a system box captioned
    // "Message".
    virtual void ShowFatal(const char* text, bool inGame) = 0;
    // The gem window's cost answer (kind 1 for 0x0809, 0 for 0x080A), taken only while the window
    // exists and is open.
    virtual void GemCostAnswer(uint32_t kind, uint32_t result, int32_t amount, uint32_t value) = 0;
    // Deletes the system-message manager and makes a new one: the message table is read again and
    // the chat log starts empty (leaving the world, moving to another game server).
    virtual void RecreateMessageMgr() = 0;
    // A whisper's sender for the chat window's list of recent partners.
    virtual void AddWhisperName(const char* name) = 0;
    // Whether the in-game interface exists (the world has been entered).
    virtual bool InterfaceExists() = 0;
    // How many second-step failures the login screen has counted (0 without a login screen).
    virtual int32_t GetLoginStep() = 0;
    // A level-up of the own character: the level-up tutorial (when tutorials are on and none is
    // shown) and the status sheet opened.
    virtual void ShowLevelUpWindows() = 0;
    // A centre-screen image shown for a while.
    virtual void ShowTimedNotice(const char* image, float seconds) = 0;
    // The target information bar starts showing the player data's target values.
    virtual void ResetTargetBar() = 0;
    // A quest started: the quest sheet, when it exists, forgets its selected row. Nothing until
    // the quest windows exist.
    virtual void ResetQuestSheetSelection() = 0;
    // Shows or hides the invasion alert window.
    virtual void SetAttackAlertVisible(bool visible) = 0;
    // Hides the inventory sheet, when it is shown, and lets its textures go (a duel stake ended).
    virtual void CloseInventory() = 0;
    // The guild ranking arrived: the guild manager window, while open, shows the own guild's
    // place (ownGuildId is the own character's guild id).
    virtual void GuildRankingArrived(uint32_t ownGuildId) = 0;
    // The guild-house NPC levels were reset: the guild-points and guild manager windows, while
    // open, recompute their NPC records.
    virtual void GuildNpcLevelsReset() = 0;
    // The server opened the mailbox (MailMode says whether it has an account yet).
    virtual void OpenMailbox() = 0;
    // A letter was deleted: the mailbox, when it is open, closes its reading window.
    virtual void CloseLetterView() = 0;

    // The auction house window. Its search results and interest list are reached through the
    // auction lists (gamedata/AuctionLists.h), which the window lends while it exists.
    // Whether the auction window exists.
    virtual bool AuctionExists() = 0;
    // Creates, opens and registers the window with its sound and sets the pending request to 117
    // when it does not exist; whether it exists afterwards.
    virtual bool AuctionOpenForResults() = 0;
    // An answer to the window's request came: it takes input again.
    virtual void AuctionAnswered() = 0;
    // Selected list and index back to none.
    virtual void AuctionClearSelection() = 0;
    // The command a confirmation stands for, a claim chain runs under (17, 19), or 7 while a
    // previous-page answer is awaited; 0 for none.
    virtual int32_t AuctionPendingCommand() = 0;
    virtual void AuctionSetPendingCommand(int32_t command) = 0;
    // Which pages are shown now.
    virtual bool AuctionSearchPageExists() = 0;
    virtual bool AuctionInterestPageExists() = 0;
    // A search answer begins: the page's scroll position to the top, its paging flags as sent,
    // every search result deleted.
    virtual void AuctionBeginSearchPage(uint8_t previousPage, uint8_t nextPage) = 0;
    // An interest-list answer begins: the page's scroll position to the top, the list emptied.
    virtual void AuctionBeginInterestPage() = 0;
    virtual void AuctionAddSearchResult(AuctionOfferBytes record) = 0;
    virtual void AuctionAddInterestRecord(AuctionOfferBytes record) = 0;
    // A one-button box with the message's text and the error sound; clears the pending command.
    virtual void AuctionShowMessage(int32_t message) = 0;
    // A request is outstanding (timed: the half-second throttle starts too).
    virtual void AuctionBeginRequest(bool timed) = 0;
};
extern INetWorkInterface* NetWorkInterface;
