#pragma once

// The rows of the seam table (app/Seams.h) as data: what installs each upward route, what removes
// it and whether it is in place. InstallSeams, RemoveSeams and MissingSeam walk it; the test kit
// reaches single rows through it (tests/kit/SeamRows.h).

#include <span>

struct SeamRow
{
    const char* name;
    void (*install)();
    void (*remove)();
    bool (*installed)();
};

std::span<const SeamRow> SeamRows();
