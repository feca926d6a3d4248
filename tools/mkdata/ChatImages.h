#pragma once

#include <cstdint>

// The chat window's images in the sample data, each part a flat colour of its own so that a test
// (or a look at the screen) tells which part was drawn.
namespace mkdata
{

// "chat.tga" (512 x 256): the whisper name box (64..202 x 0..22 of its 192 x 32 cell, half
// transparent: the chat draws it over the left of the input line), the whisper list button
// (256..272 x 0..16), the channel button (0..64 x 49..64: the lower rows of its 0..64 x 32..64
// cell, which the chat draws 22 high from 3 pixels below the top of the lower pane's newest line,
// so that the tab begins below that line's letters) and the input bar (the whole width, rows
// 128..160); the rest is clear.
constexpr uint32_t kChatNameBoxColour = 0x903A4660;
constexpr uint32_t kChatListButtonColour = 0xFFD0B040;
constexpr uint32_t kChatChannelButtonColour = 0xFF506A8A;
constexpr uint32_t kChatChannelTabTop = 49;
constexpr uint32_t kChatInputBarColour = 0xC0202830;
// "chat_icon.tga" (128 x 64): the filter panel button (0..32), the channel panel button (32..64),
// each with its normal state in the top half and its other states in the bottom half, then the
// input-language marks in the bottom half: native input (64..96) and plain input (96..128).
constexpr uint32_t kChatFilterButtonColours[2] = {0xFF4A7A4A, 0xFF6AAA6A};
constexpr uint32_t kChatChannelPanelButtonColours[2] = {0xFF7A4A4A, 0xFFAA6A6A};
constexpr uint32_t kChatNativeInputColour = 0xFFE08030;
constexpr uint32_t kChatPlainInputColour = 0xFF30A0E0;
// "chat_config1.tga" (channel panel) and "chat_config2.tga" (display filter panel), 256 x 256.
constexpr uint32_t kChatChannelPanelColour = 0xE0283040;
constexpr uint32_t kChatFilterPanelColour = 0xE0302840;

} // namespace mkdata
