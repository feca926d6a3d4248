/*
 * Reads a cloth list file in three parts: file-name records naming cloth data files, a count of
 * cloth entries each carrying its pins, and file-name records naming static meshes. Decode parses
 * every part into locals and moves them into the object only after all reads succeed, so a failed
 * decode leaves the object released and empty. Both loaders return 1 at once while data is loaded,
 * so Release has to run before a different file can load.
 */
#include "actors/CClothListData.h"

#include <cstring>

#include "actors/CCharacterModelSets.h"
#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "shell/GlobalDefine.h"

namespace
{

constexpr size_t kRecordNameBytes = 128;

// A file-name record: 4 unused bytes and a 128-byte name. The name ends at its first zero or at
// byte 127, and is kept only when it is a plain file name.
bool ReadFileRecord(SByteReader& in, std::string& name)
{
    uint32_t unused = 0;
    char bytes[kRecordNameBytes];
    if (!in.U32(unused) || !in.Bytes(bytes, sizeof bytes))
        return false;
    // The length is capped at 127, so 128 bytes with no zero give a 127-character name.
    name.assign(bytes, strnlen(bytes, kRecordNameBytes - 1));
    return IsUsableName(name) || in.Fail();
}

bool ReadFileRecords(SByteReader& in, std::vector<std::string>& names)
{
    int32_t n = 0;
    if (!in.Count(n, CClothListData::FileRecordSize))
        return false;
    names.resize(size_t(n));
    for (std::string& name : names)
        if (!ReadFileRecord(in, name))
            return false;
    return true;
}

bool ReadPin(SByteReader& in, CLOTH_PIN& pin)
{
    uint8_t unused[3];
    // Each pin is a one-byte flag, three padding bytes, two 32-bit integers and three floats: 24
    // bytes in all.
    return in.Bytes(&pin.enabled, 1) && in.Bytes(unused, 3) && in.I32(pin.particle) && in.I32(pin.bone) &&
           in.Floats(pin.offset, 3);
}

bool ReadEntry(SByteReader& in, CLOTH_ENTRY& e)
{
    int32_t unused = 0;
    // The eleventh integer is read and dropped so the pins that follow start at the right
    // position.
    if (!in.I32(e.clothFile) || !in.I32(e.textureIndex) || !in.I32(e.clothType) || !in.I32(e.staticMesh) ||
        !in.I32(e.cols) || !in.I32(e.rows) || !in.I32(e.emblemCol) || !in.I32(e.emblemRow) ||
        !in.I32(e.emblemHalfCols) || !in.I32(e.emblemHalfRows) || !in.I32(unused))
        return false;
    for (CLOTH_PIN& pin : e.pins)
        if (!ReadPin(in, pin))
            return false;
    return true;
}

} // namespace

CClothListData::~CClothListData()
{
    Release();
}

int32_t CClothListData::LoadModel(const char* folder, const char* name)
{
    // Returns 1 without checking whether the folder and name match the file already loaded.
    if (loaded)
        return 1;
    Release();
    // A null folder or name becomes empty: a null folder with the name "a.bin" gives "/a.bin".
    const std::string file = std::string(folder ? folder : "") + "/" + (name ? name : "");
    std::vector<uint8_t> bytes;
    if (SAFReadWholeFile(file.c_str(), bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size(), folder);
}

int32_t CClothListData::Decode(const uint8_t* data, size_t size, const char* folder)
{
    if (loaded)
        return 1;
    Release();
    SByteReader in(data, size);
    std::vector<std::string> files, meshNames;
    std::vector<CLOTH_ENTRY> read;
    int32_t n = 0;
    if (!ReadFileRecords(in, files) || !in.Count(n, EntrySize))
        return 0;
    read.resize(size_t(n));
    for (CLOTH_ENTRY& e : read)
        if (!ReadEntry(in, e))
            return 0;
    if (!ReadFileRecords(in, meshNames))
        return 0;

    const std::string base(folder ? folder : "");
    const std::string meshFolder = base + "/3DC/Static";
    // The flag is kept on the object so that Release drops the extra mesh references only when
    // this decode added them.
    m_holding = FeatureDefined(Feature::CharacterSetsPerFaction);
    for (const std::string& name : meshNames)
    {
        auto mesh = std::make_unique<C3DCMesh>();
        mesh->SetPath(meshFolder.c_str(), name.c_str());
        if (m_holding)
            mesh->AddRefEx(1);
        staticMeshes.push_back(std::move(mesh));
    }
    // The full path is kept beside the record: it may not fit the record's 128 bytes.
    for (std::string& name : files)
        clothFiles.push_back(base + "/3DC/" + name);
    entries = std::move(read);
    clothFileCount = int32_t(clothFiles.size());
    entryCount = int32_t(entries.size());
    staticMeshCount = int32_t(staticMeshes.size());
    loaded = 1;
    return 1;
}

int32_t CClothListData::LoadCharacterCloth(int32_t race, int32_t sex, int32_t jobGroup, int32_t variant)
{
    const char* folder = CCharacterModelSets::ClothFolder(race);
    // A race with no cloth folder counts as success, with nothing loaded; an empty file name
    // returns 0.
    if (!folder)
        return 1;
    const std::string name =
        CCharacterModelSets::ClothFileName(CCharacterModelSets::SetCode(race, sex, jobGroup), variant + 1);
    if (name.empty())
        return 0;
    return LoadModel(folder, name.c_str());
}

void CClothListData::Release()
{
    for (auto& mesh : staticMeshes)
    {
        if (m_holding)
            mesh->Release();
        mesh->Free();
    }
    staticMeshes.clear();
    clothFiles.clear();
    entries.clear();
    // Zeroing the counts makes every getter return nullptr until the next successful decode.
    loaded = entryCount = clothFileCount = staticMeshCount = 0;
    m_holding = false;
}

const CLOTH_ENTRY* CClothListData::GetEntry(int32_t index) const
{
    // The bounds come from the counts, which Decode sets only after every read has succeeded.
    if (index < 0 || index >= entryCount)
        return nullptr;
    return &entries[size_t(index)];
}

const char* CClothListData::GetClothFileName(int32_t index) const
{
    if (index < 0 || index >= clothFileCount)
        return nullptr;
    return clothFiles[size_t(index)].c_str();
}

C3DCMesh* CClothListData::GetMesh(int32_t index) const
{
    if (index < 0 || index >= staticMeshCount)
        return nullptr;
    return staticMeshes[size_t(index)].get();
}
