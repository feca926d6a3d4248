#pragma once

// Python as an outside oracle: a script written into the test's folder and run with the arguments
// given (each quoted as one word), its standard output read whole; `status` (when given) receives
// pclose's status, -1 when Python could not be started.

#include <cstdio>
#include <initializer_list>
#include <string>

#include "tests/kit/TempDir.h"

namespace testkit
{

inline std::string RunPython(const TempDir& dir, const std::string& name, const std::string& script,
                             std::initializer_list<std::string> args = {}, int* status = nullptr)
{
    dir.Write(name, script);
    std::string command = "/usr/bin/python3 '" + dir.File(name) + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    std::string out;
    int result = -1;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        result = pclose(pipe);
    }
    if (status)
        *status = result;
    return out;
}

} // namespace testkit
