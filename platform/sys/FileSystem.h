#pragma once

#include <cstdint>
#include <string>

// Files and folders with the run-time library's meaning. Every path accepts "\" and "/" as
// separators. "Hidden" on this system means a name that begins with "." (other than "." and
// "..").
namespace platform
{

constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;

struct FileStat
{
    bool isDirectory = false;
    uint64_t size = 0;
    int64_t accessTime = 0; // seconds since 1970
    int64_t writeTime = 0;
    int64_t changeTime = 0;
};

// Like the run-time library's stat: false when the entry does not exist. As there, a path that
// ends in a separator (other than a root) is not found.
bool Stat(const std::string& path, FileStat* out);

bool MakeDir(const std::string& path);   // one level
bool RemoveDir(const std::string& path); // empty folder only
bool RemoveFile(const std::string& path);
// Copies a regular file, replacing an existing destination. False on any failure.
bool CopyFile(const std::string& source, const std::string& destination);

// The find-first / find-next pair. The pattern is a folder part plus a name pattern with "*"
// and "?" matched without case, where "*.*" matches every name (also names without a dot).
// Entries "." and ".." are reported in a folder that has them (every folder but the root).
struct FindData
{
    uint32_t attrib = 0;
    int64_t timeCreate = 0; // seconds since 1970 (the inode change time here)
    int64_t timeAccess = 0;
    int64_t timeWrite = 0;
    uint32_t size = 0;
    char name[260] = {};
};

using FindHandle = intptr_t; // -1 when none
constexpr FindHandle kInvalidFind = -1;

// -1 when the folder cannot be read or nothing matches; otherwise fills out with the first match.
FindHandle FindFirst(const std::string& pattern, FindData* out);
// 0 and fills out with the next match; -1 when there are no more.
int FindNext(FindHandle handle, FindData* out);
int FindClose(FindHandle handle);

// Windows-style name pattern test used by FindFirst ("*", "?", no case; "*.*" matches all).
bool MatchNamePattern(const std::string& name, const std::string& pattern);

} // namespace platform
