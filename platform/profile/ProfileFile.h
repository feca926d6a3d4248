#pragma once

#include <mutex>
#include <string>

// The file under a profile: read whole, and replaced whole so that no reader or other writer ever
// sees it half written. The player's file is never lost on the way: only a missing file reads as
// empty, a file the player made read-only is left alone, its mode is kept, and a symbolic link
// stays a link (its target is the file that is replaced).
namespace platform::profile
{

// What the file held when it was read, and what a replacement keeps of it.
struct ProfileFile
{
    std::string target;  // the path once symbolic links are followed
    std::string data;    // the bytes, without a leading UTF-8 byte-order mark
    bool exists = false; // false: the file was missing and reads as empty
    bool byteOrderMark = false;
    unsigned int mode = 0; // permission bits of the existing file
    unsigned int owner = 0, group = 0;
};

// The UTF-8 byte-order mark some editors put before the first line.
constexpr const char* kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Reads the file the path names (through symbolic links). 0, or the errno of the failure; a
// missing file is ENOENT with `file` filled as an empty file to be created at its target.
int ReadProfileFile(const std::string& path, ProfileFile* file);

// Replaces the file read by ReadProfileFile with `data` (the byte-order mark put back when the file
// had one): a temporary file of its own beside the target, written, flushed to the disk, given the
// old file's mode and owner, then renamed over the target. 0, or the errno of the failed step (the
// temporary file is removed then; EACCES for a file without write permission bits).
int ReplaceProfileFile(const ProfileFile& file, const std::string& data);

// The lock a change of a profile file holds from its reading to its replacement (or a removal of
// leftover temporaries for the whole of its pass), so that within this process such steps come one
// at a time. Without it two threads that read the same file and replace it each write what they
// read, and the later rename drops the other's edits while both report success. One lock for all
// profile files rather than one per file: the same file reached by two paths (a link, "./", a
// hard link) then needs no comparing of names, and no two files are written at once today. A
// reader needs none: a rename puts the new file in place whole. A save waits while another
// thread's change flushes (150 ms on a slow disk); that is fine only while the main thread is the
// one that saves, as it is today: a thread added later that saves must not hold up a frame so.
std::unique_lock<std::mutex> LockProfileFiles();

// Removes the temporaries ReplaceProfileFile left beside the file the path names (its target once
// links are followed) when its process was killed in the middle: only for a caller that holds the
// installation's lock, so that no other writer's temporary is taken. The number removed.
int RemoveLeftoverTemporaries(const std::string& path);

} // namespace platform::profile
