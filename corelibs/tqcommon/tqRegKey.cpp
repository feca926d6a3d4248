/*
 * Keeps registry values under a process-wide root and path prefix. Create or Open turns a name
 * into prefix + name under the current root and records that root and full path. The value
 * getters, setters and DeleteKey then work on the recorded location through the platform registry
 * calls. Every member that touches values first checks that the key is open and reports through
 * ReportErrorCode when it is not. Numbers are stored as 4-byte little-endian DWORD values, texts
 * as string values and blocks as binary values.
 */
#include "corelibs/tqcommon/tqRegKey.h"

#include <cstring>
#include <source_location>

#include "corelibs/tqcommon/tqErrorCode.h"

namespace
{

// Root taken by every later Create and Open; SetDefaultRoot replaces it. Keys already open keep
// the root they recorded.
tqRegRoot g_root = TQ_HKEY_LOCAL_MACHINE;

std::string& Prefix()
{
    // A function-local static is built on first use, so the prefix is ready even when a static
    // object in another file calls in during start-up.
    static std::string prefix = "Software\\TQ\\";
    return prefix;
}

// Reported with the file and line of the call.
void ReportRegKeyError(int error, const char* function,
                       const std::source_location& where = std::source_location::current())
{
    // The default argument is evaluated at the call, so file and line are those of the
    // ReportRegKeyError call inside the member function, not of this helper.
    ReportErrorCode(int(TQ_FACILITY_COMMON) | error, function, where.file_name(),
                    static_cast<int>(where.line()));
}

// Deletes a key and everything below it, depth first.
bool DeleteKeyTree(tqRegRoot root, const std::string& path)
{
    // Subkeys go first so the key is empty when RegDeleteKey runs. The first failure stops the
    // walk, and keys already removed stay removed.
    std::vector<std::string> subs;
    if (!platform::RegSubKeys(root, path, &subs))
        return false;
    for (const std::string& s : subs)
        if (!DeleteKeyTree(root, path + "\\" + s))
            return false;
    return platform::RegDeleteKey(root, path);
}

} // namespace

tqRegKey::~tqRegKey()
{
    // Close only clears the recorded state.
    Close();
}

void tqRegKey::SetDefaultRoot(tqRegRoot root, const std::string& prefix)
{
    g_root = root;
    Prefix() = prefix;
}

tqRegRoot tqRegKey::GetDefaultRoot()
{
    return g_root;
}

const std::string& tqRegKey::GetDefaultPrefix()
{
    return Prefix();
}

std::string tqRegKey::Path() const
{
    return Prefix() + m_name;
}

bool tqRegKey::Create(const std::string& name)
{
    // Closing first means a failed Create leaves the object closed rather than still on its
    // earlier key.
    Close();
    std::string path = Prefix() + name;
    if (!platform::RegCreateKey(g_root, path))
    {
        ReportRegKeyError(TQ_ERR_CANNOT_CREATE, "tqRegKey::Create");
        return false;
    }
    // The state is recorded only after the platform call succeeds.
    m_open = true;
    m_name = name;
    m_root = g_root;
    m_path = path;
    return true;
}

bool tqRegKey::Open(const std::string& name)
{
    Close();
    std::string path = Prefix() + name;
    // Unlike a failed Create, a missing key is not reported.
    if (!platform::RegKeyExists(g_root, path))
        return false;
    m_open = true;
    m_name = name;
    m_root = g_root;
    m_path = path;
    return true;
}

bool tqRegKey::Close()
{
    // No platform call is made here, so Close always succeeds.
    m_open = false;
    m_name.clear();
    m_path.clear();
    return true;
}

bool tqRegKey::CheckOpen(const char* function)
{
    // The report carries the name of the calling member, not CheckOpen.
    if (!m_open)
        ReportRegKeyError(TQ_ERR_NOT_INITIALIZED, function);
    return m_open;
}

namespace
{
// A stored 4-byte number (little-endian); a value of another type or size is no match.
bool ReadDword(tqRegRoot root, const std::string& path, const std::string& name, uint32_t& out,
               const char* function)
{
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!platform::RegQueryValue(root, path, name, &type, &data))
        return false;
    // A missing value returns false silently. A value of another type or length is reported as no
    // match.
    if (type != platform::kRegDword || data.size() != 4)
    {
        ReportRegKeyError(TQ_ERR_NO_MATCH, function);
        return false;
    }
    // Bytes 01 00 00 00 give 1; FF FF FF FF gives 0xFFFFFFFF.
    out = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
    return true;
}
} // namespace

bool tqRegKey::GetBoolean(const std::string& valueName, bool& out)
{
    uint32_t v = 0;
    if (!CheckOpen("tqRegKey::GetBoolean") ||
        !ReadDword(m_root, m_path, valueName, v, "tqRegKey::GetBoolean"))
        return false;
    // Any nonzero stored number reads as true, not just 1.
    out = v != 0;
    return true;
}

bool tqRegKey::GetInteger(const std::string& valueName, int32_t& out)
{
    uint32_t v = 0;
    if (!CheckOpen("tqRegKey::GetInteger") ||
        !ReadDword(m_root, m_path, valueName, v, "tqRegKey::GetInteger"))
        return false;
    // Stored numbers above 0x7FFFFFFF come back negative; 0xFFFFFFFF gives -1.
    out = static_cast<int32_t>(v);
    return true;
}

bool tqRegKey::GetString(const std::string& valueName, std::string& out)
{
    if (!CheckOpen("tqRegKey::GetString"))
        return false;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!platform::RegQueryValue(m_root, m_path, valueName, &type, &data))
        return false;
    // The size test runs before the type test, so an oversized value of any type gives false
    // without a report.
    if (data.size() > 4095)
        return false; // larger than the read buffer
    if (type != platform::kRegSz && type != platform::kRegExpandSz)
    {
        ReportRegKeyError(TQ_ERR_NO_MATCH, "tqRegKey::GetString");
        return false;
    }
    std::string text(data.begin(), data.end());
    // Stored bytes "ab", 0, "cd" give "ab"; bytes with no zero are taken whole.
    out = text.c_str(); // up to the first zero byte
    return true;
}

bool tqRegKey::GetData(const std::string& valueName, void* buffer, uint32_t& size)
{
    if (!CheckOpen("tqRegKey::GetData"))
        return false;
    uint32_t type = 0;
    std::vector<uint8_t> data;
    if (!platform::RegQueryValue(m_root, m_path, valueName, &type, &data))
        return false;
    // A caller can probe the length by passing a null buffer or a small size. For a 10-byte value
    // and size 4, the call returns false with size set to 10. This happens before the type test,
    // so non-binary values report their length too.
    if (data.size() > size || (!buffer && !data.empty()))
    {
        size = static_cast<uint32_t>(data.size());
        return false;
    }
    if (type != platform::kRegBinary)
    {
        ReportRegKeyError(TQ_ERR_NO_MATCH, "tqRegKey::GetData");
        return false;
    }
    // With empty data nothing is copied, so a null buffer with size 0 succeeds.
    if (!data.empty())
        std::memcpy(buffer, data.data(), data.size());
    size = static_cast<uint32_t>(data.size());
    return true;
}

namespace
{
bool Write(tqRegRoot root, const std::string& path, const std::string& name, uint32_t type, const void* data,
           uint32_t size, const char* function)
{
    // Every failed write is reported with the calling member's name.
    if (!platform::RegSetValue(root, path, name, type, data, size))
    {
        ReportRegKeyError(TQ_ERR_CANNOT_WRITE, function);
        return false;
    }
    return true;
}

void LE32(uint8_t* out, uint32_t v)
{
    // Lowest byte first, the layout ReadDword decodes.
    out[0] = uint8_t(v);
    out[1] = uint8_t(v >> 8);
    out[2] = uint8_t(v >> 16);
    out[3] = uint8_t(v >> 24);
}
} // namespace

bool tqRegKey::SetBoolean(const std::string& valueName, bool value)
{
    if (!CheckOpen("tqRegKey::SetBoolean"))
        return false;
    uint8_t raw[4];
    // Stored as exactly 1 or 0; GetBoolean accepts any nonzero.
    LE32(raw, value ? 1u : 0u);
    return Write(m_root, m_path, valueName, platform::kRegDword, raw, 4, "tqRegKey::SetBoolean");
}

bool tqRegKey::SetInteger(const std::string& valueName, int32_t value)
{
    if (!CheckOpen("tqRegKey::SetInteger"))
        return false;
    uint8_t raw[4];
    LE32(raw, static_cast<uint32_t>(value));
    return Write(m_root, m_path, valueName, platform::kRegDword, raw, 4, "tqRegKey::SetInteger");
}

bool tqRegKey::SetString(const std::string& valueName, const std::string& value)
{
    if (!CheckOpen("tqRegKey::SetString"))
        return false;
    // Only the characters are passed, without a zero byte; GetString reads up to the first zero or
    // the end.
    return Write(m_root, m_path, valueName, platform::kRegSz, value.data(),
                 static_cast<uint32_t>(value.size()), "tqRegKey::SetString");
}

bool tqRegKey::SetData(const std::string& valueName, const void* data, uint32_t size)
{
    if (!CheckOpen("tqRegKey::SetData"))
        return false;
    return Write(m_root, m_path, valueName, platform::kRegBinary, data, size, "tqRegKey::SetData");
}

bool tqRegKey::DeleteKey(const std::string& valueName)
{
    if (!CheckOpen("tqRegKey::DeleteKey"))
        return false;
    // Unlike the getters, a failed deletion of a value is reported.
    if (!platform::RegDeleteValue(m_root, m_path, valueName))
    {
        ReportRegKeyError(TQ_ERR_CANNOT_WRITE, "tqRegKey::DeleteKey");
        return false;
    }
    return true;
}

bool tqRegKey::DeleteAllKey()
{
    if (!CheckOpen("tqRegKey::DeleteAllKey"))
        return false;
    // The path is rebuilt from the current root and prefix with the key's name.
    if (!DeleteKeyTree(g_root, Prefix() + m_name))
    {
        ReportRegKeyError(TQ_ERR_CANNOT_WRITE, "tqRegKey::DeleteAllKey");
        return false;
    }
    return true;
}

bool tqRegKey::GetSubKeyName(std::vector<std::string>& names)
{
    if (!CheckOpen("tqRegKey::GetSubKeyName"))
        return false;
    // The enumeration's own result is not checked, so an open key always returns true here.
    platform::RegSubKeys(m_root, m_path, &names);
    return true;
}

bool tqRegKey::GetSubValueName(std::vector<std::string>& names)
{
    if (!CheckOpen("tqRegKey::GetSubValueName"))
        return false;
    // As above, the result of the value-name enumeration is not checked.
    platform::RegValueNames(m_root, m_path, &names);
    return true;
}
