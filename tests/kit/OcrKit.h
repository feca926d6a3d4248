#pragma once

// Reading drawn words back with tesseract (Debian's tesseract-ocr; the OCR tests skip where it is
// missing). The sample's captions are light ink with a dark rim on darker faces: the picture is
// cut to its bright strokes first (black on white, the rest blank) and enlarged twice, which is
// what lets tesseract read short words beside their buttons' edges.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace testkit
{

inline bool OcrAvailable()
{
    return std::system("command -v tesseract >/dev/null 2>&1") == 0;
}

// A line of words tesseract found, and the picture row its top lies on.
struct OcrLine
{
    uint32_t top = 0;
    std::string text;
};

// The lines tesseract finds anywhere in the pixels (0xAARRGGBB, `w` x `h`, top row first), read
// from a picture written to `file` (a .pgm); rows are the given picture's.
inline std::vector<OcrLine> ReadBrightLines(const std::vector<uint32_t>& argb, uint32_t w, uint32_t h,
                                            const std::filesystem::path& file)
{
    constexpr uint32_t kBright = 153; // luminance 0..255 above which a pixel is ink
    std::string pgm = "P5\n" + std::to_string(2 * w) + " " + std::to_string(2 * h) + "\n255\n";
    for (uint32_t y = 0; y < 2 * h; ++y)
        for (uint32_t x = 0; x < 2 * w; ++x)
        {
            const uint32_t p = argb[size_t(y / 2) * w + x / 2];
            const uint32_t luminance =
                (((p >> 16) & 0xFF) * 54 + ((p >> 8) & 0xFF) * 183 + (p & 0xFF) * 19) >> 8;
            pgm.push_back(char(luminance > kBright ? 0 : 255));
        }
    std::ofstream(file, std::ios::binary) << pgm;
    std::string tsv;
    FILE* pipe = popen(
        ("OMP_THREAD_LIMIT=1 tesseract '" + file.string() + "' stdout --psm 11 tsv 2>/dev/null").c_str(),
        "r");
    if (!pipe)
        return {};
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        tsv.append(buffer, n);
    pclose(pipe);
    // Columns: level page block paragraph line word left top width height confidence text; words
    // are level 5, gathered by their line in the order read.
    std::map<std::tuple<int, int, int>, OcrLine> lines;
    std::istringstream rows(tsv);
    std::string row;
    while (std::getline(rows, row))
    {
        std::istringstream fields(row);
        int level = 0, page = 0, block = 0, paragraph = 0, line = 0, word = 0, left = 0, top = 0;
        std::string width, height, confidence, text;
        if (!(fields >> level >> page >> block >> paragraph >> line >> word >> left >> top >> width >>
              height >> confidence) ||
            level != 5 || !std::getline(fields >> std::ws, text) || text.empty())
            continue;
        OcrLine& out = lines[{block, paragraph, line}];
        if (out.text.empty())
            out.top = uint32_t(top) / 2;
        out.text += (out.text.empty() ? "" : " ") + text;
    }
    std::vector<OcrLine> out;
    for (auto& [key, line] : lines)
        out.push_back(std::move(line));
    return out;
}

} // namespace testkit
