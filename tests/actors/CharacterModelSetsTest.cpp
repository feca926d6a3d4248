// The world manager's loading and releasing of the sixteen character model sets, watched
// through a recording list loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actors/CCharacterModelSets.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/RecordingListLoader.h"
#include "tests/kit/SmallWorld.h"

namespace
{

// Each test installs its own recording loader, so every list load, clear and release the world
// manager makes is kept as one string in lists.Calls, which the checks below search.
class CharacterModelSetsTest : public ::testing::Test
{
protected:
    void SetUp() override { testkit::SetCharacterListLoader(&lists); }
    // Set back to null so that no later code writes to this test's loader after the fixture member
    // is destroyed.
    void TearDown() override { testkit::SetCharacterListLoader(nullptr); }

    // An exact match anywhere in the recording; the order of calls is ignored.
    bool Called(const std::string& call) const
    {
        return std::find(lists.Calls.begin(), lists.Calls.end(), call) != lists.Calls.end();
    }
    // The cleared or released lists of one set code, as the loader saw them.
    bool SetReleased(int32_t code) const
    {
        // A set code packs three fields as code/4, (code/2)%2 and code%2, the same packing as
        // race*4+sex*2+jobGroup below; code 5 gives 1, 0, 1. A set counts as released only with
        // its action and helmet cleared, all six body parts cleared and its eight cloths
        // 5*8..5*8+7 released.
        bool all =
            Called("clear-action " + std::to_string(code)) && Called("clear-helmet " + std::to_string(code));
        for (int32_t part = 0; part < 6; ++part)
            all = all && Called("clear-body " + std::to_string(CCharacterModelSets::BodyIndex(
                                                    code / 4, (code / 2) % 2, part, code % 2)));
        for (int32_t variant = 0; variant < 8; ++variant)
            all = all && Called("release-cloth " + std::to_string(code * 8 + variant));
        return all;
    }

    testkit::SmallWorld world;
    testkit::RecordingListLoader lists;
};

TEST_F(CharacterModelSetsTest, SwitchingFactionReleasesTheOtherSideAndKeepsTheNewOnePermanent)
{
    // With preload, shadows are freed before anything else and shadow set 0 is loaded next; then
    // the Human and Elf action lists follow, codes 0..7 in order.
    ASSERT_EQ(world->LoadCharacterData(0, 1), 1);
    EXPECT_EQ(lists.Calls.front(), "free-shadows");
    EXPECT_EQ(lists.Calls[1], "shadows 0");
    const std::vector<std::string> first = {
        "action 0 data/Character/Human/humf_action.ALT", "action 1 data/Character/Human/humm_action.ALT",
        "action 2 data/Character/Human/huwf_action.ALT", "action 3 data/Character/Human/huwm_action.ALT",
        "action 4 data/Character/Elf/elmr_action.ALT",   "action 5 data/Character/Elf/elmm_action.ALT",
        "action 6 data/Character/Elf/elwr_action.ALT",   "action 7 data/Character/Elf/elwm_action.ALT"};
    EXPECT_EQ(lists.Of("action"), first);

    lists.Calls.clear();
    // Raised by hand so the switch can be seen to reset it to 0.
    world->CharacterSetsLoaded = 1;
    ASSERT_EQ(world->LoadCharacterData(1, 1), 1);
    // Moving to faction set 1 releases every Human and Elf set, and clears none of the eight sets
    // it is about to load.
    for (int32_t code = 0; code < 8; ++code)
        EXPECT_TRUE(SetReleased(code)) << code;
    for (int32_t code = 8; code < 16; ++code)
        EXPECT_FALSE(Called("clear-action " + std::to_string(code)) ||
                     Called("clear-helmet " + std::to_string(code)))
            << code;
    // DeathEater codes 12..15 load before Vile codes 8..11, so the recorded order is not numeric.
    const std::vector<std::string> second = {"action 12 data/Character/DeathEater/demf_action.ALT",
                                             "action 13 data/Character/DeathEater/demr_action.ALT",
                                             "action 14 data/Character/DeathEater/dewf_action.ALT",
                                             "action 15 data/Character/DeathEater/dewr_action.ALT",
                                             "action 8 data/Character/Vile/vimr_action.ALT",
                                             "action 9 data/Character/Vile/vimm_action.ALT",
                                             "action 10 data/Character/Vile/viwr_action.ALT",
                                             "action 11 data/Character/Vile/viwm_action.ALT"};
    EXPECT_EQ(lists.Of("action"), second);
    EXPECT_EQ(world->CharacterSetsLoaded, 0);
    // After a preload all sixteen entries are permanent, not just the new side's, and each one's
    // fields pack back to its own index.
    for (int32_t code = 0; code < 16; ++code)
    {
        const CAniListData& list = CharacterModels().ActionTable[code];
        EXPECT_EQ(list.permanent, 1);
        EXPECT_EQ(list.race * 4 + list.sex * 2 + list.jobGroup, code);
    }
}

TEST_F(CharacterModelSetsTest, WithoutPreloadEverythingIsReleasedWhateverTheFaction)
{
    // Without preload the faction is ignored: nothing is loaded and every set is cleared, giving
    // 16 action, 16 helmet and 16*6 = 96 body clears.
    for (uint8_t factionSet : {0, 1, 2})
    {
        SCOPED_TRACE(int(factionSet));
        lists.Calls.clear();
        ASSERT_EQ(world->LoadCharacterData(factionSet, 0), 1);
        EXPECT_EQ(lists.Calls.front(), "free-shadows");
        EXPECT_TRUE(lists.Of("action").empty());
        EXPECT_TRUE(lists.Of("shadows").empty());
        EXPECT_EQ(lists.Of("clear-action").size(), 16u);
        EXPECT_EQ(lists.Of("clear-helmet").size(), 16u);
        EXPECT_EQ(lists.Of("clear-body").size(), 96u);
        for (const CAniListData& list : CharacterModels().ActionTable)
            EXPECT_EQ(list.permanent, 0);
    }
}

TEST_F(CharacterModelSetsTest, InitLoadsEveryPartListOnceUntilTheNextRelease)
{
    // Loading goes set by set in the same order as the actions, so indices jump: part 6 of set 0
    // is body 10, and bodies[48] opens set 12 after eight sets of six parts. Cloths load variant
    // by variant, with the file number being the variant plus one, at index code*8+variant.
    ASSERT_EQ(world->InitLoadCharacterData(), 1);
    EXPECT_EQ(world->CharacterSetsLoaded, 1);
    const std::vector<std::string> bodies = lists.Of("body");
    ASSERT_EQ(bodies.size(), 96u);
    EXPECT_EQ(bodies[0], "body 0 data/Character/Human/humf_upper.MLT");
    EXPECT_EQ(bodies[5], "body 10 data/Character/Human/humf_hair.MLT");
    EXPECT_EQ(bodies[6], "body 1 data/Character/Human/humm_upper.MLT");
    EXPECT_EQ(bodies[48], "body 72 data/Character/DeathEater/demf_upper.MLT");
    EXPECT_EQ(bodies[95], "body 71 data/Character/Vile/viwm_hair.MLT");
    const std::vector<std::string> helmets = lists.Of("helmet");
    ASSERT_EQ(helmets.size(), 16u);
    EXPECT_EQ(helmets[8], "helmet 12 data/Character/DeathEater/demf_helmet.MLT");
    const std::vector<std::string> cloths = lists.Of("cloth");
    ASSERT_EQ(cloths.size(), 128u);
    EXPECT_EQ(cloths[0], "cloth 0 data/cloak/Character/Human/1_humf.pc");
    EXPECT_EQ(cloths[127], "cloth 95 data/cloak/Character/Vile/8_viwm.pc");

    // A second Init while the sets are loaded calls the loader nothing.
    lists.Calls.clear();
    EXPECT_EQ(world->InitLoadCharacterData(), 1);
    EXPECT_TRUE(lists.Calls.empty());

    // A release clears the loaded flag, so the next Init loads the whole part table again.
    ASSERT_EQ(world->LoadCharacterData(2, 1), 1);
    lists.Calls.clear();
    EXPECT_EQ(world->InitLoadCharacterData(), 1);
    EXPECT_EQ(lists.Of("body").size(), 96u);
}

TEST_F(CharacterModelSetsTest, AMissingClothFileFailsAfterEveryEarlierList)
{
    // 3_viwm.pc is variant 2 of code 11, cloth 11*8+2 = 90. Loading stops at that failure with
    // nothing cleared after it, so it is the last recorded call, and the flag stays 0.
    lists.Fail = "3_viwm.pc";
    EXPECT_EQ(world->InitLoadCharacterData(), 0);
    EXPECT_EQ(world->CharacterSetsLoaded, 0);
    EXPECT_EQ(lists.Calls.back(), "cloth 90 data/cloak/Character/Vile/3_viwm.pc");
    // Bodies and helmets of all sixteen sets, variants 1 and 2 of all, and every set of variant 3
    // up to the last Vile one.
    EXPECT_EQ(lists.Calls.size(), 96u + 16u + 32u + 16u);
}

TEST_F(CharacterModelSetsTest, CharactersGiveBackTheirReferencesAndBuildAgain)
{
    CCharacter* c = world.Character(5, 1, 0.9f, 1);
    CAniListData& actions = CharacterModels().ActionTable[0];
    // Loaded and Actions are set by hand to stand for a character that already holds set 0.
    c->Loaded = 1;
    c->Actions = &actions;
    ASSERT_EQ(world->LoadCharacterData(1, 0), 1);
    // Rebuilt on demand: the same set's list again, with a reference taken anew.
    EXPECT_EQ(c->Actions, &actions);
    EXPECT_EQ(c->Loaded, 1);
}

} // namespace
