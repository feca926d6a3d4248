#pragma once

// One route of the program's seam table installed for a scope, for a test of a lower folder that
// needs the program's answer there (the framework's reads of the world, say):
//
//     testkit::ScopedSeam world("ICursorWorld");
//
// Header only: a suite that includes it links app_lib.

#include "tests/kit/SeamRows.h"

namespace testkit
{

class ScopedSeam
{
public:
    explicit ScopedSeam(const char* firstWord) : m_name(firstWord), m_installed(InstallSeamNamed(firstWord))
    {
    }
    ~ScopedSeam()
    {
        if (m_installed)
            RemoveSeamNamed(m_name);
    }
    ScopedSeam(const ScopedSeam&) = delete;
    ScopedSeam& operator=(const ScopedSeam&) = delete;
    // False when no row has that name.
    bool Installed() const { return m_installed; }

private:
    const char* m_name;
    bool m_installed;
};

} // namespace testkit
