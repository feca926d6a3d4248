#pragma once

#include "engine/SMusic.h"
#include "engine/SSound.h"
#include "engine/SSoundDevice.h"

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

// What the sound manager asks of the world above it (own character, duels, camera, item table).
class ISoundWorld
{
public:
    virtual ~ISoundWorld() = default;
    // The own character exists and stands in a tactics zone whose first flag byte is 4.
    virtual bool IsInLoopingTacticsZone() = 0;
    // Either of the two duel states is 1 or more.
    virtual bool IsDuelRunning() = 0;
    // The game camera's eye; false when there is no camera.
    virtual bool GetCameraEye(SoundVec& eye) = 0;
    // CPlayerData::GetEquipSlotForItemType.
    virtual int32_t GetEquipSlotForItemType(int32_t itemType) = 0;
};

// A list of sound effects found by file name, with the folder they are loaded from.
struct SoundCache
{
    std::list<std::unique_ptr<SSound>> sounds;
    std::string folder;
    SSound* Find(const char* file) const;
};

// One effect the manager was asked to play: a keyed sound (type, id) or a file by name.
struct SoundRequest
{
    int32_t type = -1; // -1 for a file by name
    int32_t id = -1;
    const char* file = nullptr; // null for a keyed sound
    SoundVec position = {0, 0, 0};
    float range = 0.0f;
};

// The game's one sound service: the device and listener, five music slots with 3-second
// cross-fades, and the ambience, keyed and named effect caches. Main thread, except
// PreloadKeyedSound, which the model-loader threads also call.
class CSoundManager
{
public:
    enum MusicSlot
    {
        FieldSlot = 0,
        ScreenSlot = 1,
        EventSlot = 2,
        AmbienceSlot = 3,
        WeatherSlot = 4,
        SlotCount = 5
    };
    static constexpr int32_t kFadeMs = 3000;
    static constexpr int32_t kBattleTimeoutMs = 15000;

    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    bool Init(void* window = nullptr);
    void SetListener(const SoundVec& position, const SoundVec& front, const SoundVec& top);
    void CommitListener() { m_listener.Commit(); }

    void SetBgmVolume(int32_t v);
    void SetEffectVolume(int32_t v);
    void SetWorldVolume(int32_t v);
    int32_t GetBgmVolume() const { return m_musicVolume; }
    int32_t GetEffectVolume() const { return m_effectVolume; }
    int32_t GetWorldVolume() const { return m_worldVolume; }

    // Settings and neighbours, handed in by the application.
    // Null: the world that tells nothing (no tactics zone, no duel, no camera, no weapon).
    void SetWorld(ISoundWorld* world) { m_world = world ? world : &m_noWorld; }
    ISoundWorld* GetWorld() const { return m_world; }
    void SetDangerDetect(bool on) { m_dangerDetect = on; }
    bool GetDangerDetect() const { return m_dangerDetect; }
    void SetMemoryClass(int32_t memoryClass) { m_memoryClass = memoryClass; }

    bool PlayFieldMusic(const char* file, int32_t unused, bool tacticsLoop);
    bool PlayMusic(const char* file, bool loop);
    bool PlayBattleMusic();
    bool PlayEventMusic(const char* file, bool loop);
    bool UpdateBattleMusic(bool inBattle);
    bool PlayWeatherSound(const char* file);
    bool PlayAmbience(const char* file);
    bool FadeOutFieldMusic() { return FadeSlot(FieldSlot); }
    bool FadeOutScreenMusic() { return FadeSlot(ScreenSlot); }
    bool FadeOutEventMusic() { return FadeSlot(EventSlot); }
    bool FadeOutAmbience() { return FadeSlot(AmbienceSlot); }
    bool FadeOutWeatherSound() { return FadeSlot(WeatherSlot); }
    void FadeOutAllMusic();
    void StopAllMusic();
    // Raises the weather loop towards the world volume by 10 dB a second.
    void UpdateWeatherVolume(float frameSeconds);

    bool PlaySound3D(const char* file, const SoundVec& position, float range, bool loop);
    void PlayKeyedSound(int32_t type, int32_t id, const SoundVec& position, float range);
    bool PreloadKeyedSound(int32_t type, int32_t id, const char* file, int32_t count, bool flat);
    bool UnloadKeyedSound(int32_t type, int32_t id);
    void PreloadWeaponSounds(int32_t itemType);
    void PreloadMountSounds(int32_t mountKind);
    SSoundBuffer* AcquireAmbientSound(const char* file, bool loop);
    void Update(int32_t elapsedMs);
    void FreeAllMusic();

    // What the music slots hold and the sounds cached (the sound zones and the frame loop read the
    // current music and the fade of all music).
    SMusic* GetCurrent(int slot) const { return m_slots[slot].current.get(); }
    SMusic* GetFading(int slot) const { return m_slots[slot].fading.get(); }
    int32_t GetFadeLeft(int slot) const { return m_slots[slot].fadeLeft; }
    bool IsFadeAll() const { return m_fadeAll != 0; }
    bool GetBattleMusicFlag() const { return m_battleMusicFlag != 0; }
    SSound* FindKeyedSound(int32_t type, int32_t id);
    SSound* FindNamedSound(const char* file) const { return m_named.Find(file); }
    SSound* FindAmbientSound(const char* file) const { return m_ambience.Find(file); }
    size_t GetNamedCount() const { return m_named.sounds.size(); }

private:
    struct Slot
    {
        std::unique_ptr<SMusic> current;
        std::unique_ptr<SMusic> fading;
        int32_t fadeLeft = 0;
    };

    static uint32_t Key(int32_t type, int32_t id)
    {
        return (static_cast<uint32_t>(type) << 16) | (id & 0xFFFF);
    }
    static int32_t ClampVolume(int32_t v);
    static void FreeStream(std::unique_ptr<SMusic>& stream);
    std::unique_ptr<SMusic> OpenMusic(const char* file);
    bool FadeSlot(int slot);
    bool StartSlot(int slot, const char* file, bool loop);
    const char* PickBattleMusic();
    void PlayEffectCopy(SSoundBuffer* copy, const SoundVec& position);

    SSoundListener m_listener;
    SoundCache m_ambience;
    SoundCache m_keyedFolder;
    std::map<uint32_t, std::unique_ptr<SSound>> m_keyed;
    std::mutex m_keyedLock;
    SoundCache m_named;
    Slot m_slots[SlotCount];
    int32_t m_musicVolume = 0;
    int32_t m_effectVolume = 0;
    int32_t m_worldVolume = 0;
    int32_t m_fadeAll = 0;
    int16_t m_weaponSoundFlags[20] = {};
    int16_t m_mountSoundFlags[4] = {};
    int32_t m_battleMusicFlag = 0;
    uint32_t m_battleMusicTime = 0;

    // Until the world above is installed: no looping zone, no duel, the listener's own place as
    // the eye, no item a weapon.
    class NoWorld final : public ISoundWorld
    {
    public:
        bool IsInLoopingTacticsZone() override { return false; }
        bool IsDuelRunning() override { return false; }
        bool GetCameraEye(SoundVec&) override { return false; }
        int32_t GetEquipSlotForItemType(int32_t) override { return -1; }
    };
    NoWorld m_noWorld;
    ISoundWorld* m_world = &m_noWorld;
    bool m_dangerDetect = true;
    int32_t m_memoryClass = 1;
    SoundVec m_listenerPosition = {0, 0, 0};
    // Music that could not be streamed (no file, a refused file, no sound device): the program asks
    // for it again every frame it would play, and its failure is reported only the first time.
    std::set<std::string> m_unplayableMusic;
};

// The game's sound manager: made by CreateSoundManager (GameInit), deleted by DestroySoundManager
// (GameExit) before the sound device is released; null outside.
extern CSoundManager* TheSoundManager;
void CreateSoundManager();
void DestroySoundManager();
