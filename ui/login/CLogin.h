#pragma once

#include <cstdint>
#include <memory>

#include "render/CImageQuad.h"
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
    // loaded. The scene is a stand-in for now: no map, a fixed camera, the window fade at its end
    // value.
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

    // The scene's window fade (0..1); the stand-in scene keeps it at its end value.
    float windowFade = 0.8f;
    float blinkTimer = 0.0f;
    // Set while the Tab key is held, so that one press moves the focus once.
    uint8_t tabHeld = 0;

private:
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
