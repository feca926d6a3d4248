// The web page's frames and typed text: the input's first 16 bytes are a shared-memory buffer's
// header as the page's process reports it (width, height, stride, layout; little-endian 32-bit
// each), the rest its bytes. The frame is copied into a page of a fixed size, and the whole input is
// read as typed UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/web/WebFrame.h"
#include "platform/web/WebKeys.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

constexpr int32_t kPageWidth = 64, kPageHeight = 48;

int32_t Field(const uint8_t* data, size_t index)
{
    int32_t value;
    std::memcpy(&value, data + index * 4, 4);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    if (size >= 16)
    {
        std::vector<uint32_t> out;
        if (platform::CopyWebFrame(data + 16, size - 16, Field(data, 0), Field(data, 1), Field(data, 2),
                                   uint32_t(Field(data, 3)), kPageWidth, kPageHeight, out))
        {
            if (out.size() != size_t(kPageWidth) * kPageHeight)
                fuzzkit::Fail("a copied frame of another size than the page");
            for (uint32_t pixel : out)
                if ((pixel >> 24) != 0xFF)
                    fuzzkit::Fail("a pixel of the page that is not opaque");
        }
    }
    for (uint32_t c : platform::Utf8CodePoints(std::string_view(reinterpret_cast<const char*>(data), size)))
    {
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            fuzzkit::Fail("a code point that UTF-8 cannot hold");
        const uint32_t keysym = platform::KeysymForCodePoint(c);
        if (keysym != 0 && keysym != c && keysym != (0x01000000u | c))
            fuzzkit::Fail("a keysym that is not the character's");
    }
    return 0;
}
