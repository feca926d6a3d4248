#include "net/handlers/CNetWork.h"

#include <cstdio>

#include "corelibs/tqcommon/tqLogger.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"
#include "net/PacketReader.h"
#include "net/TollanNet.h"

CNetWork* TheNetWork = nullptr;
CNetWorkShell NetWorkShell;

namespace
{
// System messages of the fatal connection events.
constexpr int32_t MsgConnectionLost = 10069;
constexpr int32_t MsgKicked = 10070;
constexpr int32_t MsgKickedReason = 10071;
constexpr int32_t MsgConnectionLostInGame = 10121;

const char* Msg(int32_t id)
{
    const char* text = NetWorkShell.GetMsg ? NetWorkShell.GetMsg(id) : nullptr;
    return text ? text : "";
}
} // namespace

CNetWork::CNetWork() = default;

CNetWork::~CNetWork()
{
    delete[] ServerList;
    ServerList = nullptr;
}

void CNetWork::Fatal(const char* text)
{
    DefaultLogger.Print(TQLOG_ERROR, "%s", text);
    if (NetWorkShell.ShowFatal)
        NetWorkShell.ShowFatal(text, GameInitDone != 0);
    QuitRequested = 1;
    if (NetWorkShell.EndGame)
        NetWorkShell.EndGame();
}

void CNetWork::OnSocketError(int32_t errorCode)
{
    char text[512];
    if (LoginStep < 3)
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
        DefaultLogger.Print(TQLOG_ERROR, "unusable key offer from the login server");
        QuitRequested = 1;
        return;
    }
    SendLogin_KeyExchange(static_cast<uint8_t>(answerLength), answer);
    CipherEnable();
    LoginStep = 1;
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
    DefaultLogger.PrintReport(TQLOG_ERROR, "CNetWork::PacketError", ".\\NetWork.cpp", 4160, "%s", text);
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
        return;
    }
}

void CNetWork::OnAuctionPacket(uint16_t, PacketReader&) {}

void CNetWork::OnLetterPacket(uint16_t, PacketReader&) {}

void CNetWork::SendLogin(uint8_t flag)
{
    SendLogin_Account(AccountId, PasswordBlock, flag != 0);
}
