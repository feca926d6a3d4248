#pragma once

// Text of the service region's code page as the renderer needs it.

#include <cstddef>

// Converts `bytes` bytes into wide characters (terminated; at most capacity - 1 of them).
size_t RegionToWide(const char* text, size_t bytes, wchar_t* out, size_t capacity);
// The same for text of the given code page, whatever the region's.
size_t CodePageToWide(const char* text, size_t bytes, int codePage, wchar_t* out, size_t capacity);
// Length in bytes of the character that starts the text (1 for a single byte, 2 for a lead byte
// with its trail byte, the sequence length in UTF-8), never more than `left`.
int RegionCharLength(const char* text, size_t left);
