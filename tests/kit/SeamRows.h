#pragma once

// The program's seam table row by row, for the tests of the table and for the tests of a lower
// folder that need the program's answer on one route. Header only: a suite that includes it links
// app_lib.

#include "app/SeamTable.h"
#include "tests/kit/NullSeams.h"

#include <cstddef>
#include <string_view>

namespace testkit
{

inline size_t SeamCount()
{
    return SeamRows().size();
}

// The row's name; null past the last row.
inline const char* SeamName(size_t row)
{
    return row < SeamCount() ? SeamRows()[row].name : nullptr;
}

inline void RemoveSeam(size_t row)
{
    if (row < SeamCount())
        SeamRows()[row].remove();
}

// The row whose name starts with `firstWord` followed by a space or the end ("ICursorWorld");
// null when none does.
inline const SeamRow* SeamRowNamed(std::string_view firstWord)
{
    for (const SeamRow& row : SeamRows())
    {
        const std::string_view name = row.name;
        if (name.substr(0, firstWord.size()) == firstWord &&
            (name.size() == firstWord.size() || name[firstWord.size()] == ' '))
            return &row;
    }
    return nullptr;
}

// False when no row has that name.
inline bool InstallSeamNamed(const char* firstWord)
{
    const SeamRow* row = SeamRowNamed(firstWord ? firstWord : "");
    if (row)
        row->install();
    return row != nullptr;
}

// The route's seam gets its null object back, as between tests.
inline bool RemoveSeamNamed(const char* firstWord)
{
    const SeamRow* row = SeamRowNamed(firstWord ? firstWord : "");
    if (row)
        row->remove();
    FillNullSeams();
    return row != nullptr;
}

} // namespace testkit
