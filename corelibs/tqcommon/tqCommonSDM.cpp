/*
 * Holds the library's process-wide start-up state in three file-local globals and runs start-up
 * and shut-down in a fixed order. SettleWorkingFolder runs at most once per Init/Shutdown cycle.
 * It changes into the home folder and then reads tqConfig.cfg from there, which can move the
 * working folder again, set the registry root and replace the built-in encryption key and
 * signature. Init calls it and then brings up crash handling, logging, the random generator and
 * system information. Shutdown tears these down and clears both flags, so a later Init starts
 * over.
 */
#include "corelibs/tqcommon/tqCommonSDM.h"

#include <cmath>

#include "corelibs/tqcommon/MiniDumper.h"
#include "corelibs/tqcommon/tqCommand.h"
#include "corelibs/tqcommon/tqEnc.h"
#include "corelibs/tqcommon/tqFileDir.h"
#include "corelibs/tqcommon/tqLogger.h"
#include "corelibs/tqcommon/tqPathParts.h"
#include "corelibs/tqcommon/tqProfiler.h"
#include "corelibs/tqcommon/tqRandom.h"
#include "corelibs/tqcommon/tqRegKey.h"
#include "corelibs/tqcommon/tqString.h"
#include "corelibs/tqcommon/tqSystem.h"
#include "corelibs/tqcommon/tqTimer.h"

namespace
{
bool g_initialized = false;
bool g_settled = false; // the working folder chosen and tqConfig.cfg read
std::string g_home;
} // namespace

bool tqCommonSDM::IsInitialized()
{
    return g_initialized;
}

const std::string& tqCommonSDM::GetHomeDir()
{
    return g_home;
}

void tqCommonSDM::SetHomeDir(const std::string& folder)
{
    g_home = folder;
}

bool tqCommonSDM::SettleWorkingFolder(bool readSettings)
{
    // A second call does nothing, for example Init after the program already called this directly;
    // only Shutdown clears the flag.
    if (g_settled)
        return false;
    g_settled = true;
    if (g_home.empty())
        g_home = tqSystem::GetCurrentModuleDir();
    // The folder is read back from the process after the change, so g_home holds the form the
    // system reports; when the change fails, g_home keeps the requested path.
    if (tqFileDir::ChangeDirectory(g_home))
        g_home = tqGetCurrentDirectory();

    // The file name is relative, so this must come after the directory change above: the file is
    // looked up in the home folder.
    if (readSettings && tqFileExists("tqConfig.cfg") && GlobalConfig.LoadFile("tqConfig.cfg"))
    {
        if (GlobalConfig.HasKey("tqCommon", "ChangeDirectory"))
        {
            std::string folder =
                tqFolderForm(GlobalConfig.Section("tqCommon").Key("ChangeDirectory").AsString());
            // The configured folder is taken only if it exists and the change succeeds; otherwise
            // the home folder settled above stays.
            if (!folder.empty() && tqFileDir::DirectoryExists(folder) && tqFileDir::ChangeDirectory(folder))
                g_home = tqGetCurrentDirectory();
        }
        if (GlobalConfig.HasKey("tqCommon", "RegDefaultKeyparentName"))
            tqRegKey::SetDefaultRoot(
                TQ_HKEY_LOCAL_MACHINE,
                GlobalConfig.Section("tqCommon").Key("RegDefaultKeyparentName").AsString());
        // The built-in data key and table signature ("SeedKey", "DataSignature").
        tqEncUtil::ApplySettings(GlobalConfig);
    }
    return true;
}

bool tqCommonSDM::Init(bool readSettings)
{
    if (g_initialized)
        return false;
    // Set before any step runs, so a call after a partly failed Init still returns false and does
    // not repeat the steps.
    g_initialized = true;
    tqTimer::Start();
    SettleWorkingFolder(readSettings);

    if (!MiniDumper::Install())
        return false;
    if (!tqLogManager::Init())
        return false;
    DefaultLogger.Print(TQLOG_TRACE, "****************%s****************", "tqCommonSDM::Init");

    double now = std::trunc(static_cast<double>(tqTimer::GetTime()));
    tqGlobalRandom.Seed(static_cast<uint32_t>(static_cast<int64_t>(now)));

    if (!tqSystem::_Init())
        return false;
    DefaultLogger.Print(TQLOG_TRACE, "****************%s End****************", "tqCommonSDM::Init");
    return true;
}

bool tqCommonSDM::Shutdown()
{
    if (!g_initialized)
        return false;
    g_initialized = false;
    // Clearing g_settled lets the next Init settle the working folder again and reread
    // tqConfig.cfg.
    g_settled = false;
    DefaultLogger.Print(TQLOG_TRACE, "****************%s****************", "tqCommonSDM::Shutdown");
    tqSystem::FreeResourceDLL();
    if (tqGlobalProfiler)
    {
        delete tqGlobalProfiler;
        tqGlobalProfiler = nullptr;
    }
    DefaultLogger.Print(TQLOG_TRACE, "****************%s End****************", "tqCommonSDM::Shutdown");
    bool ok = tqLogManager::Shutdown();
    // Uninstall is called first in this expression, so it runs even when the log manager failed to
    // shut down; if either failed, the result is false and the timer is not stopped.
    ok = MiniDumper::Uninstall() && ok;
    if (!ok)
        return false;
    tqTimer::Stop();
    return true;
}
