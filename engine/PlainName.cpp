#include "engine/PlainName.h"

// Checks the dot names first, then searches for any separator or colon.
bool IsPlainName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    return name.find_first_of("/\\:") == std::string_view::npos;
}
