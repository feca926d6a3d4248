#pragma once

#include <cmath>

// A position from the server is used only when every coordinate is a number: a character at NaN
// or infinity stands nowhere, and its position would reach the quadtrees, the picking ray and the
// camera's distance sort.
inline bool FinitePosition(float x, float y, float z)
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}
