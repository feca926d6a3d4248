/*
 * Shows one received letter over the mailbox and turns its button presses into requests and return
 * codes for the caller. The constructor copies the letter's two ids and kind from its list index.
 * After that, Process and Render find the letter again by those ids through Letter, so the window
 * follows the entry even if its index changes. Process enables the buttons from the letter's
 * current attachments, sends the take, pay, return or delete request and opens the confirmation
 * box. While that box exists it alone receives input, and Render draws it last, over everything
 * else.
 */
#include "ui/social/CLetterView.h"

#include <cstring>

#include "engine/CTextInput.h"
#include "gamedata/CPlayerData.h"
#include "net/NetSenders.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "ui/framework/CInfoBox.h"
#include "ui/framework/IFrameWindow.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/framework/UiMouse.h"

namespace
{
namespace letterview
{

constexpr int32_t kOffsetX = 60, kOffsetY = 35;
constexpr int32_t kButtonImage = 128, kButtonImageHeight = 32, kButtonHitWidth = 67, kButtonHitHeight = 28;
constexpr int32_t kButtonY = 311;
constexpr int32_t kIconX = 48, kIconY = 69, kIconSize = 32;
constexpr int32_t kNotEnoughMoney = 303, kDeleteQuestion = 7146;
constexpr uint8_t kNoPick = 255;

// Both edges are inclusive, so a size of 32 covers 33 pixels: with left 108, px from 108 to 140
// hits.
bool Hits(int32_t left, int32_t top, int32_t size, int32_t px, int32_t py)
{
    return left <= px && px <= left + size && top <= py && py <= top + size;
}

} // namespace letterview
} // namespace

CLetterView::CLetterView(int32_t mailboxX, int32_t mailboxY, int32_t letterIndex)
{
    using namespace letterview;
    x = mailboxX + kOffsetX;
    y = mailboxY + kOffsetY;
    width = kWidth;
    height = kHeight;
    visible = 1;
    const POSTBOX_POSTINFO* letter = ThePlayerData->Letters.GetAt(letterIndex);
    // When GetAt yields no letter, the ids and kind keep their defaults and the body text stays
    // empty.
    if (letter)
    {
        letterId1 = letter->LetterId1;
        letterId2 = letter->LetterId2;
        kind = letter->LetterKind;
    }
    // The kind chooses the background and the first two buttons' images, and it moves the first
    // button from 129 to 110 for a payment letter.
    const bool payment = kind == kPaymentKind;
    background.Load("data/interface", payment ? "Letter_Bg_Re_Payment.tga" : "Letter_Bg_Recv.tga", 512.0f,
                    512.0f);
    const auto button = [this](CButton& b, int32_t bx, const char* image)
    {
        b.Create(x, y, bx, kButtonY, kButtonImage, kButtonImageHeight, kButtonHitWidth, kButtonHitHeight,
                 nullptr, image, 1, uihelpers::FourRowStrip(), nullptr);
    };
    button(firstButton, payment ? 110 : 129, payment ? "Letter_Btn_Payment2.tga" : "Letter_Btn_Recv.tga");
    button(secondButton, 201, payment ? "Letter_Btn_return.tga" : "Letter_Btn_Reply.tga");
    button(deleteButton, 274, "Letter_Btn_Del.tga");
    closeButton.CreateClose(x, y, 336, 6, 1, 16, 16);
    text.Create(x, y, 74, 182, 260, 1000, 255, 255, 255);
    text.SetLineHeight(15);
    if (letter)
        text.SetText(letter->LetterText);
    if (TheTextInput)
        TheTextInput->Clear();
}

CLetterView::~CLetterView()
{
    firstButton.ReleaseSprites();
    secondButton.ReleaseSprites();
    deleteButton.ReleaseSprites();
    closeButton.ReleaseSprites();
}

// This is a linear search on both ids on every call, so the result turns null as soon as the entry
// leaves the list.
POSTBOX_POSTINFO* CLetterView::Letter() const
{
    CVector<POSTBOX_POSTINFO>& letters = ThePlayerData->Letters;
    for (int32_t i = 0; i < letters.GetCount(); ++i)
    {
        POSTBOX_POSTINFO* l = letters.GetAt(i);
        if (l && l->LetterId1 == letterId1 && l->LetterId2 == letterId2)
            return l;
    }
    return nullptr;
}

int32_t CLetterView::ProcessBox(const POSTBOX_POSTINFO& letter)
{
    // An answer of 0 means the box is still open; any other answer closes it. Only answer 1 sends
    // the delete request, and for a payment letter only while its PaymentState is 0.
    const int32_t answer = box->Process();
    if (answer == 0)
        return 1;
    box.reset();
    if (answer == 1 && (letter.LetterKind != kPaymentKind || letter.PaymentState == 0))
    {
        SendLetter_1D18(letter.LetterId1, letter.LetterId2);
        return 10;
    }
    return 1;
}

// A return of 0 lets Process go on to the other buttons in the same frame; any other value becomes
// Process's own result.
int32_t CLetterView::FirstAction(const POSTBOX_POSTINFO& letter)
{
    using namespace letterview;
    if (letter.LetterKind != kPaymentKind)
    {
        SendLetter_1D14(letter.LetterId1, letter.LetterId2);
        return 8;
    }
    // Paying needs the player's money to cover letter.Money; otherwise an error box opens and
    // nothing is sent.
    if (ThePlayerData->Money < letter.Money && !box)
    {
        box = uihelpers::Make<CMessageBox>(0, 255, 255, 255, GetMsg(kNotEnoughMoney));
        uihelpers::PlayWave("ui_error001.wav");
        return 1;
    }
    static const char kEmptyText[257] = {};
    SendLetter_1D0E(letter.LetterId1, letter.LetterId2, kEmptyText);
    return 0;
}

int32_t CLetterView::Process(CWindow* sheet)
{
    using namespace letterview;
    if (!visible)
        return 0;
    POSTBOX_POSTINFO* letter = Letter();
    if (!letter)
        return 4;
    // Attachments block deletion: the first button is live only with an item or money attached,
    // and the delete button only without.
    const bool attached = letter->ItemCount > 0 || letter->Money > 0;
    // For a payment letter the return button is live only in PaymentState 1; for other letters its
    // state is left untouched here.
    if (letter->LetterKind == kPaymentKind)
        secondButton.Enable(letter->PaymentState == 1);
    firstButton.Enable(attached);
    deleteButton.Enable(!attached);
    // An inventory item dragged while a letter is open is dropped wherever it is released.
    if (UiMouse().left == uihelpers::kReleased)
        if (auto* frame = dynamic_cast<IFrameWindow*>(sheet))
            if (uint8_t* slot = frame->DragSlot())
                *slot = kNoPick;
    // While the confirmation box is open it takes all input, and none of the buttons below are
    // updated.
    if (box)
        return ProcessBox(*letter);
    if (closeButton.Update(x, y))
        return 4;
    if (firstButton.Update(x, y))
    {
        const int32_t r = FirstAction(*letter);
        if (r != 0)
            return r;
    }
    if (secondButton.Update(x, y))
    {
        // For an ordinary letter the second button is Reply, and 9 asks the caller to open a
        // writing window. For a payment letter it sends the return request and closes the window.
        if (letter->LetterKind != kPaymentKind)
            return 9;
        static const char kEmptyText[257] = {};
        SendLetter_1D10(letter->LetterId1, letter->LetterId2, kEmptyText);
        return 4;
    }
    if (deleteButton.Update(x, y) && !box)
        box = uihelpers::Make<CMessageBox>(1, 255, 255, 255, GetMsg(kDeleteQuestion));
    return DragMove();
}

void CLetterView::RenderAttachment(const POSTBOX_POSTINFO& letter)
{
    using namespace letterview;
    if (letter.ItemCount > 0)
        CInfoBox::DrawItemIcon(0xFFFFFFFF, x + letterview::kIconX, y + letterview::kIconY, letter.ItemType,
                               letter.ItemTypeId, letter.ItemCount <= 1 ? 1 : letter.ItemCount, 0, 1);
    char money[64] = {};
    CPlayerData::FormatNumberEx(letter.Money, money, sizeof money, 0);
    const int32_t w = TheRenderer.GetTextWidth(money, int32_t(std::strlen(money)), 0);
    GfxColour colour = 0xFFFFFFFF;
    if (FeatureDefined(Feature::TextLengthColours))
        colour = CPlayerData::GetColorByTextLength(money);
    // Money is right-aligned to x+333 by subtracting its width, so a text 40 pixels wide starts at
    // x+293.
    TheRenderer.DrawTextF(x + 333 - w, y + 110, colour, 0, "%s", money);
}

void CLetterView::Render()
{
    using namespace letterview;
    if (!visible)
        return;
    const POSTBOX_POSTINFO* letter = Letter();
    // The frame, buttons and body are drawn even after the letter has gone, until the caller acts
    // on Process's code 4.
    background.Draw(float(x), float(y));
    firstButton.Render(x, y);
    secondButton.Render(x, y);
    deleteButton.Render(x, y);
    closeButton.Render(x, y);
    text.Render(x, y, 1, 0xFF2A2A2A);
    if (!letter)
        return;
    TheRenderer.DrawTextRGB(x + 180, y + 60, 255, 255, 255, 0, "%s", letter->Text1);
    TheRenderer.DrawTextRGB(x + 180, y + 84, 255, 255, 255, 0, "%s", letter->SenderName);
    RenderAttachment(*letter);
    const UiMouseState mouse = UiMouse();
    // The tooltip appears only while an item is attached and the cursor is on the icon square at
    // (48, 69). It is rebuilt every frame.
    if (letter->ItemCount > 0 &&
        Hits(x + letterview::kIconX, y + letterview::kIconY, letterview::kIconSize, mouse.x, mouse.y))
    {
        CInfoBox tip;
        tip.shown = 1;
        tip.itemType = letter->ItemType;
        tip.itemTypeId = letter->ItemTypeId;
        tip.lender = itemLender;
        tip.ShowItemInfo(0, 0, 0, -1, TooltipMail, 0, 0, nullptr);
    }
    if (box)
        box->Render();
}
