#pragma once
// The data a pre-game run of the client installs (PreGameDriver): the base data, the login and
// selection screens, faction, creation, the character model sets, cloaks and item models. It is
// some fifty megabytes: writing it anew for every test cost most of a second each. The build makes
// it once (the pregame_data tool, into CLIENT_BINARY_DIR/tests/pregame-data), and a test links the
// archive from there (the client only reads it) and copies the loose files; without that folder
// the test writes it itself.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tests/kit/ClientInstall.h"
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/DataFolder.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/LoginScene.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/SelectScene.h"
#include "tools/mkdata/Writers.h"

namespace testkit
{

// The name of the file the tool writes last: a folder without it is incomplete.
constexpr const char* kPreGameDataDone = "pregame-data-complete";

inline void WritePreGameData(mkdata::DataFolder& data)
{
    WriteClientBaseData(data);
    mkdata::WriteLoginImages(data);
    mkdata::WriteLoginScene(data);
    mkdata::WriteFactionData(data);
    // The character selection's maps, navigation and panel images.
    mkdata::WriteSelectScene(data);
    mkdata::WriteSelectImages(data);
    // The character creation's panel, buttons and class pictures.
    mkdata::WriteCreationImages(data);
    // The character selection loads the faction's character model sets.
    mkdata::WriteActorModels(data);
    mkdata::WriteCloakLists(data);
    // The world entry loads the shared arrow and the drop models.
    mkdata::WriteItemModels(data);
}

// The build's copy of the pre-game data, or an empty path when there is none.
inline std::filesystem::path BuiltPreGameData()
{
    const char* binary = std::getenv("CLIENT_BINARY_DIR");
    if (!binary || !*binary)
        return {};
    std::filesystem::path dir = std::filesystem::path(binary) / "tests" / "pregame-data";
    std::error_code ec;
    return std::filesystem::is_regular_file(dir / kPreGameDataDone, ec) ? dir : std::filesystem::path();
}

// Copies the build's pre-game data into `folder`: the archive as hard links where the file system
// allows (a test never writes it), every other file as a copy of its own, since tests append to
// and replace loose files.
inline bool CopyPreGameData(const std::filesystem::path& from, const std::filesystem::path& folder,
                            std::string* error)
{
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(from, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
    {
        if (!it->is_regular_file(ec) || it->path().filename() == kPreGameDataDone)
            continue;
        const std::filesystem::path relative = it->path().lexically_relative(from);
        const std::filesystem::path to = folder / relative;
        std::filesystem::create_directories(to.parent_path(), ec);
        const bool archive = relative == "data.sah" || relative == "data.saf";
        if (!archive || (std::filesystem::create_hard_link(it->path(), to, ec), ec))
            std::filesystem::copy_file(it->path(), to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec)
            break;
    }
    if (ec && error)
        *error = "cannot copy the pre-game data from " + from.string() + ": " + ec.message();
    return !ec;
}

// Installs the pre-game data in `folder`: from the build's copy when there is one, else written.
inline bool InstallPreGameData(const std::filesystem::path& folder, std::string* error)
{
    const std::filesystem::path built = BuiltPreGameData();
    if (!built.empty())
        return CopyPreGameData(built, folder, error);
    mkdata::DataFolder data;
    WritePreGameData(data);
    return data.Write(folder, mkdata::IndexLayout::Wide64, error);
}

} // namespace testkit
