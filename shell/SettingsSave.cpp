#include "shell/SettingsSave.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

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

// Shared by every thread that saves, under its lock.
struct SaveFailures
{
    std::mutex lock;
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

// One SaveSetting kept by a batch, its texts copied (a null key or value is kept as such).
struct KeptEdit
{
    std::string section, key, value;
    bool hasKey = false, hasValue = false;
};

struct OpenBatches
{
    int depth = 0;
    std::vector<KeptEdit> edits;
};

// Per thread: a save from another thread (a window made while the loading screen runs) neither
// joins this thread's batch nor is held back by it.
OpenBatches& Batches()
{
    thread_local OpenBatches batches;
    return batches;
}

bool Saved(int error, const std::string& what)
{
    SaveFailures& failures = Failures();
    std::unique_lock<std::mutex> lock(failures.lock);
    if (error == 0)
    {
        failures.lastError = 0;
        return true;
    }
    if (error != failures.lastError || ConfigIniPath != failures.lastPath)
    {
        DefaultLogger.Print(TQLOG_ERROR, "settings not saved: %s into %s: %s", what.c_str(),
                            ConfigIniPath.c_str(), std::strerror(error));
        failures.lastError = error;
        failures.lastPath = ConfigIniPath;
    }
    // Said once the chat can take it (the interface installs it at start-up).
    if (!failures.playerTold && MessageLog())
    {
        failures.playerTold = true;
        lock.unlock();
        PrintText(kFailureMessageType, kSettingsNotSaved);
    }
    return false;
}

void WriteKeptEdits(const std::vector<KeptEdit>& kept)
{
    if (kept.empty())
        return;
    std::vector<platform::profile::ProfileEdit> edits;
    edits.reserve(kept.size());
    for (const KeptEdit& e : kept)
        edits.push_back(
            {e.section.c_str(), e.hasKey ? e.key.c_str() : nullptr, e.hasValue ? e.value.c_str() : nullptr});
    int error = 0;
    platform::profile::WriteStrings(edits, ConfigIniPath, &error);
    Saved(error, std::to_string(kept.size()) + " settings");
}

} // namespace

bool SaveSetting(const char* section, const char* key, const char* value)
{
    OpenBatches& batches = Batches();
    if (batches.depth > 0 && section)
    {
        batches.edits.push_back(
            {section, key ? key : "", value ? value : "", key != nullptr, value != nullptr});
        return true;
    }
    int error = 0;
    platform::profile::WriteString(section, key, value, ConfigIniPath, &error);
    return Saved(error, std::string("[") + (section ? section : "") + "] " + (key ? key : ""));
}

SettingsBatch::SettingsBatch()
{
    ++Batches().depth;
}

SettingsBatch::~SettingsBatch()
{
    OpenBatches& batches = Batches();
    if (--batches.depth > 0)
        return;
    std::vector<KeptEdit> kept;
    kept.swap(batches.edits);
    WriteKeptEdits(kept);
}
