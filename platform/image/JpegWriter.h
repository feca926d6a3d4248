#pragma once

// JPEG writing through libjpeg: 8-bit colour, baseline, given quality.

#include <cstdint>
#include <string>
#include <vector>

// Pixels are 32-bit B, G, R, A (alpha ignored), `pitch` bytes per row, top row first.
bool WriteJpegToMemory(const uint8_t* bgra, uint32_t width, uint32_t height, uint32_t pitch, int quality,
                       std::vector<uint8_t>& out, std::string* error = nullptr);
// The same into a file; the file is removed again when writing fails.
bool WriteJpegFile(const std::string& path, const uint8_t* bgra, uint32_t width, uint32_t height,
                   uint32_t pitch, int quality, std::string* error = nullptr);
