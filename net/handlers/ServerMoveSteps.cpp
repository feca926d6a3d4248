#include "net/handlers/ServerMoveSteps.h"

#include <cstdio>

#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"
#include "shell/ScreenState.h"

namespace
{

void PumpPassByDefault()
{
    namespace win = platform::window;
    win::WindowMessage message;
    if (!win::PeekMessage(message, false))
    {
        platform::SleepMs(1);
        return;
    }
    win::GetMessage(message);
    win::TranslateMessage(message);
    win::DispatchMessage(message);
}

} // namespace

bool RunServerMoveSteps(CNetWork& net, const ServerMoveHooks& hooks)
{
    TollanNet_CloseReason(6);
    if (hooks.afterClose)
        hooks.afterClose();
    const uint32_t start = platform::GetTickCount();
    while (platform::GetTickCount() - start <= kServerMovePumpMs)
    {
        if (hooks.pumpPass)
            hooks.pumpPass();
        else
            PumpPassByDefault();
    }
    char address[16];
    const uint8_t* a = net.GameServerAddress;
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    const uint8_t result =
        hooks.connect ? hooks.connect(address, kServerMovePort) : TollanNet_Connect(address, kServerMovePort);
    if (result != 0)
        return false;
    CipherDisable();
    net.LoginStep = 0;
    // The old server's zone says nothing of the new one; left set, the zone wait would end at
    // once and the map change could load the reset map before the new zone message arrived.
    net.ZoneReceived = 0;
    SendGameServer_Login(net.SavedUserId, net.SessionBlock);
    CipherEnable();
    WorldRequest = RequestNone;
    // The per-server tables of the player data are emptied by its own logout reset.
    if (ThePlayerData)
        ThePlayerData->Reset();
    // The union party of the old server is dissolved here, without a message.
    net.OnUnionParty_Break(0);
    return true;
}
