#pragma once
// The files every installed test client needs: the sample data both the in-process driver and a
// spawned client read, and a deployment file whose login servers are all one test peer.
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/Writers.h"

namespace testkit
{

// Settings, texts, word filter, game tables, interface images and the shadow images the base data
// loads, written in the sample-data builder's order (a later writer may replace a file of an
// earlier one).
inline void WriteClientBaseData(mkdata::DataFolder& data)
{
    mkdata::WriteSettings(data);
    mkdata::WriteSystemMessages(data);
    mkdata::WriteWordFilter(data);
    mkdata::WriteGameTables(data);
    mkdata::WriteInterfaceImages(data);
    mkdata::WriteShadowImages(data);
}

// Points every region's login server at `loginServer` and switches the client's log on.
inline void WriteLoginServerFiles(const std::filesystem::path& folder, const std::string& loginServer)
{
    std::string deployment = "[LoginServer]\n";
    for (int region = 1; region <= 17; ++region)
        deployment += std::to_string(region) + "=" + loginServer + "\n";
    std::ofstream(folder / "data" / "Deployment.cfg", std::ios::binary) << deployment;
    std::ofstream(folder / "tqConfig.cfg", std::ios::binary)
        << "[tqCommon]\nLogDefaultListener=1\nLogLevel=1023\n";
}

} // namespace testkit
