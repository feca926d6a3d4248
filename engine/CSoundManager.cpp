/*
 * Drives music and sound effects through one manager with five music slots (field, screen, event,
 * ambience, weather), named positional effects and effects preloaded under a (type, id) key. Each
 * slot has a current stream and a fading one. Most Play calls start a slot only when both halves
 * are empty; if music is still playing they move it to the fading half and return false, so the
 * caller has to ask again once the fade ends. Update runs once per frame: it times out battle
 * music, frees streams that have finished, lowers fading volumes until those streams are freed,
 * advances the effect sounds and commits the listener. Init has to succeed before anything plays,
 * and FreeAllMusic (also run by the destructor) releases everything, the device included.
 */
#include "engine/CSoundManager.h"

#include "platform/sys/Clock.h"
#include "platform/sys/CrtRand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// A link-time seam for the tests (tests/kit/ProgramTaps.cpp defines it; no program library does, so
// in the program it is null): sees every effect asked for that is in hearing range, before its file
// is looked up.
void SoundRequestTap(const SoundRequest& request) __attribute__((weak));

namespace
{

constexpr const char* kMusicFolder = "data/sound/music";
// A range exactly equal to this loads a named sound flat and without looping; keyed sounds with a
// range at or above it skip the hearing check.
constexpr float kFlatRange = 1000.0f;
// Keyed sounds farther than this from the camera eye are dropped, and every played copy gets it as
// its far distance.
constexpr float kHearingDistance = 30.0f;
// The equip slot an item type has to map to before its weapon sounds are preloaded.
constexpr int32_t kWeaponSlot = 5;

float Distance(const SoundVec& a, const SoundVec& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// ASCII case-insensitive equality of whole strings: "Rain.WAV" matches "rain.wav", but "rain" does
// not match "rain.wav" because the final check needs both strings to end at the same place.
bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
    {
        char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb)
            return false;
    }
    return *a == *b;
}

// Null and empty both mean no file.
bool HasFile(const char* file)
{
    return file && file[0];
}

// A weapon sound family: its number (the id of its keyed sounds and the index into the weapon
// flags), up to three item types using it (0 pads the list) and the stem of its file names.
struct WeaponFamily
{
    int32_t family;
    int32_t itemTypes[3];
    const char* stem;
};

constexpr WeaponFamily kWeaponFamilies[] = {
    {1, {1, 45, 0}, "swordone"},   {2, {2, 46, 0}, "swordtwo"},   {3, {3, 47, 0}, "axeone"},
    {4, {4, 48, 0}, "axetwo"},     {5, {5, 49, 50}, "twin"},      {6, {6, 51, 52}, "spear"},
    {7, {7, 53, 54}, "weaponone"}, {8, {8, 55, 56}, "weapontwo"}, {9, {9, 57, 0}, "daggerbk"},
    {10, {10, 58, 0}, "dagger"},   {11, {11, 59, 0}, "javelin"},  {12, {12, 60, 61}, "staff"},
    {13, {13, 62, 63}, "bow"},     {14, {14, 64, 0}, "crobow"},   {15, {15, 65, 0}, "knuckle"},
};

} // namespace

// Linear search of the cache that ignores letter case; a null name finds nothing.
SSound* SoundCache::Find(const char* file) const
{
    if (!file)
        return nullptr;
    for (const std::unique_ptr<SSound>& s : sounds)
        if (SameName(s->GetName(), file))
            return s.get();
    return nullptr;
}

CSoundManager::CSoundManager()
{
    m_ambience.folder = "data/sound/back";
    m_keyedFolder.folder = "data/sound";
    m_named.folder = "data/sound";
}

CSoundManager::~CSoundManager()
{
    FreeAllMusic();
}

bool CSoundManager::Init(void* window)
{
    if (!GetSoundDevice().Create(window, kSoundLevelPriority))
        return false;
    if (!m_listener.Set(GetSoundDevice().CreateListener()))
        return false;
    m_listener.SetDistanceFactor(1.0f);
    m_listener.SetDopplerFactor(0.1f);
    m_listener.SetRolloffFactor(2.0f);
    return true;
}

void CSoundManager::SetListener(const SoundVec& position, const SoundVec& front, const SoundVec& top)
{
    m_listenerPosition = position;
    m_listener.SetPosition(position);
    m_listener.SetOrientation(front, top);
}

// Values from -4999 up to the maximum are returned unchanged.
int32_t CSoundManager::ClampVolume(int32_t v)
{
    // Nothing is ever louder than full volume; -5000 and below is silence.
    if (v > SoundVolumeMax)
        v = SoundVolumeMax;
    if (v < -4999)
        v = SoundVolumeMin;
    return v;
}

void CSoundManager::SetBgmVolume(int32_t v)
{
    m_musicVolume = ClampVolume(v);
    // Only the three music slots follow the music volume; ambience and weather follow the world
    // volume.
    for (int slot : {FieldSlot, ScreenSlot, EventSlot})
        if (m_slots[slot].current)
            m_slots[slot].current->SetVolume(m_musicVolume);
}

void CSoundManager::SetEffectVolume(int32_t v)
{
    m_effectVolume = ClampVolume(v);
}

void CSoundManager::SetWorldVolume(int32_t v)
{
    m_worldVolume = ClampVolume(v);
    // Setting the world volume also restarts an ambience stream that has stopped.
    if (SMusic* ambience = m_slots[AmbienceSlot].current.get())
    {
        if (!ambience->IsPlaying())
            ambience->Play();
        ambience->SetVolume(m_worldVolume);
    }
    if (SMusic* weather = m_slots[WeatherSlot].current.get())
        weather->SetVolume(m_worldVolume);
}

// Names whose stream could not be created are remembered, so each such file is tried only once per
// manager; a null name is stored as the empty string.
std::unique_ptr<SMusic> CSoundManager::OpenMusic(const char* file)
{
    const std::string name = file ? file : "";
    if (m_unplayableMusic.count(name))
        return nullptr;
    std::unique_ptr<SMusic> music = SMusic::CreateStream(kMusicFolder, file);
    if (!music)
        m_unplayableMusic.insert(name);
    return music;
}

// The stream's worker is stopped before the stream object is destroyed.
void CSoundManager::FreeStream(std::unique_ptr<SMusic>& stream)
{
    if (stream)
    {
        stream->StopWorker();
        stream.reset();
    }
}

// Returns true when the slot has nothing playing or when a fade was started. It returns false when
// a fade is already running in the slot, and the current stream then keeps playing.
bool CSoundManager::FadeSlot(int slot)
{
    Slot& s = m_slots[slot];
    if (!s.current)
        return true;
    if (s.fading)
        return false;
    s.fading = std::move(s.current);
    s.fadeLeft = kFadeMs;
    return true;
}

bool CSoundManager::StartSlot(int slot, const char* file, bool loop)
{
    std::unique_ptr<SMusic> music = OpenMusic(file);
    if (!music)
        return false;
    music->SetLoop(loop);
    // Weather starts silent at -5000, and UpdateWeatherVolume then raises it toward the world
    // volume.
    int32_t volume = m_musicVolume;
    if (slot == AmbienceSlot)
        volume = m_worldVolume;
    else if (slot == WeatherSlot)
        volume = -5000;
    music->SetVolume(volume);
    music->Play();
    m_slots[slot].current = std::move(music);
    return true;
}

// Loops only when the caller asks for it and the world reports a looping tactics zone; the second
// parameter is ignored. A missing file with a free slot counts as success.
bool CSoundManager::PlayFieldMusic(const char* file, int32_t, bool tacticsLoop)
{
    bool loop = tacticsLoop && m_world->IsInLoopingTacticsZone();
    Slot& s = m_slots[FieldSlot];
    if (s.current)
    {
        FadeSlot(FieldSlot);
        return false;
    }
    if (s.fading)
        return false;
    if (!HasFile(file))
        return true;
    return StartSlot(FieldSlot, file, loop);
}

bool CSoundManager::PlayMusic(const char* file, bool loop)
{
    Slot& s = m_slots[ScreenSlot];
    if (s.current)
    {
        FadeSlot(ScreenSlot);
        return false;
    }
    if (s.fading)
        return false;
    // Screen music also waits while field or event music plays or fades, and after FadeOutAllMusic
    // until StopAllMusic clears the flag.
    if (m_fadeAll || m_slots[FieldSlot].current || m_slots[FieldSlot].fading || m_slots[EventSlot].current ||
        m_slots[EventSlot].fading)
        return false;
    if (!HasFile(file))
        return true;
    return StartSlot(ScreenSlot, file, loop);
}

const char* CSoundManager::PickBattleMusic()
{
    // Rand() % 3 of 0 gives the first track, 1 the second and 2 the third.
    switch (platform::Rand() % 3)
    {
    case 1:
        return "bgm_battle02.wav";
    case 2:
        return "bgm_battle03.wav";
    default:
        return "bgm_battle01.wav";
    }
}

bool CSoundManager::PlayBattleMusic()
{
    // The time is recorded even when the request is refused. Update fades the screen music once
    // kBattleTimeoutMs has passed since the latest call, provided the flag below is set.
    m_battleMusicTime = platform::GetTickCount();
    if (m_slots[EventSlot].current || m_slots[ScreenSlot].current)
        return false;
    PlayMusic(PickBattleMusic(), false);
    m_battleMusicFlag = 1;
    return true;
}

bool CSoundManager::PlayEventMusic(const char* file, bool loop)
{
    if (m_slots[EventSlot].current || m_slots[EventSlot].fading)
        return false;
    return StartSlot(EventSlot, file, loop);
}

// Returns true only when battle music was started in the event slot, or when there is no battle
// and the event slot is idle. A running duel freezes everything, and with danger detection off the
// event slot only fades.
bool CSoundManager::UpdateBattleMusic(bool inBattle)
{
    if (m_world->IsDuelRunning())
        return false;
    if (!m_dangerDetect)
    {
        FadeSlot(EventSlot);
        return false;
    }
    if (m_fadeAll)
        return false;
    if (inBattle)
    {
        if (m_slots[FieldSlot].current)
        {
            FadeSlot(FieldSlot);
            return false;
        }
        if (m_slots[ScreenSlot].current)
        {
            FadeSlot(ScreenSlot);
            return false;
        }
        if (m_slots[EventSlot].current || m_slots[EventSlot].fading)
            return false;
        return StartSlot(EventSlot, PickBattleMusic(), true);
    }
    if (m_slots[EventSlot].current)
    {
        FadeSlot(EventSlot);
        return false;
    }
    return !m_slots[EventSlot].fading;
}

bool CSoundManager::PlayWeatherSound(const char* file)
{
    if (m_slots[WeatherSlot].current || m_fadeAll)
        return false;
    if (!HasFile(file))
        return true;
    return StartSlot(WeatherSlot, file, true);
}

// Replaces the ambience at once, without a fade. A file that cannot be opened leaves the slot
// empty and still returns true.
bool CSoundManager::PlayAmbience(const char* file)
{
    Slot& s = m_slots[AmbienceSlot];
    FreeStream(s.current);
    if (std::unique_ptr<SMusic> music = OpenMusic(file))
    {
        music->SetLoop(true);
        music->Play();
        music->SetVolume(m_worldVolume);
        s.current = std::move(music);
    }
    return true;
}

void CSoundManager::FadeOutAllMusic()
{
    m_fadeAll = 1;
    for (int slot = 0; slot < SlotCount; ++slot)
        FadeSlot(slot);
}

// Frees only the fading halves, so current streams keep playing; it also lifts the hold that
// FadeOutAllMusic set.
void CSoundManager::StopAllMusic()
{
    for (Slot& s : m_slots)
    {
        FreeStream(s.fading);
        s.fadeLeft = 0;
    }
    m_fadeAll = 0;
}

// Raises the weather volume by 1000 per second up to the world volume. A 0.016 s frame adds 16,
// and going from -5000 to a world volume of 0 takes 5 seconds.
void CSoundManager::UpdateWeatherVolume(float frameSeconds)
{
    SMusic* weather = m_slots[WeatherSlot].current.get();
    if (!weather)
        return;
    int32_t v = weather->GetVolume();
    if (v < m_worldVolume)
        v += static_cast<int32_t>(frameSeconds * 1000.0f);
    if (v > m_worldVolume)
        v = m_worldVolume;
    weather->SetVolume(v);
}

// A copy is audible from distance 5 out to kHearingDistance and plays at the effect volume.
void CSoundManager::PlayEffectCopy(SSoundBuffer* copy, const SoundVec& position)
{
    copy->SetPosition(position);
    copy->SetDistances(5.0f, kHearingDistance);
    copy->SetVolume(m_effectVolume);
    copy->Play();
    copy->AddToPlaying();
}

// Named sounds are loaded on first request and cached in m_named; Update drops those whose Update
// returns false.
bool CSoundManager::PlaySound3D(const char* file, const SoundVec& position, float range, bool loop)
{
    if (SoundRequestTap)
        SoundRequestTap(SoundRequest{-1, -1, file, position, range});
    if (!HasFile(file))
        return false;
    SSound* sound = m_named.Find(file);
    if (!sound)
    {
        auto made = std::make_unique<SSound>();
        bool flat = range == kFlatRange;
        if (!made->Load(m_named.folder.c_str(), file, flat ? false : loop, flat))
            return false;
        sound = made.get();
        m_named.sounds.push_back(std::move(made));
    }
    SSoundBuffer* copy = sound->AcquireInstance();
    if (!copy)
        return false;
    PlayEffectCopy(copy, position);
    return true;
}

SSound* CSoundManager::FindKeyedSound(int32_t type, int32_t id)
{
    std::lock_guard<std::mutex> g(m_keyedLock);
    auto it = m_keyed.find(Key(type, id));
    return it == m_keyed.end() ? nullptr : it->second.get();
}

void CSoundManager::PlayKeyedSound(int32_t type, int32_t id, const SoundVec& position, float range)
{
    if (range < kFlatRange)
    {
        // The eye starts as the listener position, which remains if GetCameraEye writes nothing.
        SoundVec eye = m_listenerPosition;
        m_world->GetCameraEye(eye);
        if (Distance(eye, position) > kHearingDistance)
            return;
    }
    if (SoundRequestTap)
        SoundRequestTap(SoundRequest{type, id, nullptr, position, range});
    // Keyed sounds are removed only on this thread, so the sound stays valid after the lookup.
    SSound* sound = FindKeyedSound(type, id);
    if (!sound)
        return;
    // When the sound has no idle copy, the request is dropped.
    SSoundBuffer* copy = sound->TakeIdleInstance();
    if (!copy)
        return;
    PlayEffectCopy(copy, position);
}

bool CSoundManager::PreloadKeyedSound(int32_t type, int32_t id, const char* file, int32_t count, bool flat)
{
    if (!HasFile(file))
        return false;
    // Memory class 0 caps requests of five or more copies at three, so the weapon and mount sounds
    // get three each.
    if (count >= 5 && m_memoryClass == 0)
        count = 3;
    std::lock_guard<std::mutex> g(m_keyedLock);
    uint32_t key = Key(type, id);
    // A key that is already loaded is refused, and the first load stays.
    if (m_keyed.count(key))
        return false;
    auto sound = std::make_unique<SSound>();
    if (!sound->LoadCopies(m_keyedFolder.folder.c_str(), file, count, false, flat))
        return false;
    m_keyed.emplace(key, std::move(sound));
    return true;
}

bool CSoundManager::UnloadKeyedSound(int32_t type, int32_t id)
{
    std::lock_guard<std::mutex> g(m_keyedLock);
    m_keyed.erase(Key(type, id));
    return true;
}

// For the first family listing the item type, loads attack files as keys 10 to 12 and hit files as
// 13 to 15 (family 14 has none). For family 1 these are ch_att_swordone001.wav to 003 under
// (10,1), (11,1) and (12,1). Item type 0 never matches.
void CSoundManager::PreloadWeaponSounds(int32_t itemType)
{
    if (m_world->GetEquipSlotForItemType(itemType) != kWeaponSlot)
        return;
    for (const WeaponFamily& f : kWeaponFamilies)
    {
        if (std::find(std::begin(f.itemTypes), std::end(f.itemTypes), itemType) == std::end(f.itemTypes) ||
            itemType == 0)
            continue;
        if (m_weaponSoundFlags[f.family])
            return;
        char file[64];
        for (int i = 1; i <= 3; ++i)
        {
            std::snprintf(file, sizeof(file), "ch_att_%s%03d.wav", f.stem, i);
            PreloadKeyedSound(9 + i, f.family, file, 5, false);
        }
        if (f.family != 14)
        {
            for (int i = 1; i <= 3; ++i)
            {
                std::snprintf(file, sizeof(file), "ch_hit_%s%03d.wav", f.stem, i);
                PreloadKeyedSound(12 + i, f.family, file, 5, false);
            }
        }
        m_weaponSoundFlags[f.family] = 1;
        return;
    }
}

// Loads 12 files: four grounds with three variants each. For kind 0 and i = 4 the file is
// run_horse_gr02.wav under key (40, 4).
void CSoundManager::PreloadMountSounds(int32_t mountKind)
{
    if (mountKind < 0 || mountKind > 3 || m_mountSoundFlags[mountKind])
        return;
    static const char* const kStems[4] = {"horse", "puma", "puma", "baslk"};
    static const char* const kGrounds[4] = {"ea", "gr", "st", "wa"};
    char file[64];
    for (int i = 0; i < 12; ++i)
    {
        std::snprintf(file, sizeof(file), "run_%s_%s%02d.wav", kStems[mountKind], kGrounds[i / 3], i % 3 + 1);
        PreloadKeyedSound(40 + mountKind, i, file, 5, false);
    }
    m_mountSoundFlags[mountKind] = 1;
}

SSoundBuffer* CSoundManager::AcquireAmbientSound(const char* file, bool loop)
{
    if (!HasFile(file))
        return nullptr;
    SSound* sound = m_ambience.Find(file);
    if (!sound)
    {
        auto made = std::make_unique<SSound>();
        if (!made->Load(m_ambience.folder.c_str(), file, loop, false))
            return nullptr;
        sound = made.get();
        m_ambience.sounds.push_back(std::move(made));
    }
    return sound->AcquireInstance();
}

void CSoundManager::Update(int32_t elapsedMs)
{
    Slot& screen = m_slots[ScreenSlot];
    // The unsigned difference keeps the elapsed time right across a tick-counter wraparound.
    if (static_cast<uint32_t>(platform::GetTickCount() - m_battleMusicTime) >
            static_cast<uint32_t>(kBattleTimeoutMs) &&
        m_battleMusicFlag && screen.current && !screen.fading)
    {
        FadeSlot(ScreenSlot);
        m_battleMusicFlag = 0;
    }

    // Music that has finished playing is freed, so the next Play call for that slot can start.
    for (int slot : {FieldSlot, ScreenSlot, EventSlot})
    {
        Slot& s = m_slots[slot];
        if (s.current && !s.current->IsPlaying())
            FreeStream(s.current);
    }

    for (Slot& s : m_slots)
    {
        if (!s.fading || s.fadeLeft <= 0)
            continue;
        // At least 1 ms is taken off per call, so every fade ends even when elapsedMs is 0.
        s.fadeLeft -= std::max(elapsedMs, 1);
        if (s.fadeLeft <= 0)
        {
            FreeStream(s.fading);
            s.fadeLeft = 0;
            continue;
        }
        // The volume drops linearly by 10000 over 3000 ms, never below the minimum. With 1500 ms
        // left, done is 0.5 and the volume is the music volume minus 5000.
        float done = 1.0f - static_cast<float>(s.fadeLeft) / 3000.0f;
        int32_t v = static_cast<int32_t>(static_cast<float>(m_musicVolume) - done * 10000.0f);
        s.fading->SetVolume(std::max(v, SoundVolumeMin));
    }

    {
        std::lock_guard<std::mutex> g(m_keyedLock);
        for (auto& entry : m_keyed)
            entry.second->Update(elapsedMs);
    }

    for (auto it = m_named.sounds.begin(); it != m_named.sounds.end();)
    {
        if (!(*it)->Update(elapsedMs))
            it = m_named.sounds.erase(it);
        else
            ++it;
    }

    // Listener changes made during the frame are applied here, once.
    m_listener.Commit();
}

// Every stream and buffer is freed before the device itself is released.
void CSoundManager::FreeAllMusic()
{
    for (Slot& s : m_slots)
    {
        FreeStream(s.current);
        FreeStream(s.fading);
        s.fadeLeft = 0;
    }
    m_listener.Release();
    m_ambience.sounds.clear();
    {
        std::lock_guard<std::mutex> g(m_keyedLock);
        m_keyed.clear();
    }
    m_named.sounds.clear();
    GetSoundDevice().Release();
}

CSoundManager* TheSoundManager = nullptr;

// Repeated calls keep the single existing manager.
void CreateSoundManager()
{
    if (!TheSoundManager)
        TheSoundManager = new CSoundManager();
}

void DestroySoundManager()
{
    delete TheSoundManager;
    TheSoundManager = nullptr;
}
