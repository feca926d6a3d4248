#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/registry/Registry.h"

using tqRegRoot = platform::RegRoot;
constexpr tqRegRoot TQ_HKEY_CURRENT_USER = platform::RegRoot::CurrentUser;
constexpr tqRegRoot TQ_HKEY_LOCAL_MACHINE = platform::RegRoot::LocalMachine;

// Values of one registry key below the library's root and path prefix. The full path of a key is
// the prefix followed directly by the key name (the prefix ends in "\").
class tqRegKey
{
public:
    tqRegKey() = default;
    virtual ~tqRegKey();
    tqRegKey(const tqRegKey&) = delete;
    tqRegKey& operator=(const tqRegKey&) = delete;

    // Replaces the process-wide root (HKEY_LOCAL_MACHINE) and prefix ("Software\TQ\").
    static void SetDefaultRoot(tqRegRoot root, const std::string& prefix);
    static tqRegRoot GetDefaultRoot();
    static const std::string& GetDefaultPrefix();

    bool Create(const std::string& name);
    // A missing key gives false without a report.
    bool Open(const std::string& name);
    bool Close();
    bool IsOpen() const { return m_open; }
    const std::string& GetName() const { return m_name; }

    bool GetBoolean(const std::string& valueName, bool& out);
    bool GetInteger(const std::string& valueName, int32_t& out);
    bool GetString(const std::string& valueName, std::string& out);
    // size: in the buffer's capacity, out the value's length.
    bool GetData(const std::string& valueName, void* buffer, uint32_t& size);

    bool SetBoolean(const std::string& valueName, bool value);
    bool SetInteger(const std::string& valueName, int32_t value);
    bool SetString(const std::string& valueName, const std::string& value);
    bool SetData(const std::string& valueName, const void* data, uint32_t size);

    // Deletes the named value of the open key.
    bool DeleteKey(const std::string& valueName);
    // Deletes the open key's whole tree, the key included.
    bool DeleteAllKey();

    bool GetSubKeyName(std::vector<std::string>& names);
    bool GetSubValueName(std::vector<std::string>& names);

private:
    bool CheckOpen(const char* function);
    std::string Path() const;

    bool m_open = false;
    std::string m_name;
    tqRegRoot m_root = TQ_HKEY_LOCAL_MACHINE;
    std::string m_path; // full path below the root as opened
};
