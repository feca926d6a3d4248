/*
 * Defines the start-up options: threaded loading on, every launcher argument empty.
 */
#include "shell/LaunchOptions.h"

int32_t ThreadedLoading = 1;
char LauncherArgs[3][kLauncherArgSize] = {};
