#pragma once

// The peer fixture with the sample zones in the archive (the meadow of map 1 with its ladder,
// doors and portal, the dungeon of map 3) and the world's environment made, on a real connection.
#include <string>

#include "tests/app/peer/PeerShellFixture.h"
#include "tools/mkdata/DungeonWriter.h"
#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ItemModelWriter.h"
#include "tools/mkdata/ModelWriter.h"
#include "tools/mkdata/SceneryWriter.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/ZoneWriter.h"
#include "world/CWorldMgr.h"

class SampleZonePeerFixture : public PeerShellFixture
{
protected:
    void SetUp() override
    {
        PeerShellFixture::SetUp();
        mkdata::DataFolder folder;
        mkdata::WriteGameTables(folder);
        mkdata::WriteActorModels(folder);
        mkdata::WriteItemModels(folder);
        mkdata::WriteEffects(folder);
        mkdata::WriteEntities(folder);
        mkdata::WriteScenery(folder);
        mkdata::WriteTerrain(folder);
        mkdata::WriteDungeons(folder);
        mkdata::WriteZones(folder);
        std::string error;
        ASSERT_TRUE(folder.Write(dir.Path(), mkdata::IndexLayout::Wide64, &error)) << error;
        ASSERT_TRUE(SALoadIndex());
        TheWorldMgr->InitEnvironment();
        StartNetwork();
    }
};
