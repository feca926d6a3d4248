/*
 * Loads and frees one model's heavy data as its reference count moves between zero and one. The
 * first AddRef loads the effect lists on the calling thread. It loads meshes, animations and
 * sounds through LoadParts, either inline or on loaderThread, and LoadParts then publishes loaded
 * with release order. The main thread reaches that data only through IsReady, whose acquire load
 * pairs with that store and whose first true answer loads textures and makes mesh buffers. The
 * last Release and the destructor go through UnloadParts, which joins the thread before freeing
 * anything.
 */
#include "actors/models/CMonsterModel.h"

#include "engine/CSoundManager.h"
#include "shell/LaunchOptions.h"

namespace
{

// clang-format off
const char* const kMeshFolders[4] = {"Data/Monster/3DC", "Data/Npc/3DC", "Data/Strip/3DC", "Data/Vehicle/3DC"};
const char* const kTextureFolders[4] = {"Data/Monster/DDS", "Data/Npc/DDS", "Data/Strip/DDS", "Data/Vehicle/DDS"};
const char* const kAnimationFolders[4] = {"Data/Monster/ANI", "Data/Npc/ANI", "Data/Strip/ANI", "Data/Vehicle/ANI"};
// clang-format on

constexpr int32_t kSoundInstances = 5;

} // namespace

const char* MonsterMeshFolder(uint8_t kind)
{
    // kind indexes the folder tables; above 3 the answer is null and LoadParts sets no path.
    return kind <= 3 ? kMeshFolders[kind] : nullptr;
}

const char* MonsterTextureFolder(uint8_t kind)
{
    return kind <= 3 ? kTextureFolders[kind] : nullptr;
}

const char* MonsterAnimationFolder(uint8_t kind)
{
    return kind <= 3 ? kAnimationFolders[kind] : nullptr;
}

CMonsterModel::~CMonsterModel()
{
    UnloadParts();
}

void CMonsterModel::JoinLoader()
{
    // Joining only when joinable lets every caller use it whether or not a thread was started.
    if (loaderThread.joinable())
        loaderThread.join();
}

void CMonsterModel::LoadEffects()
{
    for (int i = 0; i < 4; ++i)
        if (!effectNames[i].empty())
            effects[i].LoadFile("data/Effect", effectNames[i].c_str());
}

void CMonsterModel::FreeEffects()
{
    for (int i = 0; i < 4; ++i)
        if (!effectNames[i].empty())
            effects[i].Free();
}

CMonsterModel* CMonsterModel::AddRef()
{
    if (refs != 0)
    {
        // The count stops at 0xFFFF instead of wrapping to zero.
        if (refs < 0xFFFF)
            ++refs;
        return this;
    }
    if (ThreadedLoading)
    {
        // refs becomes 1 before the thread starts, so a second AddRef only counts; the old thread
        // is joined first because assigning to a joinable std::thread terminates the program.
        refs = 1;
        JoinLoader();
        LoadEffects();
        loaderThread = std::thread(&CMonsterModel::LoaderThread, this);
        return this;
    }
    LoadEffects();
    // Without a thread the parts are loaded before AddRef returns, so the next IsReady answers
    // true.
    LoadParts();
    refs = 1;
    return this;
}

void CMonsterModel::Release()
{
    if (refs == 0)
        return;
    if (refs > 1)
    {
        --refs;
        return;
    }
    // Last reference: effects and parts go, and refs returns to 0 so a later AddRef loads again.
    FreeEffects();
    UnloadParts();
    refs = 0;
}

CAnimation* CMonsterModel::GetAnimation(int32_t motion)
{
    // IsReady comes first, so the animations are read only after the loader published them.
    if (motion < 0 || motion >= kMonsterMotions || !IsReady())
        return nullptr;
    CAnimation* animation = animations[motion].get();
    // An animation made without a folder was never loaded and is answered as null.
    return animation && animation->loaded ? animation : nullptr;
}

bool CMonsterModel::IsReady()
{
    if (!loaded.load(std::memory_order_acquire))
        return false;
    if (!m_finished)
    {
        // Runs once, on the main thread: the loader thread only named the textures and read the
        // meshes.
        for (int32_t i = 0; i < kMonsterMeshSlots; ++i)
        {
            if (textures[i])
                textures[i]->AddRef();
            if (meshes[i])
                meshes[i]->CreateBuffers();
        }
        // UnloadParts releases the textures only while this flag is set, matching the AddRef
        // above.
        m_finished = true;
    }
    return true;
}

int32_t CMonsterModel::LoaderThread(CMonsterModel* model)
{
    model->LoadParts();
    return 1;
}

int32_t CMonsterModel::LoadParts()
{
    // Already loaded: nothing is created a second time.
    if (loaded.load(std::memory_order_acquire))
        return 1;
    const char* meshFolder = MonsterMeshFolder(kind);
    const char* textureFolder = MonsterTextureFolder(kind);
    for (int32_t i = 0; i < meshCount && i < kMonsterMeshSlots; ++i)
    {
        if (!meshNames[i].empty() && !meshes[i])
        {
            meshes[i] = std::make_unique<C3DCMesh>();
            if (meshFolder)
                meshes[i]->SetPath(meshFolder, meshNames[i].c_str());
            meshes[i]->AddRefEx(1);
        }
        // The texture is only named here: the main thread loads it (IsReady).
        if (!textureNames[i].empty() && !textures[i])
        {
            textures[i] = std::make_unique<CTexture>();
            if (textureFolder)
                textures[i]->SetPath(textureFolder, textureNames[i].c_str());
        }
    }
    const char* animationFolder = MonsterAnimationFolder(kind);
    for (int32_t m = 0; m < kMonsterMotions; ++m)
    {
        const std::string& name = animationNames[m];
        // Motions with no name or the name "LOAD" get no animation; ones already made are kept.
        if (!NamesAnimation(m) || animations[m])
            continue;
        auto animation = std::make_unique<CAnimation>();
        // A failing animation returns before loaded is stored, so IsReady stays false; animations
        // made before it remain and are skipped if LoadParts runs again.
        if (animationFolder && !animation->LoadFrom(animationFolder, name.c_str()))
            return 0;
        animations[m] = std::move(animation);
    }
    PreloadSounds();
    // Stored last, with release order, after every mesh, animation and sound is in place.
    loaded.store(1, std::memory_order_release);
    return 1;
}

void CMonsterModel::UnloadParts()
{
    // Joined first so the loader thread is not still writing what is freed below.
    JoinLoader();
    ReleaseSounds();
    for (auto& animation : animations)
        animation.reset();
    for (int32_t i = 0; i < kMonsterMeshSlots; ++i)
    {
        if (textures[i] && m_finished)
            textures[i]->Release();
        if (meshes[i])
            meshes[i]->Release();
        textures[i].reset();
        meshes[i].reset();
    }
    m_finished = false;
    loaded.store(0, std::memory_order_release);
}

void CMonsterModel::PreloadSounds()
{
    if (!TheSoundManager)
        return;
    // Monsters key up to four sounds as index + 255 with ids 0..3, and NPCs one sound as index +
    // 240 with id 0; ReleaseSounds uses the same keys.
    if (kind == 0)
    {
        for (int32_t id = 0; id < 4; ++id)
            if (!soundNames[id].empty())
                TheSoundManager->PreloadKeyedSound(index + 255, id, soundNames[id].c_str(), kSoundInstances,
                                                   false);
    }
    else if (kind == 1 && !soundNames[0].empty())
        TheSoundManager->PreloadKeyedSound(index + 240, 0, soundNames[0].c_str(), kSoundInstances, false);
}

void CMonsterModel::ReleaseSounds()
{
    if (!TheSoundManager)
        return;
    if (kind == 0)
    {
        for (int32_t id = 0; id < 4; ++id)
            if (!soundNames[id].empty())
                TheSoundManager->UnloadKeyedSound(index + 255, id);
    }
    else if (kind == 1 && !soundNames[0].empty())
        TheSoundManager->UnloadKeyedSound(index + 240, 0);
}

bool CMonsterModel::NamesAnimation(int32_t motion) const
{
    if (motion < 0 || motion >= kMonsterMotions)
        return false;
    const std::string& name = animationNames[motion];
    return !name.empty() && name != "LOAD";
}
