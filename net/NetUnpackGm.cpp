// Unpackers of the GM command replies with length-prefixed texts, the petition and the query image.
#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

namespace
{

// Reads a uint8 length and that many bytes of text into text (zeroed, capacity + 1 bytes).
void ReadNotice(PacketReader& reader, char* text, uint32_t capacity)
{
    // The kept length is not returned. Callers rely on their zeroed capacity + 1 buffer for
    // termination.
    uint32_t length = reader.ReadU8();
    NetReadBoundedRecords(reader, text, length, 1, capacity);
}

constexpr uint32_t NoticeText = 1024;

} // namespace

void NetUnpack_Gm_UqGet(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t petitionId = reader.ReadU16();
    // A petition id of 0 ends the message: nothing more is read and the receiver is not called.
    if (petitionId == 0)
        return;
    const uint32_t value1 = reader.ReadU32();
    const uint32_t value2 = reader.ReadU32();
    char name[22] = {};
    reader.ReadString(name, 21);
    uint32_t length = reader.ReadU16();
    char text[1000 + 1] = {};
    // The u16 length is cut to 1000 or to what the payload holds. The receiver gets the cut
    // length.
    NetReadBoundedRecords(reader, text, length, 1, 1000);
    receiver.OnGm_UqGet(petitionId, value1, value2, name, length, text);
}

void NetUnpack_Gm_Command(PacketReader& reader, ITollanNet& receiver)
{
    char text[256 + 1] = {};
    // The capacity of 256 is above any one-byte length, so only a short payload can cut this text.
    ReadNotice(reader, text, 256);
    receiver.OnGm_Command(text);
}

// Each use of this macro defines NetUnpack_<Name>, which reads a one-byte-length text of up to
// 1024 bytes and calls On<Name> with only the text.
#define NET_GM_NOTICE(Name)                                                                                  \
    void NetUnpack_##Name(PacketReader& reader, ITollanNet& receiver)                                        \
    {                                                                                                        \
        char text[NoticeText + 1] = {};                                                                      \
        ReadNotice(reader, text, NoticeText);                                                                \
        receiver.On##Name(text);                                                                             \
    }
NET_GM_NOTICE(Gm_NoticeGm)
NET_GM_NOTICE(Gm_NoticeChat)
NET_GM_NOTICE(Gm_NoticeWhisper)
NET_GM_NOTICE(Gm_NoticeZone)
NET_GM_NOTICE(Gm_NoticeCountry)
NET_GM_NOTICE(Gm_Notice)
NET_GM_NOTICE(Gm_Warning)
#undef NET_GM_NOTICE

void NetUnpack_Gm_Query(PacketReader& reader, ITollanNet& receiver)
{
    constexpr int32_t Head = 34;
    constexpr uint32_t Records = 13;
    constexpr int32_t RecordSize = 32;
    // The image holds the 34-byte head, the kept record count at offset 34, and room for 13
    // records of 32 bytes (451 bytes in all).
    uint8_t image[Head + 1 + Records * RecordSize] = {};
    reader.Read(image, Head);
    uint32_t count = reader.ReadU8();
    NetReadBoundedRecords(reader, image + Head + 1, count, RecordSize, Records);
    // The count byte is stored after bounding, so the image never claims more records than it
    // holds.
    image[Head] = static_cast<uint8_t>(count);
    receiver.OnGm_Query(image);
}
