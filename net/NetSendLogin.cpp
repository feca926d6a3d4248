// Senders of the irregular client messages of the connection, login, character and own-character
// families (CUSTOM rows of ClientMessages.inc).
#include <cmath>

#include "net/NetMessageBuilder.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "shell/GlobalDefine.h"

namespace
{
// Feature of the long password block (33 bytes instead of 16).
} // namespace

void SendLogin_Account(const uint8_t* accountId, const uint8_t* passwordBlock, bool secondForm)
{
    const bool longForm = FeatureDefined(Feature::LongPassword);
    NetMessageBuilder b(secondForm ? NetOp_Login_Account2 : NetOp_Login_Account);
    b.Bytes(accountId, 32);
    b.Bytes(passwordBlock, longForm ? 33 : 16);
    TollanNet_Send(b.Data(), b.Size());
}

void SendServer_Select(uint8_t serverId)
{
    NetMessageBuilder b(NetOp_Server_Select);
    b.U8(serverId);
    b.U32(NetClientVersion);
    TollanNet_Send(b.Data(), b.Size());
}

void SendSavePos_Save(uint8_t slot, uint16_t mapId, float x, float y, float z)
{
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return;
    NetMessageBuilder b(NetOp_SavePos_Save);
    b.U8(slot);
    b.U16(mapId);
    b.F32(x);
    b.F32(y);
    b.F32(z);
    TollanNet_Send(b.Data(), b.Size());
}
