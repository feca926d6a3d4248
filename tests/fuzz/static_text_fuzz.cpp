// The text box's layout of texts from the server and the data: the first byte chooses the wrap
// width, the second the region's character rule, word wrap and the leading-space switch; the rest
// is the text (cut at its first NUL, as a C string), laid out twice into one box and parsed once
// more on its own. Widths come from a fixed rule so that no renderer is needed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "shell/WrapAtSpaces.h"
#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "ui/framework/CStaticText.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testkit::SetTextWidth([](const char* text, int32_t bytes) { return bytes * 7 + (text[0] & 3); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 1 << 16)
        return 0;
    static const int32_t regions[] = {7, 4, 3, 5};
    ScopedServiceRegion region(regions[data[1] & 3]);
    WrapAtSpaces = (data[1] & 4) != 0;
    // An exact-size copy, so that a read past the text's end is caught.
    const size_t n = size - 2;
    auto text = std::make_unique<char[]>(n + 1);
    std::memcpy(text.get(), data + 2, n);
    text[n] = 0;

    CStaticText box;
    box.Create(0, 0, 0, 0, int32_t(data[0]) - 8, -1, 255, 255, 255);
    box.SetKeepLeadingSpaces(data[1] & 8);
    box.SetText(text.get());
    box.SetText(text.get());
    const size_t length = std::strlen(text.get());
    size_t shown = 0;
    for (const CStaticText::Run& r : box.runs)
    {
        if (r.text.size() > CStaticText::kRunBytes)
            fuzzkit::Fail("a run longer than a run holds");
        shown += r.text.size();
    }
    if (shown > 2 * length)
        fuzzkit::Fail("more text shown than given");
    uint8_t r = 255, g = 255, b = 255;
    box.ParseMarkup(text.get(), int32_t(length), r, g, b);
    return 0;
}
