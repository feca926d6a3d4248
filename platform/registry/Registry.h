#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A registry of keys and typed values, kept in one file under the user's data folder (or a file a
// test names). Key paths use "\" between levels and match without case, as value names do. Every
// change is written to the file at once (owner-only permissions, replaced atomically).
namespace platform
{

enum class RegRoot : uint32_t
{
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
};

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;

// Where the store lives; an empty path returns to the default file. Drops what was loaded.
void SetRegistryFile(const std::string& path);
std::string RegistryFile();

// Removes the temporaries of the store file that a client killed in the middle of a save left
// beside it ("<file>.XXXXXX.tmp~", regular files only, links not followed). The folder may be
// shared with clients of other installations: a save of any of them holds the store's
// TemporaryFileLock while its temporary lives, and while one does nothing is removed. The number
// removed.
int RemoveRegistryLeftovers();

// Creates every missing level of the key. False when the path is empty or the store cannot be saved.
bool RegCreateKey(RegRoot root, const std::string& path);
bool RegKeyExists(RegRoot root, const std::string& path);
// Removes a key that has no sub-keys (with its values). False when it is missing or has sub-keys.
bool RegDeleteKey(RegRoot root, const std::string& path);
bool RegSubKeys(RegRoot root, const std::string& path, std::vector<std::string>* names);
bool RegValueNames(RegRoot root, const std::string& path, std::vector<std::string>* names);

bool RegQueryValue(RegRoot root, const std::string& path, const std::string& name, uint32_t* type,
                   std::vector<uint8_t>* data);
bool RegSetValue(RegRoot root, const std::string& path, const std::string& name, uint32_t type,
                 const void* data, uint32_t size);
bool RegDeleteValue(RegRoot root, const std::string& path, const std::string& name);

} // namespace platform
