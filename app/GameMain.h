#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/LaunchOptions.h"

// Program entry, start-up and shut-down: the single-instance guard, the updater hand-off, the
// machine checks, GameInit (network, login server, graphics, input, sound), the main loop and
// GameExit.

inline constexpr const char* kProductName = "Orvane";
inline constexpr uint32_t kKeyExchangeLimitMs = 30000;

// The entry: runs the program for the command line (the text after the program name) and returns
// 0 in every case. This platform has no program instance handles, so the entry takes none.
int WinMain(const char* commandLine, int showCommand);
bool GameInit();
void GameExit();
// The process-wide objects (screen machine, chat log, feature table, player data, connection, network object,
// world manager, text entry, input, sound manager, sound zones), made first by GameInit with the
// settings read before, and deleted last by GameExit, the sound device released after the
// manager. Nothing else makes or deletes them.
void CreateProcessObjects();
void DestroyProcessObjects();
// The input object's start (GameInit): feature table, screen sizes and the mouse button swap from
// the settings, the devices, then the CONFIG.INI mouse sensitivity. False when the devices fail.
bool StartInput();
bool CheckMemory();
void CheckOSVersion();
// The memory class for total and available physical memory in bytes; -1 when too little.
int32_t MemoryClassFor(uint64_t totalPhys, uint64_t availPhys);
// The main loop: pumps, reads the frame timer, repairs a lost device and runs GameLoop until it
// returns 0.
void MainLoop();

// Command-line words: split at blanks into at most maxWords words of at most maxWordLength bytes.
// False, with nothing taken, when the line is longer than maxLineLength, has more words or a
// longer word.
bool SplitCommandWords(const std::string& line, size_t maxLineLength, size_t maxWords, size_t maxWordLength,
                       std::vector<std::string>& words);
// The launcher arguments of region 5 from the command line: true when the line had four words or
// more (words 2 to 4 taken); false when it had fewer or was refused.
bool ReadLauncherArgs(const std::string& commandLine);
// The login server of region 2 from the command line's third word; false when it is missing or
// longer than the address field.
bool ReadLoginServerFromCommandLine(const std::string& commandLine);

// Service region 2: the working folder recorded under LOCAL_MACHINE "SOFTWARE\TALVO\Orvane" (its
// value "path" and the default value of its sub-key "path"), unless the key exists already.
void RecordInstallFolder();

// The updater hand-off ("new updater"): replaces Updater.exe in the program folder by
// new_updater.exe and starts it. Returns the failure step (1 to 4) or 0 on success.
int32_t SwapUpdater(const std::string& folder);
