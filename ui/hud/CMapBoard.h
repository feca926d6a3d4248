#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IMapBoard.h"
#include "ui/hud/WorldMapInfo.h"

// The map board: the zone the player is in drawn at 512 x 512 in a frame, with the own arrow, map
// objects, quest marks, party and union members (named on hover) and the quest sheet's map marks.
// A check box makes it translucent and click-through. It owns the zone image, which the minimap and
// the war radar draw too (they ask their manager's board for it: CurrentZoneImage). With feature 40
// it also holds the world map: a picture of the world whose regions, read from data/WorldMap.cfg,
// open their zone images (CMapBoardWorld.cpp). Window id 8, hidden until shown by its key or the
// minimap's button.
class CMapBoard : public CWindow, public IMapBoard
{
public:
    static constexpr int32_t kWidth = 541;
    static constexpr int32_t kHeight = 574;
    // The zone image's place in the window.
    static constexpr int32_t kImageLeft = 16;
    static constexpr int32_t kImageTop = 43;
    static constexpr float kTranslucentAlpha = 0.4f;
    // Regions beyond this many in the file are not read: each loads two images.
    static constexpr int32_t kMostRegions = 256;

    CMapBoard();
    ~CMapBoard() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    CWindow* Window() override { return this; }
    void LoadTextures() override;
    void ReleaseTextures() override;
    void LoadMapImage(uint16_t map) override;

    // Whether a map id has a zone image ("data/interface/MiniMap/<id>.tga").
    static bool HasZoneImage(int32_t map);

    // The world map (feature 40).
    void LoadWorldMap();
    void SetWorldMapMode(uint8_t mode);
    void SelectRegion(int32_t index);
    int32_t ProcessWorldMap();
    void DrawWorldMap();
    void FreeWorldMap();
    // The region table: null until the file was read.
    const std::vector<std::unique_ptr<WORLDMAP_INFO>>* Regions() const { return m_regions.get(); }

    int32_t boardMapId = -1;
    CImageQuad frameTop, frameBottom, frameLeft, frameRight;
    CImageQuad zoneImage;
    CImageQuad arrow;
    CImageQuad partyIcon, questStartIcon, questEndIcon;
    // "obelisk_0.tga", "obelisk_1.tga", "obelisk_2.tga", "portal.tga".
    std::array<CImageQuad, 4> mapObjects;
    CButton checkBox;
    uint8_t ticked = 0;
    float alpha = 1.0f;
    char title[256] = {};
    int32_t hasImage = 1;
    CButton closeButton;

    // The world map's members.
    CImageQuad translucencyLabel;
    CButton worldButton, regionMapButton, worldMapButton;
    int32_t regionCount = 19;
    uint8_t worldMapMode = 0;
    CImageQuad worldPicture, worldLettering;
    int32_t hoveredRegion = -1;
    int32_t selectedRegion = -1;
    CImageQuad selectedImage;
    char worldTitle[256] = {};
    uint8_t warning = 0;
    CImageQuad warningBar;

private:
    void Init();
    // A 32 x 32 button of the title bar at (offsetX, 1), 22 x 22 hit box, firing on release.
    void CreateBarButton(CButton& button, int32_t offsetX, const char* texture);
    void ClearWorldMapState();
    int32_t ProcessWorldMapInput();
    void RenderWorldMapButtons();
    void DrawRegionMap();
    void DrawTitle(const char* text) const;
    void DrawMapObjects(GfxColour tint);
    // False when the drawing ends there: the board shows the player's zone and there is no own
    // character.
    bool DrawOwnArrow(GfxColour tint);
    void DrawQuestMarks(GfxColour tint);
    void DrawMembers(GfxColour tint);
    void DrawMember(const struct PARTY_DATA& member, GfxColour tint);
    void DrawMapMarks();
    // The screen point of a world position on the board; false when it cannot be placed.
    bool ScreenPoint(float worldX, float worldZ, int32_t& sx, int32_t& sy) const;
    GfxColour Tint() const;

    std::unique_ptr<std::vector<std::unique_ptr<WORLDMAP_INFO>>> m_regions;
};
