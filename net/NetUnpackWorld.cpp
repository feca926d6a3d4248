// Unpackers of the details-of-others, world-object, movement and combat families whose layout has an
// optional part, a split byte or a count.
#include <cstring>

#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"
#include "net/TollanNet.h"

void NetUnpack_User_Appearance(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t characterId = reader.ReadU32();
    uint32_t small[11] = {}; // dead, seated, faction, race, hair, face, height, class, sex, value 1, value 2
    for (uint32_t& v : small)
        v = reader.ReadU8();
    const uint32_t value3 = reader.ReadU32();
    uint8_t types[8] = {};
    uint8_t typeIds[8] = {};
    uint8_t enchants[8] = {};
    for (int i = 0; i < 8; ++i)
    {
        types[i] = reader.ReadU8();
        typeIds[i] = reader.ReadU8();
        enchants[i] = reader.ReadU8();
    }
    char name[22] = {};
    reader.ReadString(name, 21);
    uint8_t emblem[6] = {};
    if (types[7] != 0)
        reader.Read(emblem, sizeof emblem);
    char guildName[26] = {};
    reader.ReadString(guildName, 25);
    receiver.OnUser_Appearance(characterId, small[0], small[1], small[2], small[3], small[4], small[5],
                               small[6], small[7], small[8], small[9], small[10], value3, types, typeIds,
                               enchants, name, guildName, emblem);
}

void NetUnpack_User_Inspect(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Capacity = 13;
    constexpr int32_t RecordSize = 32;
    uint8_t block[3 + Capacity * RecordSize] = {};
    uint32_t count = reader.ReadU8();
    NetReadBoundedRecords(reader, block + 3, count, RecordSize, Capacity);
    block[2] = static_cast<uint8_t>(count);
    // Each record's craft text (its last 21 bytes) is passed as it came; the receiver copies at most
    // 20 of them.
    receiver.OnUser_Inspect(block);
}

void NetUnpack_Char_Move(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t characterId = reader.ReadU32();
    const uint8_t flags = reader.ReadU8();
    const uint32_t direction = reader.ReadU16();
    const float x = reader.ReadF32();
    const float y = reader.ReadF32();
    const float z = reader.ReadF32();
    uint8_t motion = 0, modeFlag = 0, movingFlag = 0;
    UnpackMoveFlags(flags, &motion, &modeFlag, &movingFlag);
    receiver.OnChar_Move(characterId, motion, modeFlag, movingFlag ? 0u : 1u, direction, x, y, z);
}

void NetUnpack_Char_Equipment(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t characterId = reader.ReadU32();
    const uint32_t slot = reader.ReadU8();
    const uint32_t type = reader.ReadU8();
    const uint32_t typeId = reader.ReadU8();
    const uint32_t enchant = reader.ReadU8();
    uint8_t emblem[6] = {};
    if (type == 24 || type == 39) // cloaks carry their emblem
        reader.Read(emblem, sizeof emblem);
    receiver.OnChar_Equipment(characterId, slot, type, typeId, enchant, emblem);
}

void NetUnpack_Char_0523(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Capacity = 124;
    const uint32_t characterId = reader.ReadU32();
    const uint32_t shopOpen = reader.ReadU8();
    char title[Capacity + 1] = {}; // one byte more than the title holds: always terminated
    if (shopOpen != 0)
    {
        uint32_t length = reader.ReadU8();
        NetReadBoundedRecords(reader, title, length, 1, Capacity);
    }
    receiver.OnChar_0523(characterId, shopOpen, title);
}
