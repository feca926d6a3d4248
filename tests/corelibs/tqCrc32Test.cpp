/*
 * Checks tqCrc32 against zlib's crc32. It covers empty input, the standard check string, every
 * short length at aligned and unaligned starts, long buffers, a running register carried over
 * chunks, and the file forms, including their results for a missing file.
 */
#include "corelibs/tqcommon/tqCrc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "tests/kit/TempDir.h"

namespace
{

TEST(tqCrc32Test, MatchesZlib)
{
    EXPECT_EQ(tqCrc32::BufferCrc32("", 0), 0u);
    // 0xCBF43926 is the well-known CRC-32 check value of "123456789".
    EXPECT_EQ(tqCrc32::BufferCrc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(tqCrc32::StringCrc32("123456789"), 0xCBF43926u);
    std::mt19937 rng(7);
    std::string data(70000, '\0');
    for (auto& c : data)
        c = static_cast<char>(rng());
    // Every length around the 16- and 64-byte steps, at unaligned starts too.
    for (size_t len = 0; len < 300; ++len)
        for (size_t offset : {0u, 1u, 7u})
        {
            const Bytef* p = reinterpret_cast<const Bytef*>(data.data()) + offset;
            ASSERT_EQ(tqCrc32::BufferCrc32(p, static_cast<uint32_t>(len)),
                      crc32(0L, p, static_cast<uInt>(len)))
                << len << " at " << offset;
        }
    for (size_t len : {1000u, 4097u, 65536u, 69999u})
    {
        const Bytef* p = reinterpret_cast<const Bytef*>(data.data()) + 1;
        EXPECT_EQ(tqCrc32::BufferCrc32(p, static_cast<uint32_t>(len)), crc32(0L, p, static_cast<uInt>(len)))
            << len;
    }
    // A running register carried over several chunks gives the same value.
    uint32_t reg = tqCrc32::Update(0xFFFFFFFFu, data.data(), 100);
    reg = tqCrc32::Update(reg, data.data() + 100, 5000);
    EXPECT_EQ(~reg, crc32(0L, reinterpret_cast<const Bytef*>(data.data()), 5100));
}

TEST(tqCrc32Test, FileForms)
{
    testkit::TempDir dir;
    std::string data(10000, '\0');
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>(i * 31 + 7);
    dir.Write("f.bin", data);
    uint32_t expected = tqCrc32::BufferCrc32(data.data(), 10000);
    EXPECT_EQ(tqCrc32::FileCrc32(dir.File("f.bin")), expected);
    uint32_t out = 0;
    EXPECT_EQ(tqCrc32::FileCrc32Assembly(dir.File("f.bin"), &out), expected);
    EXPECT_EQ(out, expected);
    // A missing file gives 0 from both forms, and the assembly form also leaves its output at the
    // register's starting value.
    EXPECT_EQ(tqCrc32::FileCrc32(dir.File("none")), 0u);
    EXPECT_EQ(tqCrc32::FileCrc32Assembly(dir.File("none"), &out), 0u);
    EXPECT_EQ(out, 0xFFFFFFFFu);
}

} // namespace
