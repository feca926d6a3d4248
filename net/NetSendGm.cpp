// Senders of the irregular GM command messages: the GM window's two texts, command text, stat
// setting, summons and guild moves (only with finite coordinates), notices and warnings (CUSTOM rows
// of ClientMessagesGame.inc).
#include <cmath>

#include "net/NetMessageBuilder.h"
#include "net/NetSendText.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"

namespace
{
// Largest uint16 counts of the GM window's texts that still fit one frame: the payload holds the
// opcode, the fields before the text and count + 1 bytes of text.
constexpr uint16_t MaxF202Length = NetMessageBuilder::Capacity - 2 - (1 + 4 + 2) - 1;
constexpr uint16_t MaxF203Length = NetMessageBuilder::Capacity - 2 - (4 + 21 + 2) - 1;

// The count as passed, then count + 1 bytes: the text (at most count bytes of it, up to its zero)
// and zeros. A count too large for one frame is lowered and the text cut to it.
void PutGmWindowText(NetMessageBuilder& b, uint16_t length, uint16_t maxLength, const char* text)
{
    const bool clamped = length > maxLength;
    const uint16_t n = clamped ? maxLength : length;
    b.U16(n);
    NetPutTextArea(b, text, static_cast<size_t>(n) + 1, n, clamped);
}

// A notice text that may be missing: uint8 0 alone without a text, else n and the text.
void PutOptionalNotice(NetMessageBuilder& b, const char* text)
{
    if (!text)
        b.U8(0);
    else
        NetPutMeasuredText8(b, text);
}

void SendSummon(uint16_t opcode, const char* name, float x, float z, uint16_t mapId)
{
    if (!std::isfinite(x) || !std::isfinite(z))
        return;
    NetMessageBuilder b(opcode);
    b.TextField(name, 21);
    b.F32(x);
    b.F32(z);
    b.U16(mapId);
    NetSendBuilt(b);
}
} // namespace

void SendGm_F202(uint8_t value1, uint32_t value2, uint16_t length, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_F202);
    b.U8(value1);
    b.U32(value2);
    PutGmWindowText(b, length, MaxF202Length, text);
    NetSendBuilt(b);
}

void SendGm_F203(uint32_t value, const char* name, uint16_t length, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_F203);
    b.U32(value);
    b.TextField(name, 21);
    PutGmWindowText(b, length, MaxF203Length, text);
    NetSendBuilt(b);
}

void SendGm_Command(const char* text)
{
    NetMessageBuilder b(NetOp_Gm_Command);
    NetPutMeasuredText8(b, text);
    NetSendBuilt(b);
}

void SendGm_SetStat(const char* name, uint8_t stat, uint32_t value)
{
    NetMessageBuilder b(NetOp_Gm_SetStat);
    b.U8(stat);
    b.U32(value);
    b.TextField(name, 21);
    NetSendBuilt(b);
}

void SendGm_SummonCharTo(const char* name, float x, float z, uint16_t mapId)
{
    SendSummon(NetOp_Gm_SummonCharTo, name, x, z, mapId);
}

void SendGm_SummonParty(const char* name, float x, float z, uint16_t mapId)
{
    SendSummon(NetOp_Gm_SummonParty, name, x, z, mapId);
}

void SendGm_NoticeGm(const char* text)
{
    NetMessageBuilder b(NetOp_Gm_NoticeGm);
    NetPutMeasuredText8(b, text);
    NetSendBuilt(b);
}

void SendGm_NoticeChat(uint16_t value, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_NoticeChat);
    b.U16(value);
    PutOptionalNotice(b, text);
    NetSendBuilt(b);
}

void SendGm_NoticeWhisper(const char* name, uint16_t value, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_NoticeWhisper);
    b.TextField(name, 21);
    b.U16(value);
    PutOptionalNotice(b, text);
    NetSendBuilt(b);
}

void SendGm_NoticeZone(uint16_t value, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_NoticeZone);
    b.U16(value);
    PutOptionalNotice(b, text);
    NetSendBuilt(b);
}

void SendGm_NoticeCountry(uint8_t faction, uint16_t value, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_NoticeCountry);
    b.U8(faction);
    b.U16(value);
    PutOptionalNotice(b, text);
    NetSendBuilt(b);
}

void SendGm_Notice(uint16_t value, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_Notice);
    b.U16(value);
    PutOptionalNotice(b, text);
    NetSendBuilt(b);
}

void SendGm_Warning(const char* name, const char* text)
{
    NetMessageBuilder b(NetOp_Gm_Warning);
    b.TextField(name, 21);
    NetPutMeasuredText8(b, text);
    NetSendBuilt(b);
}

void SendGm_GuildMove(float x, float z, uint16_t mapId, const char* guildName)
{
    if (!std::isfinite(x) || !std::isfinite(z))
        return;
    NetMessageBuilder b(NetOp_Gm_GuildMove);
    b.F32(x);
    b.F32(z);
    b.U16(mapId);
    b.TextField(guildName, 25);
    NetSendBuilt(b);
}
