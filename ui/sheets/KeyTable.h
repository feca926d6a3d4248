#pragma once

#include <cstdint>

// The keys a binding of the options window may name: DirectInput scan codes with the labels the key
// boxes show, in the order the capture scans them (a key held with another binds the one that comes
// first here).
struct KEY_TABLE_INFO
{
    int32_t code;
    const char* label;
};

constexpr int32_t kKeyTableSize = 120;
extern const KEY_TABLE_INFO KeyTable[kKeyTableSize];

// Index of the first table entry with the code, or -1.
int32_t FindKeyIndex(int32_t code);
// The label of the code's first entry, or "" for a code the table lacks.
const char* KeyLabel(int32_t code);
// Keys that are never bound: F1..F12, Print Screen, Scroll Lock, Pause, both Alt keys, code 0,
// Escape, the digits 1 to 8 and the four arrows.
bool IsReservedKey(int32_t code);

// The default game-key bindings KEY0..KEY19 of a service region (region 2 has its own set).
const int32_t* DefaultGameKeys(int32_t serviceRegion);
