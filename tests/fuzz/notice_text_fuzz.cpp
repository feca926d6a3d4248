// The start-up notice's text: the bytes as "notice.txt" (read with the window's own line reader),
// then laid out by the notice window's text box. The first byte chooses the region's character
// rule. Widths come from a fixed rule so that no renderer is needed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "ui/framework/CStaticText.h"
#include "ui/hud/CNoticeWindow.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testkit::SetTextWidth([](const char* text, int32_t bytes) { return bytes * 7 + (text[0] & 3); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 18)
        return 0;
    static const int32_t regions[] = {7, 4, 3, 5};
    ScopedServiceRegion region(regions[data[0] & 3]);
    std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::FILE* file = fmemopen(bytes.data(), bytes.size() ? bytes.size() : 1, "rb");
    if (!file)
        return 0;
    const std::string text = bytes.empty() ? std::string() : CNoticeWindow::ReadText(file);
    std::fclose(file);
    if (text.size() > CNoticeWindow::kTextBytes)
        fuzzkit::Fail("the notice text is longer than its bound");
    if (text.size() > bytes.size())
        fuzzkit::Fail("more text than the file held");

    CStaticText box;
    box.Create(0, 0, 21, 51, 280, CNoticeWindow::kVisibleLines, 255, 255, 255);
    box.SetKeepLeadingSpaces(1);
    box.SetText(text.c_str());
    for (const CStaticText::Run& r : box.runs)
        if (r.text.size() > CStaticText::kRunBytes)
            fuzzkit::Fail("a run longer than a run holds");
    return 0;
}
