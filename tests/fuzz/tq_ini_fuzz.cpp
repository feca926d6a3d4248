// INI files through tqIniFile and the profile functions: the input is the file. Its own section
// and key names (taken from the lines that look like them) are read back in every form, then a
// key is written into the file and read again, and last many edits (set, remove a key, remove a
// section) go into it at once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqIniFile.h"
#include "platform/profile/Profile.h"
#include "tests/fuzz/FuzzKit.h"

namespace
{

// Section names and key names the file seems to hold, at most a few of each.
void Names(const std::string& text, std::vector<std::string>& sections, std::vector<std::string>& keys)
{
    size_t at = 0;
    while (at < text.size() && sections.size() + keys.size() < 10)
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.size() >= 2 && line[0] == '[')
        {
            const size_t close = line.find(']');
            sections.push_back(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
        }
        else if (const size_t eq = line.find('='); eq != std::string::npos)
        {
            keys.push_back(line.substr(0, eq));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 13)
        return 0;
    const std::string path = fuzzkit::Scratch().File("fuzz.ini");
    fuzzkit::WriteFile(path, data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> sections{"", "Setting"}, keys{"", "key"};
    Names(text, sections, keys);

    tqIniFile ini;
    if (!ini.Open(path))
        fuzzkit::Fail("an existing file does not open");
    for (const std::string& section : sections)
        for (const std::string& key : keys)
        {
            bool b = false;
            int i = 0;
            std::string s;
            ini.GetBool(key, b, section);
            ini.GetInt(key, i, section);
            ini.GetString(key, s, section);
        }
    ini.SetString(keys.back(), "value", sections.back());
    std::string back;
    ini.GetString(keys.back(), back, sections.back());
    ini.SetInt("fuzz", 7, "Fuzz");
    int seven = 0;
    ini.GetInt("fuzz", seven, "Fuzz");

    std::vector<platform::profile::ProfileEdit> edits;
    for (size_t i = 0; i < sections.size() && i < keys.size(); ++i)
    {
        edits.push_back({sections[i].c_str(), keys[i].c_str(), "v"});
        edits.push_back({sections[i].c_str(), keys[keys.size() - 1 - i].c_str(), nullptr});
    }
    edits.push_back({sections.back().c_str(), nullptr, nullptr});
    if (!platform::profile::WriteStrings(edits, path))
        fuzzkit::Fail("a file just written takes no edits");
    return 0;
}
