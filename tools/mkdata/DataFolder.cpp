#include "tools/mkdata/DataFolder.h"

#include <fstream>
#include <system_error>

namespace mkdata
{

void DataFolder::AddMember(const std::string& path, const std::string& bytes)
{
    for (ArchiveMember& m : m_members)
        if (m.path == path)
        {
            m.bytes = bytes;
            return;
        }
    m_members.push_back({path, bytes});
}

void DataFolder::AddLoose(const std::string& path, const std::string& bytes)
{
    m_loose[path] = bytes;
}

std::string DataFolder::Get(const std::string& path) const
{
    for (const ArchiveMember& m : m_members)
        if (m.path == path)
            return m.bytes;
    auto it = m_loose.find(path);
    return it == m_loose.end() ? std::string() : it->second;
}

bool WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ec;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool DataFolder::Write(const std::filesystem::path& folder, IndexLayout layout, std::string* error) const
{
    std::string sah, saf;
    if (!BuildArchive(m_members, layout, sah, saf, error))
        return false;
    if (!WriteFileBytes(folder / "data.sah", sah) || !WriteFileBytes(folder / "data.saf", saf))
    {
        if (error)
            *error = "cannot write the archive in " + folder.string();
        return false;
    }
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
