// Unpackers of the party member lists: member records of a 67-byte head and m buffs of 7 bytes, each
// kept as a packed image of its wire layout.
#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

namespace
{

constexpr int32_t MemberHead = 67;
constexpr int32_t BuffSize = 7;
constexpr int32_t NameEnd = 4 + 20; // the last byte of the 21-byte name
constexpr int32_t BuffCountAt = 66;

// Reads one member record into image (zeroed, room for capacity buffs). The buff count is cut to the
// room and to the whole buffs the payload holds (one packet error), and the image's count byte says
// how many were kept. The name is kept terminated.
void ReadMember(PacketReader& reader, uint8_t* image, uint32_t capacity)
{
    reader.Read(image, MemberHead);
    image[NameEnd] = 0;
    const uint32_t buffs = NetBoundRecordCount(reader, image[BuffCountAt], BuffSize, capacity);
    image[BuffCountAt] = static_cast<uint8_t>(buffs);
    reader.Read(image + MemberHead, static_cast<int32_t>(buffs) * BuffSize);
}

} // namespace

void NetUnpack_Party_Join(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Slots = 8;
    constexpr int32_t SlotSize = MemberHead + 256 * BuffSize; // 1859
    static_assert(SlotSize == 1859);
    const uint32_t leader = reader.ReadU8();
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), MemberHead, Slots);
    uint8_t slots[Slots * SlotSize] = {};
    for (uint32_t i = 0; i < count; ++i)
        ReadMember(reader, slots + i * SlotSize, 256);
    receiver.OnParty_Join(leader, count, slots);
}

void NetUnpack_Party_0B04(PacketReader& reader, ITollanNet& receiver)
{
    uint8_t image[MemberHead + 255 * BuffSize] = {};
    ReadMember(reader, image, 255);
    receiver.OnParty_0B04(image);
}

void NetUnpack_Party_0B0B(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Slots = 30;
    constexpr int32_t SlotSize = 2 + MemberHead + 256 * BuffSize; // 1861
    const uint32_t leaderSlot = reader.ReadU8();
    const uint32_t subLeaderSlot = reader.ReadU8();
    const uint32_t value1 = reader.ReadU8();
    const uint32_t divisionType = reader.ReadU16();
    const uint32_t value2 = reader.ReadU8();
    const uint32_t autoJoin = reader.ReadU8();
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 2 + MemberHead, Slots);
    uint8_t slots[Slots * SlotSize] = {};
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* slot = slots + i * SlotSize;
        reader.Read(slot, 2);
        ReadMember(reader, slot + 2, 256);
    }
    receiver.OnParty_0B0B(leaderSlot, subLeaderSlot, value1, divisionType, value2, autoJoin, count, slots);
}

void NetUnpack_UnionParty_Join(PacketReader& reader, ITollanNet& receiver)
{
    uint8_t image[2 + MemberHead + 255 * BuffSize] = {};
    reader.Read(image, 2);
    ReadMember(reader, image + 2, 255);
    receiver.OnUnionParty_Join(image);
}
