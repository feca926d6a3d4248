#pragma once

#include <cstdint>
#include <memory>

#include "gamedata/PlayerDataRecords.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CStaticText.h"
#include "ui/framework/CWindow.h"
#include "ui/framework/MessageBox.h"

class ItemTooltipSource;

// The reading window the mailbox opens over itself for one letter: its names, text, attached
// item and money. The first button takes the attachments (or pays a payment-on-delivery letter),
// the second asks for a reply (or returns a payment-on-delivery letter to its sender), the third
// deletes the letter after a confirmation. The letter is looked up by its id every frame: when it
// has gone from the list the window asks to be closed.
class CLetterView : public CWindow
{
public:
    static constexpr int32_t kWidth = 364, kHeight = 346;
    static constexpr uint8_t kPaymentKind = 3;

    CLetterView(int32_t mailboxX, int32_t mailboxY, int32_t letterIndex);
    ~CLetterView() override;

    // 0 not used, 1 used, 4 close, 8 take sent, 9 reply wanted, 10 delete sent.
    int32_t Process() override { return Process(nullptr); }
    int32_t Process(CWindow* sheet);
    void Render() override;

    // The letter shown, or null once it has gone from the list.
    POSTBOX_POSTINFO* Letter() const;

    uint32_t letterId1 = 0, letterId2 = 0;
    uint8_t kind = 0;
    CImageQuad background;
    CButton firstButton, secondButton, deleteButton, closeButton;
    std::unique_ptr<CMessageBox> box;
    CStaticText text;
    // The mailbox that opened the window: it lends the attached item to the item's tooltip.
    ItemTooltipSource* itemLender = nullptr;

private:
    int32_t ProcessBox(const POSTBOX_POSTINFO& letter);
    int32_t FirstAction(const POSTBOX_POSTINFO& letter);
    void RenderAttachment(const POSTBOX_POSTINFO& letter);
};
