/*
 * Reads the name fields of the model lists, either from an SByteReader or from a raw buffer, and
 * checks each name with IsUsableName. It also maps a race, sex and job group to the four-letter
 * code and the folder of the character lists. A bad length or name goes through the reader's Fail
 * or leaves an emptied list.
 */
#include "actors/models/ModelNames.h"

#include <cstring>

#include "engine/PlainName.h"
#include "engine/SByteReader.h"

bool ReadListName(SByteReader& in, std::string& name, bool zeroCounted)
{
    name.clear();
    int32_t length = 0;
    if (!in.I32(length))
        return false;
    if (length < 0 || length > kModelListNameBytes)
        return in.Fail();
    const uint8_t* bytes = in.Take(static_cast<size_t>(length));
    if (!bytes)
        return false;
    const char* text = reinterpret_cast<const char*>(bytes);
    // With zeroCounted, a length of 5 leaves room for 4 bytes, so the stored bytes "abcdX" give
    // "abcd". Without it, "abc" followed by two zero bytes gives "abc". A length of 0 gives an
    // empty name either way.
    const size_t room =
        zeroCounted && length > 0 ? static_cast<size_t>(length) - 1 : static_cast<size_t>(length);
    name.assign(text, strnlen(text, room));
    return true;
}

bool ReadListNames(SByteReader& in, std::vector<std::string>& names, bool zeroCounted)
{
    int32_t n = 0;
    if (!in.Count(n, 4))
        return false;
    // Count has already checked that n entries of at least 4 bytes each fit in what is left, so
    // this resize is bounded by the data size.
    names.resize(static_cast<size_t>(n));
    for (std::string& name : names)
        if (!ReadListName(in, name, zeroCounted) || !IsUsableName(name))
            return in.Fail();
    return true;
}

bool ReadFixedNameList(const uint8_t* data, size_t size, size_t nameSize, std::vector<std::string>& names)
{
    names.clear();
    SByteReader in(data, size);
    int32_t n = 0;
    // A count of 0 is refused here, unlike in ReadListNames.
    if (!in.Count(n, nameSize) || n < 1)
        return false;
    names.resize(static_cast<size_t>(n));
    for (std::string& name : names)
    {
        const uint8_t* bytes = in.Take(nameSize);
        const char* text = reinterpret_cast<const char*>(bytes);
        // With a nameSize of 32, at most 31 characters are kept, even when the field holds no zero
        // byte.
        if (bytes)
            name.assign(text, strnlen(text, nameSize - 1));
        if (!bytes || !IsUsableName(name))
        {
            names.clear();
            return false;
        }
    }
    return true;
}

bool IsUsableName(const std::string& name)
{
    return name.empty() || IsPlainName(name);
}

const char* CharacterCode(int32_t race, int32_t sex, int32_t jobGroup)
{
    // clang-format off
    static const char* const kCodes[4][4] = {
        {"humf", "humm", "huwf", "huwm"},
        {"elmr", "elmm", "elwr", "elwm"},
        {"vimr", "vimm", "viwr", "viwm"},
        {"demf", "demr", "dewf", "dewr"},
    };
    // clang-format on
    if (race < 0 || race > 3 || sex < 0 || sex > 1 || jobGroup < 0 || jobGroup > 1)
        return nullptr;
    // The column is sex * 2 + jobGroup. For example, race 1, sex 1 and job group 0 pick column 2,
    // which is "elwr".
    return kCodes[race][sex * 2 + jobGroup];
}

const char* CharacterFolder(int32_t race)
{
    static const char* const kFolders[4] = {"data/Character/Human", "data/Character/Elf",
                                            "data/Character/Vile", "data/Character/DeathEater"};
    return race >= 0 && race <= 3 ? kFolders[race] : nullptr;
}
