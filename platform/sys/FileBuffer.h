#pragma once

#include <fstream>
#include <memory>
#include <string>

namespace platform
{

// A stream buffer on a file, as std::filebuf::open gives it for the mode (in, out, in|out, with
// trunc or app; binary changes nothing here), but opened close-on-exec, so that no program the
// client starts holds the file open. Null when the file cannot be opened or the mode is not one
// std::filebuf accepts.
std::unique_ptr<std::filebuf> OpenFileBuffer(const std::string& path, std::ios_base::openmode mode);

} // namespace platform
