// Archives of a folder tree: the input holds the index file and the data file (u32 little-endian
// index length, index bytes, data bytes; the index may itself be a tqZip container); the low bit of
// the index length picks UnPackVDisk over UnPack. Checked after every input: nothing was written
// outside the target folder, and the working folder (whose name has a dot) is the one before.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "corelibs/tqcommon/tqZip.h"
#include "tests/fuzz/FuzzKit.h"

namespace fs = std::filesystem;

namespace
{

fs::path g_work, g_input, g_target;

void CheckOnlyKnownEntries()
{
    for (const auto& entry : fs::directory_iterator(fuzzkit::Scratch().Path()))
    {
        const fs::path& p = entry.path();
        if (p != g_work && p != g_input && p != g_target)
            fuzzkit::Fail(("written outside the target: " + p.string()).c_str());
    }
    if (!fs::is_empty(g_work))
        fuzzkit::Fail("written into the working folder");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const fs::path& root = fuzzkit::Scratch().Path();
    g_work = root / "client.data";
    g_input = root / "input";
    g_target = root / "target";
    fs::create_directories(g_work);
    fs::create_directories(g_input);
    fs::current_path(g_work);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > 1 << 20)
        return 0;
    uint32_t indexLength;
    std::memcpy(&indexLength, data, 4);
    const bool vdisk = indexLength & 1;
    indexLength >>= 1;
    data += 4;
    size -= 4;
    if (indexLength > size)
        indexLength = static_cast<uint32_t>(size);
    const std::string archive = (g_input / "pack.dat").string();
    fuzzkit::WriteFile(archive + "h", data, indexLength);
    fuzzkit::WriteFile(archive, data + indexLength, size - indexLength);

    const bool ok = vdisk ? tqZip::UnPackVDisk(g_target.string(), archive, nullptr)
                          : tqZip::UnPack(g_target.string(), archive, nullptr);
    (void)ok;
    if (fs::current_path() != g_work)
        fuzzkit::Fail("the working folder was not restored");
    CheckOnlyKnownEntries();
    std::error_code ignored;
    fs::remove_all(g_target, ignored);
    return 0;
}
