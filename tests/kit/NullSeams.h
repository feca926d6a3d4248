#pragma once

// Null objects for the seams the program installs at start (app/Seams.h): the program's callers
// use a seam without asking whether it is there, so a test that does not install its own gets one
// of these. The kit's state check installs them on every empty seam before each test and takes
// them out after it (ProcessStateCheck.cpp), so a test sees its seams as the running program does.
//
// A test double that answers some calls derives from the null object and overrides those.

#include "net/handlers/CNetWork.h"
#include "net/handlers/IAuctionWindow.h"
#include "world/IWorldInterface.h"

namespace testkit
{

struct NullNetWorkInterface : INetWorkInterface
{
    void ShowFatal(const char*, bool) override {}
    void GemCostAnswer(uint32_t, uint32_t, int32_t, uint32_t) override {}
    void RecreateMessageMgr() override {}
    void AddWhisperName(const char*) override {}
    bool InterfaceExists() override { return false; }
    int32_t GetLoginStep() override { return 0; }
    void ShowLevelUpWindows() override {}
    void ShowTimedNotice(const char*, float) override {}
    void ResetTargetBar() override {}
    void ResetQuestSheetSelection() override {}
    void SetAttackAlertVisible(bool) override {}
    void CloseInventory() override {}
    void GuildRankingArrived(uint32_t) override {}
    void GuildNpcLevelsReset() override {}
    void OpenMailbox() override {}
    void CloseLetterView() override {}
};

// The auction house window as absent: it does not exist and cannot be opened.
struct NullAuctionWindow : IAuctionWindow
{
    bool Exists() override { return false; }
    bool OpenForResults() override { return false; }
    void Answered() override {}
    void ClearSelection() override {}
    int32_t PendingCommand() override { return 0; }
    void SetPendingCommand(int32_t) override {}
    bool SearchPageExists() override { return false; }
    bool InterestPageExists() override { return false; }
    void BeginSearchPage(uint8_t, uint8_t) override {}
    void BeginInterestPage() override {}
    void AddSearchResult(AuctionOfferBytes) override {}
    void AddInterestRecord(AuctionOfferBytes) override {}
    void ShowMessage(int32_t) override {}
    void BeginRequest(bool) override {}
};

struct NullWorldInterface : IWorldInterface
{
    void CloseInventory() override {}
    bool TradeOrShopViewOpen() override { return false; }
    void SelectPartySlot(int32_t) override {}
};

// Every empty seam of the linked program gets its null object, and a program without player data
// a fresh, empty one (ThePlayerData); RemoveNullSeams empties again the seams that still hold one
// and destroys the fresh player data if it is still the program's.
void InstallNullSeams();
void RemoveNullSeams();

} // namespace testkit
