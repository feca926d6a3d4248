#pragma once

#include <cstddef>

// What the guard of the web engine's helpers (EngineHelperGuard.cpp) reads from the environment it
// is started with. Plain C strings and the caller's buffers only: the guard runs before the
// program's own start-up, inside programs that are not ours.
namespace webguard
{

// The list of libraries to preload (`list`, entries separated by colons or spaces) without every
// entry equal to `entry`, into `out` (`outSize` bytes, terminated), its entries separated by colons
// and empty ones left out. False, with `out` empty, when `entry` is not in the list or the rest does
// not fit.
bool WithoutPreloadEntry(const char* list, const char* entry, char* out, size_t outSize);

// A process id written in decimal and nothing else; 0 for anything else, and for ids past the
// kernel's largest (2^22) and beyond.
long ReadProcessId(const char* text);

} // namespace webguard
