#pragma once

#include <string>

// Start-up and shut-down of the core library.
class tqCommonSDM
{
public:
    // Makes the executable's folder the working folder, reads "tqConfig.cfg" (when readSettings)
    // into GlobalConfig, installs the crash handler, starts the log manager, seeds the random
    // numbers and gathers the system information. False when already initialised, or when a step
    // failed (the library is still usable then).
    static bool Init(bool readSettings);
    // Init's first step alone, for a program that must decide in its working folder whether to go
    // on before the log file is opened (and truncated): the working folder and tqConfig.cfg. Init
    // skips it when it was done; false when it was done already.
    static bool SettleWorkingFolder(bool readSettings);
    // False when not initialised. The default log file stays open until process exit.
    static bool Shutdown();

    static bool IsInitialized();
    // The folder the library settled on as the working folder ("/"-terminated).
    static const std::string& GetHomeDir();
    // Sets the home folder before Init (default: the executable's folder).
    static void SetHomeDir(const std::string& folder);
};
