// The account requests of the character selection besides entering the world: delete, restore and
// rename a character, and the offer to go back to the faction choice when no playable character
// is left. Each request is confirmed in a box, sent, and answered while the screen waits.
#include "ui/login/CCharacterSelect.h"

#include <cstring>

#include "actors/CCharacter.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "net/handlers/CNetWork.h"
#include "platform/input/VirtualKeys.h"
#include "platform/region/ServiceRegion.h"
#include "platform/window/Window.h"
#include "shell/GameTimer.h"
#include "shell/SysMsg.h"
#include "shell/WordFilter.h"
#include "ui/framework/MessageBox.h"
#include "ui/login/LoginWait.h"

namespace
{

// Builds a type-1 box in the given colour and sets enterAccepts to 1 only when returnAnswers is
// true. The restore and back questions pass true, while the delete confirmation and both name
// boxes pass false.
std::unique_ptr<CMessageBox> MakeSelectBox(int32_t type, uint8_t r, uint8_t g, uint8_t b, const char* text,
                                           bool returnAnswers)
{
    auto box = std::make_unique<CMessageBox>(type, r, g, b, text);
    box->enterAccepts = returnAnswers ? 1 : 0;
    return box;
}

bool SelectReturnKeyDown()
{
    // The high bit (0x8000) of GetAsyncKeyState is set while the key is held at the moment of the
    // call, so this reports a held key, not a single press.
    return (platform::window::GetAsyncKeyState(int(VirtualKey::Return)) & 0x8000) != 0;
}

} // namespace

// Waits up to kAnswerLimitMs for answered to turn true, then restarts the game timer whatever the
// outcome. On a time-out it also shows the receive error, so callers only branch on the result and
// add no message of their own.
WaitResult CCharacterSelect::WaitForAnswer(const std::function<bool()>& answered)
{
    const WaitResult waited = WaitFor(answered, kAnswerLimitMs);
    GameTimer(TimerStart);
    if (waited == WaitResult::TimedOut)
        ErrorMessage(0, 255, 255, 255, "Data Receving Error");
    return waited;
}

// A slot request counts as answered only when the network step is nonzero and the reply names the
// same character id. A reply for another character keeps the wait going until the time limit.
bool CCharacterSelect::WaitForSlotAnswer(void (*send)(uint32_t), uint32_t characterId)
{
    CNetWork& net = *TheNetWork;
    // Cleared before the send, so a step left nonzero by an earlier reply cannot end this wait at
    // once.
    net.LoginStep = 0;
    send(characterId);
    return WaitForAnswer([&net, characterId]
                         { return net.LoginStep != 0 && net.ReplyCharacterId() == characterId; }) ==
           WaitResult::Done;
}

void CCharacterSelect::OpenDeleteConfirmation()
{
    messageBox = MakeSelectBox(1, 255, 255, 0, GetMsg(5064), false);
}

void CCharacterSelect::OpenRestoreQuestion()
{
    restoreBox = MakeSelectBox(1, 255, 255, 255, GetMsg(10093), true);
}

void CCharacterSelect::OpenBackQuestion()
{
    backBox = MakeSelectBox(1, 255, 255, 0, GetMsg(10098), true);
}

// Returns 2 on every path. An answer of 0 means the box is still open and it is kept. Closing any
// general box, even a plain message, offers the back question once no playable character is left
// and none is already shown.
int32_t CCharacterSelect::ProcessGeneralBox()
{
    const int32_t answer = messageBox->Process();
    if (answer == 0)
        return 2;
    // Read before the reset, which destroys the box.
    const int32_t type = messageBox->type;
    messageBox.reset();
    if (!backBox && !AnyPlayableCharacter())
        OpenBackQuestion();
    // Only the delete confirmation has two buttons.
    CHARACTER_SLOT* slot = SelectedSlotRecord();
    if (type != 1 || answer != 1 || !slot)
        return 2;
    // On a time-out or a failed wait the slot keeps its flag and its preview.
    if (!WaitForSlotAnswer(SendChar_Delete, slot->CharacterId))
        return 2;
    // The character keeps its slot, its name and its button.
    DeletePreview();
    slot->DeletedFlag = 1;
    selectedSlot = -1;
    ShowMessage(10092);
    DeselectSlotButtons();
    return 2;
}

// Same shape as the general box: 0 keeps the box open, and only answer 1 with a selected slot
// sends the restore request.
void CCharacterSelect::ProcessRestoreBox()
{
    const int32_t answer = restoreBox->Process();
    if (answer == 0)
        return;
    restoreBox.reset();
    CHARACTER_SLOT* slot = SelectedSlotRecord();
    if (answer != 1 || !slot)
        return;
    if (!WaitForSlotAnswer(SendChar_Restore, slot->CharacterId))
        return;
    slot->DeletedFlag = 0;
    if (previewCharacter)
        previewCharacter->CorpseState = 0; // drawn opaque again
    // Start is enabled only when the slot does not also wait for a new name. For example, a
    // restored slot with RenameFlag 1 leaves start disabled until the rename succeeds.
    actionButtons[ActionStart].Enable(slot->RenameFlag == 0);
    ShowMessage(10094);
}

// Returns 4 only when the back question is accepted, after every slot is reset to its default
// value. Any other closing answer returns 2.
int32_t CCharacterSelect::ProcessBackBox()
{
    const int32_t answer = backBox->Process();
    if (answer == 0)
        return 2;
    backBox.reset();
    if (answer != 1)
        return 2;
    for (CHARACTER_SLOT& s : TheNetWork->CharacterSlots)
        s = CHARACTER_SLOT{};
    return 4;
}

// Every opening starts from an empty name and an empty text input, in the entry step. The failed
// rename paths reopen the entry through this method as well.
void CCharacterSelect::OpenNameEntry()
{
    renameBox = MakeSelectBox(1, 255, 255, 255, GetMsg(10090), false);
    std::memset(newName, 0, sizeof newName);
    if (TheTextInput)
    {
        TheTextInput->EnableIME(true);
        TheTextInput->Clear();
    }
    nameEntryActive = 1;
    renameConfirmStep = 0;
    // A press of Return from before the entry opened does not count.
    platform::window::GetAsyncKeyState(int(VirtualKey::Return));
}

void CCharacterSelect::ProcessRenameBox()
{
    if (renameConfirmStep == 0)
        ProcessNameEntry();
    else
        ProcessNameConfirmation();
}

// returnLatch turns a held Return into one toggle per press. Held over three frames, it flips
// nameEntryActive once, and releasing it re-arms the latch. Region 4 keeps the latch but never
// toggles.
void CCharacterSelect::ProcessNameEntry()
{
    if (SelectReturnKeyDown())
    {
        if (!returnLatch)
        {
            returnLatch = 1;
            if (ServiceRegion != 4)
            {
                nameEntryActive = nameEntryActive ? 0 : 1;
                if (nameEntryActive && TheTextInput)
                    TheTextInput->Clear();
            }
        }
    }
    else
        returnLatch = 0;

    // Answer 1 checks the name. A rejected name is wiped and the entry stays open. An accepted one
    // replaces the box with the confirmation and moves to step 1. Answer 2 closes the entry.
    const int32_t answer = renameBox->Process();
    if (answer == 1)
    {
        if (!CheckNewName())
        {
            std::memset(newName, 0, sizeof newName);
            if (TheTextInput)
                TheTextInput->Clear();
            nameEntryActive = 1;
            renameConfirmStep = 0;
            return;
        }
        // The name is set as the P argument before the confirmation text is fetched.
        SetMsgArg(MsgArgP, newName);
        renameBox = MakeSelectBox(1, 255, 255, 255, GetMsg(10091), false);
        renameConfirmStep = 1;
        if (TheTextInput)
            TheTextInput->Clear();
    }
    else if (answer == 2)
    {
        // The slot keeps its flag and start stays disabled.
        renameBox.reset();
        nameEntryActive = 0;
    }
}

// Any answer but 1, or having no selected slot, returns to a fresh entry. A reply step of 1 stores
// the new name and closes everything. Step 2 shows 5046, other steps show 5041, and a time-out
// adds no message because WaitForAnswer already showed one. All failures reopen the entry.
void CCharacterSelect::ProcessNameConfirmation()
{
    const int32_t answer = renameBox->Process();
    if (answer == 0)
        return;
    CHARACTER_SLOT* slot = SelectedSlotRecord();
    if (answer != 1 || !slot)
    {
        OpenNameEntry();
        return;
    }
    CNetWork& net = *TheNetWork;
    net.LoginStep = 0;
    SendChar_Rename(slot->CharacterId, newName);
    // Unlike the slot waits, any nonzero step ends this wait, whichever character the reply names.
    const WaitResult waited = WaitForAnswer([&net] { return net.LoginStep != 0; });
    if (waited == WaitResult::Done && net.LoginStep == 1)
    {
        std::memcpy(slot->Name, newName, sizeof slot->Name);
        slot->RenameFlag = 0;
        slotButtons[size_t(selectedSlot)].SetCaption(newName);
        renameBox.reset();
        nameEntryActive = 0;
        renameConfirmStep = 0;
        return;
    }
    if (waited == WaitResult::Done)
        ShowMessage(net.LoginStep == 2 ? 5046 : 5041);
    OpenNameEntry();
}

// The checks run in order, and the first failure shows its message and stops. For example, "ab"
// fails the length test with 5039 before validation runs. GMs, or the case with no word filter,
// skip the filter. An unknown filter result rejects the name without a message.
bool CCharacterSelect::CheckNewName()
{
    if (std::strlen(newName) < 3 || newName[0] == ' ')
    {
        ShowMessage(5039);
        return false;
    }
    if (TheTextInput && !TheTextInput->ValidateText(newName, false))
    {
        ShowMessage(5040);
        return false;
    }
    if (ThePlayerData->IsGM)
        return true;
    if (!TheWordFilter)
        return true;
    char matched[WordFilter::kTextSize] = {};
    int32_t kind = WordFilter::kNothing;
    TheWordFilter->Check(newName, matched, &kind, true, false);
    switch (kind)
    {
    case WordFilter::kNothing:
        return true;
    case WordFilter::kBanned:
    case WordFilter::kReplaced:
        ShowMessage(5042);
        return false;
    case WordFilter::kNameWord:
        SetMsgArg(MsgArgB, matched);
        ShowMessage(5043);
        return false;
    default:
        return false;
    }
}
