// The quest dialog's reply text from the quest table: the first byte chooses the region's
// character rule; the rest is the text (cut at its first NUL), split into the prompt and the
// replies and each reply wrapped at the dialog's 180 pixels. Widths come from a fixed rule so that
// no renderer is needed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "tests/fuzz/FuzzKit.h"
#include "tests/kit/ProgramTaps.h"
#include "tests/kit/ScopedServiceRegion.h"
#include "ui/framework/CStaticText.h"
#include "ui/sheets/CQuest.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testkit::SetTextWidth([](const char* text, int32_t bytes) { return bytes * 7 + (text[0] & 3); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1 << 16)
        return 0;
    static const int32_t regions[] = {7, 4, 3, 5};
    ScopedServiceRegion region(regions[data[0] & 3]);
    // An exact-size copy, so that a read past the text's end is caught.
    const size_t n = size - 1;
    auto text = std::make_unique<char[]>(n + 1);
    std::memcpy(text.get(), data + 1, n);
    text[n] = 0;

    CQuest::Replies replies{};
    const std::string prompt = CQuest::ParseReplies(text.get(), replies);
    if (prompt.size() > std::strlen(text.get()))
        fuzzkit::Fail("a prompt longer than the text");
    for (const auto& reply : replies)
    {
        const size_t length = strnlen(reply.data(), reply.size());
        if (length >= reply.size())
            fuzzkit::Fail("a reply without its terminator");
        std::string joined;
        for (const std::string& line : CQuest::WrapReply(reply.data(), CQuest::kReplyWrap))
        {
            if (line.empty())
                fuzzkit::Fail("an empty wrapped line");
            joined += line;
        }
        if (joined != reply.data())
            fuzzkit::Fail("the wrapped lines do not give the reply back");
    }
    return 0;
}
