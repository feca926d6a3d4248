#pragma once

// The projected shadow: a black silhouette of an actor seen from a light above and behind it,
// drawn into a 128 x 128 texture, then cast onto the geometry the caller draws next. The object
// also owns the low-polygon shadow meshes of the player races, one per race, sex and variant
// (race x 4 + sex x 2 + variant), for example "data/Character/Human/3DC/humf_shadow.3DC".
//
// Sequence of an actor's shadow: set the renderer's shadowFocus, GetLightMatrix, measure the
// extents, Begin...Target, draw the occluders, EndTarget, Project, draw the receiver, restore
// stage 0. The light transforms are shared with the projected light (CProjectionLight).

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "actors/models/C3DCMesh.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GfxRenderToSurface.h"

class CProjectionShadow
{
public:
    static constexpr int32_t MeshCount = 16;
    static constexpr uint32_t TargetSize = 128;
    // Alpha of the cast shadow (of 255).
    static constexpr uint32_t ShadowFactor = 0x5A000000u;

    CProjectionShadow() = default;
    virtual ~CProjectionShadow();
    CProjectionShadow(const CProjectionShadow&) = delete;
    CProjectionShadow& operator=(const CProjectionShadow&) = delete;

    // Frees every mesh, then loads the races of a faction set (0 Human and Elf, 1 Vile and
    // DeathEater, 2 all); false at the first mesh that fails.
    bool LoadMeshes(int32_t factionSet);
    // Reads one mesh into memory and hands it over; the main thread puts it in its slot the next time
    // it asks for a mesh, and only then lets the old one and its device buffers go. Runs on the action
    // lists' loader thread too: it makes and releases no device resource. A mesh that cannot be read
    // leaves the slot as it is. True for a race outside 0..3, false for a sex or variant outside 0..1
    // or a mesh that cannot be read.
    bool LoadRaceMesh(int32_t race, int32_t sex, int32_t variant);
    // Main thread, as everything below: a mesh read but not yet taken goes too.
    void FreeMesh(int32_t race, int32_t sex, int32_t variant);
    void FreeMeshes();
    // The mesh of a set code, after taking what the loader handed over; null outside 0..15 or when
    // not loaded.
    C3DCMesh* GetMesh(int32_t code);

    // The shadow texture, its surface and the pass (device resources of the default pool).
    bool CreateTarget();
    void ReleaseTarget();
    bool HasTarget() const { return m_texture && m_surface; }
    GfxTexture* Texture() const { return m_texture.Get(); }

    // Light transforms for the renderer's shadowFocus F: shadow world = translation by F, light
    // view from F + (0, 50, 20) to F; out = shadow world x light view.
    void GetLightMatrix(GfxMatrix& out);
    // The light projection for silhouette extents w, h (light space, x / z and y / z): the
    // perspective of the view range with its x and y scales replaced by 0.98 / w and 0.98 / h.
    static GfxMatrix LightProjection(float w, float h);

    // Interrupt the main scene and draw into the shadow texture. False when the pass cannot
    // begin: the main scene then goes on and nothing is to be drawn or projected.
    bool BeginCharacterTarget(float w, float h); // opaque black silhouette
    bool BeginTarget(float w, float h);          // the caller's texture alpha cuts holes into it
    bool BeginPlayerTarget(float w, float h);    // effects around the player keep their colours
    void EndTarget();
    // Casts the shadow texture onto the next geometry drawn (camera view and projection set).
    void Project();

    // Camera view and projection back on the device and in the renderer, then stage 0 takes
    // the camera-space position through inverse(view) x light view x light projection x the
    // texture bias as projected coordinates, clamped.
    static void ProjectFromCamera(GfxDevice& d, const GfxMatrix& cameraView,
                                  const GfxMatrix& cameraProjection, const GfxMatrix& lightView,
                                  const GfxMatrix& lightProjection);

    // Silhouettes drawn ahead of the frame's scene, each in a tile of one target and then copied
    // into a texture of its own, so that the scene is not interrupted once per actor: a software
    // rasteriser finishes everything drawn so far at each interruption. Between BeginAhead and
    // EndAhead the scene is ended once and the device states the passes change are put back at
    // the end. An actor's shadow is later cast with ProjectAhead, which leaves the device as the
    // inline pass and Project would. Without a free tile (at most MaxAhead a frame) or a pass,
    // the actor's shadow stays inline.
    static constexpr size_t AtlasSide = 8; // tiles a side of the target they are drawn in
    static constexpr size_t MaxAhead = AtlasSide * AtlasSide;
    bool aheadOfScene = true; // off: every silhouette is drawn inline, as the reference
    // Off: each character's projected shadow is drawn over its whole terrain patch instead of only
    // where the silhouette can fall (the same picture, many more pixels); the reference of tests.
    bool clipPatches = true;
    void BeginAhead();
    bool DrawAhead(const void* owner, float w, float h, C3DCMesh& mesh);
    void EndAhead();
    bool HasAhead(const void* owner) const;
    bool ProjectAhead(const void* owner);
    // The silhouettes drawn ahead belong to one frame: forgotten at its end.
    void ForgetAhead();
    // How many silhouettes the frame last forgotten had drawn ahead.
    size_t LastAheadCount() const { return m_lastAheadCount; }

    GfxMatrix shadowWorld{1.0f};
    GfxMatrix lightView{1.0f};
    GfxMatrix lightProjection{1.0f};

private:
    struct Ahead
    {
        GfxRef<GfxTexture> texture; // the copy cast
        GfxRef<GfxSurface> surface;
        const void* owner = nullptr;
        GfxMatrix shadowWorld{1.0f}, lightView{1.0f}, lightProjection{1.0f};
    };
    // The device states a silhouette pass changes, kept across the passes drawn ahead.
    struct KeptStates
    {
        uint32_t lighting = 0, cull = 0, z = 0, blend = 0, factor = 0;
        uint32_t colourOp = 0, colourArg = 0, alphaOp = 0, alphaArg = 0, fvf = 0;
        GfxRef<GfxTexture> texture;
        GfxRef<GfxVertexDeclaration> declaration;
        GfxRef<GfxShader> vertexShader, pixelShader;
        GfxMatrix world{1.0f}, view{1.0f}, projection{1.0f};
    };
    bool BeginPass(float w, float h);
    // What a silhouette pass leaves on the device besides its target: the pass's own states,
    // then those of the opaque black silhouette.
    static void SetPassStates(GfxDevice& d);
    void SetCharacterStates(GfxDevice& d) const;
    void Keep(GfxDevice& d);
    void PutBack(GfxDevice& d);
    const Ahead* FindAhead(const void* owner) const;
    bool MakeAtlas(GfxDevice& d);
    // The frame's scene again, with the states it had.
    void EndAheadScene(GfxDevice& d);
    static GfxRect Tile(size_t index);
    void ProjectTexture(GfxDevice& device, GfxTexture* texture);
    static int32_t Slot(int32_t race, int32_t sex, int32_t variant);
    // Main thread: the meshes read since the last call go into their slots.
    void TakeReadMeshes();

    // The meshes drawn, with their device buffers: the main thread's alone.
    std::unique_ptr<C3DCMesh> m_meshes[MeshCount];
    // Meshes read (on any thread) and not yet taken: memory only, no device buffers.
    std::mutex m_readLock;
    std::unique_ptr<C3DCMesh> m_read[MeshCount]; // guarded by m_readLock
    std::atomic<bool> m_anyRead{false};          // set under m_readLock when m_read holds a mesh
    GfxRef<GfxTexture> m_texture;
    GfxRef<GfxSurface> m_surface;
    GfxRenderToSurface m_pass;
    GfxMatrix m_cameraView{1.0f}, m_cameraProjection{1.0f};
    bool m_resumeScene = false; // the pass interrupted the frame's scene
    std::vector<Ahead> m_ahead;
    GfxRef<GfxTexture> m_atlas; // every silhouette drawn ahead, one tile each
    GfxRef<GfxSurface> m_atlasSurface;
    GfxRenderToSurface m_atlasPass;
    size_t m_aheadUsed = 0, m_lastAheadCount = 0;
    bool m_inAhead = false, m_aheadResume = false;
    KeptStates m_kept;
};

extern CProjectionShadow TheProjectionShadow;
