/*
 * Runs an NPC window where the player drops a cape from the inventory, picks up to three emblem
 * layers and a colour for each, sees them on a copy of the own character and asks the server to
 * make or remove the emblem. Each frame Process applies the server's answers from the player data,
 * then an open message box, an inventory drop, the buttons and the click areas in that order. A
 * return of 2 closes the window, 1 takes the mouse, and otherwise DragMove decides. The choice
 * lives in layers (-1 for none, else a list index), colours (palette indices) and colourTarget (a
 * 1-based layer). OrderBytes packs these fields for the request, the preview's cloak fields and
 * the item's gems, and the placed cape is tracked by bag, slot, type and type id, rechecked every
 * frame.
 */
#include "ui/social/CEmblemShop.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "actors/CEmblemList.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "platform/gfx/GfxMath.h"
#include "platform/gfx/GfxStageModulate.h"
#include "render/CRenderer.h"
#include "render/CTexture.h"
#include "render/KeptTransforms.h"
#include "shell/ConfigIni.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kEmblemWidth = 648, kEmblemHeight = 512;
// Item types accepted as a cape on the slot; any other dropped item is ignored.
constexpr uint8_t kCloakTypeA = 24, kCloakTypeB = 39;
// The check is Level > 14, so a cape is taken from level 15 on; lower levels get a message
// instead.
constexpr uint32_t kEmblemLowestLevel = 14;
constexpr int32_t kEmblemMessageKind = 22;
constexpr int32_t kEmblemLowLevel = 5358, kEmblemNoCloak = 5359, kEmblemTooPoor = 5361, kEmblemRefused = 303;
constexpr int32_t kEmblemMoneyWord = 5226;
constexpr int32_t kEmblemRefusalType = 17;
constexpr int32_t kSlotLeft = 536, kSlotTop = 58, kSlotRight = 615, kSlotBottom = 135;
constexpr int32_t kTargetLeft = 280, kTargetRight = 367;
// One colour-target box per layer, stacked 141 pixels apart like the arrows.
constexpr int32_t kTargetTop[3] = {76, 217, 357}, kTargetBottom[3] = {178, 319, 460};
constexpr int32_t kPaletteLeft = 409, kPaletteTop = 221, kPaletteRight = 610, kPaletteBottom = 422;
constexpr int32_t kSwatchPitch = 34, kSwatchSize = 30;
constexpr int32_t kLayerPreviewX = 291, kLayerPreviewY[3] = {87, 228, 369};
constexpr int32_t kMarkX = 286, kMarkY[3] = {82, 223, 364};
constexpr int32_t kIconX = 560, kIconY = 81;
constexpr int32_t kPriceRight = 243, kPriceY = 408;
constexpr uint8_t kNoDrop = 255;
// Layer 1 takes the front list, layer 2 the back list, layer 3 the symbols.
constexpr int32_t kLayerList[3] = {CEmblemList::Front, CEmblemList::Back, CEmblemList::Emblem};

// Both edges are inclusive.
bool EmblemInside(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t px, int32_t py)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

bool IsCloak(uint8_t type)
{
    return type == kCloakTypeA || type == kCloakTypeB;
}

// Five UV entries of four floats each, all spanning the full width and only the v range given; the
// arrow buttons use the top half for one direction and the bottom half for the other.
CButton::UvTable HalfOf(float v0, float v1)
{
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = 0.0f;
        uv[s * 4 + 1] = 1.0f;
        uv[s * 4 + 2] = v0;
        uv[s * 4 + 3] = v1;
    }
    return uv;
}

} // namespace

// Copies only the own character's appearance and equipment into a separate character for the
// preview. Without an own character, preview stays null and DressPreview and RenderPreview do
// nothing.
CEmblemShop::CEmblemShop() : CNpcWindow(kEmblemWidth, kEmblemHeight)
{
    const CCharacter* own = TheWorldMgr ? TheWorldMgr->OwnCharacter : nullptr;
    if (!own)
        return;
    preview = std::make_unique<CCharacter>();
    CCharacter& c = *preview;
    c.Id = own->Id;
    c.AppearanceState = 1;
    c.Faction = own->Faction;
    c.Race = own->Race;
    c.Hair = own->Hair;
    c.Face = own->Face;
    c.BodySize = own->BodySize;
    c.Sex = own->Sex;
    c.CharClass = own->CharClass;
    std::memcpy(c.ItemType, own->ItemType, sizeof c.ItemType);
    std::memcpy(c.ItemTypeId, own->ItemTypeId, sizeof c.ItemTypeId);
    c.CloakData = own->CloakData;
    c.CloakEmblem = own->CloakEmblem;
    c.RebuildParts();
}

CEmblemShop::~CEmblemShop()
{
    for (CButton& b : buttons)
        b.ReleaseSprites();
}

// Buy stays enabled, while Remove and the arrows stay off until a cape is placed. The arrow pair
// of layer k sits at y = 14 + 141 * (k + 1), so layers 0..2 get 155, 296 and 437; the first button
// of a pair steps down, the second steps up.
void CEmblemShop::Init(int32_t wx, int32_t wy)
{
    CNpcWindow::Init(wx, wy);
    background.Load("data/interface", "emblem.TGA", 1024.0f, 512.0f);
    selectMark.Load("data/interface", "emblem_select_mark.tga", 128.0f, 128.0f);
    buttons[Buy].Create(x, y, 26, 455, 84, 27, 84, 27, nullptr, "emblem_button.tga", 1,
                        uihelpers::ColumnBands(0.0f, 0.5f), nullptr);
    buttons[Remove].Create(x, y, 148, 455, 73, 27, 73, 27, nullptr, "emblem_button.tga", 1,
                           uihelpers::ColumnBands(0.5f, 1.0f), nullptr);
    for (int32_t k = 0; k < kLayers; ++k)
    {
        const int32_t ay = 14 + 141 * (k + 1);
        buttons[size_t(FirstArrow + 2 * k)].Create(x, y, 291, ay, 23, 24, 23, 24, nullptr,
                                                   "emblem_slect_arrow.tga", 1, HalfOf(0.0f, 0.5f), nullptr);
        buttons[size_t(FirstArrow + 2 * k + 1)].Create(
            x, y, 330, ay, 23, 24, 23, 24, nullptr, "emblem_slect_arrow.tga", 1, HalfOf(0.5f, 1.0f), nullptr);
    }
    CreateCloseButton(624, 5);
    for (int32_t b = Remove; b < ButtonCount; ++b)
        buttons[size_t(b)].Enable(0);
    colourTarget = 1;
    std::fill(std::begin(colours), std::end(colours), kWhite);
    // -1 means no texture on that layer; OrderBytes then writes 0.
    std::fill(std::begin(layers), std::end(layers), -1);
    price = kPrice;
}

// Any byte above kWhite is read as white.
int32_t CEmblemShop::PaletteIndex(uint8_t colourByte)
{
    return colourByte > kWhite ? kWhite : int32_t(colourByte);
}

int32_t CEmblemShop::LayerCount(int32_t layer)
{
    return layer >= 0 && layer < kLayers ? TheEmblemList.Count(kLayerList[layer]) : 0;
}

// Bytes 0..2 hold layer + 1 (0 for none), bytes 3..5 the colours. Example: layers {-1, 2, 0} and
// colours {4, 0, 7} give {0, 3, 1, 4, 0, 7}.
std::array<uint8_t, 6> CEmblemShop::OrderBytes() const
{
    std::array<uint8_t, 6> out{};
    for (int32_t k = 0; k < kLayers; ++k)
    {
        out[size_t(k)] = uint8_t(layers[k] + 1);
        out[size_t(3 + k)] = uint8_t(colours[k]);
    }
    return out;
}

// Returns null when bag or slot is out of range, so callers test the result.
ITEM_DATA* CEmblemShop::PlacedItem() const
{
    CPlayerData* pd = ThePlayerData;
    if (bag >= BagCount || slot >= BagSlotCount)
        return nullptr;
    return &pd->Bags[bag][slot];
}

// Replaces any open message; while one is open, Process blocks the rest of the window's input.
void CEmblemShop::OpenMessage(int32_t text)
{
    message = uihelpers::Make<CMessage>();
    if (!message)
        return;
    message->Create(kEmblemMessageKind);
    if (CStaticText* line = message->GetLine(0))
    {
        line->Clear();
        line->SetText(GetMsg(text));
    }
}

bool CEmblemShop::IsMouseOverPressed() const
{
    return UiMouse().left != 0 && hover;
}

// Reads the cape's gems back into the choice: the first three bytes hold layer + 1, the next three
// hold colours. The buttons from Remove on are enabled.
void CEmblemShop::PlaceCloak(uint8_t fromBag, uint8_t fromSlot, const ITEM_DATA& cloak)
{
    placed = 1;
    bag = fromBag;
    slot = fromSlot;
    itemType = cloak.Type;
    itemTypeId = cloak.TypeId;
    for (int32_t b = Remove; b < ButtonCount; ++b)
        buttons[size_t(b)].Enable(1);
    for (int32_t k = 0; k < kLayers; ++k)
    {
        layers[k] = int32_t(cloak.Gems[k]) - 1;
        // A layer without a texture reads white; a colour beyond the palette counts as white.
        colours[k] = cloak.Gems[k] == 0 ? kWhite : PaletteIndex(cloak.Gems[3 + k]);
    }
    DressPreview();
}

// The cape is released and rebuilt from the packed bytes. CloakData takes bytes 0..3 in
// low-to-high order, which are the three layers and the first colour. CloakEmblem takes the last
// two colours.
void CEmblemShop::DressPreview()
{
    if (!preview)
        return;
    const std::array<uint8_t, 6> bytes = OrderBytes();
    preview->ReleaseCloak(false);
    preview->ItemType[CCharacter::CloakSlot] = itemType;
    preview->ItemTypeId[CCharacter::CloakSlot] = itemTypeId;
    preview->CloakData =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    preview->CloakEmblem = uint16_t(bytes[4] | bytes[5] << 8);
    preview->BuildCloak();
}

// Any answer consumed sets result to 2, which makes Process return 2 that frame. A successful make
// takes the money from the answer and writes the bytes into the cape's gems; a removal zeroes all
// its gems. Both buttons come back on after either answer.
void CEmblemShop::ApplyAnswers(int32_t& result)
{
    CPlayerData* pd = ThePlayerData;
    ITEM_DATA* item = placed ? PlacedItem() : nullptr;
    // The answer belongs to the cape placed: one moved away in the meantime is left alone.
    const bool stillThere = item && item->Type == itemType && item->TypeId == itemTypeId;
    EMBLEM_ANSWER& answer = pd->EmblemAnswer;
    if (answer.MakeAnswered)
    {
        if (answer.MakeResult != 0)
        {
            pd->Money = answer.Money;
            if (stillThere)
            {
                const std::array<uint8_t, 6> bytes = OrderBytes();
                std::copy(bytes.begin(), bytes.end(), item->Gems);
            }
        }
        else
        {
            // The shop closes this frame: the refusal goes to the chat, where it stays.
            uihelpers::PrintSystemMessage(kEmblemRefused, kEmblemRefusalType);
        }
        answer.MakeAnswered = 0;
        result = 2;
    }
    if (answer.RemoveAnswered)
    {
        if (stillThere)
            std::fill(std::begin(item->Gems), std::end(item->Gems), uint8_t(0));
        answer.RemoveAnswered = 0;
        result = 2;
    }
    if (result == 2)
    {
        buttons[Buy].Enable(1);
        buttons[Remove].Enable(1);
    }
}

// Any drag released over the window is taken (returns 1) and its drag slot reset to kNoDrop, even
// when it is refused, so the inventory does not handle the same drop. From an inventory page other
// than flag 0 the bag is taken as 0.
int32_t CEmblemShop::DropFromInventory(CWindow* sheet)
{
    auto* inventory = dynamic_cast<IInventoryWindow*>(sheet);
    uint8_t* picked = inventory ? inventory->DragSlot() : nullptr;
    const UiMouseState mouse = UiMouse();
    if (!picked || *picked == kNoDrop || mouse.left != uihelpers::kReleased)
        return 0;
    const uint8_t fromBag = inventory->PageFlag() == 0 ? inventory->DragBag() : 0;
    const uint8_t fromSlot = *picked;
    *picked = kNoDrop;
    CPlayerData* pd = ThePlayerData;
    if (fromBag >= BagCount || fromSlot >= BagSlotCount)
        return 1;
    // Only a drop inside the cape slot box counts.
    if (!EmblemInside(x + kSlotLeft, y + kSlotTop, x + kSlotRight, y + kSlotBottom, mouse.x, mouse.y))
        return 1;
    const ITEM_DATA& item = pd->Bags[fromBag][fromSlot];
    if (!IsCloak(item.Type))
        return 1;
    if (pd->Level > kEmblemLowestLevel)
        PlaceCloak(fromBag, fromSlot, item);
    else
        OpenMessage(kEmblemLowLevel);
    return 1;
}

void CEmblemShop::StepLayer(int32_t layer, int32_t step)
{
    // Example: with 5 textures in the list, the value stays within -1..4. With an empty list both
    // bounds are -1, so the layer stays empty.
    layers[layer] = std::clamp(layers[layer] + step, -1, std::max(-1, LayerCount(layer) - 1));
    DressPreview();
}

void CEmblemShop::ProcessButtons()
{
    // Every button is updated each frame; if several fire, the highest index wins.
    int32_t fired = -1;
    for (size_t b = 0; b < buttons.size(); ++b)
        if (buttons[b].Update(x, y))
            fired = int32_t(b);
    const bool talking = ThePlayerData->TalkNpcObjectId != 0;
    if (fired == Buy)
    {
        // Buy is disabled until the answer arrives. The request only goes out while
        // TalkNpcObjectId is nonzero, and the price is checked here against the money the client
        // knows.
        if (!placed)
            OpenMessage(kEmblemNoCloak);
        else if (ThePlayerData->Money >= price)
        {
            buttons[Buy].Enable(0);
            if (talking)
            {
                const std::array<uint8_t, 6> b = OrderBytes();
                SendEmblem_Make(bag, slot, b[0], b[1], b[2], b[3], b[4], b[5]);
            }
        }
        else
            OpenMessage(kEmblemTooPoor);
    }
    else if (fired == Remove)
    {
        buttons[Remove].Enable(0);
        if (talking)
            SendEmblem_Remove(bag, slot);
    }
    else if (fired >= FirstArrow)
    {
        // Example: FirstArrow + 3 is layer 1 with an odd offset, so it steps +1.
        const int32_t layer = (fired - FirstArrow) / 2;
        StepLayer(layer, (fired - FirstArrow) % 2 == 0 ? -1 : 1);
    }
}

int32_t CEmblemShop::ProcessAreas()
{
    const UiMouseState mouse = UiMouse();
    // Only a fresh press with a cape placed can change the target or colour.
    if (!placed || !mouse.FreshPress())
        return 0;
    for (int32_t k = 0; k < kLayers; ++k)
        if (EmblemInside(x + kTargetLeft, y + kTargetTop[k], x + kTargetRight, y + kTargetBottom[k], mouse.x,
                         mouse.y))
        {
            colourTarget = k + 1;
            return 1;
        }
    // Swatches sit six to a row, 34 pixels apart and 30 wide. Example: swatch 8 is column 2, row
    // 1, at x + 477, y + 255.
    for (int32_t n = 0; n <= kWhite; ++n)
    {
        const int32_t sx = x + kPaletteLeft + kSwatchPitch * (n % 6);
        const int32_t sy = y + kPaletteTop + kSwatchPitch * (n / 6);
        if (!EmblemInside(sx, sy, sx + kSwatchSize, sy + kSwatchSize, mouse.x, mouse.y))
            continue;
        if (colourTarget >= 1 && colourTarget <= kLayers)
        {
            colours[colourTarget - 1] = n;
            DressPreview();
        }
        return 1;
    }
    return 0;
}

int32_t CEmblemShop::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    const UiMouseState mouse = UiMouse();
    // The message box counts as part of the window for hover, so clicks on it are not passed
    // through.
    hover = uihelpers::Contains(*this, mouse.x, mouse.y) ||
            (message && EmblemInside(message->x, message->y, message->x + message->width,
                                     message->y + message->height, mouse.x, mouse.y));
    int32_t answered = 0;
    // A server answer closes the window before any other input is looked at.
    ApplyAnswers(answered);
    if (answered == 2)
        return 2;
    if (message)
    {
        // A nonzero Update means the box finished and is dropped. While it stays open, only a
        // press over the window is reported, and nothing below runs.
        if (message->Update() != 0)
            message.reset();
        if (mouse.FreshPress() && hover)
            return 1;
        if (message)
            return 0;
    }
    if (DropFromInventory(sheet))
        return 1;
    // When the cape was moved, sold or changed, the slot no longer holds the same type and id, so
    // the shop forgets it. The buttons stay in their current state.
    if (placed)
    {
        const ITEM_DATA* item = PlacedItem();
        if (!item || item->Type != itemType || item->TypeId != itemTypeId)
            placed = 0;
    }
    ProcessButtons();
    if (ProcessAreas())
        return 1;
    if (closeButton.Update(x, y))
        return 2;
    // Hovering any button takes the mouse even without a click.
    bool over = closeButton.IsMouseOver(1) != 0;
    for (const CButton& b : buttons)
        over = over || b.IsMouseOver(1) != 0;
    if (over)
        return 1;
    // A press on the palette or cape slot is taken even when it hits no swatch, so it does not
    // start a drag.
    if (mouse.FreshPress() &&
        (EmblemInside(x + kPaletteLeft, y + kPaletteTop, x + kPaletteRight, y + kPaletteBottom, mouse.x,
                      mouse.y) ||
         EmblemInside(x + kSlotLeft, y + kSlotTop, x + kSlotRight, y + kSlotBottom, mouse.x, mouse.y)))
        return 1;
    return DragMove();
}

void CEmblemShop::RenderPreview()
{
    GfxDevice* device = TheRenderer.Device();
    if (!preview || !device)
        return;
    const float pi = 3.14159265f;
    // Race 3 is drawn at 150, the rest at 180. Race 1 with sex 1 faces pi, the others 3pi/4.
    const float scale = preview->Race == 3 ? 150.0f : 180.0f;
    const float turn = preview->Race == 1 && preview->Sex == 1 ? pi : 3.0f * pi / 4.0f;
    const GfxMatrix world = MatrixMultiply(MatrixScaling(scale, scale, scale), MatrixRotationY(turn));
    TheRenderer.Begin3D();
    {
        KeptTransforms kept;
        // The orthographic projection has y = 0 at the bottom of the screen, so the view
        // translation flips the window's y: the model stands at x + 130 and 370 pixels below the
        // window top.
        TheRenderer.projection =
            MatrixOrthoOffCenterLH(0.0f, float(ScreenWidth), 0.0f, float(ScreenHeight), 1.0f, 200.0f);
        device->SetTransform(GFX_TS_PROJECTION, TheRenderer.projection);
        TheRenderer.SetViewMatrix(MatrixTranslation(float(x + 130), float(ScreenHeight - y - 370), 100.0f));
        TheRenderer.SetWorld(world);
        // Clearing only depth keeps the 2D background while letting the model's own depth test
        // work.
        device->Clear(GFX_CLEAR_ZBUFFER, 0, 1.0f, 0);
        preview->RenderPreview(&world);
    }
    TheRenderer.Begin2D();
}

void CEmblemShop::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    for (CButton& b : buttons)
        b.Render(x, y);
    closeButton.Render(x, y);
    char amount[64];
    CPlayerData::FormatNumberEx(price, amount, sizeof amount, 0);
    char line[160];
    std::snprintf(line, sizeof line, "%s %s", amount, GetMsg(kEmblemMoneyWord));
    int w = 0, h = 0;
    TheRenderer.MeasureText(line, int(std::strlen(line)), &w, &h, 0);
    GfxColour colour = 0xFFFFFFFF;
    if (FeatureDefined(Feature::TextLengthColours))
        colour = CPlayerData::GetColorByTextLength(amount);
    // The price is right-aligned so that its measured width ends at x + 243.
    TheRenderer.DrawTextF(x + kPriceRight - w, y + kPriceY, colour, 0, "%s", line);
    if (placed)
    {
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + kIconX, y + kIconY, itemType, itemTypeId, 1, 0, 1);
        RenderPreview();
        for (int32_t k = 0; k < kLayers; ++k)
        {
            // Get takes a 1-based index, hence layers[k] + 1. A layer of -1 or a missing texture
            // draws nothing.
            CTexture* texture = layers[k] >= 0 ? TheEmblemList.Get(kLayerList[k], layers[k] + 1) : nullptr;
            uint32_t argb = 0xFFFFFFFF;
            CCharacter::EmblemColour(uint8_t(colours[k]), argb);
            if (!texture || !texture->texture)
                continue;
            // The quad borrows the list's texture for the draw; the list keeps owning it.
            if (GfxDevice* device = TheRenderer.Device())
                GfxStageModulate(*device, 0);
            layerQuad.texture = texture->texture;
            layerQuad.SetSize(64.0f, 64.0f);
            layerQuad.DrawTinted(argb, float(x + kLayerPreviewX), float(y + kLayerPreviewY[k]));
            layerQuad.texture = nullptr;
        }
        // Marks the layer whose colour a swatch click would change.
        if (colourTarget >= 1 && colourTarget <= kLayers)
            selectMark.Draw(float(x + kMarkX), float(y + kMarkY[colourTarget - 1]));
        const UiMouseState mouse = UiMouse();
        // Shows the cape's item info while the mouse is over its 32 by 32 icon.
        if (EmblemInside(x + kIconX, y + kIconY, x + kIconX + 32, y + kIconY + 32, mouse.x, mouse.y))
            infoBox.ShowItemInfo(0, bag, slot, -1, 0, 0, 0, nullptr);
    }
    if (message)
        message->Render();
}
