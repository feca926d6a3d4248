#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gfx/GfxTypes.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/MessageBox.h"

class CCharacter;

// The appearance change an item grants: hair, face and height (and with the sex choice also the
// sex) chosen on the own character itself, which shows every choice at once without its helmet,
// with a close view of the head in the window. OK asks for confirmation and sends the change with
// the used item's bag and slot; closing always gives the character its previous look back (the
// server's answer applies the new one). The interface manager opens it for requests 20 (without
// the sex choice) and 21 (with it) and deletes it when Process answers 2.
class CCharacterChgSex : public CWindow
{
public:
    static constexpr int32_t kWidth = 256, kHeight = 512;
    enum ButtonId : int32_t
    {
        ButtonClose,
        ButtonOk,
        ButtonCancel,
        ButtonSex0,
        ButtonSex1,
        ButtonHairPrevious,
        ButtonHairNext,
        ButtonFacePrevious,
        ButtonFaceNext,
        ButtonHeightPrevious,
        ButtonHeightNext,
        kButtonCount
    };
    // The head view's transforms: an orthographic projection over the screen (y up from the
    // bottom, depth 1 to 400), the view moved to the head's place and the world's uniform scale.
    struct HeadView
    {
        GfxMatrix projection, view, world;
    };

    explicit CCharacterChgSex(bool sexChoice);
    ~CCharacterChgSex() override;
    CCharacterChgSex(const CCharacterChgSex&) = delete;
    CCharacterChgSex& operator=(const CCharacterChgSex&) = delete;

    // The look the character gets back when the window closes (the player data's).
    void SetOriginalAppearance(uint8_t hair, uint8_t face, uint8_t height, uint8_t sex);

    int32_t Process() override;
    void Render() override;

    // The head view of a character of race and sex in a window at (windowX, windowY).
    static HeadView HeadViewOf(int32_t race, int32_t sex, int32_t windowX, int32_t windowY);
    // The own character as the world holds it now; null without one.
    static CCharacter* OwnCharacter();
    // The number of hair (part 5) or face (part 4) models of the character's race, sex and class
    // group, the list read when it is not yet; 0 when there are none.
    static int32_t ModelCount(CCharacter& c, int32_t part);

    bool sexChoice = false;
    uint8_t originalHair = 0, originalFace = 0, originalHeight = 0, originalSex = 0;
    uint8_t savedHelmet = 0;
    // The character the window took (its helmet off), 0 when it was built without one: only that
    // character gets its look back.
    uint32_t takenId = 0;
    CImageQuad background;
    std::array<CButton, kButtonCount> buttons;
    std::unique_ptr<CMessageBox> confirmation;

private:
    // One arrow: a model index stepped inside 0..count - 1 (unchanged without models).
    static void StepIndex(int32_t& index, int32_t step, int32_t count);
    void ChooseSex(CCharacter& own, uint8_t sex);
    void RenderHeadView();
};
