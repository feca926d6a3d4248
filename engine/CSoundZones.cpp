/*
 * Loads a map's sound section and plays it each frame around the listener. Load reads five parts
 * in file order: music names, music zones, ambience names, ambience boxes and emitters. Update
 * then runs music zones, random ambience and emitters. Zone music goes through the manager's field
 * slot. Ambience and emitter sounds are buffers taken from the manager's ambience cache; the
 * emitters and the random-ambience pointer hold them until they are returned, in Clear or when the
 * sound is let go.
 */
#include "engine/CSoundZones.h"

#include "engine/CSoundManager.h"
#include "engine/SFile.h"
#include "platform/sys/CrtRand.h"

#include <cmath>
#include <cstring>

namespace
{

// Random ambience is tried at most once per this much summed frame time.
constexpr int32_t kAmbienceIntervalMs = 5000;
constexpr float kFarAway = 1000000000.0f;

// Little-endian fields out of a record read whole.
int32_t I32(const uint8_t* p)
{
    // Byte p[0] is the lowest, so the bytes 01 02 00 00 give 0x0201, which is 513.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

float F32(const uint8_t* p)
{
    // memcpy reinterprets the bit pattern as a float without breaking aliasing rules.
    uint32_t bits = static_cast<uint32_t>(I32(p));
    float f;
    std::memcpy(&f, &bits, sizeof(f));
    return f;
}

SoundVec Vec(const uint8_t* p)
{
    return {F32(p), F32(p + 4), F32(p + 8)};
}

bool ReadCount(SFile& file, int32_t& count)
{
    uint8_t b[4];
    if (!file.Read(b, 4))
        return false;
    count = I32(b);
    return true;
}

// Bytes left in the file from the current position.
int64_t Remaining(SFile& file)
{
    // Seek(0) serves as the current position here. A negative result counts as nothing left, so
    // every positive count then fails CountFits.
    int32_t pos = file.Seek(0);
    if (pos < 0)
        return 0;
    return static_cast<int64_t>(file.Size()) - pos;
}

// A count is usable when it is not negative, not above the limit and its records fit in the file.
bool CountFits(SFile& file, int32_t count, int32_t limit, int64_t recordSize)
{
    // For example, 10 names at 256 bytes each need at least 2560 bytes left in the file.
    return count >= 0 && count <= limit && static_cast<int64_t>(count) * recordSize <= Remaining(file);
}

bool BoxContains(const CSoundZones::AmbienceBox& box, const SoundVec& p)
{
    // Bounds are inclusive and the box is axis-aligned, unlike the rotated music zones.
    return p.x >= box.minimum.x && p.x <= box.maximum.x && p.y >= box.minimum.y && p.y <= box.maximum.y &&
           p.z >= box.minimum.z && p.z <= box.maximum.z;
}

SoundVec Add(const SoundVec& a, const SoundVec& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

float ZoneDistance(const SoundVec& a, const SoundVec& b)
{
    float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

// The copies belong to the sound manager's ambience cache, which may already be freed when the
// program ends (the manager is released at exit): they are let go here, not handed back.
CSoundZones::~CSoundZones() = default;

bool CSoundZones::Load(SFile& file)
{
    // The current zone points into m_musicZones, and the push_back calls below may reallocate that
    // vector, so the pointer is dropped first.
    m_currentMusicZone = nullptr;
    // Names: 256-byte blocks, each forced to end in NUL.
    auto readNames = [&](std::vector<Name>& names)
    {
        int32_t n = 0;
        if (!ReadCount(file, n) || !CountFits(file, n, kMaxNames, kNameSize))
            return false;
        names.resize(static_cast<size_t>(n));
        for (Name& name : names)
        {
            if (!file.Read(name.name, kNameSize))
                return false;
            // A block with no NUL still ends inside its 256 bytes.
            name.name[kNameSize - 1] = '\0';
        }
        return true;
    };

    if (!readNames(m_musicNames))
        return false;

    int32_t m1 = 0;
    // Each music zone record is 36 bytes: minimum at 0, maximum at 12, angle at 24, music index at
    // 28 and tactics-loop flag at 32.
    if (!ReadCount(file, m1) || !CountFits(file, m1, kMaxRecords, 36))
        return false;
    for (int32_t i = 0; i < m1; ++i)
    {
        uint8_t r[36];
        if (!file.Read(r, sizeof(r)))
            return false;
        m_musicZones.push_back({Vec(r), Vec(r + 12), F32(r + 24), I32(r + 28), I32(r + 32)});
    }

    if (!readNames(m_ambienceNames))
        return false;

    int32_t m2 = 0;
    // The 28 bytes are only the fixed part of a box: minimum, maximum and the index count at 24.
    // The 4-byte indices that follow are checked separately below.
    if (!ReadCount(file, m2) || !CountFits(file, m2, kMaxRecords, 28))
        return false;
    for (int32_t i = 0; i < m2; ++i)
    {
        uint8_t r[28];
        if (!file.Read(r, sizeof(r)))
            return false;
        AmbienceBox box{Vec(r), Vec(r + 12), 0, {0, 0, 0, 0}};
        int32_t k = I32(r + 24);
        // The check uses int64 so that a huge k cannot overflow before it is compared with the
        // bytes left.
        if (k < 0 || static_cast<int64_t>(k) * 4 > Remaining(file))
            return false;
        // The box keeps its first four indices; the rest are read past.
        for (int32_t j = 0; j < k; ++j)
        {
            uint8_t b[4];
            if (!file.Read(b, 4))
                return false;
            if (j < kBoxSlots)
                box.indices[j] = I32(b);
        }
        // For example, k = 6 reads six indices, keeps the first four and stores a count of 4.
        box.count = k < kBoxSlots ? k : kBoxSlots;
        m_ambienceBoxes.push_back(box);
    }

    int32_t m3 = 0;
    if (!ReadCount(file, m3) || !CountFits(file, m3, kMaxRecords, 20))
        return false;
    for (int32_t i = 0; i < m3; ++i)
    {
        uint8_t r[20];
        if (!file.Read(r, sizeof(r)))
            return false;
        // Each emitter record is 20 bytes: ambience index at 0, position at 4 and radius at 16. No
        // buffer is held until the listener comes near.
        m_emitters.push_back({Vec(r + 4), F32(r + 16), nullptr, I32(r)});
    }
    return true;
}

void CSoundZones::Update(int32_t elapsedMs, const SoundVec& position)
{
    UpdateMusicZones(position);
    UpdateRandomAmbience(elapsedMs, position);
    UpdateEmitters(position);
}

void CSoundZones::Clear()
{
    m_currentMusicZone = nullptr;
    m_musicZones.clear();
    m_ambienceBoxes.clear();
    for (Emitter& e : m_emitters)
    {
        // Held buffers go back to the manager before the records that point to them are dropped.
        if (e.copy)
            e.copy->Return();
    }
    m_emitters.clear();
    if (m_randomCopy)
    {
        m_randomCopy->Return();
        m_randomCopy = nullptr;
    }
    m_musicNames.clear();
    m_ambienceNames.clear();
}

bool CSoundZones::PlayZoneMusic(int32_t musicIndex, bool tacticsLoop)
{
    if (!m_manager)
        return false;
    // Screen music or a fade of all music keeps zone music from starting.
    if (m_manager->GetCurrent(CSoundManager::ScreenSlot) || m_manager->IsFadeAll())
        return false;
    // An index with no loaded name passes a null file to the field slot.
    if (musicIndex < 0 || musicIndex >= GetMusicNameCount())
        return m_manager->PlayFieldMusic(nullptr, 1, false);
    return m_manager->PlayFieldMusic(m_musicNames[static_cast<size_t>(musicIndex)].name, 1, tacticsLoop);
}

SSoundBuffer* CSoundZones::AcquireAmbience(int32_t index)
{
    if (!m_manager || index < 0 || index >= GetAmbienceNameCount())
        return nullptr;
    return m_manager->AcquireAmbientSound(m_ambienceNames[static_cast<size_t>(index)].name, false);
}

SSoundBuffer* CSoundZones::AcquireLoop(int32_t index)
{
    if (!m_manager || index < 0 || index >= GetAmbienceNameCount())
        return nullptr;
    return m_manager->AcquireAmbientSound(m_ambienceNames[static_cast<size_t>(index)].name, true);
}

bool CSoundZones::ZoneContains(const MusicZone& zone, const SoundVec& p)
{
    float dx = p.x - zone.minimum.x;
    float dz = p.z - zone.minimum.z;
    // The point is rotated by the zone's angle about its minimum corner in the x-z plane, then
    // tested against the stored box. The height is not rotated, and an angle of 0 is the plain box
    // test.
    float c = std::cos(zone.angle);
    float s = std::sin(zone.angle);
    float x = zone.minimum.x + (c * dx - s * dz);
    float y = p.y;
    float z = zone.minimum.z + (s * dx + c * dz);
    return x >= zone.minimum.x && x <= zone.maximum.x && y >= zone.minimum.y && y <= zone.maximum.y &&
           z >= zone.minimum.z && z <= zone.maximum.z;
}

void CSoundZones::UpdateMusicZones(const SoundVec& p)
{
    if (!m_manager)
        return;
    for (const MusicZone& zone : m_musicZones)
    {
        if (!ZoneContains(zone, p))
            continue;
        // With a zone already remembered, a new zone starts only while field music is playing and
        // the music index differs.
        if (m_currentMusicZone)
        {
            if (!m_manager->GetCurrent(CSoundManager::FieldSlot) ||
                zone.musicIndex == m_currentMusicZone->musicIndex)
                return;
        }
        // The zone is remembered only when the start succeeds, so a refused start is tried again
        // next frame.
        if (PlayZoneMusic(zone.musicIndex, zone.tacticsLoop != 0))
            m_currentMusicZone = &zone;
        return;
    }
    // Outside every zone, the remembered zone is forgotten once the field slot is empty.
    if (!m_manager->GetCurrent(CSoundManager::FieldSlot))
        m_currentMusicZone = nullptr;
}

void CSoundZones::UpdateRandomAmbience(int32_t elapsedMs, const SoundVec& p)
{
    m_randomTimer += elapsedMs;
    if (m_randomTimer < kAmbienceIntervalMs)
        return;
    // The timer goes back to zero rather than losing 5000, so any time past the interval is
    // dropped.
    m_randomTimer = 0;
    if (!m_manager)
        return;
    // A sound still playing only follows the listener. A finished one is returned before a new
    // sound is picked.
    if (m_randomCopy)
    {
        if (m_randomCopy->IsPlaying())
        {
            m_randomCopy->SetVolume(m_manager->GetWorldVolume() + 1500);
            m_randomCopy->SetPosition(Add(p, m_randomOffset));
            return;
        }
        m_randomCopy->Return();
        m_randomCopy = nullptr;
    }
    const AmbienceBox* box = nullptr;
    for (const AmbienceBox& b : m_ambienceBoxes)
    {
        // The first box in file order that holds the listener wins.
        if (BoxContains(b, p))
        {
            box = &b;
            break;
        }
    }
    if (!box || box->count < 1)
        return;
    // For example, with count 3 and a Rand result of 7, 7 % 3 picks indices[1].
    int32_t index = box->indices[platform::Rand() % box->count];
    SSoundBuffer* copy = AcquireAmbience(index);
    if (!copy)
        return;
    for (float* axis : {&m_randomOffset.x, &m_randomOffset.y, &m_randomOffset.z})
        *axis = static_cast<float>((platform::Rand() % 2000) / 1000) - 1.0f;
    m_randomCopy = copy;
    copy->Set3D(Add(p, m_randomOffset), {0, 0, 0}, 1.0f, kFarAway);
    copy->SetVolume(m_manager->GetWorldVolume() + 1500);
    copy->Play();
}

void CSoundZones::UpdateEmitters(const SoundVec& p)
{
    if (!m_manager)
        return;
    for (Emitter& e : m_emitters)
    {
        float distance = ZoneDistance(e.position, p);
        // For example, a radius of 2 keeps the loop while the listener is within 40 units. Farther
        // away the buffer is returned.
        if (20.0f * e.radius > distance)
        {
            if (!e.copy)
            {
                e.copy = AcquireLoop(e.index);
                if (e.copy)
                    e.copy->Set3D(e.position, {0, 0, 0}, e.radius, kFarAway);
            }
        }
        else if (e.copy)
        {
            e.copy->Return();
            e.copy = nullptr;
        }
    }
    // Commits the listener once, after the buffers are placed and before any loop is adjusted or
    // started.
    m_manager->CommitListener();
    for (Emitter& e : m_emitters)
    {
        if (!e.copy)
            continue;
        // The volume is set on every update, so a change to the world volume reaches loops that
        // are already playing.
        e.copy->SetVolume(m_manager->GetWorldVolume());
        if (!e.copy->IsPlaying())
            e.copy->Play();
    }
}

CSoundZones* TheSoundZones = nullptr;

void CreateSoundZones()
{
    // Binds to TheSoundManager as it is at this moment, so the manager must already exist.
    if (!TheSoundZones)
        TheSoundZones = new CSoundZones(TheSoundManager);
}

void DestroySoundZones()
{
    delete TheSoundZones;
    TheSoundZones = nullptr;
}
