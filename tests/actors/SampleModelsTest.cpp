// The sample data of mkdata read as start-up and world entry read it: the model lists, every
// action list, part list and shadow mesh, and every model loaded with its parts.
#include <gtest/gtest.h>

#include <string>

#include "actors/models/CAniListData.h"
#include "actors/models/CCharListData.h"
#include "actors/models/CMonsterData.h"
#include "actors/models/ModelNames.h"
#include "engine/SAIndex.h"
#include "shell/LaunchOptions.h"
#include "tests/render/RenderTestKit.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/SDataWriter.h"

namespace
{

class SampleModelsTest : public rendertest::RendererFixture
{
protected:
    void SetUp() override
    {
        // The renderer comes first, then the actor and dealer models are written to the fixture's
        // folder in the Wide64 index layout, and SALoadIndex reads that index.
        CreateRenderer(true);
        mkdata::DataFolder folder;
        mkdata::WriteActorModels(folder);
        mkdata::WriteDealerModels(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        // Threaded loading is off, so the tests can check IsReady right after AddRef; TearDown
        // turns it back on.
        ThreadedLoading = 0;
    }
    void TearDown() override
    {
        // The model lists are globals. They are emptied, together with the dealer count, before
        // the index they were read from is freed.
        MonsterModels.models.clear();
        NpcModels.models.clear();
        CardGameModels.models.clear();
        CardGameModels.count = 0;
        for (CMonsterData& v : VehicleModels)
            v.models.clear();
        ThreadedLoading = 1;
        SAFreeIndex();
        RendererFixture::TearDown();
    }
};

TEST_F(SampleModelsTest, EveryCharacterListReads)
{
    int32_t partLists = 0;
    // 4 races × 2 sexes × 2 job groups make 16 sets. Each set reads 7 part lists, which gives the
    // 112 checked at the end.
    for (int32_t race = 0; race < 4; ++race)
        for (int32_t sex = 0; sex < 2; ++sex)
            for (int32_t group = 0; group < 2; ++group)
            {
                const std::string set = CharacterCode(race, sex, group);
                CAniListData actions;
                // LoadForRace picks its file from these three fields, so they must be set before
                // the call.
                actions.race = uint8_t(race), actions.sex = uint8_t(sex), actions.jobGroup = uint8_t(group);
                ASSERT_EQ(actions.LoadForRace(), 1) << set;
                // 126 actions cover motions 0 to 125.
                ASSERT_EQ(actions.count, 126) << set;
                // 19: the pose of the character selection; 85 to 110 the skills' casts, poses and
                // swings.
                for (int32_t motion : {0, 1, 2, 7, 8, 9, 18, 19, 23, 84, 85, 87, 93, 100, 110, 125})
                {
                    CAnimation* a = actions.GetAnimation(motion);
                    ASSERT_NE(a, nullptr) << set << " motion " << motion;
                    EXPECT_GE(a->boneCount, 32);
                }
                // Motion 86 lies inside the skills' range but is empty in the sample, and
                // GetAnimation returns null for it rather than a blank animation.
                EXPECT_EQ(actions.GetAnimation(86), nullptr) << "an empty entry";

                C3DCMesh shadow;
                EXPECT_EQ(
                    shadow.Load((std::string(CharacterFolder(race)) + "/3DC/" + set + "_shadow.3DC").c_str()),
                    1);
                // Parts 0 to 5 and the extra part 255: seven lists per set.
                for (int32_t part : {0, 1, 2, 3, 4, 5, 255})
                {
                    CCharListData list;
                    ASSERT_EQ(list.LoadPart(race, sex, group, part), 1) << set << " part " << part;
                    ASSERT_EQ(list.loaded, 1);
                    ++partLists;
                    ASSERT_GE(list.entryCount, 8);
                    C3DCMesh& mesh = *list.meshes[list.entries[0].meshIndex];
                    // A reference is taken while the mesh's fields are read, and released before
                    // the next part.
                    mesh.AddRef();
                    EXPECT_GT(mesh.vertexCount, 0) << mesh.path;
                    // At most 32 bones, within the at least 32 that each checked animation
                    // carries.
                    EXPECT_LE(mesh.boneCount, 32);
                    CTexture& texture = *list.textures[list.entries[1].textureIndex];
                    texture.AddRef();
                    EXPECT_NE(texture.texture, nullptr) << texture.path;
                    texture.Release();
                    mesh.Release();
                }
            }
    EXPECT_EQ(partLists, 112);
}

TEST_F(SampleModelsTest, EveryModelListAndModelLoads)
{
    ASSERT_EQ(LoadModelLists(), 1);
    // Every model number of the sample monster table lies inside the monster list.
    for (const mkdata::MonsterRow& row : mkdata::SampleMonsters())
    {
        for (size_t at : {0, 2}) // the two 16-bit numbers at the start of the record
        {
            // Little-endian: bytes 0x2A and 0x01 make 0x012A, model 298.
            const int32_t model = row.fixed.bytes[at] | row.fixed.bytes[at + 1] << 8;
            EXPECT_NE(MonsterModels.Model(model), nullptr) << row.name;
        }
    }
    EXPECT_GE(NpcModels.count, 56);
    // Every seventh model (0, 7, 14, …) of the monster, NPC and two of the vehicle lists.
    for (const CMonsterData* list : {&MonsterModels, &NpcModels, &VehicleModels[0], &VehicleModels[3]})
        for (int32_t i = 0; i < list->count; i += 7)
        {
            CMonsterModel& model = *list->Model(i);
            model.AddRef();
            ASSERT_TRUE(model.IsReady()) << int(list->kind) << " model " << i;
            for (int32_t m = 0; m < model.meshCount; ++m)
            {
                EXPECT_GT(model.meshes[m]->vertexCount, 0);
                EXPECT_NE(model.textures[m]->texture, nullptr);
            }
            ASSERT_NE(model.GetAnimation(0), nullptr);
            // The mesh may use no more bones than its first animation carries.
            EXPECT_LE(model.meshes[0]->boneCount, model.GetAnimation(0)->boneCount);
            // Motion 4 exists only on odd-numbered models.
            EXPECT_EQ(model.GetAnimation(4) != nullptr, i % 2 == 1) << "odd models have a third attack";
            model.Release();
        }
}

// The card game's dealers: each list a model for the table and one for each of the five stages.
TEST_F(SampleModelsTest, EveryDealerListHoldsAModelPerStage)
{
    // Ten files: Strip_L_01 to 05 and Strip_F_01 to 05.
    for (const char* side : {"L", "F"})
        for (int32_t n = 1; n <= 5; ++n)
        {
            const std::string file = std::string("Strip_") + side + "_0" + std::to_string(n) + ".MON";
            // The kind is set before every Load, so each file is read as a dealer list.
            CardGameModels.kind = 2;
            ASSERT_EQ(CardGameModels.Load("Data/Strip", file.c_str()), 1) << file;
            // One table model plus five stage models.
            ASSERT_EQ(CardGameModels.count, 6) << file;
            for (int32_t i = 0; i < CardGameModels.count; ++i)
            {
                CMonsterModel& model = *CardGameModels.Model(i);
                model.AddRef();
                ASSERT_TRUE(model.IsReady()) << file << " model " << i;
                EXPECT_NE(model.textures[0]->texture, nullptr);
                EXPECT_NE(model.GetAnimation(6), nullptr) << "its idle motion";
                model.Release();
            }
        }
}

} // namespace
