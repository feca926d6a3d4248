#pragma once

#include <cstdint>
#include <functional>

// Where the item tooltip's lines go: (x, y, r, g, b, ignored, line index, the formatted text).
// Lines with one line index form one text line; -1 always starts a new one. The text is already
// formatted, so a sink never treats it as a format.
using InfoLineSink = std::function<void(int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b,
                                        int32_t ignored, int32_t lineIndex, const char* text)>;
