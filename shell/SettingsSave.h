#pragma once

// Every setting the program writes into CONFIG.INI (ConfigIniPath) goes through here, so that a
// save that fails is never silent: it is logged with the path and the reason, and the player is
// told in the chat the first time in a run, since what the player changed will be gone at the
// next start.
//
// Writes key=value into the section as platform::profile::WriteString does (a null value deletes
// the key, a null key the section). False when the file was not written. Inside a SettingsBatch
// of this thread the edit is kept for the batch's end and true is returned. Saves from several
// threads at once all land: each change of the file is one step within the process.
bool SaveSetting(const char* section, const char* key, const char* value);

// While one lives, this thread's SaveSetting calls are collected; the end of the outermost batch
// writes them all, in order, with one reading and one replacement of CONFIG.INI, so that a save of
// many keys waits for the disk once, not once per key. A failure of that write is logged once for
// the whole batch and said as SaveSetting says it. The file holds the edits only once the batch
// has ended: code inside one must not read back from CONFIG.INI what it saved in it.
class SettingsBatch
{
public:
    SettingsBatch();
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
};
