// The word filter: the input's first line is a chat text, the rest is "filter.txt". The file is
// loaded, then the text (and every line of the file, as a text) is checked for chat and for names,
// with and without replacing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "shell/WordFilter.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

void CheckText(const WordFilter& filter, std::string text)
{
    if (text.size() >= WordFilter::kTextSize)
        text.resize(WordFilter::kTextSize - 1);
    char out[WordFilter::kTextSize];
    int32_t result = 0;
    for (bool names : {false, true})
        for (bool replace : {false, true})
        {
            filter.Check(text.c_str(), out, &result, names, replace);
            if (result != 0 && result != 1 && result != 2 && result != 4)
                fuzzkit::Fail("a check gave an unknown result");
        }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data.saf", nullptr, 0);
    std::filesystem::current_path(fuzzkit::Scratch().Path());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t newline = input.find('\n');
    const std::string text = input.substr(0, newline);
    const std::string file = newline == std::string::npos ? std::string() : input.substr(newline + 1);
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/filter.txt",
                       reinterpret_cast<const uint8_t*>(file.data()), file.size());

    WordFilter filter;
    filter.Load("data/filter.txt");
    CheckText(filter, text);
    size_t at = 0;
    for (int lines = 0; at < file.size() && lines < 32; ++lines)
    {
        size_t end = file.find('\n', at);
        if (end == std::string::npos)
            end = file.size();
        CheckText(filter, file.substr(at, end - at));
        at = end + 1;
    }
    return 0;
}
