// mkdata <out-folder> [--narrow-index]: writes a complete sample data folder.
#include "tools/mkdata/ActorModelWriter.h"
#include "tools/mkdata/BenchFieldWriter.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/GameTablesWriter.h"
#include "tools/mkdata/LoginScene.h"
#include "tools/mkdata/MapSamples.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/NpcDialogWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/SelectImages.h"
#include "tools/mkdata/SelectScene.h"
#include "tools/mkdata/SoundWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/Writers.h"
#include "tools/mkdata/ZoneWriter.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace
{

// One named build step. The name appears only in the error line printed when this step's writer
// throws, so it tells which family failed.
struct FamilyWriter
{
    const char* name;
    void (*write)(mkdata::DataFolder&);
};

// One line per family of files.
const FamilyWriter kWriters[] = {
    {"settings", mkdata::WriteSettings},
    {"system messages", mkdata::WriteSystemMessages},
    {"word filter", mkdata::WriteWordFilter},
    {"game tables", mkdata::WriteGameTables},
    {"effects", mkdata::WriteEffects},
    {"combat effects", mkdata::WriteCombatEffects},
    {"scenery models", mkdata::WriteEntities},
    {"outdoor scenery", mkdata::WriteScenery},
    {"interface images", mkdata::WriteInterfaceImages},
    {"notice and tutorial images", mkdata::WriteNoticeImages},
    {"terrain and water", mkdata::WriteTerrain},
    {"indoor scenes", mkdata::WriteDungeons},
    {"actor models", mkdata::WriteActorModels},
    {"cloak lists", mkdata::WriteCloakLists},
    {"zones", mkdata::WriteZones},
    {"NPC dialog", mkdata::WriteNpcDialogData},
    {"option images", mkdata::WriteOptionImages},
    {"chat images", mkdata::WriteChatImages},
    {"community images", mkdata::WriteCommunityImages},
    {"minimap images", mkdata::WriteMinimapImages},
    {"HUD bar images", mkdata::WriteHudImages},
    {"inventory images", mkdata::WriteInventoryImages},
    {"status sheet images", mkdata::WriteStatusImages},
    {"skill sheet images", mkdata::WriteSkillImages},
    {"quick bar images", mkdata::WriteQuickSlotImages},
    {"revolver and potion slot images", mkdata::WriteRevolverPotionImages},
    {"bench field", mkdata::WriteBenchField},
    {"login images", mkdata::WriteLoginImages},
    {"login scene", mkdata::WriteLoginScene},
    {"faction screen", mkdata::WriteFactionData},
    {"selection scene", mkdata::WriteSelectScene},
    {"selection panel", mkdata::WriteSelectImages},
    {"creation images", mkdata::WriteCreationImages},
    {"screen images", mkdata::WriteScreenImages},
    {"sounds", mkdata::WriteSounds},
    {"shadow images", mkdata::WriteShadowImages},
    {"map board and world map", mkdata::WriteMapSamples},
    {"gambler and card game", mkdata::WriteCardGameData},
    {"service window images", mkdata::WriteServiceWindowImages},
    {"crafting window images", mkdata::WriteCraftingWindowImages},
    {"store and guild house images", mkdata::WriteStoreImages},
    {"auction house images", mkdata::WriteAuctionImages},
    {"remake window images", mkdata::WriteRemakeWindowImages},
};

} // namespace

// Every writer adds to the same in-memory folder in table order, then MakeSampleReadable works on
// the filled folder, and only then is anything written under the output path. Any failure before
// that returns without calling Write.
int main(int argc, char** argv)
{
    // Exactly one folder argument is required, optionally followed by the exact flag. Any other
    // third argument, such as "--narrow", is rejected rather than ignored.
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--narrow-index") != 0))
    {
        std::fprintf(stderr, "usage: mkdata <out-folder> [--narrow-index]\n");
        // Exit code 2 marks a usage error, while build and write failures return 1.
        return 2;
    }
    // The argument check has already rejected any other third argument, so argc == 3 can only mean
    // the flag was given. Without it the wide 64-bit index layout is used.
    mkdata::IndexLayout layout = argc == 3 ? mkdata::IndexLayout::Narrow32 : mkdata::IndexLayout::Wide64;
    mkdata::DataFolder folder;
    // The first writer that throws ends the run: no later writer is tried and Write is never
    // reached.
    for (const FamilyWriter& w : kWriters)
    {
        try
        {
            w.write(folder);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "mkdata: %s: %s\n", w.name, e.what());
            return 1;
        }
    }
    try
    {
        // This step runs only after every family has been added, and its failure also stops the
        // run before writing.
        mkdata::MakeSampleReadable(folder);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "mkdata: readable sample: %s\n", e.what());
        return 1;
    }
    std::string error;
    // Write reports failure through its return value and the error text it fills, not through an
    // exception.
    if (!folder.Write(argv[1], layout, &error))
    {
        std::fprintf(stderr, "mkdata: %s\n", error.c_str());
        return 1;
    }
    // The counts are taken after MakeSampleReadable, so they describe what was written.
    std::printf("mkdata: wrote %zu archive members and %zu loose files to %s\n", folder.Members().size(),
                folder.LooseFiles().size(), argv[1]);
    return 0;
}
