#pragma once

#include "engine/SAIndex.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/kit/StateQueries.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/Writers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace testkit
{

// A data folder with the sample system messages (plus extra source lines, or a raw message file
// in their place), written to a temporary folder that becomes the working folder; Load and
// Unload say what reads the messages from it.
class MessageFolderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::msgbox::SetHeadlessOverride(1);
        platform::msgbox::ClearShownBoxes();
        mkdata::WriteSystemMessages(folder);
    }
    void TearDown() override
    {
        Unload();
        SAFreeIndex();
        cwd.reset();
        platform::msgbox::SetHeadlessOverride(-1);
    }
    virtual void Load() = 0;
    virtual void Unload() = 0;

    // Writes the folder (with extra UTF-8 message lines) and loads the messages from it.
    void Start(const std::string& extraSource = "", const std::string& rawFile = "")
    {
        if (!extraSource.empty() || !rawFile.empty())
        {
            std::map<int32_t, std::string> texts;
            ASSERT_TRUE(mkdata::ParseSysMsgSource(mkdata::ReadSource("sysmsg-shell.txt"), texts, nullptr));
            std::string error;
            ASSERT_TRUE(mkdata::ParseSysMsgSource(extraSource, texts, &error)) << error;
            folder.AddMember("data/sysmsg-uni.txt",
                             rawFile.empty() ? mkdata::EncodeSysMsgFile(texts) : rawFile);
        }
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, nullptr));
        cwd = std::make_unique<ScopedWorkingDir>(dir.Path());
        ASSERT_TRUE(SALoadIndex());
        Load();
    }

    TempDir dir;
    mkdata::DataFolder folder;
    std::unique_ptr<ScopedWorkingDir> cwd;
};

} // namespace testkit
