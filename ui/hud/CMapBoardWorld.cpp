// The map board's world map (feature 40): a picture of the world whose regions come from
// data/WorldMap.cfg; hovering a region highlights and names it, clicking opens its zone image
// unless it is the other faction's land, and the secondary button steps back.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "corelibs/tqcommon/tqCommand.h"
#include "engine/CInput.h"
#include "engine/SAFile.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/hud/CMapBoard.h"

using namespace uihelpers;

namespace
{

constexpr char kWorldImageFolder[] = "data/interface";
constexpr char kRegionImageFolder[] = "data/interface/MiniMap";
constexpr char kWorldMapFile[] = "data/WorldMap.cfg";
constexpr int32_t kWorldTitleMessage = 5424;
constexpr int32_t kWorldNoMap = -1;

// True only while the secondary button's state is kPressed, not while it is held. False when there
// is no input object.
bool WorldSecondaryPressed()
{
    return TheInput && TheInput->GetRightState() == kPressed;
}

// The whole file through the archive; false when it cannot be opened.
bool ReadWorldMapFile(std::vector<char>& text)
{
    SAFHANDLE file = safopen(kWorldMapFile, "rb");
    if (!file)
        return false;
    // The size is capped at INT_MAX. A failed or empty read leaves an empty text but still returns
    // true, so the caller goes on and finds no regions.
    const uint32_t size = std::min<uint32_t>(safsize(file), INT_MAX);
    text.assign(size, 0);
    const int read = size ? safread(text.data(), 1, size, file) : 0;
    safclose(file);
    text.resize(read > 0 ? size_t(read) : 0);
    return true;
}

// Each region is read from the section named by its index, "0", "1" and so on. A missing MapNum
// gives kWorldNoMap, which skips the region's images and makes clicks on it do nothing. Missing
// rectangle keys give 0.
std::unique_ptr<WORLDMAP_INFO> ReadWorldRegion(tqCommand& store, int32_t index)
{
    auto region = std::make_unique<WORLDMAP_INFO>();
    const std::string section = std::to_string(index);
    region->Country = store.GetInt(section, "Country", 0);
    region->MapNum = store.GetInt(section, "MapNum", kWorldNoMap);
    region->Click_left = store.GetInt(section, "Click_left", 0);
    region->Click_top = store.GetInt(section, "Click_top", 0);
    region->Click_right = store.GetInt(section, "Click_right", 0);
    region->Click_bottom = store.GetInt(section, "Click_bottom", 0);
    region->ImgPos_x = store.GetInt(section, "ImgPos_x", 0);
    region->ImgPos_y = store.GetInt(section, "ImgPos_y", 0);
    return region;
}

void CopyWorldTitle(char (&out)[256], const char* text)
{
    // The title is truncated to 255 characters plus the terminator. A null text leaves an empty
    // title.
    std::snprintf(out, sizeof(out), "%s", text ? text : "");
}

// The name of a region's map; a number beyond the map ids is shown as it is.
void RegionTitle(char (&out)[256], int32_t map)
{
    // Map ids are 16-bit, so only 0..65535 are looked up. For example, -1 or 70000 are printed as
    // the number.
    if (map >= 0 && map <= UINT16_MAX)
        CPlayerData::GetMapName(out, sizeof(out), uint16_t(map));
    else
        std::snprintf(out, sizeof(out), "%d", int(map));
}

} // namespace

void CMapBoard::LoadWorldMap()
{
    translucencyLabel.Load(kWorldImageFolder, "wm_translucency.tga", 128, 64);
    CreateBarButton(worldButton, 466, "wm_button.tga");
    CreateBarButton(regionMapButton, 490, "wm_button_m.tga");
    // The region map button and the world map button share offset 490. Only one of them is updated
    // and drawn at a time.
    CreateBarButton(worldMapButton, 490, "wm_button_w.tga");
    worldPicture.Load(kWorldImageFolder, "wm_map.tga", 512, 512);
    worldLettering.Load(kWorldImageFolder, "wm_letter.tga", 512, 512);
    warningBar.Load(kWorldImageFolder, "wm_warning.tga", 512, 32);
    warning = 0;
    // regionCount is set back to 19 before reading. When the file cannot be opened it keeps 19 and
    // the table is not touched. The methods that need the table return early while it is null.
    regionCount = 19;

    std::vector<char> text;
    if (!ReadWorldMapFile(text))
        return;
    tqCommand store;
    store.Load(text.data(), int(text.size()), false);
    // No regions for a count of 0 or below; beyond the cap the rest is not read.
    regionCount = std::clamp(store.GetInt("WorldMap", "count", 0), 0, kMostRegions);
    // A table is made even for a count of 0, so after a readable file Regions() is non-null but
    // may be empty.
    m_regions = std::make_unique<std::vector<std::unique_ptr<WORLDMAP_INFO>>>();
    m_regions->reserve(size_t(regionCount));
    for (int32_t i = 0; i < regionCount; ++i)
        m_regions->push_back(ReadWorldRegion(store, i));
    store.Clear();
    // For example, MapNum 7 loads wm_e7.tga as the highlight and wm_f7.tga as the name image.
    for (const auto& region : *m_regions)
    {
        if (region->MapNum == kWorldNoMap)
            continue;
        char file[32];
        std::snprintf(file, sizeof(file), "wm_e%d.tga", int(region->MapNum));
        region->highlight.Load(kWorldImageFolder, file, 0, 0);
        std::snprintf(file, sizeof(file), "wm_f%d.tga", int(region->MapNum));
        region->name.Load(kWorldImageFolder, file, 0, 0);
    }
}

void CMapBoard::FreeWorldMap()
{
    for (CButton* button : {&worldButton, &regionMapButton, &worldMapButton})
        button->ReleaseSprites();
    for (CImageQuad* image :
         {&translucencyLabel, &worldPicture, &worldLettering, &warningBar, &selectedImage})
        image->Release();
    m_regions.reset();
}

void CMapBoard::SetWorldMapMode(uint8_t mode)
{
    if (!m_regions)
        return;
    // Every mode change clears the hover and the selection and resets the title, so leaving a
    // region's image returns to the whole picture. Without a table, the mode is not changed.
    worldMapMode = mode;
    hoveredRegion = -1;
    selectedRegion = -1;
    CopyWorldTitle(worldTitle, GetMsg(kWorldTitleMessage));
}

void CMapBoard::SelectRegion(int32_t index)
{
    if (!m_regions || index < 0 || size_t(index) >= m_regions->size())
        return;
    const WORLDMAP_INFO& region = *(*m_regions)[size_t(index)];
    if (region.MapNum == kWorldNoMap)
        return;
    // The warning is cleared on every accepted click and is set only for the other faction's land.
    // Country 2 is closed to faction 0, and Country 1 to every other faction. For example, faction
    // 0 clicking a Country 2 region shows the warning bar and loads nothing.
    warning = 0;
    const uint8_t faction = ThePlayerData->Faction;
    if ((region.Country == 2 && faction == 0) || (region.Country == 1 && faction != 0))
    {
        warning = 1;
        return;
    }
    // On a failed load, selectedRegion becomes -1, so the world picture is drawn again and the
    // title stays as it was.
    selectedImage.Release();
    char file[32];
    std::snprintf(file, sizeof(file), "%d.tga", int(region.MapNum));
    if (selectedImage.Load(kRegionImageFolder, file, 512, 512))
    {
        RegionTitle(worldTitle, region.MapNum);
        selectedRegion = index;
    }
    else
    {
        selectedImage.Release();
        selectedRegion = -1;
    }
}

int32_t CMapBoard::ProcessWorldMapInput()
{
    if (worldButton.Update(x, y))
    {
        SetWorldMapMode(0);
        return 1;
    }
    // This condition must match RenderWorldMapButtons. The region map button is live only while
    // the world picture is shown with no selected region, and the world map button in every other
    // case.
    if (!worldMapMode || selectedRegion >= 0)
    {
        if (worldMapButton.Update(x, y))
        {
            SetWorldMapMode(1);
            return 1;
        }
    }
    else if (regionMapButton.Update(x, y))
    {
        SetWorldMapMode(0);
        return 1;
    }
    if (worldMapMode)
        return ProcessWorldMap();
    const UiMouseState mouse = UiMouse();
    // The secondary click opens the world map and is then left to the drag step.
    if (WorldSecondaryPressed() && Contains(*this, mouse.x, mouse.y))
        SetWorldMapMode(1);
    return 0;
}

int32_t CMapBoard::ProcessWorldMap()
{
    if (!m_regions)
        return 0;
    const UiMouseState mouse = UiMouse();
    const bool inside = Contains(*this, mouse.x, mouse.y);
    // In a region's image, a secondary click inside the window goes back to the world picture. On
    // the picture, a secondary click goes back to the board's own map.
    if (selectedRegion >= 0)
    {
        if (!WorldSecondaryPressed() || !inside)
            return 0;
        SetWorldMapMode(1);
        return 1;
    }
    if (WorldSecondaryPressed() && inside)
    {
        SetWorldMapMode(0);
        return 1;
    }
    const int32_t before = hoveredRegion;
    hoveredRegion = -1;
    if (inside)
    {
        // Rectangles come from the file: the sums are taken wide so that no value overflows.
        const int64_t left = int64_t(x) + kImageLeft, top = int64_t(y) + kImageTop;
        // The first region in file order whose rectangle holds the mouse wins, with edges counting
        // as inside. Rectangles are offsets from the image's corner.
        for (size_t i = 0; i < m_regions->size(); ++i)
        {
            const WORLDMAP_INFO& r = *(*m_regions)[i];
            if (left + r.Click_left <= mouse.x && mouse.x <= left + r.Click_right &&
                top + r.Click_top <= mouse.y && mouse.y <= top + r.Click_bottom)
            {
                hoveredRegion = int32_t(i);
                break;
            }
        }
        // Moving the hover to another region, or off every region, hides the faction warning.
        if (warning && hoveredRegion != before)
            warning = 0;
    }
    if (mouse.left != kPressed || hoveredRegion < 0)
        return 0;
    const int32_t currentMap = int32_t(ThePlayerData->MapId);
    // For example, with the player on map 7 and boardMapId 7, clicking the region with MapNum 7
    // returns to mode 0. Every other click goes through SelectRegion and still counts as used.
    if ((*m_regions)[size_t(hoveredRegion)]->MapNum != currentMap || currentMap != boardMapId)
        SelectRegion(hoveredRegion);
    else
        SetWorldMapMode(0); // the own zone: back to the board's own map
    return 1;
}

void CMapBoard::RenderWorldMapButtons()
{
    worldButton.Render(x, y);
    if (worldMapMode && selectedRegion < 0)
        regionMapButton.Render(x, y);
    else
        worldMapButton.Render(x, y);
}

void CMapBoard::DrawWorldMap()
{
    if (!m_regions)
        return;
    const float bx = float(x + kImageLeft), by = float(y + kImageTop);
    if (selectedRegion >= 0)
        selectedImage.Draw(bx, by);
    else
    {
        worldPicture.Draw(bx, by);
        if (hoveredRegion >= 0 && size_t(hoveredRegion) < m_regions->size())
        {
            WORLDMAP_INFO& hovered = *(*m_regions)[size_t(hoveredRegion)];
            hovered.highlight.Draw(bx + float(hovered.ImgPos_x), by + float(hovered.ImgPos_y));
            // The name image is drawn at the fixed row y + 53, not at the region.
            hovered.name.Draw(bx, float(y + 53));
        }
        const int32_t currentMap = int32_t(ThePlayerData->MapId);
        if (currentMap == boardMapId)
        {
            const auto own = std::find_if(m_regions->begin(), m_regions->end(),
                                          [&](const auto& r) { return r->MapNum == currentMap; });
            if (own != m_regions->end())
            {
                const WORLDMAP_INFO& r = **own;
                // The marker goes at the centre of the click rectangle minus 8. For example,
                // Click_left 100 and Click_right 140 give cx = 100 + 20 - 8 = 112.
                const int64_t cx = r.Click_left + (int64_t(r.Click_right) - r.Click_left) / 2 - 8;
                const int64_t cy = r.Click_top + (int64_t(r.Click_bottom) - r.Click_top) / 2 - 8;
                partyIcon.DrawTinted(Tint(), bx + float(cx), by + float(cy));
            }
        }
        worldLettering.Draw(bx, by);
        if (warning)
            warningBar.Draw(bx, float(y + 523));
    }
    DrawTitle(worldTitle);
}
