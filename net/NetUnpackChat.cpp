// Unpackers of the chat families (length-prefixed texts) and of the priest's answer.
#include <cstring>

#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

namespace
{

// The 128-byte chat text buffers keep one more byte so that a text filling them stays terminated.
constexpr uint32_t ChatText = 128;

// Reads a text of length bytes into text (zeroed, capacity + 1 bytes). A length above the capacity
// or above what the payload holds is cut (one packet error; the rest is passed over). Returns the
// length kept.
uint32_t ReadText(PacketReader& reader, uint32_t length, char* text, uint32_t capacity)
{
    NetReadBoundedRecords(reader, text, length, 1, capacity);
    text[length] = 0;
    return length;
}

// Reads a u32 speaker id, a u8 length and the text. The gm and party flags come from the public
// wrappers below and are passed on unchanged: Chat_Normal (0,0), Chat_Party (0,1), GmChat_Normal
// (1,0) and GmChat_Party (1,1).
void UnpackNormal(PacketReader& reader, ITollanNet& receiver, uint32_t gm, uint32_t party)
{
    const uint32_t speakerId = reader.ReadU32();
    char text[ChatText + 1] = {};
    // The length byte can be up to 255 but only 128 bytes fit, so a byte of 200 keeps 128. The
    // receiver gets the kept length, not the byte on the wire.
    const uint32_t length = ReadText(reader, reader.ReadU8(), text, ChatText);
    receiver.OnChat_Normal(gm, party, speakerId, length, text);
}

// The layout is an echo byte, a 21-byte name, a u8 length and the text. The wrappers choose gm,
// and the variant is always 0 here.
void UnpackWhisper(PacketReader& reader, ITollanNet& receiver, uint32_t gm)
{
    const uint32_t echo = reader.ReadU8();
    // The name buffer has 22 bytes: up to 21 read, plus a zero that stays as the terminator.
    char name[22] = {};
    reader.ReadString(name, 21);
    char text[ChatText + 1] = {};
    const uint32_t length = ReadText(reader, reader.ReadU8(), text, ChatText);
    receiver.OnChat_Whisper(echo, gm, 0, name, length, text);
}

// Unlike UnpackWhisper, there is no echo byte; echo is passed as 0. The wrappers fix the variant:
// 1 for the 1103 pair, 2 for the 1104 pair and 3 for 1108.
void UnpackNamedWhisper(PacketReader& reader, ITollanNet& receiver, uint32_t gm, uint32_t variant)
{
    char name[22] = {};
    reader.ReadString(name, 21);
    char text[ChatText + 1] = {};
    const uint32_t length = ReadText(reader, reader.ReadU8(), text, ChatText);
    receiver.OnChat_Whisper(0, gm, variant, name, length, text);
}

// Only the terminated text reaches the receiver; the kept length is dropped. The length prefix is
// one byte, so at most 255 of the 1024 bytes of room are ever filled.
void Unpack1112(PacketReader& reader, ITollanNet& receiver)
{
    reader.ReadU32(); // an id that is not passed on
    char text[1024 + 1] = {};
    ReadText(reader, reader.ReadU8(), text, 1024);
    receiver.OnChat_1112(text);
}

} // namespace

void NetUnpack_Chat_Normal(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNormal(reader, receiver, 0, 0);
}
void NetUnpack_Chat_Party(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNormal(reader, receiver, 0, 1);
}
void NetUnpack_GmChat_Normal(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNormal(reader, receiver, 1, 0);
}
void NetUnpack_GmChat_Party(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNormal(reader, receiver, 1, 1);
}
void NetUnpack_Chat_Whisper(PacketReader& reader, ITollanNet& receiver)
{
    UnpackWhisper(reader, receiver, 0);
}
void NetUnpack_GmChat_Whisper(PacketReader& reader, ITollanNet& receiver)
{
    UnpackWhisper(reader, receiver, 1);
}
void NetUnpack_Chat_Whisper1103(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNamedWhisper(reader, receiver, 0, 1);
}
void NetUnpack_GmChat_Whisper1103(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNamedWhisper(reader, receiver, 1, 1);
}
void NetUnpack_Chat_Whisper1104(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNamedWhisper(reader, receiver, 0, 2);
}
void NetUnpack_GmChat_Whisper1104(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNamedWhisper(reader, receiver, 1, 2);
}
void NetUnpack_Chat_Whisper1108(PacketReader& reader, ITollanNet& receiver)
{
    UnpackNamedWhisper(reader, receiver, 0, 3);
}

// gm and echo are always 0 here. A pane byte of 0 selects variant 4 and any other value selects 5,
// so the receiver tells monster whispers apart by the variant alone.
void NetUnpack_Chat_MobWhisper(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t pane = reader.ReadU8();
    // The monster id stands in the name position (its four bytes, then zeros).
    char name[22] = {};
    // This is a raw four-byte read, not ReadString, so the id bytes are copied as they are. A zero
    // byte among them ends the name early for anyone reading it as text.
    reader.Read(name, 4);
    char text[ChatText + 1] = {};
    const uint32_t length = ReadText(reader, reader.ReadU8(), text, ChatText);
    receiver.OnChat_Whisper(0, 0, pane == 0 ? 4 : 5, name, length, text);
}

void NetUnpack_Chat_Area(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t speakerId = reader.ReadU32();
    char text[ChatText + 1] = {};
    const uint32_t length = ReadText(reader, reader.ReadU8(), text, ChatText);
    receiver.OnChat_Area(speakerId, length, text);
}

void NetUnpack_Chat_1111(PacketReader& reader, ITollanNet& receiver)
{
    char name[22] = {};
    reader.ReadString(name, 21);
    char text[ChatText + 1] = {};
    const uint32_t length = ReadText(reader, reader.ReadU8(), text, ChatText);
    receiver.OnChat_1111(name, length, text);
}

void NetUnpack_Chat_1112(PacketReader& reader, ITollanNet& receiver)
{
    Unpack1112(reader, receiver);
}
// This has the same layout and receiver call as NetUnpack_Chat_1112, so the GM opcode gives no
// separate callback.
void NetUnpack_GmChat_1112(PacketReader& reader, ITollanNet& receiver)
{
    Unpack1112(reader, receiver);
}

void NetUnpack_GmChat_F106(PacketReader& reader, ITollanNet& receiver)
{
    char text[2000 + 1] = {};
    // The length prefix here is a u16 (up to 65535), so a prefix of 3000 keeps 2000 bytes.
    const uint32_t length = ReadText(reader, reader.ReadU16(), text, 2000);
    receiver.OnGmChat_F106(length, text);
}

void NetUnpack_Priest_0F01(PacketReader& reader, ITollanNet& receiver)
{
    // The seven-byte tail (two u16 values, then three u8 values) follows only when the result is
    // 1. For any other result, all five values reach the receiver as zeros.
    const uint32_t result = reader.ReadU8();
    uint32_t v[5] = {};
    if (result == 1)
    {
        v[0] = reader.ReadU16();
        v[1] = reader.ReadU16();
        v[2] = reader.ReadU8();
        v[3] = reader.ReadU8();
        v[4] = reader.ReadU8();
    }
    receiver.OnPriest_0F01(result, v[0], v[1], v[2], v[3], v[4]);
}
