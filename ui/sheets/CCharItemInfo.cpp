/*
 * Draws the inspect window for another character. Each entry of the player data's inspect list
 * becomes an icon in the cell its socket value names, and the entry under the mouse fills the info
 * box. The inspected character's model is drawn as a 3D figure in the middle. InspectedCharacter
 * is the one lookup that both Process and RenderModel use, keyed by the player data's inspect
 * target id; the destructor clears that id, so nothing reaches the target once the window is gone.
 * Process decides closing each frame, and Render draws the background, icons, figure, info box and
 * close button in that order.
 */
#include "ui/sheets/CCharItemInfo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "actors/CCharacter.h"
#include "gamedata/CPlayerData.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxStageModulate.h"
#include "render/CRenderer.h"
#include "render/KeptTransforms.h"
#include "shell/ConfigIni.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

namespace
{

// Positions 0 to 7 get the large 32-pixel cell and 8 to 13 the small 16-pixel one; CellOf relies
// on both limits.
constexpr int32_t kLargeSide = 32, kSmallSide = 16;
constexpr uint8_t kLastPosition = 13, kFirstSmall = 8;
// The source argument handed to the info box for every inspect entry.
constexpr int32_t kInspectSource = 9;
// The far plane of the figure's orthographic projection, and the depth the figure is moved to,
// which lies between the near plane 1 and that far plane.
constexpr float kFigureFar = 200.0f, kFigureDepth = 100.0f;

// The cells of equipment positions 0 to 13, window-relative.
constexpr std::array<std::array<int32_t, 2>, 14> kInspectCells = {{{24, 53},
                                                                   {24, 93},
                                                                   {24, 133},
                                                                   {24, 173},
                                                                   {24, 213},
                                                                   {196, 133},
                                                                   {196, 173},
                                                                   {196, 213},
                                                                   {191, 53},
                                                                   {191, 77},
                                                                   {215, 77},
                                                                   {191, 101},
                                                                   {215, 101},
                                                                   {215, 53}}};

// Null when there is no world manager or no inspect target (id 0); otherwise whatever the world
// manager holds for the target id. Process then skips the distance check and RenderModel draws no
// figure.
CCharacter* InspectedCharacter()
{
    if (!TheWorldMgr || ThePlayerData->InspectTargetId == 0)
        return nullptr;
    return TheWorldMgr->GetCharacter(ThePlayerData->InspectTargetId);
}

} // namespace

CCharItemInfo::CCharItemInfo()
{
    width = kWidth;
    height = kHeight;
    visible = 1;
}

CCharItemInfo::~CCharItemInfo()
{
    background.Release();
    closeButton.ReleaseSprites();
    // Clearing the target stops InspectedCharacter's lookups, so no later code finds this window's
    // target.
    ThePlayerData->InspectTargetId = 0;
}

void CCharItemInfo::Init(int32_t atX, int32_t atY)
{
    x = atX;
    y = atY;
    background.Load("data/interface", "inspect.tga", 256.0f, 512.0f);
    // Three button states, each a quarter-width column over the full texture height: state 0 takes
    // u 0 to 0.25, state 1 takes 0.25 to 0.5 and state 2 takes 0.5 to 0.75, with v from left at 0
    // and v to set to 1.
    CButton::UvTable states{};
    for (size_t s = 0; s < 3; ++s)
    {
        states[s * 4 + 0] = 0.25f * float(s);
        states[s * 4 + 1] = 0.25f * float(s + 1);
        states[s * 4 + 3] = 1.0f;
    }
    closeButton.Create(x, y, 228, 1, 32, 32, 22, 22, nullptr, "talk1_close_button.tga", 1, states, nullptr);
}

CCharItemInfo::Cell CCharItemInfo::CellOf(uint8_t position)
{
    // Example: position 9 gives (191, 77) with side 16, position 3 gives (24, 173) with side 32,
    // and 14 or more falls back to (0, 0) with side 16.
    if (position > kLastPosition)
        return {0, 0, kSmallSide};
    return {kInspectCells[position][0], kInspectCells[position][1],
            position < kFirstSmall ? kLargeSide : kSmallSide};
}

float CCharItemInfo::FigureScale(uint8_t race)
{
    return race == 3 ? 100.0f : 120.0f;
}

int32_t CCharItemInfo::Process()
{
    if (!visible)
        return 0;
    // The distance check needs both characters; without either one the window stays open. Example:
    // offsets of 2, 2 and 1 give exactly 3.0, which is not more than kReach, so the window stays;
    // anything farther answers 2.
    if (const CCharacter* other = InspectedCharacter())
        if (const CCharacter* own = TheWorldMgr->GetCharacter(ThePlayerData->OwnId))
        {
            const float dx = other->Position[0] - own->Position[0];
            const float dy = other->Position[1] - own->Position[1];
            const float dz = other->Position[2] - own->Position[2];
            if (std::sqrt(dx * dx + dy * dy + dz * dz) > kReach)
                return 2;
        }
    // The close button and then dragging are only reached once the distance check has passed.
    if (closeButton.Update(x, y))
        return 2;
    return DragMove();
}

void CCharItemInfo::RenderModel()
{
    CCharacter* other = InspectedCharacter();
    GfxDevice* d = TheRenderer.Device();
    if (!other || !d)
        return;
    // The figure is drawn between Begin3D and Begin2D so the rest of Render goes on in 2D; the
    // kept block ends before Begin2D.
    TheRenderer.Begin3D();
    {
        KeptTransforms kept;
        // The orthographic projection covers the whole screen with y counting up from the bottom,
        // so the view turns the window's top-down y into ScreenHeight - (y + 247). Example:
        // ScreenHeight 600 and y 100 place the figure at x + 125, 253.
        TheRenderer.projection =
            MatrixOrthoOffCenterLH(0.0f, float(ScreenWidth), 0.0f, float(ScreenHeight), 1.0f, kFigureFar);
        d->SetTransform(GFX_TS_PROJECTION, TheRenderer.projection);
        TheRenderer.SetViewMatrix(
            MatrixTranslation(float(x + 125), float(ScreenHeight - (y + 247)), kFigureDepth));
        const float s = FigureScale(other->Race);
        const GfxMatrix world = MatrixScaling(s, s, s);
        TheRenderer.SetWorld(world);
        other->RenderPreview(&world);
    }
    TheRenderer.Begin2D();
}

void CCharItemInfo::Render()
{
    if (!visible)
        return;
    // The image's colour and alpha times the tint: the background and icons at 60 % opacity.
    if (GfxDevice* d = TheRenderer.Device())
    {
        GfxStageModulate(*d, 0);
    }
    background.DrawTinted(kFaded, float(x), float(y));
    const CPlayerData* pd = ThePlayerData;
    // At most 13 entries are drawn and hit-tested, whatever the count says.
    const uint32_t count = std::min<uint32_t>(pd->InspectEntryCount, 13);
    for (uint32_t i = 0; i < count; ++i)
    {
        const ITEM_DATA& item = pd->InspectItems[i];
        // The entry's socket value picks its cell; small cells pass 1 in the flag before last.
        const Cell c = CellOf(item.SocketValue);
        CInfoBox::DrawItemIcon(kFaded, x + c.x, y + c.y, item.Type, item.TypeId, 1,
                               c.side == kSmallSide ? 1 : 0, 1);
    }
    // The figure comes after the icons and before the info box, so the box lies over it.
    RenderModel();
    // Reset every frame: the box shows only while the mouse is over some entry.
    infoBox.shown = 0;
    const UiMouseState mouse = UiMouse();
    // Every entry under the mouse refills the box, so when several match, the last one's data
    // stays.
    for (uint32_t i = 0; i < count; ++i)
    {
        const ITEM_DATA& item = pd->InspectItems[i];
        const Cell c = CellOf(item.SocketValue);
        // Edges included: the pixel at x + side and y + side still belongs to the cell.
        if (mouse.x < x + c.x || mouse.x > x + c.x + c.side || mouse.y < y + c.y ||
            mouse.y > y + c.y + c.side)
            continue;
        infoBox.itemType = item.Type;
        infoBox.itemTypeId = item.TypeId;
        infoBox.shown = 1;
        infoBox.ShowItemInfo(0, uint8_t(i), 0, int32_t(i), kInspectSource, 0, 0, nullptr);
    }
    // The close button is drawn last so nothing covers it.
    closeButton.SetAlpha(0.7f);
    closeButton.Render(x, y);
}
