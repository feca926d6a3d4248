#pragma once

#include "net/handlers/CNetWork.h"

class CInterfaceMgr;

// What the packet handlers ask of the interface, forwarded to the window family that owns each
// window. The program gives the ways to the current screens when it wires the object.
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
    explicit InterfaceNetWorkAnswers(Screens screens) : m_screens(screens) {}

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

private:
    Screens m_screens;
};
