// The pre-game answers: account login, the security steps, the server list and choice, the
// game-server login and the faction.
#include "net/handlers/CNetWork.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "platform/region/ServiceRegion.h"
#include "shell/ShellUtil.h"

namespace
{
constexpr uint32_t kGameMasterAuthority = 10;
constexpr int32_t kShuffledRegion = 2;
} // namespace

void CNetWork::OnLogin_Account(uint32_t result, uint32_t userId, uint32_t adminLevel,
                               const uint8_t* sessionBlock)
{
    // The login screen copies the password anew for every attempt: it is not kept past the reply.
    volatile uint8_t* password = PasswordBlock;
    for (size_t i = 0; i < sizeof PasswordBlock; ++i)
        password[i] = 0;
    LoginStep = static_cast<int32_t>(result);
    UserId = userId;
    SavedUserId = userId;
    std::memcpy(SessionBlock, sessionBlock, sizeof SessionBlock);
    if (ThePlayerData)
    {
        ThePlayerData->AdminLevel = static_cast<uint8_t>(adminLevel);
        ThePlayerData->IsGM = adminLevel <= kGameMasterAuthority ? 1 : 0;
    }
    SecurityCode = 0;
}

void CNetWork::OnLogin_CardAnswer(uint32_t result)
{
    switch (result)
    {
    case 0:
        LoginStep = 4;
        SecurityStepPending = 1;
        SecurityCode = 0;
        break;
    case 1:
        LoginStep = 0;
        SecurityStepPending = 0;
        SecurityCode = 0;
        break;
    case 2:
        LoginStep = 4;
        SecurityStepPending = 0;
        SecurityCode = 1;
        break;
    default:
        break;
    }
}

void CNetWork::OnLogin_CardChallenge(const char* text, uint32_t count, const uint16_t* cells)
{
    CardCellCount = 0;
    std::memset(CardCells, 0, sizeof CardCells);
    std::memset(CardText, 0, sizeof CardText);
    const uint32_t kept = count < 20 ? count : 20;
    CardCellCount = static_cast<uint8_t>(kept);
    if (text)
        std::strncpy(CardText, text, sizeof CardText - 1);
    for (uint32_t i = 0; i < kept && cells; ++i)
        CardCells[i] = cells[i];
    LoginStep = 0;
    SecurityStepPending = 1;
}

void CNetWork::OnLogin_OtpRequest()
{
    CardCellCount = 0;
    std::memset(CardCells, 0, sizeof CardCells);
    LoginStep = 0;
    SecurityStepPending = 1;
}

void CNetWork::OnLogin_OtpAnswer(uint32_t result, uint32_t code)
{
    if (result == 0)
    {
        LoginStep = 4;
        SecurityStepPending = 1;
        SecurityCode = static_cast<uint8_t>(code);
    }
    else if (result == 1)
    {
        LoginStep = 0;
        SecurityStepPending = 0;
        SecurityCode = 0;
    }
}

void CNetWork::OnServer_List(uint32_t count, const uint8_t* records)
{
    SecurityStepPending = 0;
    const int32_t room = MaxServerCount - ServerCount;
    uint32_t taken = count;
    if (static_cast<int64_t>(count) > room)
    {
        if (!ServerListCutLogged)
            DefaultLogger.Print(TQLOG_ERROR, "server list longer than %d records; the rest is ignored",
                                static_cast<int>(MaxServerCount));
        ServerListCutLogged = 1;
        taken = room > 0 ? static_cast<uint32_t>(room) : 0;
    }
    const int32_t total = ServerCount + static_cast<int32_t>(taken);
    std::unique_ptr<SERVER_INFO[]> list(new (std::nothrow) SERVER_INFO[total > 0 ? total : 1]);
    if (!list)
        return;
    if (ServerList && ServerCount > 0)
        std::memcpy(list.get(), ServerList, sizeof(SERVER_INFO) * static_cast<size_t>(ServerCount));
    if (taken > 0 && records)
        std::memcpy(list.get() + ServerCount, records, sizeof(SERVER_INFO) * taken);
    if (ServiceRegion == kShuffledRegion && total > 0)
    {
        std::unique_ptr<SERVER_INFO[]> shuffled(new (std::nothrow) SERVER_INFO[total]);
        if (!shuffled)
            return;
        std::vector<bool> placed(static_cast<size_t>(total), false);
        for (int32_t i = 0; i < total; ++i)
        {
            int32_t at = RandomInt(0, total - 1);
            while (placed[static_cast<size_t>(at)])
                at = RandomInt(0, total - 1);
            shuffled[at] = list[i];
            placed[static_cast<size_t>(at)] = true;
        }
        list = std::move(shuffled);
    }
    delete[] ServerList;
    ServerList = list.release();
    ServerCount = total;
    LoginStep = 0;
}

void CNetWork::OnServer_ListSession(const uint8_t* sessionBlock, uint32_t count, const uint8_t* records)
{
    std::memcpy(SessionBlock, sessionBlock, sizeof SessionBlock);
    SecurityStepPending = 0;
    OnServer_List(count, records);
}

void CNetWork::OnServer_Select(uint32_t status, uint32_t address)
{
    LoginStep = static_cast<int32_t>(status);
    // The address arrives first octet first, read as a little-endian number.
    for (int i = 0; i < 4; ++i)
        GameServerAddress[i] = static_cast<uint8_t>(address >> (8 * i));
}

void CNetWork::OnGameServer_Login(uint32_t result, uint32_t mode, const uint8_t* seed)
{
    if (result != 0)
        return;
    CipherSetXorTable(mode, seed);
    ++LoginStep;
}

void CNetWork::OnChar_SelectCountry(uint32_t faction, uint32_t value)
{
    if (ThePlayerData)
    {
        ThePlayerData->Faction = static_cast<uint8_t>(faction);
        ThePlayerData->Country = static_cast<uint8_t>(faction);
        ThePlayerData->FactionValue = static_cast<uint8_t>(value);
    }
    ++LoginStep;
}
