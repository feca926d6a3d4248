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
    if (!platform::window::PumpOne())
        platform::SleepMs(1);
}

} // namespace

uint8_t ConnectAndLogInGameServer(CNetWork& net)
{
    char address[16];
    const uint8_t* a = net.GameServerAddress;
    std::snprintf(address, sizeof address, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    const uint8_t result = TollanNet_Connect(address, kGameServerPort);
    if (result != 0)
        return result;
    CipherDisable();
    net.LoginStep = 0;
    SendGameServer_Login(net.SavedUserId, net.SessionBlock);
    CipherEnable();
    return 0;
}

bool RunServerMoveSteps(CNetWork& net, const ServerMoveHooks& hooks)
{
    // The auction lists are the old server's.
    ThePlayerData->Auctions.Clear();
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
    if (ConnectAndLogInGameServer(net) != 0)
        return false;
    // The old server's zone says nothing of the new one; left set, the zone wait would end at
    // once and the map change could load the reset map before the new zone message arrived.
    net.ZoneReceived = 0;
    WorldRequest = RequestNone;
    // The per-server tables of the player data are emptied by its own logout reset.
    ThePlayerData->Reset();
    // The union party of the old server is dissolved here, without a message.
    net.OnUnionParty_Break(0);
    return true;
}
