/*
 * Renders character silhouettes as opaque black on a clear target, seen from a light above the
 * renderer's shadowFocus, then projects that target onto later geometry through a texture
 * transform built from camera space. The inline path ends the current scene, draws one silhouette
 * into m_texture, resumes the scene in EndTarget and casts with Project. The ahead path
 * (BeginAhead, DrawAhead per owner, EndAhead, ProjectAhead) draws many silhouettes into tiles of
 * one atlas scene, copies each tile into its own texture and restores the saved device state.
 * Shadow meshes may be read under a lock elsewhere and are swapped in by GetMesh.
 */
#include "actors/CProjectionShadow.h"

#include <string>

#include "actors/models/ModelNames.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"

constinit CProjectionShadow TheProjectionShadow;

namespace
{

// Silhouette vertices carry a position, a normal and one texture coordinate.
constexpr uint32_t kShadowLitFormat = GFX_FVF_XYZ | GFX_FVF_NORMAL | GFX_FVF_TEX1;
// Colour and alpha both come from this factor, so silhouettes are solid and opaque.
constexpr GfxColour kShadowOpaqueBlack = 0xFF000000u;

GfxDevice* ShadowDevice()
{
    return TheRenderer.Device();
}

// Takes one more reference of what the device holds.
template <typename T> void Hold(GfxRef<T>& ref, T* p)
{
    if (p)
        p->AddRef();
    ref.Reset(p);
}

} // namespace

CProjectionShadow::~CProjectionShadow()
{
    ReleaseTarget();
    FreeMeshes();
}

int32_t CProjectionShadow::Slot(int32_t race, int32_t sex, int32_t variant)
{
    // Example: race 2, sex 1, variant 0 gives slot 10; the 16 slots run 0..15, and anything out of
    // range gives -1.
    if (race < 0 || race > 3 || sex < 0 || sex > 1 || variant < 0 || variant > 1)
        return -1;
    return race * 4 + sex * 2 + variant;
}

bool CProjectionShadow::LoadMeshes(int32_t factionSet)
{
    // Set 0 loads races 0 and 1, set 1 loads races 2 and 3, and any other value loads all four;
    // the first failure stops the loop, leaving the meshes already queued.
    FreeMeshes();
    for (int32_t race = 0; race < 4; ++race)
    {
        const bool firstFaction = race < 2;
        if ((factionSet == 0 && !firstFaction) || (factionSet == 1 && firstFaction))
            continue;
        for (int32_t sex = 0; sex < 2; ++sex)
            for (int32_t variant = 0; variant < 2; ++variant)
                if (!LoadRaceMesh(race, sex, variant))
                    return false;
    }
    return true;
}

bool CProjectionShadow::LoadRaceMesh(int32_t race, int32_t sex, int32_t variant)
{
    // An out-of-range race counts as nothing to load and succeeds, while a bad sex or variant
    // fails.
    if (race < 0 || race > 3)
        return true;
    const int32_t slot = Slot(race, sex, variant);
    if (slot < 0)
        return false;
    const std::string file =
        std::string(CharacterFolder(race)) + "/3DC/" + CharacterCode(race, sex, variant) + "_shadow.3DC";
    auto mesh = std::make_unique<C3DCMesh>();
    if (mesh->Load(file.c_str()) == 0)
        return false;
    std::lock_guard<std::mutex> hold(m_readLock);
    // A mesh read earlier and not taken yet never had buffers: it may go on this thread.
    m_read[slot] = std::move(mesh);
    // This release store pairs with the acquire load in TakeReadMeshes, so a swapped-in mesh is
    // fully read.
    m_anyRead.store(true, std::memory_order_release);
    return true;
}

void CProjectionShadow::TakeReadMeshes()
{
    // Skips the lock on frames with nothing new.
    if (!m_anyRead.load(std::memory_order_acquire))
        return;
    // Meshes pushed out of m_meshes are held here and destroyed at scope end, after the lock is
    // released.
    std::unique_ptr<C3DCMesh> replaced[MeshCount];
    {
        std::lock_guard<std::mutex> hold(m_readLock);
        for (int32_t slot = 0; slot < MeshCount; ++slot)
            if (m_read[slot])
            {
                replaced[slot] = std::move(m_meshes[slot]);
                m_meshes[slot] = std::move(m_read[slot]);
            }
        m_anyRead.store(false, std::memory_order_relaxed);
    }
    // The replaced meshes and their buffers go here, on the main thread, outside the lock.
}

void CProjectionShadow::FreeMesh(int32_t race, int32_t sex, int32_t variant)
{
    const int32_t slot = Slot(race, sex, variant);
    if (slot < 0)
        return;
    // The pending mesh is moved out under the lock and destroyed after it.
    std::unique_ptr<C3DCMesh> read;
    {
        std::lock_guard<std::mutex> hold(m_readLock);
        read = std::move(m_read[slot]);
    }
    m_meshes[slot].reset();
}

void CProjectionShadow::FreeMeshes()
{
    std::unique_ptr<C3DCMesh> read[MeshCount];
    {
        std::lock_guard<std::mutex> hold(m_readLock);
        for (int32_t slot = 0; slot < MeshCount; ++slot)
            read[slot] = std::move(m_read[slot]);
        m_anyRead.store(false, std::memory_order_relaxed);
    }
    for (std::unique_ptr<C3DCMesh>& mesh : m_meshes)
        mesh.reset();
}

C3DCMesh* CProjectionShadow::GetMesh(int32_t code)
{
    if (code < 0 || code >= MeshCount)
        return nullptr;
    // Pending meshes are swapped in before the lookup, and an empty mesh is reported as missing.
    TakeReadMeshes();
    C3DCMesh* mesh = m_meshes[code].get();
    return mesh && !mesh->IsEmpty() ? mesh : nullptr;
}

bool CProjectionShadow::CreateTarget()
{
    ReleaseTarget();
    GfxDevice* d = ShadowDevice();
    if (!d)
        return false;
    // Any failed step releases whatever was already made, so the target is either whole or absent.
    if (GfxFailed(d->CreateTexture(TargetSize, TargetSize, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8,
                                   GFX_POOL_DEFAULT, m_texture.Out())) ||
        GfxFailed(m_texture->GetSurfaceLevel(0, m_surface.Out())) ||
        GfxFailed(m_pass.Create(d, TargetSize, TargetSize, false)))
    {
        ReleaseTarget();
        return false;
    }
    return true;
}

void CProjectionShadow::ReleaseTarget()
{
    // Owners are forgotten before the ahead textures are freed.
    ForgetAhead();
    m_ahead.clear();
    m_atlasPass.Release();
    m_atlasSurface.Reset();
    m_atlas.Reset();
    m_pass.Release();
    m_surface.Reset();
    m_texture.Reset();
}

void CProjectionShadow::GetLightMatrix(GfxMatrix& out)
{
    const GfxVector3 f = TheRenderer.shadowFocus;
    // The light sits 50 up and 20 along z from the focus; both matrices are also kept in fields
    // for the draws and projection that follow.
    shadowWorld = MatrixTranslation(f.x, f.y, f.z);
    lightView = MatrixLookAtLH(f + GfxVector3(0.0f, 50.0f, 20.0f), f, GfxVector3(0.0f, 1.0f, 0.0f));
    out = MatrixMultiply(shadowWorld, lightView);
}

GfxMatrix CProjectionShadow::LightProjection(float w, float h)
{
    GfxMatrix m = MatrixPerspectiveFovLH(FieldOfView, 1.0f, NearClip, GetViewRange(0));
    // The perspective's x and y scales are replaced: a point reaches the target's edge when x/z
    // equals w/0.98, e.g. w = 0.98 gives x = z.
    m[0][0] = 0.98f / w;
    m[1][1] = 0.98f / h;
    return m;
}

bool CProjectionShadow::BeginPass(float w, float h)
{
    GfxDevice* d = ShadowDevice();
    if (!d)
        return false;
    // The camera matrices are saved here because the projection later needs them after the pass
    // has changed the transforms.
    d->GetTransform(GFX_TS_VIEW, &m_cameraView);
    d->GetTransform(GFX_TS_PROJECTION, &m_cameraProjection);
    // The running scene is ended so the target can have one of its own; EndTarget, or the failure
    // branch, begins it again.
    m_resumeScene = d->InScene();
    if (m_resumeScene)
        d->EndScene();
    lightProjection = LightProjection(w, h);
    if (!HasTarget() || GfxFailed(m_pass.BeginScene(m_surface.Get())))
    {
        // The frame goes on without this shadow.
        if (m_resumeScene)
            d->BeginScene();
        m_resumeScene = false;
        return false;
    }
    // Transparent black background; the silhouettes are drawn opaque on top.
    d->Clear(GFX_CLEAR_TARGET, 0x00000000u, 1.0f, 0);
    SetPassStates(*d);
    return true;
}

void CProjectionShadow::SetPassStates(GfxDevice& d)
{
    // No lighting, culling or depth test: the silhouette is drawn flat whichever way its triangles
    // face.
    d.SetRenderState(GFX_RS_LIGHTING, 0);
    d.SetRenderState(GFX_RS_CULLMODE, GFX_CULL_NONE);
    d.SetRenderState(GFX_RS_ZENABLE, 0);
    d.SetTexture(0, nullptr);
}

void CProjectionShadow::SetCharacterStates(GfxDevice& d) const
{
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    d.SetRenderState(GFX_RS_TEXTUREFACTOR, kShadowOpaqueBlack);
    d.SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TFACTOR);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    // Uses shadowWorld and lightView as last set, so they must be current before this call.
    d.SetTransform(GFX_TS_WORLD, shadowWorld);
    d.SetTransform(GFX_TS_VIEW, lightView);
    d.SetTransform(GFX_TS_PROJECTION, lightProjection);
    d.SetFVF(kShadowLitFormat);
}

bool CProjectionShadow::BeginCharacterTarget(float w, float h)
{
    if (!BeginPass(w, h))
        return false;
    SetCharacterStates(*ShadowDevice());
    return true;
}

void CProjectionShadow::Keep(GfxDevice& d)
{
    KeptStates& k = m_kept;
    k.lighting = d.GetRenderState(GFX_RS_LIGHTING);
    k.cull = d.GetRenderState(GFX_RS_CULLMODE);
    k.z = d.GetRenderState(GFX_RS_ZENABLE);
    k.blend = d.GetRenderState(GFX_RS_ALPHABLENDENABLE);
    k.factor = d.GetRenderState(GFX_RS_TEXTUREFACTOR);
    k.colourOp = d.GetTextureStageState(0, GFX_TSS_COLOROP);
    k.colourArg = d.GetTextureStageState(0, GFX_TSS_COLORARG1);
    k.alphaOp = d.GetTextureStageState(0, GFX_TSS_ALPHAOP);
    k.alphaArg = d.GetTextureStageState(0, GFX_TSS_ALPHAARG1);
    k.fvf = d.GetFVF();
    // Texture, declaration and shaders get references of their own, so they are still valid when
    // PutBack sets them again.
    Hold(k.texture, d.GetTexture(0));
    Hold(k.declaration, d.State().declaration);
    Hold(k.vertexShader, d.State().vertexShader);
    Hold(k.pixelShader, d.State().pixelShader);
    d.GetTransform(GFX_TS_WORLD, &k.world);
    d.GetTransform(GFX_TS_VIEW, &k.view);
    d.GetTransform(GFX_TS_PROJECTION, &k.projection);
}

void CProjectionShadow::PutBack(GfxDevice& d)
{
    KeptStates& k = m_kept;
    d.SetRenderState(GFX_RS_LIGHTING, k.lighting);
    d.SetRenderState(GFX_RS_CULLMODE, k.cull);
    d.SetRenderState(GFX_RS_ZENABLE, k.z);
    d.SetRenderState(GFX_RS_ALPHABLENDENABLE, k.blend);
    d.SetRenderState(GFX_RS_TEXTUREFACTOR, k.factor);
    d.SetTextureStageState(0, GFX_TSS_COLOROP, k.colourOp);
    d.SetTextureStageState(0, GFX_TSS_COLORARG1, k.colourArg);
    d.SetTextureStageState(0, GFX_TSS_ALPHAOP, k.alphaOp);
    d.SetTextureStageState(0, GFX_TSS_ALPHAARG1, k.alphaArg);
    d.SetFVF(k.fvf);
    if (k.declaration)
        d.SetVertexDeclaration(k.declaration.Get());
    d.SetVertexShader(k.vertexShader.Get());
    d.SetPixelShader(k.pixelShader.Get());
    d.SetTexture(0, k.texture.Get());
    d.SetTransform(GFX_TS_WORLD, k.world);
    d.SetTransform(GFX_TS_VIEW, k.view);
    d.SetTransform(GFX_TS_PROJECTION, k.projection);
    // Resetting the record drops the held references.
    k = KeptStates{};
}

bool CProjectionShadow::MakeAtlas(GfxDevice& d)
{
    if (m_atlas)
        return true;
    // One square target of AtlasSide by AtlasSide tiles, made once and kept until ReleaseTarget.
    constexpr uint32_t side = TargetSize * AtlasSide;
    if (GfxFailed(d.CreateTexture(side, side, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8, GFX_POOL_DEFAULT,
                                  m_atlas.Out())) ||
        GfxFailed(m_atlas->GetSurfaceLevel(0, m_atlasSurface.Out())) ||
        GfxFailed(m_atlasPass.Create(&d, side, side, false)))
    {
        m_atlasPass.Release();
        m_atlasSurface.Reset();
        m_atlas.Reset();
        return false;
    }
    return true;
}

void CProjectionShadow::BeginAhead()
{
    // Runs even when the ahead path is then skipped, so last frame's silhouettes never match an
    // owner.
    ForgetAhead();
    GfxDevice* d = ShadowDevice();
    // Skipped when ahead drawing is off, there is no target, or either pass is already running.
    if (!d || !aheadOfScene || !HasTarget() || m_pass.InPass() || m_atlasPass.InPass())
        return;
    Keep(*d);
    m_aheadResume = d->InScene();
    if (m_aheadResume)
        d->EndScene();
    if (!MakeAtlas(*d) || GfxFailed(m_atlasPass.BeginScene(m_atlasSurface.Get())))
    {
        EndAheadScene(*d);
        return;
    }
    m_inAhead = true;
    // The silhouettes are drawn as after a character's draw: no programs bound.
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
}

void CProjectionShadow::EndAheadScene(GfxDevice& d)
{
    if (m_aheadResume)
        d.BeginScene();
    m_aheadResume = false;
    PutBack(d);
}

GfxRect CProjectionShadow::Tile(size_t index)
{
    const int32_t size = int32_t(TargetSize);
    // Tiles run row by row: with AtlasSide 4, index 6 sits at column 2, row 1.
    const int32_t x = int32_t(index % AtlasSide) * size, y = int32_t(index / AtlasSide) * size;
    return GfxRect{x, y, x + size, y + size};
}

bool CProjectionShadow::DrawAhead(const void* owner, float w, float h, C3DCMesh& mesh)
{
    GfxDevice* d = ShadowDevice();
    // One silhouette per owner; a repeat owner, or a call outside BeginAhead and EndAhead, is
    // refused.
    if (!d || !m_inAhead || !owner || FindAhead(owner))
        return false;
    // Textures are reused across frames; a new one is made only when all are in use, up to
    // MaxAhead, and a false result leaves the caller to draw inline.
    if (m_aheadUsed == m_ahead.size())
    {
        if (m_ahead.size() == MaxAhead)
            return false;
        Ahead fresh;
        if (GfxFailed(d->CreateTexture(TargetSize, TargetSize, 1, GFX_USAGE_RENDERTARGET, GFX_FMT_A8R8G8B8,
                                       GFX_POOL_DEFAULT, fresh.texture.Out())) ||
            GfxFailed(fresh.texture->GetSurfaceLevel(0, fresh.surface.Out())))
            return false;
        m_ahead.push_back(std::move(fresh));
    }
    Ahead& slot = m_ahead[m_aheadUsed];
    lightProjection = LightProjection(w, h);
    // Each silhouette in a tile of the one scene, as in a target of its own.
    const GfxRect tile = Tile(m_aheadUsed);
    GfxViewport viewport;
    viewport.x = uint32_t(tile.left);
    viewport.y = uint32_t(tile.top);
    viewport.width = viewport.height = TargetSize;
    d->SetViewport(viewport);
    d->Clear(GFX_CLEAR_TARGET, 0x00000000u, 1.0f, 0);
    SetPassStates(*d);
    SetCharacterStates(*d);
    mesh.Draw();
    slot.owner = owner;
    // The light matrices are stored per slot because later draws overwrite the shared fields.
    slot.shadowWorld = shadowWorld;
    slot.lightView = lightView;
    slot.lightProjection = lightProjection;
    ++m_aheadUsed;
    return true;
}

void CProjectionShadow::EndAhead()
{
    GfxDevice* d = ShadowDevice();
    if (!d || !m_inAhead)
        return;
    // Cleared first, so no DrawAhead can join this batch after the atlas scene ends.
    m_inAhead = false;
    m_atlasPass.EndScene();
    // The frame casts copies of the silhouettes: a texture the frame reads that was itself the
    // target of a scene makes a software rasteriser finish everything it has queued at every draw
    // that reads it, while a copied one does not. Only the first copy waits for the scene.
    for (size_t i = 0; i < m_aheadUsed; ++i)
        if (GfxFailed(d->CopyRect(m_atlasSurface.Get(), Tile(i), m_ahead[i].surface.Get())))
            m_ahead[i].owner = nullptr; // cast inline instead
    // Resumes the caller's scene and puts back the kept device states.
    EndAheadScene(*d);
}

const CProjectionShadow::Ahead* CProjectionShadow::FindAhead(const void* owner) const
{
    // Only the slots used in the current batch are searched.
    for (size_t i = 0; i < m_aheadUsed; ++i)
        if (m_ahead[i].owner == owner)
            return &m_ahead[i];
    return nullptr;
}

bool CProjectionShadow::HasAhead(const void* owner) const
{
    return FindAhead(owner) != nullptr;
}

bool CProjectionShadow::ProjectAhead(const void* owner)
{
    GfxDevice* d = ShadowDevice();
    const Ahead* slot = FindAhead(owner);
    if (!d || !slot)
        return false;
    // The current camera is read now, since the silhouette was drawn before the scene's camera was
    // set.
    d->GetTransform(GFX_TS_VIEW, &m_cameraView);
    d->GetTransform(GFX_TS_PROJECTION, &m_cameraProjection);
    shadowWorld = slot->shadowWorld;
    lightView = slot->lightView;
    lightProjection = slot->lightProjection;
    // The states the inline pass would have left, then its projection with this texture.
    SetPassStates(*d);
    SetCharacterStates(*d);
    ProjectTexture(*d, slot->texture.Get());
    return true;
}

void CProjectionShadow::ForgetAhead()
{
    // m_lastAheadCount keeps the size of the batch just dropped; owners are nulled so old pointers
    // cannot match.
    m_lastAheadCount = m_aheadUsed;
    for (size_t i = 0; i < m_aheadUsed; ++i)
        m_ahead[i].owner = nullptr;
    m_aheadUsed = 0;
}

bool CProjectionShadow::BeginTarget(float w, float h)
{
    if (!BeginCharacterTarget(w, h))
        return false;
    GfxDevice* d = ShadowDevice();
    // Alpha becomes the texture's alpha times the factor's; with no texture bound the result
    // depends on the device's rules for an empty stage.
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
    d->SetTexture(0, nullptr);
    return true;
}

bool CProjectionShadow::BeginPlayerTarget(float w, float h)
{
    const GfxVector3 f = TheRenderer.shadowFocus;
    shadowWorld = MatrixTranslation(f.x, f.y, f.z);
    // The 0.01 z offset keeps the eye from lying straight above the focus, where a look-at with a
    // y-up vector breaks down.
    lightView = MatrixLookAtLH(f + GfxVector3(0.0f, 50.0f, 0.01f), f, GfxVector3(0.0f, 1.0f, 0.0f));
    if (!BeginPass(w, h))
        return false;
    GfxDevice* d = ShadowDevice();
    // Unlike the character pass, blending is on and the colour comes from what is drawn, not from
    // the factor.
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    d->SetTransform(GFX_TS_WORLD, shadowWorld);
    d->SetTransform(GFX_TS_VIEW, lightView);
    d->SetTransform(GFX_TS_PROJECTION, lightProjection);
    d->SetFVF(kShadowLitFormat);
    return true;
}

void CProjectionShadow::EndTarget()
{
    GfxDevice* d = ShadowDevice();
    // Does nothing outside a pass, so a failed BeginPass needs no EndTarget.
    if (!d || !m_pass.InPass())
        return;
    m_pass.EndScene();
    if (m_resumeScene)
        d->BeginScene();
    m_resumeScene = false;
}

void CProjectionShadow::ProjectFromCamera(GfxDevice& d, const GfxMatrix& cameraView,
                                          const GfxMatrix& cameraProjection, const GfxMatrix& lightView,
                                          const GfxMatrix& lightProjection)
{
    d.SetRenderState(GFX_RS_CULLMODE, GFX_CULL_CCW);
    TheRenderer.SetViewMatrix(cameraView);
    TheRenderer.projection = cameraProjection;
    d.SetTransform(GFX_TS_PROJECTION, cameraProjection);
    TheRenderer.Begin3D();
    const GfxMatrix bias =
        MatrixMultiply(MatrixScaling(0.5f, -0.5f, 1.0f), MatrixTranslation(0.5f, 0.5f, 0.0f));
    const GfxMatrix texture = MatrixMultiply(
        MatrixMultiply(MatrixMultiply(MatrixInverse(cameraView), lightView), lightProjection), bias);
    d.SetTransform(GFX_TS_TEXTURE0, texture);
    d.SetTextureStageState(0, GFX_TSS_TEXCOORDINDEX, GFX_TCI_CAMERASPACEPOSITION);
    // Four coordinates are generated from the camera-space position and divided by the fourth,
    // giving a perspective-correct lookup.
    d.SetTextureStageState(0, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_COUNT4 | GFX_TTFF_PROJECTED);
    // Clamping keeps the silhouette from repeating across ground outside the light's frustum.
    d.SetSamplerState(0, GFX_SAMP_ADDRESSU, GFX_TADDRESS_CLAMP);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSV, GFX_TADDRESS_CLAMP);
    d.SetSamplerState(0, GFX_SAMP_ADDRESSW, GFX_TADDRESS_CLAMP);
}

void CProjectionShadow::Project()
{
    if (GfxDevice* d = ShadowDevice())
        ProjectTexture(*d, m_texture.Get());
}

void CProjectionShadow::ProjectTexture(GfxDevice& device, GfxTexture* texture)
{
    GfxDevice* d = &device;
    ProjectFromCamera(*d, m_cameraView, m_cameraProjection, lightView, lightProjection);
    d->SetTexture(0, texture);
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_SELECTARG1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    // The colour comes from the silhouette texture, and its alpha is scaled by ShadowFactor's
    // alpha.
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, ShadowFactor);
    if (IsInternalServerAddress())
    {
        d->SetRenderState(GFX_RS_ZWRITEENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    }
}
