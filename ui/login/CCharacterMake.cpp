/*
 * Runs the character creation screen for one slot of the character list. The constructor lays out
 * the panel's buttons from the screen size, and Update is called each frame. Update handles an
 * open message box first and stops there; otherwise it handles the Return toggle of the name
 * field, the view buttons and the scene, then at most one of OK, Cancel, a race button or a
 * preview choice, and finally the mode buttons, the name field and the description. The preview
 * character exists only after ChooseRace, so the sex, class and arrow buttons do nothing before a
 * race is picked. OK runs CheckChoices, then SendCreate, which blocks until the network's
 * LoginStep answers.
 */
#include "ui/login/CCharacterMake.h"

#include <cstring>

#include "actors/CCharacter.h"
#include "actors/CCharacterModelSets.h"
#include "actors/models/CAniListData.h"
#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/KeyCodes.h"
#include "platform/region/ServiceRegion.h"
#include "platform/text/TextCodec.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/GameWindowState.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/login/LoginHelpers.h"
#include "ui/login/LoginWait.h"
#include "world/CWorldMgr.h"

// Named rather than anonymous: the folder builds in unity batches.
namespace charmake
{

// How long SendCreate waits for the server's answer before it gives up: 30 seconds.
constexpr uint32_t kAnswerLimitMs = 30000;
// SetDescription adds its index to this; ChooseMode(2), for example, shows message 5018 + 16 + 2 =
// 5036.
constexpr int32_t kFirstDescription = 5018;
// The LoginStep value that Cancel and a timed-out create request leave behind.
constexpr int32_t kOrphanedLoginState = 5;

// One picture per class number 0..5, loaded by the constructor and released by the destructor.
const char* const kClassImages[CCharacterMake::kClassCount] = {
    "class_af.tga", "class_df.tga", "class_pr.tga", "class_sr.tga", "class_am.tga", "class_dm.tga"};

// The player data's faction, which picks the race buttons' texture half and the races those
// buttons give.
uint8_t FactionByte()
{
    return ThePlayerData->Faction;
}

// The five states of a button drawn from one rectangle of its texture: the rectangle is cut into
// four equal pieces along its longer side (normal, hover, pressed, disabled), the pressed piece
// serving the selected state too.
CButton::UvTable StatesIn(float u0, float u1, float v0, float v1)
{
    // Piece per state; states 2 and 3 both take piece 2, so pressed and selected look the same.
    const int rows[5] = {0, 1, 2, 2, 3};
    // A square rectangle counts as wider than tall. The sex rectangle (u 0..1, v 0..0.5) is taller
    // than wide, so it is cut along v: normal 0..0.125, hover 0.125..0.25, pressed and selected
    // 0.25..0.375, disabled 0.375..0.5.
    const bool across = (u1 - u0) >= (v1 - v0);
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        const float a = float(rows[s]) * 0.25f, b = float(rows[s] + 1) * 0.25f;
        if (across)
        {
            uv[s * 4 + 0] = u0 + (u1 - u0) * a;
            uv[s * 4 + 1] = u0 + (u1 - u0) * b;
            uv[s * 4 + 2] = v0;
            uv[s * 4 + 3] = v1;
        }
        else
        {
            uv[s * 4 + 0] = u0;
            uv[s * 4 + 1] = u1;
            uv[s * 4 + 2] = v0 + (v1 - v0) * a;
            uv[s * 4 + 3] = v0 + (v1 - v0) * b;
        }
    }
    return uv;
}

// The race each race button (0, 1) gives a faction and the sex it presets.
struct RaceChoice
{
    // Description index handed to SetDescription, so 1 shows message 5019.
    uint8_t race;
    uint8_t sex;
    int32_t description;
};
// The button must be 0 or 1, since it indexes the tables unchecked. Faction 0 has its own pair and
// every other faction shares the second; faction 0 with button 1 gives race 1, sex 0.
RaceChoice RaceOf(uint8_t faction, int32_t button)
{
    static const RaceChoice kFaction0[2] = {{0, 1, 0}, {1, 0, 1}};
    static const RaceChoice kOther[2] = {{3, 0, 2}, {2, 1, 3}};
    return faction == 0 ? kFaction0[button] : kOther[button];
}

// The first of the three texture rows (of 16) of a race's class buttons.
int32_t ClassRowOf(uint8_t race)
{
    // Race 3 starts at row 0, race 2 at row 3, race 0 at row 6, and race 1 and any other value at
    // row 9; CreateClassButtons divides the row by 16 for v.
    switch (race)
    {
    case 3:
        return 0;
    case 2:
        return 3;
    case 0:
        return 6;
    default:
        return 9;
    }
}

// Brings any step back into 0..4, negatives included: 0 - 1 gives (-1 % 5 + 5) % 5 = 4, and 4 + 1
// gives 0.
uint8_t Wrap(int32_t value)
{
    return uint8_t((value % 5 + 5) % 5);
}

} // namespace charmake

// Row by race, column by button: race 2 with button 1 gives class 4. Anything out of range gives
// kNoChoice, which CheckChoices refuses with 5044.
uint8_t CCharacterMake::ClassOf(uint8_t race, int32_t button)
{
    static const uint8_t kClasses[4][3] = {{0, 1, 5}, {2, 3, 4}, {2, 4, 5}, {0, 1, 3}};
    return race < 4 && button >= 0 && button < 3 ? kClasses[race][button] : kNoChoice;
}

// Same layout as ClassOf. Race 2 with button 0 gives 12, shown as message 5030; out of range gives
// 0.
int32_t CCharacterMake::ClassDescription(uint8_t race, int32_t button)
{
    static const int32_t kTexts[4][3] = {{4, 5, 9}, {6, 7, 8}, {12, 14, 15}, {10, 11, 13}};
    return race < 4 && button >= 0 && button < 3 ? kTexts[race][button] : 0;
}

// At 1024x768 the panel sits at (85, 49) and the view buttons' origin at (1024 - 73 - 256, 768 -
// 154) = (695, 614).
CCharacterMake::CCharacterMake(int32_t slotIndex) : slot(slotIndex)
{
    using namespace charmake;
    panelX = ScreenWidth / 12;
    panelY = ScreenHeight / 2 - 335;
    naviX = ScreenWidth - ScreenWidth / 14 - 256;
    naviY = ScreenHeight - (ScreenHeight / 14 + 100);

    description.Create(panelX, panelY, 24, 40, 201, 8, 255, 255, 255);
    for (int32_t i = 0; i < kClassCount; ++i)
        classImages[i].Load("data/interface", kClassImages[i], 256.0f, 256.0f);
    naviBackground.Load("data/interface", "character_navi_bg.tga", 256.0f, 128.0f);
    panelImage.Load("data/interface", "create.tga", 256.0f, 1024.0f);
    chainImage.Load("data/interface", "character_chain.tga", 32.0f, 256.0f);
    // The scroll bar sits inside the panel beside the description box; its wheel area is set again
    // every frame in UpdateDescriptionBox.
    scrollBar.CreateFlat(panelX, panelY, 229, 28, 13, 167, 13, 13, 1, 0, 13, 13, 167 - 26, "scrollbar.tga",
                         64, 64, {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f},
                         {0.5f, 0.75f, 0.0f, 0.25f}, {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    scrollBar.SetWheelArea(panelX + 15, panelY + 27, 227, 169, 0, 60.0f);
    scrollBar.SetRange(0.0f, 8.0f);

    const int32_t px = panelX, py = panelY;
    const CButton::UvTable bands = loginui::ButtonBands();
    buttons[ButtonOk].Create(px, py, 37, 622, 128, 32, 67, 27, nullptr, "ok_button.tga", 1, bands, nullptr);
    buttons[ButtonCancel].Create(px, py, 150, 622, 128, 32, 67, 27, nullptr, "cancel_button.tga", 1, bands,
                                 nullptr);
    // Faction 0 uses the lower half of the race texture (v 0.5..1), other factions the upper half;
    // each race button takes a quarter of it.
    const float raceRow = FactionByte() == 0 ? 0.5f : 0.0f;
    buttons[ButtonRace1].Create(px, py, 70, 290, 128, 32, 68, 22, nullptr, "create_race_button.tga", 1,
                                StatesIn(0.0f, 1.0f, raceRow, raceRow + 0.25f), nullptr);
    buttons[ButtonRace2].Create(px, py, 148, 290, 128, 32, 68, 22, nullptr, "create_race_button.tga", 1,
                                StatesIn(0.0f, 1.0f, raceRow + 0.25f, raceRow + 0.5f), nullptr);
    buttons[ButtonSex0].Create(px, py, 70, 328, 128, 32, 68, 22, nullptr, "create_sex_button.tga", 1,
                               StatesIn(0.0f, 1.0f, 0.0f, 0.5f), nullptr);
    buttons[ButtonSex1].Create(px, py, 148, 328, 128, 32, 68, 22, nullptr, "create_sex_button.tga", 1,
                               StatesIn(0.0f, 1.0f, 0.5f, 1.0f), nullptr);
    // Until a race is chosen, the class buttons show the race of race button 0.
    CreateClassButtons(RaceOf(FactionByte(), 0).race);
    const int32_t arrowY[3] = {440, 473, 507};
    for (int32_t row = 0; row < 3; ++row)
    {
        // Relies on the enum pairing each Previous with the Next after it: row 1 reaches the face
        // pair and row 2 the height pair. Previous uses the texture's left half, Next its right
        // half.
        buttons[size_t(ButtonHairPrevious + row * 2)].Create(px, py, 97, arrowY[row], 32, 32, 23, 23, nullptr,
                                                             "market_button.tga", 1,
                                                             StatesIn(0.0f, 0.5f, 0.0f, 1.0f), nullptr);
        buttons[size_t(ButtonHairNext + row * 2)].Create(px, py, 189, arrowY[row], 32, 32, 23, 23, nullptr,
                                                         "market_button.tga", 1,
                                                         StatesIn(0.5f, 1.0f, 0.0f, 1.0f), nullptr);
    }
    const int32_t modeX[4] = {70, 148, 70, 148}, modeY[4] = {554, 554, 583, 583};
    // Mode n takes the n-th quarter column of the mode texture.
    for (int32_t mode = 0; mode < 4; ++mode)
        buttons[size_t(ButtonMode0 + mode)].Create(
            px, py, modeX[mode], modeY[mode], 128, 32, 68, 22, nullptr, "create_mode_button.tga", 1,
            StatesIn(0.25f * float(mode), 0.25f * float(mode + 1), 0.0f, 1.0f), nullptr);
    for (int32_t i = 0; i < 6; ++i)
        buttons[size_t(ButtonTurnLeft + i)].Create(
            naviX, naviY, loginui::kNaviButtonOffsets[i][0], loginui::kNaviButtonOffsets[i][1], 32, 32, 23,
            23, nullptr, "character_navi.tga", 1, loginui::NaviButtonBands(i), nullptr);

    name[0] = '\0';
    chosenMode = kNoChoice;
    nameActive = 1;
    closeUp = 0;
    turnCommand = 0;
    previewFacing[0] = 0.0f;
    previewFacing[1] = 0.0f;
    previewFacing[2] = 1.0f;
    // Modes 0 and 1 stay available; 2 and 3 need a FactionValue of at least that number.
    const uint8_t highestMode = ThePlayerData->FactionValue;
    buttons[ButtonMode2].Enable(highestMode >= 2);
    buttons[ButtonMode3].Enable(highestMode >= 3);
    // In these regions a notice box opens at once, and Update handles only it until it is
    // answered.
    if (ServiceRegion == 7)
        ShowBox(0, "Achtung!! Der empfohlene Modus ist der Hart Modus!!");
    else if (ServiceRegion == 10)
        ShowBox(0, "Attention! Le mode recommande pour demarrer est le Mode Difficile.");
    // The qualified call runs this class's Update once, and its result is dropped. With a notice
    // box open it only processes the box.
    CCharacterMake::Update();
}

// Textures and sprites are released first, then the world is cleared, then the box and the preview
// character are destroyed.
CCharacterMake::~CCharacterMake()
{
    for (CImageQuad& image : classImages)
        image.Release();
    naviBackground.Release();
    panelImage.Release();
    chainImage.Release();
    for (CButton& button : buttons)
        button.ReleaseSprites();
    scrollBar.ReleaseSprites();
    if (TheWorldMgr)
        TheWorldMgr->ClearWorld(false);
    messageBox.reset();
    preview.reset();
}

// Replaces any box already open. Update treats a box of type 1 as the mode question.
void CCharacterMake::ShowBox(int32_t type, const char* text)
{
    messageBox = uihelpers::Make<CMessageBox>(type, uint8_t(255), uint8_t(255), uint8_t(255), text);
}

void CCharacterMake::SetDescription(int32_t index)
{
    // The message table's texts are longer than the buffer only by mistake: keep what fits.
    platform::text::CopyToField(descriptionText, GetMsg(charmake::kFirstDescription + index),
                                platform::text::RegionCodePage());
    description.Clear();
    description.SetText(descriptionText);
    description.SetTopLine(0);
    scrollBar.SetRange(float(description.lineCount), 8.0f);
    scrollBar.SetPos(0.0f);
}

// The flag is set even without a text input. Switching the field on also empties the typed text.
void CCharacterMake::SetNameActive(bool active)
{
    nameActive = active ? 1 : 0;
    if (!TheTextInput)
        return;
    TheTextInput->EnableIME(active);
    if (active)
        TheTextInput->Clear();
}

// Rebuilds the three class buttons from the race's texture rows: race 0 starts at row 6, so button
// 0 takes v 6/16..7/16 = 0.375..0.4375.
void CCharacterMake::CreateClassButtons(uint8_t race)
{
    const float row = float(charmake::ClassRowOf(race));
    const int32_t x[3] = {22, 97, 172};
    for (int32_t i = 0; i < 3; ++i)
    {
        const float v0 = (row + float(i)) / 16.0f;
        buttons[size_t(ButtonClass1 + i)].Create(
            panelX, panelY, x[i], 389, 128, 32, 68, 22, nullptr, "create_job_button.tga", 1,
            charmake::StatesIn(0.0f, 1.0f, v0, v0 + 1.0f / 16.0f), nullptr);
    }
}

int32_t CCharacterMake::Update()
{
    if (TheInput)
        TheInput->UpdateMouse();

    // While a box is open nothing else on the screen reacts. A 1 answer to the type-1 question,
    // with the feature defined, chooses mode 0.
    if (messageBox)
    {
        const int32_t answer = messageBox->Process();
        if (answer != 0)
        {
            // The type is read before reset destroys the box.
            const bool modeQuestion = messageBox->type == 1;
            messageBox.reset();
            if (FeatureDefined(Feature::CharacterModeQuestion) && modeQuestion && answer == 1)
                ChooseMode(0);
        }
        return 2;
    }

    // Return switches the name field on and off: once per press.
    const bool returnPressed = loginui::KeyPressedNow(KeyCode::Return);
    // Without a text input the field counts as empty.
    const bool noText = !TheTextInput || (TheTextInput->GetText()[0] == '\0' && !TheTextInput->HasText());
    const bool korean = TheTextInput && TheTextInput->GetPrimaryLanguage() == 18;
    // With Korean input, Return toggles the field even while text is in it; otherwise only when it
    // is empty.
    if (returnPressed && (korean || noText))
    {
        // The latch keeps a held key from toggling again every frame; it clears on the first frame
        // without the condition.
        if (!returnLatch)
        {
            returnLatch = 1;
            SetNameActive(!nameActive);
        }
    }
    else
        returnLatch = 0;

    ProcessNaviButtons();
    UpdateScene();

    // The panel follows the current screen size each frame; the view buttons keep the position set
    // in the constructor.
    panelX = ScreenWidth / 12;
    panelY = ScreenHeight / 2 - 335;

    // The first pressed button ends the frame, so the buttons after it are not updated in that
    // frame.
    if (buttons[ButtonOk].Update(panelX, panelY))
        return ProcessOk();
    if (buttons[ButtonCancel].Update(panelX, panelY))
    {
        // Cancel returns 0, back to the selection, and leaves LoginStep at the cancel value.
        if (TheNetWork)
            TheNetWork->LoginStep = charmake::kOrphanedLoginState;
        return 0;
    }
    for (int32_t i = 0; i < 2; ++i)
        if (buttons[size_t(ButtonRace1 + i)].Update(panelX, panelY))
        {
            ChooseRace(i);
            return 2;
        }
    // Only once ChooseRace has built the preview.
    if (preview && ProcessPreviewChoices())
        return 2;
    ProcessModeButtons();
    ProcessNameField();
    UpdateDescriptionBox();
    return 2;
}

// Only the first pressed view button is handled. Reset view restores the preview's stored facing
// after ResetPreview; close-up and full view (the default case) set the flag and reset the camera.
void CCharacterMake::ProcessNaviButtons()
{
    for (int32_t i = 0; i < 6; ++i)
    {
        if (!buttons[size_t(ButtonTurnLeft + i)].Update(naviX, naviY))
            continue;
        switch (ButtonTurnLeft + i)
        {
        case ButtonTurnLeft:
            turnCommand = 1;
            break;
        case ButtonTurnRight:
            turnCommand = 2;
            break;
        case ButtonStop:
            turnCommand = 0;
            break;
        case ButtonResetView:
            ResetPreview();
            if (preview)
                std::memcpy(preview->Facing, previewFacing, sizeof previewFacing);
            turnCommand = 0;
            break;
        case ButtonCloseUp:
            closeUp = 1;
            ResetPreview();
            break;
        default:
            closeUp = 0;
            ResetPreview();
            break;
        }
        return;
    }
}

// Every part goes back to index 0, so the hair and face choices are lost. Needs a preview.
void CCharacterMake::ReloadAllParts()
{
    for (int32_t part = 0; part < CCharacter::PartCount; ++part)
    {
        preview->PartIndex[part] = 0;
        preview->UpdatePart(part);
    }
}

// Builds a new preview each time, dropping the earlier class, hair, face and height. Race and sex
// are set before the action list and the parts, which are looked up from them.
void CCharacterMake::ChooseRace(int32_t button)
{
    using namespace charmake;
    buttons[size_t(ButtonRace1 + button)].SetSelected(1);
    buttons[size_t(ButtonRace1 + 1 - button)].SetSelected(0);
    preview.reset();
    preview = std::make_unique<CCharacter>();
    const RaceChoice choice = RaceOf(FactionByte(), button);
    preview->Faction = FactionByte();
    preview->Race = choice.race;
    preview->Sex = choice.sex;
    buttons[ButtonSex0].SetSelected(choice.sex == 0);
    buttons[ButtonSex1].SetSelected(choice.sex == 1);
    CreateClassButtons(choice.race);
    SetDescription(choice.description);
    // Height starts at 2, the middle of Wrap's 0..4.
    preview->BodySize = 2;
    preview->CharClass = kNoChoice;
    // No class yet, so the job group comes from the race alone and CharClass stays kNoChoice.
    preview->JobGroup = CCharacter::JobGroupOf(choice.race, kNoChoice);
    // The figure stands in its idle pose from the start: the action list of its set, not only
    // the parts, so that it is drawn before a class is chosen.
    preview->Actions = CharacterModels().Action(choice.race, choice.sex, preview->JobGroup);
    if (preview->Actions)
        preview->Actions->StartLoad();
    ReloadAllParts();
    preview->AppearanceState = 1;
    preview->Loaded = 1;
    for (int32_t i = 0; i < 3; ++i)
        buttons[size_t(ButtonClass1 + i)].SetSelected(0);
    ResetPreview();
}

// True when a button was handled, which ends Update's frame. Changing sex without a class reloads
// the action set and resets every part; with a class, RebuildParts is used.
bool CCharacterMake::ProcessPreviewChoices()
{
    for (int32_t sex = 0; sex < 2; ++sex)
    {
        if (!buttons[size_t(ButtonSex0 + sex)].Update(panelX, panelY))
            continue;
        buttons[size_t(ButtonSex0 + sex)].SetSelected(1);
        buttons[size_t(ButtonSex0 + 1 - sex)].SetSelected(0);
        preview->Sex = uint8_t(sex);
        if (preview->CharClass == kNoChoice)
        {
            if (preview->Actions)
                preview->Actions->Release();
            preview->Actions = CharacterModels().Action(preview->Race, preview->Sex, preview->JobGroup);
            if (preview->Actions)
                preview->Actions->StartLoad();
            ReloadAllParts();
        }
        else
            preview->RebuildParts();
        return true;
    }
    for (int32_t i = 0; i < 3; ++i)
    {
        if (!buttons[size_t(ButtonClass1 + i)].Update(panelX, panelY))
            continue;
        for (int32_t j = 0; j < 3; ++j)
            buttons[size_t(ButtonClass1 + j)].SetSelected(i == j);
        // The class depends on the preview's race, so the same button gives a different class for
        // each race.
        preview->CharClass = ClassOf(preview->Race, i);
        SetDescription(ClassDescription(preview->Race, i));
        preview->RebuildParts();
        return true;
    }
    struct Arrow
    {
        int32_t button;
        int32_t step;
    };
    static const Arrow kArrows[] = {{ButtonHairPrevious, -1},   {ButtonHairNext, 1},
                                    {ButtonFacePrevious, -1},   {ButtonFaceNext, 1},
                                    {ButtonHeightPrevious, -1}, {ButtonHeightNext, 1}};
    // Grouped by enum order: up to HairNext is hair (part 5), up to FaceNext is face (part 4), the
    // rest is height. Hair at 0 with Previous becomes Wrap(-1) = 4.
    for (const Arrow& arrow : kArrows)
    {
        if (!buttons[size_t(arrow.button)].Update(panelX, panelY))
            continue;
        if (arrow.button <= ButtonHairNext)
        {
            preview->PartIndex[5] = charmake::Wrap(preview->PartIndex[5] + arrow.step);
            preview->UpdatePart(5);
        }
        else if (arrow.button <= ButtonFaceNext)
        {
            preview->PartIndex[4] = charmake::Wrap(preview->PartIndex[4] + arrow.step);
            preview->UpdatePart(4);
        }
        else
        {
            preview->BodySize = charmake::Wrap(preview->BodySize + arrow.step);
            // In close-up the camera moves again, since the head's height offset depends on body
            // height.
            if (closeUp)
                ApplyZoom();
        }
        return true;
    }
    return false;
}

// Mode n shows description 16 + n, message 5034 + n.
void CCharacterMake::ChooseMode(int32_t mode)
{
    for (int32_t i = 0; i < 4; ++i)
        buttons[size_t(ButtonMode0 + i)].SetSelected(i == mode);
    chosenMode = uint8_t(mode);
    SetDescription(16 + mode);
}

void CCharacterMake::ProcessModeButtons()
{
    for (int32_t mode = 0; mode < 4; ++mode)
    {
        if (!buttons[size_t(ButtonMode0 + mode)].Update(panelX, panelY))
            continue;
        // Mode 0 with the feature only opens the type-1 question; Update chooses the mode when the
        // answer is 1.
        if (mode == 0 && FeatureDefined(Feature::CharacterModeQuestion))
        {
            messageBox =
                uihelpers::Make<CMessageBox>(1, uint8_t(255), uint8_t(255), uint8_t(255), GetMsg(5382));
            return;
        }
        ChooseMode(mode);
        return;
    }
}

void CCharacterMake::ProcessNameField()
{
    const UiMouseState mouse = UiMouse();
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    // Only a fresh left press, with the right button up.
    if (!mouse.FreshPress() || right != 0)
        return;
    const int32_t mx = mouse.x, my = mouse.y;
    // A click in the 141 x 17 name field at panel offset (70, 251) switches the field on.
    if (mx >= panelX + 70 && mx <= panelX + 211 && my >= panelY + 251 && my <= panelY + 268)
    {
        PlayInterfaceSound(uihelpers::kClickSound);
        SetNameActive(true);
        return;
    }
    // Any other click in the panel's column, down to 330 pixels below the screen centre, switches
    // it off; clicks outside the panel leave it as it is.
    if (mx >= panelX && mx <= panelX + 255 && my >= panelY && my <= ScreenHeight / 2 + 330)
    {
        nameActive = 0;
        if (TheTextInput)
            TheTextInput->EnableIME(false);
    }
}

void CCharacterMake::UpdateDescriptionBox()
{
    description.Update(panelX, panelY);
    scrollBar.SetWheelArea(panelX + 15, panelY + 27, 227, 169, 0, 60.0f);
    scrollBar.Update(panelX, panelY);
    // The range follows the current line count, and the top line is the scroll value truncated.
    scrollBar.SetRange(float(description.lineCount), 8.0f);
    description.SetTopLine(int32_t(scrollBar.GetValue()));
}

// Refusals in order: no race chosen, a name shorter than 3 bytes or starting with a space, text
// the input rejects, then for non-GM players filtered words, then no class, then no mode.
int32_t CCharacterMake::CheckChoices()
{
    if (!preview)
        return 5038;
    const size_t length = std::strlen(name);
    if (length < 3 || name[0] == ' ')
        return 5039;
    if (TheTextInput && !TheTextInput->ValidateText(name, false))
        return 5040;
    const bool gm = ThePlayerData->IsGM;
    if (!gm)
    {
        // The four spellings cover every mix of upper and lower case for the two letters.
        for (const char* spelling : {"GM", "gm", "Gm", "gM"})
            if (std::strstr(name, spelling))
                return 5042;
        if (TheWordFilter)
        {
            char matched[WordFilter::kTextSize] = {};
            int32_t kind = WordFilter::kNothing;
            TheWordFilter->Check(name, matched, &kind, true, false);
            // A name-word match puts the matched entry into the message argument for 5043; any
            // other match is refused as 5042.
            if (kind == WordFilter::kNameWord)
            {
                SetMsgArg(MsgArgB, matched);
                return 5043;
            }
            if (kind != WordFilter::kNothing)
                return 5042;
        }
    }
    if (preview->CharClass == kNoChoice)
        return 5044;
    if (chosenMode == kNoChoice)
        return 5045;
    return 0;
}

int32_t CCharacterMake::ProcessOk()
{
    const int32_t refusal = CheckChoices();
    if (refusal != 0)
    {
        // A refusal shows its message and keeps the screen open.
        ShowBox(0, GetMsg(refusal));
        return 2;
    }
    return SendCreate();
}

int32_t CCharacterMake::SendCreate()
{
    if (!TheNetWork)
        return 2;
    CNetWork& net = *TheNetWork;
    // Cleared before sending, so the wait only ends on a new answer.
    net.LoginStep = 0;
    // Hair and face go out as the low byte of their part index.
    SendChar_Create(uint8_t(slot), preview->Race, chosenMode, uint8_t(preview->PartIndex[5] & 0xFF),
                    uint8_t(preview->PartIndex[4] & 0xFF), preview->BodySize, preview->CharClass,
                    preview->Sex, name);
    // Blocks until LoginStep reaches 1..3, quitting is requested, or 30 seconds pass.
    const WaitResult result =
        WaitFor([&net] { return net.LoginStep >= 1 && net.LoginStep <= 3; }, charmake::kAnswerLimitMs);
    GameTimer(TimerStart);
    switch (result)
    {
    case WaitResult::Quit:
        return 1;
    case WaitResult::TimedOut:
        ErrorMessage(0, 255, 255, 255, "data receving error");
        net.LoginStep = charmake::kOrphanedLoginState;
        return 0;
    case WaitResult::Done:
        break;
    }
    // 1 means the character was made. 2 shows message 5046 and 3 shows 5500, and the screen stays
    // open for another try.
    if (net.LoginStep == 1)
        return 1;
    ShowBox(0, GetMsg(net.LoginStep == 2 ? 5046 : 5500));
    return 2;
}
