#pragma once

// One model of a .MON list: up to ten software-skinned meshes with their textures, the
// animations of motions 0..8, four sounds, four effect lists, an alpha byte, a height and effects
// fixed to bones. Its heavy data is loaded only while something references it, on a loader
// thread when ThreadedLoading is on.
//
// Threads: the loader thread reads and decodes meshes and animations and preloads the sounds
// (under the sound manager's lock), then publishes loaded (release). The main thread tests
// IsReady() (acquire) before touching anything the thread filled; its first true answer also
// makes the textures and device buffers there. The thread is joined by every new load, by the
// last release and by the destructor; it is never detached.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAnimation.h"
#include "render/CEffectData.h"
#include "render/CTexture.h"

struct BONE_EFFECT
{
    int32_t bone = -1;       // into the animation's bones
    int32_t definition = -1; // in effect-table row 8
};

constexpr int32_t kMonsterMeshSlots = 10;
constexpr int32_t kMonsterMotions = 9;

class CMonsterModel
{
public:
    CMonsterModel() = default;
    virtual ~CMonsterModel();
    CMonsterModel(const CMonsterModel&) = delete;
    CMonsterModel& operator=(const CMonsterModel&) = delete;

    // The first reference loads the effect lists here and the parts inline or on a thread.
    CMonsterModel* AddRef();
    // The last reference waits for a load in progress and frees everything.
    void Release();
    // The loaded animation of motion 0..8, null otherwise (also while not ready).
    CAnimation* GetAnimation(int32_t motion);
    // Main thread: true once the parts are loaded; the first true call makes textures and buffers.
    bool IsReady();
    // Whether the list names an animation for motion 0..8 ("LOAD" and an empty name name none).
    bool NamesAnimation(int32_t motion) const;

    int32_t LoadParts();
    static int32_t LoaderThread(CMonsterModel* model);
    void UnloadParts();
    void PreloadSounds();
    void ReleaseSounds();

    int32_t meshCount = 0;
    std::unique_ptr<C3DCMesh> meshes[kMonsterMeshSlots];
    std::unique_ptr<CTexture> textures[kMonsterMeshSlots];
    int32_t boneEffectCount = 0;
    std::vector<BONE_EFFECT> boneEffects;
    std::string meshNames[kMonsterMeshSlots];
    std::string textureNames[kMonsterMeshSlots];
    std::string animationNames[kMonsterMotions];
    std::string soundNames[4];
    std::string effectNames[4];
    uint8_t alpha = 255;
    uint8_t kind = 0;
    float height = 0.0f;
    uint16_t index = 0;
    std::atomic<int32_t> loaded{0};
    std::thread loaderThread;
    CEffectData effects[4];
    std::unique_ptr<CAnimation> animations[kMonsterMotions];
    uint16_t refs = 0;

private:
    void JoinLoader();
    void LoadEffects();
    void FreeEffects();

    bool m_finished = false; // textures and buffers made on the main thread
};

// The mesh, texture and animation folders of a model kind (0..3); null above 3.
const char* MonsterMeshFolder(uint8_t kind);
const char* MonsterTextureFolder(uint8_t kind);
const char* MonsterAnimationFolder(uint8_t kind);
