/*
 * Builds and runs the faction choice screen. The constructor loads the flags, images, buttons,
 * description text, light, per-faction layout and effect table row. Each frame, Update steps the
 * text, flags and particle lists, then handles either the open confirmation or a faction click,
 * the back button or the choose button. A click sets chosenFaction and restarts that faction's
 * effects. Choose opens confirmation 1, whose OK opens confirmation 2, whose OK sends the choice.
 * chosenFaction stays -1 until a click lands in an area, and the popup tables are indexed by it.
 */
#include "ui/login/CCountrySelect.h"

#include <memory>
#include <vector>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/TollanNet.h"
#include "net/handlers/CNetWork.h"
#include "platform/window/MessageBox.h"
#include "render/CEffectData.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/ParticleLists.h"
#include "ui/framework/UiMouse.h"
#include "ui/login/LoginHelpers.h"
#include "ui/login/LoginWait.h"

namespace
{

namespace win = platform::window;

// Message ids passed to GetMsg: the first is the text shown before any choice, the array holds one
// description per faction index.
constexpr int32_t kFirstMessage = 5124;
constexpr int32_t kDescriptionMessage[CCountrySelect::kFactionCount] = {5125, 5126};
// Particle systems of the screen run in this frame-rate class.
constexpr uint8_t kEffectSpeedType = 3;
constexpr const char* kEffectFolder = "data/Effect";
constexpr const char* kEffectFile = "Select.EFT";
constexpr const char* kFlagFolder = "DATA/Entity/VAni";
constexpr const char* kFlagModel[CCountrySelect::kFactionCount] = {"Loing_In_Flage_high.VANI",
                                                                   "F_Flog01_L.VANI"};
constexpr const char* kPanelImage[CCountrySelect::kFactionCount] = {"select_country2.tga",
                                                                    "select_country3.tga"};
constexpr const char* kFirstPopup[CCountrySelect::kFactionCount] = {"choose_light.tga", "choose_fury.tga"};
constexpr const char* kSecondPopup[CCountrySelect::kFactionCount] = {"choose_submit_light.tga",
                                                                     "choose_submit_fury.tga"};

// Origin of the description text, placed relative to the screen centre so that it sits inside the
// centre frame at any resolution.
int32_t DescriptionX()
{
    return ScreenWidth / 2 - 115;
}

int32_t DescriptionY()
{
    return ScreenHeight / 2 - 172;
}

// OK and Cancel of a confirmation: state 1 below the large popup, state 2 below the small one.
int32_t ConfirmButtonsY(int32_t state)
{
    return ScreenHeight / 2 + (state == 1 ? 197 : 79);
}

// Sets the scene's ambient colour and one white directional light at index 0 for the flag models.
// It runs once, from the constructor, and sets nothing when there is no device.
void SetSceneLight()
{
    GfxDevice* device = TheRenderer.Device();
    if (!device)
        return;
    device->SetRenderState(GFX_RS_AMBIENT, 0xFFCCCCCC);
    GfxLight light{};
    light.type = GFX_LIGHT_DIRECTIONAL;
    light.diffuse = GfxColourValue{1.0f, 1.0f, 1.0f, 1.0f};
    light.direction = GfxVector3{-0.513f, -1.0f, 0.858f};
    device->SetLight(0, light);
    device->LightEnable(0, true);
}

} // namespace

// Faction 0 goes left unless SwappedSides is defined; the != flips the side for faction 1 or the
// feature. With 1024x768, faction 0 unswapped has column 204, area and panel at (86, 60), flag at
// (201, 220) and effects at (201, 160). Faction 1 has column 820 and x values 702 and 817.
CCountrySelect::FactionLayout CCountrySelect::LayoutOf(int32_t faction)
{
    const int32_t w = ScreenWidth, h = ScreenHeight;
    const bool left = (faction == 0) != FeatureDefined(Feature::SwappedSides);
    const int32_t column = left ? w / 5 : w - w / 5;
    FactionLayout l;
    l.areaX = l.panelX = column - 118;
    l.areaY = l.panelY = h / 2 - 324;
    l.flagX = l.effectX = column - 3;
    l.flagY = h / 2 - 164;
    l.effectY = h / 2 - 224;
    return l;
}

// Out-of-range factions never hit. For faction 0 at 1024x768, x from 86 to 342 and y from 60 to
// 705 count, both ends included.
bool CCountrySelect::InClickArea(int32_t faction, int32_t x, int32_t y) const
{
    if (faction < 0 || faction >= kFactionCount)
        return false;
    const FactionLayout& l = layout[size_t(faction)];
    return x >= l.areaX && x <= l.areaX + kClickAreaWidth && y >= l.areaY && y <= l.areaY + kClickAreaHeight;
}

int32_t CCountrySelect::ButtonsX()
{
    return ScreenWidth / 2 - 148;
}

int32_t CCountrySelect::ButtonsY()
{
    return ScreenHeight / 2 - 267;
}

CCountrySelect::CCountrySelect()
{
    // A flag whose model cannot be made stays undrawn; the rest of the screen is built all the same,
    // so that the player can still choose or go back.
    for (int32_t f = 0; f < kFactionCount; ++f)
    {
        flagLoaded[size_t(f)] = flagModels[size_t(f)].Load(kFlagFolder, kFlagModel[f]);
        if (flagLoaded[size_t(f)])
            flags[size_t(f)].Init(&flagModels[size_t(f)]);
    }

    const char* backgroundFile =
        FeatureDefined(Feature::SwappedSides) ? "select_country_bg3.jpg" : "select_country_bg2.jpg";
    // The background is stretched to the full screen size; its file follows the side swap so that
    // the art matches LayoutOf.
    background.Load("data/interface", backgroundFile, float(ScreenWidth), float(ScreenHeight));
    for (int32_t f = 0; f < kFactionCount; ++f)
        panels[size_t(f)].Load("data/interface", kPanelImage[f], 256.0f, 1024.0f);
    centreFrame.Load("data/interface", "select_country1.tga", 512.0f, 512.0f);

    // Choose and back share one image, split into its left and right halves by ColumnBands. Both
    // are placed relative to ButtonsX/ButtonsY, which Update and Render pass again each frame.
    chooseButton.Create(ButtonsX(), ButtonsY(), 35, 478, 128, 32, 98, 25, nullptr,
                        "select_country_button.tga", 0, loginui::ColumnBands(0.0f, 0.5f), nullptr);
    backButton.Create(ButtonsX(), ButtonsY(), 165, 478, 128, 32, 98, 25, nullptr, "select_country_button.tga",
                      0, loginui::ColumnBands(0.5f, 1.0f), nullptr);
    const CButton::UvTable bands = loginui::ButtonBands();
    // OK and Cancel get a zero parent origin and absolute positions under the large popup. The
    // confirmation openers move them with SetOffset.
    okButton.Create(0, 0, ScreenWidth / 2 - 78, ConfirmButtonsY(1), 128, 32, 65, 25, nullptr, "ok_button.tga",
                    0, bands, nullptr);
    cancelButton.Create(0, 0, ScreenWidth / 2 + 35, ConfirmButtonsY(1), 128, 32, 65, 25, nullptr,
                        "cancel_button.tga", 0, bands, nullptr);

    description.Create(0, 0, DescriptionX(), DescriptionY(), 230, -1, 255, 255, 255);
    description.SetLineHeight(15);
    description.SetText(GetMsg(kFirstMessage));

    // Choose starts disabled; Update re-enables it each frame once chosenFaction is 0 or 1.
    chosenFaction = -1;
    chooseButton.Enable(0);
    confirmState = 0;
    SetSceneLight();
    for (int32_t f = 0; f < kFactionCount; ++f)
        layout[size_t(f)] = LayoutOf(f);
    // StartEffect reads its rows from this table row, so the file must be loaded before any
    // faction is chosen.
    EffectTable[kEffectTableRow].LoadFile(kEffectFolder, kEffectFile);
}

CCountrySelect::~CCountrySelect()
{
    for (CList<CParticleSystem>& list : effects)
        list.RemoveAll();
    // The systems are gone, so the list they drew from may go too.
    EffectTable[kEffectTableRow].Free();
    // The flag animations were initialised with pointers to these models, so the models are
    // released only in the destructor, after the screen stops updating.
    for (SModelAnimation& model : flagModels)
        model.Release();
    for (CImageQuad* image : {&background, &panels[0], &panels[1], &centreFrame, &popupImage})
        image->Release();
    for (CButton* button : {&backButton, &chooseButton, &okButton, &cancelButton})
        button->ReleaseSprites();
}

void CCountrySelect::StartEffect(int32_t row)
{
    if (row < 0 || row >= kEffectListCount)
        return;
    // The row is clamped to the list's last; a missing or empty list has none, and then nothing
    // starts.
    const std::vector<EffectSequenceEntry>* entries = EffectRowEntry(kEffectTableRow, row);
    if (!entries)
        return;
    CEffectData& list = EffectTable[kEffectTableRow];
    for (const EffectSequenceEntry& entry : *entries)
    {
        // A failed creation stops the row. Systems already added stay in the list and keep
        // running.
        std::unique_ptr<CParticleSystem> system = list.CreateParticleSystem(entry.definition);
        if (!system)
            break;
        system->Row = kEffectTableRow;
        system->SpeedType = kEffectSpeedType;
        system->StartDelay = entry.delay;
        // Systems start at the origin because RenderEffects places each faction's lists through
        // the overlay view matrix.
        for (int i = 0; i < 3; ++i)
            system->Position[i] = 0.0f;
        // Ownership moves to the list, which frees the systems on RemoveAll.
        effects[size_t(row)].Add(system.release());
    }
}

void CCountrySelect::UpdateEffects()
{
    uihelpers::StepParticleLists(effects);
}

// Callers pass only 0 or 1. The burst list is not cleared, so repeated clicks add more bursts.
// Both highlight lists are cleared, so only the chosen faction's highlight runs, restarted even
// when the same faction is clicked again.
void CCountrySelect::ChooseFaction(int32_t faction)
{
    chosenFaction = faction;
    description.Clear();
    description.SetText(GetMsg(kDescriptionMessage[faction]));
    StartEffect(kBurstList + faction);
    effects[kHighlightList].RemoveAll();
    effects[kHighlightList + 1].RemoveAll();
    StartEffect(kHighlightList + faction);
    uihelpers::PlayWave("ui_skillnew001.wav");
}

void CCountrySelect::OpenFirstConfirmation()
{
    confirmState = 1;
    // The same image object is reloaded with each popup. It is 512 by 512 here; the second popup
    // is 512 by 256.
    popupImage.Load("data/interface", kFirstPopup[chosenFaction], 512.0f, 512.0f);
    okButton.SetOffset(ScreenWidth / 2 - 78, ConfirmButtonsY(1));
    cancelButton.SetOffset(ScreenWidth / 2 + 35, ConfirmButtonsY(1));
}

void CCountrySelect::OpenSecondConfirmation()
{
    confirmState = 2;
    popupImage.Load("data/interface", kSecondPopup[chosenFaction], 512.0f, 256.0f);
    okButton.SetOffset(ScreenWidth / 2 - 78, ConfirmButtonsY(2));
    cancelButton.SetOffset(ScreenWidth / 2 + 35, ConfirmButtonsY(2));
}

int32_t CCountrySelect::BackToLogin()
{
    // The timer restarts whether or not the reconnection worked. A failure returns 0, which ends
    // the program. Success clears typed text and returns 3.
    const bool reconnected = ReconnectLoginServer("LoginServer Connet Error!!!", "key Data Recv!!!");
    GameTimer(TimerStart);
    if (!reconnected)
        return 0;
    if (TheTextInput)
        TheTextInput->Clear();
    return 3;
}

int32_t CCountrySelect::Update()
{
    description.Update(0, 0);
    chooseButton.Enable(chosenFaction >= 0 ? 1 : 0);
    if (TheInput)
        TheInput->UpdateMouse();

    // Converts seconds to whole milliseconds for the flag animations; for example, 0.016 s becomes
    // 16.
    const int32_t elapsedMs = int32_t(FrameElapsed * 1000.0f);
    for (int32_t f = 0; f < kFactionCount; ++f)
        if (flagLoaded[size_t(f)])
            flags[size_t(f)].Update(elapsedMs);
    UpdateEffects();

    // While a popup is open, only OK and Cancel are processed; faction clicks, choose and back are
    // skipped.
    if (confirmState != 0)
    {
        if (okButton.Update(0, 0))
        {
            if (confirmState == 1)
            {
                OpenSecondConfirmation();
                // Returning here keeps the same frame from also reading Cancel at the buttons' new
                // place.
                return 2;
            }
            // Only the second OK sends. The choice is then stored as both Faction and Country.
            SendChar_SelectCountry(uint8_t(chosenFaction));
            ThePlayerData->Faction = uint8_t(chosenFaction);
            ThePlayerData->Country = uint8_t(chosenFaction);
            return 1;
        }
        // Cancel from either popup closes it but keeps chosenFaction, so choose can reopen the
        // first popup directly.
        if (cancelButton.Update(0, 0))
            confirmState = 0;
        return 2;
    }

    const UiMouseState mouse = UiMouse();
    const bool rightIdle = !TheInput || TheInput->GetRightState() == 0;
    // Needs a fresh left press with the right button up. If both areas held the point, faction 1,
    // checked last, would win.
    if (mouse.FreshPress() && rightIdle)
        for (int32_t f = 0; f < kFactionCount; ++f)
            if (InClickArea(f, mouse.x, mouse.y))
                ChooseFaction(f);

    // Back is checked first and leaves at once, so the same frame never also opens a confirmation.
    if (backButton.Update(ButtonsX(), ButtonsY()))
        return BackToLogin();
    // The chosenFaction check keeps the popup tables from being indexed by -1.
    if (chooseButton.Update(ButtonsX(), ButtonsY()) && chosenFaction >= 0)
        OpenFirstConfirmation();
    return 2;
}
