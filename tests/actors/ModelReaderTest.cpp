// Readers of the actor model files: files written by an independent Python script, malformed
// variants refused, reference counts, the hardware palette and the draw calls on the recording
// backend.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "actors/models/C3DCMesh.h"
#include "actors/models/CAniListData.h"
#include "actors/models/CAnimation.h"
#include "actors/models/CCharListData.h"
#include "actors/models/CMonsterData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/region/ServiceRegion.h"
#include "shell/GlobalDefine.h"
#include "shell/LaunchOptions.h"
#include "tests/actors/ActorModelKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/ImageWriter.h"

namespace
{

using actortest::Patch32;
using actortest::Py;

// Covers the types whose Decode takes only a byte pointer and a length (CAnimation, CMonsterData);
// the tests read its result as 1 for a file taken and 0 for one refused.
template <typename T> int32_t DecodeAs(T& object, const std::string& bytes)
{
    return object.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// With hw false the mesh is read for software skinning; true reads the hardware variant, which
// also builds the bone palette and renumbers each vertex's bones into palette slots.
int32_t DecodeMesh(C3DCMesh& mesh, const std::string& bytes, bool hw = false)
{
    return mesh.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), hw);
}

// The folder "data/x" is what entry paths are built under, so an entry named anim.ANI becomes
// "data/x/ANI/anim.ANI", the path the action-list test serves.
int32_t DecodeList(CAniListData& list, const std::string& bytes)
{
    return list.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "data/x");
}

// Same folder as the action list; mesh names land under "data/x/3DC" and texture names under
// "data/x/DDS".
int32_t DecodeParts(CCharListData& list, const std::string& bytes)
{
    return list.Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), "data/x");
}

class ModelReaderTest : public actortest::ModelFixture
{
protected:
    // The reference-count test turns ThreadedLoading off; restoring it here, before the base
    // teardown, keeps the next test on the default even when that test stops at a failed ASSERT.
    void TearDown() override
    {
        ThreadedLoading = 1;
        ModelFixture::TearDown();
    }
};

TEST_F(ModelReaderTest, ReadsTheSkinnedMeshWrittenInPython)
{
    C3DCMesh mesh;
    // ASSERT rather than EXPECT: the checks below index vertices and bones that exist only after a
    // successful read.
    ASSERT_EQ(DecodeMesh(mesh, Py("mesh.3DC")), 1);
    EXPECT_EQ(mesh.boneCount, 3);
    EXPECT_EQ(mesh.vertexCount, 4);
    EXPECT_EQ(mesh.faceCount, 2);
    // Three indices per face: 2 faces give 6.
    EXPECT_EQ(mesh.indexCount, 6);
    // Bone 1, row 3, column 1, the y of the translation row.
    EXPECT_EQ(mesh.boneOffsets[1][3][1], -1.0f) << "row-major, translation in the last row";
    EXPECT_EQ(mesh.vertices[2].weight, 0.5f);
    EXPECT_EQ(mesh.vertices[2].firstBone, 1);
    EXPECT_EQ(mesh.vertices[2].secondBone, 2);
    EXPECT_EQ(mesh.vertices[3].v, 1.0f);
    EXPECT_EQ(mesh.indices, (std::vector<uint16_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(ModelReaderTest, ReadsTheAnimationWrittenInPython)
{
    CAnimation a;
    ASSERT_EQ(DecodeAs(a, Py("anim.ANI")), 1);
    EXPECT_EQ(a.firstValue, 7);
    EXPECT_EQ(a.frameCount, 12);
    ASSERT_EQ(a.boneCount, 3);
    EXPECT_EQ(a.bones[0].rotationKeyCount, 4);
    EXPECT_EQ(a.bones[1].positionKeyCount, 2);
    EXPECT_EQ(a.bones[1].positionKeys[1].frame, 10);
    EXPECT_EQ(a.bones[2].parent, 1);
    EXPECT_EQ(a.bones[2].animated, 0);
    // local = bind x parent's inverse bind: (0, 2, 0) against (0, 1, 0) leaves (0, 1, 0).
    EXPECT_FLOAT_EQ(a.bones[2].local[3][1], 1.0f);
    EXPECT_EQ(a.loaded, 1);
}

TEST_F(ModelReaderTest, ReadsTheActionListWrittenInPython)
{
    // Served at the path the list builds for its first entry, so GetAnimation(0) below can read it
    // on demand.
    Serve("data/x/ANI/anim.ANI", Py("anim.ANI"));
    CreateRenderer(true);
    CAniListData list;
    ASSERT_EQ(DecodeList(list, Py("list.ALT")), 1);
    ASSERT_EQ(list.count, 3);
    EXPECT_TRUE(list.IsLoaded());
    ASSERT_NE(list.entries[0], nullptr);
    EXPECT_STREQ(list.entries[0]->path, "data/x/ANI/anim.ANI");
    EXPECT_EQ(list.entries[0]->endMode, 2);
    EXPECT_EQ(list.entries[0]->nextMotion, 2);
    EXPECT_EQ(list.entries[0]->trailStartFrame, 1.5f);
    EXPECT_EQ(list.entries[0]->trailEndFrame, 6.5f);
    EXPECT_EQ(list.entries[0]->hitFrame, 4.0f);
    // Entry 1 is stored empty, so no entry object is made for it.
    EXPECT_EQ(list.entries[1], nullptr);
    EXPECT_EQ(list.entries[0]->loaded, 0) << "animations are read on first use";
    // clang-format off
    const struct { int32_t motion; bool found; } cases[] = {
        {0, true}, {1, false} /* empty entry */, {2, false} /* missing file */, {3, false}, {-1, false},
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(list.GetAnimation(c.motion) != nullptr, c.found) << c.motion;
    // After the lookup loop the first entry holds the three bones of the served animation, so
    // GetAnimation(0) read it on that call.
    EXPECT_EQ(list.entries[0]->boneCount, 3);
}

TEST_F(ModelReaderTest, ReadsThePartListWrittenInPython)
{
    CCharListData list;
    ASSERT_EQ(DecodeParts(list, Py("parts.MLT")), 1);
    EXPECT_EQ(list.loaded, 1);
    EXPECT_EQ(list.meshCount, 2);
    EXPECT_EQ(list.textureCount, 1);
    ASSERT_EQ(list.entryCount, 3);
    EXPECT_STREQ(list.meshes[1]->path, "data/x/3DC/other.3DC");
    EXPECT_STREQ(list.textures[0]->path, "data/x/DDS/skin.dds") << "a name stored without its zero";
    EXPECT_EQ(list.entries[1].opaque, 1);
    EXPECT_EQ(list.entries[2].meshIndex, -1) << "kept as stored; users test the bounds";
    EXPECT_EQ(list.meshes[0]->refs, 0) << "feature 21 is off";
}

TEST_F(ModelReaderTest, ReadsTheModelListWrittenInPython)
{
    CMonsterData list;
    // Set before Decode; each decoded model takes this kind, as m.kind checks below.
    list.kind = 1;
    ASSERT_EQ(DecodeAs(list, Py("models.MON")), 1);
    ASSERT_EQ(list.count, 2);
    const CMonsterModel& m = *list.Model(0);
    EXPECT_EQ(m.alpha, 128);
    EXPECT_EQ(m.kind, 1);
    EXPECT_EQ(m.animationNames[0], "anim.ANI");
    // "LOAD" is kept as the literal name; the reference-count test shows it yields no animation.
    EXPECT_EQ(m.animationNames[1], "LOAD");
    EXPECT_EQ(m.animationNames[8], "anim.ANI");
    EXPECT_EQ(m.soundNames[0], "hit.wav");
    EXPECT_EQ(m.effectNames[0], "mob.EFT");
    EXPECT_EQ(m.meshCount, 2);
    EXPECT_EQ(m.meshNames[1], "mesh.3DC");
    // A mesh may have an empty texture name; it is kept as an empty string.
    EXPECT_EQ(m.textureNames[1], "");
    EXPECT_EQ(m.height, 2.5f);
    ASSERT_EQ(m.boneEffectCount, 1);
    EXPECT_EQ(m.boneEffects[0].bone, 2);
    EXPECT_EQ(m.boneEffects[0].definition, 7);
    EXPECT_EQ(list.Model(1)->index, 1);
    EXPECT_EQ(list.Model(1)->alpha, 255);
    // Model is bounded on both sides: index 2 of a two-model list and -1 both give nullptr.
    EXPECT_EQ(list.Model(2), nullptr);
    EXPECT_EQ(list.Model(-1), nullptr);
}

// Every cut of every well-formed file is refused, and a failed read leaves nothing behind.
TEST_F(ModelReaderTest, EveryTruncatedFileIsRefused)
{
    // Each lambda decodes into a fresh object, so no read sees what an earlier cut left behind.
    const struct
    {
        const char* file;
        std::function<int32_t(const std::string&)> decode;
    } formats[] = {
        {"mesh.3DC",
         [](const std::string& b)
         {
             C3DCMesh m;
             return DecodeMesh(m, b);
         }},
        {"anim.ANI",
         [](const std::string& b)
         {
             CAnimation a;
             return DecodeAs(a, b);
         }},
        {"list.ALT",
         [](const std::string& b)
         {
             CAniListData l;
             return DecodeList(l, b);
         }},
        {"parts.MLT",
         [](const std::string& b)
         {
             CCharListData l;
             return DecodeParts(l, b);
         }},
        {"models.MON",
         [](const std::string& b)
         {
             CMonsterData l;
             return DecodeAs(l, b);
         }},
    };
    for (const auto& f : formats)
    {
        const std::string whole = Py(f.file);
        // The whole file must decode first; otherwise a refused cut would prove nothing.
        ASSERT_EQ(f.decode(whole), 1) << f.file;
        // Every proper prefix, from the empty string up to one byte short, must be refused.
        for (size_t cut = 0; cut < whole.size(); ++cut)
            EXPECT_EQ(f.decode(whole.substr(0, cut)), 0) << f.file << " cut at " << cut;
    }
}

TEST_F(ModelReaderTest, MalformedFilesAreRefused)
{
    // Offsets into the Python files: mesh.3DC has its bone count at 9, its vertex count at 205,
    // vertices from 209 (bone bytes at +16 and +17) and its first index at 373; anim.ANI's second
    // bone starts at 166.
    mkdata::SkinMeshSource big;
    // One bone, kMaxSoftwareVertices + 1 default vertices and one triangle: only the vertex count
    // breaks the software limit.
    big.boneOffsets.resize(1);
    big.vertices.resize(kMaxSoftwareVertices + 1);
    big.indices = {0, 1, 2};
    std::string bone255 = Py("mesh.3DC");
    // Sets the second bone byte of the vertex 40 bytes past the first to 255, far past the three
    // bones the mesh has.
    bone255[209 + 40 + 17] = char(255);
    std::string index4 = Py("mesh.3DC");
    // The first index becomes 4, equal to vertexCount and so one past the last vertex.
    index4[373] = 4;
    const struct
    {
        const char* what;
        std::string bytes;
        bool hardware;
    } meshes[] = {
        {"negative name length", Patch32(Py("mesh.3DC"), 0, -1), false},
        {"huge bone count", Patch32(Py("mesh.3DC"), 9, 0x7FFFFFFF), false},
        {"bone count past the bytes", Patch32(Py("mesh.3DC"), 9, 0x04000000), false},
        {"huge vertex count", Patch32(Py("mesh.3DC"), 205, 0x7FFFFFFF), false},
        {"bone 255 of three", bone255, false},
        {"bone 255 of three (hardware)", bone255, true},
        {"index at vertexCount", index4, false},
        {"10,001 software vertices", mkdata::Encode3dc(big), false},
    };
    for (const auto& c : meshes)
    {
        C3DCMesh mesh;
        // Each case decodes into a fresh mesh; a refusal must return 0 and leave it empty, not
        // half filled.
        EXPECT_EQ(DecodeMesh(mesh, c.bytes, c.hardware), 0) << c.what;
        EXPECT_TRUE(mesh.IsEmpty()) << c.what;
    }
    C3DCMesh hw;
    // The same 10,001-vertex source that the software read refuses.
    EXPECT_EQ(DecodeMesh(hw, mkdata::Encode3dc(big), true), 1) << "the hardware variant has no such limit";

    CAnimation a;
    // The same CAnimation takes all three refused reads; loaded staying 0 afterwards shows none of
    // them marked it read.
    EXPECT_EQ(DecodeAs(a, Patch32(Py("anim.ANI"), 166, 2)), 0) << "a parent after its child";
    EXPECT_EQ(DecodeAs(a, Patch32(Py("anim.ANI"), 166, 1)), 0) << "a bone its own parent";
    EXPECT_EQ(DecodeAs(a, Patch32(Py("anim.ANI"), 10 + 68, 0x10000000)), 0) << "huge key count";
    EXPECT_EQ(a.loaded, 0);

    // Builds a one-entry action list whose only entry has the given name.
    const auto alt = [](const std::string& name) { return mkdata::EncodeAlt({{name}}); };
    const struct
    {
        const char* what;
        std::string bytes;
    } lists[] = {
        {"magic", "AL2" + Py("list.ALT").substr(3)},
        {"huge count", Patch32(Py("list.ALT"), 3, 0x7FFFFFFF)},
        {"negative count", Patch32(Py("list.ALT"), 3, -1)},
        {"name of 261 bytes", alt(std::string(260, 'a'))},
        {"negative name length", Patch32(Py("list.ALT"), 7, -5)},
        {"folder in the name", alt("../x.ANI")},
        {"drive in the name", alt("c:x.ANI")},
    };
    for (const auto& c : lists)
    {
        CAniListData list;
        EXPECT_EQ(DecodeList(list, c.bytes), 0) << c.what;
        EXPECT_FALSE(list.IsLoaded()) << c.what;
    }
    CAniListData longest;
    // 259 bytes plus the zero is the longest name taken, one byte shorter than the refused case.
    EXPECT_EQ(DecodeList(longest, alt(std::string(259, 'a'))), 1) << "259 bytes and the zero fit";

    mkdata::PartListSource parts;
    // A backslash counts as a folder separator just like "/" in the action-list cases.
    parts.meshes = {"a\\b.3DC"};
    // Reused across three refused reads; loaded must still be 0 after them.
    CCharListData partList;
    EXPECT_EQ(DecodeParts(partList, mkdata::EncodeMlt(parts)), 0) << "folder in a mesh name";
    EXPECT_EQ(DecodeParts(partList, "ML3" + Py("parts.MLT").substr(3)), 0) << "magic";
    EXPECT_EQ(DecodeParts(partList, Patch32(Py("parts.MLT"), 3, 0x40000000)), 0) << "huge mesh count";
    EXPECT_EQ(partList.loaded, 0);

    // "MO2", count, skip length, alpha and 17 empty texts: meshCount at 80.
    mkdata::MonsterModelSource empty, eleven;
    // Eleven meshes, a count the model reader refuses.
    eleven.meshes.assign(11, {"m.3DC", "t.dds"});
    mkdata::MonsterModelSource badSound;
    // Only one of the model's sound names carries the parent-folder parts.
    badSound.sounds[2] = "../../secret.wav";
    const struct
    {
        const char* what;
        std::string bytes;
    } mons[] = {
        {"meshCount 11", mkdata::EncodeMon({eleven})},
        {"meshCount -1", Patch32(mkdata::EncodeMon({empty}), 80, -1)},
        {"negative skip", Patch32(mkdata::EncodeMon({empty}), 7, -1)},
        {"skip past the end", Patch32(mkdata::EncodeMon({empty}), 7, 1000)},
        {"huge count", Patch32(mkdata::EncodeMon({empty}), 3, 0x7FFFFFFF)},
        {"folder in a sound name", mkdata::EncodeMon({badSound})},
        {"huge bone effect count", Patch32(mkdata::EncodeMon({empty}), 88, 0x20000000)},
    };
    for (const auto& c : mons)
    {
        CMonsterData list;
        EXPECT_EQ(DecodeAs(list, c.bytes), 0) << c.what;
    }
    CMonsterData partial;
    // The first, empty model is read; the second has eleven meshes and is refused, so Decode
    // returns 0 while the models before it stay.
    EXPECT_EQ(DecodeAs(partial, mkdata::EncodeMon({empty, eleven})), 0);
    EXPECT_EQ(partial.count, 1) << "models read before the fault stay";
}

TEST_F(ModelReaderTest, ALongMeshNameIsPassedOver)
{
    mkdata::SkinMeshSource mesh;
    // A 300-byte name is passed over: the read still succeeds and the vertices after it are read.
    mesh.name = std::string(300, 'n');
    mesh.boneOffsets.resize(1);
    mesh.vertices.resize(3);
    mesh.indices = {0, 1, 2};
    C3DCMesh m;
    EXPECT_EQ(DecodeMesh(m, mkdata::Encode3dc(mesh)), 1);
    EXPECT_EQ(m.vertexCount, 3);
    mkdata::SkinMeshSource bare; // name length 0, no bones, no vertices
    // Decoding into the same mesh replaces what the first read left: the bare file gives zero
    // bones.
    EXPECT_EQ(DecodeMesh(m, mkdata::Encode3dc(bare)), 1);
    EXPECT_EQ(m.boneCount, 0);
}

TEST_F(ModelReaderTest, TheHardwarePaletteNumbersBonesInOrderOfUse)
{
    mkdata::SkinMeshSource src;
    // Ten bone offsets keep bones 3, 7 and 9 within range.
    src.boneOffsets.resize(10);
    const uint8_t first[3] = {7, 3, 7}, second[3] = {3, 9, 7};
    for (int i = 0; i < 3; ++i)
    {
        mkdata::SkinVertexSource v;
        v.firstBone = first[i];
        v.secondBone = second[i];
        src.vertices.push_back(v);
    }
    src.indices = {0, 1, 2};
    C3DCMesh mesh;
    ASSERT_EQ(DecodeMesh(mesh, mkdata::Encode3dc(src), true), 1);
    // Walk: vertex 0 (7, 3) gives 7 slot 0 and 3 slot 1; vertex 1 (3, 9) reuses slot 1 and gives 9
    // slot 2; vertex 2 (7, 7) is slot 0 twice, so the palette is {7, 3, 9}.
    EXPECT_EQ(mesh.palette, (std::vector<uint8_t>{7, 3, 9}));
    EXPECT_EQ(mesh.paletteCount, 3);
    const uint8_t slots[3][2] = {{0, 1}, {1, 2}, {0, 0}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(mesh.vertices[i].firstBone, slots[i][0]) << i;
        EXPECT_EQ(mesh.vertices[i].secondBone, slots[i][1]) << i;
    }
}

TEST_F(ModelReaderTest, DrawCallsUseTheStridesAndPaletteRegisters)
{
    Serve("data/m/mesh.3DC", Py("mesh.3DC"));
    Serve("data/m/anim.ANI", Py("anim.ANI"));
    CreateRenderer(true);
    // The renderer's device is inspected as the recording backend for its draws and vertex-shader
    // constants.
    auto* device = static_cast<GfxRecordingDevice*>(TheRenderer.Device());
    CAnimation anim;
    ASSERT_EQ(anim.LoadFrom("data/m", "anim.ANI"), 1);
    // Fills each bone's pose at frame 4, which both the software skin and the palette constants
    // below read.
    anim.SamplePose(4.0f);

    C3DCMesh soft, hard;
    ASSERT_EQ(soft.Load("data/m/mesh.3DC"), 1);
    ASSERT_EQ(hard.LoadHW("data/m/mesh.3DC"), 1);
    // Clears what loading recorded so only the two draws below are counted.
    device->ClearRecording();
    soft.Skin(anim);
    soft.Draw();
    hard.SetPaletteConstants(anim, device);
    hard.DrawHW();
    ASSERT_EQ(device->Draws().size(), 2u);
    // Software and hardware vertices differ in stride, 32 against 40 bytes, while both draw the
    // mesh's two triangles.
    EXPECT_EQ(device->Draws()[0].stride, 32u);
    EXPECT_EQ(device->Draws()[0].primitiveCount, 2u);
    EXPECT_EQ(device->Draws()[1].stride, 40u);
    EXPECT_EQ(device->Draws()[1].primitiveCount, 2u);
    // Slot k holds offset x pose of palette[k], transposed, in registers 10 + 3k .. 12 + 3k.
    ASSERT_EQ(hard.palette, (std::vector<uint8_t>{0, 1, 2}));
    for (int k = 0; k < 3; ++k)
    {
        const GfxMatrix t = MatrixTranspose(MatrixMultiply(hard.boneOffsets[k], anim.bones[k].pose));
        // Only three rows of each transposed matrix are compared: a slot takes three registers.
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(device->State().vsConstants[10 + 3 * k + r][c], t[r][c]) << k << r << c;
    }

    // A mesh that needs more bones than the animation is skipped and draws nothing.
    CAnimation oneBone;
    // One bone against the three the mesh refers to.
    oneBone.bones.resize(1);
    oneBone.boneCount = 1;
    device->ClearRecording();
    soft.Skin(oneBone);
    soft.Draw();
    EXPECT_TRUE(device->Draws().empty());
}

TEST_F(ModelReaderTest, ReferenceCountsLoadOnceAndFreeOnTheLast)
{
    // Mesh and texture files for the part list under "data/x", and the parts of the model list
    // under "Data/Npc" while the list itself is under "data/Npc".
    Serve("data/x/3DC/mesh.3DC", Py("mesh.3DC"));
    Serve("data/x/3DC/other.3DC", Py("mesh.3DC"));
    Serve("data/x/DDS/skin.dds",
          mkdata::EncodeDds(mkdata::SolidImage(4, 4, 0xFF808080), mkdata::DdsFormat::A8R8G8B8, false));
    Serve("data/x/parts.MLT", Py("parts.MLT"));
    Serve("Data/Npc/3DC/mesh.3DC", Py("mesh.3DC"));
    Serve("Data/Npc/ANI/anim.ANI", Py("anim.ANI"));
    Serve("Data/Npc/DDS/skin.dds",
          mkdata::EncodeDds(mkdata::SolidImage(4, 4, 0xFF808080), mkdata::DdsFormat::A8R8G8B8, false));
    Serve("data/Npc/models.MON", Py("models.MON"));
    CreateRenderer(true);
    // The checks below expect each load to be complete as soon as AddRef or Load returns.
    ThreadedLoading = 0;

    // The mesh: refs 0 -> 1 loads, 2 -> 1 keeps, 1 -> 0 frees, 0 stays 0.
    C3DCMesh mesh;
    // SetPath only records where the mesh lives; the first AddRef reads it.
    mesh.SetPath("data/x/3DC", "mesh.3DC");
    mesh.AddRef();
    mesh.AddRef();
    // The model: the first reference loads the parts; "LOAD" and motions past 8 have no animation.
    CMonsterData models;
    models.kind = 1;
    ASSERT_EQ(models.Load("data/Npc", "models.MON"), 1);
    CMonsterModel& model = *models.Model(0);
    model.AddRef();
    model.AddRef();
    // The part list with feature 21 on holds every mesh and texture while loaded.
    const int32_t oldRegion = ServiceRegion, oldMemoryClass = MemoryClass;
    ServiceRegion = 1;
    MemoryClass = 4;
    CGlobalDefine features;
    // Points at a local only around Load and Clear and is reset to nullptr after each.
    TheGlobalDefine = &features;
    CCharListData parts;
    ASSERT_EQ(parts.Load("data/x", "parts.MLT"), 1);
    TheGlobalDefine = nullptr;

    const struct
    {
        const char* what;
        bool loaded;
        int refs;
    } before[] = {
        {"mesh", mesh.vertexCount == 4 && !mesh.vertices.empty(), mesh.refs},
        {"model", model.IsReady() && model.GetAnimation(0) && model.GetAnimation(8), model.refs},
        {"part list mesh", !parts.meshes[1]->vertices.empty(), parts.meshes[1]->refs},
        {"part list texture", parts.textures[0]->texture != nullptr, parts.textures[0]->refs},
    };
    // Mesh and model were referenced twice each; the part list holds its mesh and texture once.
    const int wanted[] = {2, 2, 1, 1};
    for (size_t i = 0; i < std::size(before); ++i)
    {
        EXPECT_TRUE(before[i].loaded) << before[i].what;
        EXPECT_EQ(before[i].refs, wanted[i]) << before[i].what;
    }
    EXPECT_EQ(model.GetAnimation(1), nullptr) << "LOAD";
    EXPECT_EQ(model.GetAnimation(9), nullptr);
    EXPECT_EQ(model.GetAnimation(-1), nullptr);

    // Release returns the count left: 2 to 1 keeps the vertices, 1 to 0 empties the mesh, and a
    // release at 0 stays 0.
    EXPECT_EQ(mesh.Release(), 1u);
    EXPECT_FALSE(mesh.vertices.empty());
    EXPECT_EQ(mesh.Release(), 0u);
    EXPECT_TRUE(mesh.IsEmpty());
    EXPECT_EQ(mesh.Release(), 0u);
    // The model's first release keeps it ready; the second unloads its meshes; the third leaves
    // refs at 0.
    model.Release();
    EXPECT_TRUE(model.IsReady());
    model.Release();
    EXPECT_FALSE(model.IsReady());
    EXPECT_EQ(model.meshes[0], nullptr);
    model.Release();
    EXPECT_EQ(model.refs, 0);
    // Clear runs under the same feature table the Load saw, and the globals are then restored.
    TheGlobalDefine = &features;
    parts.Clear();
    TheGlobalDefine = nullptr;
    ServiceRegion = oldRegion;
    MemoryClass = oldMemoryClass;
    EXPECT_EQ(parts.meshCount, 0);
    EXPECT_EQ(parts.loaded, 0);
}

} // namespace
