// The character selection: building the screen, the list wait, the per-frame update and the
// choice of a slot.
#include "ui/login/CCharacterSelect.h"

#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/handlers/CNetWork.h"
#include "render/CRenderer.h"
#include "shell/ConfigIni.h"
#include "shell/GameTimer.h"
#include "shell/SysMsg.h"
#include "ui/framework/DrawTipBox.h"
#include "ui/framework/IOptionsWindow.h"
#include "ui/framework/MessageBox.h"
#include "ui/framework/WindowIds.h"
#include "ui/framework/WindowMakers.h"
#include "ui/login/LoginWait.h"
#include "world/CWorldMgr.h"

namespace
{

// Five button states from quarter-height rows (counted from 1) of a column range of the texture.
CButton::UvTable SelectRows(float uLeft, float uRight, const int (&rows)[5])
{
    // Each of the five states takes four values: left u, right u, top v and bottom v. Row 3 gives
    // v from 0.5 to 0.75.
    CButton::UvTable uv{};
    for (size_t s = 0; s < 5; ++s)
    {
        uv[s * 4 + 0] = uLeft;
        uv[s * 4 + 1] = uRight;
        uv[s * 4 + 2] = float(rows[s] - 1) * 0.25f;
        uv[s * 4 + 3] = float(rows[s]) * 0.25f;
    }
    return uv;
}

// The slot buttons use rows 1, 2, 3, 2, 1 for their five states. The action buttons use rows 1, 2,
// 3, 3, 4, so their fifth state has its own fourth row.
constexpr int kSlotRows[5] = {1, 2, 3, 2, 1};
constexpr int kActionRows[5] = {1, 2, 3, 3, 4};

} // namespace

// Loads the panel images, builds the buttons, clears the text input, makes the options window and
// loads the shared tip-box textures unless they are already loaded. It then runs one Update, named
// with its class so that this class's version runs.
CCharacterSelect::CCharacterSelect()
{
    chainImage.Load("data/interface", "character_chain.tga", 32.0f, 256.0f);
    panelImage.Load("data/interface", "character_select.tga", 256.0f, 1024.0f);
    timePopup.Load("data/interface", "time_pop.tga", 256.0f, 128.0f);
    CreateButtons();
    if (TheTextInput)
        TheTextInput->Clear();
    // The selection's own options window, made through the window-maker table (the window lives
    // with the sheets); loading its textures shows it and runs its input once.
    optionsWindow = WindowMakers.MakeWindowAs<IOptionsWindow>(WindowSheetOption);
    if (optionsWindow)
        optionsWindow->LoadTextures();
    backpackIcon.Load("data/interface/icon", "backpack.tga", 32.0f, 32.0f);
    if (!TipBoxTexturesLoaded())
        LoadTipBoxTextures();
    CCharacterSelect::Update();
}

// Releases what the constructor loaded: images, button sprites, every box, the options window and
// the preview.
CCharacterSelect::~CCharacterSelect()
{
    chainImage.Release();
    panelImage.Release();
    timePopup.Release();
    backpackIcon.Release();
    for (CButton& b : slotButtons)
        b.ReleaseSprites();
    for (CButton& b : actionButtons)
        b.ReleaseSprites();
    messageBox.reset();
    renameBox.reset();
    restoreBox.reset();
    backBox.reset();
    optionsWindow.reset();
    DeletePreview();
    // The scene's map goes; the world's character table stays for the next screen.
    if (TheWorldMgr)
        TheWorldMgr->ClearWorld(false);
}

void CCharacterSelect::CreateButtons()
{
    for (int32_t k = 0; k < kSlotCount; ++k)
    {
        CButton& b = slotButtons[size_t(k)];
        // Slots are stacked 36 apart from y 244, so slot 4 is at 388 inside the panel.
        b.Create(0, 0, 43, 244 + 36 * k, 256, 32, 162, 25, nullptr, "character_select_button2.tga", 1,
                 SelectRows(0.0f, 1.0f, kSlotRows), nullptr);
        b.SetCaptionOffset(2, 2);
    }
    actionButtons[ActionStart].Create(0, 0, 62, 527, 256, 64, 131, 43, nullptr, "character_select_start.tga",
                                      1, SelectRows(0.0f, 1.0f, kActionRows), nullptr);
    struct Small
    {
        ActionButton button;
        int32_t x, y;
        int column; // quarter of the texture width
    };
    // Column k uses u from 0.25k to 0.25(k+1). Delete, at column 2, uses 0.5 to 0.75.
    static constexpr Small kSmall[] = {{ActionCreate, 29, 440, 0},
                                       {ActionDelete, 29, 478, 2},
                                       {ActionOptions, 136, 440, 1},
                                       {ActionExit, 136, 478, 3}};
    for (const Small& s : kSmall)
        actionButtons[size_t(s.button)].Create(
            0, 0, s.x, s.y, 128, 64, 88, 32, nullptr, "character_select_button.tga", 1,
            SelectRows(0.25f * float(s.column), 0.25f * float(s.column + 1), kActionRows), nullptr);
}

int32_t CCharacterSelect::PanelX()
{
    return ScreenWidth / 16;
}

int32_t CCharacterSelect::PanelY()
{
    // ThePlayerData is read without a check. At a height of 768 the panel top is at 89, or 134
    // while the notice counter runs.
    const bool timeRuns = ThePlayerData->TimedNoticeSeconds != 0;
    return ScreenHeight / 2 - 295 + (timeRuns ? 45 : 0);
}

void CCharacterSelect::PlaceNavigation()
{
    // At 1024 by 768 the navigation box is at (1024-85-130, 768-128-100) = (809, 540).
    naviX = ScreenWidth - ScreenWidth / 12 - 130;
    naviY = ScreenHeight - ScreenHeight / 6 - 100;
}

// After a return from the creation screen with LoginStep 5, the step goes back to 0 and the list
// is not awaited. Otherwise the wait lasts until every slot is marked Occupied, or 30 s at most.
bool CCharacterSelect::Init()
{
    CNetWork* net = TheNetWork;
    if (net && net->LoginStep == 5)
        net->LoginStep = 0;
    else if (net)
    {
        auto listed = [net]
        {
            for (const CHARACTER_SLOT& s : net->CharacterSlots)
                if (!s.Occupied)
                    return false;
            return true;
        };
        const WaitResult waited = WaitFor(listed, kAnswerLimitMs);
        // The frame timer is restarted after the wait either way, so the waiting time is not taken
        // as one long frame.
        GameTimer(TimerStart);
        if (waited == WaitResult::TimedOut)
        {
            ErrorMessage(0, 255, 255, 255, "Character Data Receving Error");
            return false;
        }
    }
    if (!LoadSelectScene())
        return false;
    for (int32_t k = 0; net && k < kSlotCount; ++k)
    {
        const CHARACTER_SLOT& s = net->CharacterSlots[k];
        if (s.CharacterId != 0)
            slotButtons[size_t(k)].SetCaption(std::string(s.Name, strnlen(s.Name, sizeof s.Name)).c_str());
    }
    return true;
}

CHARACTER_SLOT* CCharacterSelect::SelectedSlotRecord()
{
    // Null before any slot is chosen (selectedSlot starts at -1) and whenever there is no network.
    if (!TheNetWork || selectedSlot < 0 || selectedSlot >= kSlotCount)
        return nullptr;
    return &TheNetWork->CharacterSlots[selectedSlot];
}

bool CCharacterSelect::AnyPlayableCharacter() const
{
    if (!TheNetWork)
        return false;
    for (const CHARACTER_SLOT& s : TheNetWork->CharacterSlots)
        if (s.CharacterId != 0 && s.DeletedFlag == 0)
            return true;
    return false;
}

// With no slot selected, Start and Delete keep their states. Slot buttons are enabled only for
// slots that hold a character.
void CCharacterSelect::UpdateButtonStates()
{
    if (const CHARACTER_SLOT* s = SelectedSlotRecord())
    {
        actionButtons[ActionStart].Enable(s->RenameFlag == 0 && s->DeletedFlag == 0);
        actionButtons[ActionDelete].Enable(s->DeletedFlag == 0);
    }
    for (int32_t k = 0; k < kSlotCount; ++k)
        slotButtons[size_t(k)].Enable(TheNetWork && TheNetWork->CharacterSlots[k].CharacterId != 0);
}

// Order per frame: button states, camera, mouse, navigation, turning and particles. Then an open
// box takes the frame, and only without one do the panel buttons run; 2 means stay.
int32_t CCharacterSelect::Update()
{
    UpdateButtonStates();
    UpdateCamera();
    if (TheInput)
        TheInput->UpdateMouse();
    PlaceNavigation();
    ProcessNaviButtons();
    UpdateTurning();
    UpdateSceneParticles();
    if (optionsShown && optionsWindow)
        optionsWindow->Window()->Process();
    int32_t result = 2;
    if (ProcessBoxes(result))
        return result;
    return ProcessButtons();
}

bool CCharacterSelect::ProcessBoxes(int32_t& result)
{
    result = 2;
    // Only the first box that exists is run each frame. The restore and rename boxes leave the
    // result at 2.
    if (messageBox)
        result = ProcessGeneralBox();
    else if (restoreBox)
        ProcessRestoreBox();
    else if (backBox)
        result = ProcessBackBox();
    else if (renameBox)
        ProcessRenameBox();
    else
        return false;
    return true;
}

void CCharacterSelect::DeselectSlotButtons()
{
    for (CButton& b : slotButtons)
        b.SetSelected(0);
}

void CCharacterSelect::ShowMessage(int32_t messageId)
{
    messageBox = std::make_unique<CMessageBox>(0, 255, 255, 255, GetMsg(messageId));
}

int32_t CCharacterSelect::ProcessButtons()
{
    const int32_t px = PanelX(), py = PanelY();
    for (int32_t k = 0; k < kSlotCount; ++k)
    {
        CButton& b = slotButtons[size_t(k)];
        // An already selected slot is ignored. The first slot button that fires ends the frame
        // with 2.
        if (b.IsSelected() || !b.Update(px, py))
            continue;
        DeselectSlotButtons();
        b.SetSelected(1);
        // An empty slot is highlighted, but selectedSlot and the preview stay as they were.
        if (TheNetWork && TheNetWork->CharacterSlots[k].CharacterId != 0)
        {
            selectedSlot = k;
            SelectSlot(k);
        }
        return 2;
    }
    const CHARACTER_SLOT* selected = SelectedSlotRecord();
    const bool hasCharacter = selected && selected->CharacterId != 0;
    if (actionButtons[ActionStart].Update(px, py))
    {
        if (!hasCharacter)
        {
            ShowMessage(5062);
            return 2;
        }
        return EnterWorld();
    }
    if (actionButtons[ActionCreate].Update(px, py))
    {
        // The first empty slot decides the result: with slots 0 and 1 taken, Create returns 7.
        // With no empty slot, message 5063 is shown.
        for (int32_t k = 0; TheNetWork && k < kSlotCount; ++k)
            if (TheNetWork->CharacterSlots[k].CharacterId == 0)
            {
                DeselectSlotButtons();
                return 5 + k;
            }
        ShowMessage(5063);
        return 2;
    }
    if (actionButtons[ActionDelete].Update(px, py))
    {
        if (!hasCharacter)
            ShowMessage(5062);
        else
            OpenDeleteConfirmation();
        return 2;
    }
    if (actionButtons[ActionOptions].Update(px, py))
    {
        // Once per visit: closing the window is the window's own business.
        optionsShown = 1;
        actionButtons[ActionOptions].Enable(0);
        return 2;
    }
    if (actionButtons[ActionExit].Update(px, py))
        return 0;
    return 2;
}

void CCharacterSelect::SelectSlot(int32_t slot)
{
    // The rename entry and the restore question can both open for one slot; either opens only if
    // it is not already open. The preview is rebuilt for the slot in every case.
    if (!TheNetWork || slot < 0 || slot >= kSlotCount)
        return;
    const CHARACTER_SLOT& s = TheNetWork->CharacterSlots[slot];
    if (!renameBox && s.RenameFlag)
        OpenNameEntry();
    if (!restoreBox && s.DeletedFlag)
        OpenRestoreQuestion();
    DeletePreview();
    PlacePreview(slot);
}
