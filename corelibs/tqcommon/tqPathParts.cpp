/*
 * Paths are first turned to "/" form, and a last component holding a "." is taken as a file name,
 * anything else as a folder. The free functions cut a path into folder, name, extension or
 * base-name texts by that rule. tqPathParts::Parse applies it once and keeps the drive, the folder
 * list, the name and the extension, which GetFolder and GetFolders read back and SetFolders can
 * replace.
 */
#include "corelibs/tqcommon/tqPathParts.h"

#include <algorithm>
#include <stdexcept>

#include "corelibs/tqcommon/tqString.h"

namespace
{

// True when the last component (after the last "/") contains a ".".
bool HasExtension(const std::string& slashed)
{
    // A dot before the last slash belongs to a folder: "a.b/c" has no extension, "a/b.c" has one.
    const size_t slash = slashed.rfind('/');
    const size_t dot = slashed.rfind('.');
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}

} // namespace

bool tqIsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string tqSlashPath(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string tqFolderForm(const std::string& path)
{
    std::string p = tqSlashPath(path);
    // "data\maps\x.map" gives "data/maps/", "data/maps" gives "data/maps/", and "x.map" or ""
    // gives "./"; a folder with a dot, as in "data/v1.2", is cut off like a file name and gives
    // "data/".
    if (HasExtension(p))
    {
        const size_t slash = p.rfind('/');
        p = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
    }
    if (p.empty())
        return "./";
    if (p.back() != '/')
        p += '/';
    return p;
}

std::string tqSplitFolder(const std::string& path, std::string* name)
{
    const std::string p = tqSlashPath(path);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos)
    {
        if (name)
            *name = p;
        return {};
    }
    if (name)
        *name = p.substr(slash + 1);
    return p.substr(0, slash + 1);
}

std::string tqNamePart(const std::string& path)
{
    std::string name;
    tqSplitFolder(path, &name);
    return name;
}

std::string tqExtPart(const std::string& path)
{
    const std::string p = tqSlashPath(path);
    if (!HasExtension(p))
        return {};
    return p.substr(p.rfind('.'));
}

std::string tqBaseName(const std::string& path)
{
    const std::string p = tqSlashPath(path);
    const size_t slash = p.rfind('/');
    const size_t dot = p.rfind('.');
    if (slash == std::string::npos && dot == std::string::npos)
        return p;
    if (dot == std::string::npos)
        return p.substr(slash + 1);
    if (slash == std::string::npos)
        return p.substr(0, dot);
    // The last dot lies inside a folder, so the whole last component is the base name: "a.b/c"
    // gives "c".
    if (dot < slash)
        return p.substr(slash + 1);
    // The text between the last slash and the last dot: "a/x.tar.gz" gives "x.tar".
    return p.substr(slash + 1, dot - slash - 1);
}

std::string tqNumberedPath(const std::string& path, int n)
{
    std::string name;
    const std::string folder = tqSplitFolder(path, &name);
    // n is cut to its low 16 bits, printed unsigned and inserted as a folder before the name:
    // ("save/slot.dat", 3) gives "save/3/slot.dat", and n = -1 gives "save/65535/slot.dat".
    return tqFormatString("%s%u/%s", folder.c_str(), static_cast<unsigned>(n & 0xFFFF), name.c_str());
}

tqPathParts::tqPathParts(const std::string& path)
{
    Parse(path);
}

namespace
{
void SplitFolders(const std::string& rest, std::vector<std::string>* folders)
{
    size_t p = 0;
    while (p < rest.size())
    {
        // Searching from p + 1 keeps every piece at least one character long; an empty text gives
        // no folders.
        const size_t cut = rest.find('/', p + 1);
        if (cut == std::string::npos)
        {
            folders->push_back(rest.substr(p));
            break;
        }
        folders->push_back(rest.substr(p, cut - p));
        p = cut + 1;
    }
}
} // namespace

void tqPathParts::Parse(const std::string& path)
{
    m_drive.clear();
    m_folders.clear();
    m_name.clear();
    m_ext.clear();
    if (path.empty())
        return;
    const std::string p = tqSlashPath(path);
    std::string rest;
    // A drive letter with its colon, a leading "//" or a leading "/" goes into m_drive before the
    // rest is split.
    if (p.size() >= 2 && p[1] == ':')
    {
        if (p.size() >= 3 && p[2] == '/')
        {
            m_drive = p.substr(0, 2);
            rest = p.substr(3);
        }
        else
        {
            m_drive = p.substr(0, 2) + "/";
            rest = p.substr(2);
        }
    }
    else if (p.size() >= 2 && p[0] == '/' && p[1] == '/')
    {
        m_drive = "//";
        rest = p.substr(2);
    }
    else if (p[0] == '/')
    {
        m_drive = "/";
        rest = p.substr(1);
    }
    else
    {
        rest = p;
    }

    // Only a dotted last component becomes a name and an extension: "C:\games\x.map" gives folders
    // {"games"}, name "x", ext ".map", while "games/readme" keeps "readme" as a folder and leaves
    // the name empty.
    if (HasExtension(rest))
    {
        const size_t dot = rest.rfind('.');
        m_ext = rest.substr(dot);
        rest.resize(dot);
        const size_t slash = rest.rfind('/');
        if (slash == std::string::npos)
        {
            m_name = rest;
            rest.clear();
        }
        else
        {
            m_name = rest.substr(slash + 1);
            rest.resize(slash + 1);
        }
    }
    if (!rest.empty() && rest.back() == '/')
        rest.pop_back();
    SplitFolders(rest, &m_folders);
}

void tqPathParts::SetFolders(const std::string& path)
{
    if (path.empty())
        return;
    // Drive, name and extension are left as they are; a dotted last component is dropped, and a
    // path with no folder gives the single folder ".".
    std::string f = tqFolderForm(path);
    m_folders.clear();
    if (!f.empty() && f.back() == '/')
        f.pop_back();
    SplitFolders(f, &m_folders);
}

const std::string& tqPathParts::GetFolder(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_folders.size())
        throw std::out_of_range("tqPathParts::GetFolder");
    return m_folders[static_cast<size_t>(index)];
}

std::string tqPathParts::GetFolders() const
{
    std::string out;
    for (const std::string& f : m_folders)
        out += f + "/";
    return out;
}
