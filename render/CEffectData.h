#pragma once

// An effect list (.EFT): the effect models and textures it needs, its particle-system
// definitions and its sequences (which definitions start together, each after its delay). The
// program keeps a table of 250 lists, EffectTable, addressed by row; a row is loaded when its
// file name is given or on first use, and must stay loaded while systems made from it live.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/CParticleData.h"

class CEffectModel;
class CParticleSystem;
class CTexture;

struct EffectSequenceEntry
{
    int32_t definition;
    float delay; // seconds
};

class CEffectData
{
public:
    static constexpr size_t NameCapacity = 260;
    // Blend indices select the factors index + 1, ZERO (0) to BOTHINVSRCALPHA (12).
    static constexpr int32_t MaxBlendIndex = 12;

    CEffectData() = default;
    virtual ~CEffectData();
    CEffectData(const CEffectData&) = delete;
    CEffectData& operator=(const CEffectData&) = delete;

    // Path = dir/name, then Load.
    bool LoadFile(const char* dir, const char* name);
    // Reads Path. A file that cannot be opened leaves the row empty and succeeds; a file that is
    // not a well-formed effect list is refused and leaves the row empty.
    bool Load();
    // The same over the file's bytes.
    bool LoadFromMemory(const uint8_t* data, size_t size);
    // A new system from definition `index` (loading the row first when it is not loaded), or null.
    // A loaded row is never reloaded here: callers walk its sequences while they create systems.
    std::unique_ptr<CParticleSystem> CreateParticleSystem(int32_t index);
    // Releases the models and textures and frees everything the list holds; Path stays.
    void Free();
    // Drops the list's references in the two caches, leaving the arrays in place.
    void ReleaseResources();
    static void CopyDefinition(CParticleSystem& system, const CParticleData& definition);

    int32_t ModelCount = 0;
    int32_t TextureCount = 0;
    // Set by a successful read, cleared by Free. A list may load with sequences but without
    // definitions, so DefinitionCount alone cannot tell a loaded row from an empty one.
    bool Loaded = false;
    int32_t DefinitionCount = 0;
    int32_t SequenceCount = 0;
    std::vector<int32_t> SequenceLengths;
    std::vector<CEffectModel*> Models; // references held in TheEffectModelList (null: did not load)
    std::vector<CTexture*> Textures;   // references held in TheTextureList (null: did not load)
    std::vector<std::unique_ptr<CParticleData>> Definitions;
    std::vector<std::vector<EffectSequenceEntry>> Sequences;
    char Path[NameCapacity] = {};

private:
    // One warning per load for the sequence entries whose definition the list lacks.
    void ReportMissingDefinitions() const;
};

constexpr int32_t EffectTableRows = 250;
extern CEffectData EffectTable[EffectTableRows];

// The pairs of entry `entry` of table row `row`, loading the row on first use; an entry beyond
// the row's last is the last. Null for a row outside the table or a row without entries.
const std::vector<EffectSequenceEntry>* EffectRowEntry(int32_t row, int32_t entry);
