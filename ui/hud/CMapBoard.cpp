/*
 * Runs a movable map board that shows one zone's image with marks drawn over it. LoadMapImage
 * picks the image and title for a map id, and Process and Render do nothing for a map without one.
 * Process handles the close button, which hides the board and releases its textures. It also
 * handles the check box, which switches the board to translucent; while translucent, every other
 * click passes through. Render draws the frame, then either the world map when that feature is on
 * and its mode is set, or the region map. Every mark goes through ScreenPoint, which turns world x
 * and z into board pixels.
 */
#include "ui/hud/CMapBoard.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "render/CRenderer.h"
#include "shell/ScreenState.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiShell.h"
#include "ui/hud/MapMarkers.h"
#include "world/CWorldMgr.h"

using namespace uihelpers;

namespace
{

constexpr char kBoardImageFolder[] = "data/interface";
constexpr char kBoardZoneFolder[] = "data/interface/MiniMap";
constexpr int32_t kBoardReleaseButton = 1;
// The check box's square, relative to the window.
constexpr int32_t kBoardCheckLeft = 16, kBoardCheckTop = 19, kBoardCheckSide = 16;
// The title band.
constexpr int32_t kBoardTitleLeft = 119, kBoardTitleWidth = 318, kBoardTitleTop = 19;
constexpr GfxColour kBoardTipFill = 0xCD1D1F24;
constexpr GfxColour kBoardMapMarkColour = 0x80FF0000;
// A union member's lookup key is group * 6 + slot: group 2, slot 3 gives 15.
constexpr int32_t kBoardUnionGroupSize = 6;
constexpr int32_t kBoardUnionGroups = 5;

// Map ids that have a zone image.
constexpr int32_t kBoardZoneImageMaps[] = {0,  1,  2,  18, 19, 20, 28,  29,  30,  35,  36,  43, 44,
                                           45, 46, 47, 68, 69, 70, 102, 103, 104, 105, 108, 109};

// The first three state images in quarter-width columns of the full height (the fourth column is
// the disabled look).
CButton::UvTable BoardButtonColumns()
{
    // State 1 reads u 0.25 to 0.5; states 2 and 3 share the 0.5 column.
    static constexpr float kColumn[5] = {0.0f, 0.25f, 0.5f, 0.5f, 0.75f};
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = kColumn[s];
        uv[s * 4 + 1] = kColumn[s] + 0.25f;
        uv[s * 4 + 2] = 0.0f;
        uv[s * 4 + 3] = 1.0f;
    }
    return uv;
}

// The bounds are 64-bit so that adding offsets to the position cannot overflow; all edges are
// inclusive.
bool WithinBoardBox(int32_t mx, int32_t my, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    return left <= mx && mx <= right && top <= my && my <= bottom;
}

} // namespace

// Placed at offsetX and 1 pixel down, with a 32 by 32 quad and a 22 by 22 hit box.
void CMapBoard::CreateBarButton(CButton& button, int32_t offsetX, const char* texture)
{
    button.Create(x, y, offsetX, 1, 32, 32, 22, 22, nullptr, texture, kBoardReleaseButton,
                  BoardButtonColumns(), nullptr);
}

bool CMapBoard::HasZoneImage(int32_t map)
{
    for (int32_t id : kBoardZoneImageMaps)
        if (id == map)
            return true;
    return false;
}

// Starts hidden; Init places the board before the buttons are created at its position.
CMapBoard::CMapBoard()
{
    visible = 0;
    Init();
    CreateBarButton(closeButton, 515, "talk1_close_button.tga");
    checkBox.Create(x, y, kBoardCheckLeft, kBoardCheckTop, kBoardCheckSide, kBoardCheckSide, kBoardCheckSide,
                    kBoardCheckSide, nullptr, "chat_check.tga", kBoardReleaseButton, TickOnly(), nullptr);
}

CMapBoard::~CMapBoard()
{
    SaveConfig();
    ReleaseTextures();
    zoneImage.Release();
    selectedImage.Release();
    if (FeatureDefined(Feature::BoardWorld))
        FreeWorldMap();
    closeButton.ReleaseSprites();
    checkBox.ReleaseSprites();
}

// The clamp follows the read so that a saved position off the current screen is pulled back.
void CMapBoard::Init()
{
    LoadConfig();
    ClampToScreen();
    LoadTextures();
    if (FeatureDefined(Feature::BoardWorld))
        LoadWorldMap();
}

void CMapBoard::LoadConfig()
{
    ReadPosition("MAPBOARD_POS_X", "MAPBOARD_POS_Y", 1);
    // The size is fixed whatever position was read.
    width = kWidth;
    height = kHeight;
}

void CMapBoard::SaveConfig()
{
    WritePosition("MAPBOARD_POS_X", "MAPBOARD_POS_Y");
}

void CMapBoard::LoadTextures()
{
    frameTop.Load(kBoardImageFolder, "map_up.tga", 1024, 64);
    frameBottom.Load(kBoardImageFolder, "map_bottom.tga", 1024, 32);
    frameLeft.Load(kBoardImageFolder, "map_left.tga", 16, 512);
    frameRight.Load(kBoardImageFolder, "map_right.tga", 16, 512);
    arrow.Load(kBoardImageFolder, "arrow.tga", 32, 32);
    mapmarkers::LoadRadarMarks(kBoardImageFolder, partyIcon, questStartIcon, questEndIcon, mapObjects);
    ClearWorldMapState();
}

void CMapBoard::ReleaseTextures()
{
    for (CImageQuad* image : {&frameTop, &frameBottom, &frameLeft, &frameRight, &arrow, &partyIcon,
                              &questStartIcon, &questEndIcon})
        image->Release();
    for (CImageQuad& image : mapObjects)
        image.Release();
    // Also drops any drag in progress and leaves world map mode.
    dragging = 0;
    ClearWorldMapState();
}

void CMapBoard::ClearWorldMapState()
{
    worldMapMode = 0;
    hoveredRegion = -1;
    selectedRegion = -1;
}

// The old image is released first. For a map without an image, hasImage becomes 0, and title and
// boardMapId keep their previous values. Otherwise the file is named from the id, for example
// 102.tga in the MiniMap folder.
void CMapBoard::LoadMapImage(uint16_t map)
{
    zoneImage.Release();
    hasImage = 1;
    if (!HasZoneImage(map))
    {
        hasImage = 0;
        return;
    }
    CPlayerData::GetMapName(title, sizeof(title), map);
    char file[32];
    std::snprintf(file, sizeof(file), "%d.tga", int(map));
    zoneImage.Load(kBoardZoneFolder, file, 512, 512);
    boardMapId = map;
}

int32_t CMapBoard::Process()
{
    if (!visible || !hasImage)
        return 0;
    if (closeButton.Update(x, y))
    {
        PlayWave("ui_paper001.wav");
        visible = 0;
        ReleaseTextures();
        return 1;
    }
    // Hovering the close button consumes the input without doing anything more.
    if (closeButton.IsMouseOver(1))
        return 1;
    const UiMouseState mouse = UiMouse();
    // The check box only reacts outside world map mode, to a press in its 16-pixel square (17 with
    // inclusive edges).
    if (!worldMapMode && mouse.left == kPressed && Contains(*this, mouse.x, mouse.y) &&
        WithinBoardBox(mouse.x, mouse.y, int64_t(x) + kBoardCheckLeft, int64_t(y) + kBoardCheckTop,
                       int64_t(x) + kBoardCheckLeft + kBoardCheckSide,
                       int64_t(y) + kBoardCheckTop + kBoardCheckSide))
    {
        ticked = ticked ? 0 : 1;
        alpha = ticked ? kTranslucentAlpha : 1.0f;
        checkBox.SetSelected(ticked);
        return 1;
    }
    // A translucent board lets every other click through and stays where it is.
    if (alpha != 1.0f)
        return 0;
    if (FeatureDefined(Feature::BoardWorld) && ProcessWorldMapInput())
        return 1;
    return DragMove() ? 1 : 0;
}

GfxColour CMapBoard::Tint() const
{
    return GfxArgb(mapmarkers::AlphaByte(alpha), 255, 255, 255);
}

void CMapBoard::Render()
{
    if (!visible || !hasImage)
        return;
    const GfxColour tint = Tint();
    const float fx = float(x), fy = float(y);
    frameTop.DrawTinted(tint, fx, fy);
    // The frame pieces sit at fixed offsets: the bottom 555 down and the right side 528 across.
    frameBottom.DrawTinted(tint, fx, fy + 555.0f);
    frameLeft.DrawTinted(tint, fx, fy + float(kImageTop));
    frameRight.DrawTinted(tint, fx + 528.0f, fy + float(kImageTop));
    closeButton.Render(x, y);
    if (FeatureDefined(Feature::BoardWorld))
    {
        // The world map buttons are only drawn while the board is opaque; world map mode skips the
        // check box and the region map.
        if (alpha == 1.0f)
            RenderWorldMapButtons();
        if (worldMapMode)
        {
            DrawWorldMap();
            return;
        }
        translucencyLabel.DrawTinted(tint, fx, fy);
    }
    checkBox.Render(x, y);
    DrawRegionMap();
}

void CMapBoard::DrawTitle(const char* text) const
{
    const int32_t textWidth = TheRenderer.GetTextWidth(text, int(std::strlen(text)), 0);
    TheRenderer.DrawTextF(x + kBoardTitleLeft + (kBoardTitleWidth - textWidth) / 2, y + kBoardTitleTop,
                          Tint(), 0, "%s", text);
}

void CMapBoard::DrawRegionMap()
{
    const GfxColour tint = Tint();
    const float left = float(x + kImageLeft), top = float(y + kImageTop);
    // Without a zone texture, a black 512 by 512 square stands in, at the board's alpha.
    if (zoneImage.texture)
        zoneImage.DrawTinted(tint, left, top);
    else
        TheRenderer.DrawBox(left, top, 512.0f, 512.0f, GfxArgb(mapmarkers::AlphaByte(alpha), 0, 0, 0));
    DrawTitle(title);
    DrawMapObjects(tint);
    // If no own character is found, the quest marks, members and map marks are skipped as well.
    if (!DrawOwnArrow(tint))
        return;
    DrawQuestMarks(tint);
    DrawMembers(tint);
    DrawMapMarks();
}

bool CMapBoard::ScreenPoint(float worldX, float worldZ, int32_t& sx, int32_t& sy) const
{
    // Without a world manager the map size is 0. The point is rejected when ZoneImagePixel refuses
    // it; otherwise it is offset by the image's corner on screen.
    const uint32_t mapSize = TheWorldMgr ? TheWorldMgr->MapSize : 0;
    int32_t px = 0, py = 0;
    if (!mapmarkers::ZoneImagePixel(worldX, worldZ, mapSize, px, py))
        return false;
    sx = x + kImageLeft + px;
    sy = y + kImageTop + py;
    return true;
}

void CMapBoard::DrawMapObjects(GfxColour tint)
{
    CPlayerData& pd = *ThePlayerData;
    // Maps 68 and 69 show no objects at all; 105 and 108 hide obelisks, and maps matching
    // IsMapId100to120 hide portals.
    if (pd.MapId == 68 || pd.MapId == 69)
        return;
    const bool noObelisks = pd.MapId == 105 || pd.MapId == 108;
    const bool noPortals = pd.IsMapId100to120();
    for (pd.Obelisks.First(); !pd.Obelisks.AtEnd(); pd.Obelisks.Next())
    {
        const OBELISK_DATA* object = pd.Obelisks.Current();
        if (!object)
            continue;
        CImageQuad* image = nullptr;
        // States 0 to 2 pick their own obelisk image, and states 101 to 103 share image 3; other
        // states draw nothing. Each image is centred by 16 pixels.
        if (object->State <= 2 && !noObelisks)
            image = &mapObjects[object->State];
        else if (object->State >= 101 && object->State <= 103 && !noPortals)
            image = &mapObjects[3];
        int32_t sx = 0, sy = 0;
        // The table keeps the position's x and z as the bits of two floats.
        if (image &&
            ScreenPoint(std::bit_cast<float>(object->Value1), std::bit_cast<float>(object->Value2), sx, sy))
            image->DrawTinted(tint, float(sx - 16), float(sy - 16));
    }
}

bool CMapBoard::DrawOwnArrow(GfxColour tint)
{
    // When the board shows a different map than the player's, no arrow is drawn but true is still
    // returned so that the other marks draw.
    if (int32_t(ThePlayerData->MapId) != boardMapId)
        return true;
    const CCharacter* own = GetOwnCharacter();
    if (!own)
        return false;
    int32_t sx = 0, sy = 0;
    if (ScreenPoint(own->Position[0], own->Position[2], sx, sy))
        mapmarkers::DrawTurnedImage(arrow, tint, float(sx), float(sy), 16.0f, 16.0f,
                                    mapmarkers::FacingArrowAngle(own->Facing));
    return true;
}

void CMapBoard::DrawQuestMarks(GfxColour tint)
{
    // Quest marks are drawn only in the world screen state, with a world manager, and not on map
    // 60.
    if (ScreenState != StateWorld || !TheWorldMgr || ThePlayerData->MapId == 60)
        return;
    for (const QuestMark& mark : TheWorldMgr->WorldObjects.QuestMarks())
    {
        int32_t sx = 0, sy = 0;
        if (ScreenPoint(mark.x, mark.z, sx, sy))
            (mark.takeHere ? questStartIcon : questEndIcon).DrawTinted(tint, float(sx - 8), float(sy - 8));
    }
}

void CMapBoard::DrawMember(const PARTY_DATA& member, GfxColour tint)
{
    // Skips the player's own entry and members on other maps.
    if (member.CharId == ThePlayerData->OwnId || member.MapId != ThePlayerData->MapId)
        return;
    int32_t sx = 0, sy = 0;
    if (!ScreenPoint(member.Position[0], member.Position[2], sx, sy))
        return;
    partyIcon.DrawTinted(tint, float(sx - 8), float(sy - 8));
    const UiMouseState mouse = UiMouse();
    if (!WithinBoardBox(mouse.x, mouse.y, int64_t(sx) - 8, int64_t(sy) - 8, int64_t(sx) + 8, int64_t(sy) + 8))
        return;
    // The length is bounded by the field's size, and %.*s prints exactly that many characters, so
    // a name that fills the field is printed without reading past it.
    const size_t length = strnlen(member.Name, sizeof(member.Name));
    DrawTipBox(mouse.x, mouse.y - 18, int32_t(6 * length + 3), 13, kBoardTipFill, 0);
    TheRenderer.DrawTextF(mouse.x + 5, mouse.y - 11, 0xFFFFFFFF, 0, "%.*s", int(length), member.Name);
}

void CMapBoard::DrawMembers(GfxColour tint)
{
    CPlayerData& pd = *ThePlayerData;
    for (int i = 0; i < pd.PartyMembers.GetCount(); ++i)
        if (const PARTY_DATA* member = pd.PartyMembers.GetAt(i))
            DrawMember(*member, tint);
    // Union members are drawn only when in a union party whose group is between 0 and 4.
    if (!pd.InUnionParty || pd.UnionGroup < 0 || pd.UnionGroup >= kBoardUnionGroups)
        return;
    for (int32_t slot = 0; slot < kBoardUnionGroupSize; ++slot)
        if (const PARTY_DATA* member =
                pd.UnionPartyMembers.Lookup(uint32_t(pd.UnionGroup * kBoardUnionGroupSize + slot)))
            DrawMember(*member, tint);
}

void CMapBoard::DrawMapMarks()
{
    CList<MAP_MARK>& marks = ThePlayerData->MapMarks;
    for (marks.First(); !marks.AtEnd(); marks.Next())
    {
        const MAP_MARK* mark = marks.Current();
        int32_t sx = 0, sy = 0;
        // The mark's integer values become the world x and z; each mark is drawn in the end-quest
        // icon, tinted translucent red whatever the board's alpha.
        if (mark && ScreenPoint(float(int32_t(mark->Values[0])), float(int32_t(mark->Values[1])), sx, sy))
            questEndIcon.DrawTinted(kBoardMapMarkColour, float(sx - 8), float(sy - 8));
    }
}
