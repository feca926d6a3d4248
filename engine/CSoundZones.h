#pragma once

#include "platform/sound/Sound.h"

#include <cstdint>
#include <vector>

class CSoundManager;
class SFile;
class SSoundBuffer;

// The sounds of a map: music zones that choose the field music, ambience boxes that play a random
// ambience sound every five seconds near the listener, and looping emitters heard within twenty
// times their radius. Main thread only.
class CSoundZones
{
public:
    struct MusicZone
    {
        SoundVec minimum;
        SoundVec maximum;
        float angle;
        int32_t musicIndex;
        int32_t tacticsLoop;
    };
    static constexpr int32_t kBoxSlots = 4;
    struct AmbienceBox
    {
        SoundVec minimum;
        SoundVec maximum;
        int32_t count; // 0..4 after loading
        int32_t indices[kBoxSlots];
    };
    struct Emitter
    {
        SoundVec position;
        float radius;
        SSoundBuffer* copy;
        int32_t index;
    };
    static constexpr int32_t kNameSize = 256;
    // Counts beyond these are refused as broken data.
    static constexpr int32_t kMaxNames = 4096;
    static constexpr int32_t kMaxRecords = 65536;

    explicit CSoundZones(CSoundManager* manager = nullptr) : m_manager(manager) {}
    ~CSoundZones();
    CSoundZones(const CSoundZones&) = delete;
    CSoundZones& operator=(const CSoundZones&) = delete;

    void SetManager(CSoundManager* manager) { m_manager = manager; }
    // Reads the sound section of a world file from the file's current position.
    bool Load(SFile& file);
    void Update(int32_t elapsedMs, const SoundVec& position);
    void Clear();

    bool PlayZoneMusic(int32_t musicIndex, bool tacticsLoop);
    SSoundBuffer* AcquireAmbience(int32_t index);
    SSoundBuffer* AcquireLoop(int32_t index);

    void UpdateMusicZones(const SoundVec& p);
    void UpdateRandomAmbience(int32_t elapsedMs, const SoundVec& p);
    void UpdateEmitters(const SoundVec& p);

    const std::vector<MusicZone>& MusicZones() const { return m_musicZones; }
    const std::vector<AmbienceBox>& AmbienceBoxes() const { return m_ambienceBoxes; }
    const std::vector<Emitter>& Emitters() const { return m_emitters; }
    int32_t GetMusicNameCount() const { return static_cast<int32_t>(m_musicNames.size()); }
    int32_t GetAmbienceNameCount() const { return static_cast<int32_t>(m_ambienceNames.size()); }
    const char* GetMusicName(int32_t i) const { return m_musicNames[i].name; }
    const char* GetAmbienceName(int32_t i) const { return m_ambienceNames[i].name; }
    const MusicZone* GetCurrentMusicZone() const { return m_currentMusicZone; }
    SSoundBuffer* GetRandomAmbienceCopy() const { return m_randomCopy; }

    static bool ZoneContains(const MusicZone& zone, const SoundVec& p);

private:
    struct Name
    {
        char name[kNameSize];
    };

    std::vector<MusicZone> m_musicZones;
    std::vector<AmbienceBox> m_ambienceBoxes;
    std::vector<Emitter> m_emitters;
    std::vector<Name> m_musicNames;
    std::vector<Name> m_ambienceNames;
    const MusicZone* m_currentMusicZone = nullptr;
    SoundVec m_randomOffset = {0, 0, 0};
    SSoundBuffer* m_randomCopy = nullptr;
    int32_t m_randomTimer = 0;
    CSoundManager* m_manager;
};

// The sounds of the current map, bound to TheSoundManager: made by CreateSoundZones after the
// manager and deleted by DestroySoundZones before it; null outside.
extern CSoundZones* TheSoundZones;
void CreateSoundZones();
void DestroySoundZones();
