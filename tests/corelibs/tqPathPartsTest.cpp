#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqPathParts.h"

namespace
{

using Folders = std::vector<std::string>;

Folders FoldersOf(const tqPathParts& p)
{
    Folders f;
    for (int i = 0; i < p.GetFolderCount(); ++i)
        f.push_back(p.GetFolder(i));
    return f;
}

TEST(tqPathParts, Parse)
{
    struct Case
    {
        const char* path;
        const char* drive;
        Folders folders;
        const char* name;
        const char* ext;
    } cases[] = {
        {"C:\\game\\data\\map.wld", "C:", {"game", "data"}, "map", ".wld"},
        {"data\\readme", "", {"data", "readme"}, "", ""},
        {"archive.tar.gz", "", {}, "archive.tar", ".gz"},
        {"dir.old/file", "", {"dir.old", "file"}, "", ""},
        {"a/b/c/", "", {"a", "b", "c"}, "", ""},
        {"a/x", "", {"a", "x"}, "", ""},
        {"C:a.txt", "C:/", {}, "a", ".txt"},
        {"/usr/share/x.png", "/", {"usr", "share"}, "x", ".png"},
        {"//server/share/f.bin", "//", {"server", "share"}, "f", ".bin"},
        {"a//b", "", {"a", "/b"}, "", ""}, // a doubled separator starts the next component
        {"a/.txt", "", {"a"}, "", ".txt"},
        {"", "", {}, "", ""},
    };
    for (const Case& c : cases)
    {
        const tqPathParts p(c.path);
        EXPECT_EQ(p.GetDrive(), c.drive) << c.path;
        EXPECT_EQ(FoldersOf(p), c.folders) << c.path;
        EXPECT_EQ(p.GetName(), c.name) << c.path;
        EXPECT_EQ(p.GetExt(), c.ext) << c.path;
    }
    const tqPathParts p("C:\\game\\data\\map.wld");
    EXPECT_EQ(p.GetFolders(), "game/data/");
    EXPECT_THROW(p.GetFolder(2), std::out_of_range);
}

TEST(tqPathParts, SetFoldersReplacesOnlyTheFolders)
{
    tqPathParts p("C:/old/x.bin");
    p.SetFolders("new\\deeper\\y.txt");
    EXPECT_EQ(p.GetDrive(), "C:");
    EXPECT_EQ(p.GetFolders(), "new/deeper/");
    EXPECT_EQ(p.GetName(), "x");
    p.SetFolders("");
    EXPECT_EQ(p.GetFolders(), "new/deeper/");
}

TEST(tqPath, FreeFunctions)
{
    struct Case
    {
        const char* path;
        const char* folderForm;
        const char* folder;
        const char* name;
        const char* ext;
        const char* base;
    } cases[] = {
        {"C:\\game\\data\\a.txt", "C:/game/data/", "C:/game/data/", "a.txt", ".txt", "a"},
        {"data/readme", "data/readme/", "data/", "readme", "", "readme"},
        {"data/", "data/", "data/", "", "", ""},
        {"x.txt", "./", "", "x.txt", ".txt", "x"},
        {"", "./", "", "", "", ""},
        {"/x.txt", "/", "/", "x.txt", ".txt", "x"},
        {"a.b/c", "a.b/c/", "a.b/", "c", "", "c"},
        {".txt", "./", "", ".txt", ".txt", ""},
        {"a/x", "a/x/", "a/", "x", "", "x"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqFolderForm(c.path), c.folderForm) << c.path;
        std::string name = "unchanged";
        EXPECT_EQ(tqSplitFolder(c.path, &name), c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(tqNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(tqExtPart(c.path), c.ext) << c.path;
        EXPECT_EQ(tqBaseName(c.path), c.base) << c.path;
    }
    EXPECT_EQ(tqSplitFolder("a\\b\\c.txt"), "a/b/");
    EXPECT_EQ(tqSlashPath("a\\b/c"), "a/b/c");
    EXPECT_TRUE(tqIsSeparator('\\'));
    EXPECT_TRUE(tqIsSeparator('/'));
    EXPECT_FALSE(tqIsSeparator(':'));
    EXPECT_EQ(tqNumberedPath("data/x.bin", 3), "data/3/x.bin");
    EXPECT_EQ(tqNumberedPath("x.bin", 0x10005), "5/x.bin");
    EXPECT_EQ(tqNumberedPath("x.bin", -1), "65535/x.bin");
}

} // namespace
