// Unpackers of the character-selection, world-entry and login messages whose layout is not a plain
// field list: an optional tail, per-slot arrays, records read one at a time.
#include <cstring>

#include "net/NetUnpackRecords.h"
#include "net/NetUnpackers.h"

void NetUnpack_Char_ListEntry(PacketReader& reader, ITollanNet& receiver)
{
    const uint32_t slot = reader.ReadU8();
    const uint32_t characterId = reader.ReadU32();
    uint32_t timeValue = 0, level = 0;
    uint32_t small[7] = {};   // race, grow type, hair, face, height, class, sex
    uint32_t values[10] = {}; // map, six stats, HP, MP, SP
    uint8_t itemTypes[8] = {};
    uint8_t itemTypeIds[8] = {};
    uint8_t nameBlock[21] = {};
    uint8_t emblem[6] = {};
    if (characterId != 0)
    {
        timeValue = reader.ReadU32();
        level = reader.ReadU16();
        for (uint32_t& v : small)
            v = reader.ReadU8();
        for (uint32_t& v : values)
            v = reader.ReadU16();
        reader.Read(itemTypes, sizeof itemTypes);
        reader.Read(itemTypeIds, sizeof itemTypeIds);
        reader.Read(nameBlock, sizeof nameBlock);
        // The name is bytes 0 to 17; byte 18 is unused and kept zero so the name always ends.
        nameBlock[18] = 0;
        if (itemTypes[7] != 0)
            reader.Read(emblem, sizeof emblem);
    }
    receiver.OnChar_ListEntry(slot, characterId, timeValue, level, small[0], small[1], small[2], small[3],
                              small[4], small[5], small[6], values[0], values[1], values[2], values[3],
                              values[4], values[5], values[6], values[7], values[8], values[9], itemTypes,
                              itemTypeIds, nameBlock, emblem);
}

void NetUnpack_Char_Inventory(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Bags = 6;
    constexpr uint32_t Slots = 24;
    constexpr uint32_t Cells = Bags * Slots;
    constexpr int32_t RecordSize = 34;
    uint8_t types[Cells] = {};
    uint8_t typeIds[Cells] = {};
    uint8_t counts[Cells] = {};
    uint16_t durabilities[Cells] = {};
    uint8_t gems[6][Cells] = {};
    char texts[Cells][21] = {};
    const char* textPointers[Cells];
    for (uint32_t i = 0; i < Cells; ++i)
        textPointers[i] = texts[i];

    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), RecordSize, 255);
    for (uint32_t r = 0; r < count; ++r)
    {
        uint8_t record[RecordSize];
        reader.Read(record, RecordSize);
        const uint32_t bag = record[0];
        const uint32_t slot = record[1];
        if (bag >= Bags || slot >= Slots)
        {
            reader.ReportError(); // a place outside the six bags of 24 slots: the record is dropped
            continue;
        }
        const uint32_t at = bag * Slots + slot;
        types[at] = record[2];
        typeIds[at] = record[3];
        durabilities[at] = static_cast<uint16_t>(record[4] | (record[5] << 8));
        for (uint32_t g = 0; g < 6; ++g)
            gems[g][at] = record[6 + g];
        counts[at] = record[12];
        std::memcpy(texts[at], record + 13, 20); // 20 of the 21 bytes: the text stays terminated
        texts[at][20] = 0;
    }
    receiver.OnChar_Inventory(Bags, types, typeIds, counts, durabilities, gems[0], gems[1], gems[2], gems[3],
                              gems[4], gems[5], textPointers);
}

void NetUnpack_Char_Skills(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Capacity = 300;
    uint16_t skillIds[Capacity] = {};
    uint8_t levels[Capacity] = {};
    uint8_t extras[Capacity] = {};
    uint32_t cooldowns[Capacity] = {};
    const uint32_t count = NetBoundRecordCount(reader, reader.ReadU8(), 8, Capacity);
    for (uint32_t i = 0; i < count; ++i)
    {
        skillIds[i] = reader.ReadU16();
        levels[i] = reader.ReadU8();
        extras[i] = reader.ReadU8();
        cooldowns[i] = reader.ReadU32();
    }
    receiver.OnChar_Skills(count, skillIds, levels, extras, cooldowns);
}

void NetUnpack_Char_0116(PacketReader& reader, ITollanNet& receiver)
{
    uint16_t values[21] = {};
    for (uint16_t& v : values)
        v = reader.ReadU16();
    receiver.OnChar_0116(values);
}

void NetUnpack_Login_CardChallenge(PacketReader& reader, ITollanNet& receiver)
{
    constexpr uint32_t Capacity = 20;
    char text[16] = {}; // 15 bytes read as a block: the sixteenth stays the terminator
    reader.Read(text, 15);
    const uint32_t wanted = reader.ReadU8();
    uint16_t cells[Capacity] = {};
    const uint32_t count = NetBoundRecordCount(reader, wanted, 2, Capacity);
    for (uint32_t i = 0; i < count; ++i)
        cells[i] = reader.ReadU16();
    // Cells beyond the twenty that fit are passed over.
    for (uint32_t i = count; i < wanted && reader.BytesLeft() >= 2; ++i)
        reader.ReadU16();
    receiver.OnLogin_CardChallenge(text, count, cells);
}
