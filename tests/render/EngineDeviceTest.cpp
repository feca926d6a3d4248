// The renderer hands the engine's device holder every device it creates or resets, and takes it
// back when it destroys the device.
#include "engine/SGraphic.h"

#include <gtest/gtest.h>

#include "platform/gfx/RecordingDevice.h"
#include "tests/render/RenderTestKit.h"

namespace
{

using rendertest::RendererFixture;

TEST_F(RendererFixture, EngineHolderFollowsTheRenderersDevice)
{
    CreateRenderer(true);
    GfxDevice* device = TheRenderer.device.get();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(SGraphic::GetInstance().device, device);

    auto* recording = static_cast<GfxRecordingDevice*>(device);
    recording->MutableCaps().maxSimultaneousTextures = 2;
    ASSERT_TRUE(TheRenderer.ResetDevice());
    EXPECT_EQ(SGraphic::GetInstance().device, device);
    EXPECT_FALSE(SGraphic::GetInstance().threeStageTexturing) << "capabilities are read again after a reset";
    recording->MutableCaps().maxSimultaneousTextures = 4;
    ASSERT_TRUE(TheRenderer.ResetDevice());
    EXPECT_TRUE(SGraphic::GetInstance().threeStageTexturing);

    TheRenderer.Destroy();
    EXPECT_EQ(SGraphic::GetInstance().device, nullptr);
}

} // namespace
