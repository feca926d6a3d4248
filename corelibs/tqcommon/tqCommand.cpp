/*
 * Stores settings as lowercase section and key names mapped to text values, and reads them from
 * simple line-based text or from command-line tokens. tqSection and tqProxy are thin pointer
 * handles into the store's maps: Section() and Key() create entries on demand, and the proxy
 * converts values to and from bool, int and float. The map is allocated on first write, so the
 * constant-initialised GlobalConfig has nothing to construct. The typed getters store the default
 * when a key is missing, so a later Save writes it out.
 */
#include "corelibs/tqcommon/tqCommand.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

#include "corelibs/tqcommon/tqFile.h"
#include "corelibs/tqcommon/tqFileUtil.h"
#include "corelibs/tqcommon/tqString.h"
#include "platform/sysinfo/SysInfo.h"

constinit tqCommand GlobalConfig;

namespace
{

const std::string kEmpty;

// ASCII-only lowering through tqToLower. Every section and key lookup passes through it.
std::string Lower(std::string s)
{
    tqToLower(s);
    return s;
}

std::string Trim(std::string s)
{
    return tqTrim(s);
}

// Space is not a separator, so a line like "key value" has none and is ignored.
bool IsSeparator(char c)
{
    return c == '\t' || c == ':' || c == '=';
}

// One key line: key before the first separator, value after the run of separators.
void ParseKeyLine(const std::string& line, std::string& key, std::string& value, bool& ok)
{
    size_t sep = 0;
    while (sep < line.size() && !IsSeparator(line[sep]))
        ++sep;
    ok = sep < line.size();
    if (!ok)
        return;
    size_t v = sep;
    while (v < line.size() && IsSeparator(line[v]))
        ++v;
    key = Trim(line.substr(0, sep));
    value = Trim(line.substr(v));
}

} // namespace

// --- tqProxy ----------------------------------------------------------------------------------

bool tqCommand::tqSection::tqProxy::AsBool() const
{
    if (*m_value == "true" || *m_value == "TRUE")
        return true;
    return AsInt() != 0;
}

// Relies on the NUL terminator from c_str() to stop every scan. The magnitude is clamped at 2^31
// during accumulation, so "-2147483648" survives negation, while "99999999999" ends at 2147483647.
// No digits gives 0.
int tqCommand::tqSection::tqProxy::AsInt() const
{
    // Decimal digits after optional blanks and one sign; saturates instead of overflowing.
    const char* p = m_value->c_str();
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    bool neg = false;
    if (*p == '+' || *p == '-')
        neg = *p++ == '-';
    long long v = 0;
    while (*p >= '0' && *p <= '9')
    {
        v = v * 10 + (*p++ - '0');
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    if (neg)
        v = -v;
    if (v > 2147483647LL)
        v = 2147483647LL;
    return static_cast<int>(v);
}

// The sign is consumed here and reapplied at the end, because std::from_chars does not accept a
// leading '+'.
float tqCommand::tqSection::tqProxy::AsFloat() const
{
    // Only a decimal number counts (no "inf", "nan" or hexadecimal forms), read without regard to
    // the process's locale.
    const std::string& v = *m_value;
    size_t i = 0;
    while (i < v.size() &&
           (v[i] == ' ' || v[i] == '\t' || v[i] == '\n' || v[i] == '\r' || v[i] == '\v' || v[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < v.size() && (v[i] == '+' || v[i] == '-'))
        negative = v[i++] == '-';
    size_t number = i;
    size_t digits = 0;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9')
        ++i, ++digits;
    if (i < v.size() && v[i] == '.')
    {
        ++i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9')
            ++i, ++digits;
    }
    // Text such as ".", "-" or "abc" has no digits and yields 0.
    if (digits == 0)
        return 0.0f;
    // The exponent counts only when a digit follows it: "1e" and "1e+" read as 1.
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E'))
    {
        size_t e = i + 1;
        if (e < v.size() && (v[e] == '+' || v[e] == '-'))
            ++e;
        if (e < v.size() && v[e] >= '0' && v[e] <= '9')
        {
            while (e < v.size() && v[e] >= '0' && v[e] <= '9')
                ++e;
            i = e;
        }
    }
    float value = 0.0f;
    // Parses only the span that was scanned, from the first character after the sign up to i.
    auto result = std::from_chars(v.data() + number, v.data() + i, value);
    if (result.ec == std::errc::result_out_of_range)
        value = std::numeric_limits<float>::max(); // saturate rather than give an infinity
    return negative ? -value : value;
}

std::string tqCommand::tqSection::tqProxy::AsString() const
{
    return *m_value;
}

void tqCommand::tqSection::tqProxy::SetString(const std::string& value)
{
    *m_value = value;
}

void tqCommand::tqSection::tqProxy::SetBool(bool value)
{
    *m_value = value ? "true" : "false";
}

void tqCommand::tqSection::tqProxy::SetInt(int value)
{
    *m_value = std::to_string(value);
}

// "%f" keeps six decimals, so 1.5f is stored as "1.500000".
void tqCommand::tqSection::tqProxy::SetFloat(float value)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%f", static_cast<double>(value));
    *m_value = buf;
}

tqCommand::tqSection::tqProxy tqCommand::tqSection::Key(const std::string& name)
{
    // operator[] inserts the lowered key with an empty value when it is missing. The returned
    // pointer stays valid until that key or the whole store is cleared.
    return tqProxy(&(*m_keys)[Lower(name)]);
}

// --- tqCommand --------------------------------------------------------------------------------

tqCommand::~tqCommand()
{
    Clear();
}

// Lazily allocates the section map; only writers call it, so readers on an empty store allocate
// nothing.
tqCommand::SectionMap& tqCommand::Map()
{
    if (!m_sections)
        m_sections = std::make_unique<SectionMap>();
    return *m_sections;
}

const tqCommand::SectionMap& tqCommand::Sections() const
{
    static const SectionMap empty;
    return m_sections ? *m_sections : empty;
}

// Keeps the allocated map but empties it. This invalidates every outstanding handle.
void tqCommand::Clear()
{
    if (m_sections)
        m_sections->clear();
    m_loaded = false;
}

bool tqCommand::Load(const char* data, int size, bool owned)
{
    // Merges into whatever is already stored; keys that appear again overwrite earlier values.
    SectionMap& map = Map();
    // Starts as the empty section, so keys before the first header go into section "".
    std::string current;
    {
        // A null pointer or a size of zero or less gives an empty file. The buffer is used as it
        // is, not copied.
        tqMemFile text(const_cast<char*>(data), (data && size > 0) ? static_cast<uint32_t>(size) : 0, false);
        std::string line;
        while (!text.IsEOF())
        {
            text.ReadLine(line);
            // Saved files end their lines in CR CR LF: no CR belongs to a line's text.
            while (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty())
                continue;
            char first = line[0];
            if (first == '#' || first == ';' || first == '@')
                continue;
            if (first == '[' && line.size() >= 2 && line.back() == ']')
            {
                current = Lower(line.substr(1, line.size() - 2));
                // Creates the section even when no keys follow it.
                map[current];
                continue;
            }
            std::string key, value;
            bool ok = false;
            ParseKeyLine(line, key, value, ok);
            if (ok)
                map[current][Lower(key)] = value;
        }
    }
    // Freed only after the enclosing block has destroyed the memory file that reads from it.
    if (owned)
        std::free(const_cast<char*>(data));
    m_loaded = true;
    return true;
}

bool tqCommand::LoadFile(const std::string& path)
{
    uint32_t size = 0;
    char* data = tqFileUtil::LoadMaybeZipped(path, &size);
    if (!data)
        return false;
    return Load(data, static_cast<int>(size), true);
}

bool tqCommand::Save(const std::string& path)
{
    // Settings files may hold credentials: a new one is readable by its owner alone.
    tqFile file;
    if (!file.Open(path, TQ_FILE_WRITE | TQ_FILE_TEXT | TQ_FILE_OWNER_ONLY))
        return false; // nothing was written: not a success
    file.WriteLine("# " + path);
    file.WriteLine("");
    // Map order puts the empty section first, and it gets no header, so its keys come back into
    // section "" on reload.
    for (const auto& [name, keys] : Sections())
    {
        file.WriteLine("");
        if (!name.empty())
            file.WriteLine("[" + name + "]");
        for (const auto& [k, v] : keys)
            file.WriteLine(k + "=" + v);
    }
    file.Close();
    return true;
}

bool tqCommand::SaveCompressed(const std::string& path)
{
    // The zip step runs only after a successful save.
    return Save(path) && tqFileUtil::ZipFile(path);
}

bool tqCommand::HasSection(const std::string& section) const
{
    return m_sections && m_sections->count(Lower(section)) != 0;
}

bool tqCommand::HasKey(const std::string& section, const std::string& key) const
{
    if (!m_sections)
        return false;
    auto s = m_sections->find(Lower(section));
    return s != m_sections->end() && s->second.count(Lower(key)) != 0;
}

const std::string& tqCommand::GetValue(const std::string& section, const std::string& key) const
{
    if (!m_sections)
        return kEmpty;
    auto s = m_sections->find(Lower(section));
    if (s == m_sections->end())
        return kEmpty;
    auto k = s->second.find(Lower(key));
    return k == s->second.end() ? kEmpty : k->second;
}

// Presence is sampled before Key(), because Key() creates the key and would make it look present.
// A missing key gets the default stored as text, but the default itself is returned: GetFloat with
// 0.1f stores "0.100000" and returns 0.1f.
bool tqCommand::GetBool(const std::string& section, const std::string& key, bool def)
{
    bool present = HasKey(section, key);
    auto proxy = Section(section).Key(key);
    if (!present)
        proxy.SetBool(def);
    return present ? proxy.AsBool() : def;
}

int tqCommand::GetInt(const std::string& section, const std::string& key, int def)
{
    bool present = HasKey(section, key);
    auto proxy = Section(section).Key(key);
    if (!present)
        proxy.SetInt(def);
    return present ? proxy.AsInt() : def;
}

float tqCommand::GetFloat(const std::string& section, const std::string& key, float def)
{
    bool present = HasKey(section, key);
    auto proxy = Section(section).Key(key);
    if (!present)
        proxy.SetFloat(def);
    return present ? proxy.AsFloat() : def;
}

std::string tqCommand::GetString(const std::string& section, const std::string& key, const std::string& def)
{
    bool present = HasKey(section, key);
    auto proxy = Section(section).Key(key);
    if (!present)
        proxy.SetString(def);
    return present ? proxy.AsString() : def;
}

void tqCommand::Set(const std::string& section, const std::string& key, const std::string& value)
{
    Map()[Lower(section)][Lower(key)] = value;
}

tqCommand::tqSection tqCommand::Section(const std::string& name)
{
    return tqSection(&Map()[Lower(name)]);
}

// Each space-separated token becomes a lowercased key in "commandline". "level=3" stores 3, "a==b"
// stores b after the '=' run, and "verbose" or "x=" stores "true".
bool tqCommand::ParseCommandLine(const std::string& text)
{
    std::string line = text;
    if (line.empty())
    {
        // The process's own arguments after the program path.
        for (const std::string& arg : platform::ProcessArguments())
            line += (line.empty() ? "" : " ") + arg;
    }
    line = Trim(line);
    if (line.empty())
        return false;
    for (const std::string& token : tqSplit(line, " "))
    {
        size_t eq = token.find('=');
        std::string key = token.substr(0, eq);
        std::string value;
        if (eq != std::string::npos)
        {
            size_t v = eq;
            while (v < token.size() && token[v] == '=')
                ++v;
            value = token.substr(v);
        }
        // An empty token, for example from repeated spaces, is skipped before it can create a key.
        if (token.empty())
            continue;
        if (value.empty())
            value = "true";
        Set("commandline", Trim(key), Trim(value));
    }
    return true;
}

// Exclusions are lowered to match the stored keys. With {level:3, verbose:true} and excluded
// "Verbose", the result is " level=3", each pair led by a space.
std::string tqCommand::MakeCommandLine(const std::string& excluded)
{
    std::vector<std::string> skip = tqSplit(Lower(excluded), " ");
    if (!m_sections)
        return std::string();
    auto s = m_sections->find("commandline");
    if (s == m_sections->end())
        return std::string();
    std::string out;
    for (const auto& [k, v] : s->second)
    {
        bool skipped = false;
        for (const auto& x : skip)
            skipped = skipped || x == k;
        if (!skipped)
            out += " " + k + "=" + v;
    }
    return out;
}
