#pragma once

// The one-line description of an item record that the game master's "/item" command prints.

#include <cstddef>
#include <string>

struct ITEM_INFO;

// The text is built as if into a buffer of this many bytes: at most one byte less, never ending
// in half a double-byte character.
constexpr size_t kItemInfoTextSize = 1024;

std::string FormatItemInfoText(const ITEM_INFO& info);
