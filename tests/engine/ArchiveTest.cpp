/*
 * Tests the engine's archive reader, which maps paths under "data" to ranges of one data file
 * "data.saf" through an index "data.sah" and falls back to loose files on disk. ArchiveFixture
 * writes both files with mkdata::DataFolder in each index layout, makes the temp folder the
 * working folder and loads the index; TearDown frees the index before restoring the folder. The
 * saf* functions, SAFile and SFile are exercised for lookup, seeking, line reading and writing.
 * SAParseIndex is given built, truncated and hand-made indexes to show it refuses bad ones whole
 * with a reason, and textures are loaded through a recording graphics device.
 */
#include "engine/HashName.h"
#include "engine/SAFTexture.h"
#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "engine/SFile.h"
#include "platform/gfx/RecordingDevice.h"
#include "tests/kit/LogCapture.h"
#include "tests/kit/TempDir.h"
#include "tools/mkdata/ArchiveWriter.h"
#include "tools/mkdata/DataFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace
{

using mkdata::IndexLayout;

// A data folder with an archive and some loose files, made the current working folder.
class ArchiveFixture : public ::testing::TestWithParam<IndexLayout>
{
protected:
    void SetUp() override
    {
        // Order matters: one test sums the sizes of the members before A.wav to find its offset.
        // x.txt exists both as a member and as a loose file, and a~.txt and b].txt share a hash.
        folder.AddMember("data/Sound/A.wav", "RIFF-sound-bytes");
        folder.AddMember("data/Text/lines.txt", "one\r\ntwo\r\nlast");
        folder.AddMember("data/Text/wide.txt", std::string("a\0\n\0b\0", 6));
        folder.AddMember("data/Text/empty.txt", "");
        folder.AddMember("data/x.txt", "member-x");
        folder.AddMember("data/a~.txt", "first of a colliding pair");
        folder.AddMember("data/b].txt", "second of a colliding pair");
        folder.AddLoose("data/x.txt", "loose-x");
        folder.AddLoose("data/Npc/Guard.txt", "loose guard");
        std::string error;
        // GetParam chooses between the wide and the narrow index layout.
        ASSERT_TRUE(folder.Write(dir.Path(), GetParam(), &error)) << error;
        // SALoadIndex takes no path and reads the files from the working folder, so the folder is
        // changed before it is called.
        cwd = std::make_unique<testkit::ScopedWorkingDir>(dir.Path());
        ASSERT_TRUE(SALoadIndex());
    }
    void TearDown() override
    {
        // The index is freed while the test's working folder is still current.
        SAFreeIndex();
        cwd.reset();
    }

    // Returns "<no file>" when opening fails, so a failed comparison shows the reason. The buffer
    // is sized by safsize but trimmed to the count actually read, which is shorter in text mode
    // where CR LF becomes LF. A negative count gives an empty string, and an empty member skips
    // the read.
    static std::string ReadAll(const char* path, const char* mode = "rb")
    {
        SAFHANDLE h = safopen(path, mode);
        if (!h)
            return "<no file>";
        std::string out(safsize(h), '\0');
        int n = out.empty() ? 0 : safread(out.data(), 1, out.size(), h);
        safclose(h);
        out.resize(n < 0 ? 0 : static_cast<size_t>(n));
        return out;
    }

    testkit::TempDir dir;
    mkdata::DataFolder folder;
    std::unique_ptr<testkit::ScopedWorkingDir> cwd;
};

TEST(HashNameTest, MatchesTheFoldedDjb2Hash)
{
    // Expected values from an independent Python computation of the same hash.
    EXPECT_EQ(HashName("abc"), 193485963);
    // Letters are case-folded before hashing.
    EXPECT_EQ(HashName("ABC"), 193485963);
    EXPECT_EQ(HashName(""), 5381);
    // djb2 multiplies by 33 and adds each byte: 5381 * 33 = 177573.
    EXPECT_EQ(HashName("\xE9"), 177550); // 5381 * 33 - 23: the byte counts as negative
    EXPECT_EQ(HashName("Sound"), 274653294);
    // The result is signed and can be negative.
    EXPECT_EQ(HashName("a~.txt"), -215568366);
    // HashNameN hashes only the first n bytes, so "abcdef" with 3 equals "abc", and 0 gives the
    // seed.
    EXPECT_EQ(HashNameN("abcdef", 3), 193485963);
    EXPECT_EQ(HashNameN("x", 0), 5381);
}

TEST_P(ArchiveFixture, MembersOpenByAnySpellingOfTheirPath)
{
    // Lookup ignores case and accepts either slash as a separator, even mixed in one path.
    for (const char* path : {"data/Sound/A.wav", "DATA\\sound\\a.WAV", "Data/sound\\a.wav"})
        EXPECT_EQ(ReadAll(path), "RIFF-sound-bytes") << path;
}

TEST_P(ArchiveFixture, SizesSeeksAndPositionsStayInsideTheMember)
{
    // Expects the writer to lay members out in Members() order with no gaps, so A.wav's offset is
    // the sum of the sizes before it.
    const mkdata::ArchiveMember* member = nullptr;
    uint64_t offset = 0;
    for (const auto& m : folder.Members())
    {
        if (m.path == "data/Sound/A.wav")
        {
            member = &m;
            break;
        }
        offset += m.bytes.size();
    }
    ASSERT_NE(member, nullptr);
    SAFHANDLE h = safopen("data/Sound/A.wav", "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(safsize(h), member->bytes.size());
    // Tell gives the absolute position in data.saf, which is the member's offset right after
    // opening.
    EXPECT_EQ(SAFile::Tell(h), static_cast<int64_t>(offset));
    // Origin 2 is the member's end, and the returned position is absolute.
    EXPECT_EQ(safseek(h, 0, 2), static_cast<int32_t>(offset + member->bytes.size()));
    char c = 0;
    EXPECT_EQ(safread(&c, 1, 1, h), 0) << "reads stop at the member's end";
    // Origin 0 is the member's first byte, and the result is again absolute.
    EXPECT_EQ(safseek(h, 4, 0), static_cast<int32_t>(offset + 4));
    char buf[64] = {};
    // The 64-byte request is clamped to the 12 bytes left in the 16-byte member.
    EXPECT_EQ(safread(buf, 1, sizeof(buf), h), static_cast<int>(member->bytes.size() - 4));
    EXPECT_EQ(std::string(buf), member->bytes.substr(4));
    EXPECT_EQ(safseek(h, 0, 7), safseek(h, 0, 1)) << "an unknown origin moves nothing";

    // A position taken from one handle is meaningful for another handle on the same path.
    SAFile::Seek(h, 5, 0);
    int64_t at = SAFile::Tell(h);
    SAFHANDLE again = safopen("data/Sound/A.wav", "rb");
    // SeekAbsolute takes a position in data.saf, not one inside the member.
    ASSERT_EQ(SAFile::SeekAbsolute(again, at), at);
    EXPECT_EQ(safread(buf, 1, 5, again), 5);
    EXPECT_EQ(std::string(buf, 5), member->bytes.substr(5, 5));
    safclose(again);
    safclose(h);
}

TEST_P(ArchiveFixture, LineReadersKeepTheLastLineAndHonourTextMode)
{
    char line[64];
    SAFHANDLE rb = safopen("data/Text/lines.txt", "rb");
    ASSERT_NE(rb, nullptr);
    ASSERT_TRUE(safgets(line, sizeof(line), rb));
    // Binary mode keeps the CR before each LF.
    EXPECT_STREQ(line, "one\r");
    ASSERT_TRUE(safgets(line, sizeof(line), rb));
    EXPECT_STREQ(line, "two\r");
    ASSERT_TRUE(safgets(line, sizeof(line), rb));
    EXPECT_STREQ(line, "last") << "a last line without LF is returned";
    EXPECT_FALSE(safgets(line, sizeof(line), rb));
    safclose(rb);

    // Text mode drops CR and the line end, so the lines come back bare.
    SAFHANDLE rt = safopen("data/Text/lines.txt", "rt");
    ASSERT_NE(rt, nullptr);
    std::vector<std::string> lines;
    while (safgets(line, sizeof(line), rt))
        lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "last"}));
    safclose(rt);
    EXPECT_EQ(ReadAll("data/Text/lines.txt", "rt"), "one\ntwo\nlast");

    // A line longer than the buffer comes back over several calls.
    SAFHANDLE small = safopen("data/Text/lines.txt", "rt");
    // A buffer of three holds two characters and the terminator, and the rest of the line comes
    // with the next call.
    ASSERT_TRUE(safgets(line, 3, small));
    EXPECT_STREQ(line, "on");
    ASSERT_TRUE(safgets(line, 3, small));
    EXPECT_STREQ(line, "e");
    safclose(small);

    // The member holds the UTF-16 little-endian units "a", LF and "b". safgetws splits at the LF
    // unit, drops it, and returns false at the end.
    SAFHANDLE wide = safopen("data/Text/wide.txt", "rb");
    char16_t units[16];
    ASSERT_TRUE(safgetws(units, 16, wide));
    EXPECT_EQ(std::u16string(units), u"a");
    ASSERT_TRUE(safgetws(units, 16, wide));
    EXPECT_EQ(std::u16string(units), u"b");
    EXPECT_FALSE(safgetws(units, 16, wide));
    safclose(wide);

    // An empty member opens and reports size 0, and the first line read fails.
    SAFHANDLE empty = safopen("data/Text/empty.txt", "rb");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(safsize(empty), 0u);
    EXPECT_FALSE(safgets(line, sizeof(line), empty));
    safclose(empty);
}

TEST_P(ArchiveFixture, PathsOutsideDataAndMissesOpenLooseFiles)
{
    EXPECT_EQ(ReadAll("data/x.txt"), "member-x");
    // A leading "./" bypasses the archive, so only the loose copy is found.
    EXPECT_EQ(ReadAll("./data/x.txt"), "loose-x");
    // Loose files are found regardless of case and separator.
    EXPECT_EQ(ReadAll("data/NPC/guard.TXT"), "loose guard");
    EXPECT_EQ(ReadAll("data\\npc\\Guard.txt"), "loose guard");
    SAFHANDLE h = safopen("data/NPC/guard.TXT", "rb");
    EXPECT_EQ(safsize(h), std::strlen("loose guard"));
    safclose(h);

    testkit::LogCapture log;
    // A miss in both places gives null and logs "File Not Open [path]".
    EXPECT_EQ(safopen("data/missing.txt", "rb"), nullptr);
    EXPECT_TRUE(log.Contains("File Not Open [data/missing.txt]"));
    // Paths that would leave the working folder are refused.
    dir.Write("outside.txt", "secret");
    // The refusal holds even though outside.txt exists.
    EXPECT_EQ(safopen("data/../outside.txt", "rb"), nullptr);
    EXPECT_EQ(safopen((dir.Path() / "outside.txt").c_str(), "rb"), nullptr);
    // "r" is neither "rb" nor "rt", so nothing opens.
    EXPECT_EQ(safopen("data/x.txt", "r"), nullptr) << "modes compare exactly";
}

TEST_P(ArchiveFixture, CollidingNamesFindTheLaterRecord)
{
    EXPECT_EQ(HashName("a~.txt"), HashName("b].txt"));
    // Both names open the record that was added later, so a hash collision is settled by order and
    // not by comparing names.
    EXPECT_EQ(ReadAll("data/a~.txt"), "second of a colliding pair");
    EXPECT_EQ(ReadAll("data/b].txt"), "second of a colliding pair");
}

TEST_P(ArchiveFixture, SFileReadsMembersAndLooseFiles)
{
    SFile f;
    // Mode 0 opens for reading, from the archive or a loose file.
    ASSERT_TRUE(f.Open("data/Sound/A.wav", 0));
    char buf[64] = {};
    ASSERT_TRUE(f.Read(buf, 4));
    EXPECT_EQ(std::string(buf, 4), "RIFF");
    // After four bytes are read, Seek(1) returns 5, so it moves relative to the current position.
    EXPECT_EQ(f.Seek(1), 5) << "positions count from the member's first byte";
    // Only 11 of the 16 bytes remain, so a 64-byte read fails.
    EXPECT_FALSE(f.Read(buf, 64)) << "a short read is a failure";
    ASSERT_TRUE(f.Open("data/npc/guard.txt", 0));
    ASSERT_TRUE(f.Read(buf, 5));
    EXPECT_EQ(std::string(buf, 5), "loose");

    EXPECT_TRUE(f.Open("data/Sound/A.wav", 7)) << "an unknown mode opens nothing but succeeds";
    EXPECT_FALSE(f.IsOpen());
    EXPECT_FALSE(f.Read(buf, 1));
    EXPECT_FALSE(f.Open("data/Sound/", 0)) << "an empty last component misses in SFile";

    // Mode 1 creates a loose file for writing.
    ASSERT_TRUE(f.Open("data/Npc/new.bin", 1));
    ASSERT_TRUE(f.Write("a\nb", 3));
    f.Close();
    EXPECT_EQ(dir.Read("data/Npc/new.bin"), "a\nb") << "mode 1 writes bytes as stored";
}

TEST_P(ArchiveFixture, WriteModesUseLooseFiles)
{
    // "wt" writes loose files and turns each LF into CR LF.
    SAFHANDLE w = safopen("data/Out.txt", "wt");
    ASSERT_NE(w, nullptr);
    // The returned count is the number of items passed in, not the number of bytes written to
    // disk.
    EXPECT_EQ(safwrite("a\nb\n", 1, 4, w), 4);
    safclose(w);
    EXPECT_EQ(dir.Read("data/Out.txt"), "a\r\nb\r\n");
    // a+t needs an existing file; here it finds Out.txt under a different case and appends to it.
    EXPECT_EQ(safopen("data/nothing.txt", "a+t"), nullptr) << "a+t does not create";
    SAFHANDLE a = safopen("data/out.TXT", "a+t");
    ASSERT_NE(a, nullptr);
    safwrite("c", 1, 1, a);
    safclose(a);
    EXPECT_EQ(dir.Read("data/Out.txt"), "a\r\nb\r\nc");
}

TEST_P(ArchiveFixture, WholeFilesComeBackAsRawBytes)
{
    std::vector<uint8_t> bytes;
    // Returns 0 with the bytes when found and -1 when missing; the path case does not matter.
    ASSERT_EQ(SAFReadWholeFile("data/sound/a.wav", bytes), 0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "RIFF-sound-bytes");
    EXPECT_EQ(SAFReadWholeFile("data/none.dds", bytes), -1);
}

TEST_P(ArchiveFixture, HandlesOnSeveralThreadsAreIndependent)
{
    std::vector<std::thread> threads;
    std::vector<int> good(4, 0);
    // Each thread opens, reads and closes its own handles, 50 times over two members, counting the
    // reads that match.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t, &good]
            {
                for (int i = 0; i < 50; ++i)
                    good[t] += ReadAll(i % 2 ? "data/Sound/A.wav" : "data/Text/lines.txt") ==
                               (i % 2 ? "RIFF-sound-bytes" : "one\r\ntwo\r\nlast");
            });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(good, std::vector<int>(4, 50));
}

// Every fixture test runs once for each index layout.
INSTANTIATE_TEST_SUITE_P(BothLayouts, ArchiveFixture,
                         ::testing::Values(IndexLayout::Wide64, IndexLayout::Narrow32));

TEST(ArchiveFiles, MissingDataFileOrIndex)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    folder.AddMember("data/m.txt", "member");
    folder.AddLoose("data/l.txt", "loose");
    ASSERT_TRUE(folder.Write(dir.Path(), IndexLayout::Wide64, nullptr));
    testkit::ScopedWorkingDir cwd(dir.Path());

    // Without the index every path is a loose file.
    std::filesystem::rename(dir.Path() / "data.sah", dir.Path() / "gone.sah");
    EXPECT_FALSE(SALoadIndex());
    EXPECT_EQ(safopen("data/m.txt", "rb"), nullptr);
    SAFHANDLE h = safopen("data/l.txt", "rb");
    EXPECT_NE(h, nullptr);
    safclose(h);

    // Without "data.saf" safopen fails for every path; SFile still opens loose files.
    std::filesystem::rename(dir.Path() / "gone.sah", dir.Path() / "data.sah");
    std::filesystem::rename(dir.Path() / "data.saf", dir.Path() / "gone.saf");
    testkit::LogCapture log;
    EXPECT_FALSE(SALoadIndex()) << "an index whose data file is missing is refused";
    EXPECT_EQ(safopen("data/l.txt", "rb"), nullptr);
    EXPECT_TRUE(log.Contains("File Not Open [data/l.txt]"));
    SFile f;
    // SFile opens the loose file on its own even when safopen refuses it.
    EXPECT_TRUE(f.Open("data/l.txt", 0));
    SAFreeIndex();
}

TEST(ArchiveIndex, WideLayoutReachesMembersBeyondFourGigabytes)
{
    // 5 GiB is 5368709120 bytes, which is more than 32 bits can hold.
    const uint64_t far = 5ull << 30;
    std::string sah;
    ASSERT_TRUE(mkdata::BuildIndex({{"data/big/far.bin", far, 10}, {"data/near.bin", 7, 3}},
                                   IndexLayout::Wide64, sah, nullptr));
    // The data size passed is far + 10, so the far member ends exactly at the end of the data.
    auto root = SAParseIndex(reinterpret_cast<const uint8_t*>(sah.data()), sah.size(), far + 10, nullptr);
    ASSERT_NE(root, nullptr);
    // SASetIndex installs the parsed tree as the index that SALookup searches.
    SASetIndex(std::move(root));
    const SAEntry* e = SALookup("data/BIG/far.bin", false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->offset, far);
    EXPECT_EQ(e->size, 10u);
    EXPECT_EQ(SALookup("data/near.bin", false)->offset, 7u);
    // The first component must be exactly "data", so "datax" and a path with no folder both miss.
    EXPECT_EQ(SALookup("datax/near.bin", false), nullptr);
    EXPECT_EQ(SALookup("near.bin", false), nullptr);
    SAFreeIndex();
    // After SAFreeIndex every lookup misses.
    EXPECT_EQ(SALookup("data/near.bin", false), nullptr);

    std::string narrow;
    EXPECT_FALSE(mkdata::BuildIndex({{"data/big/far.bin", far, 10}}, IndexLayout::Narrow32, narrow, nullptr))
        << "the older layout cannot hold such an offset";
}

// Index bytes built by hand for the malformed cases.
struct IndexBytes
{
    std::string b;
    // Appends v as four little-endian bytes.
    IndexBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<char>(v >> (8 * i)));
        return *this;
    }
    // Writes the length including the terminator, then the bytes and the zero.
    IndexBytes& Name(const std::string& n)
    {
        U32(static_cast<uint32_t>(n.size() + 1));
        b += n;
        b.push_back('\0');
        return *this;
    }
    IndexBytes& Raw(const std::string& s)
    {
        b += s;
        return *this;
    }
};

// Counts as refused only when parsing gives null and a nonempty reason. The default data size of
// 1000 bounds each member's offset plus size.
bool Refused(const std::string& sah, uint64_t dataSize = 1000)
{
    std::string why;
    auto root = SAParseIndex(reinterpret_cast<const uint8_t*>(sah.data()), sah.size(), dataSize, &why);
    return !root && !why.empty();
}

TEST(ArchiveIndex, MalformedIndexesAreRefusedWhole)
{
    std::string good;
    ASSERT_TRUE(mkdata::BuildIndex({{"data/a/b.txt", 0, 4}, {"data/c.txt", 4, 4}}, IndexLayout::Narrow32,
                                   good, nullptr));
    ASSERT_FALSE(Refused(good));
    // Every strict prefix of a good index, including the empty one, must be refused.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_TRUE(Refused(good.substr(0, n))) << "truncated to " << n << " bytes";
    std::string wideGood;
    ASSERT_TRUE(mkdata::BuildIndex({{"data/a/b.txt", 0, 4}}, IndexLayout::Wide64, wideGood, nullptr));
    for (size_t n = 0; n < wideGood.size(); ++n)
        EXPECT_TRUE(Refused(wideGood.substr(0, n))) << "truncated to " << n << " bytes";

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    IndexBytes header;
    // Two zero words stand in for the fixed header before the root folder.
    header.U32(0).U32(0);
    // The counts are far larger than the bytes left. Names need their zero within the given
    // length, which must be between 1 and 1024. Member ranges must fit in data.saf, and offset 10
    // plus size 0xFFFFFFF8 is refused even though the sum wraps to 2 in 32 bits.
    const Case cases[] = {
        {"huge file count", IndexBytes(header).Name("data").U32(0xFFFFFFFF).b},
        {"huge folder count", IndexBytes(header).Name("data").U32(0).U32(0x40000000).b},
        {"name without terminator", IndexBytes(header).U32(4).Raw("data").U32(0).U32(0).b},
        {"zero name length", IndexBytes(header).U32(0).U32(0).U32(0).b},
        {"name over 1024 bytes",
         IndexBytes(header).U32(1025).Raw(std::string(1024, 'a') + '\0').U32(0).U32(0).b},
        {"name length past the end", IndexBytes(header).U32(5000).Raw("data").b},
        {"member past data.saf",
         IndexBytes(header).Name("data").U32(1).Name("f").U32(990).U32(11).U32(0).U32(0).b},
        {"offset past data.saf",
         IndexBytes(header).Name("data").U32(1).Name("f").U32(2000).U32(0).U32(0).U32(0).b},
        {"size wraps around",
         IndexBytes(header).Name("data").U32(1).Name("f").U32(10).U32(0xFFFFFFF8).U32(0).U32(0).b},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Refused(c.bytes)) << c.what;

    // A name of exactly 1024 bytes with its zero is accepted.
    EXPECT_FALSE(Refused(IndexBytes(header).Name(std::string(1023, 'a')).U32(0).U32(0).b));

    // Folders nested deeper than the limit.
    auto nested = [&](int depth)
    {
        // Builds a chain of folders named "d" under "data", where each folder holds no files and
        // one subfolder, except the last.
        IndexBytes x(header);
        x.Name("data").U32(0).U32(depth > 0 ? 1 : 0);
        for (int d = 1; d <= depth; ++d)
            x.Name("d").U32(0).U32(d < depth ? 1 : 0);
        return x.b;
    };
    // Exactly kSAMaxFolderDepth levels pass, one more is refused, and so is a very deep chain.
    EXPECT_FALSE(Refused(nested(kSAMaxFolderDepth)));
    EXPECT_TRUE(Refused(nested(kSAMaxFolderDepth + 1)));
    EXPECT_TRUE(Refused(nested(100000)));
}

TEST(ArchiveIndex, ARefusedIndexIsLoggedAndLooseFilesAreUsed)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    folder.AddMember("data/m.txt", "member");
    ASSERT_TRUE(folder.Write(dir.Path(), IndexLayout::Narrow32, nullptr));
    std::string sah = dir.Read("data.sah");
    // Cutting the last three bytes makes the index invalid, and a loose copy of the member is
    // written.
    dir.Write("data.sah", sah.substr(0, sah.size() - 3));
    dir.Write("data/m.txt", "loose copy");
    testkit::ScopedWorkingDir cwd(dir.Path());
    testkit::LogCapture log;
    EXPECT_FALSE(SALoadIndex());
    // Exactly one error report containing "Index refused" is expected, and no index is installed.
    ASSERT_EQ(log.Reports().size(), 1u);
    EXPECT_EQ(log.Reports()[0].level, TQLOG_ERROR);
    EXPECT_NE(log.Reports()[0].text.find("Index refused"), std::string::npos);
    EXPECT_EQ(SAGetIndex(), nullptr);
    SAFHANDLE h = safopen("data/m.txt", "rb");
    ASSERT_NE(h, nullptr);
    // The size is that of the 10-byte loose copy, not of the 6-byte member.
    EXPECT_EQ(safsize(h), 10u);
    safclose(h);
}

// A 2 x 2 uncompressed 32-bit TGA.
std::string TinyTga()
{
    std::string t(18, '\0');
    t[2] = 2;  // true colour
    t[12] = 2; // width
    t[14] = 2; // height
    // 32 bits per pixel.
    t[16] = 32;
    // Descriptor with 8 alpha bits; four 4-byte pixels follow.
    t[17] = 8;
    for (int i = 0; i < 4; ++i)
        t += std::string("\x10\x20\x30\xFF", 4);
    return t;
}

TEST(ArchiveTextures, TexturesComeFromArchiveMembers)
{
    testkit::TempDir dir;
    mkdata::DataFolder folder;
    folder.AddMember("data/Tex/One.tga", TinyTga());
    folder.AddMember("data/Tex/bad.tga", "not an image");
    ASSERT_TRUE(folder.Write(dir.Path(), IndexLayout::Wide64, nullptr));
    testkit::ScopedWorkingDir cwd(dir.Path());
    ASSERT_TRUE(SALoadIndex());

    GfxRecordingDevice device(64, 64);
    GfxTexture* texture = nullptr;
    // Texture lookup uses the same case- and separator-insensitive path rules as file lookup.
    ASSERT_GE(SAFCreateTextureFromFile(&device, "data\\tex\\ONE.tga", &texture), 0);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 2u);
    texture->Release();

    GfxImageInfo info;
    texture = nullptr;
    ASSERT_GE(SAFCreateTextureFromFileEx(&device, "data/Tex/One.tga", GFX_DEFAULT, GFX_DEFAULT, 1, 0,
                                         GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT, GFX_DEFAULT, 0,
                                         &info, nullptr, &texture),
              0);
    // The Ex form fills info with the image's size.
    EXPECT_EQ(info.width, 2u);
    if (texture)
        texture->Release();

    testkit::LogCapture log;
    // A member that is not an image gives a negative result and logs "Load Texture Failed!
    // [path]".
    EXPECT_LT(SAFCreateTextureFromFile(&device, "data/Tex/bad.tga", &texture), 0);
    EXPECT_TRUE(log.Contains("Load Texture Failed! [data/Tex/bad.tga]"));
    log.Clear();
    EXPECT_EQ(SAFCreateTextureFromFileExInSGraphic(&device, "data/Tex/none.tga", GFX_DEFAULT, GFX_DEFAULT, 1,
                                                   0, GFX_FMT_UNKNOWN, GFX_POOL_MANAGED, GFX_DEFAULT,
                                                   GFX_DEFAULT, 0, nullptr, nullptr, &texture),
              -1);
    // The report for the missing texture must carry the InSGraphic function's own name as well as
    // the path.
    bool named = false;
    for (const auto& r : log.Reports())
        named |= r.function == "SAFCreateTextureFromFileExInSGraphic" &&
                 r.text == "Load Texture Failed! [data/Tex/none.tga]";
    EXPECT_TRUE(named);
    SAFreeIndex();
}

} // namespace
