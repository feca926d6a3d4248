/*
 * Holds the three guild emblem texture lists (symbols, backgrounds, front shapes) in one
 * process-wide instance. Each list is read from its own fixed .dat file into textures whose paths
 * are set under that kind's folder. Load goes through the kinds in enum order. Get takes 1-based
 * numbers and checks them against the list's current count, so lookups stay valid after Free.
 */
#include "actors/CEmblemList.h"

#include <string>

#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"

// constinit requires constant initialisation of the empty lists, so other code can use the
// instance during static initialisation.
constinit CEmblemList TheEmblemList;

CEmblemList::~CEmblemList()
{
    Free();
}

const char* CEmblemList::ListFile(int32_t kind)
{
    static const char* const kFiles[KindCount] = {"data/cloak/emblem/emblemlist.dat",
                                                  "data/cloak/emblem/emblemback.dat",
                                                  "data/cloak/emblem/emblemfront.dat"};
    return kind >= 0 && kind < KindCount ? kFiles[kind] : nullptr;
}

const char* CEmblemList::TextureFolder(int32_t kind)
{
    // The front shapes lie in the background folder.
    static const char* const kFolders[KindCount] = {
        "data/cloak/emblem/emblemtex", "data/cloak/emblem/backgroundtex", "data/cloak/emblem/backgroundtex"};
    return kind >= 0 && kind < KindCount ? kFolders[kind] : nullptr;
}

int32_t CEmblemList::Load()
{
    for (int32_t kind = 0; kind < KindCount; ++kind)
    {
        std::vector<uint8_t> bytes;
        // Either a missing file or a refused decode ends the load, and the kinds decoded earlier
        // keep their textures.
        if (SAFReadWholeFile(ListFile(kind), bytes, nullptr) != 0 ||
            !Decode(kind, bytes.data(), bytes.size()))
            return 0;
    }
    return 1;
}

int32_t CEmblemList::Decode(int32_t kind, const uint8_t* data, size_t size)
{
    if (kind < 0 || kind >= KindCount)
        return 0;
    // Cleared before parsing, so a refused list is left empty.
    Textures[kind].clear();
    std::vector<std::string> names;
    if (!ReadFixedNameList(data, size, NameSize, names))
        return 0;
    for (const std::string& name : names)
    {
        auto texture = std::make_unique<CTexture>();
        texture->SetPath(TextureFolder(kind), name.c_str());
        Textures[kind].push_back(std::move(texture));
    }
    return 1;
}

int32_t CEmblemList::Free()
{
    for (auto& list : Textures)
        list.clear();
    // Always reports success.
    return 1;
}

int32_t CEmblemList::Count(int32_t kind) const
{
    // A kind outside 0..KindCount-1 counts as 0, which also makes Get return null for it.
    return kind >= 0 && kind < KindCount ? int32_t(Textures[kind].size()) : 0;
}

CTexture* CEmblemList::Get(int32_t kind, int32_t number) const
{
    // Number 1 is element 0 and number Count is the last element. For a list of 5, numbers 1..5
    // map to elements 0..4, and 0 or 6 give null.
    if (number < 1 || number > Count(kind))
        return nullptr;
    return Textures[kind][size_t(number - 1)].get();
}
