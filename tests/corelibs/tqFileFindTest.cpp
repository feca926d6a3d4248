/*
 * Checks the directory search helpers against folders built in a temporary directory. The list
 * functions tqGetFileList, tqGetFolderList and tqGetFileAndFolderList are tested with and without
 * recursion, and the tqFileFind iterator is tested entry by entry after FindFile starts a search.
 * Each test moves the working directory with a scoped guard, because the list functions work
 * relative to it and must leave it as they found it. The expected orders show that a folder's own
 * entries come before its subfolders', and that dot names are skipped by the lists but returned by
 * the iterator.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqFileFind.h"
#include "corelibs/tqcommon/tqString.h"
#include "tests/kit/TempDir.h"

namespace fs = std::filesystem;

namespace
{

using Paths = std::vector<std::string>;

TEST(tqFileFind, RecursiveListGivesOwnFilesFirstAndSkipsDotFolders)
{
    testkit::TempDir dir;
    dir.Write("a.txt", "aaaa");
    dir.Write("sub/b.txt", "b");
    dir.Write("sub/.cache/c.txt", "c");
    dir.Write(".hidden.txt", "h");
    dir.Write(".hiddendir/d.txt", "d"); // a dot folder is never entered
    testkit::ScopedWorkingDir cd(dir.Path());

    Paths paths;
    std::vector<tqFileEntry> entries;
    // Recursive search from the working directory finds only a.txt and sub/b.txt, so it returns 2;
    // .hidden.txt, .hiddendir and sub/.cache are all left out, and paths are relative to the start
    // folder.
    EXPECT_EQ(tqGetFileList("*.*", &paths, &entries, true, ""), 2);
    EXPECT_EQ(paths, (Paths{"a.txt", "sub/b.txt"}));
    ASSERT_EQ(entries.size(), 2u);
    // Entries hold the absolute path, compared against the canonical temp folder so a symlinked
    // temp root still matches; size is the byte count, 4 for "aaaa".
    EXPECT_EQ(std::string(entries[0].path), fs::canonical(dir.Path()).string() + "/a.txt");
    EXPECT_EQ(entries[0].size, 4u);
    EXPECT_EQ(entries[0].reserved[0], 0u);
    EXPECT_EQ(std::string(entries[1].path), fs::canonical(dir.Path()).string() + "/sub/b.txt");

    paths.clear();
    // Without recursion the same pattern gives only the top-level a.txt, and a null entry vector
    // is accepted.
    EXPECT_EQ(tqGetFileList("*.*", &paths, nullptr, false, ""), 1);
    EXPECT_EQ(paths, (Paths{"a.txt"}));
}

TEST(tqFileFind, FolderArgumentAndFailures)
{
    testkit::TempDir dir;
    dir.Write("data/x.bin", "");
    dir.Write("data/inner/y.bin", "");
    dir.Write("empty/placeholder.txt", "");
    testkit::ScopedWorkingDir cd(dir.Path());
    const std::string start = tqGetCurrentDirectory();

    Paths paths;
    // A folder argument searches inside data and gives names relative to it (x.bin, not
    // data/x.bin); the working directory must be restored afterwards.
    EXPECT_EQ(tqGetFileList("*.bin", &paths, nullptr, false, "data"), 1);
    EXPECT_EQ(paths, (Paths{"x.bin"}));
    EXPECT_EQ(tqGetCurrentDirectory(), start);

    // A folder that does not exist gives -1, null outputs are allowed, and the working directory
    // is still unchanged.
    EXPECT_EQ(tqGetFileList("*.*", nullptr, nullptr, true, "missing"), -1);
    EXPECT_EQ(tqGetCurrentDirectory(), start);

    Paths folders;
    // empty holds only a file, so its folder count is 0 and the vector stays empty.
    EXPECT_EQ(tqGetFolderList(&folders, false, "empty"), 0);
    EXPECT_TRUE(folders.empty());
    // Recursive folder list: both top-level folders first, then data/inner, for a count of 3.
    EXPECT_EQ(tqGetFolderList(&folders, true, ""), 3);
    EXPECT_EQ(folders, (Paths{"data", "empty", "data/inner"}));

    Paths files;
    folders.clear();
    // Files and folders are counted together: two files plus one folder gives 3, all relative to
    // data.
    EXPECT_EQ(tqGetFileAndFolderList(&files, &folders, true, "data"), 3);
    EXPECT_EQ(files, (Paths{"x.bin", "inner/y.bin"}));
    EXPECT_EQ(folders, (Paths{"inner"}));
}

TEST(tqFileFind, PatternDecidesWhichSubfoldersAreEntered)
{
    testkit::TempDir dir;
    dir.Write("top.txt", "");
    dir.Write("plain/in.txt", "");     // name does not match *.txt: not entered
    dir.Write("dir.txt/deep.txt", ""); // a folder whose name matches is entered
    testkit::ScopedWorkingDir cd(dir.Path());

    Paths paths;
    // With recursion the pattern also decides which folders are entered: plain does not match
    // *.txt and is skipped, while the folder dir.txt matches and its deep.txt is found.
    EXPECT_EQ(tqGetFileList("*.txt", &paths, nullptr, true, ""), 2);
    EXPECT_EQ(paths, (Paths{"top.txt", "dir.txt/deep.txt"}));

    // A folder with no match of its own is still searched below.
    dir.Write("only/sub.txt/x.txt", "");
    paths.clear();
    // The folder sub.txt matches *.txt and is entered, but as a folder it is not counted, so the
    // result is the single path only/sub.txt/x.txt.
    EXPECT_EQ(tqGetFileList("only/*.txt", &paths, nullptr, true, ""), 1);
    EXPECT_EQ(paths, (Paths{"only/sub.txt/x.txt"}));
}

TEST(tqFileFind, HiddenFilesAndHiddenFolders)
{
    testkit::TempDir dir;
    dir.Write(".secret", "");
    dir.Write("visible", "");
    testkit::ScopedWorkingDir cd(dir.Path());

    tqFileFind find;
    // FindFile only starts the search; each FindNextFile moves to the next entry, so the loop
    // reads an entry only after a true result.
    ASSERT_TRUE(find.FindFile("*.*", false));
    Paths all, normal;
    while (find.FindNextFile())
    {
        all.push_back(find.GetFileName());
        if (find.IsNormal())
            normal.push_back(find.GetFileName());
    }
    // Unlike the list functions, the iterator returns . and .. and the dot-named file; of these
    // four, IsNormal is true only for visible.
    EXPECT_EQ(all, (Paths{".", "..", ".secret", "visible"}));
    EXPECT_EQ(normal, (Paths{"visible"}));
    // Exhausted: inactive, accessors answer empty.
    EXPECT_FALSE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), "");
    EXPECT_FALSE(find.Close());
}

TEST(tqFileFind, RelativePatternWithParentFolder)
{
    testkit::TempDir dir;
    dir.Write("side/f.dat", "12");
    dir.Write("here/placeholder", "");
    testkit::ScopedWorkingDir cd(dir.Path() / "here");

    tqFileFind find;
    // Backslash separators are accepted in the pattern; the accessors report forward slashes, keep
    // the relative prefix in GetFilePath and GetFolder, and resolve it in GetFullPath.
    ASSERT_TRUE(find.FindFile("..\\side\\*.dat", false));
    ASSERT_TRUE(find.FindNextFile());
    EXPECT_EQ(find.GetFileName(), "f.dat");
    EXPECT_EQ(find.GetFilePath(), "../side/f.dat");
    EXPECT_EQ(find.GetFolder(), "../side/");
    EXPECT_EQ(find.GetFullPath(), fs::canonical(dir.Path()).string() + "/side/f.dat");
    // GetSize is the byte count of "12".
    EXPECT_EQ(find.GetSize(), 2u);
    EXPECT_TRUE(find.IsFile());
    EXPECT_FALSE(find.IsDirectory());
    EXPECT_GT(find.GetWriteTime(), 0u);
    EXPECT_FALSE(find.FindNextFile());

    // An absolute pattern gives the same folder as prefix and full folder.
    const std::string abs = fs::canonical(dir.Path()).string() + "/side/";
    // The same object starts a new search after the previous one has run out.
    ASSERT_TRUE(find.FindFile(abs + "*.dat", false));
    ASSERT_TRUE(find.FindNextFile());
    EXPECT_EQ(find.GetFilePath(), abs + "f.dat");
    EXPECT_EQ(find.GetFullPath(), abs + "f.dat");
    // Close on a search that is still active returns true, unlike Close after the search has
    // ended.
    EXPECT_TRUE(find.Close());
}

TEST(tqFileFind, RootFolderHasNoDotEntries)
{
    tqFileFind find;
    // At the filesystem root, the first entry is expected to be neither . nor .., and the full
    // path is the slash plus that name.
    ASSERT_TRUE(find.FindFile("/*.*", false));
    ASSERT_TRUE(find.FindNextFile());
    EXPECT_NE(find.GetFileName(), ".");
    EXPECT_NE(find.GetFileName(), "..");
    EXPECT_EQ(find.GetFullPath(), "/" + find.GetFileName());
}

} // namespace
