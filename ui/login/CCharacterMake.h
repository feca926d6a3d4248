#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/MessageBox.h"

class CCharacter;

// The character creation for one empty slot of the character list: one panel of choices (race,
// sex, class, hair, face, height, mode and the name) beside a turning 3D preview of the character
// in the creation scene. OK checks the choices and the name, sends the create request and waits
// for the answer; Cancel goes back to the selection. A screen object, not a window: the game loop
// calls LoadScene once, Update every frame and Render when Update asked to be drawn.
class CCharacterMake
{
public:
    // The 25 buttons in their fixed order.
    enum ButtonId : int32_t
    {
        ButtonOk,
        ButtonCancel,
        ButtonRace1,
        ButtonRace2,
        ButtonSex0,
        ButtonSex1,
        ButtonClass1,
        ButtonClass2,
        ButtonClass3,
        ButtonHairPrevious,
        ButtonHairNext,
        ButtonFacePrevious,
        ButtonFaceNext,
        ButtonHeightPrevious,
        ButtonHeightNext,
        ButtonMode0,
        ButtonMode1,
        ButtonMode2,
        ButtonMode3,
        ButtonTurnLeft,
        ButtonTurnRight,
        ButtonStop,
        ButtonResetView,
        ButtonCloseUp,
        ButtonFullView,
        ButtonCount,
    };
    static constexpr int32_t kNameSize = 21;
    static constexpr int32_t kDescriptionSize = 1000;
    static constexpr uint8_t kNoChoice = 255;
    static constexpr int32_t kClassCount = 6;
    // Where the preview stands: on the creation map's flat ground.
    static constexpr float kPreviewX = 68.0f, kPreviewY = 2.131f, kPreviewZ = 66.0f;
    // Turning speed of the camera around the preview, radians per second.
    static constexpr float kTurnRate = 0.2f;

    explicit CCharacterMake(int32_t slot);
    virtual ~CCharacterMake();
    CCharacterMake(const CCharacterMake&) = delete;
    CCharacterMake& operator=(const CCharacterMake&) = delete;

    // Loads the creation scene and places the camera (CCharacterMakeScene.cpp); false when the
    // map did not load (the screen then carries on with an empty scene).
    virtual int32_t LoadScene();
    // 0 back to the selection without a character, 1 back after the character was made (or when
    // the network object asks to quit), 2 stay and draw.
    virtual int32_t Update();
    virtual void Render();

    // Replaces the description with system message 5018 + index (at most 999 bytes kept, never
    // cut inside a character) and scrolls it to the top.
    void SetDescription(int32_t index);
    // The preview and the camera back to their start: position, facing, view, projection and
    // lighting.
    void ResetPreview();
    // Moves the camera for the close-up flag, keeping its direction around the preview.
    void ApplyZoom();

    // The class a class button (0..2) gives a race, and the description index that goes with it.
    static uint8_t ClassOf(uint8_t race, int32_t button);
    static int32_t ClassDescription(uint8_t race, int32_t button);
    // The close-up's height offset of the head for a body height and race.
    static float HeadOffset(uint8_t height, uint8_t race);
    // The checks OK runs before the request, in their order: 0 when everything passes, otherwise
    // the message to show. Message 5043 leaves the matched list entry in the message argument "<b>".
    int32_t CheckChoices();

    int32_t panelX = 0, panelY = 0;
    CStaticText description;
    CImageQuad classImages[kClassCount];
    CImageQuad naviBackground;
    std::unique_ptr<CCharacter> preview;
    int32_t slot = 0;
    std::unique_ptr<CMessageBox> messageBox;
    int32_t nameActive = 0;
    // 0 full view, 1 close-up of the head.
    int32_t closeUp = 0;
    // 0 still, 1 turning left, 2 turning right.
    int32_t turnCommand = 0;
    CImageQuad panelImage;
    CImageQuad chainImage;
    CScrollBar scrollBar;
    std::array<CButton, ButtonCount> buttons;
    char name[kNameSize] = {};
    uint8_t chosenMode = kNoChoice;
    float previewPosition[3] = {kPreviewX, kPreviewY, kPreviewZ};
    float previewFacing[3] = {0.0f, 0.0f, 1.0f};
    char descriptionText[kDescriptionSize] = {};
    int32_t naviX = 0, naviY = 0;
    // Set by a Return press that toggled the name field, until a frame without one.
    int32_t returnLatch = 0;

private:
    // Update's steps (CCharacterMake.cpp).
    void ProcessNaviButtons();
    int32_t ProcessOk();
    int32_t SendCreate();
    void ChooseRace(int32_t button);
    bool ProcessPreviewChoices();
    void ProcessModeButtons();
    void ChooseMode(int32_t mode);
    void ProcessNameField();
    void UpdateDescriptionBox();
    void ShowBox(int32_t type, const char* text);
    void CreateClassButtons(uint8_t race);
    void ReloadAllParts();
    void SetNameActive(bool active);

    // The scene's steps (CCharacterMakeScene.cpp).
    void UpdateScene();
    void PreRollParticles();
    void UpdateSceneParticles();
    void SetView(const float* eye, const float* target);
    void RenderScene();
    void RenderPreview();
    void RenderPanel();
    void RenderName();
};
