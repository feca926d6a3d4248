// The pre-game answers: account login, the security steps, the server list and choice, the
// game-server login and the faction.
#include "net/handlers/CNetWork.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "net/Cipher.h"
#include "platform/crypto/Digest.h"
#include "platform/region/ServiceRegion.h"
#include "shell/Deployment.h"
#include "shell/ShellUtil.h"

namespace
{
// IsGM is set when the admin level is at or below this value.
constexpr uint32_t kGameMasterAuthority = 10;
// ServiceRegion value under which OnServer_List shuffles the servers.
constexpr int32_t kShuffledRegion = 2;
// ServiceRegion value under which a login answer derives CashShopCheck.
constexpr int32_t kWebShopRegion = 4;
// The most AccountId bytes read; strnlen stops earlier at a zero byte.
constexpr size_t kAccountIdChars = 32;
} // namespace

// Concatenates the account id, the password bytes and at most 16 salt bytes, then takes their
// SHA-1 and writes it as 40 uppercase hex characters. It reads PasswordBlock, so it must run
// before OnLogin_Account wipes it.
void CNetWork::DeriveCashShopCheck()
{
    const std::string& salt = DeploymentCashShopSalt();
    const size_t idLength = strnlen(reinterpret_cast<const char*>(AccountId), kAccountIdChars);
    const size_t passwordLength = strnlen(reinterpret_cast<const char*>(PasswordBlock), sizeof PasswordBlock);
    // Sized for the longest possible id, password and salt, so the three copies cannot overrun it.
    uint8_t input[kAccountIdChars + sizeof PasswordBlock + 16] = {};
    size_t n = 0;
    std::memcpy(input + n, AccountId, idLength);
    n += idLength;
    std::memcpy(input + n, PasswordBlock, passwordLength);
    n += passwordLength;
    const size_t saltLength = std::min<size_t>(salt.size(), 16);
    std::memcpy(input + n, salt.data(), saltLength);
    n += saltLength;
    uint8_t digest[20];
    platform::Sha1(input, n, digest);
    // Each digest byte becomes two characters, high nibble first: 0xA7 gives "A7".
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < sizeof digest; ++i)
    {
        CashShopCheck[2 * i] = kDigits[digest[i] >> 4];
        CashShopCheck[2 * i + 1] = kDigits[digest[i] & 15];
    }
    // The terminator sits at index 40, so CashShopCheck must hold at least 41 chars.
    CashShopCheck[40] = '\0';
    // Both buffers held values derived from the password and are wiped before returning.
    platform::WipeSecret(input, sizeof input);
    platform::WipeSecret(digest, sizeof digest);
}

void CNetWork::WipeCashShopCheck()
{
    platform::WipeSecret(CashShopCheck, sizeof CashShopCheck);
}

void CNetWork::OnLogin_Account(uint32_t result, uint32_t userId, uint32_t adminLevel,
                               const uint8_t* sessionBlock)
{
    // Must come before the wipe below, which erases the password the derivation reads.
    if (ServiceRegion == kWebShopRegion)
        DeriveCashShopCheck();
    // The login screen copies the password anew for every attempt: it is not kept past the reply.
    volatile uint8_t* password = PasswordBlock;
    for (size_t i = 0; i < sizeof PasswordBlock; ++i)
        password[i] = 0;
    // The raw result becomes the login step.
    LoginStep = static_cast<int32_t>(result);
    UserId = userId;
    SavedUserId = userId;
    // The caller's block must hold sizeof SessionBlock bytes.
    std::memcpy(SessionBlock, sessionBlock, sizeof SessionBlock);
    ThePlayerData->AdminLevel = static_cast<uint8_t>(adminLevel);
    ThePlayerData->IsGM = adminLevel <= kGameMasterAuthority ? 1 : 0;
    SecurityCode = 0;
}

void CNetWork::OnLogin_CardAnswer(uint32_t result)
{
    // 0 and 2 both move to step 4; 0 leaves a security step pending, while 2 sets code 1. 1
    // returns to step 0. Any other result changes nothing.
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
    // Clears the previous challenge before storing the new one.
    CardCellCount = 0;
    std::memset(CardCells, 0, sizeof CardCells);
    std::memset(CardText, 0, sizeof CardText);
    // At most 20 cells are kept: a count of 25 stores 20.
    const uint32_t kept = count < 20 ? count : 20;
    CardCellCount = static_cast<uint8_t>(kept);
    if (text)
        std::strncpy(CardText, text, sizeof CardText - 1);
    // Null cells keep the count but copy nothing, so the cells stay zero.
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
    // Results other than 0 and 1 change nothing.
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
    // Can be negative when ServerCount exceeds MaxServerCount; that case takes no records.
    const int32_t room = MaxServerCount - ServerCount;
    uint32_t taken = count;
    // Widening to int64_t stops room being converted to unsigned. Without it, count 5 against room
    // -1 would compare 5 with 4294967295.
    if (static_cast<int64_t>(count) > room)
    {
        // Logged once; nothing here resets the flag.
        if (!ServerListCutLogged)
            DefaultLogger.Print(TQLOG_ERROR, "server list longer than %d records; the rest is ignored",
                                static_cast<int>(MaxServerCount));
        ServerListCutLogged = 1;
        taken = room > 0 ? static_cast<uint32_t>(room) : 0;
    }
    // Records are appended to the existing list. With 3 held, 4 sent and a maximum of 5, 2 are
    // taken and the total is 5.
    const int32_t total = ServerCount + static_cast<int32_t>(taken);
    // Allocating at least one entry avoids new[0]. On failure the old list and count stay as they
    // were.
    std::unique_ptr<SERVER_INFO[]> list(new (std::nothrow) SERVER_INFO[total > 0 ? total : 1]);
    if (!list)
        return;
    if (ServerList && ServerCount > 0)
        std::memcpy(list.get(), ServerList, sizeof(SERVER_INFO) * static_cast<size_t>(ServerCount));
    if (taken > 0 && records)
        std::memcpy(list.get() + ServerCount, records, sizeof(SERVER_INFO) * taken);
    // Each entry is placed at a random free index. Draws repeat while the index is taken, so no
    // two entries share a position.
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
    // The old array is freed only once the new one is complete.
    delete[] ServerList;
    ServerList = list.release();
    ServerCount = total;
    LoginStep = 0;
}

void CNetWork::OnServer_ListSession(const uint8_t* sessionBlock, uint32_t count, const uint8_t* records)
{
    // The session block is replaced before the list is merged.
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
    // A failed login leaves both the cipher and the step unchanged.
    if (result != 0)
        return;
    // The cipher table is set before the step advances.
    CipherSetXorTable(mode, seed);
    ++LoginStep;
}

void CNetWork::OnChar_SelectCountry(uint32_t faction, uint32_t value)
{
    // The one faction value is truncated to a byte and stored in three places.
    ThePlayerData->Faction = static_cast<uint8_t>(faction);
    ThePlayerData->Country = static_cast<uint8_t>(faction);
    ThePlayerData->FactionValue = static_cast<uint8_t>(value);
    OwnFaction = static_cast<uint8_t>(faction);
    ++LoginStep;
}

void CNetWork::OnChar_ListEntry(uint32_t slot, uint32_t characterId, uint32_t timeValue, uint32_t level,
                                uint32_t race, uint32_t growType, uint32_t hair, uint32_t face,
                                uint32_t height, uint32_t charClass, uint32_t sex, uint32_t map, uint32_t str,
                                uint32_t dex, uint32_t rec, uint32_t intel, uint32_t wis, uint32_t luc,
                                uint32_t hp, uint32_t mp, uint32_t sp, const uint8_t* itemTypes,
                                const uint8_t* itemTypeIds, const uint8_t* nameBlock, const uint8_t* emblem)
{
    // Only slots 0 to 4 are accepted.
    if (slot >= 5)
        return;
    CHARACTER_SLOT& s = CharacterSlots[slot];
    // Marked occupied even for id 0. Such a slot returns with its other fields untouched.
    s.Occupied = 1;
    s.CharacterId = characterId;
    if (characterId == 0)
        return;
    s.TimeValue = timeValue;
    s.Level = static_cast<uint16_t>(level);
    s.Race = static_cast<uint8_t>(race);
    s.GrowType = static_cast<uint8_t>(growType);
    s.Hair = static_cast<uint8_t>(hair);
    s.Face = static_cast<uint8_t>(face);
    s.Height = static_cast<uint8_t>(height);
    s.Class = static_cast<uint8_t>(charClass);
    s.Sex = static_cast<uint8_t>(sex);
    s.Map = static_cast<uint16_t>(map);
    // Each stat and vital is cut to 16 bits.
    const uint32_t stats[6] = {str, dex, rec, intel, wis, luc};
    for (int i = 0; i < 6; ++i)
        s.Stats[i] = static_cast<uint16_t>(stats[i]);
    const uint32_t vitals[3] = {hp, mp, sp};
    for (int i = 0; i < 3; ++i)
        s.Vitals[i] = static_cast<uint16_t>(vitals[i]);
    // The list names the eight drawn pieces; the worn extras 8 to 12 are not in it.
    std::memset(s.LookTypes, 0, sizeof s.LookTypes);
    std::memset(s.LookTypeIds, 0, sizeof s.LookTypeIds);
    if (itemTypes)
        std::memcpy(s.LookTypes, itemTypes, 8);
    if (itemTypeIds)
        std::memcpy(s.LookTypeIds, itemTypeIds, 8);
    // Name block: the name in bytes 0 to 17, the deleted flag in byte 19, the rename flag in 20.
    std::memset(s.Name, 0, sizeof s.Name);
    if (nameBlock)
    {
        std::memcpy(s.Name, nameBlock, 18);
        // Each flag is set only when its byte is exactly 1.
        if (nameBlock[20] == 1)
            s.RenameFlag = 1;
        if (nameBlock[19] == 1)
            s.DeletedFlag = 1;
    }
    // The emblem is copied only when look entry 7 is non-zero.
    if (s.LookTypes[7] != 0 && emblem)
        std::memcpy(s.Extra, emblem, sizeof s.Extra);
}

void CNetWork::OnChar_Create(uint32_t result)
{
    // Results 0, 1 and 2 give steps 1, 2 and 3; a larger result leaves the step.
    if (result <= 2)
        LoginStep = static_cast<int32_t>(result) + 1;
}

void CNetWork::OnChar_Delete(uint32_t result, uint32_t characterId)
{
    if (result != 0)
        return;
    LoginStep = 1;
    // On success, UserId takes the character id.
    UserId = characterId;
}

void CNetWork::OnChar_Restore(uint32_t result, uint32_t characterId)
{
    // A restore answer is handled exactly as a delete answer.
    OnChar_Delete(result, characterId);
}

void CNetWork::OnChar_Select(uint32_t result, uint32_t characterId)
{
    if (result == 0)
        UserId = characterId;
}

void CNetWork::OnChar_Rename(uint32_t result)
{
    // 1 maps to 1, 2 maps to 2, and any other result maps to 3.
    LoginStep = result == 1 ? 1 : (result == 2 ? 2 : 3);
}
