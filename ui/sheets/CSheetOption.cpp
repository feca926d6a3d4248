/*
 * The options window: a main menu of nine buttons that opens one page at a time (graphics, sound,
 * user, two key pages, help) in a panel beside the window, plus leave and quit, which seat the
 * character, count down in a popup and then send a logout or quit. Each frame Process handles
 * input and may set PageRequest; Render draws and then ApplyPageRequest acts on it, so a page
 * change takes effect after that frame's drawing. SelectPage loads a page's working settings into
 * its controls, and WriteSettings copies the controls back and writes them. On the
 * character-select screen only the first three menu buttons show, on the panel at the screen's
 * right edge.
 */
#include "ui/sheets/CSheetOption.h"

#include <algorithm>
#include <cmath>

#include "actors/CCharacter.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/FrameTime.h"
#include "shell/GlobalDefine.h"
#include "shell/KeyCapture.h"
#include "shell/ScreenState.h"
#include "shell/SettingsSave.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInterfaceMgr.h"
#include "ui/framework/CResSpriteCache.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/framework/UiShell.h"
#include "ui/sheets/COptionIniWriter.h"
#include "ui/sheets/COptionWorkingSet.h"
#include "world/CWorldMgr.h"

namespace
{

constexpr int32_t kWindowWidth = 250;
constexpr int32_t kWindowHeight = 462;
// The kinds handed to CMessage::Create for the leave countdown popup and the quit countdown popup.
constexpr int32_t kLeavePopup = 7;
constexpr int32_t kQuitPopup = 9;
// Leaving needs the character seated; one that cannot sit is told so and the menu comes back.
constexpr int32_t kCannotLeaveNowMessage = 456;
constexpr int32_t kLeaveRefusalType = 17;
// How long the sit-down request may go unanswered: the server seats the character well within it
// (the sit-down motion lasts under a second), and a request it never acts on ends here.
constexpr float kSitWaitSeconds = 5.0f;

bool IsCountdownPage(int32_t page)
{
    return page == CSheetOption::PageLeaveCountdown || page == CSheetOption::PageQuitCountdown;
}

// Seated: the server's echo of the sit-down request has played to its end.
bool SeatedToLeave(const CCharacter* c)
{
    return c && c->ActionState == CharacterAction::Seated;
}

} // namespace

std::unique_ptr<CWindow> MakeSheetOption()
{
    return uihelpers::Make<CSheetOption>();
}

// Starts hidden, 276 pixels in from the screen's right edge at the top; LoadConfig may then
// replace that place with the one saved under the position keys.
CSheetOption::CSheetOption()
{
    x = ScreenWidth - 276;
    y = 0;
    width = kWindowWidth;
    height = kWindowHeight;
    visible = 0;
    LoadConfig();
}

CSheetOption::~CSheetOption()
{
    // The manager's window keeps its place through a map change, as the other windows do.
    if (m_owner)
        SaveConfig();
    // ReleaseTextures can run when nothing is loaded: the control sprites are released only while
    // m_texturesLoaded is set.
    ReleaseTextures();
}

bool CSheetOption::InSelection()
{
    return ScreenState == StateSelect;
}

void CSheetOption::LoadConfig()
{
    ReadPosition("SHEET_OPTION_POS_X", "SHEET_OPTION_POS_Y", 1);
    // The resolution list is built on demand from the feature table (ResolutionEntry).
}

void CSheetOption::SaveConfig()
{
    WritePosition("SHEET_OPTION_POS_X", "SHEET_OPTION_POS_Y");
}

// Any other page, such as the menu or the leave and quit states, takes the window's own size. The
// graphics page grows by 53 pixels when weapon effects are offered, and PlacePageButtons moves its
// buttons from 461 down to 488 to match.
void CSheetOption::PanelSize(int32_t page, int32_t& w, int32_t& h) const
{
    switch (page)
    {
    case PageGraphics:
        w = 305;
        h = COptionWorkingSet::WeaponEffectsOffered() ? 538 : 485;
        break;
    case PageSound:
        w = 256;
        h = 416;
        break;
    case PageUser:
        w = 377;
        h = 443;
        break;
    case PagePlusKeys:
        w = 375;
        h = 344;
        break;
    case PageKeys:
        w = 375;
        h = 443;
        break;
    case PageHelp:
        w = 450;
        h = 443;
        break;
    default:
        w = width;
        h = height;
        break;
    }
}

// Centres the panel on the window horizontally, then pushes it back onto the screen, right and
// bottom first and then clamped at 0, so a panel wider than the screen ends up at the left edge.
// Example: window x 900 and width 250, help page 450 wide, screen 1024: 900 - 100 = 800, and 800 +
// 450 > 1024 gives 574.
void CSheetOption::PlacePanel()
{
    int32_t w = 0, h = 0;
    PanelSize(Page, w, h);
    if (InSelection())
    {
        PanelX = ScreenWidth - w - 5;
        PanelY = 10;
        return;
    }
    PanelX = x - (w - width) / 2;
    PanelY = y;
    if (PanelX + w > ScreenWidth)
        PanelX = ScreenWidth - w;
    if (PanelY + h > ScreenHeight)
        PanelY = ScreenHeight - h;
    PanelX = std::max(PanelX, 0);
    PanelY = std::max(PanelY, 0);
}

// Builds a flat slider 16 pixels high with a fixed 16-pixel thumb and no arrows, running from 0 to
// maxValue with snap mode on; its place is relative to the panel's corner.
void CSheetOption::CreateSlider(CScrollBar& slider, int32_t sx, int32_t sy, int32_t length, int32_t maxValue)
{
    const CScrollBar::UvRect none{0, 0, 0, 0};
    const CScrollBar::UvRect thumb{0, 1, 0, 1};
    slider.CreateFlat(PanelX, PanelY, float(sx), float(sy), float(length), 16.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f,
                      float(length), 16.0f, "option_graphic_slider.tga", 16, 16, none, none, thumb, thumb, 1);
    slider.SetArrowsHidden(1);
    slider.SetFixedThumb(16);
    slider.SetMax(0.0f, float(maxValue), 16.0f);
    slider.SetSnapMode(1);
}

void CSheetOption::CreateCheckBox(int32_t box, int32_t bx, int32_t by)
{
    // Every box is created at (0, 0); PlacePageButtons moves the boxes that the current page uses.
    CheckBoxes[size_t(box)].CreateUV(PanelX, PanelY, bx, by, 16, 16, nullptr, "chat_check.tga", 3,
                                     uihelpers::TickOnly());
}

// Builds the controls from the current PanelX and PanelY, so PlacePanel has to run first, as
// LoadTextures does. The ninth menu button uses a different image and sits lower, at (74, 388). On
// the select screen the first three buttons are moved to the top of the panel.
void CSheetOption::CreateControls()
{
    const CButton::UvTable strip = uihelpers::FourRowStrip();
    CloseButton.CreateClose(x, y, 228, 1, 1, 16, 16);
    PageCloseButton.CreateClose(PanelX, PanelY, 0, 0, 1, 16, 16);
    for (int32_t i = 0; i < 9; ++i)
    {
        const int32_t by = i < 8 ? 77 + 32 * i : 388;
        const int32_t bx = i < 8 ? 64 : 74;
        MenuButtons[size_t(i)].Create(x, y, bx, by, 128, 32, 128, 22, nullptr,
                                      i < 8 ? "option_main_button.tga" : "option_main_button2.tga", 1, strip,
                                      nullptr);
    }
    if (InSelection())
        for (int32_t i = 0; i < 3; ++i)
            MenuButtons[size_t(i)].SetOffset(89, 17 + 32 * i);
    const char* const pageImages[3] = {"ok_button.tga", "cancel_button.tga", "option_reset_button.tga"};
    for (int32_t i = 0; i < 3; ++i)
        PageButtons[size_t(i)].Create(PanelX, PanelY, 0, 0, 128, 32, 65, 25, nullptr, pageImages[i], 1, strip,
                                      nullptr);
    // The six help category buttons sit in two rows of three, at y 63 and y 91.
    static constexpr int32_t kCategoryX[6] = {81, 184, 288, 81, 184, 288};
    for (int32_t i = 0; i < 6; ++i)
        PageButtons[size_t(4 + i)].Create(PanelX, PanelY, kCategoryX[i], i < 3 ? 63 : 91, 128, 32, 87, 22,
                                          nullptr, "option_help_button.tga", 1, strip, nullptr);
    if (CResSpriteCache* cache = ResSpriteCache())
        for (auto& arrow : ResolutionArrows)
            arrow = cache->Acquire("option_graphic_resol.tga");
    for (int32_t i = 0; i < 16; ++i)
        CreateCheckBox(i, 0, 0);
    // The first graphics slider runs to 4 when the glow feature is defined and to 2 otherwise.
    const bool glowFive = FeatureDefined(Feature::GlowEffect);
    CreateSlider(GraphicSliders[0], 12, 170, 287, glowFive ? 4 : 2);
    CreateSlider(GraphicSliders[1], 12, 320, 287, 2);
    CreateSlider(GraphicSliders[2], 12, 220, 287, 4);
    CreateSlider(GraphicSliders[3], 12, 270, 287, 2);
    for (int32_t i = 0; i < 3; ++i)
        CreateSlider(SoundSliders[size_t(i)], 13, 92 + 50 * i, 230, 6);
    CreateSlider(SensitivitySlider, 14, 126, 230, 6);
    // The arrows and the thumb are cells of the first row of "scrollbar.tga", as every other
    // window's scroll bar reads them.
    const CScrollBar::UvRect arrowUp{0, 0.25f, 0, 0.25f}, arrowDown{0.25f, 0.5f, 0, 0.25f};
    const CScrollBar::UvRect thumb{0.5f, 0.75f, 0, 0.25f}, thumbHover{0.75f, 1, 0, 0.25f};
    HelpScrollBar.CreateFlat(PanelX, PanelY, 427.0f, 131.0f, 12.0f, 232.0f, 12.0f, 12.0f, 1, 0.0f, 12.0f,
                             12.0f, 208.0f, "scrollbar.tga", 64, 64, arrowUp, arrowDown, thumb, thumbHover,
                             1);
    // The wheel scrolls the help text anywhere over the text area, not only over the bar.
    HelpScrollBar.SetWheelArea(16, 130, 425, 234, 1, 120.0f);
}

// Opening the window: it releases whatever is still held, acquires the background, places the
// panel, builds the controls, resets to the menu, shows the window and runs one Process, called
// directly rather than through the virtual, so the state is current before the first Render. Any
// popup left from before is dropped.
void CSheetOption::LoadTextures()
{
    ReleaseTextures();
    if (CResSpriteCache* cache = ResSpriteCache())
        Background = cache->Acquire("option_main.tga");
    PlacePanel();
    CreateControls();
    m_texturesLoaded = true;
    Page = PageMenu;
    PageRequest = -1;
    SelectPage(PageMenu);
    visible = 1;
    CSheetOption::Process();
    Popup.reset();
}

void CSheetOption::ReleaseTextures()
{
    // Ending key capture and closing the drop-down lists here means nothing keeps listening to the
    // keyboard once the window is closed.
    EndKeyCapture(false);
    ResolutionListOpen = ColorListOpen = false;
    if (CResSpriteCache* cache = ResSpriteCache())
    {
        cache->Release(Background);
        cache->Release(PageTexture);
        for (auto& arrow : ResolutionArrows)
            cache->Release(arrow);
        for (auto& image : HelpImages)
            cache->Release(image);
    }
    if (!m_texturesLoaded)
        return;
    CloseButton.ReleaseSprites();
    PageCloseButton.ReleaseSprites();
    for (auto& b : MenuButtons)
        b.ReleaseSprites();
    for (auto& b : PageButtons)
        b.ReleaseSprites();
    for (auto& b : TopicButtons)
        b.ReleaseSprites();
    for (auto& b : CheckBoxes)
        b.ReleaseSprites();
    for (auto& s : GraphicSliders)
        s.ReleaseSprites();
    for (auto& s : SoundSliders)
        s.ReleaseSprites();
    SensitivitySlider.ReleaseSprites();
    HelpScrollBar.ReleaseSprites();
    m_texturesLoaded = false;
}

// The hot key steps back one level: a closed window opens at the menu, a countdown with its popup
// cancels the exit, a page goes back to the menu, and the menu closes the window.
void CSheetOption::OnOptionsHotKey()
{
    if (!visible)
    {
        LoadTextures();
        return;
    }
    if (IsCountdownPage(Page) && Popup)
    {
        CancelExit();
        return;
    }
    if (Page != PageMenu)
    {
        // Back to the menu; what the sliders previewed stays in effect, unwritten.
        SelectPage(PageMenu);
        PageRequest = PageMenu;
        return;
    }
    visible = 0;
    ReleaseTextures();
}

// Settled means seated, on a vehicle, or with a non-zero DetailsState; any one of these lets the
// exit countdown start. With no character, it is not settled.
bool CSheetOption::OwnCharacterSettled() const
{
    const CCharacter* own = GetOwnCharacter();
    return own &&
           (SeatedToLeave(own) || own->VehicleModel || own->VehicleKind != 0 || own->DetailsState != 0);
}

bool CSheetOption::OwnCharacterCannotSit() const
{
    // A swimming character never sits: the sit key is refused in the water too.
    const CCharacter* own = GetOwnCharacter();
    return own && own->InWater;
}

// The return to the menu goes through PageRequest, so it happens when Render applies the request.
void CSheetOption::RefuseExit()
{
    uihelpers::PrintSystemMessage(kCannotLeaveNowMessage, kLeaveRefusalType);
    PageRequest = PageMenu;
}

// Returns 0 when no popup is open. A seated character is sent motion 0, the counterpart of the
// motion 1 that asked it to sit; any other character has its position sent again.
int32_t CSheetOption::CancelExit()
{
    if (!Popup)
        return 0;
    if (SeatedToLeave(GetOwnCharacter()))
        SendChar_Motion(0);
    else if (TheWorldMgr)
        TheWorldMgr->SendPlayerPosition();
    Popup.reset();
    PageRequest = PageMenu;
    return 1;
}

void CSheetOption::WriteSettings(int32_t page)
{
    // Pages Graphics through User are the only ones with check boxes (CheckBoxCount), so only they
    // copy the boxes into Working before the write.
    if (page >= PageGraphics && page <= PageUser)
        SyncChecksFromBoxes();
    // A page's keys (thirty on the key page) reach the disk in one write, not one each.
    SettingsBatch batch;
    COptionIniWriter::WriteSettings(page, Working);
}

void CSheetOption::SyncChecksFromBoxes()
{
    // Copies all sixteen boxes, whatever the page; a pressState of 1 counts as ticked.
    for (size_t i = 0; i < CheckBoxes.size(); ++i)
        Working.Checks[i] = CheckBoxes[i].pressState == 1;
}

int32_t CSheetOption::CheckBoxCount() const
{
    switch (Page)
    {
    case PageGraphics:
        return 6;
    case PageSound:
        return 3;
    case PageUser:
        return 16;
    default:
        return 0;
    }
}

bool CSheetOption::CheckBoxShown(int32_t box) const
{
    // A box past the page's count is never shown; three boxes depend on the offers in
    // COptionWorkingSet.
    if (box >= CheckBoxCount())
        return false;
    if (Page == PageGraphics && box == 4)
        return COptionWorkingSet::WeaponEffectsOffered();
    if (Page == PageGraphics && box == 5)
        return COptionWorkingSet::QuickSlotLockOffered();
    if (Page == PageUser && box == 6)
        return !COptionWorkingSet::FilterForced();
    return true;
}

// The help page has no reset button: its offset of -1000 puts it off the panel, and RenderPage
// draws only two buttons there. The menu and the exit pages return without moving anything. The
// table picked by Page has exactly CheckBoxCount rows, so i stays inside it.
void CSheetOption::PlacePageButtons()
{
    struct Place
    {
        int32_t okX, cancelX, resetX, buttonY, closeX;
    };
    Place p{0, 0, 0, 0, 0};
    const bool tall = COptionWorkingSet::WeaponEffectsOffered();
    switch (Page)
    {
    case PageGraphics:
        p = {149, 219, 21, tall ? 488 : 461, 282};
        break;
    case PageSound:
        p = {105, 175, 15, 362, 228};
        break;
    case PageUser:
        p = {220, 290, 27, 397, 352};
        break;
    case PagePlusKeys:
        p = {220, 290, 27, 244, 351};
        break;
    case PageKeys:
        p = {220, 290, 27, 397, 351};
        break;
    case PageHelp:
        p = {268, 349, -1000, 397, 426};
        break;
    default:
        return;
    }
    PageButtons[0].SetOffset(p.okX, p.buttonY);
    PageButtons[1].SetOffset(p.cancelX, p.buttonY);
    PageButtons[2].SetOffset(p.resetX, p.buttonY);
    PageCloseButton.SetOffset(p.closeX, 1);

    static constexpr int32_t kGraphicBoxes[6][2] = {{35, 404},  {156, 404}, {35, 428},
                                                    {156, 428}, {35, 451},  {156, 451}};
    static constexpr int32_t kSoundBoxes[3][2] = {{34, 285}, {128, 285}, {34, 315}};
    static constexpr int32_t kUserBoxes[16][2] = {
        {34, 83},   {137, 83},  {241, 83}, {34, 202},  {137, 202}, {34, 228}, {137, 228}, {34, 306},
        {137, 306}, {241, 306}, {34, 332}, {137, 332}, {241, 332}, {34, 358}, {137, 358}, {241, 358}};
    for (int32_t i = 0; i < CheckBoxCount(); ++i)
    {
        const int32_t* at = Page == PageGraphics ? kGraphicBoxes[i]
                            : Page == PageSound  ? kSoundBoxes[i]
                                                 : kUserBoxes[i];
        CheckBoxes[size_t(i)].SetOffset(at[0], at[1]);
    }
}

// Pushes the Working values into the controls: the first CheckBoxCount boxes, then the sliders of
// the current page only.
void CSheetOption::LoadPageControls()
{
    const COptionWorkingSet& w = Working;
    for (int32_t i = 0; i < CheckBoxCount(); ++i)
        CheckBoxes[size_t(i)].pressState = w.Checks[size_t(i)] ? 1 : 0;
    switch (Page)
    {
    case PageGraphics:
        GraphicSliders[0].SetPos(float(w.Glow));
        GraphicSliders[1].SetPos(float(w.Range));
        GraphicSliders[2].SetPos(float(w.Gamma));
        GraphicSliders[3].SetPos(float(w.Texture));
        break;
    case PageSound:
        SoundSliders[0].SetPos(float(w.VolumeBgm));
        SoundSliders[1].SetPos(float(w.VolumeEffect));
        SoundSliders[2].SetPos(float(w.VolumeWorld));
        break;
    case PageUser:
        SensitivitySlider.SetPos(float(w.Sensitivity));
        break;
    default:
        break;
    }
}

// Ends key capture when a key page is entered or left, closes the drop-down lists and releases the
// previous page's texture. For the menu, or any value outside Graphics..Help, it stops after
// clearing the menu highlight. Otherwise it lights menu button page - 1 (page 3, user, lights
// button 2), places the panel for the new page's size, and loads the working settings before they
// are pushed into the controls.
void CSheetOption::SelectPage(int32_t page)
{
    const bool wasKeyPage = Page == PagePlusKeys || Page == PageKeys;
    if (wasKeyPage || page == PagePlusKeys || page == PageKeys)
        EndKeyCapture(false);
    ResolutionListOpen = ColorListOpen = false;
    CResSpriteCache* cache = ResSpriteCache();
    if (cache)
        cache->Release(PageTexture);
    Page = page;
    for (auto& b : MenuButtons)
        b.SetSelected(0);
    static const char* const kPageTextures[7] = {nullptr,           "option_graphic.tga",  "option_sound.tga",
                                                 "option_user.tga", "option_plus_key.tga", "option_key.tga",
                                                 "option_help.tga"};
    if (page < PageGraphics || page > PageHelp)
        return;
    if (cache)
        PageTexture = cache->Acquire(kPageTextures[page]);
    MenuButtons[size_t(page - 1)].SetSelected(1);
    PlacePanel();
    PlacePageButtons();
    Working.LoadPage(page);
    LoadPageControls();
    if (page == PageHelp)
    {
        // Opening help starts at the first category with the text input cleared.
        SelectHelpCategory(0);
        if (TheTextInput)
            TheTextInput->Clear();
    }
}

// Consumes the request once. A key page is always selected again; asking for the page that is
// already open toggles back to the menu. PageClose is handled by Process, not here.
void CSheetOption::ApplyPageRequest()
{
    const int32_t request = PageRequest;
    PageRequest = -1;
    if (request < 0 || request == PageClose)
        return;
    if (request == PagePlusKeys || request == PageKeys)
        SelectPage(request);
    else if (request == Page)
        SelectPage(PageMenu);
    else
        SelectPage(request);
}

// Input goes in order: the page, or the popup on the key and help pages; then the exit logic; then
// the close request; then the menu window's close button, button presses and dragging. Any left
// press inside the panel, or on a popup under the mouse, is reported as used.
int32_t CSheetOption::Process()
{
    if (!visible)
        return 0;
    PlacePanel();
    PageRequest = -1;
    TipMessages = {};
    if (Page == PagePlusKeys || Page == PageKeys)
    {
        // The key capture's ended and enter flags last only one frame on the key pages.
        KeyCaptureEnded = 0;
        KeyCaptureEnter = 0;
    }
    int32_t used = 0;
    // On the menu, graphics, sound or user page, an open popup skips the page's controls
    // completely; on the countdown pages, ProcessExit drives the popup.
    if (!Popup)
        used = ProcessPage();
    else if (Page >= PagePlusKeys && Page <= PageHelp)
        used = ProcessPopupFirst();
    used |= ProcessExit();

    // Hides the window and returns to the menu without releasing textures, unlike the close button
    // below.
    if (PageRequest == PageClose)
    {
        PageRequest = -1;
        Page = PageMenu;
        visible = 0;
        EndKeyCapture(false);
        return 1;
    }
    const UiMouseState mouse = UiMouse();
    if (Page == PageMenu && !InSelection())
    {
        if (CloseButton.Update(x, y))
        {
            uihelpers::PlayWave("ui_window.wav");
            visible = 0;
            ReleaseTextures();
            return 1;
        }
        // A fresh press on the close button or on a menu button is claimed before DragMove, so it
        // does not start dragging the window.
        if (mouse.FreshPress())
        {
            if (CloseButton.IsMouseOver(1))
                return 1;
            for (const auto& b : MenuButtons)
                if (b.IsMouseOver(1))
                    return 1;
        }
        if (DragMove())
            return 1;
    }
    if (mouse.left == uihelpers::kPressed)
    {
        int32_t w = 0, h = 0;
        PanelSize(Page, w, h);
        const bool inPanel =
            mouse.x >= PanelX && mouse.x <= PanelX + w && mouse.y >= PanelY && mouse.y <= PanelY + h;
        if (inPanel || (Popup && Popup->IsMouseOverPressed()))
            used = 1;
    }
    return used;
}

int32_t CSheetOption::ProcessPage()
{
    switch (Page)
    {
    case PageMenu:
        return ProcessMenu();
    case PageGraphics:
        return ProcessGraphics();
    case PageSound:
        return ProcessSound();
    case PageUser:
        return ProcessUser();
    case PagePlusKeys:
    case PageKeys:
        return ProcessKeys();
    case PageHelp:
        return ProcessHelp();
    default:
        return 0;
    }
}

// On the select screen, only buttons 0..2 are updated, relative to the panel. Button i asks for
// page i + 1, and the first click found ends the loop for that frame.
int32_t CSheetOption::ProcessMenu()
{
    const bool selection = InSelection();
    const int32_t count = selection ? 3 : 9;
    const int32_t px = selection ? PanelX : x;
    const int32_t py = selection ? PanelY : y;
    for (int32_t i = 0; i < count; ++i)
        if (MenuButtons[size_t(i)].Update(px, py))
        {
            PlayInterfaceSound(uihelpers::kClickSound);
            PageRequest = i + 1;
            return 1;
        }
    return 0;
}

int32_t CSheetOption::ProcessPopupFirst()
{
    // A result of 1 closes the popup; otherwise the press counts as used only when it lies on the
    // popup.
    const int32_t result = Popup->Update();
    if (result == 1)
    {
        Popup.reset();
        return 1;
    }
    return Popup->IsMouseOverPressed() ? 1 : 0;
}

// Leave and Quit last one frame each: the exit is refused at once if the character is neither
// settled nor able to sit; otherwise the character is asked to sit (unless already seated) and the
// page moves to its countdown with SitWait at 0. On a countdown page without a popup, it waits to
// be settled and refuses after 5 seconds or once the character is in the water. Once settled, it
// opens the popup, saves the quick slots and sends the logout or the quit.
int32_t CSheetOption::ProcessExit()
{
    if (Page == PageLeave || Page == PageQuit)
    {
        if (!OwnCharacterSettled() && OwnCharacterCannotSit())
        {
            RefuseExit();
            return 0;
        }
        if (!SeatedToLeave(GetOwnCharacter()))
            SendChar_Motion(1);
        Page = Page == PageLeave ? PageLeaveCountdown : PageQuitCountdown;
        SitWait = 0.0f;
        return 0;
    }
    if (!IsCountdownPage(Page))
        return 0;
    const bool leaving = Page == PageLeaveCountdown;
    if (!Popup)
    {
        if (!OwnCharacterSettled())
        {
            SitWait += FrameElapsed;
            if (OwnCharacterCannotSit() || SitWait > kSitWaitSeconds)
                RefuseExit();
            return 0;
        }
        // The countdown starts at 11 so that its first shown value is 10.
        ExitCountdown = 11.0f;
        Popup = uihelpers::Make<CMessage>();
        if (Popup)
            Popup->Create(leaving ? kLeavePopup : kQuitPopup);
        ThePlayerData->SaveQuickSlots();
        if (leaving)
            SendChar_Logout();
        else
            SendChar_Quit();
        return 1;
    }
    const CCharacter* own = GetOwnCharacter();
    const bool sitting = SeatedToLeave(own);
    const bool mounted = own && (own->VehicleModel || own->VehicleKind != 0);
    const bool subState = own && own->DetailsState != 0;
    // Standing up, or riding off on a vehicle with no sub-state, ends the countdown and goes back
    // to the menu without sending anything.
    const bool stoodUp = !sitting && !mounted && !subState;
    const bool rodeOff = mounted && own->ActionState == CharacterAction::Moving && !subState;
    if (stoodUp || rodeOff)
    {
        Popup.reset();
        PageRequest = PageMenu;
        return 1;
    }
    // Any non-zero answer from the popup cancels the exit.
    if (Popup->Update() != 0)
    {
        CancelExit();
        return 1;
    }
    // MsgArgV shows whole seconds capped at 10: 11.0 shows 10 and 9.7 shows 9. Updates stop once
    // 0.5 or less is left, so the last value shown is 0. The line is rebuilt from its message
    // after MsgArgV has been set.
    if (ExitCountdown > 0.5f)
    {
        ExitCountdown = std::max(ExitCountdown - FrameElapsed, 0.0f);
        MsgArgV = std::min(int32_t(ExitCountdown), 10);
        if (CStaticText* line = Popup->GetLine(0))
        {
            line->Clear();
            line->SetText(GetMsg(leaving ? 10083 : 10084));
        }
    }
    return Popup->IsMouseOverPressed() ? 1 : 0;
}

// Draws the top-left w by h of the image at 1:1, with the texture fraction capped at 1: a
// 250-pixel-wide draw from a 256-pixel image reads u 0..0.977. A missing or empty image draws
// nothing.
void CSheetOption::DrawSprite(const ResSpriteHandle& sprite, int32_t dx, int32_t dy, int32_t w,
                              int32_t h) const
{
    CResSpriteCache* cache = ResSpriteCache();
    CResSprite* s = cache ? cache->Get(sprite) : nullptr;
    if (!s || s->image.width <= 0 || s->image.height <= 0)
        return;
    const float u = std::min(float(w) / s->image.width, 1.0f);
    const float v = std::min(float(h) / s->image.height, 1.0f);
    s->image.DrawPart(0xFFFFFFFFu, float(dx), float(dy), float(w), float(h), 0.0f, u, 0.0f, v);
}

void CSheetOption::Render()
{
    // Even while hidden, it applies a pending page request, such as the menu request from a
    // refused exit.
    if (!visible)
    {
        ApplyPageRequest();
        return;
    }
    // On the select screen the window's background and close button are not drawn; the three menu
    // buttons show on the panel, and only while the menu page is current.
    if (!InSelection())
    {
        DrawSprite(Background, x, y, width, height);
        CloseButton.Render(x, y);
        for (auto& b : MenuButtons)
            b.Render(x, y);
    }
    else if (Page == PageMenu)
        for (int32_t i = 0; i < 3; ++i)
            MenuButtons[size_t(i)].Render(PanelX, PanelY);
    RenderPage();
    if (Popup)
        Popup->Render();
    RenderTip();
    ApplyPageRequest();
}

void CSheetOption::RenderPage()
{
    if (Page < PageGraphics || Page > PageHelp)
        return;
    int32_t w = 0, h = 0;
    PanelSize(Page, w, h);
    DrawSprite(PageTexture, PanelX, PanelY, w, h);
    for (int32_t i = 0; i < (Page == PageHelp ? 2 : 3); ++i)
        PageButtons[size_t(i)].Render(PanelX, PanelY);
    PageCloseButton.Render(PanelX, PanelY);
    for (int32_t i = 0; i < CheckBoxCount(); ++i)
        if (CheckBoxShown(i))
            CheckBoxes[size_t(i)].Render(PanelX, PanelY);
    switch (Page)
    {
    case PageGraphics:
        RenderGraphics();
        break;
    case PageSound:
        for (auto& s : SoundSliders)
            s.Render(PanelX, PanelY);
        break;
    case PageUser:
        SensitivitySlider.Render(PanelX, PanelY);
        break;
    case PagePlusKeys:
    case PageKeys:
        RenderKeys();
        break;
    case PageHelp:
        RenderHelp();
        break;
    default:
        break;
    }
}

// TipMessages holds up to three message ids set during Process, and a 0 ends the list. With a
// second line, the box takes the second line's width and is 44 high; otherwise it takes the first
// line's width and is 11 high. The box stays 8 pixels inside the right edge and flips above the
// mouse if it would run off the bottom: with one line, mouse y 730 on a 768-pixel screen gives 762
// + 23 > 768, so ty = 730 - 23 = 707.
void CSheetOption::RenderTip()
{
    if (!TipMessages[0])
        return;
    const bool threeLines = TipMessages[1] != 0;
    const char* first = GetMsg(TipMessages[0]);
    int32_t textWidth = 0;
    if (threeLines)
    {
        const char* second = GetMsg(TipMessages[1]);
        textWidth = TheRenderer.GetTextWidth(second, int(std::char_traits<char>::length(second)), 0) + 12;
    }
    else
        textWidth = TheRenderer.GetTextWidth(first, int(std::char_traits<char>::length(first)), 0) + 10;
    const int32_t boxHeight = threeLines ? 44 : 11;
    const UiMouseState mouse = UiMouse();
    int32_t tx = mouse.x;
    int32_t ty = mouse.y + 32;
    // The frame adds 8 pixels to the width and 12 to the height.
    if (tx + textWidth + 8 > ScreenWidth - 8)
        tx = ScreenWidth - 8 - (textWidth + 8);
    if (ty + boxHeight + 12 > ScreenHeight)
        ty = mouse.y - (boxHeight + 12);
    DrawTipBox(tx, ty, textWidth, boxHeight, 0x9a1d1f24u);
    const int32_t lineY[3] = {6, 24, 39};
    for (int32_t i = 0; i < 3 && TipMessages[size_t(i)]; ++i)
        TheRenderer.DrawTextF(tx + 7, ty + lineY[i], 0xFFFFFFFFu, 0, "%s", GetMsg(TipMessages[size_t(i)]));
}
