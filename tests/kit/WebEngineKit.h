#pragma once

// What the suites that run the web shop's engine share: the guard of the engine's helpers armed as
// the client's entry arms it, and one rule for a test that finds the engine cannot start here.
//
// Including this header arms the guard (platform/web/WebHelperGuard.h) at the test program's
// static initialisation, while its only thread runs, from the program's own folder, where
// client_place_web_guard put the library.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/process/ProgramStart.h"
#include "platform/web/WebHelperGuard.h"

namespace testkit
{

inline const bool kWebGuardArmedAtStart = (platform::ArmWebHelperGuard(platform::ProgramFolder()), true);

// A web-shop test where the engine cannot start (no engine installed, no guard library beside the
// test) is skipped, saying why: the caller skips. In CI (CLIENT_CI=1), which installs the engine
// and builds the guard, that is a failure: a suite skipped for a missing part tests nothing there.
// Called before the skip, so the test reports both.
inline void ExpectWebEngineHere(const std::string& why)
{
    const char* ci = std::getenv("CLIENT_CI");
    if (ci && std::strcmp(ci, "1") == 0)
        ADD_FAILURE() << "the web engine must start in CI: " << why;
}

} // namespace testkit
