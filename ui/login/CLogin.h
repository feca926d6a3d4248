#pragma once

#include <cstdint>
#include <memory>

#include "engine/SModel.h"
#include "platform/gfx/GfxDevice.h"
#include "render/CImageQuad.h"
#include "render/CSeffEffect.h"
#include "render/CTexture.h"
#include "ui/framework/CButton.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/CSelectServer.h"
#include "ui/login/CSoftKeyboard.h"

// The login screen: the login window with the account id and password fields, the optional
// security-card and one-time-password panels, the optional on-screen keyboard, the pending result
// box and, after a successful login, the server list in place of the window. A screen object, not
// a window: the game loop calls Update once per frame and Render when Update asked to be drawn.
class CLogin
{
public:
    static constexpr size_t kFieldSize = 35;
    static constexpr int32_t kMaxCardCells = 20;

    CLogin();
    virtual ~CLogin();
    CLogin(const CLogin&) = delete;
    CLogin& operator=(const CLogin&) = delete;

    // Loads the login scene (with the world when withWorld is 1); 0 when the world could not be
    // loaded (CLoginScene.cpp).
    virtual int32_t LoadScene(int32_t withWorld);
    // 0 end the program, 1 go on to the character selection, 2 stay and draw.
    virtual int32_t Update();
    virtual void Render();

    // Sends the account login and waits for its answer: 1 when it succeeded (the server list or a
    // second step follows), 0 otherwise.
    int32_t SendLogin();
    // Waits for the answer to a security-card or one-time-password answer just sent.
    void WaitSecondStepResult();

    // The login window's origin on the current screen.
    static int32_t WindowX();
    static int32_t WindowY();
    // The account-id input limit of the service region.
    static int32_t AccountInputLimit();

    char accountId[kFieldSize] = {};
    char password[kFieldSize] = {};
    char otpText[20] = {};
    uint8_t cardAnswer[kMaxCardCells] = {};
    uint8_t cardCell = 0;
    char cardInput[kMaxCardCells][3] = {};
    CImageQuad windowImage;
    CImageQuad logoImage;
    CImageQuad cardFrameImage;
    CImageQuad stepPanelImage;
    CImageQuad cardNumberImage;
    uint8_t focus = 0;
    CSelectServer selectServer;
    CButton okButton, cancelButton, saveIdBox, siteOnBox, siteOffBox, stepOkButton, stepCancelButton;
    int32_t showServerList = 0;
    std::unique_ptr<CMessageBox> messageBox;
    int32_t stepTries = 0;
    std::unique_ptr<CSoftKeyboard> keyboard;

    // --- The 3D scene behind the window (CLoginScene.cpp) ---
    static constexpr int32_t kSmokeParticles = 50;
    static constexpr int32_t kLightningBolts = 3;
    static constexpr int32_t kLayerQuads = 5;
    static constexpr int32_t kSceneTextures = 8; // glow, mountains, red sky, sand smoke, 4 lightnings
    static constexpr int32_t kSceneModels = 3;   // smoke, floating rock, back effect
    static constexpr int32_t kCloudEffects = 4;
    struct SmokeParticle
    {
        float x = 0, y = 0, z = 0;
    };
    struct LightningBolt
    {
        float brightness = 0;
        int32_t texture = 0;
        float x = 0, y = 0, z = 0;
    };
    // 1 the plain map, 2 red sky, lightning and sand smoke (feature 14), 3 sky backdrop, models,
    // clouds and the fly-in (feature 15, tested first).
    static int32_t SceneVariant();
    static GfxVector3 ScenePivot(int32_t variant);
    // One step of the swing by the frame time; recomputes the eye.
    void UpdateCameraSwing();
    // The scene step of Update, after the swing.
    void UpdateScene();
    // The scene part of Render, before the 2D layer.
    void RenderScene();
    // The view from the eye to the pivot, handed to the camera too (the first step of RenderScene).
    void SetSceneView();
    // The lightning rule of one bolt for this frame: a flash or the fading.
    void StepLightning(LightningBolt& bolt);
    bool CreateLayerQuad(GfxDevice* device, float width, float depth, GfxColour colour, float repeat,
                         int32_t index);
    void DrawBackdropQuad(GfxDevice* device, const GfxVector3 corners[4], CTexture* texture);

    float swingAngle = 0;
    int32_t swingBack = 0;
    GfxRef<GfxVertexBuffer> layerQuads[kLayerQuads];
    std::unique_ptr<CTexture> sceneTextures[kSceneTextures];
    float glowAngle = 0;
    float smokeAngle = 0;
    SmokeParticle smoke[kSmokeParticles];
    LightningBolt bolts[kLightningBolts];
    uint32_t lastFlashTick = 0;
    std::unique_ptr<CTexture> skyTexture;
    SModel models[kSceneModels];
    std::unique_ptr<CSeffEffect> cloudEffects[kCloudEffects];
    float smokeSpin = 0;
    float rockSpin = 0;
    float flyIn = 0;
    // The login window's fade in the third variant: grows to 0.8 once the camera has flown in;
    // the window takes input only above 0.75.
    float windowFade = 0.0f;
    float cloudLeftX = 480.0f;
    float cloudRightX = 500.0f;
    float blinkTimer = 0.0f;
    // Set while the Tab key is held, so that one press moves the focus once.
    uint8_t tabHeld = 0;

private:
    void ResetSceneCamera();
    void ReleaseScene();
    void UpdateSceneParticles();
    void RenderSecondVariant(GfxDevice* device);
    void RenderThirdVariant(GfxDevice* device);
    void DrawLayerQuad(GfxDevice* device, int32_t index, CTexture* texture, const GfxMatrix& world);
    bool WindowUsable() const;
    bool InputGated() const;
    bool AutoLogin() const;
    bool KeyboardShown() const;
    void SyncFocusedField();
    void SaveAccountId();
    void AnswerSecurityStep();
    void SetupStepInput();
    void ClearInput();
    int32_t BackToLogin();
    void OnTab();
    bool OnRelease();
    int32_t OnButtons();
    void ShowResult(int32_t code, bool inStepAnswer);
    void WipeField(char* field, size_t size);
    void WipeSecrets();
    void RenderWindow();
    void RenderSecurityStep();
    void DrawClipped(int32_t x, int32_t y, const char* text, int32_t width);
};
