#pragma once

// The name fields of the model lists (.ALT, .MLT, .MON) and the file names the character lists
// are known by.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class SByteReader;

// Longest name a model list may store (the path buffers hold 260 bytes).
constexpr int32_t kModelListNameBytes = 260;

// A length-prefixed name: length 0..260 and that many bytes, cut at the first zero (the file may
// or may not store one). False for a length outside that range or a short read.
bool ReadListName(SByteReader& in, std::string& name);
// A counted list of names of nameSize bytes each (the texture lists of capes and emblems): a
// count of at least 1 the bytes can hold, each name cut at its first zero or at nameSize - 1
// bytes and usable. False (names emptied) otherwise.
bool ReadFixedNameList(const uint8_t* data, size_t size, size_t nameSize, std::vector<std::string>& names);
// An empty name, or one that is a plain file name (no folder, no drive, not "." or "..").
bool IsUsableName(const std::string& name);

// The four-letter code of a race (0..3), sex (0, 1) and job group (0, 1): "humf" ... "dewr".
// Null outside those ranges.
const char* CharacterCode(int32_t race, int32_t sex, int32_t jobGroup);
// "data/Character/Human" ... "data/Character/DeathEater"; null for a race outside 0..3.
const char* CharacterFolder(int32_t race);
