#pragma once

// The minimap and the war radar on a 1024 x 768 screen in the world: the sample data's minimap
// images, player data, an own character at a chosen place on a zone of a chosen size, and the
// draws of one frame read back by the image they used.

#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "shell/ScreenState.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/MapSamples.h"
#include "tools/mkdata/Writers.h"
#include "world/CWorldMgr.h"

namespace hudtest
{

class MapWindowFixture : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        testkit::AddSampleFiles<mkdata::WriteMinimapImages>(files);
        testkit::AddSampleFiles<mkdata::WriteMapSamples>(files); // the markers the map board draws as well
        CreateRenderer(recording, 1024, 768);
        CreatePlayerData();
        savedState = ScreenState;
        ScreenState = StateWorld;
        own = TheWorldMgr->CreateOwnCharacter();
        ThePlayerData->OwnId = 7;
        ThePlayerData->MapId = 1;
    }
    void TearDown() override
    {
        ScreenState = savedState;
        DestroyPlayerData();
        UiFixture::TearDown();
    }
    void Place(float x, float z, uint32_t mapSize = 1024)
    {
        TheWorldMgr->MapSize = mapSize;
        own->Position[0] = x;
        own->Position[2] = z;
    }
    static GfxRecordingDevice* Recorder() { return dynamic_cast<GfxRecordingDevice*>(TheRenderer.Device()); }
    // The draws of a texture since the last ClearRecording.
    static std::vector<GfxRecordedDraw> DrawsOf(const GfxTexture* texture)
    {
        std::vector<GfxRecordedDraw> out;
        for (const GfxRecordedDraw& d : Recorder()->Draws())
            if (texture && d.texture0 == texture)
                out.push_back(d);
        return out;
    }
    // A member of the own party at a world position on the current map.
    static void AddPartyMember(uint32_t id, float x, float z, uint16_t map = 1)
    {
        auto member = std::make_unique<PARTY_DATA>();
        member->CharId = id;
        member->MapId = map;
        member->Position[0] = x;
        member->Position[2] = z;
        ThePlayerData->PartyMembers.Add(member.release());
    }

    bool recording = true;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable featureTable{&features};
    CCharacter* own = nullptr;
    uint8_t savedState = 0;
};

} // namespace hudtest
