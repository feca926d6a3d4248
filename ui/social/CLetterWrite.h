#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CGetCount.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/CMoneyInput.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/MessageBox.h"

// The writing window the mailbox opens over itself: a new letter, a reply to the letter being read
// or a payment-on-delivery letter, with a recipient, a text, one item stack dropped from the
// inventory and an amount of money (the price, for a payment-on-delivery letter). Send checks the
// letter and asks the server to deliver it; the server's answer takes the item and money away.
class CLetterWrite : public CWindow
{
public:
    static constexpr int32_t kWidth = 363, kHeight = 186;
    // Mailbox names have at most 20 bytes; the recipient field accepts more, the letter carries 20.
    static constexpr size_t kRecipientBytes = 20;
    static constexpr size_t kTextBytes = 256;
    static constexpr uint8_t kNoSlot = 255;
    enum Mode : int32_t
    {
        NewLetter = 0,
        Reply = 1,
        Payment = 2
    };
    enum FieldId : uint8_t
    {
        RecipientField = 1,
        TextField = 2
    };

    // One edit field: what it accepts, where it is hit and drawn, its committed text.
    struct EditField
    {
        int32_t maxLength = int32_t(kTextBytes);
        int32_t displayWidth = 150;
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        int32_t textX = 0, textY = 0;
        char text[260] = {};
        int32_t active = 0;
        uint8_t id = 0;
    };

    // Placed at the mailbox's position plus (60, 35). A reply takes the letter at `letterIndex`:
    // its sender's mailbox name as the recipient and "re:" as the text.
    CLetterWrite(int32_t mode, int32_t mailboxX, int32_t mailboxY, int32_t letterIndex);
    ~CLetterWrite() override;
    CLetterWrite(const CLetterWrite&) = delete;
    CLetterWrite& operator=(const CLetterWrite&) = delete;

    // 0 not used, 1 used, 3 close the writing window, 11 letter sent.
    int32_t Process() override { return Process(nullptr); }
    int32_t Process(CWindow* sheet);
    void Render() override;

    // The send button: the checks in their order, the request when they pass. 11 when sent, 0 when
    // a check refused the letter (its message shown).
    int32_t Send();
    // The money dialog's amount: refused above the own money (unless the letter asks a price) or
    // above 4,000,000,000, else the money the letter carries.
    void TakeMoney(uint32_t amount);
    // The recipient as the letter carries it: at most 20 bytes of the field, never half a
    // double-byte character of the code page.
    static std::string CutRecipient(const char* field, int32_t codePage);
    bool ItemAttached() const { return attachedBag != 0 && attachedSlot != kNoSlot; }
    void Detach();

    uint32_t answeredId1 = 0, answeredId2 = 0;
    CImageQuad background;
    EditField fields[2];
    std::unique_ptr<CMoneyInput> moneyDialog;
    std::unique_ptr<CMessageBox> box;
    std::unique_ptr<CGetCount> countDialog;
    uint32_t money = 0;
    CInfoBox infoBox;
    int32_t held = 0;
    int32_t attachedCount = 0;
    uint8_t attachedBag = 0, attachedSlot = kNoSlot;
    CButton sendButton, cancelButton, closeButton;
    int32_t mode = NewLetter;

private:
    int32_t ProcessItemMoved(CWindow* sheet);
    int32_t ProcessDialogs();
    int32_t ProcessPress();
    int32_t ProcessRelease(CWindow* sheet);
    int32_t DropFromInventory(CWindow* sheet);
    void Commit(EditField& field);
    void Activate(EditField& field);
    void Tell(int32_t message);
    void RenderField(const EditField& field);
    void RenderAttachment();
};
