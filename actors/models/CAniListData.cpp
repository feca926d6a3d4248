/*
 * Reads an action list: the "AL3" magic, an entry count, then for each entry a name length, the
 * name and six fields. Each named entry becomes a CAnimation whose path points into the folder's
 * ANI directory, and its file is read only when GetAnimation first asks for it. StartLoad counts
 * references and either reads at once or queues the list on the CAniListLoader singleton; loaded
 * is stored last with release ordering, so a thread that sees it set also sees entries and count.
 */
#include "actors/models/CAniListData.h"

#include <cstring>
#include <string>

#include "actors/models/CAniListLoader.h"
#include "actors/models/ModelNames.h"
#include "engine/SAFile.h"
#include "engine/SByteReader.h"
#include "shell/LaunchOptions.h"

CAniListData::CAniListData()
{
    // The loader is made before the first list is complete, so that it is destroyed after the
    // last one: a list's destructor still waits on it.
    CAniListLoader::Instance();
}

CAniListData::~CAniListData()
{
    WaitAndClear();
}

// Null until installed, in which case LoadForRace loads no shadow mesh.
std::atomic<RaceShadowMeshLoad> RaceShadowMeshLoader{nullptr};

int32_t CAniListData::Load(const char* folder, const char* name)
{
    if (loaded.load(std::memory_order_acquire))
        return 1;
    Clear();
    std::vector<uint8_t> bytes;
    const std::string file = std::string(folder ? folder : "") + "/" + (name ? name : "");
    if (SAFReadWholeFile(file.c_str(), bytes, nullptr) != 0)
        return 0;
    return Decode(bytes.data(), bytes.size(), folder);
}

int32_t CAniListData::Decode(const uint8_t* data, size_t size, const char* folder)
{
    if (loaded.load(std::memory_order_acquire))
        return 1;
    Clear();
    SByteReader in(data, size);
    char magic[4] = {};
    int32_t n = 0;
    // The fourth magic byte stays zero, so strcmp compares just the three bytes read; each entry
    // needs at least its 4-byte length.
    if (!in.Bytes(magic, 3) || std::strcmp(magic, "AL3") != 0 || !in.Count(n, 4))
        return 0;
    std::vector<std::unique_ptr<CAnimation>> read(n);
    const std::string aniFolder = std::string(folder ? folder : "") + "/ANI";
    for (std::unique_ptr<CAnimation>& entry : read)
    {
        int32_t length = 0;
        if (!in.I32(length))
            return 0;
        // A zero length carries no name and no fields; the entry stays null, so GetAnimation
        // returns null for it.
        if (length == 0)
            continue;
        std::string name;
        if (length < 0 || length > kModelListNameBytes)
            return 0;
        const uint8_t* bytes = in.Take(static_cast<size_t>(length));
        if (!bytes)
            return 0;
        // The name ends at its first zero byte, so a length of 1 holding only a zero gives an
        // empty name, whose fields are still read.
        name.assign(reinterpret_cast<const char*>(bytes),
                    strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length)));
        if (!IsUsableName(name))
            return 0;
        auto animation = std::make_unique<CAnimation>();
        if (!in.I32(animation->endMode) || !in.I32(animation->nextMotion) ||
            !in.F32(animation->trailStartFrame) || !in.F32(animation->trailEndFrame) ||
            !in.F32(animation->hitFrame) || !in.F32(animation->secondHitFrame))
            return 0;
        // An entry whose name holds only the terminating zero plays nothing.
        if (name.empty())
            continue;
        animation->SetPath(aniFolder.c_str(), name.c_str());
        entry = std::move(animation);
    }
    entries = std::move(read);
    count = n;
    loaded.store(1, std::memory_order_release);
    return 1;
}

CAniListData* CAniListData::StartLoad()
{
    if (permanent)
        return this;
    if (refs != 0)
    {
        // The count saturates at 0xFFFF instead of wrapping to 0.
        if (refs < 0xFFFF)
            ++refs;
        return this;
    }
    if (!ThreadedLoading)
    {
        LoadForRace();
        refs = 1;
        return this;
    }
    refs = 1;
    // Any job still held for this list is waited out first, since Queue overwrites the list's job
    // state and pushes it again.
    WaitForLoader();
    CAniListLoader::Instance().Queue(*this);
    return this;
}

void CAniListData::Release()
{
    if (permanent || refs == 0)
        return;
    --refs;
}

void CAniListData::Clear()
{
    entries.clear();
    count = 0;
    loaded.store(0, std::memory_order_release);
}

void CAniListData::WaitAndClear()
{
    WaitForLoader();
    Clear();
}

void CAniListData::WaitForLoader()
{
    CAniListLoader::Instance().Wait(*this);
}

void CAniListData::FinishLoad()
{
    CAniListLoader::Instance().Finish(*this);
}

bool CAniListData::LoaderBusy() const
{
    return CAniListLoader::Instance().Busy(*this);
}

int32_t CAniListData::LoadForRace()
{
    const char* folder = CharacterFolder(race);
    const char* code = CharacterCode(race, sex, jobGroup);
    if (!folder || !code)
        return 0;
    const std::string name = std::string(code) + "_action.ALT";
    const int32_t result = Load(folder, name.c_str());
    // The pointer is loaded once, so a removal between the test and the call cannot leave a null
    // to call.
    if (const RaceShadowMeshLoad load = RaceShadowMeshLoader.load())
        load(race, sex, jobGroup);
    return result;
}

int32_t CAniListData::LoaderThread(CAniListData* list)
{
    list->LoadForRace();
    return 1;
}

CAnimation* CAniListData::GetAnimation(int32_t motion)
{
    if (!IsLoaded() || motion < 0 || motion >= count)
        return nullptr;
    CAnimation* animation = entries[motion].get();
    // The animation's own Load reads its file on first use; a failed read gives null.
    if (!animation || !animation->Load())
        return nullptr;
    return animation;
}
