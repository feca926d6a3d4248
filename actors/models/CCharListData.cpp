/*
 * Loads a character part list: the ML2 magic, the mesh and texture name lists and the entries that
 * pair them, then makes the mesh and texture objects under the part's 3DC and DDS folders.
 * LoadPart builds the file name from race, sex, job group and part and goes through Load. Clear
 * undoes everything, and the destructor runs it.
 */
#include "actors/models/CCharListData.h"

#include <cstring>
#include <string>

#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "shell/GlobalDefine.h"

namespace
{

// The feature that decides whether a list takes a reference on each of its meshes and textures.
bool HoldsEverything()
{
    return FeatureDefined(Feature::CharacterSetsPerFaction);
}

} // namespace

const char* PartName(int32_t part)
{
    static const char* const kParts[6] = {"upper", "hand", "lower", "foot", "face", "hair"};
    if (part >= 0 && part <= 5)
        return kParts[part];
    // Part 255 names the helmet; any other value outside 0..5 gives null, which LoadPart treats as
    // nothing to load.
    return part == 255 ? "helmet" : nullptr;
}

CCharListData::~CCharListData()
{
    Clear();
}

int32_t CCharListData::Load(const char* folder, const char* name)
{
    // A loaded list answers 1 without reading, so loading another part into it needs Clear first.
    if (loaded)
        return 1;
    Clear();
    std::vector<uint8_t> bytes;
    const std::string file = std::string(folder ? folder : "") + "/" + (name ? name : "");
    if (SAFReadWholeFile(file.c_str(), bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size(), folder);
}

int32_t CCharListData::Decode(const uint8_t* data, size_t size, const char* folder)
{
    if (loaded)
        return 1;
    Clear();
    SByteReader in(data, size);
    char magic[4] = {};
    std::vector<std::string> meshNames, textureNames;
    int32_t n = 0;
    // The magic goes into a zeroed 4-byte buffer so strcmp finds a terminator after the three
    // bytes read.
    if (!in.Bytes(magic, 3) || std::strcmp(magic, "ML2") != 0 || !ReadListNames(in, meshNames) ||
        !ReadListNames(in, textureNames) || !in.Count(n, sizeof(PART_ENTRY)))
        return 0;
    std::vector<PART_ENTRY> read(n);
    for (PART_ENTRY& e : read)
        if (!in.I32(e.meshIndex) || !in.I32(e.textureIndex) || !in.I32(e.opaque))
            return 0;

    const std::string base(folder ? folder : "");
    const std::string meshFolder = base + "/3DC", textureFolder = base + "/DDS";
    // Set before the objects are made, so Clear releases exactly what MakeListObjects was told to
    // hold.
    m_holding = HoldsEverything();
    meshes = MakeListObjects<C3DCMesh>(meshNames, meshFolder, m_holding);
    textures = MakeListObjects<CTexture>(textureNames, textureFolder, m_holding);
    entries = std::move(read);
    meshCount = static_cast<int32_t>(meshes.size());
    textureCount = static_cast<int32_t>(textures.size());
    entryCount = n;
    loaded = 1;
    return 1;
}

int32_t CCharListData::LoadPart(int32_t race, int32_t sex, int32_t jobGroup, int32_t part)
{
    const char* folder = CharacterFolder(race);
    const char* partName = PartName(part);
    // An unknown race or part loads nothing and still answers 1; only a missing code is a failure.
    if (!folder || !partName)
        return 1;
    const char* code = CharacterCode(race, sex, jobGroup);
    if (!code)
        return 0;
    const std::string name = std::string(code) + "_" + partName + ".MLT";
    return Load(folder, name.c_str());
}

void CCharListData::Clear()
{
    for (auto& mesh : meshes)
    {
        // Meshes are freed in every case; the reference is released only when the list holds one.
        if (m_holding)
            mesh->Release();
        mesh->Free();
    }
    for (auto& texture : textures)
        if (m_holding)
            texture->Release();
    meshes.clear();
    textures.clear();
    entries.clear();
    meshCount = textureCount = entryCount = 0;
    loaded = 0;
    m_holding = false;
}
