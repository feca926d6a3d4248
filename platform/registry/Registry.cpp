/*
 * Keeps a registry-like tree of keys and typed values in memory, loaded once from a text file and
 * rewritten whole after every change. Each public function holds g_lock, calls Load on first use
 * and finds keys by lower-cased full path: the root as eight hex digits, then the levels joined by
 * backslashes. A function that changes anything calls Save before it returns. SetRegistryFile
 * switches the file and drops the tree, so the next call reads the new one.
 */
#include "platform/registry/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <sstream>
#include <string>

#include "platform/sys/TemporaryFile.h"
#include "platform/sys/TemporaryFileLock.h"

namespace platform
{

namespace
{

// One named value: the name keeps the spelling it was last set with, and the type is stored and
// returned as given, never interpreted.
struct Value
{
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct Key
{
    std::string path;                    // as created, "<root>\level\level"
    std::map<std::string, Value> values; // by lower-case name
};

// Guards g_file, g_loaded and g_keys; every public function holds it for its whole call, Save
// included.
std::mutex g_lock;
std::string g_file;
// Set before the file is read, so a missing or unreadable file still counts as loaded and gives an
// empty tree.
bool g_loaded = false;
std::map<std::string, Key> g_keys; // by lower-case full path

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Lower-case hex of the bytes, e.g. "ab" gives "6162"; empty input gives "-" so that no field of a
// line is ever empty and the line still splits into all its words.
std::string Hex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    const uint8_t* p = static_cast<const uint8_t*>(data);
    std::string out;
    out.reserve(size * 2 + 1);
    for (size_t i = 0; i < size; ++i)
    {
        out.push_back(digits[p[i] >> 4]);
        out.push_back(digits[p[i] & 15]);
    }
    return out.empty() ? "-" : out;
}

// Accepts only the lower-case digits Hex writes; "-" gives no bytes, and an odd length or any
// other character fails.
bool Unhex(const std::string& text, std::vector<uint8_t>* out)
{
    out->clear();
    if (text == "-")
        return true;
    if (text.size() % 2)
        return false;
    auto v = [](char c) -> int
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (size_t i = 0; i < text.size(); i += 2)
    {
        int hi = v(text[i]), lo = v(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out->push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

std::string UnhexText(const std::string& text, bool* ok)
{
    std::vector<uint8_t> bytes;
    *ok = Unhex(text, &bytes);
    return std::string(bytes.begin(), bytes.end());
}

// XDG_DATA_HOME counts only when it is absolute; otherwise HOME's .local/share is used, and /tmp
// when HOME is unset or empty.
std::string DefaultFile()
{
    std::string base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.local/share";
    else
        base = "/tmp";
    return base + "/GameClient/registry.dat";
}

std::string FilePath()
{
    return g_file.empty() ? DefaultFile() : g_file;
}

// Normalises a key path: "\" and "/" as separators, no empty levels.
std::string CleanPath(const std::string& path)
{
    // Reading one step past the end as a separator flushes the last level; e.g. "/a//b\" gives
    // "a\b".
    std::string out, level;
    for (size_t i = 0; i <= path.size(); ++i)
    {
        char c = i < path.size() ? path[i] : '\\';
        if (c == '\\' || c == '/')
        {
            if (!level.empty())
                out += (out.empty() ? "" : "\\") + level;
            level.clear();
        }
        else
        {
            level.push_back(c);
        }
    }
    return out;
}

// E.g. root 2 and "Soft/Game" give "00000002\Soft\Game"; an empty or separator-only path names the
// bare root.
std::string FullPath(RegRoot root, const std::string& path)
{
    char buf[16];
    std::snprintf(buf, sizeof(buf), "%08X", static_cast<uint32_t>(root));
    std::string clean = CleanPath(path);
    return clean.empty() ? std::string(buf) : std::string(buf) + "\\" + clean;
}

void Load()
{
    if (g_loaded)
        return;
    g_loaded = true;
    g_keys.clear();
    // The "e" asks glibc for close-on-exec; when the file cannot be opened, the tree stays empty.
    std::FILE* f = std::fopen(FilePath().c_str(), "rbe");
    if (!f)
        return;
    std::string all;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
        all.append(buf, n);
    std::fclose(f);
    // Lines "K <path>" and "V <path> <name> <type> <data>", every text in hex; bad lines are skipped.
    std::istringstream in(all);
    std::string line;
    while (std::getline(in, line))
    {
        std::istringstream ls(line);
        std::string tag, path, name, data;
        uint32_t type = 0;
        // Fields are read as blank-separated words, which is why every text is hex: names and
        // paths with blanks still parse.
        ls >> tag >> path;
        bool ok = true;
        std::string p = UnhexText(path, &ok);
        if (!ok || p.empty())
            continue;
        if (tag == "K")
        {
            // A K line only names a key; a V line creates its key too when no K line came first.
            g_keys[Lower(p)].path = p;
        }
        else if (tag == "V")
        {
            ls >> name >> type >> data;
            Value v;
            v.name = UnhexText(name, &ok);
            if (!ok || !Unhex(data, &v.data))
                continue;
            v.type = type;
            Key& k = g_keys[Lower(p)];
            if (k.path.empty())
                k.path = p;
            k.values[Lower(v.name)] = v;
        }
    }
}

bool Save()
{
    std::string path = FilePath();
    size_t slash = path.rfind('/');
    if (slash != std::string::npos)
    {
        // Create the folder levels (owner-only).
        std::string dir = path.substr(0, slash);
        // mkdir is tried on every prefix in turn; its failures, such as a level that already
        // exists, are not checked, and a folder that is still missing makes the temporary's
        // creation fail below.
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/')
                ::mkdir(dir.substr(0, i).c_str(), 0700);
    }
    std::string text;
    // g_keys is ordered by lower-case path, so a parent's K line comes before its children's and
    // the file's order is the same on every save.
    for (const auto& [lower, key] : g_keys)
    {
        const std::string keyPath = Hex(key.path.data(), key.path.size());
        text += "K " + keyPath + "\n";
        for (const auto& [lname, v] : key.values)
            text += "V " + keyPath + " " + Hex(v.name.data(), v.name.size()) + " " + std::to_string(v.type) +
                    " " + Hex(v.data.data(), v.data.size()) + "\n";
    }
    // A temporary of this save's own (another process may save at the same moment), owner-only
    // as the file is, flushed to the disk before it takes the file's place. The folder is shared
    // by the clients of every installation: the lock, held while the temporary lives, tells
    // another's start that it is not a leftover. A client stopped in the middle of its save (a
    // debugger, SIGSTOP) holds the saves of the others until it goes on.
    const TemporaryFileLock lock(path, true);
    // Without the lock nothing is written: the change stays in memory only and the caller gets
    // false.
    if (!lock.Held())
        return false;
    std::string tmp;
    int fd = -1;
    if (platform::CreateTemporaryBeside(path, 0600, &tmp, &fd) != 0)
        return false;
    bool ok = platform::WriteWhole(fd, text) == 0;
    // fchmod sets 0600 whatever the umask left; fsync puts the bytes on the disk before the rename
    // makes them the file.
    ok = ok && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    // close runs even after a failed step, so the descriptor is always released, and its own error
    // counts too.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0)
    {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

Key* Find(RegRoot root, const std::string& path)
{
    auto it = g_keys.find(Lower(FullPath(root, path)));
    return it == g_keys.end() ? nullptr : &it->second;
}

// True when lower is the parent, one backslash and one more level with no further backslash; e.g.
// for parent "r\a", "r\a\b" is a child, but "r\a\b\c" and "r\ab" are not.
bool IsDirectChild(const std::string& parentLower, const std::string& lower)
{
    if (lower.size() <= parentLower.size() + 1 || lower.compare(0, parentLower.size(), parentLower) != 0 ||
        lower[parentLower.size()] != '\\')
        return false;
    return lower.find('\\', parentLower.size() + 1) == std::string::npos;
}

} // namespace

void SetRegistryFile(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_file = path;
    g_loaded = false;
    g_keys.clear();
}

std::string RegistryFile()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return FilePath();
}

int RemoveRegistryLeftovers()
{
    std::lock_guard<std::mutex> lock(g_lock);
    const std::string path = FilePath();
    // Busy: a save runs, in this or another client; what it leaves is for a later start.
    const TemporaryFileLock temporaries(path, false);
    // The number of temporaries removed, or 0 when the lock is not held.
    return temporaries.Held() ? RemoveLeftoverTemporaries(path) : 0;
}

bool RegCreateKey(RegRoot root, const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    std::string full = FullPath(root, path);
    // A path that cleans to nothing names only the root, which is never stored as a key, so it is
    // refused.
    if (CleanPath(path).empty())
        return false;
    bool changed = false;
    // Walks every backslash prefix, so each missing ancestor is created as well; e.g. "a\b" under
    // root R adds "R\a", then "R\a\b".
    for (size_t i = 0; i <= full.size(); ++i)
    {
        if (i == full.size() || full[i] == '\\')
        {
            std::string part = full.substr(0, i);
            if (part.find('\\') == std::string::npos)
                continue; // the root itself
            Key& k = g_keys[Lower(part)];
            if (k.path.empty())
            {
                k.path = part;
                changed = true;
            }
        }
    }
    // Saves only when a level was added; a key that already exists is success without a write.
    return !changed || Save();
}

bool RegKeyExists(RegRoot root, const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    return Find(root, path) != nullptr;
}

bool RegDeleteKey(RegRoot root, const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    std::string lower = Lower(FullPath(root, path));
    auto it = g_keys.find(lower);
    if (it == g_keys.end())
        return false;
    // A key with subkeys is kept; a key without them is erased together with its values.
    for (const auto& [other, key] : g_keys)
        if (IsDirectChild(lower, other))
            return false;
    g_keys.erase(it);
    return Save();
}

bool RegSubKeys(RegRoot root, const std::string& path, std::vector<std::string>* names)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    std::string lower = Lower(FullPath(root, path));
    if (!names || g_keys.find(lower) == g_keys.end())
        return false;
    for (const auto& [other, key] : g_keys)
        if (IsDirectChild(lower, other))
            names->push_back(key.path.substr(key.path.rfind('\\') + 1));
    return true;
}

bool RegValueNames(RegRoot root, const std::string& path, std::vector<std::string>* names)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    Key* k = Find(root, path);
    if (!k || !names)
        return false;
    // Names come in the order of their lower-case forms, each with its stored spelling.
    for (const auto& [lname, v] : k->values)
        names->push_back(v.name);
    return true;
}

bool RegQueryValue(RegRoot root, const std::string& path, const std::string& name, uint32_t* type,
                   std::vector<uint8_t>* data)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    Key* k = Find(root, path);
    if (!k)
        return false;
    auto it = k->values.find(Lower(name));
    if (it == k->values.end())
        return false;
    if (type)
        *type = it->second.type;
    if (data)
        *data = it->second.data;
    return true;
}

bool RegSetValue(RegRoot root, const std::string& path, const std::string& name, uint32_t type,
                 const void* data, uint32_t size)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    Key* k = Find(root, path);
    // Null data is accepted only with size 0, which stores an empty value.
    if (!k || (size && !data))
        return false;
    // Names match without case: an existing value is replaced and takes this spelling of the name.
    Value& v = k->values[Lower(name)];
    v.name = name;
    v.type = type;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    v.data.assign(p, p + size);
    return Save();
}

bool RegDeleteValue(RegRoot root, const std::string& path, const std::string& name)
{
    std::lock_guard<std::mutex> lock(g_lock);
    Load();
    Key* k = Find(root, path);
    // erase returns how many were removed; 0 means the value was not there, and nothing is saved.
    if (!k || k->values.erase(Lower(name)) == 0)
        return false;
    return Save();
}

} // namespace platform
