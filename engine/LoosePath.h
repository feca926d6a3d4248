#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Paths of loose data files. Every path the program opens below its working folder is a plain
// relative path: "\" and "/" both separate components, "." components are dropped, and a path
// that is absolute, names a drive or climbs with ".." is refused. Existing files and folders are
// found without regard to the case of ASCII letters (the data mixes "data/NPC" and "data/Npc").

// Resolves path to the name of an existing file (or, with forCreate, to the name under which a
// new file is created: its folders must exist, the last component keeps the caller's spelling
// unless a file of another case already exists). False when the path is refused or not found.
bool ResolveLoosePath(std::string_view path, bool forCreate, std::string& resolved);

// True when the path is a plain relative path as described above.
bool IsPlainRelativePath(std::string_view path);

// Size of an existing regular file (resolved name as given).
bool LooseFileSize(const std::string& resolved, uint64_t& size);

// True when a and b are the same bytes without regard to the case of ASCII letters (other bytes,
// those of double-byte characters too, must match exactly).
bool EqualNoCaseAscii(std::string_view a, std::string_view b);
