/*
 * Renders an item either lying on the ground or held by a posed character. A dropped item picks
 * one of the shared drop models by type, pulses a grey glow and plays a landing sound when its
 * drop delay runs out. A held item takes references to its own mesh and texture from the model
 * list of its part type (Setup). It attaches them to a bone of the animation and draws through the
 * vertex program or the fixed pipeline, optionally with a reflection stage. It also drives its
 * sword trail, particle effect and weapon emitters. RenderEquipped must run before RenderEffects
 * in a frame, because it starts the trail and stores the effect matrix.
 */
#include "actors/CItem.h"

#include <cmath>
#include <new>

#include "actors/CArrow.h"
#include "actors/CRoundShadow.h"
#include "actors/CharacterRender.h"
#include "actors/models/C3DOMesh.h"
#include "actors/models/CAnimation.h"
#include "actors/models/CObjectData.h"
#include "engine/CSoundManager.h"
#include "engine/SAFile.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "render/CEffectData.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "render/CSeffEffect.h"
#include "render/CSeffTable.h"
#include "render/CTexture.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"

namespace
{

// A special drop needs both this type and this type id; type 44 with any other id is an ordinary
// box.
constexpr uint8_t kSpecialDropType = 44;
constexpr uint8_t kSpecialDropTypeId = 246;
constexpr uint8_t kGoldType = 26;
constexpr uint8_t kBowModelType = 13;
constexpr int32_t kGlowListRow = 14; // item_F.EFT: updated with the carrying matrix
// The distance handed to PlaySound3D for the landing sound.
constexpr float kLandingSoundRange = 10.0f;
constexpr float kPi = 3.14159265358979323846f;

// The shared drop models, in the order they load: three boxes, gold, the special drop.
enum DropModel
{
    kDrop001,
    kDrop002,
    kDrop003,
    kDropGold,
    kDrop004,
    kDropModelCount
};

// Slots stay empty until LoadDropModels fills them; each filled slot owns its mesh and texture.
struct DropModels
{
    std::unique_ptr<C3DOMesh> meshes[kDropModelCount];
    std::unique_ptr<CTexture> textures[kDropModelCount];
};

bool FileReadable(const char* path)
{
    // Only tests that the file opens; nothing is read.
    SAFHANDLE file = safopen(path, "rb");
    if (!file)
        return false;
    safclose(file);
    return true;
}

DropModels& Drops()
{
    // A function-local static, built on first use and destroyed at process exit.
    static DropModels drops;
    return drops;
}

bool InList(uint8_t type, std::initializer_list<uint8_t> list)
{
    for (uint8_t t : list)
        if (t == type)
            return true;
    return false;
}

bool InRange(uint8_t type, uint8_t first, uint8_t last)
{
    return type >= first && type <= last;
}

bool IsReflectiveType(uint8_t type)
{
    // This is applied to the raw type passed to the constructor, before it is turned into a part
    // index.
    return InRange(type, 1, 5) || type == 9 || type == 10 || type == 15 || InRange(type, 45, 50) ||
           type == 57 || type == 58 || type == 65;
}

bool CarriesBladeTrail(uint8_t modelType)
{
    // Tested against ItemType, which holds the part index.
    return modelType == 15 || modelType == 65;
}

// Model types drawn turned half round about z (and so their trail offsets negated).
bool IsTurnedType(uint8_t modelType)
{
    return modelType == 9 || modelType == 57;
}

bool IsSpecialDrop(const CItem& item)
{
    return item.ItemType == kSpecialDropType && item.TypeId == kSpecialDropTypeId;
}

// Gold has its own sound. The listed type ranges get the second drop sound, and every other type
// gets the first.
const char* LandingSound(uint8_t type)
{
    if (type == kGoldType)
        return "ui_moneydrop1.wav";
    if (InRange(type, 22, 25) || InRange(type, 27, 30) || InRange(type, 37, 41) || type == 44 ||
        InRange(type, 78, 80) || type == 96 || type == 97 || InRange(type, 99, 103))
        return "ui_itemdrop2.wav";
    return "ui_itemdrop1.wav";
}

DropModel DropModelOf(const CItem& item)
{
    // Types not listed and not gold use the first box. For example, type 44 with TypeId 246 uses
    // the special model only when the SpecialDrop feature is defined; otherwise it uses the third
    // box.
    const uint8_t t = item.ItemType;
    if (InList(t, {22, 23, 24, 30, 37, 39, 40, 94, 96, 97}))
        return kDrop002;
    if (InList(t, {25, 27, 28, 29, 38, 41, 44, 78, 79, 80}) || InRange(t, 99, 103))
        return IsSpecialDrop(item) && FeatureDefined(Feature::SpecialDrop) ? kDrop004 : kDrop003;
    return t == kGoldType ? kDropGold : kDrop001;
}

// Rotation by pi about z with 0.04 added to its x translation: a weapon held the other way round.
GfxMatrix TurnedGrip()
{
    GfxMatrix r = MatrixRotationZ(kPi);
    r[3][0] += 0.04f;
    return r;
}

// The bone and whether it is turned for the second weapon of a dual pair (bone 100 + look code).
void SecondWeaponBone(int32_t lookCode, int32_t& bone, bool& turned)
{
    // Look codes outside the cases give bone 0, not turned. For example, bone 102 is look code 2,
    // which gives bone 17, turned.
    turned = false;
    switch (lookCode)
    {
    case 0:
    case 1:
    case 8:
    case 9:
        bone = 14, turned = true;
        return;
    case 2:
    case 3:
        bone = 17, turned = true;
        return;
    case 10:
    case 11:
        bone = 18, turned = true;
        return;
    case 4:
    case 12:
    case 13:
        bone = 14;
        return;
    case 5:
        bone = 17;
        return;
    case 6:
    case 7:
        bone = 18;
        return;
    case 14:
        bone = 20;
        return;
    case 15:
        bone = 21;
        return;
    default:
        bone = 0;
        return;
    }
}

uint32_t GreyFactor(float glow)
{
    // Glow 0.3 gives 0.3*255 + 0.5 = 77 (0x4D), so the factor is 0xFF4D4D4D. A glow of 1 or more
    // gives full white.
    const uint32_t g = glow >= 1.0f ? 255u : uint32_t(glow * 255.0f + 0.5f);
    return 0xFF000000u | g << 16 | g << 8 | g;
}

bool WeaponEmittersOn()
{
    // Emitters run only when the feature is defined and the player's ShowWeaponEffects setting is
    // on.
    return FeatureDefined(Feature::WeaponEmitters) && ShowWeaponEffects;
}

} // namespace

CItem::CItem() = default;

CItem::CItem(uint8_t type, int32_t modelIndex, uint8_t typeId) : CItem(type, modelIndex, typeId, 0) {}

// An enchantment of 50 or more is stored as 0. Reflective comes from the raw type, while ItemType
// stores the part index.
CItem::CItem(uint8_t type, int32_t modelIndex, uint8_t typeId, uint8_t enchant)
    : ModelIndex(modelIndex), Reflective(IsReflectiveType(type) ? 1 : 0),
      ItemType(CPlayerData::ItemTypeToPartIndex(type)), TypeId(typeId), Enchant(enchant < 50 ? enchant : 0)
{
    Setup();
}

CItem::~CItem()
{
    // Drops the mesh and texture references first, then this item's reference on the shared
    // reflection texture.
    ReleaseModel();
    if (Reflection)
        Reflection->Release();
}

void CItem::ReleaseModel()
{
    if (Mesh)
        Mesh->Release();
    if (Texture)
        Texture->Release();
    // Nulling the pointers makes a second call a no-op. Setup relies on this when it replaces the
    // model.
    Mesh = nullptr;
    Texture = nullptr;
}

CTexture& CItem::SharedReflection()
{
    // One texture shared by every item; its refs count the items holding it.
    static CTexture reflection;
    return reflection;
}

bool CItem::LoadDropModels()
{
    static const char* const kNames[kDropModelCount] = {"drop_item001", "drop_item002", "drop_item003",
                                                        "gold", "drop_item004"};
    DropModels& drops = Drops();
    for (int32_t i = 0; i < kDropModelCount; ++i)
    {
        // The special model is the last slot, so stopping here skips only that slot.
        if (i == kDrop004 && !FeatureDefined(Feature::SpecialDrop))
            break;
        // Loaded slots are kept, so repeated calls load only the slots still missing.
        if (drops.meshes[i])
            continue;
        auto texture = std::make_unique<CTexture>();
        auto mesh = std::make_unique<C3DOMesh>();
        const std::string name = kNames[i];
        // Without a device (the loader run headless) no texture can be made; the files still must
        // be there.
        const std::string texturePath = "data/item/dds/" + name + ".DDS";
        const bool textureRead =
            TheRenderer.Device() ? texture->Load(texturePath.c_str()) : FileReadable(texturePath.c_str());
        // A slot is filled only when both its texture and its mesh load. On the first failure, the
        // function returns false and the earlier slots stay loaded.
        if (!textureRead || !mesh->Load(("data/item/3do/" + name + ".3DO").c_str()))
            return false;
        drops.textures[i] = std::move(texture);
        drops.meshes[i] = std::move(mesh);
    }
    return true;
}

void CItem::ReleaseDropModels()
{
    DropModels& drops = Drops();
    for (int32_t i = 0; i < kDropModelCount; ++i)
    {
        drops.meshes[i].reset();
        drops.textures[i].reset();
    }
}

const ITM_ENTRY* CItem::Entry() const
{
    const CObjectData* list = ItemModelList(ItemType);
    // Null when there is no model list for ItemType; otherwise it is whatever the list returns for
    // ModelIndex.
    return list ? list->Entry(ModelIndex) : nullptr;
}

void CItem::Setup()
{
    if (!Reflection)
    {
        CTexture& shared = SharedReflection();
        // The path is set only when no item holds the texture yet, so the first item names it and
        // later ones share it.
        if (shared.refs == 0)
            shared.SetPath("Data/Item/DDS", "reflection.dds");
        Reflection = shared.AddRef();
    }
    // Without the device texture, Setup stops here: Ready stays unset and no mesh, trail or effect
    // is made.
    if (!Reflection->texture)
        return;
    // Only the enchantment's emitter is made: the weapon's own emitter row would come from its item
    // record, and the record has no bytes for it.
    if (FeatureDefined(Feature::WeaponEmitters) && !EnchantEmitter)
        EnchantEmitter = WeaponSeffTable.CreateWeaponEffect(ItemType, Enchant);
    if (TheSoundManager)
        TheSoundManager->PreloadWeaponSounds(ItemType);
    // Ready is set before the model lookup, so an item with no entry is Ready but has no Mesh. The
    // render methods then return early.
    Ready = 1;

    const ITM_ENTRY* entry = Entry();
    if (!entry)
        return;
    const CObjectData* list = ItemModelList(ItemType);
    // Old references go first, so calling Setup again does not hold two meshes.
    ReleaseModel();
    if (C3DOMesh* mesh = list->Mesh(entry->meshIndex))
        Mesh = mesh->AddRef();
    if (CTexture* texture = list->Texture(entry->textureIndex))
        Texture = texture->AddRef();
    MakeTrail(*entry);
    MakeEffect(*entry);
}

void CItem::MakeTrail(const ITM_ENTRY& entry)
{
    Trail.reset();
    if (CarriesBladeTrail(ItemType))
    {
        // The nothrow allocation leaves Trail null on failure, and every user checks for null.
        Trail.reset(new (std::nothrow) CSwordEffect);
        if (Trail)
        {
            Trail->Samples = 5;
            Trail->MaxAlpha = 100;
            Trail->EdgeADepth = 0.1f;
            Trail->EdgeBDepth = 0.5f;
        }
    }
    // An entry with its own trail replaces the blade trail made above, so its colours and heights
    // win.
    if (entry.hasTrail == 0)
        return;
    Trail.reset(new (std::nothrow) CSwordEffect);
    if (!Trail)
        return;
    Trail->Samples = 5;
    Trail->MaxAlpha = 100;
    Trail->Red = entry.trailColour[0];
    Trail->Green = entry.trailColour[1];
    Trail->Blue = entry.trailColour[2];
    Trail->Bone = entry.trailKind;
    Trail->EdgeAHeight = entry.trailBase;
    Trail->EdgeBHeight = entry.trailTip;
}

void CItem::MakeEffect(const ITM_ENTRY& entry)
{
    static const int32_t kGlowRows[4] = {13, 14, 218, 219};
    // Only glow kinds 0..3 make an effect. Kind 1 picks row 14, the row updated with the carrying
    // matrix.
    if (entry.glowKind < 0 || entry.glowKind > 3)
        return;
    const int32_t row = kGlowRows[entry.glowKind];
    Effect = EffectTable[row].CreateParticleSystem(int32_t(ItemType) - 1);
    if (!Effect)
        return;
    Effect->Row = row;
    // The effect starts at the origin, pointing down -z with +y up. The carrying matrix places it
    // each frame.
    for (int i = 0; i < 3; ++i)
        Effect->Position[i] = 0.0f;
    Effect->Direction[0] = Effect->Direction[1] = 0.0f;
    Effect->Direction[2] = -1.0f;
    Effect->Up[0] = Effect->Up[2] = 0.0f;
    Effect->Up[1] = 1.0f;
}

void CItem::StepGlow(float s)
{
    // The special drop holds full glow instead of pulsing.
    if (IsSpecialDrop(*this))
    {
        Glow = 1.0f;
        return;
    }
    if (GlowRising)
    {
        // The glow pulses between 0.3 and 1 at 2 units a second, so each half of the cycle takes
        // 0.35 s of scaled time.
        Glow += 2.0f * s;
        if (Glow >= 1.0f)
            Glow = 1.0f, GlowRising = 0;
    }
    else
    {
        Glow -= 2.0f * s;
        if (Glow <= 0.3f)
            Glow = 0.3f, GlowRising = 1;
    }
}

void CItem::RenderDrop(float timeShare)
{
    const float s = FrameElapsed * timeShare;
    // The sound plays only on the frame the delay crosses from positive to zero or below. With a
    // delay of 0.05 and s = 0.1 it plays once; the delay is then clamped to 0, so it never plays
    // again.
    if (DropDelay > 0.0f && DropDelay - s <= 0.0f && TheSoundManager)
        TheSoundManager->PlaySound3D(LandingSound(ItemType), SoundVec{Position[0], Position[1], Position[2]},
                                     kLandingSoundRange, false);
    DropDelay -= s;
    // Nothing is drawn while the item is still falling in its delay.
    if (DropDelay > 0.0f)
        return;
    DropDelay = 0.0f;
    GfxDevice* d = TheRenderer.Device();
    if (!d)
        return;
    TheRenderer.MakeBillboard(GfxVector3(Position[0], Position[1], Position[2]),
                              GfxVector3(Facing[0], Facing[1], Facing[2]), GfxVector3(Up[0], Up[1], Up[2]));
    d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_TFACTOR);
    // The glow advances only on frames the drop is actually drawn.
    StepGlow(s);
    // The picked drop shows red: the world sets a red material for it, which unlit drawing would
    // ignore, so the red goes into the factor.
    const uint32_t grey = GreyFactor(Glow);
    // The mask keeps alpha and red: 0xFF4D4D4D becomes 0xFF4D0000.
    d->SetRenderState(GFX_RS_TEXTUREFACTOR, PickHighlight ? grey & 0xFFFF0000u : grey);
    d->SetRenderState(GFX_RS_LIGHTING, 0);
    const DropModel model = DropModelOf(*this);
    DropModels& drops = Drops();
    if (C3DOMesh* mesh = drops.meshes[model].get())
    {
        CTexture* texture = drops.textures[model].get();
        d->SetTexture(0, texture ? texture->texture : nullptr);
        d->SetFVF(kStaticMeshFvf);
        mesh->Draw();
    }
    // Restores lighting and the diffuse second argument for the draws that follow.
    d->SetRenderState(GFX_RS_LIGHTING, 1);
    d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
}

bool CItem::GetBoneMatrix(GfxMatrix& out, const CAnimation* animation, const GfxMatrix& localMatrix,
                          int32_t bone) const
{
    if (!animation)
        return false;
    int32_t b = bone;
    // Ordinary bones are turned for the turned model types. Codes of 100 and above take their bone
    // and turn from the second-weapon table.
    bool turned = bone < 100 && IsTurnedType(ItemType);
    if (bone >= 100)
        SecondWeaponBone(bone - 100, b, turned);
    // A bone the posed skeleton does not have draws nothing.
    if (b < 0 || b >= animation->boneCount || size_t(b) >= animation->bones.size())
        return false;
    const GfxMatrix& pose = animation->bones[size_t(b)].pose;
    // The half-turn grip is applied before the bone pose, so the weapon turns in its own grip
    // space.
    const GfxMatrix attach = turned ? MatrixMultiply(TurnedGrip(), pose) : pose;
    out = MatrixMultiply(attach, localMatrix);
    return true;
}

void CItem::SetShaderConstants(const GfxMatrix& world)
{
    GfxDevice* d = TheRenderer.Device();
    GfxMatrix view, projection;
    d->GetTransform(GFX_TS_VIEW, &view);
    d->GetTransform(GFX_TS_PROJECTION, &projection);
    const GfxMatrix worldView = MatrixMultiply(world, view);
    // The transposed product goes into c1..c4.
    const GfxMatrix wvp = MatrixTranspose(MatrixMultiply(worldView, projection));
    const GfxMatrix inverse = MatrixInverse(world);
    const GfxVector3 at(world[3][0], world[3][1], world[3][2]);
    // Light and eye are moved into the item's own space by the inverse world. The eye is the
    // vector from the item to the camera, with w 0.
    const GfxVector4 light(Vec3Normalize(Vec3TransformNormal(TheRenderer.lightDirection, inverse)), 0.0f);
    const GfxVector4 eye(Vec3TransformNormal(TheRenderer.eye - at, inverse), 0.0f);
    // c1..c6 already take the mesh from the item's own space, so the program's model matrix is
    // the identity; c85..c88 bring it into camera space for the reflection coordinates.
    const GfxMatrix model(1.0f);
    d->SetVertexShaderConstantF(1, &wvp[0][0], 4);
    d->SetVertexShaderConstantF(5, &light[0], 1);
    d->SetVertexShaderConstantF(6, &eye[0], 1);
    d->SetVertexShaderConstantF(20, &model[0][0], 3);
    d->SetVertexShaderConstantF(85, &worldView[0][0], 4);
    // This also moves Position to the bone-attached origin each time the shader path runs.
    Position[0] = at.x;
    Position[1] = at.y;
    Position[2] = at.z;
}

void CItem::DrawReflective()
{
    GfxDevice* d = TheRenderer.Device();
    // Stage 1 modulates the stage 0 result 2x by the reflection texture, sampled with camera-space
    // reflection vectors.
    d->SetTexture(1, Reflection ? Reflection->texture : nullptr);
    d->SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, GFX_TCI_CAMERASPACEREFLECTIONVECTOR);
    d->SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_COUNT2);
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATE2X);
    d->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_CURRENT);
    d->SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_TEXTURE);
    d->SetSamplerState(1, GFX_SAMP_MAGFILTER, GFX_TEXF_LINEAR);
    d->SetSamplerState(1, GFX_SAMP_MINFILTER, GFX_TEXF_LINEAR);
    // Mesh is not checked here; RenderEquipped calls this only after it has checked Mesh.
    Mesh->Draw();
    d->SetTexture(1, nullptr);
    // Stage 1 is put back to disabled, with coordinate set 1 and no transform, so later draws are
    // not reflected.
    d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
    d->SetTextureStageState(1, GFX_TSS_TEXCOORDINDEX, 1);
    d->SetTextureStageState(1, GFX_TSS_TEXTURETRANSFORMFLAGS, GFX_TTFF_DISABLE);
}

void CItem::RenderEquipped(CharacterAction actionState, CAnimation* animation, const GfxMatrix& localMatrix,
                           float time, int32_t bone, int32_t opaque)
{
    GfxDevice* d = TheRenderer.Device();
    const ITM_ENTRY* entry = Entry();
    GfxMatrix world;
    // Nothing is drawn without a device, a model entry, a mesh or a bone the skeleton has.
    if (!d || !entry || !Mesh || !GetBoneMatrix(world, animation, localMatrix, bone))
        return;
    // The water's reflection pass clips on the fixed pipeline's planes, which a program does not
    // honour: items go the fixed way there.
    const bool reflectionPass = WaterReflection && CharacterPass().ReflectionPass;
    // Only solid items use the program; cut-out items always use the fixed pipeline.
    const bool useShader = TheRenderer.VertexShaderAvailable() && !reflectionPass && entry->solid != 0;
    d->SetTexture(0, Texture ? Texture->texture : nullptr);
    TheRenderer.SetWorld(world);
    if (useShader)
    {
        d->SetTextureStageState(0, GFX_TSS_COLOROP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_COLORARG1, GFX_TA_TEXTURE);
        d->SetTextureStageState(0, GFX_TSS_COLORARG2, GFX_TA_DIFFUSE);
        d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_MODULATEALPHA_ADDCOLOR);
        d->SetTextureStageState(1, GFX_TSS_COLORARG1, GFX_TA_CURRENT);
        d->SetTextureStageState(1, GFX_TSS_COLORARG2, GFX_TA_TEXTURE);
        d->SetTextureStageState(1, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(1, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
        // The sphere map the characters' shiny parts use, on the program's reflection coordinates.
        d->SetTexture(1, TheRoundShadow.sphereMap.texture);
        SetShaderConstants(world);
        TheRenderer.vertexShader->SetVertexMode(2);
    }
    d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
    // Non-solid (cut-out) items are alpha-tested.
    d->SetRenderState(GFX_RS_ALPHATESTENABLE, entry->solid != 0 ? 0 : 1);
    // A non-opaque draw is blended; on the fixed path, its alpha is the texture alpha times the
    // factor.
    if (opaque == 0)
    {
        if (!useShader)
        {
            d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
            d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
            d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
        }
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 1);
    }
    if (!useShader)
        d->SetFVF(kStaticMeshFvf);
    const bool reflectionOn =
        Reflective != 0 && (FeatureDefined(Feature::AlwaysReflective) ||
                            (FeatureDefined(Feature::WeaponShine) && ShowWeaponEffects));
    // An attacking bow animates its mesh and draws its arrow; no reflection stage is used then.
    if (ItemType == kBowModelType && actionState == CharacterAction::Attacking)
    {
        Mesh->Animate(time);
        Mesh->Draw();
        // The arrow on the string: the bow's world transform, drawn back with the string until it
        // is loosed.
        CArrow::DrawModel(time);
    }
    else if (reflectionOn)
        DrawReflective();
    else
        Mesh->Draw();
    if (useShader)
    {
        TheRenderer.vertexShader->SetVertexMode(0);
        d->SetTextureStageState(1, GFX_TSS_COLOROP, GFX_TOP_DISABLE);
        d->SetTexture(1, nullptr);
    }
    // Stage 0 alpha is reset to texture times diffuse whichever path ran.
    d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
    d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_DIFFUSE);

    // The world is reset to the identity before the trail and effects, so they do not inherit the
    // item's transform.
    TheRenderer.SetWorld(GfxMatrix(1.0f));
    StartTrail(animation, localMatrix, time, bone);
    if (Effect)
    {
        // Row 14 effects take the world matrix now. Other effects keep it in EffectMatrix, and
        // RenderEffects draws them with it.
        if (Effect->Row == kGlowListRow)
            Effect->UpdateWithMatrix(world);
        else
        {
            EffectMatrix = world;
            Effect->Update();
        }
    }
    if (WeaponEmittersOn())
        for (CSeffEffect* emitter : {WeaponEmitter.get(), EnchantEmitter.get()})
            if (emitter)
            {
                emitter->SetMatrixAll(world);
                emitter->Update(FrameElapsed);
            }
}

void CItem::StartTrail(CAnimation* animation, const GfxMatrix& localMatrix, float time, int32_t bone)
{
    if (!Trail)
        return;
    // Blade-trail types run along depth with no height. Other trails take the entry's heights,
    // with depth 0.
    if (CarriesBladeTrail(ItemType))
    {
        Trail->EdgeAHeight = 0.0f;
        Trail->EdgeBHeight = 0.0f;
        Trail->EdgeADepth = 0.1f;
        Trail->EdgeBDepth = 0.5f;
    }
    else if (const ITM_ENTRY* entry = Entry())
    {
        // Heights are negated for turned types and second weapons. For example, trailBase 0.2 on
        // bone 101 gives EdgeAHeight -0.2.
        const float sign = IsTurnedType(ItemType) || bone >= 100 ? -1.0f : 1.0f;
        Trail->EdgeAHeight = sign * entry->trailBase;
        Trail->EdgeBHeight = sign * entry->trailTip;
        Trail->EdgeADepth = 0.0f;
        Trail->EdgeBDepth = 0.0f;
    }
    // The trail gets the bone as passed, including the 100-plus codes of second weapons.
    Trail->Bone = bone;
    Trail->Start(animation, localMatrix, time);
}

void CItem::RenderShadow(const GfxMatrix& matrix)
{
    GfxDevice* d = TheRenderer.Device();
    const ITM_ENTRY* entry = Entry();
    if (!d || !entry || !Mesh)
        return;
    // The given matrix goes straight to the device instead of through TheRenderer.SetWorld.
    d->SetTransform(GFX_TS_WORLD, matrix);
    if (entry->solid != 0)
    {
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 0);
    }
    else
    {
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_MODULATE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TEXTURE);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG2, GFX_TA_TFACTOR);
        d->SetRenderState(GFX_RS_ALPHABLENDENABLE, 0);
        d->SetRenderState(GFX_RS_ALPHATESTENABLE, 1);
    }
    d->SetTexture(0, Texture ? Texture->texture : nullptr);
    d->SetFVF(kStaticMeshFvf);
    Mesh->Draw();
    // Cut-out items leave stage 0 alpha on the factor alone after the draw.
    if (entry->solid == 0)
    {
        d->SetTextureStageState(0, GFX_TSS_ALPHAOP, GFX_TOP_SELECTARG1);
        d->SetTextureStageState(0, GFX_TSS_ALPHAARG1, GFX_TA_TFACTOR);
    }
}

void CItem::RenderEffects()
{
    if (Trail)
        Trail->Render();
    if (!Effect)
        return;
    // Row 14 effects were updated with their matrix in RenderEquipped; the others are drawn with
    // the stored EffectMatrix.
    if (Effect->Row == kGlowListRow)
        Effect->Render();
    else
        Effect->RenderWithMatrix(EffectMatrix);
}

void CItem::RenderEmitterEffect(int32_t index)
{
    // Index 0 is the weapon emitter, 1 the enchantment emitter, and any other index draws nothing.
    CSeffEffect* emitter = index == 0 ? WeaponEmitter.get() : index == 1 ? EnchantEmitter.get() : nullptr;
    if (emitter)
        emitter->Render(FrameElapsed);
}
