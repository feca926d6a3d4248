/*
 * Gives file and folder operations that accept either slash, plus a directory search in the manner
 * of findfirst/findnext. FindFirst reads the whole folder at once, keeps the entries whose names
 * match a case-insensitive "*"/"?" pattern, sorts them and hands back a pointer to that list as
 * the handle. FindNext walks the list by index and FindClose frees it, so a search sees the folder
 * as it was at FindFirst.
 */
#include "platform/sys/FileSystem.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform
{
namespace
{

std::string Slashed(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Case-insensitive glob with "*" and "?".
bool Glob(const char* name, const char* pattern)
{
    // Remembers the last "*" and the name position it started at, so that on a mismatch the star
    // can absorb one more character and matching retries from there.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name)
    {
        const unsigned char n = static_cast<unsigned char>(*name);
        const unsigned char p = static_cast<unsigned char>(*pattern);
        if (p == '*')
        {
            starPattern = ++pattern;
            starName = name;
        }
        else if (p == '?' || (p && std::tolower(p) == std::tolower(n)))
        {
            ++pattern;
            ++name;
        }
        else if (starPattern)
        {
            pattern = starPattern;
            // Backtracking example: name "a.b.txt" with pattern "*.txt" first tries ".b.txt" after
            // the star, fails at "b", and retries with the star covering one more character each
            // time until ".txt" lines up.
            name = ++starName;
        }
        else
        {
            return false;
        }
    }
    // Stars left over at the end match the empty rest of the name, so "abc" matches "abc*".
    while (*pattern == '*')
        ++pattern;
    return *pattern == 0;
}

// The matched entries and the index of the one FindNext returns next.
struct FindState
{
    std::vector<FindData> entries;
    size_t next = 0;
};

bool FillEntry(const std::string& folder, const std::string& name, FindData* out)
{
    const std::string full = folder + "/" + name;
    struct stat st
    {
    };
    // stat follows symbolic links; lstat is the fallback, so a link whose target is gone still
    // appears, described as the link itself.
    if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0)
        return false;
    FindData d;
    if (S_ISDIR(st.st_mode))
        d.attrib |= kAttrDirectory;
    if ((st.st_mode & S_IWUSR) == 0)
        d.attrib |= kAttrReadOnly;
    // Names starting with a dot count as hidden, apart from "." (size 1) and "..".
    if (name.size() > 1 && name[0] == '.' && name != "..")
        d.attrib |= kAttrHidden;
    // st_ctime is the last status change, not a creation time.
    d.timeCreate = static_cast<int64_t>(st.st_ctime);
    d.timeAccess = static_cast<int64_t>(st.st_atime);
    d.timeWrite = static_cast<int64_t>(st.st_mtime);
    // Sizes are cut to 32 bits, and folders report 0.
    d.size = S_ISDIR(st.st_mode) ? 0u : static_cast<uint32_t>(st.st_size);
    // Long names are truncated to the field and always end with a terminator.
    std::strncpy(d.name, name.c_str(), sizeof(d.name) - 1);
    d.name[sizeof(d.name) - 1] = 0;
    *out = d;
    return true;
}

std::string Upper(const std::string& s)
{
    std::string u = s;
    for (char& c : u)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

} // namespace

bool MatchNamePattern(const std::string& name, const std::string& pattern)
{
    // These two are accepted outright because Glob on "*.*" alone would demand a dot in the name.
    if (pattern == "*" || pattern == "*.*")
        return true;
    if (Glob(name.c_str(), pattern.c_str()))
        return true;
    // A trailing ".*" also matches a name without any extension ("readme.*" finds "readme").
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 &&
        name.find('.') == std::string::npos)
        return Glob(name.c_str(), pattern.substr(0, pattern.size() - 2).c_str());
    return false;
}

bool Stat(const std::string& path, FileStat* out)
{
    if (path.empty())
        return false;
    // As the run-time library does, a trailing separator after a name makes the path not found.
    const bool allSeparators = std::all_of(path.begin(), path.end(), IsSeparator);
    // "/" and "//" pass, while "dir/" fails before stat is ever called.
    if (IsSeparator(path.back()) && !allSeparators)
        return false;
    struct stat st
    {
    };
    if (stat(Slashed(path).c_str(), &st) != 0)
        return false;
    // out may be null when only the path's existence is wanted.
    if (out)
    {
        out->isDirectory = S_ISDIR(st.st_mode);
        out->size = static_cast<uint64_t>(st.st_size);
        out->accessTime = static_cast<int64_t>(st.st_atime);
        out->writeTime = static_cast<int64_t>(st.st_mtime);
        out->changeTime = static_cast<int64_t>(st.st_ctime);
    }
    return true;
}

bool MakeDir(const std::string& path)
{
    // Fails when the folder already exists or its parent is missing; the mode is reduced by the
    // umask.
    return !path.empty() && mkdir(Slashed(path).c_str(), 0777) == 0;
}

bool RemoveDir(const std::string& path)
{
    return !path.empty() && rmdir(Slashed(path).c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    const std::string p = Slashed(path);
    struct stat st
    {
    };
    // lstat is used so that a symbolic link is removed itself, even one pointing at a folder,
    // while a real folder is refused.
    if (p.empty() || lstat(p.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
        return false;
    return unlink(p.c_str()) == 0;
}

bool CopyFile(const std::string& source, const std::string& destination)
{
    const std::string src = Slashed(source);
    const std::string dst = Slashed(destination);
    const int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat st
    {
    };
    // Only regular files are copied; a folder or device as source fails before the destination is
    // touched.
    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(in);
        return false;
    }
    // An existing destination is truncated, so a copy that fails later leaves it partly written.
    const int out = open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0)
    {
        close(in);
        return false;
    }
    bool ok = true;
    char buf[65536];
    for (;;)
    {
        const ssize_t n = read(in, buf, sizeof(buf));
        if (n == 0)
            break;
        if (n < 0)
        {
            ok = false;
            break;
        }
        ssize_t done = 0;
        while (done < n)
        {
            // write may take fewer bytes than asked, so the remainder is retried; a return of 0 is
            // taken as failure so the loop cannot spin.
            const ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w <= 0)
            {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok)
            break;
    }
    // An error reported by close on the destination also counts as a failed copy.
    if (close(out) != 0)
        ok = false;
    close(in);
    return ok;
}

FindHandle FindFirst(const std::string& pattern, FindData* out)
{
    const std::string p = Slashed(pattern);
    const size_t slash = p.rfind('/');
    std::string folder;
    if (slash == std::string::npos)
        folder.assign(1, '.');
    else if (slash == 0)
        folder.assign(1, '/');
    else
        folder = p.substr(0, slash);
    const std::string namePattern = slash == std::string::npos ? p : p.substr(slash + 1);
    // A pattern that ends in a separator names no files and fails.
    if (namePattern.empty())
        return kInvalidFind;

    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return kInvalidFind;
    auto* state = new FindState;
    const bool root = folder == "/";
    while (const dirent* e = readdir(dir))
    {
        const std::string name = e->d_name;
        if (root && (name == "." || name == ".."))
            continue; // a root folder has no dot entries
        if (!MatchNamePattern(name, namePattern))
            continue;
        FindData d;
        // Entries that vanish between readdir and stat are skipped without failing the search.
        if (FillEntry(folder, name, &d))
            state->entries.push_back(d);
    }
    closedir(dir);
    // A stable order: "." and ".." first, then by upper-cased name.
    std::sort(state->entries.begin(), state->entries.end(),
              [](const FindData& a, const FindData& b)
              {
                  const std::string na = a.name, nb = b.name;
                  const int ra = na == "." ? 0 : na == ".." ? 1 : 2;
                  const int rb = nb == "." ? 0 : nb == ".." ? 1 : 2;
                  if (ra != rb)
                      return ra < rb;
                  const std::string ua = Upper(na), ub = Upper(nb);
                  // Names equal when upper-cased fall back to a byte comparison, so "README" sorts
                  // before "readme" every time.
                  return ua != ub ? ua < ub : na < nb;
              });
    // No match means no handle at all, so nothing has to be closed.
    if (state->entries.empty())
    {
        delete state;
        return kInvalidFind;
    }
    if (out)
        *out = state->entries[0];
    // Entry 0 has already been given out, so FindNext starts at 1.
    state->next = 1;
    // The handle is the FindState pointer itself and stays allocated until FindClose.
    return reinterpret_cast<FindHandle>(state);
}

int FindNext(FindHandle handle, FindData* out)
{
    if (handle == kInvalidFind || handle == 0)
        return -1;
    auto* state = reinterpret_cast<FindState*>(handle);
    // Past the end it keeps returning -1 and never advances.
    if (state->next >= state->entries.size())
        return -1;
    if (out)
        *out = state->entries[state->next];
    ++state->next;
    return 0;
}

int FindClose(FindHandle handle)
{
    if (handle == kInvalidFind || handle == 0)
        return -1;
    // The handle is invalid from here and must not be passed to FindNext or FindClose again.
    delete reinterpret_cast<FindState*>(handle);
    return 0;
}

} // namespace platform
