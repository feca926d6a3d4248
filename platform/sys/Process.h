#pragma once

#include <cstdint>
#include <string>

namespace platform
{

uint32_t ProcessId();

// Full path of the running executable with "/" separators; empty when it cannot be found.
std::string ExecutablePath();

// The process's working folder, "/" separators, no trailing "/" (except the root "/").
// Empty when it cannot be read.
std::string GetWorkingDir();
// Changes the working folder; "\" is taken as "/". False when the folder cannot be entered.
bool SetWorkingDir(const std::string& path);

// The user's home folder (HOME, else the password database); no trailing "/".
std::string HomeDir();
// Per-user data folder of the program: $XDG_DATA_HOME/<app> or ~/.local/share/<app>; not created.
std::string UserDataDir(const std::string& app);

} // namespace platform
