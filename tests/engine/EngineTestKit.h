#pragma once

// Shared set-up of the engine tests: a working folder of loose data files (beside an empty
// "data.saf"), a recording device handed to SGraphic, and the engine texture list emptied
// afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/SGraphic.h"
#include "engine/SModelFile.h"
#include "engine/STexture.h"
#include "engine/STextureList.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TempDir.h"

namespace enginetest
{

class EngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir.Write("data.saf", "");
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        SGraphic::GetInstance().SetDevice(&device);
        SetTextureSize(-1);
    }
    void TearDown() override
    {
        EngineTextureList().ReleaseAll();
        EngineTextureList().replaceExtension = false;
        SGraphic::GetInstance().SetDevice(nullptr);
        SetTextureSize(-1);
        cwd.reset();
    }

    testkit::LogCapture log;
    testkit::TempDir dir;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
    GfxRecordingDevice device{800, 600};
};

} // namespace enginetest
