#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starting the companion programs that live beside the executable (the updater, the ending
// program): by absolute path, with an argument array, never through a shell, so no text of the
// command line can change what runs.
namespace platform
{

// The folder of the running executable, "/" separators, no trailing "/"; empty when unknown.
std::string ProgramFolder();

// True for a plain file name: not empty, no "/", "\", no "." or ".." and no NUL.
bool IsPlainProgramName(const std::string& name);

// Starts `folder`/`name` with the arguments (argv[0] is the path) and returns its process id, or
// -1 when the name is not plain, the file does not exist or is not executable, or the start
// failed. The program runs on by itself; the caller does not wait for it. It gets this process's
// environment without what names the web engine's guard (platform/web/WebHelperGuard.h): the
// guard's variable, and the entries of LD_PRELOAD that name a descriptor of this process.
int64_t StartProgramIn(const std::string& folder, const std::string& name,
                       const std::vector<std::string>& args);
// The same from ProgramFolder().
int64_t StartCompanionProgram(const std::string& name, const std::vector<std::string>& args);

// Waits for a started program to end and returns its exit status (-1 on failure). Tests.
int WaitProgram(int64_t pid);

} // namespace platform
