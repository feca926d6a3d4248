/*
 * Validates a relative path by splitting it into components, then resolves each against the disk:
 * every part before the last must match an existing folder and the last a non-folder, exact
 * spelling tried before a case-insensitive scan. The split parts are views into the caller's
 * string.
 */
#include "engine/LoosePath.h"

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{

bool SplitPlain(std::string_view path, std::vector<std::string_view>& parts)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return false;
    // A leading separator or a second byte ':' (a drive) refuses the path.
    if (path[0] == '/' || path[0] == '\\')
        return false;
    if (path.size() >= 2 && path[1] == ':')
        return false;
    size_t begin = 0;
    // Running to begin equal to the size lets a trailing separator end in an empty part, dropped
    // like those of "a//b": "data\.\Npc/x.txt" gives data, Npc, x.txt.
    while (begin <= path.size())
    {
        size_t end = begin;
        while (end < path.size() && path[end] != '/' && path[end] != '\\')
            ++end;
        std::string_view part = path.substr(begin, end - begin);
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            parts.push_back(part);
        begin = end + 1;
    }
    // A path made only of "." parts is refused.
    return !parts.empty();
}

// The name of an entry of folder that equals name without regard to case (exact spelling first).
bool FindEntry(const std::string& folder, std::string_view name, bool wantFolder, std::string& found)
{
    std::error_code ec;
    std::string exact = folder.empty() ? std::string(name) : folder + "/" + std::string(name);
    // fs::status follows symbolic links, so a link counts as what it points to.
    fs::file_status st = fs::status(exact, ec);
    if (!ec && fs::exists(st) && fs::is_directory(st) == wantFolder)
    {
        found = std::string(name);
        return true;
    }
    // The scan takes the first match of the right kind in directory order; any iteration error
    // fails the lookup.
    fs::directory_iterator it(folder.empty() ? fs::path(".") : fs::path(folder), ec);
    if (ec)
        return false;
    for (; it != fs::directory_iterator(); it.increment(ec))
    {
        if (ec)
            return false;
        std::string entry = it->path().filename().string();
        if (!EqualNoCaseAscii(entry, name))
            continue;
        std::error_code ec2;
        if (it->is_directory(ec2) == wantFolder)
        {
            found = entry;
            return true;
        }
    }
    return false;
}

} // namespace

bool IsPlainRelativePath(std::string_view path)
{
    std::vector<std::string_view> parts;
    return SplitPlain(path, parts);
}

bool ResolveLoosePath(std::string_view path, bool forCreate, std::string& resolved)
{
    std::vector<std::string_view> parts;
    if (!SplitPlain(path, parts))
        return false;
    std::string current;
    for (size_t i = 0; i < parts.size(); ++i)
    {
        bool last = i + 1 == parts.size();
        std::string name;
        if (!FindEntry(current, parts[i], !last, name))
        {
            // Only a missing last part may pass, and only for creation, keeping the caller's
            // spelling.
            if (!(last && forCreate))
                return false;
            name = std::string(parts[i]);
        }
        current = current.empty() ? name : current + "/" + name;
    }
    // resolved changes only on success.
    resolved = std::move(current);
    return true;
}

bool LooseFileSize(const std::string& resolved, uint64_t& size)
{
    std::error_code ec;
    if (!fs::is_regular_file(resolved, ec))
        return false;
    uintmax_t n = fs::file_size(resolved, ec);
    if (ec)
        return false;
    // size changes only on success.
    size = n;
    return true;
}

bool EqualNoCaseAscii(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x += 32;
        if (y >= 'A' && y <= 'Z')
            y += 32;
        if (x != y)
            return false;
    }
    return true;
}
