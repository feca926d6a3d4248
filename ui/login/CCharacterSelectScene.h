#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"

class CCharacter;

// The 3D half of the character selection: the small world the selected character stands in, its
// fixed camera with the close-up, turning the figure, the scene's particle upkeep, drawing it and
// the face portrait made when a character is accepted. CCharacterSelect derives from it and owns
// the rest of the screen (panel, slots, boxes, the waits).
class CCharacterSelectScene
{
public:
    // The navigation buttons in the order of their texture columns.
    enum NaviButton : int32_t
    {
        NaviTurnLeft,
        NaviTurnRight,
        NaviStop,
        NaviResetFacing,
        NaviCloseUp,
        NaviFullView,
        NaviButtonCount,
    };

    CCharacterSelectScene();
    virtual ~CCharacterSelectScene();
    CCharacterSelectScene(const CCharacterSelectScene&) = delete;
    CCharacterSelectScene& operator=(const CCharacterSelectScene&) = delete;

    // The scene steps of Init after the character list is in: projection, camera, the faction's
    // map, lights and shader constants. False when the map does not load.
    bool LoadSelectScene();
    // Sets the view for the close-up flag.
    void UpdateCamera();
    // The navigation buttons at the navigation panel position; first hit wins.
    void ProcessNaviButtons();
    // The turning and zoom keys and the preview's per-frame update.
    void UpdateTurning();
    // Updates the particle systems near the camera that lie in the view, and the world's
    // free-standing ones.
    void UpdateSceneParticles();
    // The preview part of selecting slot k: a new character built from the slot replaces the old.
    void PlacePreview(int32_t slot);
    // Drops the preview character (after its deletion).
    void DeletePreview();
    // The 3D part of the screen's render.
    void RenderScene();
    // The navigation background and the six navigation buttons at the navigation panel position.
    void RenderNavigation();
    // Called once when the selected character is accepted.
    void RenderFacePortrait();

    std::unique_ptr<CCharacter> previewCharacter;
    // 0 full view, 1 close-up.
    int32_t closeUp = 0;
    // 0 still, 1 turning left, 2 turning right.
    int32_t turnCommand = 0;
    float initialFacing[3] = {0.0f, 0.0f, 1.0f};
    std::array<CButton, NaviButtonCount> naviButtons;
    // The navigation panel position, recomputed each time the screen is drawn.
    int32_t naviX = 0;
    int32_t naviY = 0;

    // Fixed points of the scene, in world units.
    static constexpr float PreviewX = 272.1021f;
    static constexpr float PreviewZ = 179.5853f;
    static constexpr float CloseUpX = 272.1887f;
    static constexpr float CloseUpZ = 179.4051f;
    static constexpr float CloseUpBaseHeight = 2.406f;

    // The close-up's target height for the current preview (2.406 without one).
    float CloseUpHeight() const;
    // The map the scene shows for a faction byte: "select_B.wld" for 1 (and any other value but 0
    // and 2), else "select_A.wld".
    static const char* SceneMapFor(uint8_t faction);

private:
    void RunNaviAction(int32_t button);
    // The vertex-shader constants and the light of the scene (the last load step).
    void SetSceneLighting();
    void RenderPreviewCharacter();
    void RenderPreviewShadow();

    CImageQuad naviBackground;
};
