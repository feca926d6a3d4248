#pragma once

#include <optional>
#include <string>

// The guard of the web engine's helper programs: a library of ours (platform/webguard) that the
// engine's page and network processes load before their own code. It has the kernel end them the
// moment this process ends, however it ends (the limits on the pages are this process's watchdogs
// and end with it), and it gives them no shader cache of the GL driver's under the player's cache
// folder. The engine starts its helpers with this process's environment, so the library is named
// there, at the program's start: changing the environment while other threads run can crash one
// that reads it. The programs this process starts itself (StartProgramIn) get none of it.
namespace platform
{

// The library's file name, looked for in the program's own folder.
constexpr const char* kWebGuardLibrary = "libwebguard.so";

// At the program's start, before it starts any thread: opens kWebGuardLibrary in `folder` (the
// program's own) and names it in this process's environment for every program it starts from now
// on: in LD_PRELOAD (put first), and this process's id in the variable the library checks its
// parent against. Once per process: later calls change nothing. Where the library cannot be opened,
// or another thread runs already, nothing is named; WebHelperGuardArmed says why.
void ArmWebHelperGuard(const std::string& folder);

// Whether ArmWebHelperGuard named the library; false, with `why`, when it did not or never ran.
bool WebHelperGuardArmed(std::string& why);

// Whether the engine's helper `pid`, which runs its own code already (the library runs before it),
// runs the guard: the library leaves a mark in the process's memory map. Nothing when the helper
// has ended meanwhile; a helper that cannot be looked at counts as one without the guard.
std::optional<bool> HelperRunsWebGuard(int pid);

} // namespace platform
