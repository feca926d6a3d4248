#pragma once

#include <cstdint>

// The flat colours of the item mall's, gift box's, item box's and web shop frame's sample images
// (tests read them back from drawn frames).
namespace mkdata
{

constexpr uint32_t kMallBackgroundColour = 0xFF283C50;
constexpr uint32_t kMallHistoryColour = 0xFF3C2850;
constexpr uint32_t kGiftBoxBackgroundColour = 0xFF463228;
constexpr uint32_t kItemBoxBackgroundColour = 0xFF284632;
constexpr uint32_t kWebFrameColour = 0xFF323246;

} // namespace mkdata
