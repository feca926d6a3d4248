/*
 * Lets the player compose a new letter, a reply or a payment-on-delivery letter, and sends it to
 * the server. Each frame, Process runs a fixed order. First it drops an attachment whose item has
 * moved; then any open dialog (message box, count dialog or money dialog) takes the input alone;
 * then it handles the buttons and the cancel and Enter keys; last come mouse presses and releases.
 * Text lives in the shared text input only while a field is active, and Commit copies it back into
 * the field's own buffer, which Send and Render read. The attachment is held as a bag, slot and
 * count into the player's bags, not as a copy of the item.
 */
#include "ui/social/CLetterWrite.h"

#include <algorithm>
#include <cstring>

#include "engine/CInput.h"
#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/ItemRecordFields.h"
#include "net/NetSenders.h"
#include "platform/input/KeyCodes.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/IInventoryWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace letterwrite
{

constexpr int32_t kWriteOffsetX = 60, kWriteOffsetY = 35;
constexpr int32_t kWriteSlotLeft = 47, kWriteSlotTop = 79, kWriteSlotRight = 79, kWriteSlotBottom = 111;
constexpr int32_t kWriteMoneyLeft = 176, kWriteMoneyTop = 112, kWriteMoneyRight = 336,
                  kWriteMoneyBottom = 127;
constexpr int32_t kWriteMoneyRightX = 332, kWriteMoneyY = 114, kWriteMoneyDialogOffset = 50;
constexpr int32_t kWriteKoreanLanguage = 18;
constexpr int32_t kWriteNoRecipient = 7149, kWriteNoText = 7150, kWriteOwnMailbox = 7162,
                  kWritePaymentWithoutItem = 7183, kWritePaymentWithoutPrice = 7180,
                  kWriteNotEnoughMoney = 303, kWriteTooMuchMoney = 7155, kWriteNotMailable = 443;
constexpr uint32_t kWriteMoneyCap = 4000000000u;
// Committed text copied from the text input (the field's record holds 260 bytes).
constexpr size_t kWriteCommittedBytes = 259;
constexpr const char* kWriteErrorSound = "ui_error001.wav";

// Bounds are inclusive and relative to the window, so the item slot from 47 to 79 spans 33 pixels
// each way.
bool Within(int32_t px, int32_t py, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return left <= px && px <= right && top <= py && py <= bottom;
}

// At most 259 bytes are copied and the text is always terminated, so index 259 is the last byte
// written; a null text leaves the field empty.
void CopyField(char (&out)[260], const char* text)
{
    const size_t n = text ? strnlen(text, kWriteCommittedBytes) : 0;
    std::memcpy(out, text ? text : "", n);
    out[n] = '\0';
}

IInventoryWindow* Inventory(CWindow* sheet)
{
    return dynamic_cast<IInventoryWindow*>(sheet);
}

// Writing kNoSlot into the inventory's drag slot cancels its pending pick.
void DropPick(CWindow* sheet)
{
    if (IInventoryWindow* inventory = Inventory(sheet))
        if (uint8_t* slot = inventory->DragSlot())
            *slot = CLetterWrite::kNoSlot;
}

bool EnterPressed()
{
    const SKeyboard* keyboard = TheInput ? TheInput->Keyboard() : nullptr;
    if (!keyboard || !keyboard->IsKeyPressed(KeyCode::Return) || !TheTextInput)
        return false;
    // Enter counts only with a text input present, and then only when the primary language is
    // kWriteKoreanLanguage or the input holds no text.
    return TheTextInput->GetPrimaryLanguage() == kWriteKoreanLanguage || !TheTextInput->HasText();
}

} // namespace letterwrite
} // namespace

CLetterWrite::CLetterWrite(int32_t letterMode, int32_t mailboxX, int32_t mailboxY, int32_t letterIndex)
{
    using namespace letterwrite;
    mode = letterMode;
    x = mailboxX + kWriteOffsetX;
    y = mailboxY + kWriteOffsetY;
    width = kWidth;
    height = kHeight;
    visible = 1;
    background.Load("data/interface", mode == Payment ? "Letter_Bg_Claim.tga" : "Letter_Bg_Write.tga", 512.0f,
                    256.0f);
    sendButton.Create(x, y, 198, 146, 128, 32, 66, 28, nullptr, "Letter_Btn_Send.tga", 1,
                      uihelpers::FourRowStrip(), nullptr);
    cancelButton.Create(x, y, 270, 146, 128, 32, 65, 25, nullptr, "cancel_button.tga", 1,
                        uihelpers::FourRowStrip(), nullptr);
    closeButton.CreateClose(x, y, 336, 6, 1, 16, 16);
    // Each field's hit box is 160 by 16 pixels starting at x 176, and its text is drawn 3 pixels
    // inside that box.
    const auto field = [](EditField& f, uint8_t id, int32_t top)
    {
        f.id = id;
        f.left = 176, f.top = top, f.right = 336, f.bottom = top + 16;
        f.textX = 179, f.textY = top + 3;
    };
    field(fields[0], RecipientField, 62);
    field(fields[1], TextField, 86);
    // A mailbox name has at most 20 bytes: the recipient field takes no more, so what is shown is
    // what is sent.
    fields[0].maxLength = int32_t(kRecipientBytes);
    // Only Reply reads the list; a missing letter leaves both fields empty and the answered ids at
    // 0.
    const POSTBOX_POSTINFO* letter = mode == Reply ? ThePlayerData->Letters.GetAt(letterIndex) : nullptr;
    if (letter)
    {
        answeredId1 = letter->LetterId1;
        answeredId2 = letter->LetterId2;
        platform::text::CopyToField(
            fields[0].text,
            std::string_view(letter->SenderName, strnlen(letter->SenderName, sizeof letter->SenderName)),
            GetRegionCodePage());
        CopyField(fields[1].text, "re:");
    }
    if (TheTextInput)
        TheTextInput->Clear();
}

CLetterWrite::~CLetterWrite()
{
    // Clearing textEntryActive here keeps keyboard input from staying captured when the window
    // closes during editing.
    TheInput->textEntryActive = 0;
    sendButton.ReleaseSprites();
    cancelButton.ReleaseSprites();
    closeButton.ReleaseSprites();
}

std::string CLetterWrite::CutRecipient(const char* field, int32_t codePage)
{
    // The field is read up to 259 bytes and then cut to kRecipientBytes, so a 25-byte ASCII name
    // comes back as its first 20 bytes.
    const std::string_view text(field, strnlen(field, letterwrite::kWriteCommittedBytes));
    return std::string(text.substr(0, platform::text::SafePrefixLength(text, kRecipientBytes, codePage)));
}

void CLetterWrite::Detach()
{
    // Bag, slot, count and the held flag are cleared together, so ItemAttached turns false and no
    // stale count survives.
    attachedBag = 0;
    attachedSlot = kNoSlot;
    attachedCount = 0;
    held = 0;
}

void CLetterWrite::Tell(int32_t message)
{
    // Only one message box exists at a time; a second message while one is open is dropped, not
    // queued.
    if (!box)
        box = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(message));
}

void CLetterWrite::TakeMoney(uint32_t amount)
{
    using namespace letterwrite;
    // A price is what the recipient pays: it may exceed the sender's own money.
    if (mode != Payment && amount > ThePlayerData->Money)
    {
        Tell(kWriteNotEnoughMoney);
        uihelpers::PlayWave(kWriteErrorSound);
        return;
    }
    // The cap is inclusive: 4,000,000,000 is taken, while 4,000,000,001 opens the too-much-money
    // box and leaves money unchanged.
    if (amount <= kWriteMoneyCap)
    {
        money = amount;
        return;
    }
    Tell(kWriteTooMuchMoney);
    uihelpers::PlayWave(kWriteErrorSound);
}

int32_t CLetterWrite::Send()
{
    using namespace letterwrite;
    const std::string recipient = CutRecipient(fields[0].text, GetRegionCodePage());
    char text[kTextBytes + 1] = {};
    // The text is copied into a local buffer, cut at kTextBytes and terminated, so at most 256
    // bytes reach the request.
    std::memcpy(text, fields[1].text, strnlen(fields[1].text, kTextBytes));
    const char* own = ThePlayerData->MailAccountName;
    int32_t refusal = 0;
    // Only the first failing check is shown, so a letter with neither recipient nor text reports
    // only the missing recipient.
    if (recipient.empty())
        refusal = kWriteNoRecipient;
    else if (text[0] == '\0')
        refusal = kWriteNoText;
    else if (recipient == std::string_view(own, strnlen(own, sizeof ThePlayerData->MailAccountName)))
        refusal = kWriteOwnMailbox;
    else if (mode == Payment && attachedCount == 0)
        refusal = kWritePaymentWithoutItem;
    else if (mode == Payment && money == 0)
        refusal = kWritePaymentWithoutPrice;
    if (refusal != 0)
    {
        Tell(refusal);
        return 0;
    }
    // With no count attached, the request names bag and slot 0. A count above 255 is clamped, so
    // 300 is sent as 255.
    const uint8_t bag = attachedCount > 0 ? attachedBag : 0, slot = attachedCount > 0 ? attachedSlot : 0;
    const uint8_t count = uint8_t(std::clamp(attachedCount, 0, 255));
    if (mode == Reply)
        SendLetter_Write1D0A(answeredId1, answeredId2, recipient.c_str(), text, bag, slot, count, money);
    else if (mode == Payment)
        SendLetter_Write1D0C(recipient.c_str(), text, bag, slot, count, money);
    else
        SendLetter_Write(recipient.c_str(), text, bag, slot, count, money);
    return 11;
}

// Editing in this field ends here: an unfinished IME composition is dropped and the IME is turned
// off before the input's text is copied into the field.
void CLetterWrite::Commit(EditField& field)
{
    TheInput->textEntryActive = 0;
    field.active = 0;
    if (!TheTextInput)
        return;
    TheTextInput->CancelComposition();
    TheTextInput->EnableIME(false);
    letterwrite::CopyField(field.text, TheTextInput->GetText());
}

// The field's committed text is loaded into the shared text input, so editing continues from it.
void CLetterWrite::Activate(EditField& field)
{
    field.active = 1;
    TheInput->textEntryActive = 1;
    if (!TheTextInput)
        return;
    TheTextInput->EnableIME(true);
    TheTextInput->Clear();
    TheTextInput->SetTextF("%s", field.text);
}

int32_t CLetterWrite::ProcessItemMoved(CWindow* sheet)
{
    CPlayerData* pd = ThePlayerData;
    // CraftLock[0] marks a pending item move; the code compares bytes 1 and 2, and bytes 3 and 4,
    // with the attached bag and slot.
    if (!pd->CraftLock[0])
        return 0;
    const uint8_t* n = pd->CraftLock;
    // When either pair matches, the flag stays set. On the next frame nothing is attached, so that
    // pass clears the flag below.
    if (ItemAttached() &&
        ((n[1] == attachedBag && n[2] == attachedSlot) || (n[3] == attachedBag && n[4] == attachedSlot)))
    {
        // The item the letter names has moved: the letter no longer knows where it is. Its count
        // goes too, so no count is ever sent without the place it comes from.
        Detach();
        letterwrite::DropPick(sheet);
        return 1;
    }
    pd->CraftLock[0] = 0;
    return 0;
}

int32_t CLetterWrite::ProcessDialogs()
{
    // Dialogs are modal in this order: message box, then count, then money. While any one is open,
    // every other control is skipped.
    if (box)
    {
        if (box->Process() != 0)
            box.reset();
        return 1;
    }
    if (countDialog)
    {
        const int32_t answer = countDialog->Process();
        if (answer != 0)
            countDialog.reset();
        // A positive answer becomes the count. Any other nonzero answer just closes the dialog and
        // keeps the count of 1 set at the drop.
        if (answer > 0)
            attachedCount = answer;
        return 1;
    }
    if (moneyDialog)
    {
        uint32_t amount = 0;
        const int32_t answer = moneyDialog->Process(amount);
        // kOpen keeps the dialog open; any other answer closes it, and only kAccepted passes the
        // amount on.
        if (answer == CMoneyInput::kOpen)
            return 1;
        moneyDialog.reset();
        if (answer == CMoneyInput::kAccepted)
            TakeMoney(amount);
        return 1;
    }
    return 0;
}

int32_t CLetterWrite::ProcessPress()
{
    using namespace letterwrite;
    const UiMouseState mouse = UiMouse();
    // Every press first commits the active field, so a click elsewhere ends editing and at most
    // one field is active afterwards.
    for (EditField& f : fields)
        if (f.active)
            Commit(f);
    const int32_t rx = mouse.x - x, ry = mouse.y - y;
    for (EditField& f : fields)
        if (Within(rx, ry, f.left, f.top, f.right, f.bottom))
        {
            Activate(f);
            break;
        }
    // A press on the money line opens the money dialog 50 pixels right of and below the window's
    // corner.
    if (Within(rx, ry, kWriteMoneyLeft, kWriteMoneyTop, kWriteMoneyRight, kWriteMoneyBottom))
    {
        moneyDialog = uihelpers::Make<CMoneyInput>();
        if (moneyDialog)
        {
            moneyDialog->x = x + kWriteMoneyDialogOffset;
            moneyDialog->y = y + kWriteMoneyDialogOffset;
        }
        return 1;
    }
    // A press on an attached item picks it up; ProcessRelease then puts it back or detaches it.
    if (ItemAttached() && Within(rx, ry, kWriteSlotLeft, kWriteSlotTop, kWriteSlotRight, kWriteSlotBottom))
    {
        held = 1;
        return 1;
    }
    return DragMove();
}

int32_t CLetterWrite::DropFromInventory(CWindow* sheet)
{
    IInventoryWindow* inventory = letterwrite::Inventory(sheet);
    uint8_t* picked = inventory ? inventory->DragSlot() : nullptr;
    if (!picked || *picked == kNoSlot)
        return 1;
    // A pick from the equipment page has no bag: only bag items can be mailed.
    const uint8_t bag = inventory->PageFlag() == 0 ? inventory->DragBag() : 0;
    const uint8_t slot = *picked;
    CPlayerData* pd = ThePlayerData;
    if (bag == 0 || bag >= BagCount || slot >= BagSlotCount)
        return 1;
    *picked = kNoSlot;
    const ITEM_DATA& item = pd->Bags[bag][slot];
    const ITEM_INFO* info = pd->GameTables.GetItemInfo(item.Type, item.TypeId);
    if (info && itemfields::NotTradeable(*info))
    {
        uihelpers::PlayWave(letterwrite::kWriteErrorSound);
        uihelpers::PrintSystemMessage(letterwrite::kWriteNotMailable, 17);
        return 1;
    }
    attachedBag = bag;
    attachedSlot = slot;
    attachedCount = 1;
    // A stack of 2 or more asks for a count, and until it is answered the letter carries 1.
    if (item.Count >= 2)
        countDialog = uihelpers::Make<CGetCount>(int32_t(item.Count));
    return 1;
}

int32_t CLetterWrite::ProcessRelease(CWindow* sheet)
{
    using namespace letterwrite;
    const UiMouseState mouse = UiMouse();
    const bool onSlot =
        Within(mouse.x - x, mouse.y - y, kWriteSlotLeft, kWriteSlotTop, kWriteSlotRight, kWriteSlotBottom);
    // A release over the slot with nothing held takes the inventory pick. A release over the slot
    // while holding puts the attachment back.
    if (onSlot && !held)
        return DropFromInventory(sheet);
    if (onSlot)
        held = 0;
    else if (held)
        Detach();
    else if (sheet && uihelpers::Contains(*sheet, mouse.x, mouse.y))
        return 0;
    else
        DropPick(sheet);
    return 1;
}

int32_t CLetterWrite::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    // A moved attachment is handled before anything else, and that frame takes no other input.
    if (ProcessItemMoved(sheet))
        return 1;
    if (ProcessDialogs())
        return 1;
    if (cancelButton.Update(x, y) || closeButton.Update(x, y))
        return 3;
    if (sendButton.Update(x, y))
        return Send();
    const bool anyActive = fields[0].active || fields[1].active;
    // The cancel key closes the whole window, but only while a field is being edited.
    if (anyActive && uihelpers::CancelKeyPressed())
        return 3;
    // Enter commits the active field rather than sending the letter.
    if (letterwrite::EnterPressed() && anyActive)
    {
        for (EditField& f : fields)
            if (f.active)
                Commit(f);
        return 1;
    }
    const UiMouseState mouse = UiMouse();
    if (mouse.FreshPress())
        return ProcessPress();
    if (mouse.left == uihelpers::kReleased)
        return ProcessRelease(sheet);
    return DragMove();
}

void CLetterWrite::RenderField(const EditField& field)
{
    if (field.active && TheTextInput)
    {
        // An active field is drawn by the text input itself, set up each frame with the field's
        // limit, so the recipient stops at 20 bytes.
        TheTextInput->Setup(field.maxLength, field.displayWidth, true, false);
        TheRenderer.DrawEditText(x + field.textX, y + field.textY, x + field.textX, y + field.textY, 0);
        return;
    }
    char shown[sizeof field.text] = {};
    // An inactive field shows its committed text cut at 259 bytes and clipped to displayWidth plus
    // 10, which is 160 pixels by default.
    std::memcpy(shown, field.text, strnlen(field.text, sizeof field.text - 1));
    TheRenderer.DrawTextClipped(x + field.textX, y + field.textY, 255, 255, 255, 0, field.displayWidth + 10,
                                shown);
}

void CLetterWrite::RenderAttachment()
{
    using namespace letterwrite;
    const ITEM_DATA* item = ItemAttached() && attachedBag < BagCount && attachedSlot < BagSlotCount
                                ? &ThePlayerData->Bags[attachedBag][attachedSlot]
                                : nullptr;
    // While held, the icon leaves the slot; further down it is drawn half-transparent, offset by
    // 16 so the 32-pixel icon sits centred on the cursor.
    if (item && !held)
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + kWriteSlotLeft, y + kWriteSlotTop, item->Type, item->TypeId,
                               uint8_t(std::clamp(attachedCount, 0, 255)), 0, 1);
    char text[64] = {};
    CPlayerData::FormatNumberEx(money, text, sizeof text, 0);
    const int32_t w = TheRenderer.GetTextWidth(text, int32_t(std::strlen(text)), 0);
    const GfxColour colour =
        FeatureDefined(Feature::TextLengthColours) ? CPlayerData::GetColorByTextLength(text) : 0xFFFFFFFF;
    TheRenderer.DrawTextF(x + kWriteMoneyRightX - w, y + kWriteMoneyY, colour, 0, "%s", text);
    if (moneyDialog)
        moneyDialog->Render();
    const UiMouseState mouse = UiMouse();
    // An open message box replaces both the dragged icon and the tooltip. The count dialog is
    // drawn last, above everything else.
    if (box)
        box->Render();
    else if (item && held)
        CInfoBox::DrawItemIcon(0x7FFFFFFF, mouse.x - 16, mouse.y - 16, item->Type, item->TypeId,
                               uint8_t(std::clamp(attachedCount, 0, 255)), 0, 1);
    else if (item && Within(mouse.x - x, mouse.y - y, kWriteSlotLeft, kWriteSlotTop, kWriteSlotRight,
                            kWriteSlotBottom))
    {
        infoBox.shown = 1;
        infoBox.itemType = item->Type;
        infoBox.itemTypeId = item->TypeId;
        infoBox.ShowItemInfo(0, attachedBag, attachedSlot, -1, 0, 0, 0, nullptr);
    }
    if (countDialog)
        countDialog->Render();
}

void CLetterWrite::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    sendButton.Render(x, y);
    cancelButton.Render(x, y);
    closeButton.Render(x, y);
    for (const EditField& f : fields)
        RenderField(f);
    RenderAttachment();
}
