#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "actors/CCharacter.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMessage.h"
#include "ui/services/CNpcWindow.h"

struct ITEM_DATA;

// The emblem shop (request code 109), beside the inventory: a cape dropped from the bags on its
// slot gets an emblem of three layers, each a texture of its list and a colour of the palette,
// shown on a preview of the own character wearing the cape; the order costs 450,000. The server
// writes the emblem into the cape (or removes it) and either answer closes the shop.
class CEmblemShop : public CNpcWindow
{
public:
    static constexpr uint32_t kPrice = 450000;
    static constexpr int32_t kLayers = 3;
    static constexpr int32_t kWhite = 35;
    // The buttons: buy, remove, then per layer its previous and next arrow.
    enum Button : int32_t
    {
        Buy,
        Remove,
        FirstArrow,
        ButtonCount = FirstArrow + 2 * kLayers
    };

    CEmblemShop();
    ~CEmblemShop() override;

    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    // 2 closes the shop; the frame's input is the shop's while IsMouseOverPressed.
    int32_t Process(CWindow* sheet) override;
    int32_t Process() override { return Process(nullptr); }
    void Render() override;
    bool IsMouseOverPressed() const;

    // The cape's colour byte as the palette takes it (above 35: white).
    static int32_t PaletteIndex(uint8_t colourByte);
    // The number of textures of a layer's list (layer 0 the front list, 1 the back, 2 the symbol).
    static int32_t LayerCount(int32_t layer);
    // The six emblem bytes of the order: the layer indices + 1, then the colours.
    std::array<uint8_t, 6> OrderBytes() const;
    // A cape of the inventory taken: its place, its kind and the order from its emblem bytes.
    void PlaceCloak(uint8_t bag, uint8_t slot, const ITEM_DATA& cloak);

    CImageQuad background, selectMark;
    // Draws the layer textures, which stay their list's.
    CImageQuad layerQuad;
    std::array<CButton, ButtonCount> buttons;
    std::unique_ptr<CMessage> message;
    CInfoBox infoBox;
    int32_t hover = 0;
    uint8_t placed = 0, bag = 0, slot = 0;
    int32_t colourTarget = 1;
    int32_t colours[kLayers] = {kWhite, kWhite, kWhite};
    uint32_t price = kPrice;
    int32_t layers[kLayers] = {-1, -1, -1};
    uint8_t itemType = 0, itemTypeId = 0;
    std::unique_ptr<CCharacter> preview;

private:
    void OpenMessage(int32_t text);
    void ApplyAnswers(int32_t& result);
    int32_t DropFromInventory(CWindow* sheet);
    void ProcessButtons();
    void StepLayer(int32_t layer, int32_t step);
    int32_t ProcessAreas();
    // The preview wears the placed cape with the order's emblem.
    void DressPreview();
    void RenderPreview();
    ITEM_DATA* PlacedItem() const;
};
