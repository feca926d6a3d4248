// pregame_data FOLDER: writes the data every pre-game test installs (tests/kit/PreGameData.h) into
// FOLDER, replacing what was there. The files go into a fresh folder beside it first, which then
// takes FOLDER's place: a test never finds a half-written copy (without one it writes its own).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/kit/PreGameData.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: pregame_data FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const std::filesystem::path fresh = folder.string() + ".new";
    std::error_code ec;
    std::filesystem::remove_all(fresh, ec);
    std::filesystem::create_directories(fresh, ec);
    mkdata::DataFolder data;
    testkit::WritePreGameData(data);
    std::string error;
    if (ec || !data.Write(fresh, mkdata::IndexLayout::Wide64, &error) ||
        !(std::ofstream(fresh / testkit::kPreGameDataDone) << "complete\n"))
    {
        std::fprintf(stderr, "pregame_data: %s\n", error.empty() ? "cannot write the folder" : error.c_str());
        return 1;
    }
    std::filesystem::remove_all(folder, ec);
    std::filesystem::rename(fresh, folder, ec);
    if (ec)
    {
        std::fprintf(stderr, "pregame_data: cannot move %s into place: %s\n", fresh.c_str(),
                     ec.message().c_str());
        return 1;
    }
    return 0;
}
