#pragma once

// Sample data for the fuzz targets that run the world: a folder of mkdata's writers written as the
// archive into the process's scratch folder, which becomes the working folder the game reads from.
#include <filesystem>
#include <string>

#include "engine/SAIndex.h"
#include "tests/fuzz/FuzzKit.h"
#include "tools/mkdata/DataFolder.h"

namespace fuzzkit
{

inline void InstallSampleData(const mkdata::DataFolder& folder)
{
    std::string error;
    if (!folder.Write(Scratch().Path(), mkdata::IndexLayout::Wide64, &error))
        Fail(error.c_str());
    std::filesystem::current_path(Scratch().Path());
    if (!SALoadIndex())
        Fail("the sample archive's index");
}

} // namespace fuzzkit
