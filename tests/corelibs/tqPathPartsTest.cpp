/*
 * Tests tqPathParts, which splits a path into drive, folder list, name and extension, and the free
 * tq path helpers. Each is driven by a table of paths and their expected parts. Backslash and
 * slash are both accepted as separators, and every result uses forward slashes. The last test
 * writes sample paths to a temporary file and runs a Python script over them with ntpath. It then
 * compares each output line, folder|name|ext|base, with the C++ helpers in list order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqPathParts.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{

using Folders = std::vector<std::string>;

// Collects GetFolder(0) up to GetFolder(count - 1) into a vector, so a whole folder list is
// checked by one expectation.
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
    // The table shows the rules. A last component with no extension counts as a folder, so
    // data\readme has the folders data and readme and an empty name. A dot inside a folder, as in
    // dir.old, is no extension. Only the last dot splits, so archive.tar.gz gives archive.tar and
    // .gz. A trailing separator adds no empty folder, and the empty path leaves every part empty.
    for (const Case& c : cases)
    {
        const tqPathParts p(c.path);
        EXPECT_EQ(p.GetDrive(), c.drive) << c.path;
        EXPECT_EQ(FoldersOf(p), c.folders) << c.path;
        EXPECT_EQ(p.GetName(), c.name) << c.path;
        EXPECT_EQ(p.GetExt(), c.ext) << c.path;
    }
    const tqPathParts p("C:\\game\\data\\map.wld");
    // GetFolders joins the folders with '/' and ends with '/'. With two folders, index 2 is past
    // the end and throws std::out_of_range.
    EXPECT_EQ(p.GetFolders(), "game/data/");
    EXPECT_THROW(p.GetFolder(2), std::out_of_range);
}

TEST(tqPathParts, SetFoldersReplacesOnlyTheFolders)
{
    tqPathParts p("C:/old/x.bin");
    // Only the argument's folders, new and deeper, are taken. Its name y.txt is ignored, and the
    // drive C: and name x stay as they were.
    p.SetFolders("new\\deeper\\y.txt");
    EXPECT_EQ(p.GetDrive(), "C:");
    EXPECT_EQ(p.GetFolders(), "new/deeper/");
    EXPECT_EQ(p.GetName(), "x");
    // An empty argument leaves the current folders in place rather than clearing them.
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
    // tqFolderForm treats the whole path as a folder and ends it with '/': data/readme becomes
    // data/readme/. A bare name, or the empty path, gives "./". tqSplitFolder keeps the trailing
    // '/' on the folder, and tqBaseName drops the extension, so ".txt" has an empty base.
    for (const Case& c : cases)
    {
        EXPECT_EQ(tqFolderForm(c.path), c.folderForm) << c.path;
        // Preset so the empty results, as for "data/", show that tqSplitFolder always overwrites
        // the name.
        std::string name = "unchanged";
        EXPECT_EQ(tqSplitFolder(c.path, &name), c.folder) << c.path;
        EXPECT_EQ(name, c.name) << c.path;
        EXPECT_EQ(tqNamePart(c.path), c.name) << c.path;
        EXPECT_EQ(tqExtPart(c.path), c.ext) << c.path;
        EXPECT_EQ(tqBaseName(c.path), c.base) << c.path;
    }
    // Without a name pointer only the folder is returned, converted to forward slashes.
    EXPECT_EQ(tqSplitFolder("a\\b\\c.txt"), "a/b/");
    EXPECT_EQ(tqSlashPath("a\\b/c"), "a/b/c");
    EXPECT_TRUE(tqIsSeparator('\\'));
    EXPECT_TRUE(tqIsSeparator('/'));
    EXPECT_FALSE(tqIsSeparator(':'));
    // tqNumberedPath puts the number in as a folder just before the file name.
    EXPECT_EQ(tqNumberedPath("data/x.bin", 3), "data/3/x.bin");
    // Only the low 16 bits are used: 0x10005 gives 5, and -1 gives 65535.
    EXPECT_EQ(tqNumberedPath("x.bin", 0x10005), "5/x.bin");
    EXPECT_EQ(tqNumberedPath("x.bin", -1), "65535/x.bin");
}

// Python's ntpath (both separators, like ours) as the oracle for the folder, name, extension and
// base-name parts. Names that begin with a dot are left out: ntpath gives them no extension.
TEST(tqPath, AgreesWithPythonNtpath)
{
    const std::vector<std::string> paths = {
        "C:\\game\\data\\a.txt",
        "data/readme",
        "data/",
        "x.txt",
        "/x.txt",
        "a.b/c",
        "dir\\sub/file.tar.gz",
        "..\\data\\Config.cfg",
        "./Log.txt",
        "UserData/Logs/20260101000000Log.txt",
        "name.",
        "a/b.c/d.e.f",
        "",
    };
    testkit::TempDir dir;
    {
        // Opened in binary, one path per line, so the script reads the exact bytes. The empty path
        // becomes an empty line, which the script still sees as one entry.
        std::ofstream list(dir.File("paths.txt"), std::ios::binary);
        for (const std::string& p : paths)
            list << p << '\n';
    }
    int status = -1;
    const std::string out =
        testkit::RunPython(dir, "oracle.py",
                           "import ntpath, sys\n"
                           "for p in open(sys.argv[1], encoding='latin-1').read().split('\\n')[:-1]:\n"
                           "    head, tail = ntpath.split(p)\n"
                           "    folder = head.replace('\\\\', '/')\n"
                           "    if folder and not folder.endswith('/'):\n"
                           "        folder += '/'\n"
                           "    base, ext = ntpath.splitext(tail)\n"
                           "    print(folder + '|' + tail + '|' + ext + '|' + base)\n",
                           {dir.File("paths.txt")}, &status);
    // A nonzero status means the script failed; its output is printed to explain why.
    ASSERT_EQ(status, 0) << out;

    // start walks the output line by line, pairing each line with the path at the same place in
    // the list.
    size_t start = 0;
    for (const std::string& p : paths)
    {
        const size_t end = out.find('\n', start);
        ASSERT_NE(end, std::string::npos) << out;
        std::string name;
        const std::string folder = tqSplitFolder(p, &name);
        EXPECT_EQ(folder + "|" + name + "|" + tqExtPart(p) + "|" + tqBaseName(p),
                  out.substr(start, end - start))
            << p;
        EXPECT_EQ(tqNamePart(p), name) << p;
        start = end + 1;
    }
}

} // namespace
