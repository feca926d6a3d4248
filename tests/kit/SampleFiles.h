#pragma once

// Files of the sample-data builder as the path -> bytes map the renderer fixtures serve. The
// writers are deterministic, and making their images again for every test was most of many
// fixtures' time (several times more under the sanitizers), so each writer runs once per process.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/mkdata/DataFolder.h"

namespace testkit
{

using SampleFileMap = std::map<std::string, std::vector<uint8_t>>;

template <void (*Writer)(mkdata::DataFolder&)> const SampleFileMap& SampleFiles()
{
    static const SampleFileMap made = []
    {
        SampleFileMap out;
        mkdata::DataFolder folder;
        Writer(folder);
        for (const auto& member : folder.Members())
            out[member.path] = std::vector<uint8_t>(member.bytes.begin(), member.bytes.end());
        return out;
    }();
    return made;
}

// Adds (or replaces) the writer's files in `files`.
template <void (*Writer)(mkdata::DataFolder&)> void AddSampleFiles(SampleFileMap& files)
{
    for (const auto& [path, bytes] : SampleFiles<Writer>())
        files[path] = bytes;
}

} // namespace testkit
