// The data archive: the input holds an index and the data file behind it
// (u32 little-endian index length, index bytes, data bytes). The index is parsed from memory,
// then loaded from "data.sah" and "data.saf" in a scratch working folder, and every member it
// names is opened through the archive and read whole, in pieces and after seeks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/SAFile.h"
#include "engine/SAIndex.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

void ReadMember(const std::string& path)
{
    std::vector<uint8_t> whole;
    SAFReadWholeFile(path.c_str(), whole, nullptr);
    SAFHANDLE h = safopen(path.c_str(), "rb");
    if (!h)
        return;
    const uint32_t size = safsize(h);
    uint8_t piece[512];
    while (safread(piece, 1, sizeof piece, h) > 0)
    {
    }
    safseek(h, static_cast<int32_t>(size / 2), 0);
    safread(piece, 1, sizeof piece, h);
    safseek(h, -4, 2);
    char line[64];
    while (safgets(line, sizeof line, h))
    {
    }
    safclose(h);
}

void ReadFolder(const SAFolder& folder, const std::string& path, int& budget)
{
    for (const SAEntry& e : folder.files.Entries())
    {
        if (--budget < 0)
            return;
        ReadMember(path + "/" + std::string(e.name));
    }
    for (const auto& [hash, sub] : folder.folders)
        ReadFolder(*sub, path + "/" + sub->name, budget);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::filesystem::current_path(fuzzkit::Scratch().Path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    uint32_t indexLength;
    std::memcpy(&indexLength, data, 4);
    data += 4;
    size -= 4;
    if (indexLength > size)
        indexLength = static_cast<uint32_t>(size);
    const uint8_t* index = data;
    const uint8_t* saf = data + indexLength;
    const size_t safLength = size - indexLength;

    std::string why;
    std::unique_ptr<SAFolder> parsed = SAParseIndex(index, indexLength, safLength, &why);

    const auto& folder = fuzzkit::Scratch().Path();
    fuzzkit::WriteFile(folder / "data.sah", index, indexLength);
    fuzzkit::WriteFile(folder / "data.saf", saf, safLength);
    if (SALoadIndex())
    {
        if (!parsed)
            fuzzkit::Fail("the loaded index was refused from memory");
        int budget = 200;
        ReadFolder(*SAGetIndex(), "data", budget);
    }
    else if (parsed)
    {
        fuzzkit::Fail("the index parsed from memory was refused from its file");
    }
    SAFreeIndex();
    return 0;
}
