#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/login/CCharacterSelectScene.h"
#include "ui/login/LoginWait.h"
#include "ui/login/NameField.h"

class CMessageBox;
class IOptionsWindow;
struct CHARACTER_SLOT;

// The character selection, screen state 3: the account's five character slots on a panel, the
// selected character in the small scene of the base class, and the account's requests — enter the
// world, create in the first empty slot, delete and restore, give a new name where the server asks
// for one — with the options window and quit. Every request waits for its answer without drawing,
// pumping the window messages, for at most 30 s.
class CCharacterSelect : public CCharacterSelectScene
{
public:
    static constexpr int32_t kSlotCount = 5;
    static constexpr uint32_t kAnswerLimitMs = 30000;
    static constexpr size_t kNewNameSize = loginui::kNameFieldSize;

    // The action buttons in the order of the table that places them.
    enum ActionButton : int32_t
    {
        ActionStart,
        ActionCreate,
        ActionDelete,
        ActionOptions,
        ActionExit,
        ActionButtonCount,
    };

    CCharacterSelect();
    ~CCharacterSelect() override;

    // Waits for the character list (unless the creation screen was left without a new character),
    // loads the scene and puts the names on the slot buttons. False when the list does not come or
    // the scene does not load; the shell then ends the program.
    virtual bool Init();
    // 0 exit, 1 the selected character was accepted, 2 stay and draw, 4 back to the faction choice,
    // 5 + k create a character in empty slot k.
    virtual int32_t Update();
    virtual void Render();

    // The new-name rules; on failure the error box is opened here.
    bool CheckNewName();
    // Selecting slot k (its button fired): the rename entry or the restore question where the slot
    // asks for one, and the slot's character in the scene.
    void SelectSlot(int32_t slot);

    // The panel's top-left corner: 45 lower while the remaining-time counter runs.
    static int32_t PanelX();
    static int32_t PanelY();
    // Recomputes the navigation panel position (before its buttons are updated or drawn).
    void PlaceNavigation();

    // Text helpers of the panel (tested on their own).
    // The message id naming a class for the player's faction byte (0 when the class is unknown).
    static int32_t ClassMessage(uint8_t faction, uint8_t charClass);
    // The message id naming a mode 0..3 (0 for any other).
    static int32_t ModeMessage(uint8_t mode);
    // Seconds as "h : m : s" of the day, each part below 10 with a leading "0".
    static std::string ClockText(uint32_t seconds);
    // Minutes and seconds, "m : s", the minutes not limited.
    static std::string MinuteText(uint32_t seconds);

    // Images of the panel.
    CImageQuad panelImage;
    CImageQuad timePopup;
    CImageQuad chainImage;
    // The inventory's shared icon, loaded with the screen for the windows it shows.
    CImageQuad backpackIcon;

    std::unique_ptr<CMessageBox> messageBox;
    int32_t selectedSlot = -1;
    std::array<CButton, kSlotCount> slotButtons;
    std::array<CButton, ActionButtonCount> actionButtons;
    std::unique_ptr<IOptionsWindow> optionsWindow; // window-maker row 7
    int32_t optionsShown = 0;

    std::unique_ptr<CMessageBox> renameBox;
    char newName[kNewNameSize] = {};
    int32_t nameEntryActive = 0;
    int32_t renameConfirmStep = 0;
    // Set by a fresh Return press during the name entry, cleared in an update with Return up.
    int32_t returnLatch = 0;
    std::unique_ptr<CMessageBox> restoreBox;
    std::unique_ptr<CMessageBox> backBox;

    // Opens the connection of a server move during the world-entry wait: 0 on success. The
    // network layer's connect unless a test replaces it.

private:
    void CreateButtons();
    void UpdateButtonStates();
    // Step 6 of the update: the first box that exists takes the frame. True when one did; `result`
    // then holds the update's result.
    bool ProcessBoxes(int32_t& result);
    int32_t ProcessButtons();
    void ShowMessage(int32_t messageId);
    void DeselectSlotButtons();
    CHARACTER_SLOT* SelectedSlotRecord();
    bool AnyPlayableCharacter() const;

    // Entering the world with the selected slot's character.
    int32_t EnterWorld();
    void CopySlotToPlayerData(const CHARACTER_SLOT& slot);
    // Runs a server move inside the world-entry wait; false when the new server was not reached.
    bool MoveServerDuringWait();

    // The account requests (delete, restore, rename, back to the faction choice).
    int32_t ProcessGeneralBox();
    void ProcessRestoreBox();
    int32_t ProcessBackBox();
    void ProcessRenameBox();
    void OpenDeleteConfirmation();
    void OpenRestoreQuestion();
    void OpenBackQuestion();
    void OpenNameEntry();
    void ProcessNameEntry();
    void ProcessNameConfirmation();
    // Sends a delete or restore request and waits for its answer: true when it came.
    bool WaitForSlotAnswer(void (*send)(uint32_t), uint32_t characterId);
    // Waits up to 30 s for a request's answer, restarts the frame timer and shows
    // "Data Receving Error" when none came.
    WaitResult WaitForAnswer(const std::function<bool()>& answered);

    // Drawing.
    void RenderPanel(int32_t px, int32_t py);
    void RenderTimePopup(int32_t px, int32_t py);
    void RenderPanelTexts(int32_t px, int32_t py);
    void RenderNewName();
};
