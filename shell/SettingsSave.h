#pragma once

// Every setting the program writes into CONFIG.INI (ConfigIniPath) goes through here, so that a
// save that fails is never silent: it is logged with the path and the reason, and the player is
// told in the chat the first time in a run, since what the player changed will be gone at the
// next start.
//
// Writes key=value into the section as platform::profile::WriteString does (a null value deletes
// the key, a null key the section). False when the file was not written.
bool SaveSetting(const char* section, const char* key, const char* value);
