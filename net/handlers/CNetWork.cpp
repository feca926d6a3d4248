#include "net/handlers/CNetWork.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "corelibs/tqcommon/tqLogger.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/PacketReader.h"
#include "net/TollanNet.h"
#include "platform/sys/Clock.h"
#include "platform/window/Window.h"
#include "shell/GameWindowState.h"
#include "shell/MessageLog.h"
#include "shell/ScreenState.h"
#include "shell/SysMsg.h"

CNetWork* TheNetWork = nullptr;
INetWorkInterface* NetWorkInterface = nullptr;

namespace
{
// System messages of the fatal connection events.
constexpr int32_t MsgConnectionLost = 10069;
constexpr int32_t MsgKicked = 10070;
constexpr int32_t MsgKickedReason = 10071;
constexpr int32_t MsgConnectionLostInGame = 10121;

const char* Msg(int32_t id)
{
    return GetMsg(id);
}

// A skill of the cooldown messages: level 100 names the NPC-skill table at level 1.
const SKILL_INFO* FindSkill(const CPlayerData& data, uint16_t skillId, uint8_t level)
{
    if (level == 100)
        return data.NpcSkillTable.GetSkillInfo(skillId, 1);
    return data.GameTables.GetSkillInfo(skillId, level);
}

// A rate from the wire as an integer, truncated toward zero; values outside int32 are clamped and
// a value that is not a number gives 0.
int32_t TruncateRate(double amount)
{
    if (std::isnan(amount))
        return 0;
    if (amount >= 2147483647.0)
        return 2147483647;
    if (amount <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(amount);
}
} // namespace

CNetWork::CNetWork()
{
    PortalRequestPending = 0;
}

CNetWork::~CNetWork()
{
    WipeCashShopCheck();
    delete[] ServerList;
    ServerList = nullptr;
}

void CNetWork::Fatal(const char* text)
{
    DefaultLogger.Print(TQLOG_ERROR, "%s", text);
    NetWorkInterface->ShowFatal(text, GameInitDone != 0);
    QuitRequested = 1;
    // The end of the game: the world loop stops and the game window is asked to close.
    WorldRequest = RequestQuit;
    if (GameWindow)
        platform::window::PostMessage(GameWindow, platform::window::WinMsg::Close, 0, 0);
}

void CNetWork::OnSocketError(int32_t errorCode)
{
    char text[512];
    // After three failed second steps on the login screen the message says more than "error".
    const int32_t loginStep = NetWorkInterface->GetLoginStep();
    if (loginStep < 3)
        std::snprintf(text, sizeof text, "%s\nERROR\n%ld", Msg(MsgConnectionLost),
                      static_cast<long>(errorCode));
    else
        std::snprintf(text, sizeof text, "%s", Msg(MsgConnectionLostInGame));
    Fatal(text);
}

void CNetWork::OnSocketClose()
{
    Fatal(Msg(MsgConnectionLost));
}

void CNetWork::OnConn_Disconnect()
{
    TollanNet_Close();
    Fatal(Msg(MsgConnectionLost));
}

void CNetWork::OnConn_Kick(uint32_t reason)
{
    Fatal(Msg(reason != 0 ? MsgKickedReason : MsgKicked));
}

void CNetWork::OnLogin_KeyExchange(uint32_t mode, uint32_t exponentLength, uint32_t modulusLength,
                                   const uint8_t* exponent, const uint8_t* modulus)
{
    uint8_t answer[128] = {};
    uint32_t answerLength = 0;
    if (!CipherKeyExchange(mode, exponent, exponentLength, modulus, modulusLength, answer, &answerLength))
    {
        // A refused offer ends the session like a broken frame: the connection-lost box with the
        // aborted-connection code, then the orderly exit.
        DefaultLogger.Print(TQLOG_ERROR, "unusable key offer from the login server");
        TollanNet_Close();
        OnSocketError(TollanNet_ProtocolError);
        return;
    }
    SendLogin_KeyExchange(static_cast<uint8_t>(answerLength), answer);
    CipherEnable();
    LoginStep = 1;
}

void CNetWork::OnChat_Text(const char* name, const char* text)
{
    char line[512];
    std::snprintf(line, sizeof line, "%s : %s", name, text);
    PrintText(9, line);
}

namespace
{
// Every ranked guild of that name gets the value.
template <typename Set> void SetRankedGuilds(const char* guildName, Set set)
{
    if (!guildName)
        return;
    auto& ranking = ThePlayerData->GuildRanking;
    for (ranking.First(); !ranking.AtEnd(); ranking.Next())
    {
        GUILD_DATA2* guild = ranking.Current();
        if (guild && std::strncmp(guild->Name, guildName, sizeof guild->Name) == 0)
            set(*guild);
    }
}
} // namespace

void CNetWork::OnSlot204(uint32_t value, const char* guildName)
{
    SetRankedGuilds(guildName, [value](GUILD_DATA2& g) { g.RankPos = static_cast<uint8_t>(value); });
}

void CNetWork::OnSlot205(uint32_t value, const char* guildName)
{
    SetRankedGuilds(guildName, [value](GUILD_DATA2& g) { g.Points = value; });
}

void CNetWork::PacketError(PacketReader* reader)
{
    if (!reader)
    {
        m_reportedReader = nullptr;
        return;
    }
    if (reader == m_reportedReader)
        return;
    m_reportedReader = reader;
    char text[128];
    std::snprintf(text, sizeof text, "Packet Underflow. Protocol : 0x%04X Size : %d Read %d",
                  reader->Opcode(), static_cast<int>(reader->Size()), static_cast<int>(reader->BytesRead()));
    DefaultLogger.PrintReport(TQLOG_ERROR, "CNetWork::PacketError", __FILE__, __LINE__, "%s", text);
    // The report is only logged, whatever the crash handler's report mode: a dump of process memory
    // (which holds the password and the session keys) is never taken or mailed for a packet error.
}

void CNetWork::OnUnhandledPacket(uint16_t opcode, PacketReader& reader)
{
    switch (opcode >> 8)
    {
    case 0x1C:
        OnAuctionPacket(opcode, reader);
        return;
    case 0x1D:
        OnLetterPacket(opcode, reader);
        return;
    default:
        break;
    }
    CPlayerData* data = ThePlayerData;
    switch (opcode)
    {
    case 0x0114: // server time: the mailbox's date, the server-time offset and the mail copy
    {
        const uint32_t packed = reader.ReadU32();
        const int64_t offset = ServerTimeDifference(packed, data->MailboxInfo.ServerDate);
        data->ServerTimeOffset = offset;
        data->MailTimeB = offset;
        return;
    }
    case 0x0115: // server time for the mail copy only
    {
        const uint32_t packed = reader.ReadU32();
        SYSTEM_TIME date = {};
        data->MailTimeB = ServerTimeDifference(packed, date);
        return;
    }
    case 0x030B: // the whole skill cool-down list of an owner
    {
        const uint8_t kind = reader.ReadU8();
        const uint32_t owner = reader.ReadU32();
        uint32_t count = reader.ReadU8();
        if (count > static_cast<uint32_t>(reader.BytesLeft() > 0 ? reader.BytesLeft() : 0) / 7)
        {
            count = static_cast<uint32_t>(reader.BytesLeft() > 0 ? reader.BytesLeft() : 0) / 7;
            reader.ReportError();
        }
        data->SkillCooldowns.clear();
        data->SkillCooldownOwnerKind = kind;
        data->SkillCooldownOwnerId = static_cast<int32_t>(owner);
        const uint32_t now = platform::GetTickCount();
        for (uint32_t i = 0; i < count; ++i)
        {
            SKILL_COOLDOWN entry = {};
            entry.SkillId = reader.ReadU16();
            entry.Level = reader.ReadU8();
            entry.Duration = reader.ReadU32() * 1000u;
            entry.StartTick = now;
            data->SkillCooldowns.push_back(entry);
        }
        return;
    }
    case 0x030C: // one cool-down started or renewed
    case 0x030D: // one cool-down ended
    {
        const uint8_t kind = reader.ReadU8();
        const uint32_t owner = reader.ReadU32();
        const uint16_t skillId = reader.ReadU16();
        const uint8_t level = reader.ReadU8();
        if (kind != data->SkillCooldownOwnerKind || static_cast<int32_t>(owner) != data->SkillCooldownOwnerId)
            return;
        auto& list = data->SkillCooldowns;
        auto same = [&](const SKILL_COOLDOWN& e) { return e.SkillId == skillId && e.Level == level; };
        if (opcode == 0x030D)
        {
            for (auto it = list.begin(); it != list.end(); ++it)
                if (same(*it))
                {
                    list.erase(it);
                    break;
                }
            return;
        }
        const SKILL_INFO* skill = FindSkill(*data, skillId, level);
        if (!skill)
            return;
        const uint32_t duration = static_cast<uint32_t>(skill->Duration) * 1000u;
        for (SKILL_COOLDOWN& e : list)
            if (same(e))
            {
                e.Duration = duration; // the start stays
                return;
            }
        list.push_back(SKILL_COOLDOWN{skillId, level, duration, platform::GetTickCount()});
        return;
    }
    case 0x0809: // gem cost answers
    case 0x080A:
    {
        const uint32_t result = reader.ReadU8();
        uint8_t raw[8] = {};
        reader.Read(raw, sizeof raw);
        double amount;
        std::memcpy(&amount, raw, sizeof amount);
        const uint32_t value = reader.ReadU32();
        NetWorkInterface->GemCostAnswer(opcode == 0x0809 ? 1 : 0, result, TruncateRate(amount), value);
        return;
    }
    default:
        return;
    }
}

void CNetWork::SendLogin(uint8_t flag)
{
    SendLogin_Account(AccountId, PasswordBlock, flag != 0);
}
