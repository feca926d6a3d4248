/*
 * Resolves an INI file's path once in Open and keeps a current section, then forwards every read
 * and write to the platform profile functions with that path and section. The overloads that take
 * a section first switch the current section through UseSection, so later calls without a section
 * keep using it.
 */
#include "corelibs/tqcommon/tqIniFile.h"

#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqString.h"
#include "corelibs/tqcommon/tqSystem.h"
#include "platform/profile/Profile.h"

namespace
{
// Buffer size handed to the profile string read.
constexpr size_t kStringBuffer = 1024;
}

bool tqIniFile::Open(const std::string& fileName)
{
    std::string name;
    const std::string folder = tqSplitFolder(fileName, &name);
    if (!folder.empty())
    {
        // A name with any folder part is used exactly as given, relative or absolute, with no
        // search.
        m_path = fileName;
    }
    else
    {
        m_path = tqGetCurrentDirectory() + fileName;
        if (!tqFileExists(m_path))
        {
            // Beside the executable only when it is there; a file found nowhere keeps the
            // working-folder path, where a later write creates it.
            const std::string exe = tqSystem::GetCurrentModuleFileName();
            if (!exe.empty() && tqFileExists(tqSplitFolder(exe) + fileName))
                m_path = tqSplitFolder(exe) + fileName;
        }
    }
    // The result only says whether the resolved file exists. m_path is kept either way, so a later
    // write can still create the file.
    return tqFileExists(m_path);
}

void tqIniFile::UseSection(const std::string& section)
{
    // An empty section keeps the current one, so passing "" reuses the last section named.
    if (!section.empty())
        m_section = section;
}

bool tqIniFile::GetBool(const std::string& key, bool defaultValue)
{
    // Booleans are stored as the integers 1 and 0, and any nonzero value reads as true.
    return platform::profile::GetInt(m_section, key, defaultValue ? 1 : 0, m_path) != 0;
}

int tqIniFile::GetInt(const std::string& key, int defaultValue)
{
    return platform::profile::GetInt(m_section, key, defaultValue, m_path);
}

std::string tqIniFile::GetString(const std::string& key, const std::string& defaultValue)
{
    return platform::profile::GetString(m_section, key, defaultValue, m_path, kStringBuffer);
}

bool tqIniFile::GetBool(const std::string& key, bool& value, const std::string& section)
{
    UseSection(section);
    // The incoming value serves as the default and is replaced by the read result. The call
    // returns true whether or not the key exists.
    value = GetBool(key, value);
    return true;
}

bool tqIniFile::GetInt(const std::string& key, int& value, const std::string& section)
{
    UseSection(section);
    value = GetInt(key, value);
    return true;
}

bool tqIniFile::GetString(const std::string& key, std::string& value, const std::string& section)
{
    UseSection(section);
    value = GetString(key, value);
    return true;
}

bool tqIniFile::SetInt(const std::string& key, int value, const std::string& section)
{
    UseSection(section);
    // Integers are written as decimal text, for example -5 as "-5".
    return platform::profile::WriteString(m_section.c_str(), key.c_str(), tqFormatString("%d", value).c_str(),
                                          m_path);
}

bool tqIniFile::SetString(const std::string& key, const std::string& value, const std::string& section)
{
    UseSection(section);
    return platform::profile::WriteString(m_section.c_str(), key.c_str(), value.c_str(), m_path);
}
