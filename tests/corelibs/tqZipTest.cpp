/*
 * Tests the tqZip single-buffer container and the folder archives built on it, checking the byte
 * layouts directly rather than only through round trips. A container is a 12-byte header of three
 * little-endian words (magic, unpacked size, packed size) followed by a zlib stream. Le32,
 * Container and ZlibStream build such bytes independently, so malformed cases can be made on
 * purpose, and a Python interpreter acts as an outside reader and writer. A folder archive is a
 * data file plus an index file named with an extra "h", which WriteArchive can also build by hand.
 * Failures are checked through GetLastErrorCode, so each check has to follow its failing call
 * directly.
 */
#include "corelibs/tqcommon/tqZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqErrorCode.h"
#include "corelibs/tqcommon/tqFileUtil.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "tests/kit/TempDir.h"

namespace
{

// The Python interoperability test needs an interpreter at this fixed path.
const char* kPython = "/usr/bin/python3";

// The script is wrapped in single quotes for the shell, so it must contain none; the scripts here
// quote with escaped double quotes instead. The result is std::system's status, which is 0 when
// the script exits 0.
int RunPython(const std::string& script)
{
    std::string cmd = std::string(kPython) + " -c '" + script + "'";
    return std::system(cmd.c_str());
}

// Writes the low byte first, so 0x01020304 becomes the bytes 04 03 02 01.
std::string Le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// The sizes are written exactly as given and are not checked against stream, which lets the
// malformed cases announce sizes that the stream does not match.
std::string Container(uint32_t size, uint32_t packed, const std::string& stream)
{
    return Le32(TQ_ZIP_MAGIC) + Le32(size) + Le32(packed) + stream;
}

// compressBound gives the worst-case length, and compress writes the real length back into len, so
// the resize trims the buffer to the actual stream.
std::string ZlibStream(const std::string& data)
{
    uLongf len = compressBound(data.size());
    std::string out(len, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &len, reinterpret_cast<const Bytef*>(data.data()),
             data.size());
    out.resize(len);
    return out;
}

// Even zero input yields a full 12-byte header plus a zlib stream, and packedSize counts only the
// stream. backLength starts at 7 to show that DeCompress overwrites it with 0.
TEST(tqZipTest, EmptyDataRoundTrips)
{
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    ASSERT_TRUE(tqZip::Compress(&out, &outLength, "", 0));
    ASSERT_GE(outLength, 12u);
    tqZipHeader header;
    ASSERT_TRUE(tqZip::GetCompressHeader(out, &header));
    EXPECT_EQ(header.size, 0u);
    EXPECT_EQ(header.packedSize, outLength - 12);
    uint8_t* back = nullptr;
    uint32_t backLength = 7;
    ASSERT_TRUE(tqZip::DeCompress(&back, &backLength, out, outLength));
    EXPECT_EQ(backLength, 0u);
    std::free(out);
    std::free(back);
}

// Containers written by Python's zlib are read; ours are read by Python.
TEST(tqZipTest, InteroperatesWithPythonZlib)
{
    testkit::TempDir dir;
    // Python writes bytes 0 to 255 forty times plus "tail" (10244 bytes), packs the header as
    // "<III" with the magic, the raw length and the compressed length, then appends the stream. It
    // also keeps a raw copy for comparison.
    std::string pyWrite = "import zlib,struct\n"
                          "d=bytes(range(256))*40+b\"tail\"\n"
                          "z=zlib.compress(d)\n"
                          "open(\"" +
                          dir.File("py.cz") +
                          "\",\"wb\").write(struct.pack(\"<III\",0x02704F43,len(d),len(z))+z)\n"
                          "open(\"" +
                          dir.File("py.raw") + "\",\"wb\").write(d)\n";
    ASSERT_EQ(RunPython(pyWrite), 0);
    uint32_t size = 0;
    // LoadMaybeZipped sees the header and decompresses, so size comes back as the unpacked length
    // and not as the file length.
    char* data = tqFileUtil::LoadMaybeZipped(dir.File("py.cz"), &size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, size), dir.Read("py.raw"));
    tqFileUtil::Free(data);

    // CRLF text with fifty similar lines, so the stream is noticeably shorter than the input.
    std::string mine = "configuration text\r\n[net]\r\nport=30800\r\n";
    for (int i = 0; i < 50; ++i)
        mine += "key" + std::to_string(i) + "=value\r\n";
    ASSERT_TRUE(tqFileUtil::SaveZipped(dir.File("ours.cz"), mine.data(), static_cast<uint32_t>(mine.size())));
    dir.Write("ours.raw", mine);
    // Python accepts the file only if the magic matches, the announced size equals the
    // decompressed length, and the packed size equals the file length minus 12, so SaveZipped must
    // write nothing after the stream.
    std::string pyRead = "import zlib,struct,sys\n"
                         "b=open(\"" +
                         dir.File("ours.cz") +
                         "\",\"rb\").read()\n"
                         "m,n,p=struct.unpack(\"<III\",b[:12])\n"
                         "d=zlib.decompress(b[12:12+p])\n"
                         "ok=m==0x02704F43 and n==len(d) and p==len(b)-12 and d==open(\"" +
                         dir.File("ours.raw") +
                         "\",\"rb\").read()\n"
                         "sys.exit(0 if ok else 1)\n";
    EXPECT_EQ(RunPython(pyRead), 0);
}

TEST(tqZipTest, MalformedContainersFailCleanly)
{
    const std::string body = "hello hello hello hello";
    const std::string stream = ZlibStream(body);
    const uint32_t n = static_cast<uint32_t>(body.size());
    const uint32_t p = static_cast<uint32_t>(stream.size());
    struct Case
    {
        const char* name;
        std::string bytes;
        int error;
    };
    // Fewer than 12 bytes, or a packed size larger than the bytes present, give an underflow. An
    // unpacked size that is off by one in either direction fails decompression, so the sizes must
    // match exactly. An announced size near 4 GiB is an overflow.
    const Case cases[] = {
        {"shorter than the header", Container(n, p, stream).substr(0, 11), TQ_ERR_UNDERFLOW},
        {"plain text", std::string("just some plain text here"), TQ_ERR_INVALID_MAGICNUM},
        {"packed size past the data", Container(n, p + 1, stream), TQ_ERR_UNDERFLOW},
        {"truncated stream", Container(n, p - 3, stream.substr(0, p - 3)), TQ_ERR_DECOMPRESS_FAILED},
        {"announced size too small", Container(n - 1, p, stream), TQ_ERR_DECOMPRESS_FAILED},
        {"announced size too large", Container(n + 1, p, stream), TQ_ERR_DECOMPRESS_FAILED},
        {"huge announced size", Container(0xFFFFFFF0u, p, stream), TQ_ERR_OVERFLOW},
        {"garbage stream", Container(n, 8, "\x78\x9c garbage"), TQ_ERR_DECOMPRESS_FAILED},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An exact-size heap copy, so that a read past the data shows under the sanitizer.
        std::vector<uint8_t> src(c.bytes.begin(), c.bytes.end());
        // out starts as a dummy non-null pointer and outLength as 99, so the checks below show
        // that every failure resets both.
        uint8_t* out = reinterpret_cast<uint8_t*>(1);
        uint32_t outLength = 99;
        EXPECT_FALSE(tqZip::DeCompress(&out, &outLength, src.data(), static_cast<uint32_t>(src.size())));
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(outLength, 0u);
        // The recorded code is the facility bit-or'd with the specific error.
        EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | c.error);
    }
    // A null buffer is reported as not being a container instead of being read.
    EXPECT_FALSE(tqZip::IsZip(nullptr));
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    // A null source with a nonzero length is also a failure.
    EXPECT_FALSE(tqZip::DeCompress(&out, &outLength, nullptr, 20));
}

// A failure is reported with the function, the source file and the line of the report.
TEST(tqZipTest, FailuresAreReportedWithTheirSourceFile)
{
    testkit::TempDir dir;
    // The logger writes to a file in the temp folder, and Close must come before the read so the
    // report is in the file. The regex requires the padded "[ERROR ]" tag, the function name, a
    // path ending in tqZip.cpp with a positive line number in parentheses, and then "\r\r\n\t".
    ASSERT_TRUE(DefaultLogger.Create(dir.File("Log.txt")));
    const std::string plain = "plain text, no container";
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    EXPECT_FALSE(tqZip::DeCompress(&out, &outLength, plain.data(), static_cast<uint32_t>(plain.size())));
    DefaultLogger.Close();
    EXPECT_TRUE(
        std::regex_search(dir.Read("Log.txt"),
                          std::regex(R"(\] \[ERROR \] tqZip::DeCompress \S*tqZip\.cpp\([1-9]\d*\)\r\r\n\t)")))
        << dir.Read("Log.txt");
}

TEST(tqZipTest, LoadMaybeZippedOfDamagedFileGivesNull)
{
    testkit::TempDir dir;
    // The header promises 100 unpacked and 50 packed bytes, but only five bytes follow, so loading
    // gives null and resets the preset size of 5 to 0.
    dir.Write("bad.cz", Container(100, 50, "short"));
    uint32_t size = 5;
    EXPECT_EQ(tqFileUtil::LoadMaybeZipped(dir.File("bad.cz"), &size), nullptr);
    EXPECT_EQ(size, 0u);
    // A two-byte file cannot hold a header, so it is returned unchanged.
    dir.Write("tiny", "Co");
    char* data = tqFileUtil::LoadMaybeZipped(dir.File("tiny"), &size);
    ASSERT_NE(data, nullptr); // under four bytes is never a container
    EXPECT_EQ(size, 2u);
    tqFileUtil::Free(data);
}

// Byte-sum checksum passed to Pack as its checksum callback; it wraps modulo 2^32.
uint32_t Sum(const void* bytes, uint32_t length)
{
    uint32_t s = 0;
    for (uint32_t i = 0; i < length; ++i)
        s += static_cast<const uint8_t*>(bytes)[i];
    return s;
}

// Records the Begin total, every Step path and whether End ran. It allows cancelling but never
// asks for it, because m_cancel stays false here.
class CountingProgress : public tqZipProgress
{
public:
    void Begin(int total, const std::string&) override { m_total = total; }
    void Step(int, int, const std::string& path) override { m_paths.push_back(path); }
    void End(int, const std::string&) override { m_ended = true; }
    bool CanCancel() override { return true; }
    bool IsCancelled() override { return m_cancel; }

    int m_total = 0;
    std::vector<std::string> m_paths;
    bool m_ended = false;
    bool m_cancel = false;
};

// Both a file and a folder whose names start with a dot are left out of the archive.
TEST(tqZipTest, PackAndUnpackAFolderTree)
{
    testkit::TempDir dir;
    dir.Write("src/a.txt", "first file");
    dir.Write("src/sub/b.txt", std::string(3000, 'b'));
    dir.Write("src/.hidden", "not packed");
    dir.Write("src/.dot/c.txt", "not packed");

    // The plain pack and the vdisk pack must give the same index layout and unpack to the same
    // tree.
    for (bool vdisk : {false, true})
    {
        SCOPED_TRACE(vdisk ? "vdisk" : "zlib");
        std::string archive = dir.File(vdisk ? "out/v.dat" : "out/p.dat");
        CountingProgress progress;
        ASSERT_TRUE(vdisk ? tqZip::PackVDisk(archive, dir.File("src"), &progress, &Sum)
                          : tqZip::Pack(archive, dir.File("src"), &progress, &Sum));
        // Begin is expected to report 3, while only two entries reach the index.
        EXPECT_EQ(progress.m_total, 3);
        EXPECT_TRUE(progress.m_ended);

        // The index as written: magic, count, then 276-byte entries (offset of b after a's data).
        uint32_t indexSize = 0;
        // The index is the archive path plus "h" and is loaded with LoadMaybeZipped, so it may be
        // stored either compressed or plain.
        char* index = tqFileUtil::LoadMaybeZipped(archive + "h", &indexSize);
        ASSERT_NE(index, nullptr);
        ASSERT_EQ(indexSize, 8u + 2 * 276);
        // Each entry holds the unpacked size at 0, the stored size at 4, the checksum at 8, a
        // 260-byte name at 12 and the data offset at 272, which makes 276 bytes after an 8-byte
        // header.
        uint32_t count, storedA, offsetA, offsetB, checkA;
        std::memcpy(&count, index + 4, 4);
        std::memcpy(&storedA, index + 8 + 4, 4);
        std::memcpy(&checkA, index + 8 + 8, 4);
        std::memcpy(&offsetA, index + 8 + 272, 4);
        std::memcpy(&offsetB, index + 8 + 276 + 272, 4);
        EXPECT_EQ(count, 2u);
        EXPECT_STREQ(index + 8 + 12, "a.txt");
        // Member names are relative to the source folder and use forward slashes.
        EXPECT_STREQ(index + 8 + 276 + 12, "sub/b.txt");
        EXPECT_EQ(offsetA, 0u);
        // b starts where a's stored bytes end, so members are written back to back in index order.
        EXPECT_EQ(offsetB, storedA);
        // The checksum covers the 10 unpacked bytes of "first file".
        EXPECT_EQ(checkA, Sum("first file", 10));
        tqFileUtil::Free(index);

        std::string target = dir.File(vdisk ? "unv" : "unp");
        ASSERT_TRUE(vdisk ? tqZip::UnPackVDisk(target, archive, nullptr)
                          : tqZip::UnPack(target, archive, nullptr));
        EXPECT_EQ(dir.Read(vdisk ? "unv/a.txt" : "unp/a.txt"), "first file");
        EXPECT_EQ(dir.Read(vdisk ? "unv/sub/b.txt" : "unp/sub/b.txt"), std::string(3000, 'b'));
    }
}

// An archive path inside the source folder is refused as a duplicate item, and a missing source
// folder gives a path-not-found error.
TEST(tqZipTest, PackRefusesTheFolderItWritesInto)
{
    testkit::TempDir dir;
    dir.Write("src/a.txt", "x");
    EXPECT_FALSE(tqZip::Pack(dir.File("src/self.dat"), dir.File("src"), nullptr, nullptr));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_DUPLICATE_ITEM);
    EXPECT_FALSE(tqZip::Pack(dir.File("p.dat"), dir.File("missing"), nullptr, nullptr));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_PATH_NOT_FOUND);
}

// Writes an archive by hand: an index (plain form) and a data file.
void WriteArchive(const testkit::TempDir& dir, const std::string& name, uint32_t magic,
                  const std::vector<std::pair<std::string, std::string>>& members, int countOverride = -1)
{
    // countOverride lets a test announce more entries than it writes.
    std::string index =
        Le32(magic) + Le32(countOverride >= 0 ? uint32_t(countOverride) : uint32_t(members.size()));
    std::string data;
    for (const auto& [path, bytes] : members)
    {
        // Only TQ_PACK_MAGIC gets zlib streams; any other magic stores the bytes raw, as a vdisk
        // archive does.
        std::string stream = magic == TQ_PACK_MAGIC ? ZlibStream(bytes) : bytes;
        // The checksum word is left at zero.
        std::string entry = Le32(uint32_t(bytes.size())) + Le32(uint32_t(stream.size())) + Le32(0);
        std::string field = path;
        // The name is zero-padded to the 260-byte field, so a 260-character name has no
        // terminator.
        field.resize(260, '\0');
        // The offset is the data length written so far, so members are contiguous.
        entry += field + Le32(uint32_t(data.size()));
        index += entry;
        data += stream;
    }
    dir.Write(name, data);
    dir.Write(name + "h", index);
}

TEST(tqZipTest, UnpackWritesOnlyBelowItsTarget)
{
    testkit::TempDir dir;
    // Parent steps, including one reached through a subfolder, a POSIX root, a drive letter and a
    // backslash root.
    const char* evil[] = {"../escape.txt", "sub/../../escape.txt", "/tmp/escape.txt", "C:/escape.txt",
                          "\\escape.txt"};
    for (const char* path : evil)
    {
        SCOPED_TRACE(path);
        WriteArchive(dir, "evil.dat", TQ_PACK_MAGIC, {{"ok.txt", "fine"}, {path, "bad"}});
        // UnPack fails for the whole archive, even though "ok.txt" comes first.
        EXPECT_FALSE(tqZip::UnPack(dir.File("target"), dir.File("evil.dat"), nullptr));
        // No escape.txt may appear at the temp root.
        EXPECT_EQ(dir.Read("escape.txt"), "");
    }
    // A name that fills its field without a terminator.
    WriteArchive(dir, "long.dat", TQ_PACK_MAGIC, {{std::string(260, 'n'), "x"}});
    EXPECT_FALSE(tqZip::UnPack(dir.File("target2"), dir.File("long.dat"), nullptr));

    EXPECT_TRUE(tqZip::IsSafeMemberPath("a/b/c.txt"));
    // Empty paths and paths with an empty component between slashes are refused.
    EXPECT_FALSE(tqZip::IsSafeMemberPath(""));
    EXPECT_FALSE(tqZip::IsSafeMemberPath("a//b"));
}

TEST(tqZipTest, MalformedArchivesFailCleanly)
{
    testkit::TempDir dir;
    // An index with zero entries is an underflow.
    WriteArchive(dir, "zero.dat", TQ_PACK_MAGIC, {});
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("zero.dat"), nullptr));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_UNDERFLOW);

    // An announced count of a million entries with only one written must fail.
    WriteArchive(dir, "count.dat", TQ_PACK_MAGIC, {{"a.txt", "aaaa"}}, 1000000);
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("count.dat"), nullptr));

    // A vdisk index handed to UnPack fails because the magic is wrong.
    WriteArchive(dir, "magic.dat", TQ_PACK_VDISK_MAGIC, {{"a.txt", "aaaa"}});
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("magic.dat"), nullptr));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_INVALID_MAGICNUM);

    // Data file shorter than the index says.
    WriteArchive(dir, "short.dat", TQ_PACK_MAGIC, {{"a.txt", std::string(500, 'a')}});
    dir.Write("short.dat", dir.Read("short.dat").substr(0, 5));
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("short.dat"), nullptr));

    WriteArchive(dir, "vshort.dat", TQ_PACK_VDISK_MAGIC, {{"a.txt", std::string(500, 'a')}});
    dir.Write("vshort.dat", dir.Read("vshort.dat").substr(0, 5));
    EXPECT_FALSE(tqZip::UnPackVDisk(dir.File("t"), dir.File("vshort.dat"), nullptr));

    // Index truncated in the middle of an entry.
    WriteArchive(dir, "trunc.dat", TQ_PACK_MAGIC, {{"a.txt", "aaaa"}});
    // Cut to 100 bytes, the index is shorter than the 8-byte header plus one 276-byte entry.
    dir.Write("trunc.dath", dir.Read("trunc.dath").substr(0, 100));
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("trunc.dat"), nullptr));

    // A missing archive gives a file-not-found error.
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("none.dat"), nullptr));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_FILE_NOT_FOUND);
}

TEST(tqZipTest, UnpackRefusesAMemberAnnouncingMoreThanItsStreamCanHold)
{
    // A 9-byte stream cannot expand to 512 MiB: refused as DeCompress refuses such a header,
    // before anything is allocated for the member.
    testkit::TempDir dir;
    WriteArchive(dir, "lie.dat", TQ_PACK_MAGIC, {{"a.txt", "x"}});
    std::string index = dir.Read("lie.dath");
    // Bytes 8 to 11 are the first entry's unpacked size, which is replaced with TQ_ZIP_MAX_SIZE.
    const std::string claimed = Le32(TQ_ZIP_MAX_SIZE);
    index.replace(8, 4, claimed);
    dir.Write("lie.dath", index);
    EXPECT_FALSE(tqZip::UnPack(dir.File("t"), dir.File("lie.dat"), nullptr));
    EXPECT_EQ(GetLastErrorCode(), int(TQ_FACILITY_COMMON) | TQ_ERR_OVERFLOW);
    // A refused member leaves no partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "t/a.txt"));
}

TEST(tqZipTest, UnpackComesBackToAWorkingFolderWithADotInItsName)
{
    testkit::TempDir dir;
    dir.Write("src/a.txt", "first");
    ASSERT_TRUE(tqZip::Pack(dir.File("p.dat"), dir.File("src"), nullptr, nullptr));
    // The working folder's name contains a dot, and UnPack must leave the working folder as it
    // found it.
    std::filesystem::create_directories(dir.Path() / "client.data");
    testkit::ScopedWorkingDir cd(dir.Path() / "client.data");
    const auto before = std::filesystem::current_path();
    ASSERT_TRUE(tqZip::UnPack(dir.File("out"), dir.File("p.dat"), nullptr));
    EXPECT_EQ(std::filesystem::current_path(), before);
    EXPECT_EQ(dir.Read("out/a.txt"), "first");
}

} // namespace
