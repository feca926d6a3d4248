#include "platform/profile/Profile.h"

#include "platform/profile/ProfileFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform::profile
{
namespace
{

std::string Slashed(const std::string& path)
{
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

void SplitLines(const std::string& data, std::vector<std::string>* lines)
{
    size_t start = 0;
    while (start < data.size())
    {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        std::string line = data.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(line);
        start = end + 1;
    }
}

// The lines of the file; false when it cannot be read (a missing file too).
bool ReadLines(const std::string& path, std::vector<std::string>* lines)
{
    ProfileFile file;
    if (ReadProfileFile(Slashed(path), &file) != 0)
        return false;
    SplitLines(file.data, lines);
    return true;
}

// "[name]" lines: the trimmed text between "[" and "]" (or the end of the line).
bool SectionName(const std::string& line, std::string* name)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] != '[')
        return false;
    const size_t close = t.find(']');
    *name = Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// "key=value" lines. A line without "=" is a key without value; comment lines give false.
bool KeyLine(const std::string& line, std::string* key, std::string* value, bool* hasValue)
{
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';')
        return false;
    const size_t eq = t.find('=');
    if (eq == std::string::npos)
    {
        *key = t;
        value->clear();
        *hasValue = false;
        return true;
    }
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    *hasValue = true;
    return true;
}

// Finds the key in the section; false when either is missing or the key has no "=".
bool LookupLines(const std::string& section, const std::string& key, const std::vector<std::string>& lines,
                 std::string* value)
{
    const std::string wantSection = Trim(section);
    const std::string wantKey = Trim(key);
    bool inSection = wantSection.empty(); // keys before the first header form the unnamed section
    for (const std::string& line : lines)
    {
        std::string name;
        if (SectionName(line, &name))
        {
            inSection = EqualNoCase(name, wantSection);
            continue;
        }
        if (!inSection)
            continue;
        std::string k, v;
        bool hasValue = false;
        if (KeyLine(line, &k, &v, &hasValue) && EqualNoCase(k, wantKey))
        {
            if (!hasValue)
                return false;
            if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
                v = v.substr(1, v.size() - 2);
            *value = v;
            return true;
        }
    }
    return false;
}

bool Lookup(const std::string& section, const std::string& key, const std::string& path, std::string* value)
{
    std::vector<std::string> lines;
    return ReadLines(path, &lines) && LookupLines(section, key, lines, value);
}

bool LookupText(const std::string& section, const std::string& key, const std::string& text,
                std::string* value)
{
    std::vector<std::string> lines;
    const size_t markSize = std::string(kUtf8ByteOrderMark).size();
    SplitLines(text.compare(0, markSize, kUtf8ByteOrderMark) == 0 ? text.substr(markSize) : text, &lines);
    return LookupLines(section, key, lines, value);
}

std::string Bounded(std::string value, size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    if (value.size() > bufferSize - 1)
        value.resize(bufferSize - 1);
    return value;
}

int WriteLines(const ProfileFile& file, const std::vector<std::string>& lines)
{
    std::string data;
    for (const std::string& line : lines)
        data += line + "\r\n";
    return ReplaceProfileFile(file, data);
}

// The key written, changed or removed, or the section removed, in the file's lines. False when
// the edit leaves the lines as they were: a key or section to remove that is not there.
bool ApplyEdit(std::vector<std::string>* linesIn, const char* section, const char* key, const char* value)
{
    std::vector<std::string>& lines = *linesIn;
    const std::string wantSection = Trim(section);

    // Locate the section: header index and the index one past its last line.
    size_t header = lines.size();
    size_t end = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
    {
        std::string name;
        if (!SectionName(lines[i], &name))
            continue;
        if (header == lines.size())
        {
            if (EqualNoCase(name, wantSection))
                header = i;
        }
        else
        {
            end = i;
            break;
        }
    }

    if (key == nullptr)
    {
        if (header == lines.size())
            return false;
        lines.erase(lines.begin() + static_cast<long>(header), lines.begin() + static_cast<long>(end));
        return true;
    }

    const std::string wantKey = Trim(key);
    if (header == lines.size())
    {
        if (value == nullptr)
            return false;
        lines.push_back("[" + wantSection + "]");
        lines.push_back(wantKey + "=" + value);
        return true;
    }

    size_t lastContent = header;
    for (size_t i = header + 1; i < end; ++i)
    {
        std::string k, v;
        bool hasValue = false;
        if (!Trim(lines[i]).empty())
            lastContent = i;
        if (KeyLine(lines[i], &k, &v, &hasValue) && EqualNoCase(k, wantKey))
        {
            if (value == nullptr)
                lines.erase(lines.begin() + static_cast<long>(i));
            else
                lines[i] = k + "=" + value;
            return true;
        }
    }
    if (value == nullptr)
        return false;
    lines.insert(lines.begin() + static_cast<long>(lastContent + 1), wantKey + "=" + value);
    return true;
}

// The edits applied in order to one reading of the file, which is then replaced once (not at all
// when no edit changed it); 0 or the errno of the failure.
int WriteEdits(const std::vector<ProfileEdit>& edits, const std::string& path)
{
    if (path.empty())
        return EINVAL;
    for (const ProfileEdit& edit : edits)
        if (edit.section == nullptr)
            return EINVAL;
    // Read, merge and replacement as one step: another thread's change lands before or after.
    const std::unique_lock<std::mutex> lock = LockProfileFiles();
    ProfileFile file;
    // Only a missing file starts empty: one that cannot be read is the player's all the same.
    if (int error = ReadProfileFile(Slashed(path), &file); error != 0 && error != ENOENT)
        return error;
    std::vector<std::string> lines;
    SplitLines(file.data, &lines);
    bool changed = false;
    for (const ProfileEdit& edit : edits)
        changed = ApplyEdit(&lines, edit.section, edit.key, edit.value) || changed;
    return changed ? WriteLines(file, lines) : 0;
}

} // namespace

std::string GetString(const std::string& section, const std::string& key, const std::string& defaultValue,
                      const std::string& path, size_t bufferSize)
{
    if (bufferSize == 0)
        return {};
    std::string value;
    if (!Lookup(section, key, path, &value))
        value = defaultValue;
    return Bounded(std::move(value), bufferSize);
}

std::string GetStringFromText(const std::string& section, const std::string& key,
                              const std::string& defaultValue, const std::string& text, size_t bufferSize)
{
    std::string value;
    if (!LookupText(section, key, text, &value))
        value = defaultValue;
    return Bounded(std::move(value), bufferSize);
}

namespace
{

int ParseIntValue(const std::string& value)
{
    // Leading blanks, a sign, then decimal digits or "0x" and hexadecimal digits.
    const char* p = value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        base = 16;
        p += 2;
    }
    uint32_t result = 0;
    for (;; ++p)
    {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        result =
            result * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit); // wraps like a 32-bit value
    }
    if (negative)
        result = 0u - result;
    return static_cast<int>(result);
}

} // namespace

int GetInt(const std::string& section, const std::string& key, int defaultValue, const std::string& path)
{
    std::string value;
    if (!Lookup(section, key, path, &value) || value.empty())
        return defaultValue;
    return ParseIntValue(value);
}

int GetIntFromText(const std::string& section, const std::string& key, int defaultValue,
                   const std::string& text)
{
    std::string value;
    if (!LookupText(section, key, text, &value) || value.empty())
        return defaultValue;
    return ParseIntValue(value);
}

bool WriteString(const char* section, const char* key, const char* value, const std::string& path, int* error)
{
    return WriteStrings({{section, key, value}}, path, error);
}

bool WriteStrings(const std::vector<ProfileEdit>& edits, const std::string& path, int* error)
{
    const int failure = WriteEdits(edits, path);
    if (error)
        *error = failure;
    return failure == 0;
}

} // namespace platform::profile
