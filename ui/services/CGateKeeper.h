#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/services/CNpcWindow.h"

// The teleport NPC's window (request code 107), centred on the screen: the three destinations of
// the NPC's record with their prices; a chosen one is confirmed in a box and then asked of the
// server, which answers with the money left and moves the player.
class CGateKeeper : public CNpcWindow
{
public:
    static constexpr size_t kNameSize = 256;
    static constexpr int32_t kDestinations = 3;

    // One of the NPC's three destinations as its record gives it (an absent name is empty).
    struct Destination
    {
        std::string name;
        uint32_t price = 0;
        uint16_t mapId = 0;
        float coordinate = 0.0f; // kept, not used
    };

    CGateKeeper();
    ~CGateKeeper() override;

    void Init(int32_t wx, int32_t wy) override;
    // The NPC whose talk opened the window (its object id goes with the request) and its three
    // destinations: names, prices as shown (with the guild-house discount) and which can be chosen.
    void SetDestinations(uint32_t objectId, const std::array<Destination, 3>& list);
    using CNpcWindow::Process;
    int32_t Process() override;
    void Render() override;
    int32_t CloseSubDialog() override;

    // The discount in percent that the guild house gives on the gate keeper's prices (0 outside a
    // guild-house map or without a record).
    static uint32_t GuildHouseDiscount();
    // A price as shown after a discount in percent; a rate above 100 shows 0.
    static uint32_t DiscountedPrice(uint32_t price, uint32_t rate);

    CImageQuad background;
    std::array<CButton, kDestinations> destinationButtons;
    CStaticText text;
    CScrollBar scrollBar;
    std::unique_ptr<CMessage> confirmation;
    uint32_t npcObjectId = 0;
    char names[kDestinations][kNameSize] = {};
    uint32_t prices[kDestinations] = {};      // as the NPC's record gives them
    uint32_t shownPrices[kDestinations] = {}; // after the guild-house discount: what is paid
    uint16_t mapIds[kDestinations] = {};
    float coordinates[kDestinations] = {};
    char priceTexts[kDestinations][kNameSize] = {};
    int32_t chosen = 0;

private:
    // Which destinations can be chosen: affordable at the price shown, named, and allowed by the
    // region's rules.
    void EnableDestinations();
    int32_t ProcessConfirmation();
};
