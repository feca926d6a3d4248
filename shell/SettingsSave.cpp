#include "shell/SettingsSave.h"

#include <cstring>
#include <string>

#include "corelibs/tqcommon/tqLogger.h"
#include "platform/profile/Profile.h"
#include "shell/ConfigIni.h"
#include "shell/MessageLog.h"

namespace
{

// The chat type of a refusal, as a screenshot that could not be saved is said.
constexpr int32_t kFailureMessageType = 17;
// The message table has no text for this, so the line is the program's own, in plain ASCII that
// every region's code page shows as it is.
constexpr const char* kSettingsNotSaved = "The settings could not be saved.";

struct SaveFailures
{
    bool playerTold = false;
    // The last failure logged: one save of many keys that fail alike gives one line.
    std::string lastPath;
    int lastError = 0;
};

SaveFailures& Failures()
{
    static SaveFailures failures;
    return failures;
}

} // namespace

bool SaveSetting(const char* section, const char* key, const char* value)
{
    int error = 0;
    SaveFailures& failures = Failures();
    if (platform::profile::WriteString(section, key, value, ConfigIniPath, &error))
    {
        failures.lastError = 0;
        return true;
    }
    if (error != failures.lastError || ConfigIniPath != failures.lastPath)
    {
        DefaultLogger.Print(TQLOG_ERROR, "settings not saved: [%s] %s into %s: %s", section ? section : "",
                            key ? key : "", ConfigIniPath.c_str(), std::strerror(error));
        failures.lastError = error;
        failures.lastPath = ConfigIniPath;
    }
    // Said once the chat can take it (the interface installs it at start-up).
    if (!failures.playerTold && MessageLog())
    {
        failures.playerTold = true;
        PrintText(kFailureMessageType, kSettingsNotSaved);
    }
    return false;
}
