// Items on the ground and equipped item models on the recording backend, over mkdata's item
// lists and drop models: the drop delay by pass share, the glow pulse, attachment matrices
// against GLM, the enchant limit, the feature switches of the reflection and emitters, the
// landing sounds, the program path's constants against GLM and the arrow a bow holds while it
// shoots.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "actors/CArrow.h"
#include "actors/CItem.h"
#include "actors/CRoundShadow.h"
#include "actors/CharacterRender.h"
#include "actors/models/C3DOMesh.h"
#include "actors/models/CAnimation.h"
#include "actors/models/CObjectData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/RecordingDevice.h"
#include "render/CEffectData.h"
#include "render/CParticleSystem.h"
#include "render/CRenderer.h"
#include "render/CSeffEffect.h"
#include "render/CSeffTable.h"
#include "render/CTexture.h"
#include "render/CVertexShader.h"
#include "shell/ConfigIni.h"
#include "shell/FrameTime.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/RecordingSoundManager.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ItemModelWriter.h"

namespace
{

class ItemTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        mkdata::DataFolder folder;
        mkdata::WriteEffects(folder);
        mkdata::WriteCombatEffects(folder);
        mkdata::WriteItemModels(folder);
        for (const auto& m : folder.Members())
            files[m.path] = std::vector<uint8_t>(m.bytes.begin(), m.bytes.end());
        CreateRenderer(true);
        ASSERT_EQ(LoadItemModelLists(), 1);
        ASSERT_TRUE(CItem::LoadDropModels());
        ASSERT_TRUE(WeaponSeffTable.LoadWeapon());
        // Rows 13 and 14 are the glow effects that entries from lists 0 and 1 point at; TearDown
        // frees both and clears their paths.
        for (auto [row, file] : {std::pair{13, "item_L.EFT"}, {14, "item_F.EFT"}})
            ASSERT_TRUE(EffectTable[row].LoadFile("data/Effect", file));
    }
    void TearDown() override
    {
        FreeItemModelLists();
        CItem::ReleaseDropModels();
        WeaponSeffTable.Free();
        for (int row : {13, 14})
        {
            EffectTable[row].Free();
            EffectTable[row].Path[0] = 0;
        }
        RendererFixture::TearDown();
    }
    GfxRecordingDevice& Recorder() { return *static_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // Draws recorded by one call of f.
    template <typename F> size_t DrawsOf(F&& f)
    {
        // The recording is cleared first, so the count covers only the draws made by f.
        Recorder().ClearRecording();
        f();
        return Recorder().Draws().size();
    }
    // A posed skeleton of `bones` bones, bone n translated by (n, 2n, -n) and turned about y.
    static CAnimation Skeleton(int32_t bones)
    {
        CAnimation a;
        a.boneCount = bones;
        a.bones.resize(size_t(bones));
        for (int32_t n = 0; n < bones; ++n)
            a.bones[size_t(n)].pose = MatrixMultiply(MatrixRotationY(0.1f * float(n)),
                                                     MatrixTranslation(float(n), 2.0f * float(n), -float(n)));
        return a;
    }

    testkit::FakeGlobalDefine features;
    // This member is declared after features, because it takes features' address; it is therefore
    // built after features and destroyed before it.
    testkit::ScopedFeatureTable table{&features};
};

TEST_F(ItemTest, DropStaysHiddenForItsDelayWhateverThePassShare)
{
    // With one pass, five frames add up to 1.875 s, which is under the 2 s delay, and the sixth
    // frame reaches 2.25 s. With three passes, each pass takes 0.125 s, so the delay runs out on
    // the same frame.
    FrameElapsed = 0.375f; // exact in binary, and so is a third of it
    for (int passes : {1, 3})
    {
        CItem drop;
        drop.ItemType = 1;
        drop.DropDelay = 2.0f;
        int firstShown = 0;
        // The outer loop stops at the first frame that draws. The inner test also keeps a later
        // pass of that same frame from overwriting firstShown.
        for (int frame = 1; frame <= 8 && !firstShown; ++frame)
            for (int pass = 0; pass < passes; ++pass)
                if (DrawsOf([&] { drop.RenderDrop(1.0f / float(passes)); }) != 0 && !firstShown)
                    firstShown = frame;
        EXPECT_EQ(firstShown, 6) << passes << " passes: frame 6 is the first past 2 s";
        // Once the delay is used up, DropDelay stays at exactly 0 rather than going negative.
        EXPECT_EQ(drop.DropDelay, 0.0f);
    }
}

TEST_F(ItemTest, GlowFallsToAThirdAndRisesBackIn035Seconds)
{
    CItem drop;
    drop.ItemType = 22;
    const struct
    {
        float elapsed;
        float glow;
        int rising;
    } steps[] = {{0.1f, 0.8f, 0},  {0.25f, 0.3f, 1}, {0.35f, 1.0f, 0},
                 {0.35f, 0.3f, 1}, {0.35f, 1.0f, 0}, {0.05f, 0.9f, 0}};
    for (const auto& s : steps)
    {
        FrameElapsed = s.elapsed;
        drop.RenderDrop(1.0f);
        EXPECT_NEAR(drop.Glow, s.glow, 1e-6f) << s.elapsed;
        EXPECT_EQ(drop.GlowRising, s.rising) << s.elapsed;
    }
    // The factor is the glow as an opaque grey; the picked drop keeps only its red.
    const uint32_t grey = Recorder().GetRenderState(GFX_RS_TEXTUREFACTOR);
    EXPECT_EQ(grey, 0xFFE6E6E6u) << "0.9 x 255 + 0.5";
    drop.PickHighlight = 1;
    drop.RenderDrop(1.0f);
    // FrameElapsed is still 0.05, so the glow falls from 0.9 to 0.8, giving 0.8 x 255 + 0.5 = 204
    // (0xCC). The picked drop keeps only alpha and red.
    EXPECT_EQ(Recorder().GetRenderState(GFX_RS_TEXTUREFACTOR), 0xFFCCCCCCu & 0xFFFF0000u);

    CItem special;
    special.ItemType = 44;
    special.TypeId = 246;
    for (int i = 0; i < 5; ++i)
        special.RenderDrop(1.0f);
    // Type 44 with TypeId 246 stays at full glow through every frame.
    EXPECT_EQ(special.Glow, 1.0f) << "the special drop never pulses";
}

TEST_F(ItemTest, AttachmentMatricesMatchGlm)
{
    const CAnimation pose = Skeleton(22);
    const GfxMatrix local = MatrixMultiply(MatrixRotationY(0.7f), MatrixTranslation(5.0f, 1.0f, -2.0f));
    // Direct3D's row-vector product A x B is GLM's B * A on the same sixteen floats.
    glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
    // turned is a half turn about z moved 0.04 along x. The turned cases expect that turn applied
    // before the bone pose, then the local matrix.
    turned[3][0] += 0.04f;
    const struct
    {
        uint8_t type;
        int32_t bone;
        int32_t expectBone; // -1: nothing attached
        bool turned;
    } cases[] = {
        {1, 7, 7, false},    {9, 7, 7, true},     {57, 3, 3, true},    {1, 100, 14, true},
        {1, 101, 14, true},  {1, 108, 14, true},  {1, 109, 14, true},  {1, 102, 17, true},
        {1, 103, 17, true},  {1, 110, 18, true},  {1, 111, 18, true},  {1, 104, 14, false},
        {1, 112, 14, false}, {1, 113, 14, false}, {1, 105, 17, false}, {1, 106, 18, false},
        {1, 107, 18, false}, {1, 114, 20, false}, {1, 115, 21, false}, {1, 116, 0, false},
        {9, 105, 17, false}, {1, 22, -1, false},  {1, 99, -1, false},
    };
    for (const auto& c : cases)
    {
        CItem item(c.type, 0, 1, 0);
        GfxMatrix got(0.0f);
        const bool attached = item.GetBoneMatrix(got, &pose, local, c.bone);
        ASSERT_EQ(attached, c.expectBone >= 0) << int(c.type) << " bone " << c.bone;
        if (!attached)
            continue;
        const glm::mat4 b = pose.bones[size_t(c.expectBone)].pose;
        const glm::mat4 expected = glm::mat4(local) * (c.turned ? b * turned : b);
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[r][k], expected[r][k], 1e-5f) << int(c.type) << " bone " << c.bone;
    }
    // A bone the pose does not have draws nothing.
    CItem sword(1, 0, 1, 0);
    CAnimation posed = Skeleton(22);
    // Bone 30 is beyond the 22-bone pose, so nothing is drawn; bone 7 gives exactly one draw.
    EXPECT_EQ(DrawsOf([&] { sword.RenderEquipped(CharacterAction::Idle, &posed, local, 0.0f, 30, 1); }), 0u);
    EXPECT_EQ(DrawsOf([&] { sword.RenderEquipped(CharacterAction::Idle, &posed, local, 0.0f, 7, 1); }), 1u);
    GfxMatrix attached(0.0f);
    ASSERT_TRUE(sword.GetBoneMatrix(attached, &posed, local, 7));
    // The draw's world matrix must be exactly the matrix GetBoneMatrix returns for the same bone.
    EXPECT_EQ(Recorder().Draws()[0].world, attached);
    EXPECT_EQ(Recorder().Draws()[0].primitiveCount, 24u) << "grip and blade";
}

TEST_F(ItemTest, ModelTypesEnchantAndTrailsFromTheList)
{
    const struct
    {
        uint8_t type;
        int32_t modelIndex;
        uint8_t enchant;
        bool model;        // mesh and texture referenced
        uint8_t modelType; // the item type mapped
        uint8_t enchantKept;
        bool trail;
    } cases[] = {
        {1, 0, 49, true, 1, 49, false},  {1, 1, 50, true, 1, 0, true},      {45, 3, 7, true, 1, 7, true},
        {65, 0, 0, true, 15, 0, true},   {1, 8, 0, false, 1, 0, false},     {1, -1, 0, false, 1, 0, false},
        {66, 0, 0, false, 16, 0, false}, {200, 0, 0, false, 200, 0, false},
    };
    for (const auto& c : cases)
    {
        CItem item(c.type, c.modelIndex, 1, c.enchant);
        EXPECT_EQ(item.ItemType, c.modelType) << int(c.type);
        EXPECT_EQ(item.Enchant, c.enchantKept) << int(c.type);
        EXPECT_EQ(item.Mesh != nullptr && item.Texture != nullptr, c.model)
            << int(c.type) << "/" << c.modelIndex;
        EXPECT_EQ(item.Trail != nullptr, c.trail) << int(c.type) << "/" << c.modelIndex;
        EXPECT_EQ(item.Ready, 1);
    }
    // Entry 1 of list 1 carries a trail of its own colour and offsets; entries 1 and 2 glow with
    // lists 0 and 1 (rows 13 and 14), entry 4 (list 3, row 219, not loaded here) and 6 (kind 4) not.
    CItem blade(1, 1, 1, 0);
    ASSERT_TRUE(blade.Trail);
    EXPECT_EQ(blade.Trail->Red, 40);
    EXPECT_EQ(blade.Trail->Blue, 225);
    EXPECT_FLOAT_EQ(blade.Trail->EdgeBHeight, 0.9f);
    ASSERT_TRUE(blade.Effect);
    EXPECT_EQ(blade.Effect->Row, 13);
    EXPECT_EQ(CItem(1, 2, 1, 0).Effect->Row, 14);
    EXPECT_EQ(CItem(1, 6, 1, 0).Effect, nullptr) << "glow kind 4";
    EXPECT_EQ(CItem(1, 0, 1, 0).Effect, nullptr) << "glow kind -1";
    // Every item shares one reflection texture.
    CItem a(1, 0, 1, 0), b(2, 0, 1, 0);
    // Items of two different types hold the same reflection pointer.
    EXPECT_EQ(a.Reflection, b.Reflection);
    EXPECT_NE(a.Reflection->texture, nullptr);
}

TEST_F(ItemTest, FeaturesChooseTheReflectionAndTheEmitters)
{
    const CAnimation skeleton = Skeleton(10);
    const GfxMatrix local = MatrixTranslation(1.0f, 0.0f, 0.0f);
    const struct
    {
        std::initializer_list<int32_t> features;
        bool weaponEffects;
        uint8_t type;
        bool reflection;
        bool emitter;
    } cases[] = {
        {{}, true, 1, false, false},    {{1}, false, 1, true, false},   {{4}, true, 1, true, false},
        {{4}, false, 1, false, false},  {{1}, true, 6, false, false},   {{19}, true, 1, false, true},
        {{19}, false, 1, false, false}, {{1, 19}, true, 2, true, true},
    };
    for (const auto& c : cases)
    {
        // Each case replaces the whole feature list, and ShowWeaponEffects is a global read by
        // RenderEquipped.
        features.features = c.features;
        ShowWeaponEffects = c.weaponEffects;
        CItem item(c.type, 0, 1, 7);
        CAnimation pose = skeleton;
        Recorder().ClearRecording();
        item.RenderEquipped(CharacterAction::Idle, &pose, local, 0.0f, 3, 1);
        // The reflection shows in the recording as stage 1's colour op being set to MODULATE2X.
        bool modulated2x = false;
        for (const GfxRecordedCall& call : Recorder().Calls())
            if (call.name == "SetTextureStageState" && call.args.size() == 3 && call.args[0] == 1 &&
                call.args[1] == GFX_TSS_COLOROP && call.args[2] == GFX_TOP_MODULATE2X)
                modulated2x = true;
        EXPECT_EQ(modulated2x, c.reflection) << int(c.type) << " " << c.weaponEffects;
        // The cases show that the emitter needs feature 19 and ShowWeaponEffects together. The
        // reflection comes with feature 1 whatever that setting, but with feature 4 only when it
        // is on, and type 6 gets none.
        const bool emitting =
            item.EnchantEmitter && FeatureDefined(Feature::WeaponEmitters) && ShowWeaponEffects;
        EXPECT_EQ(emitting, c.emitter) << int(c.type) << " " << c.weaponEffects;
        // The reflection and the emitter change states but never add a draw.
        EXPECT_EQ(Recorder().Draws().size(), 1u);
    }
}

TEST_F(ItemTest, BowHoldsItsNockedArrowWhileShootingUntilItIsLoosed)
{
    ASSERT_TRUE(CArrow::LoadModel());
    CAnimation pose = Skeleton(10);
    const GfxMatrix local = MatrixTranslation(1.0f, 0.0f, 0.0f);
    CItem bow(13, 0, 1, 0);
    GfxMatrix held(0.0f);
    // held is the bow's attachment matrix, which the nocked arrow must share.
    ASSERT_TRUE(bow.GetBoneMatrix(held, &pose, local, 3));
    // mkdata's arrow lies from z -0.4 to 0.4 and is drawn back 0.2 over its 30 key frames.
    const struct
    {
        CharacterAction actionState;
        float time;
        bool arrow;
        float back; // the arrow's back end
    } cases[] = {
        {CharacterAction::Attacking, 0.0f, true, -0.4f},  {CharacterAction::Attacking, 15.0f, true, -0.5f},
        {CharacterAction::Attacking, 30.0f, true, -0.6f}, {CharacterAction::Attacking, 30.5f, false, 0.0f},
        {CharacterAction::Idle, 15.0f, false, 0.0f},      {CharacterAction::Moving, 0.0f, false, 0.0f}};
    for (const auto& c : cases)
    {
        Recorder().ClearRecording();
        bow.RenderEquipped(c.actionState, &pose, local, c.time, 3, 1);
        const auto& draws = Recorder().Draws();
        ASSERT_EQ(draws.size(), c.arrow ? 2u : 1u) << uint32_t(c.actionState) << " at " << c.time;
        if (!c.arrow)
            continue;
        const GfxRecordedDraw& arrow = draws[1];
        EXPECT_EQ(arrow.world, held) << "on the bow's transform";
        EXPECT_EQ(arrow.primitiveCount, 12u);
        EXPECT_NE(arrow.texture0, draws[0].texture0);
        float back = 1.0f;
        for (uint32_t v = 0; v < arrow.vertexCount; ++v)
            back = std::min(back, arrow.VertexFloat(v, 8));
        EXPECT_NEAR(back, c.back, 1e-5f) << c.time;
    }
    CArrow::ReleaseModel();
}

TEST_F(ItemTest, LandingSoundPlaysOnceOnTheFrameTheDelayRunsOut)
{
    testkit::RecordingSoundManager sounds;
    // With 0.375 s frames, the 1.0 s delay has 0.625 left after frame 1, 0.25 after frame 2, and
    // runs out during frame 3.
    FrameElapsed = 0.375f;
    const char* const kGold = "ui_moneydrop1.wav";
    const char* const kHeavy = "ui_itemdrop2.wav";
    const char* const kPlain = "ui_itemdrop1.wav";
    const struct
    {
        uint8_t type;
        float delay;
        const char* sound; // null: never
    } cases[] = {
        {26, 1.0f, kGold},  {22, 1.0f, kHeavy},  {25, 1.0f, kHeavy},  {27, 1.0f, kHeavy},
        {30, 1.0f, kHeavy}, {37, 1.0f, kHeavy},  {41, 1.0f, kHeavy},  {44, 1.0f, kHeavy},
        {78, 1.0f, kHeavy}, {80, 1.0f, kHeavy},  {96, 1.0f, kHeavy},  {97, 1.0f, kHeavy},
        {99, 1.0f, kHeavy}, {103, 1.0f, kHeavy}, {1, 1.0f, kPlain},   {21, 1.0f, kPlain},
        {31, 1.0f, kPlain}, {36, 1.0f, kPlain},  {42, 1.0f, kPlain},  {43, 1.0f, kPlain},
        {45, 1.0f, kPlain}, {77, 1.0f, kPlain},  {81, 1.0f, kPlain},  {95, 1.0f, kPlain},
        {98, 1.0f, kPlain}, {104, 1.0f, kPlain}, {26, 0.0f, nullptr}, {22, 0.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        CItem drop;
        drop.ItemType = c.type;
        drop.DropDelay = c.delay;
        // The comma operator runs the three assignments in order as one statement.
        drop.Position[0] = 3.0f, drop.Position[1] = 4.0f, drop.Position[2] = 5.0f;
        sounds.played.clear();
        int playedOn = 0;
        for (int frame = 1; frame <= 6; ++frame)
        {
            drop.RenderDrop(1.0f);
            if (!sounds.played.empty() && !playedOn)
                playedOn = frame;
        }
        if (!c.sound)
        {
            EXPECT_TRUE(sounds.played.empty()) << int(c.type) << " dropped without delay";
            continue;
        }
        ASSERT_EQ(sounds.played.size(), 1u) << int(c.type);
        EXPECT_EQ(playedOn, 3) << int(c.type) << ": 1.0 s runs out on the third frame of 0.375 s";
        EXPECT_EQ(sounds.played[0].key, c.sound) << int(c.type);
        EXPECT_EQ(sounds.played[0].position.x, 3.0f);
        EXPECT_EQ(sounds.played[0].position.z, 5.0f);
        // The sound plays at the drop's position with a range of 10.
        EXPECT_EQ(sounds.played[0].range, 10.0f);
    }
}

// The program path of a solid item where the device has the programs: the rigid program, the
// stage that adds the sphere map, and the constants the program reads, against GLM. An
// alpha-tested item, and any item in the water's reflection pass, goes the fixed way.
TEST_F(ItemTest, ProgramPathSetsTheRigidProgramAndItsConstants)
{
    // This needs a device that has vertex programs; otherwise the program path is never taken.
    ASSERT_TRUE(TheRenderer.VertexShaderAvailable());
    ASSERT_TRUE(TheRoundShadow.sphereMap.Load("Data/Item/DDS/reflection.dds"));
    GfxDevice& d = *TheRenderer.Device();
    const glm::mat4 view =
        glm::lookAtLH(glm::vec3(4.0f, 3.0f, -6.0f), glm::vec3(1.0f, 1.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    // perspectiveLH_ZO matches Direct3D's left-handed, zero-to-one depth projection, which the
    // program constants are compared against.
    const glm::mat4 projection = glm::perspectiveLH_ZO(0.8f, 1.25f, 0.5f, 200.0f);
    d.SetTransform(GFX_TS_VIEW, view);
    d.SetTransform(GFX_TS_PROJECTION, projection);
    TheRenderer.eye = GfxVector3(4.0f, 3.0f, -6.0f);
    // The eye and light set here feed constants c6 and c5 below.
    TheRenderer.lightDirection = GfxVector3(0.3f, -1.0f, 0.2f);
    CAnimation pose = Skeleton(10);
    const GfxMatrix local = MatrixMultiply(MatrixRotationY(0.7f), MatrixTranslation(5.0f, 1.0f, -2.0f));

    for (int32_t entry : {0, 7}) // solid, and alpha-tested (fixed function)
    {
        CItem sword(1, entry, 1, 0);
        Recorder().ClearRecording();
        sword.RenderEquipped(CharacterAction::Idle, &pose, local, 0.0f, 4, 1);
        ASSERT_EQ(Recorder().Draws().size(), 1u);
        const GfxRecordedDraw& draw = Recorder().Draws()[0];
        if (entry == 7)
        {
            EXPECT_EQ(draw.vertexShader, nullptr);
            EXPECT_EQ(draw.render[GFX_RS_ALPHATESTENABLE], 1u);
            continue;
        }
        EXPECT_EQ(draw.vertexShader, TheRenderer.vertexShader->rigidShader.Get());
        EXPECT_EQ(draw.texture1, TheRoundShadow.sphereMap.texture);
        EXPECT_EQ(draw.render[GFX_RS_ALPHABLENDENABLE], 0u);
        EXPECT_EQ(draw.render[GFX_RS_ALPHATESTENABLE], 0u);
        EXPECT_EQ(draw.stage0[GFX_TSS_COLOROP], uint32_t(GFX_TOP_MODULATE));
        EXPECT_EQ(draw.stage0[GFX_TSS_COLORARG2], uint32_t(GFX_TA_DIFFUSE));
        // Afterwards the program is off and stage 1 empty again.
        EXPECT_EQ(d.State().vertexShader, nullptr);
        EXPECT_EQ(d.GetTexture(1), nullptr);

        // Direct3D's row-vector product A x B is GLM's B * A on the same sixteen floats.
        const glm::mat4 world = draw.world;
        GfxMatrix attached(0.0f);
        ASSERT_TRUE(sword.GetBoneMatrix(attached, &pose, local, 4));
        EXPECT_EQ(world, attached);
        const glm::mat4 inverse = glm::inverse(world);
        const glm::mat4 wvp = projection * view * world;
        const glm::vec3 at(world[3]);
        // The light is brought into the item's space by the inverse's rotation part only and then
        // normalized; the eye is made relative to the item's position first.
        const glm::vec3 light = glm::normalize(glm::mat3(inverse) * TheRenderer.lightDirection);
        const glm::vec3 eye = glm::mat3(inverse) * (TheRenderer.eye - at);
        std::vector<std::pair<int, glm::vec4>> want;
        for (int i = 0; i < 4; ++i)
            want.push_back({1 + i, glm::row(wvp, i)});
        want.push_back({5, glm::vec4(light, 0.0f)});
        want.push_back({6, glm::vec4(eye, 0.0f)});
        // The mesh is already in the item's own space (identity model matrix); world x view as
        // stored takes it into camera space for the reflection coordinates.
        for (int i = 0; i < 4; ++i)
            want.push_back({85 + i, (view * world)[i]});
        for (int i = 0; i < 3; ++i)
            want.push_back({20 + i, glm::row(glm::mat4(1.0f), i)});
        const auto& constants = d.State().vsConstants;
        for (const auto& [reg, value] : want)
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(constants[size_t(reg)][k], value[k], 1e-4f) << "c" << reg << "[" << k << "]";
        // RenderEquipped writes the attachment's translation back into the item's Position.
        EXPECT_NEAR(sword.Position[0], at.x, 1e-5f) << "the attachment's world position";
        EXPECT_NEAR(sword.Position[2], at.z, 1e-5f);
    }
    // The water's reflection pass, while water reflections are on, draws even a solid item the
    // fixed way; with the setting off the pass mark alone changes nothing.
    const bool savedWater = WaterReflection;
    for (const bool water : {true, false})
    {
        WaterReflection = water;
        CharacterPass().ReflectionPass = true;
        CItem sword(1, 0, 1, 0);
        Recorder().ClearRecording();
        sword.RenderEquipped(CharacterAction::Idle, &pose, local, 0.0f, 4, 1);
        // The pass mark is cleared before any ASSERT, so a failure cannot leave it set for later
        // tests.
        CharacterPass().ReflectionPass = false;
        ASSERT_EQ(Recorder().Draws().size(), 1u);
        EXPECT_EQ(Recorder().Draws()[0].vertexShader == nullptr, water) << water;
    }
    WaterReflection = savedWater;
    // TheRoundShadow is global, so the sphere map path loaded above is cleared before the next
    // test.
    TheRoundShadow.sphereMap.SetPath("", "");
}

} // namespace
