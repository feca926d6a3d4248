// The own character's values through the test peer (tests/peer/scripts/own_values.json): after
// world entry the server sends the learned skills, an active effect and the quick-slot layout, then
// every message of the own-value and skill families; leaving saves the layout, which the peer
// checks names the skills by their ids.
#include <fstream>
#include <iterator>
#include <vector>

#include "app/CScreenMachine.h"
#include "net/NetSenders.h"
#include "shell/UiRequest.h"
#include "tests/app/peer/PeerShellFixture.h"
#include "tests/kit/PeerLauncher.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/ZoneWriter.h"

namespace
{

class OwnValuesPeer : public PeerShellFixture
{
protected:
    void SetUp() override
    {
        PeerShellFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteGameTables(folder);
        mkdata::WriteActorModels(folder);
        mkdata::WriteItemModels(folder);
        mkdata::WriteEffects(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        ASSERT_TRUE(ThePlayerData->GameTables.LoadSkillTable("data/Character", "Skill.SData"));
        ASSERT_TRUE(ThePlayerData->GameTables.LoadItemTable("data/Item", "item.SData"));
        StartNetwork();
    }
    void TearDown() override
    {
        PendingUiRequest = UiRequest::None;
        PeerShellFixture::TearDown();
    }
    std::vector<uint16_t> SkillIds()
    {
        std::vector<uint16_t> ids;
        for (int i = 0; i < ThePlayerData->Skills.GetCount(); ++i)
            ids.push_back(ThePlayerData->Skills.GetAt(i)->SkillId);
        return ids;
    }
};

TEST_F(OwnValuesPeer, ValuesSkillsAndSlotsArriveAndTheSavedLayoutNamesSkillIds)
{
    std::ifstream in(testkit::SourceDir() / OWN_VALUES_SCRIPT);
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(peer.Start(script)) << peer.LastError();
    ASSERT_TRUE(EnterGame());
    ThePlayerData->Class = 0;
    ScreenState = StateWorldEntry;
    GameLoop();
    ASSERT_EQ(ScreenState, StateWorld);
    CCharacter* own = TheWorldMgr->OwnCharacter;
    ASSERT_NE(own, nullptr);

    // The last message of the script has come: every one before it was handled.
    ASSERT_TRUE(PumpUntil([] { return ThePlayerData->DuelLosses == 4242; })) << Failure();
    CPlayerData& pd = *ThePlayerData;
    EXPECT_EQ(SkillIds(), (std::vector<uint16_t>{21, 22, 25}));
    EXPECT_EQ(pd.Skills.GetAt(0)->Level, 3) << "raised by the learn answer";
    EXPECT_EQ(pd.QuickSlots[0][0].Bag, 100);
    EXPECT_EQ(pd.QuickSlots[0][0].Slot, 0) << "a skill entry names its place in the list";
    EXPECT_EQ(pd.QuickSlots[0][1].Slot, 1);
    EXPECT_EQ(pd.RevolverSlots[0][0].Slot, 2);
    EXPECT_EQ(pd.RevolverPageCounts[0], 3u);
    EXPECT_EQ(pd.QuickSlotPlusPage, 1);
    EXPECT_EQ(pd.ActiveEffects.GetCount(), 1);
    EXPECT_NE(pd.ActiveEffects.Lookup(1), nullptr);
    EXPECT_EQ(pd.ActiveEffects.Lookup(2), nullptr) << "added and removed again";

    EXPECT_EQ(pd.Level, 3u);
    EXPECT_EQ(pd.Exp, 200u) << "the experience held at the next level's bound";
    EXPECT_EQ(pd.STR, 2 + 3) << "two points spent, three levels gained";
    EXPECT_EQ(pd.DEX, 1);
    EXPECT_EQ(pd.StatPoints, 5);
    EXPECT_EQ(pd.Money, 1230u);
    EXPECT_EQ(pd.Kills, 12u);
    EXPECT_EQ(pd.FreeStatResets, 2);
    EXPECT_EQ(pd.FreeSkillResets, 1);
    EXPECT_EQ(pd.BlessGauge[0], 4u);
    EXPECT_EQ(own->HpMax, 950);
    EXPECT_EQ(own->Hp, 690);
    EXPECT_EQ(own->Sp, 40);
    EXPECT_EQ(own->Mp, 55);
    EXPECT_EQ(own->RunMode, 0);
    EXPECT_EQ(TheWorldMgr->AutoAttackOn, 1);
    EXPECT_EQ(own->ActionState, CharacterAction::Channelling) << "the attribute effect";
    EXPECT_EQ(pd.CastState[1], 5000u);
    EXPECT_EQ(pd.StateValueA, 900u);
    EXPECT_EQ(pd.StateValueD, 1);
    EXPECT_EQ(PendingUiRequest, UiRequest::WarManager) << "the combat grade window asked for last";

    // Leaving: the program saves the layout, then asks to log out; the peer checks the layout.
    pd.SaveQuickSlots();
    SendChar_Logout();
    ASSERT_TRUE(PumpUntil([&] { return peer.Finished(); })) << Failure();
    EXPECT_TRUE(peer.Errors().empty()) << Failure();
    EXPECT_EQ(peer.Received("Char_QuickSlots").size(), 1u);
}

} // namespace
