/*
 * Tests the file classes: tqFile over a disk file, tqMemFile over a growable or borrowed memory
 * block, and tqLookFile as a read window into a file, along with the tqFileUtil load, save,
 * compression and dialog helpers. Return values are checked byte for byte, covering line ends in
 * binary and text modes, seek clamping in memory files, the rule for capacity growth, and how
 * failures set the last error code. Each test creates its files in a temporary directory and reads
 * them back with the kit's Read to compare the stored bytes.
 */
#include "corelibs/tqcommon/tqFile.h"

#include <gtest/gtest.h>

#include <string>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileUtil.h"
#include "tests/kit/TempDir.h"

namespace
{

TEST(tqFileTest, ClassRecords)
{
    tqFile f;
    tqMemFile m;
    tqLookFile l;
    // Class records form a chain through base: tqMemFile's base is tqFile's record, two steps up
    // from tqLookFile is tqUnknown, and tqUnknown's base is null at the root.
    EXPECT_EQ(f.GetRTTI()->name, "tqFile");
    EXPECT_EQ(m.GetRTTI()->name, "tqMemFile");
    EXPECT_EQ(m.GetRTTI()->base, f.GetRTTI());
    EXPECT_EQ(l.GetRTTI()->base->base->name, "tqUnknown");
    EXPECT_EQ(tqUnknown::s_rtti.base, nullptr);
}

TEST(tqFileTest, OpenForWritingCreatesMissingFolders)
{
    testkit::TempDir dir;
    tqFile f;
    // Opening for writing creates the missing folders a and b before the file.
    ASSERT_TRUE(f.Open(dir.File("a/b/out.bin"), TQ_FILE_WRITE | TQ_FILE_BINARY));
    EXPECT_EQ(f.Write("xyz", 3), 3u);
    f.Close();
    EXPECT_EQ(dir.Read("a/b/out.bin"), "xyz");
    // Close clears the stored path.
    EXPECT_TRUE(f.GetPath().empty());

    // Read + write ("r+") neither creates the file nor its folder.
    EXPECT_FALSE(f.Open(dir.File("c/d/none.bin"), TQ_FILE_READ | TQ_FILE_WRITE));
    // A failed open stores the common facility combined with TQ_ERR_OPEN_FAILED as the last error.
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_OPEN_FAILED);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "c"));
    // Flags with neither read nor write access do not open the file.
    EXPECT_FALSE(f.Open(dir.File("x"), 0)); // no access letter
}

TEST(tqFileTest, WritesLinesAndStrings)
{
    testkit::TempDir dir;
    tqFile f;
    ASSERT_TRUE(f.Open(dir.File("lines.bin"), TQ_FILE_WRITE | TQ_FILE_BINARY));
    // WriteLine counts the two-byte CR LF, so an empty line gives 2 and "ab" gives 4; WriteString
    // adds a zero byte, giving 3 for "cd" but 0 for an empty string on a disk file.
    EXPECT_EQ(f.WriteLine(""), 2);
    EXPECT_EQ(f.WriteLine("ab"), 4);
    EXPECT_EQ(f.WriteString(""), 0);
    EXPECT_EQ(f.WriteString("cd"), 3);
    f.Close();
    // The 9 bytes are CR LF, then a b CR LF, then c d, then the zero that WriteString added.
    EXPECT_EQ(dir.Read("lines.bin"), std::string("\r\nab\r\ncd\0", 9));

    // A text-mode file stores a written line end as CR CR LF, as the settings files have it.
    ASSERT_TRUE(f.Open(dir.File("lines.txt"), TQ_FILE_WRITE | TQ_FILE_TEXT));
    f.WriteLine("key=value");
    f.Close();
    EXPECT_EQ(dir.Read("lines.txt"), "key=value\r\r\n");

    tqMemFile m;
    // A memory file writes the zero byte even for an empty string, so its length becomes 1.
    EXPECT_EQ(m.WriteString(""), 1);
    EXPECT_EQ(m.GetLength(), 1);
}

TEST(tqFileTest, ReadLineHandlesEveryLineEnd)
{
    testkit::TempDir dir;
    std::string longLine(3000, 'x');
    dir.Write("mixed.txt", "crlf\r\nlf\n\n" + longLine + "\nlast");
    dir.Write("text.txt", "one\r\r\ntwo\r\r\n");
    tqFile f;
    ASSERT_TRUE(f.Open(dir.File("mixed.txt"), TQ_FILE_READ | TQ_FILE_BINARY));
    std::string line;
    // ReadLine returns the bytes it used, line end included, and stores the line without its end:
    // "crlf" plus CR LF is 6, "lf" plus LF is 3.
    EXPECT_EQ(f.ReadLine(line), 6);
    EXPECT_EQ(line, "crlf");
    EXPECT_EQ(f.ReadLine(line), 3);
    EXPECT_EQ(line, "lf");
    EXPECT_EQ(f.ReadLine(line), 1); // an empty line is not the end
    EXPECT_EQ(line, "");
    // The 3000-character line comes back whole, 3001 bytes with its LF.
    EXPECT_EQ(f.ReadLine(line), 3001);
    EXPECT_EQ(line, longLine);
    // The last line has no line end, so only its 4 characters count; the next call returns 0 at
    // end of file.
    EXPECT_EQ(f.ReadLine(line), 4);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(f.ReadLine(line), 0);
    EXPECT_TRUE(f.IsEOF());
    f.Close();

    // In text mode the CR CR LF that WriteLine stores reads back as the bare line.
    ASSERT_TRUE(f.Open(dir.File("text.txt"), TQ_FILE_READ | TQ_FILE_TEXT));
    f.ReadLine(line);
    EXPECT_EQ(line, "one");
    f.ReadLine(line);
    EXPECT_EQ(line, "two");
}

TEST(tqFileTest, GetLengthKeepsThePosition)
{
    testkit::TempDir dir;
    dir.Write("ten.bin", "0123456789");
    tqFile f;
    // Before Open, both length and position report -1.
    EXPECT_EQ(f.GetLength(), -1);
    EXPECT_EQ(f.Tell(), -1);
    ASSERT_TRUE(f.Open(dir.File("ten.bin"), TQ_FILE_READ | TQ_FILE_BINARY));
    // Seek returns 0 on success, and GetLength must leave the position at 4.
    EXPECT_EQ(f.Seek(4, SEEK_SET), 0);
    EXPECT_EQ(f.GetLength(), 10);
    EXPECT_EQ(f.Tell(), 4);
    std::string s;
    // The data has no zero byte, so ReadString reads from position 4 to the end of the file and
    // returns 6.
    EXPECT_EQ(f.ReadString(s), 6);
    EXPECT_EQ(s, "456789");
    // Save with flags 0 writes the whole file from its start, not just from the current position.
    ASSERT_TRUE(f.Save(dir.File("copy.bin"), 0));
    EXPECT_EQ(dir.Read("copy.bin"), "0123456789");
}

TEST(tqFileTest, MemFileLinesAndSeeks)
{
    char bytes[] = {'a', 13, 10, 10, 'b'};
    tqMemFile m(bytes, sizeof(bytes), false);
    std::string line;
    // The bytes are a, CR, LF, LF, b: the first line uses CR LF for 3 bytes, and the lone LF after
    // it is an empty line of 1.
    EXPECT_EQ(m.ReadLine(line), 3);
    EXPECT_EQ(line, "a");
    EXPECT_EQ(m.ReadLine(line), 1);
    EXPECT_EQ(line, "");
    EXPECT_EQ(m.ReadLine(line), 2);
    EXPECT_EQ(line, "b");
    EXPECT_TRUE(m.IsEOF());

    char ten[10] = {};
    tqMemFile t(ten, 10, false);
    // Seeking to 100 in a 10-byte block stops at 10, and the call returns that position.
    EXPECT_EQ(t.Seek(100, SEEK_SET), 10);
    EXPECT_EQ(t.Tell(), 10);
    EXPECT_EQ(t.Seek(-1, SEEK_END), 0);
    EXPECT_EQ(t.Tell(), 10);
    EXPECT_EQ(t.Seek(-5, SEEK_SET), 0); // clamped at the start
    EXPECT_EQ(t.Tell(), 0);
    t.Seek(3, SEEK_SET);
    // Going back 20 from position 3 also clamps at 0.
    EXPECT_EQ(t.Seek(-20, SEEK_CUR), 0);
    EXPECT_EQ(t.Tell(), 0);
    EXPECT_EQ(t.Seek(4, SEEK_CUR), 4);
    // An unknown origin value, 7, changes nothing, so the position stays at 4.
    EXPECT_EQ(t.Seek(0, 7), 0);
    EXPECT_EQ(t.Tell(), 4);
}

TEST(tqFileTest, MemFileGrows)
{
    tqMemFile m(16);
    std::string data(20, 'q');
    EXPECT_EQ(m.Write(data.data(), 20), 20u);
    // Writing 20 bytes into a capacity of 16 raises the capacity by 1024, to 1040.
    EXPECT_EQ(m.GetCapacity(), 16u + 1024u);
    std::string big(5000, 'z');
    EXPECT_EQ(m.Write(big.data(), 5000), 5000u);
    // A 5000-byte write that does not fit raises the capacity by the write's own size, 1040 + 5000
    // = 6040, not just by the 3980 bytes that were missing.
    EXPECT_EQ(m.GetCapacity(), 16u + 1024u + 5000u);
    EXPECT_EQ(m.GetLength(), 5020);
    m.Seek(0, SEEK_SET);
    std::string back(5020, '\0');
    // Read stops at the length: asking for 6000 bytes returns the 5020 that exist.
    EXPECT_EQ(m.Read(back.data(), 6000), 5020u);
    EXPECT_EQ(back, data + big);
    // A null source writes nothing and returns 0.
    EXPECT_EQ(m.Write(nullptr, 5), 0u);

    // A block that is not the memory file's own is copied, never reallocated.
    char stack[4] = {'a', 'b', 'c', 'd'};
    // Appending 2 bytes to the 4 borrowed ones gives a 6-byte buffer that GetBuffer returns, while
    // stack keeps its original four bytes.
    tqMemFile adopted(stack, 4, false);
    adopted.Seek(0, SEEK_END);
    EXPECT_EQ(adopted.Write("ef", 2), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(adopted.GetBuffer()), 6), "abcdef");
    EXPECT_EQ(std::string(stack, 4), "abcd");
}

TEST(tqFileTest, MemFileFromFiles)
{
    testkit::TempDir dir;
    dir.Write("src.bin", "abcdef");
    tqFile f;
    ASSERT_TRUE(f.Open(dir.File("src.bin"), TQ_FILE_READ | TQ_FILE_BINARY));
    f.Seek(2, SEEK_SET);
    // A tqMemFile built from an open tqFile copies from the current position to the end: offset 2
    // of six bytes gives cdef.
    tqMemFile rest(f);
    EXPECT_TRUE(rest.IsValid());
    EXPECT_EQ(rest.GetLength(), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(rest.GetBuffer()), 4), "cdef");

    tqFile closed;
    tqMemFile none(closed); // length -1 is a failure, not a size
    // The failed copy leaves the memory file invalid with length 0.
    EXPECT_FALSE(none.IsValid());
    EXPECT_EQ(none.GetLength(), 0);

    tqMemFile opened;
    ASSERT_TRUE(opened.Open(dir.File("src.bin"), TQ_FILE_READ | TQ_FILE_BINARY));
    // Open loads the whole file; appending at the end and then Save writes all 8 bytes and creates
    // the out folder.
    EXPECT_EQ(opened.GetLength(), 6);
    opened.Seek(0, SEEK_END);
    opened.Write("gh", 2);
    ASSERT_TRUE(opened.Save(dir.File("out/saved.bin"), TQ_FILE_WRITE | TQ_FILE_BINARY));
    EXPECT_EQ(dir.Read("out/saved.bin"), "abcdefgh");

    tqMemFile fresh;
    // Opening a missing file as a memory file still succeeds, with an empty buffer.
    EXPECT_TRUE(fresh.Open(dir.File("absent.bin"), TQ_FILE_READ | TQ_FILE_BINARY));
    EXPECT_EQ(fresh.GetLength(), 0);
}

TEST(tqFileTest, LookFileWindow)
{
    testkit::TempDir dir;
    dir.Write("w.bin", "0123456789");
    // The window covers bytes 2 up to 6, so its length is 4 and positions count from byte 2:
    // reading 10 gives 2345, and seeking to 1 then reading 2 gives 34.
    tqLookFile w(dir.File("w.bin"), TQ_FILE_READ | TQ_FILE_BINARY, 2, 6, true);
    EXPECT_EQ(w.GetLength(), 4);
    char buf[10] = {};
    EXPECT_EQ(w.Read(buf, 10), 4u);
    EXPECT_EQ(std::string(buf, 4), "2345");
    EXPECT_TRUE(w.IsEOF());
    EXPECT_EQ(w.Seek(1, SEEK_SET), 0);
    EXPECT_EQ(w.Tell(), 1);
    EXPECT_EQ(w.Read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "34");
}

TEST(tqFileUtilTest, LoadAndSave)
{
    testkit::TempDir dir;
    dir.Write("empty.bin", "");
    // An empty file fails with the underflow code, and a missing file also gives null.
    EXPECT_EQ(tqFileUtil::Load(dir.File("empty.bin")), nullptr);
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_UNDERFLOW);
    EXPECT_EQ(tqFileUtil::Load(dir.File("missing.bin")), nullptr);

    dir.Write("zero.bin", std::string("before\0after", 12));
    // LoadText stops at the first zero byte, while Load returns all 12 bytes and adds a zero after
    // them at index 12.
    EXPECT_EQ(tqFileUtil::LoadText(dir.File("zero.bin")), "before");
    uint32_t size = 0;
    char* block = tqFileUtil::Load(dir.File("zero.bin"), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(block[12], 0);
    // Blocks from Load are released with tqFileUtil::Free.
    tqFileUtil::Free(block);

    // SaveText rejects empty text with the invalid-parameter code and creates no file; non-empty
    // text is saved and the missing folders t and u are created.
    EXPECT_FALSE(tqFileUtil::SaveText("", dir.File("t/empty.txt")));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_INVALID_PARAMETER);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "t/empty.txt"));
    EXPECT_TRUE(tqFileUtil::SaveText("text", dir.File("t/u/x.txt")));
    EXPECT_EQ(dir.Read("t/u/x.txt"), "text");

    // LoadMaybeZipped returns a file that is not packed unchanged.
    block = tqFileUtil::LoadMaybeZipped(dir.File("zero.bin"), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, size), std::string("before\0after", 12));
    tqFileUtil::Free(block);

    // ZipFile packs the file in place, so its bytes change; both LoadZippedText and
    // LoadMaybeZipped give back the original 12 bytes, zero byte included.
    ASSERT_TRUE(tqFileUtil::ZipFile(dir.File("zero.bin")));
    EXPECT_NE(dir.Read("zero.bin"), std::string("before\0after", 12));
    EXPECT_EQ(tqFileUtil::LoadZippedText(dir.File("zero.bin")), std::string("before\0after", 12));
    block = tqFileUtil::LoadMaybeZipped(dir.File("zero.bin"), &size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, size), std::string("before\0after", 12));
    EXPECT_EQ(block[size], 0); // unpacked, it ends with a zero byte like any loaded file
    tqFileUtil::Free(block);
}

TEST(tqFileUtilTest, DialogsAnswerCancelled)
{
    std::string path = "keep";
    // With no window the open dialog returns false and leaves path untouched.
    EXPECT_FALSE(tqFileUtil::OpenFileDialog(nullptr, path, "bmp"));
    EXPECT_EQ(path, "keep");
    // DialogFilter builds a description and a pattern separated by zero bytes and ending in a
    // double zero; an empty extension gives the all-files filter.
    EXPECT_EQ(tqFileUtil::DialogFilter("bmp"), std::string("bmp File(*.bmp)\0*.bmp\0\0", 23));
    EXPECT_EQ(tqFileUtil::DialogFilter(""), std::string("All File(*.*)\0*.*\0\0", 19));
}

} // namespace
