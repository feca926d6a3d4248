// Senders of the irregular client messages between players: union party (with the send trace),
// chat, letters, memos, the personal shop title, the point shop's site id and the warehouse
// (CUSTOM rows of ClientMessagesGame.inc).
#include "net/NetMessageBuilder.h"
#include "net/NetSendText.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "shell/GlobalDefine.h"

namespace
{
// The GM twin of a chat opcode.
constexpr uint16_t GmChatOffset = 0xE000;

// The largest uint16 count of Chat_1201 that still fits one frame (opcode and count before it).
// The count includes the text's terminating zero.
constexpr uint16_t MaxChat1201Length = NetMessageBuilder::Capacity - 2 - 2;

void SendTraced(const NetMessageBuilder& b, const char* senderName)
{
    NetSendBuilt(b);
    if (TheGlobalDefine)
        TheGlobalDefine->TraceSend(senderName);
}

uint16_t ChatOpcode(uint8_t gmFlag, uint16_t opcode)
{
    return gmFlag ? static_cast<uint16_t>(opcode + GmChatOffset) : opcode;
}

// uint8 n as the caller counted it, then n bytes: the text up to its zero, then zeros.
void PutCountedText8(NetMessageBuilder& b, uint8_t length, const char* text)
{
    b.U8(length);
    NetPutTextArea(b, text, length, length, false);
}

void SendLetter(uint16_t opcode, const uint32_t* letterIds, const char* addressee, const char* text,
                uint8_t bag, uint8_t slot, uint8_t attached, uint32_t money)
{
    NetMessageBuilder b(opcode);
    if (letterIds)
    {
        b.U32(letterIds[0]);
        b.U32(letterIds[1]);
    }
    b.TextField(addressee, 21);
    b.TextField(text, 257);
    b.U8(attached ? bag : 0);
    b.U8(attached ? slot : 0);
    b.U8(attached);
    b.U32(money);
    NetSendBuilt(b);
}

// Memo texts have 1 to 254 characters; anything else is not sent.
void SendMemo(uint16_t opcode, uint32_t id, const char* text)
{
    if (!text)
        return;
    const size_t len = strnlen(text, NetMaxByteCountedText + 1);
    if (len == 0 || len > NetMaxByteCountedText)
        return;
    NetMessageBuilder b(opcode);
    b.U32(id);
    b.U8(static_cast<uint8_t>(len + 1));
    b.Put(text, static_cast<int32_t>(len));
    b.Zeros(1);
    NetSendBuilt(b);
}
} // namespace

// ---- union party ----

void SendUnionParty_Leave()
{
    NetMessageBuilder b(NetOp_UnionParty_Leave);
    SendTraced(b, "SendUnionParty_Leave");
}

void SendUnionParty_Create(uint8_t value1, uint32_t value2)
{
    NetMessageBuilder b(NetOp_UnionParty_Create);
    b.U8(1);
    b.U8(value1);
    b.U32(value2);
    SendTraced(b, "SendUnionParty_Create");
}

void SendUnionParty_SetDivType(uint32_t divType)
{
    NetMessageBuilder b(NetOp_UnionParty_SetDivType);
    b.U32(divType);
    SendTraced(b, "SendUnionParty_SetDivType");
}

void SendUnionParty_SetAutoJoin(uint8_t autoJoin)
{
    NetMessageBuilder b(NetOp_UnionParty_SetAutoJoin);
    b.U8(autoJoin);
    SendTraced(b, "SendUnionParty_SetAutoJoin");
}

void SendUnionParty_AutoJoin(const char* name)
{
    NetMessageBuilder b(NetOp_UnionParty_AutoJoin);
    b.TextField(name, 21);
    SendTraced(b, "SendUnionParty_AutoJoin");
}

void SendUnionParty_ChangeGroup(uint32_t member, uint32_t group)
{
    NetMessageBuilder b(NetOp_UnionParty_ChangeGroup);
    b.U32(member);
    b.U32(group);
    SendTraced(b, "SendUnionParty_ChangeGroup");
}

void SendUnionParty_ChangeSubLeader(uint32_t charId)
{
    NetMessageBuilder b(NetOp_UnionParty_ChangeSubLeader);
    b.U32(charId);
    SendTraced(b, "SendUnionParty_ChangeSubLeader");
}

void SendUnionParty_Request(uint32_t charId)
{
    NetMessageBuilder b(NetOp_UnionParty_Request);
    b.U32(charId);
    SendTraced(b, "SendUnionParty_Request");
}

void SendUnionParty_Answer(uint8_t answer, uint32_t charId)
{
    NetMessageBuilder b(NetOp_UnionParty_Answer);
    b.U8(answer);
    b.U32(charId);
    SendTraced(b, "SendUnionParty_Answer");
}

void SendUnionParty_Break()
{
    NetMessageBuilder b(NetOp_UnionParty_Break);
    SendTraced(b, "SendUnionParty_Break");
}

void SendUnionParty_ChangeLeader(uint32_t charId)
{
    NetMessageBuilder b(NetOp_UnionParty_ChangeLeader);
    b.U32(charId);
    SendTraced(b, "SendUnionParty_ChangeLeader");
}

void SendUnionParty_RequestByName(const char* name)
{
    NetMessageBuilder b(NetOp_UnionParty_RequestByName);
    b.TextField(name, 21);
    SendTraced(b, "SendUnionParty_RequestByName");
}

void SendUnionParty_Expel(uint32_t charId)
{
    NetMessageBuilder b(NetOp_UnionParty_Expel);
    b.U32(charId);
    SendTraced(b, "SendUnionParty_Expel");
}

// ---- chat ----

void SendChat_Message(uint8_t gmFlag, uint8_t chatType, uint8_t length, const char* text)
{
    // Opcodes by chat type; type 4 has no GM twin and is sent plain.
    static constexpr uint16_t ByType[] = {0x1101, 0x1103, 0x1104, 0x1105, 0x1107};
    if (chatType >= sizeof ByType / sizeof ByType[0])
        return; // not a chat type the callers pass
    const uint16_t opcode = chatType == 4 ? ByType[4] : ChatOpcode(gmFlag, ByType[chatType]);
    NetMessageBuilder b(opcode);
    PutCountedText8(b, length, text);
    NetSendBuilt(b);
}

void SendChat_Whisper(uint8_t gmFlag, const char* name, uint8_t length, const char* text)
{
    NetMessageBuilder b(ChatOpcode(gmFlag, NetOp_Chat_Whisper));
    b.TextField(name, 21);
    PutCountedText8(b, length, text);
    NetSendBuilt(b);
}

void SendChat_1103(uint8_t gmFlag, uint32_t /*notSent*/, uint8_t length, const char* text)
{
    NetMessageBuilder b(ChatOpcode(gmFlag, NetOp_Chat_1103));
    PutCountedText8(b, length, text);
    NetSendBuilt(b);
}

void SendChat_1104(uint8_t gmFlag, uint32_t /*notSent*/, uint8_t length, const char* text)
{
    NetMessageBuilder b(ChatOpcode(gmFlag, NetOp_Chat_1104));
    PutCountedText8(b, length, text);
    NetSendBuilt(b);
}

void SendChat_1111(uint8_t length, const char* text)
{
    NetMessageBuilder b(NetOp_Chat_1111);
    PutCountedText8(b, length, text);
    NetSendBuilt(b);
}

void SendChat_1112(const char* text)
{
    NetMessageBuilder b(NetOp_Chat_1112);
    NetPutMeasuredText8(b, text);
    NetSendBuilt(b);
}

void SendGmChat_1112(const char* text)
{
    NetMessageBuilder b(NetOp_GmChat_1112);
    NetPutMeasuredText8(b, text);
    NetSendBuilt(b);
}

void SendChat_1201(uint16_t length, const char* text)
{
    // A count too large for one frame is lowered; the text is then cut so that the last byte is
    // still its terminating zero, as the count promises.
    const bool clamped = length > MaxChat1201Length;
    const uint16_t n = clamped ? MaxChat1201Length : length;
    NetMessageBuilder b(NetOp_Chat_1201);
    b.U16(n);
    NetPutTextArea(b, text, n, clamped ? n - 1u : n, clamped);
    NetSendBuilt(b);
}

// ---- mail ----

void SendLetter_Write(const char* addressee, const char* text, uint8_t bag, uint8_t slot, uint8_t attached,
                      uint32_t money)
{
    SendLetter(NetOp_Letter_Write, nullptr, addressee, text, bag, slot, attached, money);
}

void SendLetter_Write1D0A(uint32_t letterId1, uint32_t letterId2, const char* addressee, const char* text,
                          uint8_t bag, uint8_t slot, uint8_t attached, uint32_t money)
{
    const uint32_t ids[2] = {letterId1, letterId2};
    SendLetter(NetOp_Letter_Write1D0A, ids, addressee, text, bag, slot, attached, money);
}

void SendLetter_Write1D0C(const char* addressee, const char* text, uint8_t bag, uint8_t slot,
                          uint8_t attached, uint32_t money)
{
    SendLetter(NetOp_Letter_Write1D0C, nullptr, addressee, text, bag, slot, attached, money);
}

// ---- friends and block list ----

void SendFriend_Memo(uint32_t friendId, const char* text)
{
    SendMemo(NetOp_Friend_Memo, friendId, text);
}

void SendBlock_Memo(uint32_t blockedId, const char* text)
{
    SendMemo(NetOp_Block_Memo, blockedId, text);
}

// ---- personal shop, point shop, warehouse ----

void SendSelfShop_Start(const char* title)
{
    NetMessageBuilder b(NetOp_SelfShop_Start);
    NetPutMeasuredText8(b, title);
    NetSendBuilt(b);
}

void SendPointShop_SiteId(uint8_t siteId)
{
    NetMessageBuilder b(NetOp_PointShop_SiteId);
    b.U8(siteId);
    b.U8(0); // padding
    NetSendBuilt(b);
}

void SendBank_TakeItem(uint8_t slot, uint8_t /*notSent*/)
{
    NetMessageBuilder b(NetOp_Bank_TakeItem);
    b.U8(slot);
    NetSendBuilt(b);
}
