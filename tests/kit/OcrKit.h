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
#include <string>
#include <vector>

namespace testkit
{

inline bool OcrAvailable()
{
    return std::system("command -v tesseract >/dev/null 2>&1") == 0;
}

// The words tesseract finds anywhere in the pixels (0xAARRGGBB, `w` x `h`, top row first), read
// from a picture written to `file` (a .pgm).
inline std::string ReadBrightWords(const std::vector<uint32_t>& argb, uint32_t w, uint32_t h,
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
    std::string out;
    FILE* pipe = popen(("tesseract '" + file.string() + "' stdout --psm 11 2>/dev/null").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

} // namespace testkit
