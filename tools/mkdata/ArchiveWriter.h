#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata
{

// The two header layouts of "data.sah": "SAH" with 64-bit member offsets, and the older one with
// 32-bit offsets.
enum class IndexLayout
{
    Wide64,
    Narrow32
};

// One member of the index: a path that begins with "data/" (folders separated by "/"), its first
// byte in "data.saf" and its size.
struct IndexFile
{
    std::string path;
    uint64_t offset = 0;
    uint32_t size = 0;
};

// The bytes of "data.sah" for these members: the root folder record stands for "data", folders
// and files in the order they first appear. False (error set) when a path does not begin with
// "data/", a name is empty or longer than 1,023 bytes, or an offset does not fit the layout.
bool BuildIndex(const std::vector<IndexFile>& files, IndexLayout layout, std::string& sah,
                std::string* error);

struct ArchiveMember
{
    std::string path; // "data/..."
    std::string bytes;
};

// The index entries of the members laid back to back in the given order.
std::vector<IndexFile> ArchiveIndexFiles(const std::vector<ArchiveMember>& members);

// "data.sah" and "data.saf" holding the members back to back in the given order.
bool BuildArchive(const std::vector<ArchiveMember>& members, IndexLayout layout, std::string& sah,
                  std::string& saf, std::string* error);

} // namespace mkdata
