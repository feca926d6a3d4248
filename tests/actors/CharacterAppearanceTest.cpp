// Looks turned into parts, weapons and cloaks: the lookup tables against the values they are
// defined by, and whole looks built from the sample data.
#include <gtest/gtest.h>

#include "actors/CEmblemList.h"
#include "shell/ConfigIni.h"
#include "tests/kit/CharacterKit.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/SmallWorld.h"

namespace
{

// Each race's row is checked across classes 0 to 5. Race 4 matches no known race and must give
// group 0 for every class rather than fail.
TEST(CharacterLookTables, JobGroupByRaceAndClass)
{
    // Rows: Human, Elf, Vile, DeathEater, an unknown race; columns: classes 0..5.
    const uint8_t expected[5][6] = {
        {0, 0, 1, 1, 1, 1}, {1, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1}, {0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0}};
    for (uint8_t race = 0; race < 5; ++race)
        for (uint8_t c = 0; c < 6; ++c)
            EXPECT_EQ(CCharacter::JobGroupOf(race, c), expected[race][c]) << int(race) << " " << int(c);
}

TEST(CharacterLookTables, SixteenAttachBoneRows)
{
    // One expected entry, keyed by race, sex and job group. The fourth bone runs from 100 to 115
    // in the order the rows are listed, so race 2's rows come after race 3's.
    struct Row
    {
        uint8_t race, sex, group;
        uint8_t bones[4];
    };
    const Row rows[] = {
        {0, 0, 0, {24, 14, 10, 100}}, {0, 0, 1, {24, 14, 10, 101}}, {0, 1, 0, {27, 17, 13, 102}},
        {0, 1, 1, {27, 17, 13, 103}}, {1, 0, 0, {22, 14, 10, 104}}, {1, 0, 1, {26, 17, 10, 105}},
        {1, 1, 0, {26, 18, 14, 106}}, {1, 1, 1, {26, 18, 14, 107}}, {3, 0, 0, {24, 14, 10, 108}},
        {3, 0, 1, {24, 14, 10, 109}}, {3, 1, 0, {28, 18, 14, 110}}, {3, 1, 1, {28, 18, 14, 111}},
        {2, 0, 0, {24, 14, 10, 112}}, {2, 0, 1, {22, 14, 10, 113}}, {2, 1, 0, {30, 20, 16, 114}},
        {2, 1, 1, {28, 21, 16, 115}},
    };
    for (const Row& r : rows)
    {
        uint8_t bones[4] = {};
        ASSERT_TRUE(CCharacter::AttachBonesOf(r.race, r.sex, r.group, bones));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bones[i], r.bones[i]) << int(r.race) << int(r.sex) << int(r.group) << " bone " << i;
    }
    // AttachBonesOf must return false for race 4 and leave the caller's buffer as it was. Only the
    // first entry is checked, so any sentinel value other than a real bone would do.
    uint8_t untouched[4] = {1, 2, 3, 4};
    EXPECT_FALSE(CCharacter::AttachBonesOf(4, 0, 0, untouched));
    EXPECT_EQ(untouched[0], 1);
}

// Colour indices 0 to 35 are valid and 36 is the first to be refused. Index 18 is checked because
// the cloak tests use it for the symbol.
TEST(CharacterLookTables, EmblemColoursEndAt35)
{
    uint32_t argb = 0;
    ASSERT_TRUE(CCharacter::EmblemColour(0, argb));
    EXPECT_EQ(argb, 0xFFC80000u);
    ASSERT_TRUE(CCharacter::EmblemColour(35, argb));
    EXPECT_EQ(argb, 0xFFFFFFFFu);
    ASSERT_TRUE(CCharacter::EmblemColour(18, argb));
    EXPECT_EQ(argb, 0xFF0100CFu);
    EXPECT_FALSE(CCharacter::EmblemColour(36, argb));
}

// Sample data built over an item table with four extra upper-body rows. Each test builds its
// characters with Make and needs no teardown beyond restoring the helmet setting.
class SampleLooks : public ::testing::Test
{
protected:
    static mkdata::ItemTable Items()
    {
        mkdata::ItemTable items = mkdata::SampleItemTable();
        // Upper-body pieces whose cloak-variant byte is 0, 1, 8 and 9 (type ids 3 to 6).
        const uint8_t variants[4] = {0, 1, 8, 9};
        for (int i = 0; i < 4; ++i)
        {
            // Copies the first row of category 16, then rewrites byte 1 as type id 3 + i and byte
            // 28 as the cloak-variant byte, so type ids 3..6 carry variant bytes 0, 1, 8 and 9.
            mkdata::ItemRow row = items[16][0];
            row.fixed.Set8(1, 3 + i).Set8(28, variants[i]);
            items[16].push_back(row);
        }
        return items;
    }

    // ShowHelmets is a global that HelmetSettingChoosesHelmetOrHair turns off, so it is restored
    // here to keep that change out of later tests.
    void TearDown() override { ShowHelmets = true; }

    // Each call replaces the previous character, so an earlier reference dangles after the next
    // Make. Hair 3 and Face 2 are the values DisguiseAndBack expects back after restoring.
    CCharacter& Make(uint8_t race, uint8_t sex, uint8_t charClass)
    {
        character = std::make_unique<CCharacter>();
        character->Race = race;
        character->Sex = sex;
        character->CharClass = charClass;
        character->Hair = 3;
        character->Face = 2;
        return *character;
    }

    // Built from Items() so that type ids 3 to 6 of category 16 exist when the cloak tests look
    // them up.
    charkit::SampleData data{Items()};
    testkit::SmallWorld world;
    std::unique_ptr<CCharacter> character;
};

TEST_F(SampleLooks, EverySetBuildsItsPartsAndActionList)
{
    // Classes 0, 2 and 4 give each race both groups: Human 0,1,1; Elf 1,0,1; Vile 0,0,1;
    // DeathEater 0,1,1.
    for (uint8_t race = 0; race < 4; ++race)
        for (uint8_t sex = 0; sex < 2; ++sex)
            for (uint8_t charClass : {0, 2, 4}) // both job groups of every race
            {
                CCharacter& c = Make(race, sex, charClass);
                c.ItemType[1] = 17, c.ItemTypeId[1] = 2; // an armour: model (17 x 3 + 2) mod 8 = 5
                c.RebuildParts();
                SCOPED_TRACE(c.GetSetCode());
                EXPECT_EQ(c.Loaded, 1);
                // The action list is the shared table entry at the set code, which comes out as
                // race x 4 + sex x 2 + job group (Human woman 2, Elf woman 6, DeathEater woman
                // 14).
                EXPECT_EQ(c.Actions, &CharacterModels().ActionTable[c.GetSetCode()]);
                EXPECT_TRUE(c.Actions->IsLoaded());
                EXPECT_EQ(c.PartIndex[0], 5);
                EXPECT_EQ(c.PartIndex[4], 2);
                // Every part must point at the first mesh of the shared body list for its race,
                // sex, part and group, and only part 4 is marked shiny.
                for (int part = 0; part < CCharacter::PartCount; ++part)
                {
                    CCharListData* list = CharacterModels().Body(race, sex, part, c.JobGroup);
                    ASSERT_TRUE(list->loaded);
                    EXPECT_EQ(c.PartMesh[part], list->meshes[0].get()) << part;
                    EXPECT_GT(c.PartMesh[part]->vertexCount, 0);
                    EXPECT_EQ(c.PartShiny[part], part == 4 ? 1 : 0);
                }
            }
}

TEST_F(SampleLooks, HelmetSettingChoosesHelmetOrHair)
{
    CCharacter& c = Make(0, 0, 0);
    c.ItemType[0] = 16, c.ItemTypeId[0] = 1; // model (16 x 3 + 1) mod 8 = 1
    c.RebuildParts();
    EXPECT_EQ(c.PartIndex[5], 1);
    EXPECT_EQ(c.PartMesh[5], CharacterModels().Helmet(0, 0, 0)->meshes[0].get());

    // With helmets hidden, slot 5 takes index 3, the same as Hair, and the body list's part 5 mesh
    // instead of the helmet mesh.
    ShowHelmets = false;
    c.RebuildParts();
    EXPECT_EQ(c.PartIndex[5], 3);
    EXPECT_EQ(c.PartMesh[5], CharacterModels().Body(0, 0, 5, 0)->meshes[0].get());
}

TEST_F(SampleLooks, WeaponModels)
{
    CCharacter& c = Make(0, 0, 0);
    // Enchant level of slot 5, which the built items of both hands and the shield must all carry.
    c.Enchant[5] = 7;
    // A dual kind without an item record keeps what it had.
    c.ItemType[5] = 5, c.ItemTypeId[5] = 9;
    // A marker item whose pointer shows whether BuildWeaponItems replaced it; its constructor
    // values are never checked.
    c.WeaponItem[0] = std::make_unique<CItem>(1, 2, 3, 4);
    CItem* kept = c.WeaponItem[0].get();
    c.BuildWeaponItems();
    EXPECT_EQ(c.WeaponItem[0].get(), kept);

    // With its record both hands carry it.
    c.ItemTypeId[5] = 1;
    c.BuildWeaponItems();
    for (const auto& item : c.WeaponItem)
    {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->ItemType, 5);
        // (5 x 3 + 1) mod 8 = 0, the same formula the armour and helmet slots use.
        EXPECT_EQ(item->ModelIndex, (5 * 3 + 1) % 8);
        EXPECT_EQ(item->TypeId, 1);
        EXPECT_EQ(item->Enchant, 7);
    }

    // A single weapon and a shield; the shield takes the weapon's enchant level too.
    c.ItemType[5] = 1, c.ItemTypeId[5] = 2;
    c.ItemType[6] = 19, c.ItemTypeId[6] = 1;
    c.BuildWeaponItems();
    ASSERT_NE(c.WeaponItem[0], nullptr);
    ASSERT_NE(c.WeaponItem[1], nullptr);
    // (1 x 3 + 2) mod 8 = 5.
    EXPECT_EQ(c.WeaponItem[0]->ModelIndex, (1 * 3 + 2) % 8);
    EXPECT_EQ(c.WeaponItem[1]->ItemType, 19);
    EXPECT_EQ(c.WeaponItem[1]->Enchant, 7);

    // No weapon: both gone.
    c.ItemType[5] = 0, c.ItemType[6] = 0;
    c.BuildWeaponItems();
    EXPECT_EQ(c.WeaponItem[0], nullptr);
    EXPECT_EQ(c.WeaponItem[1], nullptr);
}

TEST_F(SampleLooks, CloakVariantFromTheUpperBodyItem)
{
    struct Case
    {
        uint8_t upperTypeId; // 3..6: variant byte 0, 1, 8, 9
        int32_t variant;
    };
    // Only variant byte 8 (type id 5) selects list 7. Bytes 0, 1 and 9, and no upper-body item at
    // all (type id 0), all land on list 0.
    for (const Case& k : {Case{3, 0}, Case{4, 0}, Case{5, 7}, Case{6, 0}, Case{0, 0}})
    {
        SCOPED_TRACE(int(k.upperTypeId));
        // Every cloth list is released first, so the loaded flags below show only what this
        // RebuildParts loaded.
        for (CClothListData& list : CharacterModels().ClothTable)
            list.Release();
        CCharacter& c = Make(1, 1, 2); // Elf woman, job group 0: set code 6
        c.ItemType[1] = k.upperTypeId ? 17 : 0, c.ItemTypeId[1] = k.upperTypeId;
        c.ItemType[7] = 24, c.ItemTypeId[7] = 1;
        c.RebuildParts();
        for (int32_t v = 0; v < 8; ++v)
            EXPECT_EQ(CharacterModels().ClothTable[6 * 8 + v].loaded, v == k.variant ? 1 : 0) << v;
        ASSERT_NE(c.CloakEntry, nullptr);
        EXPECT_EQ(c.CloakEntry, CharacterModels().ClothTable[6 * 8 + k.variant].GetEntry(1))
            << "model 24 x 3 + 1";
    }
}

TEST_F(SampleLooks, CloaksBuildCapesAndEmblemsAndReleaseThem)
{
    // The cloth textures and emblem list are loaded here and freed at the end, since no other test
    // in this fixture needs them.
    ASSERT_EQ(CharacterModels().ClothTextures.LoadAll(), 1);
    ASSERT_EQ(TheEmblemList.Load(), 1);
    CCharacter& c = Make(1, 1, 2);           // Elf woman, job group 0: look code 6
    c.ItemType[7] = 39, c.ItemTypeId[7] = 2; // model (39 x 3 + 2) mod 8 = 7: the 10 x 5 grid, type 1
    // Layer numbers front 1, background 2, symbol 3; colours 35, 0 and 18.
    c.CloakData = 0x23030201u;
    c.CloakEmblem = 0x1200;
    c.RebuildParts();
    ASSERT_NE(c.Cloth, nullptr);
    EXPECT_EQ(c.Cloth->lookCode, 6);
    EXPECT_EQ(c.Cloth->rows, 10);
    EXPECT_EQ(c.Cloth->cols, 5);
    EXPECT_EQ(c.Cloth->clothType, 1);
    // (10 + 1) x (5 + 1) = 66 particles for the 10 x 5 grid.
    EXPECT_EQ(c.Cloth->grid.size(), 66u);
    EXPECT_NE(c.CloakMesh, nullptr) << "entry 7 carries the mantle";
    // The texture comes from the Elf list because the character's race is Elf.
    EXPECT_EQ(c.CloakTexture, CharacterModels().ClothTextures.GetElfTexture(c.CloakEntry->textureIndex));
    ASSERT_NE(c.Emblem, nullptr);
    EXPECT_EQ(c.Emblem->applied, 1);
    EXPECT_EQ(c.Emblem->frontIndex, 1);
    EXPECT_EQ(c.Emblem->backIndex, 2);
    EXPECT_EQ(c.Emblem->emblemIndex, 3);
    EXPECT_EQ(c.Emblem->frontColour, 0xFFFFFFFFu);
    EXPECT_EQ(c.Emblem->backColour, 0xFFC80000u);
    EXPECT_EQ(c.Emblem->emblemColour, 0xFF0100CFu);
    CTexture* symbol = c.Emblem->emblemLayer;
    ASSERT_NE(symbol, nullptr);
    // The applied emblem holds exactly one reference on the symbol layer, which ReleaseCloak(true)
    // must drop back to 0.
    EXPECT_EQ(symbol->refs, 1);

    c.ReleaseCloak(true);
    EXPECT_EQ(c.Cloth, nullptr);
    EXPECT_EQ(c.Emblem, nullptr);
    EXPECT_EQ(symbol->refs, 0);
    EXPECT_EQ(c.EmblemIds[2], 0);

    // No emblem bytes: a cape without an emblem.
    c.CloakData = 0;
    c.CloakEmblem = 0;
    c.RebuildParts();
    EXPECT_NE(c.Cloth, nullptr);
    EXPECT_EQ(c.Emblem, nullptr);
    c.ReleaseCloak(true);
    TheEmblemList.Free();
    CharacterModels().ClothTextures.Free();
}

TEST_F(SampleLooks, DisguiseAndBack)
{
    CCharacter& c = Make(0, 1, 0);
    // State 2 means the look has arrived, so SaveAppearance(1) applies at once: race 3, hair and
    // face 0, Disguise stored as 11, and the DeathEater woman's set 14.
    c.AppearanceState = 2;
    c.RebuildParts();
    c.SaveAppearance(1);
    EXPECT_EQ(c.Race, 3);
    EXPECT_EQ(c.Hair, 0);
    EXPECT_EQ(c.Face, 0);
    EXPECT_EQ(c.Disguise, 11);
    EXPECT_EQ(c.Actions, &CharacterModels().ActionTable[14]);
    EXPECT_EQ(c.PartMesh[4], CharacterModels().Body(3, 1, 4, 0)->meshes[0].get());
    // A second request while a disguise is applied leaves the stored value at 11.
    c.SaveAppearance(2); // already applied
    EXPECT_EQ(c.Disguise, 11);

    c.RestoreAppearance();
    EXPECT_EQ(c.Race, 0);
    EXPECT_EQ(c.Hair, 3);
    EXPECT_EQ(c.Face, 2);
    EXPECT_EQ(c.Disguise, 0);
    EXPECT_EQ(c.Actions, &CharacterModels().ActionTable[2]);

    // Before the look arrives only the request is kept.
    CCharacter& waiting = Make(0, 0, 0);
    waiting.SaveAppearance(1);
    EXPECT_EQ(waiting.Disguise, 1);
    EXPECT_EQ(waiting.Race, 0);
}

TEST_F(SampleLooks, ALookOutsideTheTablesBuildsNothingAndIsLoggedOnce)
{
    testkit::LogCapture log;
    // Race 4 and sex 2 each fall outside the model tables. Each character rebuilds twice, yet only
    // two log lines are expected, one per character.
    for (auto [race, sex] : {std::pair<uint8_t, uint8_t>{4, 0}, {0, 2}})
    {
        CCharacter& c = Make(race, sex, 0);
        c.RebuildParts();
        c.RebuildParts();
        EXPECT_EQ(c.Loaded, 0);
        EXPECT_EQ(c.Actions, nullptr);
        for (C3DCMesh* mesh : c.PartMesh)
            EXPECT_EQ(mesh, nullptr);
    }
    size_t lines = 0;
    for (const auto& r : log.Reports())
        lines += r.text.find("outside the model sets") != std::string::npos;
    EXPECT_EQ(lines, 2u);
}

} // namespace
