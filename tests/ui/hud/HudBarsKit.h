#pragma once

// The HUD bars on a 1024 x 768 screen in the world: the sample data's bar images, player data,
// an own character, and the quads of one frame read back by the image they used.

#include <vector>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "shell/ScreenState.h"
#include "tests/kit/FakeGlobalDefine.h"
#include "tests/kit/SampleFiles.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/Writers.h"
#include "world/CWorldMgr.h"

namespace hudtest
{

class HudBarsFixture : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        testkit::AddSampleFiles<mkdata::WriteHudImages>(files);
        CreateRenderer(recording, screenWidth, screenHeight);
        SetScreen(int32_t(screenWidth), int32_t(screenHeight), screenLayout); // the renderer's is index 0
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
    // The quads drawn with an image since the last ClearRecording, in drawing order.
    static std::vector<uitest::Quad> QuadsOf(const CImageQuad& image)
    {
        std::vector<uitest::Quad> out;
        GfxRecordingDevice* rec = uitest::Recorder();
        if (!rec || !image.texture)
            return out;
        for (const GfxRecordedDraw& d : rec->Draws())
        {
            if (d.texture0 != image.texture || d.vertexCount != 4 || d.stride != sizeof(SCREEN_VERTEX))
                continue;
            uitest::Quad q;
            q.x = d.VertexFloat(0, 0) + 0.5f;
            q.y = d.VertexFloat(0, 4) + 0.5f;
            q.w = d.VertexFloat(2, 0) + 0.5f - q.x;
            q.h = d.VertexFloat(2, 4) + 0.5f - q.y;
            q.colour = d.VertexUint(0, 16);
            q.u0 = d.VertexFloat(0, 20);
            q.v0 = d.VertexFloat(0, 24);
            q.u1 = d.VertexFloat(2, 20);
            q.v1 = d.VertexFloat(2, 24);
            q.textured = true;
            out.push_back(q);
        }
        return out;
    }
    static void Clear()
    {
        if (GfxRecordingDevice* rec = uitest::Recorder())
            rec->ClearRecording();
    }
    // The mouse moved to (x, y), then a press (or release) of the secondary button there, polled
    // once (while that button is down the input pins the cursor for its drag).
    void RightMouse(int32_t x, int32_t y, bool down)
    {
        MoveMouse(x, y);
        testkit::PushMouseButton(SDL_BUTTON_RIGHT, down, x, y);
        Pump();
        TheInput->UpdateMouse();
    }

    bool recording = true;
    uint32_t screenWidth = 1024, screenHeight = 768;
    int32_t screenLayout = 1;
    testkit::FakeGlobalDefine features;
    testkit::ScopedFeatureTable featureTable{&features};
    CCharacter* own = nullptr;
    uint8_t savedState = 0;
};

} // namespace hudtest
