#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/mkdata/ArchiveWriter.h"

namespace mkdata
{

// A sample data folder being assembled in memory: archive members (packed into "data.sah" and
// "data.saf") and loose files (written as they are, beside the archive). Paths use "/" and are
// relative to the folder; members begin with "data/".
class DataFolder
{
public:
    // Adds or replaces a member of the archive.
    void AddMember(const std::string& path, std::string bytes);
    // Adds or replaces a loose file.
    void AddLoose(const std::string& path, const std::string& bytes);

    const std::vector<ArchiveMember>& Members() const { return m_members; }
    const std::map<std::string, std::string>& LooseFiles() const { return m_loose; }
    // The bytes of a member or loose file (empty when absent).
    std::string Get(const std::string& path) const;
    // The same without a copy: null when absent; valid until the folder changes.
    const std::string* Find(const std::string& path) const;

    // Writes everything into folder (created when missing). False and error on failure.
    bool Write(const std::filesystem::path& folder, IndexLayout layout, std::string* error) const;

private:
    // The members back to back, as the index of ArchiveIndexFiles places them.
    bool WriteMembers(const std::filesystem::path& path) const;

    std::vector<ArchiveMember> m_members; // in the order added
    std::map<std::string, std::string> m_loose;
};

// Writes bytes to a file, creating its folders. False on failure.
bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace mkdata
