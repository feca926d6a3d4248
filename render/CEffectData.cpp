/*
 * Turns effect-list bytes into a CEffectData row and makes particle systems from it.
 * LoadFromMemory reads the header, then the model and texture names (each acquired from
 * TheEffectModelList or TheTextureList), then the definitions through ReadDefinition, then the
 * sequences. A failed read after that ends in Free, which gives back every cache reference already
 * taken. Loaded is set only when a read succeeds, and CreateParticleSystem and EffectRowEntry test
 * it before loading a row lazily. A created system shares the row's model pointer, so the row must
 * outlive it.
 */
#include "render/CEffectData.h"

#include <cstdio>
#include <cstring>

#include "corelibs/tqcommon/tqLogger.h"
#include "render/CEffectModel.h"
#include "render/CEffectModelList.h"
#include "render/CParticleSystem.h"
#include "render/CTexture.h"
#include "render/EffectFileReader.h"

namespace
{
const char kModelFolder[] = "data/Effect/3DE";
const char kTextureFolder[] = "data/Effect/DDS";
// The smallest definition record: an empty name, the fixed fields, empty lists.
constexpr uint64_t kMinDefinitionSize = 4 + 176 + 4 + 4 + 4 + 16 + 4;
constexpr uint64_t kMinNameSize = 5; // a length and the terminator

// The accepted range is 0 to 12 inclusive, 13 indices; -1 or 13 makes ReadDefinition refuse the
// record.
bool ValidBlend(int32_t index)
{
    return index >= 0 && index <= CEffectData::MaxBlendIndex;
}

// Reads one definition record; false for a record the list must be refused for.
bool ReadDefinition(EffectFileReader& r, CParticleData& d)
{
    r.SkipString();
    d.JitterX = r.I32();
    d.JitterY = r.I32();
    d.JitterZ = r.I32();
    d.Loop = r.I32();
    d.DestBlend = r.I32();
    d.MotionType = r.I32();
    d.SrcBlend = r.I32();
    d.AnimLoop = r.I32();
    d.ModelIndex = r.I32();
    d.ModelIsEmitter = r.I32();
    d.FrameInterval = r.F32();
    d.EmitRateMax = r.F32();
    d.LifeMax = r.F32();
    d.EmitRateMin = r.F32();
    d.LifeMin = r.F32();
    d.EmitTime = r.F32();
    d.OrbitSpeed = r.F32();
    d.Reserved = r.I32();
    r.Vec3(d.SpawnBox);
    r.Vec3(d.Gravity);
    r.Vec3(d.Origin);
    r.Vec3(d.VelocityMin);
    r.Vec3(d.VelocityMax);
    d.BillboardMode = r.I32();
    d.GravityOn = r.I32();
    d.AttractorOn = r.I32();
    r.Vec3(d.AttractorPoint);
    d.AttractorStrength = r.F32();
    d.RandomSpin = r.I32();
    d.SpinOn = r.I32();
    d.SpinSpeed = r.F32();
    d.SpinAxis = r.I32();
    // The blend indices are checked before any key list is read, so a bad record stops the parse
    // without allocating its lists.
    if (r.Failed() || !ValidBlend(d.SrcBlend) || !ValidBlend(d.DestBlend))
        return false;
    // Each argument to Count is the fewest bytes one element takes: a colour key is four colour
    // floats plus a time (20), a value key two floats (8), a size key three (12), a frame index
    // one int (4).
    for (uint32_t n = r.Count(20); n > 0; --n)
    {
        ParticleColourKey k;
        for (float& c : k.colour)
            c = r.F32();
        k.time = r.F32();
        d.ColourKeys.push_back(k);
    }
    for (uint32_t n = r.Count(8); n > 0; --n)
    {
        ParticleValueKey k;
        k.value = r.F32();
        k.time = r.F32();
        d.VelocityScaleKeys.push_back(k);
    }
    for (uint32_t n = r.Count(12); n > 0; --n)
    {
        ParticleSizeKey k;
        k.minimum = r.F32();
        k.maximum = r.F32();
        k.time = r.F32();
        d.SizeKeys.push_back(k);
    }
    d.MirrorTexture = r.I32();
    d.AngleAxis = r.I32();
    d.AngleMin = r.I32();
    d.AngleMax = r.I32();
    for (uint32_t n = r.Count(4); n > 0; --n)
        d.Frames.push_back(r.I32());
    return !r.Failed();
}
} // namespace

CEffectData::~CEffectData()
{
    Free();
}

bool CEffectData::LoadFile(const char* dir, const char* name)
{
    std::snprintf(Path, sizeof(Path), "%s/%s", dir ? dir : "", name ? name : "");
    return Load();
}

bool CEffectData::Load()
{
    Free();
    std::vector<uint8_t> bytes;
    if (!ReadEffectFile(Path, bytes))
        return true;
    return LoadFromMemory(bytes.data(), bytes.size());
}

bool CEffectData::LoadFromMemory(const uint8_t* data, size_t size)
{
    Free();
    EffectFileReader r(data, size);
    // Four zeroed bytes receive three, so magic[3] stays the terminator strcmp needs.
    char magic[4] = {};
    r.Bytes(magic, 3);
    if (r.Failed() || std::strcmp(magic, "EFT") != 0)
        return false;

    char name[NameCapacity];
    // A name that is not a plain file name still takes a slot, as null, so later entries keep the
    // positions that ModelIndex values count; the loop stops at the first name String cannot read.
    ModelCount = int32_t(r.Count(kMinNameSize));
    for (int32_t i = 0; i < ModelCount && r.String(name, sizeof(name)); ++i)
        Models.push_back(IsPlainFileName(name) ? TheEffectModelList.Acquire(kModelFolder, name) : nullptr);
    TextureCount = int32_t(r.Count(kMinNameSize));
    for (int32_t i = 0; i < TextureCount && r.String(name, sizeof(name)); ++i)
        Textures.push_back(IsPlainFileName(name) ? TheTextureList.Acquire(kTextureFolder, name) : nullptr);
    // Counts stay those of the arrays, so a refusal below releases exactly what was taken.
    ModelCount = int32_t(Models.size());
    TextureCount = int32_t(Textures.size());

    // A definition takes at least 212 bytes: a 4-byte empty name, 176 bytes of fixed fields, three
    // 4-byte list counts, 16 bytes of mirror and angle fields and the frame count.
    uint32_t definitions = r.Count(kMinDefinitionSize);
    for (uint32_t i = 0; i < definitions && !r.Failed(); ++i)
    {
        auto d = std::make_unique<CParticleData>();
        if (!ReadDefinition(r, *d))
        {
            // Marking the reader failed makes the sequence loop skip and the check below refuse
            // the whole list.
            r.Fail();
            break;
        }
        Definitions.push_back(std::move(d));
    }

    uint32_t sequences = r.Count(8);
    for (uint32_t i = 0; i < sequences && !r.Failed(); ++i)
    {
        r.SkipString();
        uint32_t entries = r.Count(8);
        // The vector is sized before its pairs are read; a short read is caught by the failure
        // check after the loop.
        std::vector<EffectSequenceEntry> seq(entries);
        for (EffectSequenceEntry& e : seq)
        {
            e.definition = r.I32();
            e.delay = r.F32();
        }
        SequenceLengths.push_back(int32_t(entries));
        Sequences.push_back(std::move(seq));
    }
    if (r.Failed())
    {
        // Free releases the references acquired above, so a refused list leaves the caches as they
        // were.
        Free();
        return false;
    }
    DefinitionCount = int32_t(Definitions.size());
    SequenceCount = int32_t(Sequences.size());
    Loaded = true;
    ReportMissingDefinitions();
    return true;
}

void CEffectData::ReportMissingDefinitions() const
{
    // An entry counts when its index is outside 0 to DefinitionCount - 1; with 4 definitions,
    // entries naming 4 or -1 each add one.
    int32_t missing = 0;
    for (const std::vector<EffectSequenceEntry>& sequence : Sequences)
        for (const EffectSequenceEntry& e : sequence)
            if (e.definition < 0 || e.definition >= DefinitionCount)
                ++missing;
    if (missing > 0)
        DefaultLogger.PrintReport(TQLOG_WARN, "CEffectData::Load", __FILE__, __LINE__,
                                  "effect list [%s]: %d sequence entries name a definition beyond its %d; "
                                  "they start nothing",
                                  Path, missing, DefinitionCount);
}

std::unique_ptr<CParticleSystem> CEffectData::CreateParticleSystem(int32_t index)
{
    // A row whose file was missing tries again at every call.
    if (!Loaded)
        Load();
    // After a failed or empty load DefinitionCount is 0, so every index gives null here.
    if (index < 0 || index >= DefinitionCount)
        return nullptr;
    auto system = std::make_unique<CParticleSystem>();
    const CParticleData& d = *Definitions[size_t(index)];
    CopyDefinition(*system, d);
    // A ModelIndex outside the array, -1 for instance, leaves the system's Model as constructed;
    // an in-range slot may still be null when its name was refused or its load failed.
    if (d.ModelIndex >= 0 && d.ModelIndex < ModelCount)
        system->Model = Models[size_t(d.ModelIndex)];
    return system;
}

void CEffectData::CopyDefinition(CParticleSystem& system, const CParticleData& definition)
{
    system.CopyFileFields(definition);
}

void CEffectData::ReleaseResources()
{
    // Entries are cleared as they are released, so a later Free releases nothing twice.
    for (CEffectModel*& m : Models)
    {
        // Release returns at once on a null pointer, so slots left null by a refused name pass
        // through.
        TheEffectModelList.Release(m);
        m = nullptr;
    }
    for (CTexture*& t : Textures)
    {
        TheTextureList.Release(t);
        t = nullptr;
    }
}

void CEffectData::Free()
{
    // Path is not touched, so a later Load re-reads the same file.
    Loaded = false;
    ReleaseResources();
    Models.clear();
    ModelCount = 0;
    Textures.clear();
    TextureCount = 0;
    Definitions.clear();
    DefinitionCount = 0;
    Sequences.clear();
    SequenceLengths.clear();
    SequenceCount = 0;
}

const std::vector<EffectSequenceEntry>* EffectRowEntry(int32_t row, int32_t entry)
{
    if (row < 0 || row >= EffectTableRows)
        return nullptr;
    CEffectData& data = EffectTable[row];
    if (!data.Loaded)
        data.Load();
    // Indices past the end clamp to the last: with 3 sequences, entry 7 becomes 2; with none,
    // entry becomes -1 and the next test returns null.
    if (entry > data.SequenceCount - 1)
        entry = data.SequenceCount - 1;
    if (entry < 0 || static_cast<size_t>(entry) >= data.Sequences.size())
        return nullptr;
    return &data.Sequences[static_cast<size_t>(entry)];
}
