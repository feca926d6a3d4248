/*
 * Answers the network layer's interface requests. Most look up the world's interface manager
 * through the screens' getter on every call and forward to a window family's function or a manager
 * method. While the getter returns null, such requests are dropped. Fatal messages, the message
 * manager reset and the timed banner go to globals instead, and the login step comes from the
 * login screen's getter. Auction requests are answered inline in the header by the
 * AuctionHouseAnswers member.
 */
#include "ui/answers/InterfaceNetWorkAnswers.h"

#include "platform/window/MessageBox.h"
#include "shell/GameWindowState.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/MessageBox.h"
#include "ui/hud/HudAnswers.h"
#include "ui/services/ServiceAnswers.h"
#include "ui/sheets/SheetAnswers.h"
#include "ui/social/MessageMgr.h"
#include "ui/social/SocialAnswers.h"
#include "world/CWorldMgr.h"

namespace win = platform::window;

void InterfaceNetWorkAnswers::ShowFatal(const char* text, bool inGame)
{
    // In game the text goes to the in-game error line in white; otherwise it shows in a modal box
    // on the game window.
    if (inGame)
        ErrorMessage(0, 255, 255, 255, text);
    else
        win::MessageBox(GameWindow, text, "Message", win::MbOk);
}

// The kind is narrowed to 8 bits and the result reinterpreted as signed, so a result of 0xFFFFFFFF
// arrives as -1.
void InterfaceNetWorkAnswers::GemCostAnswer(uint32_t kind, uint32_t result, int32_t amount, uint32_t value)
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        PassGemCostAnswer(*mgr, uint8_t(kind), int32_t(result), amount, value);
}

void InterfaceNetWorkAnswers::RecreateMessageMgr()
{
    // The existing message manager is reset in place rather than replaced; with no TheMessageMgr
    // the call does nothing.
    if (TheMessageMgr)
        TheMessageMgr->Reset();
}

void InterfaceNetWorkAnswers::AddWhisperName(const char* name)
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        AddWhisperPartner(*mgr, name);
}

bool InterfaceNetWorkAnswers::InterfaceExists()
{
    // True exactly when the screens' getter returns a manager.
    return m_screens.interfaceMgr() != nullptr;
}

int32_t InterfaceNetWorkAnswers::GetLoginStep()
{
    return m_screens.loginStep();
}

void InterfaceNetWorkAnswers::ShowLevelUpWindows()
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        ::ShowLevelUpWindows(*mgr);
}

// The image shows as the area banner (the interface draws it) unless one is running.
void InterfaceNetWorkAnswers::ShowTimedNotice(const char* image, float seconds)
{
    // Without a world manager the notice is dropped.
    if (TheWorldMgr)
        TheWorldMgr->WorldObjects.ShowBanner(image, seconds);
}

void InterfaceNetWorkAnswers::ResetTargetBar()
{
    CInterfaceMgr* mgr = m_screens.interfaceMgr();
    // The target bar pointer can be null even when a manager exists, so both are checked.
    if (mgr && mgr->statusInfoBar)
        mgr->statusInfoBar->Reset();
}

void InterfaceNetWorkAnswers::ResetQuestSheetSelection()
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        ::ResetQuestSheetSelection(*mgr);
}

void InterfaceNetWorkAnswers::SetAttackAlertVisible(bool visible)
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        ::SetAttackAlertVisible(*mgr, visible);
}

void InterfaceNetWorkAnswers::CloseInventory()
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        mgr->CloseInventory();
}

// The guild house manager and the Etin manager, while open, show the new ranking (each reads the
// own guild's place itself).
void InterfaceNetWorkAnswers::GuildRankingArrived(uint32_t ownGuildId)
{
    (void)ownGuildId;
    // The guild id is not passed on.
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        ShowGuildRanking(*mgr);
}

void InterfaceNetWorkAnswers::GuildNpcLevelsReset()
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        RefreshGuildNpcRecords(*mgr);
}

void InterfaceNetWorkAnswers::OpenMailbox()
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        mgr->OpenMailbox();
}

void InterfaceNetWorkAnswers::CloseLetterView()
{
    if (CInterfaceMgr* mgr = m_screens.interfaceMgr())
        ::CloseLetterView(*mgr);
}
