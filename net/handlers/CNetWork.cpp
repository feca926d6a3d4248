#include "net/handlers/CNetWork.h"

#include "corelibs/tqcommon/tqLogger.h"
#include "net/Cipher.h"
#include "net/NetSenders.h"

CNetWork* TheNetWork = nullptr;

void CNetWork::OnSocketError(int32_t errorCode)
{
    DefaultLogger.Print(TQLOG_WARN, "connection lost (error %d)", int(errorCode));
    QuitFlag = 1;
}

void CNetWork::OnSocketClose()
{
    QuitFlag = 1;
}

void CNetWork::OnConn_Disconnect()
{
    QuitFlag = 1;
}

void CNetWork::OnLogin_KeyExchange(uint32_t mode, uint32_t exponentLength, uint32_t modulusLength,
                                   const uint8_t* exponent, const uint8_t* modulus)
{
    uint8_t answer[128] = {};
    uint32_t answerLength = 0;
    if (!CipherKeyExchange(mode, exponent, exponentLength, modulus, modulusLength, answer, &answerLength))
    {
        DefaultLogger.Print(TQLOG_ERROR, "unusable key offer from the login server");
        QuitFlag = 1;
        return;
    }
    SendLogin_KeyExchange(static_cast<uint8_t>(answerLength), answer);
    CipherEnable();
    LoginProgress = 1;
}
