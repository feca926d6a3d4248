/*
 * Checks the file-system and process wrappers against a temporary folder. The areas covered are
 * wildcard matching without regard to case, find handles that report names, attributes and sizes,
 * Stat, making, copying and removing files and folders, and the working directory. Names walks a
 * pattern through FindFirst, FindNext and FindClose and collects each entry it sees. Several paths
 * are written with backslashes to show they are taken as separators.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/sys/FileSystem.h"
#include "platform/sys/Process.h"
#include "tests/kit/TempDir.h"

namespace
{

// Returns an empty list when FindFirst yields kInvalidFind, as it does for no match or a missing
// folder. Otherwise the first entry is already filled, so the do-while records it before calling
// FindNext. The loop stops when FindNext returns nonzero. When attribs is given, it grows in step
// with names.
std::vector<std::string> Names(const std::string& pattern, std::vector<uint32_t>* attribs = nullptr)
{
    std::vector<std::string> names;
    platform::FindData d;
    platform::FindHandle h = platform::FindFirst(pattern, &d);
    if (h == platform::kInvalidFind)
        return names;
    do
    {
        names.push_back(d.name);
        if (attribs)
            attribs->push_back(d.attrib);
    } while (platform::FindNext(h, &d) == 0);
    platform::FindClose(h);
    return names;
}

TEST(FileSystem, NamePatterns)
{
    // Worked cases: "*.*" matches "readme", which has no dot. "*.txt" rejects "a.txt.bak" because
    // the pattern must reach the end of the name. "a?" needs exactly one more character, so "a"
    // fails.
    struct Case
    {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"readme", "*.*", true},
        {"a.txt", "*.TXT", true},
        {"a.txt.bak", "*.txt", false},
        {"Data.Bin", "data.bin", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"readme", "readme.*", true},
        {"readme.md", "readme.*", true},
        {"x.wld", "*", true},
        {"map01.wld", "map*.wld", true},
        {"map01.wlx", "map*.wld", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MatchNamePattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

TEST(FileSystem, FindListsDotsFirstThenNamesAndMarksHidden)
{
    testkit::TempDir dir;
    dir.Write("b.txt", "12345");
    dir.Write("A.txt", "1");
    dir.Write(".hidden", "");
    dir.Write("sub/c.txt", "");

    std::vector<uint32_t> attribs;
    const auto names = Names(dir.File("*.*"), &attribs);
    // "." and ".." come first, then the rest sorted. "sub" exists only because sub/c.txt was
    // written, and c.txt itself is not listed.
    ASSERT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "A.txt", "b.txt", "sub"}));
    EXPECT_TRUE(attribs[0] & platform::kAttrDirectory);
    EXPECT_FALSE(attribs[0] & platform::kAttrHidden);
    // A leading dot marks an entry hidden, but "." itself is not.
    EXPECT_TRUE(attribs[2] & platform::kAttrHidden);
    EXPECT_FALSE(attribs[3] & platform::kAttrHidden);
    EXPECT_TRUE(attribs[5] & platform::kAttrDirectory);

    // Backslashes are separators; sizes come with the entry.
    platform::FindData d;
    std::string pattern = dir.File("b.*");
    std::replace(pattern.begin(), pattern.end(), '/', '\\');
    platform::FindHandle h = platform::FindFirst(pattern, &d);
    ASSERT_NE(h, platform::kInvalidFind);
    EXPECT_STREQ(d.name, "b.txt");
    EXPECT_EQ(d.size, 5u);
    // FindNext returns -1 once the entries run out.
    EXPECT_EQ(platform::FindNext(h, &d), -1);
    platform::FindClose(h);

    EXPECT_EQ(platform::FindFirst(dir.File("*.none"), &d), platform::kInvalidFind);
    EXPECT_EQ(platform::FindFirst(dir.File("missing/*.*"), &d), platform::kInvalidFind);
}

TEST(FileSystem, StatRejectsTrailingSeparatorLikeTheRunTimeLibrary)
{
    testkit::TempDir dir;
    dir.Write("f.txt", "abc");
    platform::FileStat st;
    ASSERT_TRUE(platform::Stat(dir.File("f.txt"), &st));
    EXPECT_FALSE(st.isDirectory);
    EXPECT_EQ(st.size, 3u);
    EXPECT_TRUE(platform::Stat(dir.Path().string(), &st));
    EXPECT_TRUE(st.isDirectory);
    // A folder path with a trailing slash or backslash fails. The root "/" alone succeeds, and an
    // empty path fails.
    EXPECT_FALSE(platform::Stat(dir.Path().string() + "/", &st));
    EXPECT_FALSE(platform::Stat(dir.Path().string() + "\\", &st));
    EXPECT_TRUE(platform::Stat("/", &st));
    EXPECT_FALSE(platform::Stat("", &st));
}

TEST(FileSystem, MakeCopyRemove)
{
    testkit::TempDir dir;
    ASSERT_TRUE(platform::MakeDir(dir.File("d")));
    // Making a folder that already exists fails.
    EXPECT_FALSE(platform::MakeDir(dir.File("d")));
    dir.Write("src.bin", std::string("a\0b", 3));
    dir.Write("d/dst.bin", "old contents");
    // The copy overwrites the existing destination and keeps the zero byte inside the data.
    ASSERT_TRUE(platform::CopyFile(dir.File("src.bin"), dir.File("d\\dst.bin")));
    EXPECT_EQ(dir.Read("d/dst.bin"), std::string("a\0b", 3));
    EXPECT_FALSE(platform::CopyFile(dir.File("missing"), dir.File("d/x")));
    // RemoveDir refuses a folder that still holds a file, and RemoveFile refuses a folder.
    EXPECT_FALSE(platform::RemoveDir(dir.File("d")));
    EXPECT_FALSE(platform::RemoveFile(dir.File("d")));
    EXPECT_TRUE(platform::RemoveFile(dir.File("d/dst.bin")));
    EXPECT_TRUE(platform::RemoveDir(dir.File("d")));
}

TEST(Process, FoldersAndIds)
{
    EXPECT_GT(platform::ProcessId(), 0u);
    EXPECT_FALSE(platform::ExecutablePath().empty());
    testkit::TempDir dir;
    const std::string before = platform::GetWorkingDir();
    std::string withBackslashes = dir.Path().string();
    std::replace(withBackslashes.begin(), withBackslashes.end(), '/', '\\');
    ASSERT_TRUE(platform::SetWorkingDir(withBackslashes));
    // The result is compared with the canonical form, because the temporary folder's path may
    // differ from its resolved one.
    EXPECT_EQ(platform::GetWorkingDir(), std::filesystem::canonical(dir.Path()).string());
    EXPECT_FALSE(platform::SetWorkingDir(dir.File("missing")));
    ASSERT_TRUE(platform::SetWorkingDir(before));
    EXPECT_FALSE(platform::HomeDir().empty());
    EXPECT_NE(platform::UserDataDir("game").find("/game"), std::string::npos);
}

} // namespace
