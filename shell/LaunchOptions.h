#pragma once

#include <cstddef>
#include <cstdint>

// Start-up choices of this run, set by the entry before GameInit.

// Non-zero: models and zones load on threads of their own.
extern int32_t ThreadedLoading;
// The launcher arguments of service region 5: 34 characters each at most.
inline constexpr size_t kLauncherArgSize = 35;
extern char LauncherArgs[3][kLauncherArgSize];
