#pragma once

// A working folder of its own holding sample data that mkdata writes, with the archive index
// loaded, for the benchmarks that load images the way the client does; removed afterwards.

#include <filesystem>
#include <random>
#include <string>

#include "engine/SAIndex.h"
#include "tools/mkdata/DataFolder.h"

namespace bench
{

class SampleDataFolder
{
public:
    // `write` adds the members (one of mkdata's writers); `tag` names the temporary folder.
    SampleDataFolder(const std::string& tag, void (*write)(mkdata::DataFolder&))
    {
        m_old = std::filesystem::current_path();
        m_dir = std::filesystem::temp_directory_path() /
                ("bench-" + tag + "-" + std::to_string(std::random_device()()));
        mkdata::DataFolder folder;
        write(folder);
        std::string error;
        folder.Write(m_dir, mkdata::IndexLayout::Wide64, &error);
        std::filesystem::current_path(m_dir);
        SALoadIndex();
    }
    ~SampleDataFolder()
    {
        SAFreeIndex();
        std::filesystem::current_path(m_old);
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    SampleDataFolder(const SampleDataFolder&) = delete;
    SampleDataFolder& operator=(const SampleDataFolder&) = delete;

private:
    std::filesystem::path m_old, m_dir;
};

} // namespace bench
