// The files the client holds open (its log, the data archive, a file of the core library) are not
// inherited by a program a library starts with a plain fork and exec, as the web engine starts its
// processes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "corelibs/tqcommon/tqFile.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/DataFolder.h"

namespace
{

TEST(InheritedFiles, AStartedProgramHoldsNoFileOfTheClient)
{
    testkit::TempDir dir;
    mkdata::DataFolder data;
    data.AddMember("data/Sound/A.wav", "RIFF-sound-bytes");
    data.AddLoose("data/loose.txt", "loose");
    std::string error;
    ASSERT_TRUE(data.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
    testkit::ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(SALoadIndex());

    tqLogger log("Log.txt", TQLOG_ERROR);
    ASSERT_TRUE(log.Create("Log.txt"));
    SAFHANDLE member = safopen("data/Sound/A.wav", "rb");
    SAFHANDLE loose = safopen("data/loose.txt", "rb");
    SAFHANDLE written = safopen("written.txt", "wt");
    tqFile file;
    ASSERT_TRUE(file.Open("tqfile.dat", TQ_FILE_WRITE | TQ_FILE_BINARY));
    ASSERT_TRUE(member && loose && written);

    // The shell inherits what the test process has open; its listing names the files behind them.
    ASSERT_EQ(std::system("exec > fds.txt; ls -l /proc/$$/fd"), 0);
    const std::string fds = dir.Read("fds.txt");
    safclose(member);
    safclose(loose);
    safclose(written);
    file.Close();
    log.Close();
    SAFreeIndex();
    EXPECT_NE(fds.find("fds.txt"), std::string::npos) << fds;
    for (const char* name : {"Log.txt", "data.saf", "loose.txt", "written.txt", "tqfile.dat"})
        EXPECT_EQ(fds.find(name), std::string::npos) << name << " is inherited:\n" << fds;
}

} // namespace
