/*
 * Writes the character selection scene: two flat maps that differ only in ground height, the
 * ground texture both maps name, an empty effect list, and the navigation images. Each map is a
 * .wld world file plus its block maps. Both maps name the one effect list written here, which is
 * why that member must exist.
 */
#include <string>

#include "tools/mkdata/EffectWriter.h"
#include "tools/mkdata/ImageWriter.h"
#include "tools/mkdata/SelectScene.h"
#include "tools/mkdata/TerrainWriter.h"
#include "tools/mkdata/ZoneWriter.h"

namespace mkdata
{

namespace
{

constexpr int32_t kSelectMapSize = 1024;
constexpr uint32_t kSelectMapTexels = 64;
constexpr uint32_t kSelectGroundColour = 0xFF6A5A40;
constexpr uint32_t kNaviCell = 32;
// A map names the effect list its placed effects come from; these place none.
constexpr const char* kSelectEffectLibrary = "SelectScene.EFT";

void AddSelectMap(DataFolder& folder, const std::string& stem, float ground)
{
    // The height is converted once and captured, so every field of the map gets the same raw
    // height. The second per-field function returns 0 everywhere.
    const uint16_t raw = TerrainRawHeight(ground);
    const TerrainField field{stem,
                             kSelectMapSize,
                             [raw](int32_t, int32_t) { return raw; },
                             [](int32_t, int32_t) { return uint8_t(0); },
                             {{"selectground.tga", kSelectGroundColour, 16, "ch_walks001.wav"}},
                             ""};
    // WorldRest sets only the effect library name. All other scenery stays empty, so nothing is
    // placed.
    WorldRest rest;
    rest.scenery.effectLibrary = kSelectEffectLibrary;
    folder.AddMember("data/world/" + stem + ".wld", EncodeFieldZone(field, rest));
    AddFlatBlockMaps(folder, stem, kSelectMapTexels);
}

std::string NaviSheet()
{
    constexpr uint32_t kWidth = 256, kHeight = 128;
    Image image = SolidImage(kWidth, kHeight, 0);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
            image.argb[size_t(y) * kWidth + x] = SelectNaviCellColour(x / kNaviCell, y / kNaviCell);
    return EncodeTga32(image);
}

} // namespace

void WriteSelectScene(DataFolder& folder)
{
    AddSelectMap(folder, "select_A", kSelectGroundA);
    AddSelectMap(folder, "select_B", kSelectGroundB);
    // The layer names the ".tga"; the terrain reads the ".dds" instead when its setting says so.
    folder.AddMember("data/Terrain/detail/selectground.dds",
                     EncodeDds(SolidImage(64, 64, kSelectGroundColour), DdsFormat::A8R8G8B8, true));
    folder.AddMember("data/Terrain/detail/selectground.tga",
                     EncodeTga32(SolidImage(64, 64, kSelectGroundColour)));
    // The name is built from the same constant the maps store, so the list they name is always
    // present, even though it is empty.
    folder.AddMember(std::string("data/Effect/") + kSelectEffectLibrary, EncodeEffectList(EftList()));
    folder.AddMember("data/interface/character_navi.tga", NaviSheet());
    folder.AddMember("data/interface/character_navi_bg.tga",
                     EncodeTga32(SolidImage(256, 128, kSelectNaviBackgroundColour)));
}

} // namespace mkdata
