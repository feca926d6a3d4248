/*
 * Reads an MO2 model list into CMonsterModel records and keeps the lists for monsters, NPCs,
 * card-game figures and each race's vehicles. Decode reads the record count and then each record
 * through ReadRecord, appending a model only once its record is whole. Each model copies the
 * list's kind, so kind must be set before Load, as LoadModelLists does. Models hold only names
 * here; their meshes, animations and sounds load through CMonsterModel::AddRef.
 */
#include "actors/models/CMonsterData.h"

#include <cstring>
#include <string>

#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"

CMonsterData MonsterModels;
CMonsterData NpcModels;
CMonsterData CardGameModels;
CMonsterData VehicleModels[4];

namespace
{

// The smallest record: skip length, alpha, 17 empty texts, meshCount, height, boneEffectCount.
constexpr uint64_t kMinRecordBytes = 4 + 1 + 17 * 4 + 4 + 4 + 4;

bool ReadText(SByteReader& in, std::string& text)
{
    return ReadListName(in, text) && IsUsableName(text);
}

bool ReadRecord(SByteReader& in, CMonsterModel& model)
{
    int32_t skip = 0;
    // The leading length lets a record carry bytes this reader skips; a negative length, or one
    // past the end, fails the reader.
    if (!in.I32(skip) || skip < 0 || !in.Take(static_cast<size_t>(skip)))
        return in.Fail();
    if (!in.Bytes(&model.alpha, 1))
        return false;
    for (std::string& name : model.animationNames)
        if (!ReadText(in, name))
            return false;
    for (std::string& name : model.soundNames)
        if (!ReadText(in, name))
            return false;
    for (std::string& name : model.effectNames)
        if (!ReadText(in, name))
            return false;
    int32_t meshes = 0;
    // At most ten mesh slots; a larger count fails instead of writing past meshNames and
    // textureNames.
    if (!in.I32(meshes) || meshes < 0 || meshes > kMonsterMeshSlots)
        return in.Fail();
    model.meshCount = meshes;
    for (int32_t i = 0; i < meshes; ++i)
        if (!ReadText(in, model.meshNames[i]) || !ReadText(in, model.textureNames[i]))
            return false;
    int32_t effects = 0;
    // Each bone effect is two 32-bit values, 8 bytes, the size the count is checked against.
    if (!in.F32(model.height) || !in.Count(effects, 8))
        return false;
    model.boneEffects.resize(effects);
    for (BONE_EFFECT& e : model.boneEffects)
        if (!in.I32(e.bone) || !in.I32(e.definition))
            return false;
    model.boneEffectCount = effects;
    return true;
}

} // namespace

int32_t CMonsterData::Load(const char* folder, const char* name)
{
    models.clear();
    count = 0;
    std::vector<uint8_t> bytes;
    const std::string file = std::string(folder ? folder : "") + "/" + (name ? name : "");
    if (SAFReadWholeFile(file.c_str(), bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size());
}

int32_t CMonsterData::Decode(const uint8_t* data, size_t size)
{
    models.clear();
    count = 0;
    SByteReader in(data, size);
    char magic[4] = {};
    int32_t n = 0;
    // The record count is checked against the 85-byte minimum record, so a count the bytes cannot
    // hold is refused before reserve.
    if (!in.Bytes(magic, 3) || std::strcmp(magic, "MO2") != 0 || !in.Count(n, kMinRecordBytes))
        return 0;
    models.reserve(n);
    for (int32_t i = 0; i < n; ++i)
    {
        auto model = std::make_unique<CMonsterModel>();
        model->index = static_cast<uint16_t>(i);
        model->kind = kind;
        if (!ReadRecord(in, *model))
            return 0;
        models.push_back(std::move(model));
        // count follows each whole record, so after a fault Model still reaches the models read
        // before it.
        count = i + 1;
    }
    return 1;
}

CMonsterModel* CMonsterData::Model(int32_t index) const
{
    // Bounded by count, which matches the models appended.
    return index >= 0 && index < count ? models[index].get() : nullptr;
}

int32_t LoadModelLists()
{
    // kind is set before each Load because Decode copies it into every model, where it picks the
    // folders and sound keys.
    MonsterModels.kind = 0;
    if (!MonsterModels.Load("data/Monster", "Monster.MON"))
        return 0;
    NpcModels.kind = 1;
    if (!NpcModels.Load("data/Npc", "Npc.MON"))
        return 0;
    static const char* const kVehicleFiles[4] = {"Vehicle_Hu_01.MON", "vehicle_El_01.MON",
                                                 "Vehicle_Vi_01.MON", "Vehicle_De_01.MON"};
    // The first list that fails stops the load, and lists read before it stay filled;
    // CardGameModels is not read here.
    for (int race = 0; race < 4; ++race)
    {
        VehicleModels[race].kind = 3;
        if (!VehicleModels[race].Load("data/Vehicle", kVehicleFiles[race]))
            return 0;
    }
    return 1;
}

void FreeModelLists()
{
    for (CMonsterData* list : {&MonsterModels, &NpcModels, &CardGameModels, &VehicleModels[0],
                               &VehicleModels[1], &VehicleModels[2], &VehicleModels[3]})
    {
        // Clearing the owners destroys each model, whose destructor joins any loader thread and
        // unloads its parts.
        list->models.clear();
        list->count = 0;
    }
}
