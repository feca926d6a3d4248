#pragma once

#include <string>
#include <vector>

// The Windows profile (INI) functions with their semantics: section and key names match without
// case and without surrounding blanks; a missing file, section or key gives the default; a
// write keeps every other line of the file in its order and writes CR LF line ends. The file is
// read anew on every call; a UTF-8 byte-order mark before its first line is skipped (and kept).
namespace platform::profile
{

// The text of the key (surrounding blanks removed, one pair of matching quotes stripped), cut to
// bufferSize - 1 bytes like a fixed buffer of that size; the default (cut the same way) when the
// key is missing. bufferSize 0 gives "".
std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                      const std::string& path, size_t bufferSize = 1024);

// The integer at the start of the value (blanks, sign, "0x" hex allowed; reading stops at the
// first other character); the default when the key is missing or its value is empty.
int GetInt(const std::string& section, const std::string& key, int defaultValue, const std::string& path);

// The same two reads from the text of an INI file already in memory (a member of the data
// archive) instead of a file.
std::string GetStringFromText(const std::string& section, const std::string& key,
                              const std::string& defaultValue, const std::string& text,
                              size_t bufferSize = 1024);
int GetIntFromText(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& text);
// Writes key=value into the section (created at the end of the file when missing; the file is
// created when missing, its folder is not). A null value deletes the key; a null key deletes the
// whole section. False when the file cannot be written: a file that exists but cannot be read, or
// whose write permission bits are all clear, is left as it is. `error`, when given, receives 0 or
// the errno of the failure. Each write replaces the file whole (ProfileFile.h), so two writers at
// once never leave less than one of their files; the writes of this process's threads come one at
// a time, each reading what the one before left, so none of their edits is lost.
bool WriteString(const char* section, const char* key, const char* value, const std::string& path,
                 int* error = nullptr);

// One WriteString's arguments; the texts are not owned.
struct ProfileEdit
{
    const char* section;
    const char* key;
    const char* value;
};

// The edits as that many WriteString calls in order would make them, with one reading of the file
// and one replacement (none when no edit changes it): many keys cost one flush to the disk. A
// null section fails them all (EINVAL) and nothing is written.
bool WriteStrings(const std::vector<ProfileEdit>& edits, const std::string& path, int* error = nullptr);

} // namespace platform::profile
