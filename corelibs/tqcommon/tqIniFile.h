#pragma once

#include <string>

// One INI file read and written through the profile functions, with a current section. Open
// looks for a bare file name in the working folder first, then beside the executable.
class tqIniFile
{
public:
    tqIniFile() = default;

    bool Open(const std::string& fileName);

    bool GetBool(const std::string& key, bool defaultValue);
    int GetInt(const std::string& key, int defaultValue);
    std::string GetString(const std::string& key, const std::string& defaultValue);

    bool GetBool(const std::string& key, bool& value, const std::string& section);
    bool GetInt(const std::string& key, int& value, const std::string& section);
    bool GetString(const std::string& key, std::string& value, const std::string& section);

    bool SetInt(const std::string& key, int value, const std::string& section);
    bool SetString(const std::string& key, const std::string& value, const std::string& section);

    const std::string& GetPath() const { return m_path; }
    const std::string& GetSection() const { return m_section; }
    void SetSection(const std::string& section) { m_section = section; }

private:
    void UseSection(const std::string& section);

    std::string m_path;
    std::string m_section;
};
