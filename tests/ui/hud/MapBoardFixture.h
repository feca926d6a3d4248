#pragma once

// The map board's tests: the sample data's map images and WorldMap.cfg as loose files, the
// renderer on the recording backend (or OpenGL), the player in map 1 of a 1024 field, and a board
// made at (100, 50) on the zone's image.

#include <memory>
#include <string>
#include <vector>

#include "gamedata/CPlayerData.h"
#include "tests/ui/framework/UiTestKit.h"
#include "tools/mkdata/MapSamples.h"
#include "ui/hud/CMapBoard.h"
#include "world/CWorldMgr.h"

namespace uitest
{

class MapBoardFixture : public UiFixture
{
public:
    static constexpr int32_t kBoardLeft = 100, kBoardTop = 50;

protected:
    void StartMapData(bool recording)
    {
        mkdata::DataFolder data;
        mkdata::WriteMapSamples(data);
        for (const auto& member : data.Members())
            files[member.path] = std::vector<uint8_t>(member.bytes.begin(), member.bytes.end());
        CreateRenderer(recording, 1024, 768);
        SetScreen(1024, 768, 1);
        CreatePlayerData();
        ThePlayerData->MapId = 1;
        TheWorldMgr->MapSize = 1024;
    }
    // A board on map 1, shown.
    void MakeBoard()
    {
        board = std::make_unique<CMapBoard>();
        board->x = kBoardLeft;
        board->y = kBoardTop;
        board->LoadMapImage(1);
        board->visible = 1;
    }
    // The same with data/WorldMap.cfg replaced by `config` first (removed when null).
    void MakeBoardWithConfig(const char* config)
    {
        std::filesystem::remove(dir.Path() / "data/WorldMap.cfg");
        if (config)
            dir.Write("data/WorldMap.cfg", config);
        MakeBoard();
    }
    void TearDown() override
    {
        board.reset();
        DestroyPlayerData();
        UiFixture::TearDown();
    }

    std::unique_ptr<CMapBoard> board;
};

} // namespace uitest
