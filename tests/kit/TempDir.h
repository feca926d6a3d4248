#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testkit
{

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes away. Tests that touch files work only inside one of these.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // Path of a member as text, with "/" separators.
    std::string File(const std::string& name) const;
    // Writes bytes to a member, creating its folders.
    void Write(const std::string& name, const std::string& bytes) const;
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    // Reads a member whole; empty when it does not exist.
    std::string Read(const std::string& name) const;

private:
    void WriteBytes(const std::string& name, const char* data, size_t size) const;

    std::filesystem::path m_path;
};

// Changes the working folder for the lifetime of the object and restores it afterwards.
class ScopedWorkingDir
{
public:
    explicit ScopedWorkingDir(const std::filesystem::path& dir);
    ~ScopedWorkingDir();
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

private:
    std::filesystem::path m_previous;
};

// Source tree and build tree roots, as CTest passes them (falls back to the working folder).
std::filesystem::path SourceDir();
std::filesystem::path BinaryDir();

} // namespace testkit
