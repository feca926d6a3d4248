#include "corelibs/tqcommon/tqCommand.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

constinit tqCommand GlobalConfig;

namespace
{

const std::string kEmpty;

std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && IsTrimmed(s[b]))
        ++b;
    while (e > b && IsTrimmed(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool IsSeparator(char c) { return c == '\t' || c == ':' || c == '='; }

std::vector<std::string> SplitBlanks(const std::string& s)
{
    std::vector<std::string> out;
    size_t i = 0;
    while (i < s.size())
    {
        while (i < s.size() && s[i] == ' ')
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ')
            ++j;
        if (j > i)
        {
            std::string piece = Trim(s.substr(i, j - i));
            if (!piece.empty())
                out.push_back(piece);
        }
        i = j;
    }
    return out;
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

float tqCommand::tqSection::tqProxy::AsFloat() const
{
    return std::strtof(m_value->c_str(), nullptr);
}

std::string tqCommand::tqSection::tqProxy::AsString() const { return *m_value; }

void tqCommand::tqSection::tqProxy::SetString(const std::string& value) { *m_value = value; }

void tqCommand::tqSection::tqProxy::SetBool(bool value) { *m_value = value ? "true" : "false"; }

void tqCommand::tqSection::tqProxy::SetInt(int value) { *m_value = std::to_string(value); }

void tqCommand::tqSection::tqProxy::SetFloat(float value)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%f", static_cast<double>(value));
    *m_value = buf;
}

tqCommand::tqSection::tqProxy tqCommand::tqSection::Key(const std::string& name)
{
    return tqProxy(&(*m_keys)[Lower(name)]);
}

// --- tqCommand --------------------------------------------------------------------------------

tqCommand::~tqCommand() { Clear(); }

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

void tqCommand::Clear()
{
    if (m_sections)
        m_sections->clear();
    m_loaded = false;
}

bool tqCommand::Load(const char* data, int size, bool owned)
{
    SectionMap& map = Map();
    std::string current;
    size_t n = (data && size > 0) ? static_cast<size_t>(size) : 0;
    size_t pos = 0;
    while (pos < n)
    {
        size_t end = pos;
        while (end < n && data[end] != '\n' && data[end] != '\0')
            ++end;
        std::string line(data + pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        pos = end < n ? end + 1 : n;

        if (line.empty())
            continue;
        char first = line[0];
        if (first == '#' || first == ';' || first == '@')
            continue;
        if (first == '[' && line.back() == ']' && line.size() >= 2)
        {
            current = Lower(line.substr(1, line.size() - 2));
            map[current];
            continue;
        }
        std::string key, value;
        bool ok = false;
        ParseKeyLine(line, key, value, ok);
        if (ok)
            map[current][Lower(key)] = value;
    }
    if (owned)
        delete[] data;
    m_loaded = true;
    return true;
}

bool tqCommand::LoadFile(const std::string& path)
{
    // Replaced by the whole-file utilities once they exist.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::string bytes;
    char buf[4096];
    size_t k;
    while ((k = std::fread(buf, 1, sizeof(buf), f)) > 0)
        bytes.append(buf, k);
    std::fclose(f);
    return Load(bytes.data(), static_cast<int>(bytes.size()), false);
}

bool tqCommand::Save(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return true;
    std::fprintf(f, "# %s\r\r\n\r\r\n", path.c_str());
    for (const auto& [name, keys] : Sections())
    {
        std::fputs("\r\r\n", f);
        if (!name.empty())
            std::fprintf(f, "[%s]\r\r\n", name.c_str());
        for (const auto& [k, v] : keys)
            std::fprintf(f, "%s=%s\r\r\n", k.c_str(), v.c_str());
    }
    std::fclose(f);
    return true;
}

bool tqCommand::SaveCompressed(const std::string& path) { return Save(path) && false; }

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

std::string tqCommand::GetString(const std::string& section, const std::string& key,
                                 const std::string& def)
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

bool tqCommand::ParseCommandLine(const std::string& text)
{
    std::string line = Trim(text);
    if (line.empty())
        return false;
    for (const std::string& piece : SplitBlanks(line))
    {
        size_t eq = piece.find('=');
        std::string key = piece.substr(0, eq);
        std::string value;
        if (eq != std::string::npos)
        {
            size_t v = eq;
            while (v < piece.size() && piece[v] == '=')
                ++v;
            value = piece.substr(v);
        }
        if (value.empty())
            value = "true";
        Set("commandline", Trim(key), Trim(value));
    }
    return true;
}

std::string tqCommand::MakeCommandLine(const std::string& excluded)
{
    std::vector<std::string> skip = SplitBlanks(Lower(excluded));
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
