#pragma once

#include <array>
#include <cstdint>

#include "engine/SEntAnimation.h"
#include "engine/SModelAnimation.h"
#include "gamedata/CList.h"
#include "render/CImageQuad.h"
#include "render/CParticleSystem.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CStaticText.h"

// The faction choice of an account that has none yet: two animated flags over their panels, the
// chosen faction's description, a choose button with two confirmations that send the choice, and
// a back button that returns to the login screen over a fresh connection to the login server. A
// screen object, not a window: the game loop calls Update once per frame and Render when Update
// asked to be drawn. Update and Render are virtual so that the game loop's tests can stand in for
// the screen.
class CCountrySelect
{
public:
    static constexpr int32_t kFactionCount = 2;
    static constexpr int32_t kEffectListCount = 4;
    // Effect lists: 0 and 1 the bursts of faction 0 and 1, 2 and 3 their highlights.
    static constexpr int32_t kBurstList = 0;
    static constexpr int32_t kHighlightList = 2;
    // The row of the effect table "Select.EFT" is loaded into; no other screen uses it.
    static constexpr int32_t kEffectTableRow = 16;
    static constexpr int32_t kClickAreaWidth = 256;
    static constexpr int32_t kClickAreaHeight = 645;

    // Where one faction's pieces go on the current screen. The click area and the panel share their
    // top-left corner; flag and effects are points of the 3D overlay (x from the left, y from the
    // bottom of the screen).
    struct FactionLayout
    {
        int32_t areaX = 0, areaY = 0;
        int32_t panelX = 0, panelY = 0;
        int32_t flagX = 0, flagY = 0;
        int32_t effectX = 0, effectY = 0;
    };

    CCountrySelect();
    virtual ~CCountrySelect();
    CCountrySelect(const CCountrySelect&) = delete;
    CCountrySelect& operator=(const CCountrySelect&) = delete;

    // 0 end the program, 1 faction chosen (sent), 2 stay and draw, 3 back to the login screen (the
    // login server's new connection has finished its key exchange).
    virtual int32_t Update();
    virtual void Render();

    // Starts the particle systems of one row of "Select.EFT" (0 to 3) into the list of that number.
    void StartEffect(int32_t row);

    // The layout of a faction on the current screen: faction 0 on the left and faction 1 on the
    // right, the other way round with feature 48.
    static FactionLayout LayoutOf(int32_t faction);
    // The click area of a faction, edges included.
    bool InClickArea(int32_t faction, int32_t x, int32_t y) const;
    // The choose and back buttons' parent origin.
    static int32_t ButtonsX();
    static int32_t ButtonsY();

    CImageQuad background;
    std::array<CImageQuad, kFactionCount> panels;
    CImageQuad centreFrame;
    CButton backButton;
    CButton chooseButton;
    int32_t chosenFaction = -1;
    CImageQuad popupImage;
    CButton okButton;
    CButton cancelButton;
    CStaticText description;
    // 0 none, 1 first confirmation, 2 second confirmation.
    int32_t confirmState = 0;
    std::array<SModelAnimation, kFactionCount> flagModels;
    std::array<SEntAnimation, kFactionCount> flags;
    // A flag whose model did not load is not drawn.
    std::array<bool, kFactionCount> flagLoaded{};
    std::array<CList<CParticleSystem>, kEffectListCount> effects;
    std::array<FactionLayout, kFactionCount> layout;

private:
    void ChooseFaction(int32_t faction);
    void OpenFirstConfirmation();
    void OpenSecondConfirmation();
    int32_t BackToLogin();
    void UpdateEffects();
    void RenderFlags();
    void RenderEffects();
};
