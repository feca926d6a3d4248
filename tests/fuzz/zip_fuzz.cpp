// The library's compressed container: the input goes to DeCompress from memory and, written to a
// file, to LoadMaybeZipped (container or plain file) and the header readers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "corelibs/tqcommon/tqFileUtil.h"
#include "corelibs/tqcommon/tqZip.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    uint8_t* out = nullptr;
    uint32_t outLength = 0;
    if (tqZip::DeCompress(&out, &outLength, data, static_cast<uint32_t>(size)))
    {
        tqZipHeader header;
        if (!tqZip::GetCompressHeader(data, &header) || header.size != outLength)
            fuzzkit::Fail("a container that unpacks has no matching header");
    }
    std::free(out);

    const std::string path = fuzzkit::Scratch().File("input.z");
    fuzzkit::WriteFile(path, data, size);
    uint32_t loaded = 0;
    char* block = tqFileUtil::LoadMaybeZipped(path, &loaded);
    if (block && block[loaded] != 0)
        fuzzkit::Fail("a loaded file lacks its terminating zero");
    tqFileUtil::Free(block);
    tqZipHeader header;
    tqZip::GetCompressHeaderFile(path, &header);
    tqFileUtil::LoadZippedText(path);

    // The stream without a header, into a buffer of the size the first bytes ask for.
    if (size >= 2)
    {
        uint32_t room = (uint32_t(data[0]) << 8 | data[1]) + 1;
        std::string buffer(room, '\0');
        tqZip::DeCompressNoHeader(buffer.data(), &room, data + 2, static_cast<uint32_t>(size - 2));
    }
    return 0;
}
