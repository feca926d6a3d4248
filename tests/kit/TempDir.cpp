/*
 * TempDir makes a unique folder with mkdtemp, sends both Write overloads through WriteBytes and
 * deletes the whole tree on destruction; ScopedWorkingDir swaps the working folder and puts it
 * back, and SourceDir and BinaryDir read environment variables.
 */
#include "tests/kit/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testkit
{

TempDir::TempDir()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "clienttest-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX inside the buffer itself; on failure the constructor throws, so
    // no destructor runs and m_path is never set.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code form keeps a failing removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::File(const std::string& name) const
{
    return (m_path / name).generic_string();
}

void TempDir::Write(const std::string& name, const std::string& bytes) const
{
    WriteBytes(name, bytes.data(), bytes.size());
}

// Straight from the vector: a copy into a string goes byte by byte in an unoptimised build, and the
// sample images the fixtures write run to megabytes.
void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const
{
    WriteBytes(name, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void TempDir::WriteBytes(const std::string& name, const char* data, size_t size) const
{
    std::filesystem::path p = m_path / name;
    // A name such as "a/b.txt" gets folder a made first; trunc replaces any earlier content.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

std::string TempDir::Read(const std::string& name) const
{
    std::ifstream in(m_path / name, std::ios::binary);
    // A missing member and an empty one both read as an empty string.
    if (!in)
        return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

ScopedWorkingDir::ScopedWorkingDir(const std::filesystem::path& dir)
    : m_previous(std::filesystem::current_path())
{
    std::filesystem::current_path(dir);
}

ScopedWorkingDir::~ScopedWorkingDir()
{
    std::error_code ec;
    // Errors are ignored so the destructor never throws.
    std::filesystem::current_path(m_previous, ec);
}

std::filesystem::path SourceDir()
{
    const char* v = std::getenv("CLIENT_SOURCE_DIR");
    return v ? std::filesystem::path(v) : std::filesystem::current_path();
}

std::filesystem::path BinaryDir()
{
    const char* v = std::getenv("CLIENT_BINARY_DIR");
    return v ? std::filesystem::path(v) : std::filesystem::current_path();
}

} // namespace testkit
