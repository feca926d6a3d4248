#pragma once

#include <string_view>

// True for a plain file name that may be joined to a folder: not empty, no "/" or "\", no drive
// (":"), not "." or "..".
bool IsPlainName(std::string_view name);
