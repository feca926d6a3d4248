/*
 * Tests tqFileDir: directory checks, recursive creation with mixed separators, a stack of working
 * directories, single-file copy, tree copy and tree delete. Each test works inside a TempDir, and
 * ScopedWorkingDir restores the working directory. Canonical builds the form that
 * tqGetCurrentDirectory returns, a resolved absolute path with a trailing '/'.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqString.h"
#include "tests/kit/TempDir.h"

namespace fs = std::filesystem;

namespace
{

std::string Canonical(const fs::path& p)
{
    // canonical resolves links and dot segments, so the result matches the resolved current
    // directory.
    return fs::canonical(p).string() + "/";
}

TEST(tqFileDir, DirectoryExistsRemovesOnlyASlash)
{
    testkit::TempDir dir;
    dir.Write("sub/f.txt", "x");
    const std::string sub = dir.File("sub");
    EXPECT_TRUE(tqFileDir::DirectoryExists(sub));
    EXPECT_TRUE(tqFileDir::DirectoryExists(sub + "/"));
    // Only a trailing '/' is removed, so a trailing backslash makes the lookup fail.
    EXPECT_FALSE(tqFileDir::DirectoryExists(sub + "\\"));
    EXPECT_FALSE(tqFileDir::DirectoryExists(dir.File("sub/f.txt")));
    EXPECT_FALSE(tqFileDir::DirectoryExists(dir.File("none")));
}

TEST(tqFileDir, MakeDirectoryCreatesEveryLevel)
{
    testkit::TempDir dir;
    testkit::ScopedWorkingDir cd(dir.Path());
    // Backslashes and slashes both separate levels, and each missing level is created.
    EXPECT_TRUE(tqFileDir::MakeDirectory("game\\save/slot"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "game/save/slot"));
    EXPECT_TRUE(tqFileDir::MakeDirectory("other/a.txt")); // a last component with an extension is a file
    EXPECT_TRUE(fs::is_directory(dir.Path() / "other"));
    EXPECT_FALSE(fs::exists(dir.Path() / "other/a.txt"));
    EXPECT_TRUE(tqFileDir::MakeDirectory(dir.File("abs/olute"))); // rooted at "/"
    EXPECT_TRUE(fs::is_directory(dir.Path() / "abs/olute"));
    EXPECT_TRUE(tqFileDir::MakeDirectory("game")); // exists already

    dir.Write("x", "a file");
    SetLastErrorCode(0);
    // A file in the way fails with TQ_ERR_CANNOT_MAKE, whether it is the target or a parent.
    EXPECT_FALSE(tqFileDir::MakeDirectory("x"));
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_CANNOT_MAKE);
    SetLastErrorCode(0);
    EXPECT_FALSE(tqFileDir::MakeDirectory("x/y"));
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_CANNOT_MAKE);
}

TEST(tqFileDir, PushAndPopKeepAStack)
{
    testkit::TempDir dir;
    dir.Write("a/b/f.txt", "");
    testkit::ScopedWorkingDir cd(dir.Path());
    const std::string start = tqGetCurrentDirectory();
    ASSERT_TRUE(tqFileDir::PushDirectory("a"));
    // PushDirectory accepts a trailing backslash, unlike DirectoryExists.
    ASSERT_TRUE(tqFileDir::PushDirectory("b\\"));
    EXPECT_EQ(tqGetCurrentDirectory(), Canonical(dir.Path() / "a/b"));
    EXPECT_TRUE(tqFileDir::PopDirectory());
    EXPECT_EQ(tqGetCurrentDirectory(), Canonical(dir.Path() / "a"));
    EXPECT_TRUE(tqFileDir::PopDirectory());
    EXPECT_EQ(tqGetCurrentDirectory(), start);

    SetLastErrorCode(0);
    // Popping an empty stack fails with an underflow code and leaves the directory unchanged.
    EXPECT_FALSE(tqFileDir::PopDirectory());
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_UNDERFLOW);
    EXPECT_EQ(tqGetCurrentDirectory(), start);

    // A missing target fails with path-not-found and the directory does not move.
    EXPECT_FALSE(tqFileDir::ChangeDirectory("missing"));
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_PATH_NOT_FOUND);
    EXPECT_EQ(tqGetCurrentDirectory(), start);
}

TEST(tqFileDir, AFolderWithADotInItsLastNameIsKeptWhole)
{
    testkit::TempDir dir;
    dir.Write("client.data/v1.2/f.txt", "");
    testkit::ScopedWorkingDir cd(dir.Path() / "client.data");
    const std::string start = tqGetCurrentDirectory();
    EXPECT_EQ(start, Canonical(dir.Path() / "client.data"));
    // A last name with a dot, such as v1.2, is entered as a folder here, while MakeDirectory
    // treats such a name as a file.
    ASSERT_TRUE(tqFileDir::PushDirectory("v1.2/"));
    EXPECT_EQ(tqGetCurrentDirectory(), Canonical(dir.Path() / "client.data/v1.2"));
    ASSERT_TRUE(tqFileDir::PopDirectory());
    EXPECT_EQ(tqGetCurrentDirectory(), start);
}

TEST(tqFileDir, CopyOneFileMakesTheFolderAndOverwrites)
{
    testkit::TempDir dir;
    dir.Write("src.txt", "new");
    dir.Write("out/dst.txt", "old and longer");
    // The copy replaces the longer old content fully; nothing of it remains.
    EXPECT_TRUE(tqFileDir::CopyOneFile(dir.File("out/dst.txt"), dir.File("src.txt")));
    EXPECT_EQ(dir.Read("out/dst.txt"), "new");
    // Missing parent folders of the target are created.
    EXPECT_TRUE(tqFileDir::CopyOneFile(dir.File("deep/er/dst.txt"), dir.File("src.txt")));
    EXPECT_EQ(dir.Read("deep/er/dst.txt"), "new");
    SetLastErrorCode(0);
    // A missing source reports CANNOT_MAKE, not a not-found code.
    EXPECT_FALSE(tqFileDir::CopyOneFile(dir.File("out/x.txt"), dir.File("missing.txt")));
    EXPECT_EQ(GetLastErrorCode(), TQ_FACILITY_COMMON | TQ_ERR_CANNOT_MAKE);
}

TEST(tqFileDir, CopyTreeAndDeleteTree)
{
    testkit::TempDir dir;
    dir.Write("src/a.txt", "A");
    dir.Write("src/sub/b.txt", "B");
    dir.Write("src/dot.dir/c.txt", "C");
    dir.Write("src/.svn/entries", "S");
    dir.Write("dst/a.txt", "old");
    testkit::ScopedWorkingDir cd(dir.Path());
    const std::string start = tqGetCurrentDirectory();

    // CopyTree overwrites existing files and copies folders with dots in their names, but .svn is
    // not copied.
    EXPECT_TRUE(tqFileDir::CopyTree("dst", "src"));
    EXPECT_EQ(dir.Read("dst/a.txt"), "A");
    EXPECT_EQ(dir.Read("dst/sub/b.txt"), "B");
    EXPECT_EQ(dir.Read("dst/dot.dir/c.txt"), "C");
    EXPECT_FALSE(fs::exists(dir.Path() / "dst/.svn"));
    // A target that does not exist is created at every level.
    EXPECT_TRUE(tqFileDir::CopyTree("fresh/copy", "src"));
    EXPECT_EQ(dir.Read("fresh/copy/sub/b.txt"), "B");

    // A folder that keeps a dot folder is not removed; everything else in it is.
    EXPECT_FALSE(tqFileDir::DeleteTree("src"));
    EXPECT_TRUE(fs::exists(dir.Path() / "src/.svn/entries"));
    EXPECT_FALSE(fs::exists(dir.Path() / "src/a.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "src/sub"));
    EXPECT_FALSE(fs::exists(dir.Path() / "src/dot.dir"));
    // DeleteTree returns to the starting folder even when it fails.
    EXPECT_EQ(tqGetCurrentDirectory(), start);

    // A sub-folder whose name has a dot is deleted, not taken for a file in the parent.
    dir.Write("keep.txt", "K");
    EXPECT_TRUE(tqFileDir::DeleteTree("dst"));
    EXPECT_FALSE(fs::exists(dir.Path() / "dst"));
    EXPECT_EQ(dir.Read("keep.txt"), "K");
    // A folder that does not exist deletes zero files.
    EXPECT_EQ(tqFileDir::DeleteFiles("missing"), 0);
    EXPECT_EQ(tqGetCurrentDirectory(), start);
}

} // namespace
