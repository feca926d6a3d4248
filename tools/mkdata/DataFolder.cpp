/*
 * Assembles a data folder in memory as two stores: an ordered list of archive members and a
 * path-keyed map of loose files. AddMember keeps the order in which paths were first added. A
 * repeated path replaces its bytes in place. Find checks members before loose files. Write builds
 * the index from the members, then writes "data.sah", then "data.saf" with the member bytes in
 * that same order, and then each loose file.
 */
#include "tools/mkdata/DataFolder.h"

#include <fstream>
#include <system_error>
#include <utility>

namespace mkdata
{

void DataFolder::AddMember(const std::string& path, std::string bytes)
{
    // A linear search, so a repeated path keeps its first position and the archive order stays
    // stable.
    for (ArchiveMember& m : m_members)
        if (m.path == path)
        {
            m.bytes = std::move(bytes);
            return;
        }
    m_members.push_back({path, std::move(bytes)});
}

void DataFolder::AddLoose(const std::string& path, const std::string& bytes)
{
    m_loose[path] = bytes;
}

std::string DataFolder::Get(const std::string& path) const
{
    const std::string* bytes = Find(path);
    return bytes ? *bytes : std::string();
}

const std::string* DataFolder::Find(const std::string& path) const
{
    // Members are searched first, so a path present in both stores yields the member's bytes.
    for (const ArchiveMember& m : m_members)
        if (m.path == path)
            return &m.bytes;
    auto it = m_loose.find(path);
    // The pointer refers into the vector or map, so a later AddMember push_back can reallocate and
    // leave it dangling.
    return it == m_loose.end() ? nullptr : &it->second;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ec;
    // The error_code overload does not throw, so a failed directory creation only shows up as the
    // stream failing to open.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool DataFolder::WriteMembers(const std::filesystem::path& path) const
{
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // A failed open leaves out in a failed state, so the loop writes nothing and the function
    // returns false.
    for (const ArchiveMember& m : m_members)
        out.write(m.bytes.data(), static_cast<std::streamsize>(m.bytes.size()));
    return static_cast<bool>(out);
}

bool DataFolder::Write(const std::filesystem::path& folder, IndexLayout layout, std::string* error) const
{
    // The members go to "data.saf" one after another rather than through one copy of them all.
    std::string sah;
    // The index is built from m_members in the same order WriteMembers writes them back to back.
    if (!BuildIndex(ArchiveIndexFiles(m_members), layout, sah, error))
        return false;
    if (!WriteFileBytes(folder / "data.sah", sah) || !WriteMembers(folder / "data.saf"))
    {
        if (error)
            *error = "cannot write the archive in " + folder.string();
        return false;
    }
    // The map writes loose files in path order and stops at the first failure; files already
    // written stay on disk.
    for (const auto& [path, bytes] : m_loose)
        if (!WriteFileBytes(folder / path, bytes))
        {
            if (error)
                *error = "cannot write " + path;
            return false;
        }
    return true;
}

} // namespace mkdata
