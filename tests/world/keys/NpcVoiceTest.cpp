// Reaching an NPC to talk greets the player with one of the NPC's voices (when NPC voices are on
// and the feature is defined): the voice is asked for through the player data's camera sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "shell/ConfigIni.h"
#include "shell/UiRequest.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/RecordingSounds.h"
#include "tests/world/keys/KeysTestKit.h"

namespace
{

class NpcVoiceTest : public keystest::KeysFrame
{
protected:
    NpcVoiceTest() : installedFeatures(&features) { savedVoices = VoiceNpc; }
    ~NpcVoiceTest() override
    {
        VoiceNpc = savedVoices;
        PendingUiRequest = UiRequest::None;
    }
    // Walks up to NPC 70 (type 4, id 2, in reach) and talks to it; the voices asked for.
    std::vector<std::string> Greet()
    {
        testkit::RecordingSounds sounds(*ThePlayerData);
        sounds.plays = true;
        PendingUiRequest = UiRequest::None;
        world->Control.ResetActionSentFlags();
        own->SelectedTarget = 70;
        ThePlayerData->TargetKind = 3;
        world->Control.ActionMode = ActionTalkToNpc;
        world->Moves.StepLength = 0.25f;
        world->RunActionMode();
        EXPECT_EQ(PendingUiRequest, UiRequest::NpcDialog);
        return sounds.played;
    }

    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable installedFeatures;
    bool savedVoices = false;
};

TEST_F(NpcVoiceTest, ReachingAnNpcPlaysItsVoiceOnlyWithVoicesOnAndTheFeature)
{
    CNpc* npc = world.Npc(70, 0.5f, 1.5f);
    npc->NpcType = 4;
    npc->NpcId = 2;
    struct Row
    {
        bool voices, feature;
        size_t played;
    };
    for (const Row& r : {Row{true, true, 1}, Row{false, true, 0}, Row{true, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << "voices " << r.voices << " feature " << r.feature);
        VoiceNpc = r.voices;
        features.Set(61, r.feature);
        const std::vector<std::string> played = Greet();
        ASSERT_EQ(played.size(), r.played);
        if (r.played)
        {
            const std::string& wave = played[0];
            EXPECT_EQ(wave.substr(0, 16), "Ment/ment_4_2_00") << wave;
            EXPECT_EQ(wave.substr(wave.size() - 9), ".wav@1000") << wave;
        }
    }
}

} // namespace
