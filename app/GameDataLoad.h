#pragma once

#include <cstdint>
#include <vector>

class CInterfaceHolder;

// The two loaders of the game loop: the base data on the way to the character selection (once per
// run, the faction's character action sets every time) and the world-entry data at every world
// entry. Both stop at the first step that fails and return 0. The screen machine keeps whether the
// base data is loaded.

int32_t LoadBaseData();
int32_t LoadWorldEntryData(CInterfaceHolder* holder);

// One row of the effect table and the effect-list file loaded into it.
struct EffectRowFile
{
    int32_t row;
    const char* file;
};
// The rows the world entry loads: the fixed rows first, then the full set (memory class above 0)
// or the reduced set (memory class 0), in load order. The region decides row 2's file.
std::vector<EffectRowFile> WorldEntryEffectRows(int32_t memoryClass);
// The keyed sounds preloaded at world entry.
struct KeyedSoundFile
{
    int32_t type;
    int32_t id;
    const char* file;
};
std::vector<KeyedSoundFile> WorldEntryKeyedSounds();

// Loads an effect list into a row of the effect table: 1 also when the file does not exist, 0 when
// the file is not an effect list or the row is not one of the table's.
int32_t LoadEffectList(int32_t row, const char* folder, const char* file);
