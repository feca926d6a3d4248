// Unpackers of the community, personal-shop, point-shop, gift-box, item-box and warehouse families
// with entries read and passed one at a time, memos, or tails present only for one result.
#include <cstring>

#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

namespace
{

// Every memo buffer here is MemoCapacity + 1 bytes and zeroed, because ReadMemo writes no
// terminator; the spare zero byte ends a memo of 51 bytes.
constexpr uint32_t MemoCapacity = 51;

// Reads a memo of length bytes into memo (zeroed, MemoCapacity + 1 bytes); returns the length kept.
uint32_t ReadMemo(PacketReader& reader, uint32_t length, char* memo)
{
    // The buffer is not terminated here; a memo of fewer bytes ends at the first zero left by the
    // caller's zeroing.
    NetReadBoundedRecords(reader, memo, length, 1, MemoCapacity);
    return length;
}

// Friend entry: id, value, state, 21-byte name, memo length, memo (51 bytes): 79 bytes, held in 80 so
// that the memo always ends.
constexpr int32_t FriendHead = 28;
// The 28-byte friend head is a 4-byte id, a value byte, a state byte, the 21-byte name (offsets 6
// to 26) and the memo length at offset 27.
constexpr int32_t FriendEntry = FriendHead + MemoCapacity; // 79
// Block entry: id, 21-byte name, memo length, memo: 77 bytes, held in 78.
constexpr int32_t BlockHead = 26;
// The 26-byte block head is a 4-byte id, the 21-byte name (offsets 4 to 24) and the memo length at
// offset 25.
constexpr int32_t BlockEntry = BlockHead + MemoCapacity; // 77

// Reads an entry of head bytes (the memo length is its last byte, the name ends at nameEnd) and its
// memo into entry (zeroed, headSize + 52 bytes).
void ReadMemoEntry(PacketReader& reader, uint8_t* entry, int32_t head, int32_t nameEnd)
{
    reader.Read(entry, head);
    // This overwrites the name's 21st byte, so a full-length name keeps 20 characters and stays
    // terminated.
    entry[nameEnd] = 0;
    // The memo length is taken from the head's last byte before it is cut. The kept length is
    // written back, so a wire length of 60 reaches the receiver as 51, matching the memo bytes
    // present.
    const uint32_t length = ReadMemo(reader, entry[head - 1], reinterpret_cast<char*>(entry + head));
    entry[head - 1] = static_cast<uint8_t>(length);
}

// Reads a count of slot entries (four bytes each) and calls once per entry.
template <typename Call> void ForEachSlotEntry(PacketReader& reader, Call call)
{
    // Each slot entry is four u8 fields (slot, type, type id, count), so the count is bounded at 4
    // bytes per entry and at most 255 entries.
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 4, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t slot = reader.ReadU8();
        const uint32_t type = reader.ReadU8();
        const uint32_t typeId = reader.ReadU8();
        const uint32_t itemCount = reader.ReadU8();
        call(slot, type, typeId, itemCount);
    }
}

} // namespace

void NetUnpack_Friend_List(PacketReader& reader, ITollanNet& receiver)
{
    // Only the fixed head size is used to bound the count, because the memo part of each entry
    // varies in length.
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), FriendHead, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        // The entry is declared inside the loop, so it is zeroed again for every friend. The
        // pointer given to the receiver points at it and is valid only during that call.
        uint8_t entry[FriendEntry + 1] = {};
        ReadMemoEntry(reader, entry, FriendHead, 6 + 20);
        receiver.OnFriend_List(entry);
    }
}

void NetUnpack_Block_List(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), BlockHead, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t entry[BlockEntry + 1] = {};
        ReadMemoEntry(reader, entry, BlockHead, 4 + 20);
        receiver.OnBlock_List(entry);
    }
}

void NetUnpack_Friend_Memo(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t characterId = reader.ReadU32();
    char memo[MemoCapacity + 1] = {};
    const uint32_t length = ReadMemo(reader, reader.ReadU8(), memo);
    receiver.OnFriend_Memo(characterId, length, memo);
}

void NetUnpack_Block_Memo(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t characterId = reader.ReadU32();
    char memo[MemoCapacity + 1] = {};
    const uint32_t length = ReadMemo(reader, reader.ReadU8(), memo);
    receiver.OnBlock_Memo(characterId, length, memo);
}

void NetUnpack_PartyFinder_Entry(PacketReader& reader, ITollanNet& receiver)
{
    // Party finder entries are a fixed 23 bytes with no inner length, so each is passed on as a
    // raw image.
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 23, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t entry[23] = {};
        reader.Read(entry, sizeof entry);
        receiver.OnPartyFinder_Entry(entry);
    }
}

void NetUnpack_SelfShop_Buy(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t result = reader.ReadU8();
    // Success here is a result of 1. The wire order is money (u32), seven u8 values for v[1] to
    // v[7], durability (u16), six gem bytes and a 21-byte craft text.
    uint32_t v[9] = {}; // money, goods index, goods left, bag, slot, type, type id, count, durability
    uint8_t gems[6] = {};
    char craft[22] = {};
    if (result == 1)
    {
        v[0] = reader.ReadU32();
        for (int i = 1; i < 8; ++i)
            v[i] = reader.ReadU8();
        v[8] = reader.ReadU16();
        reader.Read(gems, sizeof gems);
        reader.ReadString(craft, 21);
    }
    receiver.OnSelfShop_Buy(result, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], gems, craft);
}

void NetUnpack_PointShop_Buy(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t result = reader.ReadU8();
    uint32_t balance = 0, value1 = 0, value2 = 0, count = 0;
    char product[22] = {};
    uint8_t records[24 * 5] = {};
    // Success here is a result of 0, the opposite of SelfShop_Buy.
    if (result == 0)
    {
        balance = reader.ReadU32();
        reader.ReadString(product, 21);
        value1 = reader.ReadU32();
        value2 = reader.ReadU32();
        count = reader.ReadU8();
        // The count byte may claim up to 255 records, but only 24 five-byte records fit. The count
        // passed on afterwards is the one NetReadBoundedRecords leaves.
        NetReadBoundedRecords(reader, records, count, 5, 24);
    }
    receiver.OnPointShop_Buy(result, balance, product, value1, value2, count, records);
}

void NetUnpack_PointShop_Gift(PacketReader& reader, ITollanNet& receiver)
{
    // The whole tail is present only for a result of 0; otherwise the receiver gets empty names
    // and zero values.
    const uint32_t result = reader.ReadU8();
    char name[22] = {};
    char product[22] = {};
    uint32_t points = 0, value1 = 0, value2 = 0;
    if (result == 0)
    {
        reader.ReadString(name, 21);
        points = reader.ReadU32();
        reader.ReadString(product, 21);
        value1 = reader.ReadU32();
        value2 = reader.ReadU32();
    }
    receiver.OnPointShop_Gift(result, name, points, product, value1, value2);
}

void NetUnpack_PointShop_2604(PacketReader& reader, ITollanNet& receiver)
{
    char sender[22] = {};
    char product[22] = {};
    reader.ReadString(sender, 21);
    reader.ReadString(product, 21);
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 4, 255);
    // This header call comes before the entries, with index 255 and zero values, and carries the
    // kept count. The receiver therefore sees count + 1 calls for one packet.
    receiver.OnPointShop_2604(sender, product, 255, 0, 0, count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t index = reader.ReadU8();
        const uint32_t type = reader.ReadU8();
        const uint32_t typeId = reader.ReadU8();
        const uint32_t itemCount = reader.ReadU8();
        receiver.OnPointShop_2604(sender, product, index, type, typeId, itemCount);
    }
}

void NetUnpack_Gift_Slot(PacketReader& reader, ITollanNet& receiver)
{
    ForEachSlotEntry(reader, [&](uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count)
                     { receiver.OnGift_Slot(slot, type, typeId, count); });
}

void NetUnpack_Bank_Slot(PacketReader& reader, ITollanNet& receiver)
{
    ForEachSlotEntry(reader, [&](uint32_t slot, uint32_t type, uint32_t typeId, uint32_t count)
                     { receiver.OnBank_Slot(slot, type, typeId, count); });
}

void NetUnpack_Gift_SlotClear(PacketReader& reader, ITollanNet& receiver)
{
    // Each cleared slot is one byte, hence a record size of 1.
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 1, 255);
    for (uint32_t i = 0; i < count; ++i)
        receiver.OnGift_SlotClear(reader.ReadU8());
}

void NetUnpack_ItemBox_Item(PacketReader& reader, ITollanNet& receiver)
{
    // A warehouse record counts as 33 bytes when bounding; each record is then read and passed on
    // by itself.
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 33, 255);
    for (uint32_t i = 0; i < count; ++i)
    {
        WarehouseRecord r = {};
        ReadWarehouseRecord(reader, r);
        receiver.OnItemBox_Item(NET_WAREHOUSE_ARGS(r));
    }
}

void NetUnpack_ItemBox_2702(PacketReader& reader, ITollanNet& receiver)
{
    WarehouseRecord r = {};
    ReadWarehouseRecord(reader, r);
    // This single record has no count prefix.
    receiver.OnItemBox_2702(NET_WAREHOUSE_ARGS(r));
}
