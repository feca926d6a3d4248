#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "ui/framework/CButton.h"
#include "ui/framework/CMessage.h"
#include "ui/framework/CResSprite.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/sheets/COptionWorkingSet.h"

// The options window: a menu of nine buttons and beside it one page at a time (graphics, sound,
// user interface, plus keys, keys, help); the menu also leaves the world to the character selection
// or quits after a countdown, once the character sits (one that cannot is told so). Pages edit the
// working copies (Working): sliders preview at once, OK writes the page into CONFIG.INI, Cancel
// restores what was in effect, Reset loads the defaults. The interface manager builds the in-world
// window (id 7); the character selection builds its own, which offers only graphics, sound and user
// and draws no background (screen state 3).
class CSheetOption : public CWindow, public IOptionsWindow
{
public:
    enum PageId : int32_t
    {
        PageMenu = 0,
        PageGraphics = 1,
        PageSound = 2,
        PageUser = 3,
        PagePlusKeys = 4,
        PageKeys = 5,
        PageHelp = 6,
        PageLeave = 7,
        PageQuit = 8,
        PageClose = 9,
        PageLeaveCountdown = 17,
        PageQuitCountdown = 18,
    };
    // What a key page's capture reading answers.
    struct KeyAnswer
    {
        bool accepted = false;
        int32_t code = 0;
        const char* label = "";
    };

    CSheetOption();
    ~CSheetOption() override;

    int32_t Process() override;
    void Render() override;
    void LoadConfig() override;
    void SaveConfig() override;

    CWindow* Window() override { return this; }
    void LoadTextures() override;
    void ReleaseTextures() override;
    int32_t CancelExit() override;
    void OnOptionsHotKey() override;
    void SetOwner(CInterfaceMgr* owner) override { m_owner = owner; }

    // Makes the page's working copies current and writes them (pages 1..5).
    void WriteSettings(int32_t page);
    KeyAnswer CaptureGameKey();
    KeyAnswer CapturePlusKey();

    // True in the character selection's form.
    static bool InSelection();
    // Panel size of a page.
    void PanelSize(int32_t page, int32_t& w, int32_t& h) const;
    // Places the panel for the current page (every frame).
    void PlacePanel();
    // Selects the requested page now (Render does it at its end).
    void ApplyPageRequest();

    ResSpriteHandle Background;
    CButton CloseButton;
    CButton PageCloseButton;
    std::array<CButton, 9> MenuButtons;
    std::array<CButton, 10> PageButtons;
    std::array<CButton, 9> TopicButtons;
    std::array<ResSpriteHandle, 2> ResolutionArrows;
    std::array<CButton, 16> CheckBoxes;
    std::array<CScrollBar, 4> GraphicSliders; // glow, range, gamma, texture
    std::array<CScrollBar, 3> SoundSliders;   // music, effects, world
    CScrollBar SensitivitySlider;
    std::array<ResSpriteHandle, 5> HelpImages;
    int32_t Page = PageMenu;
    int32_t PageRequest = -1;
    int32_t PanelX = 0, PanelY = 0;

    // Working state of the window: the settings copies the open page shows and edits, loaded when
    // a page opens.
    COptionWorkingSet Working;
    ResSpriteHandle PageTexture;
    CScrollBar HelpScrollBar;
    std::unique_ptr<CMessage> Popup;
    float ExitCountdown = 0.0f;
    // Seconds the leave or quit page has waited for the character to sit.
    float SitWait = 0.0f;
    int32_t ResolutionHighlight = -1, ColorHighlight = 1;
    bool ResolutionListOpen = false, ColorListOpen = false;
    int32_t HelpCategory = -1, HelpTopic = -1;
    int32_t HelpScroll = 0;
    // The key box being captured on each key page (-1 none) and the blink counters.
    int32_t GameKeyCapture = -1, PlusKeyCapture = -1;
    float GameKeyBlinkMs = 0.0f, PlusKeyBlinkMs = 0.0f;
    // A tip to draw this frame: up to three message ids (0 = none).
    std::array<int32_t, 3> TipMessages{};

private:
    void CreateControls();
    void CreateSlider(CScrollBar& slider, int32_t x, int32_t y, int32_t length, int32_t maxValue);
    void CreateCheckBox(int32_t box, int32_t x, int32_t y);
    void PlacePageButtons();
    void LoadPageControls();
    void SelectPage(int32_t page);
    void SyncChecksFromBoxes();
    bool CheckBoxShown(int32_t box) const;
    int32_t CheckBoxCount() const;

    int32_t ProcessMenu();
    int32_t ProcessPage();
    int32_t ProcessGraphics();
    void ProcessDropDowns(int32_t mx, int32_t my, bool fresh);
    void ApplyGraphicSliders();
    void ConfirmGraphics();
    void ChangeResolution();
    void PlaceGameWindow(int32_t width, int32_t height);
    void ApplyVideoSwitches(bool waterBefore, bool capesBefore, bool helmetsBefore);
    void RestoreGraphics();
    void ResetGraphics();
    int32_t ProcessSound();
    void RestoreSound();
    int32_t ProcessUser();
    int32_t ProcessHelp();
    void SelectHelpCategory(int32_t category);
    void SelectHelpTopic(int32_t topic);
    int32_t HelpContentHeight() const;
    int32_t ProcessKeys();
    void EndKeyCapture(bool ended);
    KeyAnswer ReadCapturedKey(bool plusPage);
    int32_t ProcessPopupFirst();
    int32_t ProcessExit();
    bool OwnCharacterSettled() const;
    bool OwnCharacterCannotSit() const;
    // The character cannot sit to leave: a system message says so and the menu comes back.
    void RefuseExit();

    void RenderMenu();
    void RenderPage();
    void RenderGraphics();
    void RenderKeys();
    void RenderHelp();
    void RenderTip();
    void DrawSprite(const ResSpriteHandle& sprite, int32_t x, int32_t y, int32_t w, int32_t h) const;

    CInterfaceMgr* m_owner = nullptr;
    bool m_texturesLoaded = false;
};

// The options window as the interface manager makes it (the window-maker row of window id 7).
std::unique_ptr<CWindow> MakeSheetOption();
