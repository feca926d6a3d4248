// The effect readers against files of an independent writer (tests/render/effect_fixtures.py):
// effect models, effect lists and emitter tables read back, and malformed files refused.

#include <cmath>
#include <cstring>

#include "render/CEffectModel.h"
#include "render/CParticleSystem.h"
#include "render/CSeffEffect.h"
#include "render/EffectShared.h"
#include "tests/kit/LogCapture.h"
#include "tests/render/EffectTestKit.h"

namespace
{

using effecttest::EffectFixture;

class EffectReaderTest : public EffectFixture
{
protected:
    void SetUp() override
    {
        EffectFixture::SetUp();
        // Serves each model fixture under data/Effect/3DE by its own name; fixtures that only one
        // test needs are read with Fx or added later with AddFile.
        for (const char* m : {"keyed.3DE", "static.3DE", "count151.3DE", "negative.3DE", "equal.3DE"})
            Serve(std::string("data/Effect/3DE/") + m, m);
        // Two 4x4 images: one.tga on the upper-case Effect/DDS path, and snow.bmp, which carries
        // TGA bytes, on the lower-case effect/dds path where the weapon-effect test expects its
        // emitter texture.
        files["data/Effect/DDS/one.tga"] = rendertest::MakeTga(4, 4, 0xFFFFFFFF, 0xFFFFFFFF);
        files["data/effect/dds/snow.bmp"] = rendertest::MakeTga(4, 4, 0xFFFFFFFF, 0xFFFFFFFF);
        Serve("data/Effect/list.EFT", "list.EFT");
        CreateEffectRenderer(true);
    }

    // Records a failure tagged with the fixture name when loading fails, but still returns the
    // model so the caller's own checks run; the name passed here is the one the reader prints in
    // its reports.
    std::unique_ptr<CEffectModel> Model(const std::string& fixture)
    {
        auto m = std::make_unique<CEffectModel>();
        std::vector<uint8_t> b = Fx(fixture);
        EXPECT_TRUE(m->LoadFromMemory(b.data(), b.size(), fixture.c_str())) << fixture;
        return m;
    }
};

TEST_F(EffectReaderTest, ModelsReadBack)
{
    auto keyed = Model("keyed.3DE");
    EXPECT_EQ(keyed->VertexCount, 4);
    EXPECT_EQ(keyed->FaceCount, 2);
    EXPECT_EQ(keyed->IndexCount, 6);
    EXPECT_EQ(keyed->AniMax, 3);
    ASSERT_EQ(keyed->KeyFrameCount, 4);
    // Radius is half the box diagonal: the base quad spans -1..1 in x and y, a 2 by 2 extent, so
    // sqrt(4 + 4) / 2 ≈ 1.414.
    EXPECT_FLOAT_EQ(keyed->Radius, std::sqrt(8.0f) * 0.5f);
    EXPECT_EQ(keyed->KeyFrames[2].frame, 2);
    // Key 2 holds the base quad times 3, so a base x of -1 reads back as -3.
    EXPECT_FLOAT_EQ(keyed->KeyFrames[2].positions[0], -3.0f);

    // Key count 0: one key frame, frame 0, from the base vertices.
    auto still = Model("static.3DE");
    ASSERT_EQ(still->KeyFrameCount, 1);
    EXPECT_EQ(still->KeyFrames[0].frame, 0);
    EXPECT_EQ(still->AniMax, 9);
    EXPECT_FLOAT_EQ(still->KeyFrames[0].positions[3], 1.0f);

    // All vertices below the origin: the box is measured from the origin.
    auto negative = Model("negative.3DE");
    // Extents of 3, 3 and 2 from the origin give sqrt(9 + 9 + 4) / 2 ≈ 2.345.
    EXPECT_FLOAT_EQ(negative->Radius, std::sqrt(9.0f + 9.0f + 4.0f) * 0.5f);
}

// A key count of 151 is refused with a logged report, and the model falls back to its base
// vertices as one key frame with AniMax 0.
TEST_F(EffectReaderTest, KeyFrameCount151IsReportedAndGivesTheStaticMesh)
{
    testkit::LogCapture log;
    auto m = Model("count151.3DE");
    EXPECT_EQ(m->KeyFrameCount, 1);
    EXPECT_EQ(m->AniMax, 0);
    // The report names the file passed to LoadFromMemory in brackets and gives the count twice.
    EXPECT_TRUE(log.Contains("AniMaxData Error [count151.3DE] 151, 151"));
}

TEST_F(EffectReaderTest, KeySearchAndInterpolation)
{
    auto m = Model("keyed.3DE");
    // Keys at frames 0..3: at 2.5 the search stops at key 1 and interpolates towards key 2 with
    // t = 1.5 (key k's positions are the base quad times k + 1, u is the base u plus k).
    EXPECT_EQ(m->FindKeyFrame(2.5f), 1);
    EffectVertex v[4];
    const float colour[4] = {1.0f, 0.5f, 2.0f, -1.0f};
    m->BuildVertices(2.5f, colour, 2.0f, v);
    // Vertex 1's x is 2 at key 1 and 3 at key 2, so 2 + 1.5 × (3 − 2) = 3.5, then times the scale
    // 2.0 passed to BuildVertices.
    EXPECT_FLOAT_EQ(v[1].x, 3.5f * 2.0f);
    EXPECT_FLOAT_EQ(v[1].y, 3.5f * 2.0f);
    // The u of vertex 1 is base 1 plus key 1's offset 1, plus t = 1.5 times the one-unit step to
    // key 2.
    EXPECT_FLOAT_EQ(v[1].u, 1.0f + 1.0f + 1.5f);
    // Components are clamped to 0..1 and packed as ARGB: alpha -1 gives 00, red 1 gives FF, green
    // 0.5 gives 80, blue 2 gives FF.
    EXPECT_EQ(v[1].colour, 0x00FF80FFu);
    EXPECT_FLOAT_EQ(m->Anchor[0], v[3].x);

    // Key frames with one frame number interpolate nothing; frame numbers at the ends of the
    // range interpolate without overflow.
    for (const char* f : {"equal.3DE", "farframes.3DE"})
    {
        // Model reads fixtures straight through Fx, so farframes.3DE needs no Serve; isfinite
        // catches any inf or NaN in the built positions.
        auto m2 = Model(f);
        m2->BuildVertices(2.0f, colour, 1.0f, v);
        for (const EffectVertex& e : v)
            EXPECT_TRUE(std::isfinite(e.x)) << f;
    }
}

TEST_F(EffectReaderTest, ModelSpeedTypes)
{
    auto m = Model("keyed.3DE"); // AniMax 3
    // type is the speed type and loop the loop flag passed to AdvanceFrame; start is the frame
    // before the call and expected the frame after it.
    struct Case
    {
        uint8_t type;
        int32_t loop;
        float start, expected;
    };
    // dt 0.1: speed types advance by their frame rate; any type limits or wraps past AniMax.
    for (Case c :
         {Case{0, 0, 0, 1.5f}, Case{5, 0, 0, 3.0f}, Case{11, 0, 0, 2.0f}, Case{16, 0, 0, 3.0f},
          Case{20, 0, 0.5f, 0.5f}, Case{20, 0, 5.0f, 3.0f}, Case{20, 1, 5.0f, 0.0f}, Case{5, 1, 2.5f, 0.0f}})
    {
        // Type 0 moves frame 0 to 1.5 in one call and type 11 moves it to 2.0. Without loop, a
        // frame past AniMax 3 stops at 3; with loop it goes back to 0. Type 20 leaves 0.5
        // unchanged.
        float t = c.start;
        m->AdvanceFrame(c.loop, t, c.type);
        EXPECT_FLOAT_EQ(t, c.expected) << int(c.type) << " " << c.start;
    }
}

TEST_F(EffectReaderTest, MalformedModelsAreRefused)
{
    for (const char* f : {"truncated.3DE", "badindex.3DE", "hugevertices.3DE", "toomany.3DE", "longname.3DE"})
    {
        CEffectModel m;
        std::vector<uint8_t> b = Fx(f);
        EXPECT_FALSE(m.LoadFromMemory(b.data(), b.size(), f)) << f;
        // A refused load leaves no index buffer behind, whichever check failed.
        EXPECT_EQ(m.IndexBuffer, nullptr) << f;
    }
}

TEST_F(EffectReaderTest, ModelCacheSharesByName)
{
    AddFile("data/other/keyed.3DE", Fx("keyed.3DE"));
    // Models are cached by file name alone, so the same name in another directory returns the
    // first pointer.
    CEffectModel* a = TheEffectModelList.Acquire("data/Effect/3DE", "keyed.3DE");
    CEffectModel* b = TheEffectModelList.Acquire("data/other", "keyed.3DE");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // A missing file returns null and adds no entry, so the count stays 1.
    EXPECT_EQ(TheEffectModelList.Acquire("data/Effect/3DE", "nothing.3DE"), nullptr);
    EXPECT_EQ(TheEffectModelList.Count(), 1u);
    TheEffectModelList.Release(a);
    // Each Acquire counts one reference, and the entry goes only with the second Release.
    EXPECT_EQ(TheEffectModelList.Count(), 1u);
    TheEffectModelList.Release(b);
    EXPECT_EQ(TheEffectModelList.Count(), 0u);
}

TEST_F(EffectReaderTest, EffectListReadsBack)
{
    CEffectData& row = EffectTable[20];
    ASSERT_TRUE(row.LoadFile("data/Effect", "list.EFT"));
    // The stored path joins the directory and the name with a slash.
    EXPECT_STREQ(row.Path, "data/Effect/list.EFT");
    ASSERT_EQ(row.ModelCount, 2);
    EXPECT_NE(row.Models[0], nullptr);
    EXPECT_EQ(row.Models[1], nullptr); // missing file: no model
    ASSERT_EQ(row.TextureCount, 2);
    EXPECT_NE(row.Textures[0], nullptr);
    // A texture that cannot be loaded leaves a null slot and keeps the count at 2, as a missing
    // model does.
    EXPECT_EQ(row.Textures[1], nullptr);
    ASSERT_EQ(row.DefinitionCount, 3);
    const CParticleData& smoke = *row.Definitions[1];
    EXPECT_EQ(smoke.Loop, 1);
    EXPECT_FLOAT_EQ(smoke.EmitRateMin, 20.0f);
    EXPECT_FLOAT_EQ(smoke.EmitRateMax, 40.0f);
    EXPECT_FLOAT_EQ(smoke.LifeMax, 3.0f);
    EXPECT_EQ(smoke.Reserved, 77);
    EXPECT_EQ(smoke.SrcBlend, 12);
    EXPECT_EQ(smoke.DestBlend, 0);
    EXPECT_EQ(smoke.MirrorTexture, 1);
    EXPECT_EQ(smoke.AngleMin, 300);
    // The angles are kept as stored, even with the minimum above the maximum.
    EXPECT_EQ(smoke.AngleMax, 60);
    ASSERT_EQ(smoke.ColourKeys.size(), 2u);
    EXPECT_FLOAT_EQ(smoke.ColourKeys[1].colour[2], 1.0f);
    EXPECT_FLOAT_EQ(smoke.ColourKeys[1].time, 1.0f);
    ASSERT_EQ(smoke.VelocityScaleKeys.size(), 2u);
    ASSERT_EQ(smoke.SizeKeys.size(), 2u);
    EXPECT_FLOAT_EQ(smoke.SizeKeys[0].maximum, 0.2f);
    EXPECT_EQ(smoke.Frames, std::vector<int32_t>{1});
    EXPECT_FLOAT_EQ(row.Definitions[0]->SpawnBox[1], 0.25f);
    EXPECT_EQ(row.Definitions[2]->BillboardMode, 3);
    ASSERT_EQ(row.SequenceCount, 3);
    EXPECT_EQ(row.SequenceLengths, (std::vector<int32_t>{2, 0, 3}));
    EXPECT_FLOAT_EQ(row.Sequences[0][1].delay, 0.5f);
    EXPECT_TRUE(row.Sequences[1].empty());
    EXPECT_EQ(row.Sequences[2][1].definition, 7);

    // Systems: none outside the definitions; the model only for an index inside the list.
    EXPECT_EQ(row.CreateParticleSystem(-1), nullptr);
    // Definition indexes run 0..2, so both -1 and 3 give no system.
    EXPECT_EQ(row.CreateParticleSystem(3), nullptr);
    auto burst = row.CreateParticleSystem(0);
    auto smokeSystem = row.CreateParticleSystem(1);
    auto ring = row.CreateParticleSystem(2);
    ASSERT_TRUE(burst && smokeSystem && ring);
    EXPECT_EQ(burst->Model, nullptr);
    EXPECT_EQ(smokeSystem->Model, row.Models[0]);
    EXPECT_EQ(ring->Model, nullptr); // model index 5 of 2
    EXPECT_EQ(smokeSystem->ColourKeys.size(), 2u);
    // The system copies the definition's keys and fields, Reserved included.
    EXPECT_EQ(smokeSystem->Reserved, 77);

    // Freeing releases the cached resources.
    row.Free();
    // Free releases every model and texture the list acquired, emptying both caches.
    EXPECT_EQ(TheEffectModelList.Count(), 0u);
    EXPECT_EQ(TheTextureList.Count(), 0u);
}

TEST_F(EffectReaderTest, MissingListIsRetriedAtEveryCall)
{
    CEffectData& row = EffectTable[7];
    // A missing list still loads with no definitions, and CreateParticleSystem tries the file
    // again on every call, so the call after AddFile reads all three definitions.
    EXPECT_TRUE(row.LoadFile("data/Effect", "later.EFT"));
    EXPECT_EQ(row.DefinitionCount, 0);
    EXPECT_EQ(row.CreateParticleSystem(0), nullptr);
    AddFile("data/Effect/later.EFT", Fx("list.EFT"));
    EXPECT_NE(row.CreateParticleSystem(0), nullptr);
    EXPECT_EQ(row.DefinitionCount, 3);

    // A list without definitions loads.
    AddFile("data/Effect/nodefs.EFT", Fx("nodefs.EFT"));
    EXPECT_TRUE(EffectTable[8].LoadFile("data/Effect", "nodefs.EFT"));
    EXPECT_EQ(EffectTable[8].DefinitionCount, 0);
}

TEST_F(EffectReaderTest, ALoadedListIsNotReadAgainWhileItsSequencesAreWalked)
{
    // Sequences but no definitions: the list is loaded all the same, so creating systems from it
    // neither reads the file again nor frees the sequence being walked, and its entries without a
    // definition are reported once.
    testkit::LogCapture log;
    AddFile("data/Effect/seqnodefs.EFT", Fx("seqnodefs.EFT"));
    CEffectData& row = EffectTable[9];
    ASSERT_TRUE(row.LoadFile("data/Effect", "seqnodefs.EFT"));
    EXPECT_TRUE(row.Loaded);
    const std::vector<EffectSequenceEntry>* walked = EffectRowEntry(9, 0);
    ASSERT_NE(walked, nullptr);
    // Swapping in the full list after loading makes any re-read show up as three definitions.
    AddFile("data/Effect/seqnodefs.EFT", Fx("list.EFT"));
    int32_t created = 0;
    for (const EffectSequenceEntry& e : *walked)
        created += row.CreateParticleSystem(e.definition) ? 1 : 0;
    EXPECT_EQ(created, 0);
    EXPECT_EQ(EffectRowEntry(9, 0), walked);
    EXPECT_EQ(row.DefinitionCount, 0) << "not read again";
    size_t reports = 0;
    for (const testkit::LogCapture::Report& r : log.Reports())
        reports += r.text.find("[data/Effect/seqnodefs.EFT]: 2 sequence entries") != std::string::npos;
    EXPECT_EQ(reports, 1u);

    // Freed, the row is read again on first use.
    row.Free();
    EXPECT_FALSE(row.Loaded);
    EXPECT_NE(row.CreateParticleSystem(0), nullptr);
    EXPECT_EQ(row.DefinitionCount, 3);
}

TEST_F(EffectReaderTest, MalformedListsAreRefused)
{
    for (const char* f :
         {"truncated.EFT", "badmagic.EFT", "blend13.EFT", "hugecount.EFT", "longname.EFT", "hugekeys.EFT"})
    {
        CEffectData list;
        std::vector<uint8_t> b = Fx(f);
        EXPECT_FALSE(list.LoadFromMemory(b.data(), b.size())) << f;
        // A refused list keeps no definitions or models and leaves both caches empty, so nothing
        // acquired before the failure stays referenced.
        EXPECT_EQ(list.DefinitionCount, 0) << f;
        EXPECT_EQ(list.ModelCount, 0) << f;
        EXPECT_EQ(TheEffectModelList.Count(), 0u) << f;
        EXPECT_EQ(TheTextureList.Count(), 0u) << f;
    }
}

TEST_F(EffectReaderTest, EmitterTablesOfEveryVersion)
{
    struct Case
    {
        uint32_t version;
        float jitter, rise;
        int32_t reserved;
    };
    // Later versions add fields: version 2 reads 0.01 jitter where versions 3 and up read 0.5,
    // rise is 0 before version 4, and reserved stays -999 before version 6.
    for (Case c : {Case{2, 0.01f, 0.0f, -999}, Case{3, 0.5f, 0.0f, -999}, Case{4, 0.5f, 2.0f, -999},
                   Case{5, 0.5f, 2.0f, -999}, Case{6, 0.5f, 2.0f, 7}})
    {
        CSeffTable t;
        std::vector<uint8_t> b = Fx("v" + std::to_string(c.version) + ".Seff");
        ASSERT_TRUE(t.LoadFromMemory(b.data(), b.size())) << c.version;
        EXPECT_EQ(t.RowCount, 2);
        ASSERT_NE(t.GetRow(0), nullptr);
        // Rows sit in the slot their marker names, so two rows fill slots 0 and 2 and leave slot 1
        // empty.
        EXPECT_EQ(t.GetRow(1), nullptr);
        ASSERT_NE(t.GetRow(2), nullptr);
        EXPECT_EQ(t.GetRow(2)->EmitterCount, 2);
        const SeffEmitterDef& d = *t.GetRow(0)->Emitters[0];
        EXPECT_EQ(d.EmitRate, 10);
        EXPECT_EQ(d.Lifetime, 1000);
        EXPECT_FLOAT_EQ(d.Alpha, 0.5f);
        EXPECT_EQ(std::u16string(d.TextureName), u"snow.bmp");
        EXPECT_EQ(d.Red, 10);
        EXPECT_EQ(d.Blue, 30);
        EXPECT_FLOAT_EQ(d.Scale, 5.0f);
        EXPECT_FLOAT_EQ(d.SizeJitter, c.jitter) << c.version;
        EXPECT_FLOAT_EQ(d.Rise, c.rise) << c.version;
        EXPECT_EQ(d.Reserved, c.reserved) << c.version;
    }
}

TEST_F(EffectReaderTest, MarkerStreamAndRowLimits)
{
    // Markers 0, 5, 2 with two rows: slot 0 read, slot 1 empty (marker 5 consumed), slot 2 read.
    CSeffTable t;
    std::vector<uint8_t> b = Fx("markers.Seff");
    ASSERT_TRUE(t.LoadFromMemory(b.data(), b.size()));
    EXPECT_NE(t.GetRow(0), nullptr);
    EXPECT_EQ(t.GetRow(1), nullptr);
    ASSERT_NE(t.GetRow(2), nullptr);
    EXPECT_EQ(std::u16string(t.GetRow(2)->Emitters[0]->TextureName), u"rain.tga");

    // A row of eleven emitters is left out; the next row still reads.
    b = Fx("eleven.Seff");
    ASSERT_TRUE(t.LoadFromMemory(b.data(), b.size()));
    EXPECT_EQ(t.GetRow(1), nullptr);
    EXPECT_NE(t.GetRow(2), nullptr);

    for (const char* f : {"truncated.Seff", "longname.Seff", "hugecount.Seff"})
    {
        b = Fx(f);
        EXPECT_FALSE(t.LoadFromMemory(b.data(), b.size())) << f;
        // After a refused file, row 0 gives no effect.
        EXPECT_EQ(t.CreateEffect(0), nullptr) << f;
    }
    EXPECT_EQ(t.CreateEffect(-1), nullptr);
    // Indexes outside the table give no effect rather than reading past it.
    EXPECT_EQ(t.CreateEffect(1000), nullptr);
}

TEST_F(EffectReaderTest, EffectsFromRowsAndWeaponRows)
{
    AddFile("data/effect/v6.Seff", Fx("v6.Seff"));
    ASSERT_TRUE(WeaponSeffTable.Load("data/effect/v6.Seff"));
    auto e = WeaponSeffTable.CreateEffect(0);
    ASSERT_NE(e, nullptr);
    ASSERT_EQ(e->EmitterCount(), 1);
    CSeffEmitter* em = e->GetEmitter(0);
    EXPECT_EQ(e->GetEmitter(1), nullptr);
    EXPECT_EQ(em->EmitRate, 10);
    EXPECT_FLOAT_EQ(em->Rise, 2.0f);
    // The emitter's Index is its position within the effect.
    EXPECT_EQ(em->Index, 0);
    EXPECT_NE(em->Texture, nullptr); // data/effect/dds/snow.bmp
    // Row 1 is empty in this table, so it creates no effect.
    EXPECT_EQ(WeaponSeffTable.CreateEffect(1), nullptr);

    struct Case
    {
        uint8_t type, level;
        int32_t row;
    };
    // Row for a weapon type and level, checked case by case: type 1 moves from row 0 at level 4 to
    // row 1 at level 5, type 16 gives row 0, and type 3 at level 200 gives row 18.
    for (Case c : {Case{0, 5, 0}, Case{1, 4, 0}, Case{1, 5, 1}, Case{2, 12, 12}, Case{15, 10, 90},
                   Case{16, 9, 0}, Case{3, 200, 18}})
        EXPECT_EQ(CSeffTable::WeaponRow(c.type, c.level), c.row) << int(c.type) << " " << int(c.level);
    EXPECT_EQ(WeaponSeffTable.CreateWeaponEffect(0, 5), nullptr);

    // A missing file leaves the table empty.
    EXPECT_TRUE(EventSeffTable.Load("data/effect/none.Seff"));
    EXPECT_EQ(EventSeffTable.CreateEffect(0), nullptr);
}

} // namespace
