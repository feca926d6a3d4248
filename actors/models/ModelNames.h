#pragma once

// The name fields of the model lists (.ALT, .MLT, .MON) and the file names the character lists
// are known by.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SByteReader;

// Longest name a model list may store (the path buffers hold 260 bytes).
constexpr int32_t kModelListNameBytes = 260;

// A length-prefixed name: length 0..260 and that many bytes, cut at the first zero (the file may
// or may not store one; with zeroCounted the length counts one, and the last byte ends the name
// whatever it holds). False for a length outside that range or a short read.
bool ReadListName(SByteReader& in, std::string& name, bool zeroCounted = false);
// A count the bytes can hold, then that many names as above, each a usable name. False at the
// first that is not.
bool ReadListNames(SByteReader& in, std::vector<std::string>& names, bool zeroCounted = false);
// A counted list of names of nameSize bytes each (the texture lists of capes and emblems): a
// count of at least 1 the bytes can hold, each name cut at its first zero or at nameSize - 1
// bytes and usable. False (names emptied) otherwise.
bool ReadFixedNameList(const uint8_t* data, size_t size, size_t nameSize, std::vector<std::string>& names);
// One object per name with the path folder/name (SetPath), each referenced at once (AddRef) when
// hold is set: the meshes and textures of a model list.
template <typename T>
std::vector<std::unique_ptr<T>> MakeListObjects(const std::vector<std::string>& names,
                                                const std::string& folder, bool hold)
{
    std::vector<std::unique_ptr<T>> out;
    for (const std::string& name : names)
    {
        auto object = std::make_unique<T>();
        object->SetPath(folder.c_str(), name.c_str());
        if (hold)
            object->AddRef();
        out.push_back(std::move(object));
    }
    return out;
}
// An empty name, or one that is a plain file name (no folder, no drive, not "." or "..").
bool IsUsableName(const std::string& name);

// The four-letter code of a race (0..3), sex (0, 1) and job group (0, 1): "humf" ... "dewr".
// Null outside those ranges.
const char* CharacterCode(int32_t race, int32_t sex, int32_t jobGroup);
// "data/Character/Human" ... "data/Character/DeathEater"; null for a race outside 0..3.
const char* CharacterFolder(int32_t race);
