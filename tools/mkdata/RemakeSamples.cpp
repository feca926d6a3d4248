/*
 * Writes the crafting NPCs' sample items into the item table. Each sample gets a fresh record at
 * its type and id, with its name and a few fixed-block fields set after it. Any lower ids of that
 * type that are still missing are filled with plain items first.
 */
#include "tools/mkdata/RemakeSamples.h"

namespace mkdata
{

namespace
{

using namespace RemakeSamples;

// The record of `at`, the records before it filled with plain samples.
FixedBlock<81>& RemakeRecord(ItemTable& types, SampleItem at, const char* name)
{
    std::vector<ItemRow>& records = types[at.type - 1u];
    // Pads the list up to the id, so a list of 10 with typeId 31 gains plain items 11 to 31, and
    // index 30 then exists.
    while (records.size() < at.typeId)
        records.push_back(MakeItem(at.type, int(records.size()) + 1));
    ItemRow& r = records[at.typeId - 1u];
    r = MakeItem(at.type, at.typeId);
    r.name = name;
    return r.fixed;
}

} // namespace

void AddRemakeItems(ItemTable& types)
{
    // Type 99 is the highest sample type and is read at index 98.
    if (types.size() < 99)
        types.resize(99);
    RemakeRecord(types, PlainBlade, "Plain Blade").Set8(35, 0);
    RemakeRecord(types, FusedBlade, "Fused Blade").Set8(35, 0);
    RemakeRecord(types, PlainAxe, "Plain Axe").Set8(35, 0);
    RemakeRecord(types, RefusedCharm, "Bound Charm").Set8(35, 0);
    RemakeRecord(types, WideTarget24, "Wide Piece").Set8(35, 0);
    RemakeRecord(types, WideTarget39, "Wide Trinket").Set8(35, 0);
    RemakeRecord(types, RemodelStone, "Remodel Stone").Set8(35, 86).Set16(4, 0).Set8(36, 0);
    RemakeRecord(types, RemodelRune, "Remodel Rune").Set8(35, 62).Set16(4, 0).Set8(36, 0);
    RemakeRecord(types, PlainStone, "Plain Stone").Set8(35, 85).Set16(4, 0).Set8(36, 0);
}

} // namespace mkdata
