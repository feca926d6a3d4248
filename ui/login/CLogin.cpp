/*
 * Runs the login screen: the account window, an optional soft keyboard, a security step (card
 * cells or a one-time code) while the network reports one pending, and the server list while
 * showServerList is set. Typed text lives in the shared text input, and SyncFocusedField copies it
 * into the field chosen by focus: 0 id, 1 password, 2 step. Update works in a fixed order, and
 * each stage may end the frame: gating, sync, keyboard, result box, server list, auto login,
 * Enter, Tab, clicks, buttons. It returns 0 to end the program, 1 on the server list's result 1,
 * and 2 to stay.
 */
#include "ui/login/CLogin.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/KeyCodes.h"
#include "platform/input/VirtualKeys.h"
#include "platform/profile/Profile.h"
#include "platform/region/ServiceRegion.h"
#include "platform/window/MessageBox.h"
#include "platform/window/Window.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/LaunchOptions.h"
#include "shell/SettingsSave.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/CCursor.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/login/LoginHelpers.h"
#include "ui/login/LoginWait.h"
#include "world/CWorldMgr.h"

namespace
{

namespace win = platform::window;

// Pixel width used for clipped field text and the width given to every text input Setup.
constexpr int32_t kFieldWidth = 150;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// True only when both sides reach 1024x768; this decides whether the soft keyboard shows and where
// it sits.
bool LargeScreen()
{
    return ScreenWidth >= 1024 && ScreenHeight >= 768;
}

// Copies text into a field, cut on a character boundary so that it ends in a terminator within
// `limit` bytes.
void CopyCut(char* field, size_t fieldSize, const char* text, size_t limit)
{
    // The limit shrinks so that the terminator always fits, which needs fieldSize of at least 1. A
    // length below 1 from IsLeadByte is forced to 1 so the scan always advances. With limit 19 and
    // a two-byte character at offset 18, 18+2 exceeds 19, so the copy stops at 18 bytes.
    limit = std::min(limit, fieldSize - 1);
    size_t n = 0;
    while (text[n] != '\0')
    {
        int32_t length = 1;
        IsLeadByte(uint8_t(text[n]), length);
        if (length < 1)
            length = 1;
        if (n + size_t(length) > limit)
            break;
        n += size_t(length);
    }
    // Zeroing the whole field terminates the copy and clears the tail of any longer earlier
    // contents.
    std::memset(field, 0, fieldSize);
    std::memcpy(field, text, n);
}

} // namespace

int32_t CLogin::WindowX()
{
    return ScreenWidth / 2 - 111;
}

int32_t CLogin::WindowY()
{
    // For a height of 768, this gives 768 - 24 - 276 = 468, or 518 when the soft keyboard feature
    // is on and ScreenLayout is above 0.
    int32_t y = ScreenHeight - ScreenHeight / 32 - 276;
    if (FeatureDefined(Feature::SoftKeyboard) && ScreenLayout > 0)
        y += 50;
    return y;
}

// Byte limit of the account id input per service region, 19 by default. It is used for the text
// input and for cutting a saved id.
int32_t CLogin::AccountInputLimit()
{
    if (ServiceRegion == 4)
        return 12;
    if (ServiceRegion == 11)
        return 31;
    return 19;
}

CLogin::CLogin()
{
    const int32_t wx = WindowX(), wy = WindowY();
    windowImage.Load("data/interface", "login.tga", 256.0f, 256.0f);
    if (FeatureDefined(Feature::LoginFade))
        logoImage.Load("data/interface", "orvanelogo01_new.TGA", 512.0f, 512.0f);
    else
        logoImage.Load("data/interface", "orvanelogo01.TGA", 512.0f, ServiceRegion == 2 ? 512.0f : 256.0f);

    const CButton::UvTable bands = loginui::ButtonBands();
    okButton.Create(wx, wy, 37, 159, 128, 32, 65, 25, nullptr, "ok_button.tga", 0, bands, nullptr);
    cancelButton.Create(wx, wy, 122, 159, 128, 32, 65, 25, nullptr, "cancel_button.tga", 0, bands, nullptr);
    saveIdBox.Create(wx, wy, 147, 102, 16, 16, 16, 16, nullptr, "chat_check.tga", 3,
                     loginui::CheckBoxStates(), nullptr);
    if (FeatureDefined(Feature::LoginCard))
    {
        cardFrameImage.Load("data/interface", "passpod.tga", 128.0f, 32.0f);
        stepPanelImage.Load("data/interface", "message2.tga", 256.0f, 256.0f);
        cardNumberImage.Load("data/interface", "ch_cardnum.tga", 256.0f, 32.0f);
        stepOkButton.Create(wx, wy, 37, 175, 128, 32, 65, 25, nullptr, "ok_button.tga", 0, bands, nullptr);
        stepCancelButton.Create(wx, wy, 122, 175, 128, 32, 65, 25, nullptr, "cancel_button.tga", 0, bands,
                                nullptr);
    }
    // When both LoginCard and LoginOtp are defined, these later loads and Creates replace the card
    // ones for the shared panel and step buttons.
    if (FeatureDefined(Feature::LoginOtp))
    {
        stepPanelImage.Load("data/interface", "login_motp.tga", 256.0f, 128.0f);
        stepOkButton.Create(wx, wy, 38, 86, 128, 32, 65, 25, nullptr, "ok_button.tga", 0, bands, nullptr);
        stepCancelButton.Create(wx, wy, 123, 86, 128, 32, 65, 25, nullptr, "cancel_button.tga", 0, bands,
                                nullptr);
    }
    if (FeatureDefined(Feature::LoginSite))
    {
        siteOnBox.Create(wx, wy, 147, 128, 16, 16, 16, 16, nullptr, "chat_check.tga", 3,
                         loginui::CheckBoxStates(), nullptr);
        siteOffBox.Create(wx, wy, 19, 128, 16, 16, 16, 16, nullptr, "chat_check.tga", 3,
                          loginui::CheckBoxStates(), nullptr);
        // Site off is ticked by default; a saved choice below may override it.
        loginui::SetTicked(siteOffBox, true);
        loginui::SetTicked(siteOnBox, false);
    }

    TheCursor.LoadCursors();
    if (TheTextInput)
    {
        TheTextInput->Clear();
        TheTextInput->SetNativeMode(GameWindow, false);
        // The input starts on the account field with the account limit.
        TheTextInput->Setup(AccountInputLimit(), kFieldWidth, true, false);
    }

    focus = 0;
    const std::string save = platform::profile::GetString("INTERFACE", "LOGIN_ID_SAVE", "", ConfigIniPath);
    // Only the exact value "TRUE" ticks the box.
    loginui::SetTicked(saveIdBox, save == "TRUE");
    if (loginui::IsTicked(saveIdBox))
    {
        const std::string id = platform::profile::GetString("LOGIN", "ID", "", ConfigIniPath);
        if (!id.empty())
        {
            // A saved id longer than the input takes is cut there, never inside a character, so
            // that it always ends within the wire's 32-byte field.
            CopyCut(accountId, sizeof accountId, id.c_str(), size_t(AccountInputLimit()));
            // With a saved id, focus moves to the password and the input is emptied, so typing
            // starts the password.
            focus = 1;
            ClearInput();
        }
        else
        {
            // The box is ticked but no id is stored, so an empty id is written back.
            SaveSetting("LOGIN", "ID", "");
        }
        if (FeatureDefined(Feature::LoginSite))
        {
            const std::string site = platform::profile::GetString("LOGIN", "NOLTOSITE", "", ConfigIniPath);
            // The site choice is restored only when id saving is ticked and a value was stored.
            if (!site.empty())
            {
                loginui::SetTicked(siteOnBox, site == "TRUE");
                loginui::SetTicked(siteOffBox, site != "TRUE");
            }
        }
    }

    if (FeatureDefined(Feature::SoftKeyboard))
    {
        keyboard = std::make_unique<CSoftKeyboard>();
        keyboard->originX = ScreenWidth / 2 - 240;
        keyboard->originY = LargeScreen() ? ScreenHeight / 3 + 20 : 0;
        keyboard->Build();
    }
    showServerList = 0;
    messageBox.reset();
    stepTries = 0;
    ResetSceneCamera();
}

// Saves the tick state, clears the world and scene, and wipes the secret fields before releasing
// images and sprites. The account id is not wiped.
CLogin::~CLogin()
{
    SaveSetting("INTERFACE", "LOGIN_ID_SAVE", loginui::IsTicked(saveIdBox) ? "TRUE" : "FALSE");
    if (TheWorldMgr)
        TheWorldMgr->ClearWorld(false);
    ReleaseScene();
    WipeSecrets();
    windowImage.Release();
    logoImage.Release();
    cardFrameImage.Release();
    stepPanelImage.Release();
    cardNumberImage.Release();
    for (CButton* b :
         {&okButton, &cancelButton, &saveIdBox, &siteOnBox, &siteOffBox, &stepOkButton, &stepCancelButton})
        b->ReleaseSprites();
    keyboard.reset();
}

// Volatile access keeps each zeroing store from being dropped, even though the buffer is not read
// again.
void CLogin::WipeField(char* field, size_t size)
{
    volatile char* p = field;
    for (size_t i = 0; i < size; ++i)
        p[i] = 0;
}

void CLogin::WipeSecrets()
{
    WipeField(password, sizeof password);
    WipeField(otpText, sizeof otpText);
    WipeField(reinterpret_cast<char*>(cardAnswer), sizeof cardAnswer);
    WipeField(&cardInput[0][0], sizeof cardInput);
}

void CLogin::ClearInput()
{
    if (TheTextInput)
        TheTextInput->Clear();
}

bool CLogin::WindowUsable() const
{
    // Without the fade feature, the window is always usable; with it, the fade must pass 0.75, the
    // same level RenderWindow uses to show controls.
    return !FeatureDefined(Feature::LoginFade) || windowFade > 0.75f;
}

bool CLogin::InputGated() const
{
    // The fading window takes no input until it is nearly opaque.
    return !WindowUsable() && !(TheNetWork && TheNetWork->SecurityStepPending);
}

bool CLogin::AutoLogin() const
{
    // Auto login needs region 5 and a non-empty first launcher argument. It then logs in from the
    // launcher arguments instead of the window.
    return ServiceRegion == 5 && LauncherArgs[0][0] != '\0';
}

bool CLogin::KeyboardShown() const
{
    // The keyboard shows only if it was built, the server list is hidden and the screen is large.
    return keyboard && !showServerList && LargeScreen();
}

// Runs at the start of Update and Render, and again before a keyboard submit, so the focused field
// always matches the shared input.
void CLogin::SyncFocusedField()
{
    if (!TheTextInput)
        return;
    const char* text = TheTextInput->GetText();
    const bool stepActive = TheNetWork && TheNetWork->SecurityStepPending;
    if (stepActive)
        focus = 2;
    switch (focus)
    {
    case 0:
        CopyCut(accountId, sizeof accountId, text, sizeof accountId - 1);
        break;
    case 1:
        CopyCut(password, sizeof password, text, sizeof password - 1);
        break;
    case 2:
        // OTP takes priority over card when both features are defined. A card cell holds at most 2
        // bytes, and an out-of-range cell index copies nothing.
        if (FeatureDefined(Feature::LoginOtp))
            CopyCut(otpText, sizeof otpText, text, sizeof otpText - 1);
        else if (FeatureDefined(Feature::LoginCard) && cardCell < kMaxCardCells)
            CopyCut(cardInput[cardCell], sizeof cardInput[cardCell], text, 2);
        break;
    default:
        break;
    }
}

void CLogin::SaveAccountId()
{
    // An unticked box leaves any earlier stored id and site choice untouched.
    if (!loginui::IsTicked(saveIdBox))
        return;
    SaveSetting("LOGIN", "ID", accountId);
    SaveSetting("LOGIN", "NOLTOSITE", loginui::IsTicked(siteOnBox) ? "TRUE" : "FALSE");
}

void CLogin::SetupStepInput()
{
    if (!TheTextInput)
        return;
    // The step input allows 20 bytes for a one-time code and 2 for a card cell.
    if (FeatureDefined(Feature::LoginOtp))
        TheTextInput->Setup(20, kFieldWidth, true, false);
    else
        TheTextInput->Setup(2, kFieldWidth, true, false);
    TheTextInput->Clear();
}

int32_t CLogin::Update()
{
    // While the window is inactive, nothing is read and the screen just stays.
    if (!AppActive)
        return 2;
    UpdateCameraSwing();
    UpdateScene();
    // Text typed while the window cannot take input is dropped like the Enter, Tab and clicks of
    // that time, before it reaches the focused field.
    if (InputGated())
    {
        ClearInput();
        win::GetAsyncKeyState(int(VirtualKey::Tab)); // a Tab pressed now does not count later
    }
    SyncFocusedField();
    if (TheInput)
        TheInput->UpdateMouse();

    // The keyboard is not offered while a result box waits: that box takes all input.
    if (KeyboardShown() && !messageBox)
    {
        const uint8_t typed = keyboard->Update(FrameElapsed);
        // The keyboard returns 255 to submit and 1 to 127 for a typed character; every other value
        // is ignored.
        if (typed == 255)
        {
            // Syncs once more so that the key pressed just before submit reaches the field that is
            // sent.
            SyncFocusedField();
            SaveAccountId();
            if (TheNetWork && TheNetWork->SecurityStepPending)
                AnswerSecurityStep();
            else
                SendLogin();
            return 2;
        }
        if (typed >= 1 && typed <= 127 && TheTextInput)
            TheTextInput->HandleMessage(GameWindow, win::WinMsg::Char, typed, 0);
    }

    if (messageBox)
    {
        // Process returns true once the box is closed. A card lock (security code 1) or auto login
        // then ends the program; otherwise the screen resumes on the next frame.
        if (messageBox->Process())
        {
            messageBox.reset();
            const bool cardLocked =
                FeatureDefined(Feature::LoginCard) && TheNetWork && TheNetWork->SecurityCode == 1;
            if (cardLocked || AutoLogin())
                return 0;
        }
        return 2;
    }

    // A pending step hides the server list so that the step panel is drawn and answered instead.
    if (TheNetWork && TheNetWork->SecurityStepPending)
        showServerList = 0;

    if (showServerList)
    {
        // Result 3 ends the program, 1 switches the input back to native mode and leaves the
        // screen, 2 reconnects for a fresh login, and anything else stays.
        switch (selectServer.Update())
        {
        case 3:
            return 0;
        case 1:
            if (TheTextInput)
            {
                TheTextInput->SetNativeMode(GameWindow, true);
                TheTextInput->SetStateFlag(0);
            }
            GameTimer(TimerStart);
            return 1;
        case 2:
            return BackToLogin();
        default:
            return 2;
        }
    }

    if (AutoLogin())
    {
        ClearInput();
        WipeField(accountId, sizeof accountId);
        WipeField(password, sizeof password);
        // Earlier field contents are wiped before the launcher values are cut into them.
        CopyCut(accountId, sizeof accountId, LauncherArgs[0], sizeof accountId - 1);
        CopyCut(password, sizeof password, LauncherArgs[1], sizeof password - 1);
        // The launcher's password is needed for this one request only.
        WipeField(LauncherArgs[1], kLauncherArgSize);
        SendLogin();
        return 2;
    }

    if (InputGated())
        return 2;

    if (loginui::KeyDown(KeyCode::Return) || loginui::KeyDown(KeyCode::NumpadEnter))
    {
        if (TheNetWork && TheNetWork->SecurityStepPending)
        {
            AnswerSecurityStep();
            if (TheInput && TheInput->Keyboard())
                TheInput->Keyboard()->Poll();
            return 2;
        }
        SaveAccountId();
        // A SendLogin result of 0 ends the frame. Any other result falls through to Tab, clicks
        // and buttons.
        if (SendLogin() == 0)
            return 2;
    }

    OnTab();
    if (OnRelease())
        return 2;
    return OnButtons();
}

void CLogin::OnTab()
{
    // Bit 0 tells of a press since the last frame's query: a quick tap is up again by now but
    // still moves the focus once.
    const int16_t tab = win::GetAsyncKeyState(int(VirtualKey::Tab));
    const bool down = (tab & 0x8000) != 0, pressed = (tab & 1) != 0;
    if (!down && !pressed)
    {
        tabHeld = 0;
        return;
    }
    // While Tab stays held with no new press, the focus does not move again; tabHeld clears only
    // when the key is up.
    if (tabHeld && !pressed)
        return;
    tabHeld = down ? 1 : 0;
    if (focus == 0 || focus == 1)
    {
        // Tab toggles between the id and password fields, and the input is emptied for the new
        // field.
        focus = focus == 0 ? 1 : 0;
        ClearInput();
        return;
    }
    if (FeatureDefined(Feature::LoginCard))
    {
        const uint8_t count = TheNetWork ? std::min<uint8_t>(TheNetWork->CardCellCount, kMaxCardCells) : 0;
        // No cells: stay on cell 0 instead of wrapping by a count of 0.
        cardCell = count == 0 ? 0 : uint8_t((cardCell + 1) % count);
        if (TheTextInput)
            TheTextInput->Setup(2, kFieldWidth, true, false);
    }
    else if (FeatureDefined(Feature::LoginOtp) && TheTextInput)
    {
        TheTextInput->Setup(20, kFieldWidth, true, false);
    }
    ClearInput();
}

// Acts on a left release. In the step it picks a card cell or the OTP field and returns true to
// end the frame. In the window it picks the id or password field but returns false, so the buttons
// are still checked.
bool CLogin::OnRelease()
{
    const UiMouseState mouse = UiMouse();
    if (mouse.left != uihelpers::kReleased)
        return false;
    const int32_t wx = WindowX(), wy = WindowY();
    const int32_t mx = mouse.x, my = mouse.y;
    if (focus == 2)
    {
        if (FeatureDefined(Feature::LoginCard))
        {
            const int32_t count =
                TheNetWork ? std::min<int32_t>(TheNetWork->CardCellCount, kMaxCardCells) : 0;
            for (int32_t cell = 0; cell < count; ++cell)
            {
                // Cell rows are 22 pixels apart and 20 high; for example, cell 2 spans wy+108 to
                // wy+128.
                const int32_t top = wy + 64 + 22 * cell;
                if (mx >= ScreenWidth / 2 - 9 && mx <= ScreenWidth / 2 + 114 && my >= top && my <= top + 20)
                {
                    cardCell = uint8_t(cell);
                    if (TheTextInput)
                        TheTextInput->Setup(2, kFieldWidth, true, false);
                    ClearInput();
                    PlayInterfaceSound(uihelpers::kClickSound);
                    return true;
                }
            }
        }
        else if (FeatureDefined(Feature::LoginOtp))
        {
            if (mx >= wx + 24 && mx <= wx + 194 && my >= wy + 60 && my <= wy + 80)
            {
                if (TheTextInput)
                    TheTextInput->Setup(20, kFieldWidth, true, false);
                ClearInput();
                PlayInterfaceSound(uihelpers::kClickSound);
                return true;
            }
        }
        return false;
    }
    if (mx >= wx + 78 && mx <= wx + 207 && my >= wy + 53 && my <= wy + 71)
    {
        focus = 0;
        ClearInput();
        PlayInterfaceSound(uihelpers::kClickSound);
    }
    else if (mx >= wx + 78 && mx <= wx + 221 && my >= wy + 78 && my <= wy + 96)
    {
        focus = 1;
        ClearInput();
        PlayInterfaceSound(uihelpers::kClickSound);
    }
    return false;
}

int32_t CLogin::OnButtons()
{
    const int32_t wx = WindowX(), wy = WindowY();
    // While a step is pending, only the step buttons count. Step Cancel ends the program, like the
    // window's Cancel.
    if (TheNetWork && TheNetWork->SecurityStepPending)
    {
        if (stepOkButton.Update(wx, wy))
        {
            AnswerSecurityStep();
            return 2;
        }
        if (stepCancelButton.Update(wx, wy))
            return 0;
        return 2;
    }
    if (okButton.Update(wx, wy))
    {
        SendLogin();
        return 2;
    }
    if (cancelButton.Update(wx, wy))
        return 0;
    // The save box changes its own tick inside Update. A change ends the frame without saving; the
    // choice is written by SaveAccountId or the destructor.
    if (saveIdBox.Update(wx, wy))
        return 2;
    if (FeatureDefined(Feature::LoginSite))
    {
        // The two site boxes act as a pair: ticking one unticks the other, so exactly one stays
        // ticked.
        if (siteOnBox.Update(wx, wy))
        {
            loginui::SetTicked(siteOnBox, true);
            loginui::SetTicked(siteOffBox, false);
        }
        else if (siteOffBox.Update(wx, wy))
        {
            loginui::SetTicked(siteOffBox, true);
            loginui::SetTicked(siteOnBox, false);
        }
    }
    return 2;
}

int32_t CLogin::BackToLogin()
{
    // Dereferences TheNetWork, so it must exist when the server list returns 2.
    CNetWork& net = *TheNetWork;
    // The old list is gone with the old connection; the new one comes after the next login.
    net.ServerCount = 0;
    // A failed reconnection ends the program. On success the id is kept, focus goes to the
    // password, and the step state and secrets from the last attempt are cleared.
    if (!ReconnectLoginServer(GetMsg(10019), GetMsg(10020)))
        return 0;
    showServerList = 0;
    focus = 1;
    cardCell = 0;
    net.SecurityStepPending = 0;
    WipeField(password, sizeof password);
    WipeField(&cardInput[0][0], sizeof cardInput);
    if (TheTextInput)
    {
        TheTextInput->Setup(ServiceRegion == 4 ? 12 : 19, kFieldWidth, true, false);
        TheTextInput->Clear();
    }
    GameTimer(TimerStart);
    return 2;
}

void CLogin::DrawClipped(int32_t x, int32_t y, const char* text, int32_t width)
{
    char buffer[256];
    // Text longer than 255 bytes is cut to fit the local buffer before drawing.
    std::snprintf(buffer, sizeof buffer, "%s", text);
    TheRenderer.DrawTextClipped(x, y, 255, 255, 255, 0, width, buffer);
}

void CLogin::Render()
{
    SyncFocusedField();
    // During auto login only the result box is drawn, unless the server list is showing.
    if (AutoLogin())
    {
        if (messageBox)
            messageBox->Render();
        if (!showServerList)
            return;
    }
    RenderScene();
    TheRenderer.Begin2D();
    int32_t logoY = ScreenHeight / 16;
    if (ServiceRegion == 2)
        logoY = (FeatureDefined(Feature::SoftKeyboard) && ScreenLayout > 0) ? -100 : 0;
    logoImage.Draw(float(ScreenWidth / 2 - 256), float(logoY));

    if (KeyboardShown())
    {
        // The keyboard follows the window's fade-in while that is nearly transparent; once the
        // window shows, a keyboard left below its own floor would never take input again (its
        // update does nothing below 0.09), so it starts from the floor.
        if (FeatureDefined(Feature::LoginFade) && windowFade < 0.1f)
            keyboard->alpha = windowFade;
        else if (keyboard->alpha < 0.1f)
            keyboard->alpha = 0.1f;
        keyboard->Render(FrameElapsed);
    }
    // The caret blinks on a one-second cycle: shown for the first half, hidden for the second.
    blinkTimer += FrameElapsed;
    if (blinkTimer >= 1.0f)
        blinkTimer = 0.0f;

    // Exactly one of the server list, the step panel or the account window is drawn, in that
    // priority.
    if (showServerList)
        selectServer.Render();
    else if (TheNetWork && TheNetWork->SecurityStepPending)
        RenderSecurityStep();
    else
        RenderWindow();

    // The result box is drawn last so that it covers the window; during auto login it was already
    // drawn above.
    if (messageBox && !AutoLogin())
        messageBox->Render();
}

void CLogin::RenderWindow()
{
    const int32_t wx = WindowX(), wy = WindowY();
    const bool fading = FeatureDefined(Feature::LoginFade);
    loginui::UseVertexAlpha();
    if (!fading)
        windowImage.Draw(float(wx), float(wy));
    else if (windowFade > 0.01f)
        windowImage.DrawTinted((uint32_t(std::clamp(windowFade, 0.0f, 1.0f) * 255.0f) << 24) | 0xFFFFFFu,
                               float(wx), float(wy));
    // Controls and field text appear only above the same 0.75 fade level that WindowUsable needs
    // for input.
    if (fading && windowFade <= 0.75f)
        return;
    okButton.Render(wx, wy);
    cancelButton.Render(wx, wy);
    saveIdBox.Render(wx, wy);
    if (FeatureDefined(Feature::LoginSite))
    {
        siteOnBox.Render(wx, wy);
        siteOffBox.Render(wx, wy);
    }
    const std::string stars(std::strlen(password), '*');
    // On the id field the live edit text is drawn there. Otherwise the id is drawn as stored and
    // the blinking caret follows the password stars.
    if (focus == 0)
    {
        TheRenderer.DrawEditText(wx + 84, wy + 56, wx + 84, wy + 72, 0);
        DrawClipped(wx + 84, wy + 81, stars.c_str(), kFieldWidth);
    }
    else
    {
        DrawClipped(wx + 84, wy + 56, accountId, kFieldWidth);
        DrawClipped(wx + 84, wy + 81, (stars + (blinkTimer < 0.5f ? "_" : "")).c_str(), kFieldWidth);
    }
}

void CLogin::RenderSecurityStep()
{
    // Drawing the step sets focus 2, so typed text goes to the step field.
    focus = 2;
    const int32_t wy = WindowY();
    const int32_t cx = ScreenWidth / 2;
    const char* caret = blinkTimer < 0.5f ? "_" : "";
    if (FeatureDefined(Feature::LoginOtp))
    {
        stepPanelImage.Draw(float(cx - 112), float(wy));
        char line[64];
        std::snprintf(line, sizeof line, "%s%s", otpText, caret);
        DrawClipped(cx - 88, wy + 60, line, 170);
    }
    else if (FeatureDefined(Feature::LoginCard))
    {
        stepPanelImage.Draw(float(cx - 128), float(wy));
        const int32_t y = wy + 60;
        const CNetWork* net = TheNetWork;
        const bool hasText = net && net->CardText[0] != '\0';
        if (hasText)
            cardNumberImage.Draw(float(cx - 90), float(y - 24));
        const int32_t count = net ? std::min<int32_t>(net->CardCellCount, kMaxCardCells) : 0;
        for (int32_t i = 0; i < count; ++i)
        {
            cardFrameImage.Draw(float(cx - 64), float(y + 22 * i));
            // Each cell label holds two characters, the low byte first.
            const uint16_t label = net->CardCells[i];
            TheRenderer.DrawTextF(cx - 46, y + 22 * i + 7, kWhite, 0, "%c%c", char(label & 0xFF),
                                  char(label >> 8));
            std::string stars(std::strlen(cardInput[i]), '*');
            if (i == cardCell)
                stars += caret;
            DrawClipped(cx + 18, y + 22 * i + 7, stars.c_str(), kFieldWidth);
        }
        if (hasText)
        {
            // CardText need not be terminated: %.* reads at most its size, and the extra byte
            // holds the terminator.
            char text[sizeof net->CardText + 1];
            std::snprintf(text, sizeof text, "%.*s", int(sizeof net->CardText), net->CardText);
            DrawClipped(cx - 10, y - 18, text, kFieldWidth);
        }
    }
    const int32_t wx = WindowX();
    stepOkButton.Render(wx, wy);
    stepCancelButton.Render(wx, wy);
}
