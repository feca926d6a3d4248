#pragma once

#include <cstdio>
#include <string>

namespace platform
{

// Opens a file like fopen with the given mode, but a file it creates gets owner-only permissions
// (read and write for the owner alone), and an existing file it writes is narrowed to them. Used
// for settings and stores that may hold secrets.
std::FILE* OpenPrivateFile(const std::string& path, const char* mode);

} // namespace platform
