// libFuzzer target: arbitrary bytes as data/WorldMap.cfg, read by the map board's world map on the
// recording device (feature 40 on), then every region selected, hovered and drawn, and the board
// destroyed. The region table must stay within its cap.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "gamedata/CPlayerData.h"
#include "platform/gfx/RecordingDevice.h"
#include "platform/region/IGlobalDefine.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "tests/fuzz/FuzzKit.h"
#include "ui/hud/CMapBoard.h"

namespace
{

class WorldMapFeature : public IGlobalDefine
{
public:
    int32_t GetServiceRegion() override { return 7; }
    bool IsDefined(int32_t featureId) override { return featureId == 40; }
    void TraceSend(const char*) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static WorldMapFeature feature;
    static const bool ready = []
    {
        std::filesystem::current_path(fuzzkit::Scratch().Path());
        TheGlobalDefine = &feature;
        TheRenderer.device = std::make_unique<GfxRecordingDevice>(1024, 768);
        CreatePlayerData();
        return true;
    }();
    (void)ready;
    if (size > 1 << 16)
        return 0;
    fuzzkit::WriteFile(fuzzkit::Scratch().Path() / "data/WorldMap.cfg", data, size);
    ThePlayerData->MapId = 1;
    ThePlayerData->Faction = size & 1;
    {
        CMapBoard board;
        board.visible = 1;
        board.LoadMapImage(1);
        const auto* regions = board.Regions();
        if (regions && regions->size() > size_t(CMapBoard::kMostRegions))
            fuzzkit::Fail("more regions than the cap");
        board.SetWorldMapMode(1);
        const int32_t count = regions ? int32_t(regions->size()) : 0;
        for (int32_t i = -1; i <= count; ++i)
        {
            board.SelectRegion(i);
            board.SetWorldMapMode(1);
            board.hoveredRegion = i < count ? i : -1;
            board.Render();
        }
        board.ProcessWorldMap();
    }
    static_cast<GfxRecordingDevice&>(*TheRenderer.device).ClearRecording();
    return 0;
}
