// The effect rows the program loads at start-up, at the login screen and at world entry, filled
// from the sample data folder through the archive.

#include <gtest/gtest.h>

#include <string>

#include "app/GameDataLoad.h"
#include "engine/SAIndex.h"
#include "render/CEffectData.h"
#include "render/CEffectModelList.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/EffectWriter.h"

namespace
{

class EffectRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mkdata::WriteEffects(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        ASSERT_TRUE(SALoadIndex());
        TheRenderer.settings.Reset();
        TheRenderer.settings.recordingDevice = true;
        ASSERT_TRUE(TheRenderer.Create());
    }
    void TearDown() override
    {
        for (CEffectData& row : EffectTable)
            row.Free();
        TheEffectModelList.RemoveAll();
        TheTextureList.RemoveAll();
        TheRenderer.Destroy();
        TheRenderer.settings.Reset();
        SAFreeIndex();
        cwd.reset();
    }

    testkit::TempDir dir;
    mkdata::DataFolder folder;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
};

TEST_F(EffectRowsTest, SampleListsFillTheRowsTheProgramLoads)
{
    std::vector<EffectRowFile> rows = {
        {13, "item_L.EFT"}, {14, "item_F.EFT"}, {218, "item_E.EFT"}, {219, "item_W.EFT"}, {7, "Weather.EFT"}};
    for (const EffectRowFile& r : WorldEntryEffectRows(0))
        rows.push_back(r);
    for (const EffectRowFile& r : rows)
    {
        ASSERT_EQ(LoadEffectList(r.row, "data/Effect", r.file), 1) << r.file;
        // The ground marker's, the quest marks', the weather's (snow 0 and rain 2) and the two
        // meteor showers' lists are their own, without models (a shower's: the fall, then the
        // impact); every other row holds the shared sample list.
        const std::string file = r.file;
        if (file == "Weather.EFT")
        {
            EXPECT_EQ(EffectTable[r.row].DefinitionCount, 3) << r.file;
            continue;
        }
        if (file == "Point.EFT" || file == "Quest.EFT")
        {
            EXPECT_EQ(EffectTable[r.row].DefinitionCount, file == "Point.EFT" ? 8 : 4) << r.file;
            continue;
        }
        if (file == "DA_area_meteor.EFT" || file == "DA_area_hailstorm.EFT")
        {
            EXPECT_EQ(EffectTable[r.row].DefinitionCount, 4) << r.file;
            EXPECT_EQ(EffectTable[r.row].SequenceCount, 2) << r.file;
            continue;
        }
        EXPECT_EQ(EffectTable[r.row].DefinitionCount, 5) << r.file;
        ASSERT_FALSE(EffectTable[r.row].Models.empty()) << r.file;
        EXPECT_NE(EffectTable[r.row].Models[0], nullptr) << r.file;
    }
    // The full set: rows without a sample file stay empty, and loading them still succeeds.
    for (const EffectRowFile& r : WorldEntryEffectRows(1))
        EXPECT_EQ(LoadEffectList(r.row, "data/Effect", r.file), 1) << r.file;
    // Rows outside the table are refused.
    EXPECT_EQ(LoadEffectList(250, "data/Effect", "Attack.EFT"), 0);
    EXPECT_EQ(LoadEffectList(-1, "data/Effect", "Attack.EFT"), 0);
}

} // namespace
