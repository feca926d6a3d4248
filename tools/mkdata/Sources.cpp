/*
 * Finds the folder named by MKDATA_SOURCE_DIR at build time and reads whole files from it.
 */
#include "tools/mkdata/Writers.h"

#include <fstream>
#include <sstream>

#ifndef MKDATA_SOURCE_DIR
#define MKDATA_SOURCE_DIR "tools/mkdata/sources"
#endif

namespace mkdata
{

std::filesystem::path SourcesDir()
{
    return std::filesystem::path(MKDATA_SOURCE_DIR);
}

std::string ReadSource(const std::string& name)
{
    std::ifstream in(SourcesDir() / name, std::ios::binary);
    // A file that cannot be opened reads as empty.
    if (!in)
        return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace mkdata
