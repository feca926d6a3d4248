// Readers of the cape files: cloth lists, cloth data files, cape texture lists and emblem lists
// written by an independent Python script, and malformed variants refused.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "actors/CCloth.h"
#include "actors/CClothListData.h"
#include "actors/CClothTextureList.h"
#include "actors/CEmblemList.h"
#include "tests/actors/ActorModelKit.h"

namespace
{

using actortest::Patch32;

std::string Cloth(const std::string& name)
{
    // Returns the bytes the fixture script wrote for the named file.
    return actortest::PythonFixtures::Get("cloth_fixtures.py").File(name);
}

const uint8_t* Data(const std::string& s)
{
    // The pointer is into s's buffer, so s must outlive every use of it.
    return reinterpret_cast<const uint8_t*>(s.data());
}

int32_t DecodeList(CClothListData& list, const std::string& bytes)
{
    // File names in the list are resolved under this folder, as the expected paths below show.
    return list.Decode(Data(bytes), bytes.size(), "data/cloak/Character/Elf");
}

int32_t DecodeCloth(CCloth& cloth, const std::string& bytes)
{
    return ClothDecodeData(cloth, Data(bytes), bytes.size());
}

class ClothFileTest : public actortest::ModelFixture
{
protected:
    // Every test fails at once if the fixture script did not run.
    void SetUp() override { ASSERT_TRUE(actortest::PythonFixtures::Get("cloth_fixtures.py").ok); }
};

TEST_F(ClothFileTest, ReadsTheClothListWrittenInPython)
{
    CClothListData list;
    // Decode returns 1 on success and 0 on refusal.
    ASSERT_EQ(DecodeList(list, Cloth("1_elwm.pc")), 1);
    EXPECT_EQ(list.loaded, 1);
    EXPECT_EQ(list.clothFileCount, 2);
    ASSERT_EQ(list.entryCount, 3);
    EXPECT_EQ(list.staticMeshCount, 1);
    EXPECT_STREQ(list.GetClothFileName(1), "data/cloak/Character/Elf/3DC/b.cld");
    // Valid file indices run from 0 to clothFileCount - 1; 2 and -1 both give null.
    EXPECT_EQ(list.GetClothFileName(2), nullptr) << "index clothFileCount";
    EXPECT_EQ(list.GetClothFileName(-1), nullptr);
    EXPECT_STREQ(list.GetMesh(0)->path, "data/cloak/Character/Elf/3DC/Static/mantle.3DC");

    const CLOTH_ENTRY& first = *list.GetEntry(0);
    EXPECT_EQ(first.textureIndex, 1);
    EXPECT_EQ(first.cols, 1);
    EXPECT_EQ(first.rows, 2);
    EXPECT_EQ(first.emblemRow, 1);
    EXPECT_EQ(first.pins[0].bone, 6);
    EXPECT_FLOAT_EQ(first.pins[1].offset[0], -0.1f);
    EXPECT_FLOAT_EQ(first.pins[1].offset[2], -0.2f);
    const CLOTH_ENTRY& second = *list.GetEntry(1);
    // A value of -1 marks an entry with no static mesh.
    EXPECT_EQ(second.staticMesh, -1) << "no static mesh";
    EXPECT_EQ(second.clothType, 1);
    EXPECT_EQ(second.pins[2].enabled, 0) << "the third pin is off; the list ends there";
    EXPECT_EQ(second.pins[3].enabled, 1);
    // Index 3 equals entryCount, one past the last entry.
    EXPECT_EQ(list.GetEntry(3), nullptr);
}

TEST_F(ClothFileTest, CharacterClothNamesTheFileOfRaceSexJobGroupAndVariant)
{
    // The path is served with the fixture bytes before the renderer is created.
    Serve("data/cloak/Character/Elf/1_elwm.pc", Cloth("1_elwm.pc"));
    CreateRenderer(true);
    CClothListData list;
    EXPECT_EQ(list.LoadCharacterCloth(1, 1, 1, 0), 1) << "variant 0 of a female Elf of job group 1";
    EXPECT_EQ(list.entryCount, 3);
    CClothListData none;
    EXPECT_EQ(none.LoadCharacterCloth(4, 0, 0, 0), 1) << "a race above 3 loads nothing";
    EXPECT_EQ(none.loaded, 0);
    CClothListData missing;
    // Variant 1's file is not served, so the load returns 0.
    EXPECT_EQ(missing.LoadCharacterCloth(1, 1, 1, 1), 0);
}

TEST_F(ClothFileTest, MalformedClothListsAreRefused)
{
    const std::string good = Cloth("1_elwm.pc");
    // Sections: 4 + 2 x 132 = 268 (entry count), 272 + 3 x 524 = 1844 (mesh count).
    std::string unterminated = good;
    // Filling all 128 bytes leaves no terminating zero inside the name field.
    std::memset(&unterminated[4 + 4], 'a', 128); // the first name fills its 128 bytes
    std::string traversal = good;
    // The copy includes the zero byte, so the name is exactly "../x.cld".
    std::memcpy(&traversal[4 + 4], "../x.cld", 9);
    const struct
    {
        const char* what;
        std::string bytes;
        int32_t expected;
    } cases[] = {
        {"truncated in the file records", good.substr(0, 200), 0},
        {"truncated in the entries", good.substr(0, 1000), 0},
        {"truncated in the mesh records", good.substr(0, good.size() - 1), 0},
        {"no mesh count", good.substr(0, 1844), 0},
        {"a huge file count", Patch32(good, 0, 0x7FFFFFFF), 0},
        {"a negative entry count", Patch32(good, 268, -1), 0},
        {"a huge entry count", Patch32(good, 268, 4100000), 0},
        {"a huge mesh count", Patch32(good, 1844, 0x10000000), 0},
        {"a name with a folder", traversal, 0},
        {"a name without its zero, cut at 127 bytes", unterminated, 1},
    };
    for (const auto& c : cases)
    {
        CClothListData list;
        EXPECT_EQ(DecodeList(list, c.bytes), c.expected) << c.what;
        if (c.expected == 0)
            EXPECT_EQ(list.entryCount + list.clothFileCount + list.loaded, 0) << c.what;
        else
            EXPECT_EQ(std::string(list.GetClothFileName(0)),
                      "data/cloak/Character/Elf/3DC/" + std::string(127, 'a'));
    }
}

TEST_F(ClothFileTest, ReadsTheClothDataWrittenInPython)
{
    CCloth cloth;
    ClothInit(cloth);
    ASSERT_EQ(DecodeCloth(cloth, Cloth("cape.cld")), 1);
    EXPECT_EQ(cloth.dataLoaded, 1);
    EXPECT_EQ(cloth.vertexCount, 6);
    EXPECT_EQ(cloth.faceCount, 4);
    // Twelve indices are three for each of the four faces.
    EXPECT_EQ(cloth.indexCount, 12);
    EXPECT_FLOAT_EQ(cloth.meshVertices[3].x, 0.5f);
    EXPECT_FLOAT_EQ(cloth.meshVertices[3].y, -0.5f);
    EXPECT_FLOAT_EQ(cloth.meshVertices[5].v, 1.0f);
    EXPECT_EQ(cloth.meshIndices[4], 3);
}

TEST_F(ClothFileTest, MalformedClothDataIsRefused)
{
    const std::string good = Cloth("cape.cld");
    // Offsets: name length 0, vertex count 8, face count 12 + 240 = 252, indices from 256.
    std::string badIndex = good;
    // The value 6 equals vertexCount, one past the last valid vertex.
    badIndex[256 + 10] = 6; // the last triangle's last index = vertexCount
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated in the name", good.substr(0, 6)},
        {"truncated in the vertices", good.substr(0, 100)},
        {"truncated in the indices", good.substr(0, good.size() - 1)},
        {"a name longer than 260", Patch32(good, 0, 261)},
        {"a negative name length", Patch32(good, 0, -4)},
        {"a huge vertex count", Patch32(good, 8, 0x7FFFFFFF)},
        {"a huge face count", Patch32(good, 252, 0x40000000)},
        {"an index not below vertexCount", badIndex},
    };
    for (const auto& c : cases)
    {
        CCloth cloth;
        ClothInit(cloth);
        // Each malformed variant must be refused and leave dataLoaded at 0.
        EXPECT_EQ(DecodeCloth(cloth, c.bytes), 0) << c.what;
        EXPECT_EQ(cloth.dataLoaded, 0) << c.what;
    }
}

TEST_F(ClothFileTest, TextureListsReadTheirNamesAndStopAtAnEmptyList)
{
    // The Death Eater, Human and Vile lists get the three-name fixture; the Elf list is empty.
    Serve("data/cloak/clothTexture/CLOTH_TEXTHRE_DE.CTL", Cloth("hu.CTL"));
    Serve("data/cloak/clothTexture/CLOTH_TEXTHRE_EL.CTL", Cloth("empty.CTL"));
    Serve("data/cloak/clothTexture/CLOTH_TEXTHRE_HU.CTL", Cloth("hu.CTL"));
    Serve("data/cloak/clothTexture/CLOTH_TEXTHRE_VI.CTL", Cloth("hu.CTL"));
    CreateRenderer(true);
    CClothTextureList textures;
    // LoadAll stops at the first list that fails. The Death Eater list, read before the Elf one,
    // is loaded.
    EXPECT_EQ(textures.LoadAll(), 0) << "the Elf list holds no name";
    ASSERT_NE(textures.GetDeathEaterTexture(2), nullptr);
    EXPECT_STREQ(textures.GetDeathEaterTexture(2)->path, "data/cloak/clothtexture/de/c.dds");
    // Index 3 is past the three names.
    EXPECT_EQ(textures.GetDeathEaterTexture(3), nullptr);
    EXPECT_EQ(textures.GetHumanTexture(0), nullptr) << "LoadAll stopped before the Human list";
    EXPECT_EQ(textures.LoadHuman(), 1);
    // Race 0 returns the Human texture; race 4 has none.
    EXPECT_STREQ(textures.GetForRace(0, 0)->path, "data/cloak/clothtexture/hu/a.dds");
    EXPECT_EQ(textures.GetForRace(4, 0), nullptr);

    const std::string list = Cloth("hu.CTL");
    // Decoding one byte short is refused and leaves no Vile texture.
    EXPECT_EQ(textures.Decode(CClothTextureList::Vile, Data(list), list.size() - 1), 0) << "truncated";
    EXPECT_EQ(textures.GetVileTexture(0), nullptr);
    // A count of 0x01000000 is refused.
    const std::string huge = Patch32(list, 0, 0x01000000);
    EXPECT_EQ(textures.Decode(CClothTextureList::Vile, Data(huge), huge.size()), 0);
}

TEST_F(ClothFileTest, EmblemListsKeepTheirOwnCounts)
{
    const std::string two = Cloth("emblem.dat");
    CEmblemList list;
    ASSERT_EQ(list.Decode(CEmblemList::Back, Data(two), two.size()), 1);
    // The three-count copy gets one more 260-byte record appended, and "e3.dds" is written into
    // that third record.
    std::string three = Patch32(two, 0, 3) + std::string(260, '\0');
    std::memcpy(&three[4 + 2 * 260], "e3.dds", 6);
    ASSERT_EQ(list.Decode(CEmblemList::Front, Data(three), three.size()), 1);
    // Each list keeps the count it was decoded with, so the lists may differ in length.
    EXPECT_EQ(list.Count(CEmblemList::Back), 2);
    EXPECT_EQ(list.Count(CEmblemList::Front), 3);
    EXPECT_EQ(list.Get(CEmblemList::Back, 3), nullptr)
        << "the shorter background list is not read past its end";
    ASSERT_NE(list.Get(CEmblemList::Front, 3), nullptr);
    EXPECT_STREQ(list.Get(CEmblemList::Front, 3)->path, "data/cloak/emblem/backgroundtex/e3.dds");
    // Indices start at 1: 0 gives null, while 3 exists only in the three-name list.
    EXPECT_EQ(list.Get(CEmblemList::Back, 0), nullptr);

    // Only the count field, patched to 0, remains.
    const std::string empty = Patch32(two, 0, 0).substr(0, 4);
    EXPECT_EQ(list.Decode(CEmblemList::Emblem, Data(empty), empty.size()), 0) << "count below 1";
    EXPECT_EQ(list.Decode(CEmblemList::Emblem, Data(two), two.size() - 10), 0) << "truncated";
    // The refused decodes leave the Emblem count at 0.
    EXPECT_EQ(list.Count(CEmblemList::Emblem), 0);
}

} // namespace
