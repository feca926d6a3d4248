#pragma once

#include <string>

// The temporary file a rewrite goes through: a file of its own beside the file it replaces,
// named "<target>.XXXXXX.tmp~" (six letters or digits), created exclusively and close-on-exec, so
// that no other writer (another thread, another process) ever writes into it.
namespace platform
{

// Creates the temporary beside `target` with the permission bits `mode` (the umask applies).
// 0 and the path and an open descriptor, or the errno of the failure.
int CreateTemporaryBeside(const std::string& target, unsigned int mode, std::string* temp, int* fd);

// Writes `data` to the descriptor whole; 0 or the errno of the failure.
int WriteWhole(int fd, const std::string& data);

// True when `name` (a file name without folder) is one CreateTemporaryBeside makes for a target
// named `targetName`.
bool IsTemporaryNameOf(const std::string& name, const std::string& targetName);

// Removes the temporaries of `target` that a writer killed in the middle of its rewrite left
// beside it: regular files whose names IsTemporaryNameOf takes, nothing else. Only for a caller
// that knows no other writer of the target runs (it holds the installation's lock, or the
// target's TemporaryFileLock). The number removed.
int RemoveLeftoverTemporaries(const std::string& target);

} // namespace platform
