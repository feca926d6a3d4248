/*
 * Runs the mailbox over the letters held in the player data and keeps no copy of them, so every
 * count, row and index is worked out again from that list. Process gives the frame to the first
 * thing present: an open writing or reading window, then the delete-all confirmation, then the
 * list, then the buttons. LetterOfRow, CountUnexpired and RenderRows skip expired letters by the
 * same test, which keeps the scroll range, the row a click hits and the row drawn in step. The
 * reading window borrows the mailbox as its item tooltip source, and the mailbox reads the
 * attached item from that window's letter.
 */
#include "ui/social/CLetter.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/CInput.h"
#include "gamedata/CPlayerData.h"
#include "gamedata/PackedTime.h"
#include "net/NetSenders.h"
#include "platform/text/TextCodec.h"
#include "render/CRenderer.h"
#include "shell/ShellUtil.h"
#include "shell/SysMsg.h"
#include "ui/framework/InterfaceHelpers.h"
#include "ui/framework/UiMouse.h"
#include "ui/social/CLetterView.h"
#include "ui/social/CLetterWrite.h"
#include "ui/social/LetterHelpers.h"

namespace
{
namespace mailbox
{

constexpr int32_t kX = 240, kY = 225, kWidth = 505, kHeight = 247;
constexpr int32_t kRowLeft = 26, kRowRight = 481, kRowTop = 59, kRowPitch = 30, kTextPitch = 29;
constexpr int32_t kHeaderTop = 35, kHeaderBottom = 56;
constexpr int32_t kDeleteAllQuestion = 7145;
constexpr const char* kPaperSound = "ui_paper001.wav";

int32_t LetterCount()
{
    return ThePlayerData->Letters.GetCount();
}

POSTBOX_POSTINFO* LetterAt(int32_t i)
{
    return ThePlayerData->Letters.GetAt(i);
}

// One reading of the local clock; callers take it once and test every letter against the same
// instant.
int64_t NowSeconds()
{
    return DateToTime(CurrentLocalTime());
}

// The player data's server time offset goes into the test, so expiry follows the server's clock.
bool Expired(const POSTBOX_POSTINFO& letter, int64_t now)
{
    return LetterExpired(letter, ThePlayerData->ServerTimeOffset, now);
}

// Items or money both count, so the delete-all button and the row icons agree on which letters
// carry something.
bool HasAttachment(const POSTBOX_POSTINFO& l)
{
    return l.ItemCount > 0 || l.Money > 0;
}

// The key of a text as the sort compares it: the text copied into a zeroed 257-byte buffer.
uint16_t KeyOf(const char* text)
{
    char buffer[257] = {};
    // Text of 256 bytes or more is cut there, and the zeroed last byte keeps the buffer
    // terminated.
    std::memcpy(buffer, text, strnlen(text, sizeof buffer - 1));
    return GetInitialSortKey(buffer, GetRegionCodePage());
}

// The three text buttons differ only in x and image: all sit at y 215 and are 84 by 28 from a 128
// by 32 image.
void TextButton(CButton& button, int32_t wx, int32_t wy, int32_t ox, const char* image)
{
    button.Create(wx, wy, ox, 215, 128, 32, 84, 28, nullptr, image, 1, uihelpers::FourRowStrip(), nullptr);
}

// With no input object the right button counts as idle.
bool RightButtonIdle()
{
    return !TheInput || TheInput->GetRightState() == 0;
}

} // namespace mailbox
} // namespace

CLetter::CLetter() : CNpcWindow(mailbox::kWidth, mailbox::kHeight)
{
    x = mailbox::kX;
    y = mailbox::kY;
    // ReadFlag ascending puts flag 0 first, which is how an opened mailbox shows unread letters at
    // the top.
    if (mailbox::LetterCount() > 0)
        SortLetters(SortColumn::ReadState, false);
}

CLetter::~CLetter()
{
    writeButton.ReleaseSprites();
    paymentButton.ReleaseSprites();
    deleteAllButton.ReleaseSprites();
    scrollBar.ReleaseSprites();
}

void CLetter::Init(int32_t, int32_t)
{
    // The arguments are ignored so the window always sits at the mailbox position.
    CNpcWindow::Init(mailbox::kX, mailbox::kY);
    background.Load("data/interface", "Letter_Bg_List.tga", 512.0f, 256.0f);
    // Each row has its own three icon quads, and RenderRows draws only the one matching that row's
    // letter.
    for (int32_t i = 0; i < kRows; ++i)
    {
        itemIcons[i].Load("data/interface", "Letter_Icon_Item.tga", 32.0f, 16.0f);
        paymentIcons[i].Load("data/interface", "Letter_Icon_Payment.tga", 32.0f, 16.0f);
        moneyIcons[i].Load("data/interface", "Letter_Icon_Money.tga", 32.0f, 16.0f);
    }
    mailbox::TextButton(writeButton, x, y, 23, "Letter_Btn_Write.tga");
    mailbox::TextButton(paymentButton, x, y, 120, "Letter_Btn_Payment.tga");
    mailbox::TextButton(deleteAllButton, x, y, 414, "Letter_Btn_DelAll.tga");
    CreateCloseButton(474, 3);
    scrollBar.CreateFlat(x, y, 481, 59, 13, 150, 13, 13, 1, 0, 13, 13, 150 - 26, "scrollbar.tga", 64, 64,
                         {0.0f, 0.25f, 0.0f, 0.25f}, {0.25f, 0.5f, 0.0f, 0.25f}, {0.5f, 0.75f, 0.0f, 0.25f},
                         {0.75f, 1.0f, 0.0f, 0.25f}, 0);
    // The wheel scrolls anywhere over the window, not only over the bar.
    scrollBar.SetWheelArea(x, y, width, height, 0, 120.0f);
}

void CLetter::SortLetters(SortColumn column, bool descending)
{
    CVector<POSTBOX_POSTINFO>& letters = ThePlayerData->Letters;
    // A stable sort keeps letters with equal keys in their former order: sorting by sender after
    // read state keeps each sender's letters in read order.
    const auto by = [&letters, descending](auto key)
    {
        letters.StableSort([&key, descending](const POSTBOX_POSTINFO& a, const POSTBOX_POSTINFO& b)
                           { return descending ? key(b) < key(a) : key(a) < key(b); });
    };
    switch (column)
    {
    case SortColumn::ReadState:
        return by([](const POSTBOX_POSTINFO& l) { return l.ReadFlag; });
    case SortColumn::Text:
        return by([](const POSTBOX_POSTINFO& l) { return mailbox::KeyOf(l.LetterText); });
    case SortColumn::Sender:
        return by([](const POSTBOX_POSTINFO& l) { return mailbox::KeyOf(l.SenderName); });
    }
}

// Measures with the renderer's text width and cuts to kTextColumnWidth pixels in the region's code
// page.
void CLetter::FitText(const char* text, char* out, size_t outSize)
{
    ::FitText(
        text, kTextColumnWidth,
        [](std::string_view s) { return int32_t(TheRenderer.GetTextWidth(s.data(), int32_t(s.size()), 0)); },
        GetRegionCodePage(), out, outSize);
}

int32_t CLetter::CountUnexpired()
{
    const int64_t now = mailbox::NowSeconds();
    int32_t n = 0;
    for (int32_t i = 0; i < mailbox::LetterCount(); ++i)
        if (const POSTBOX_POSTINFO* l = mailbox::LetterAt(i); l && !mailbox::Expired(*l, now))
            ++n;
    return n;
}

bool CLetter::IsMouseOverPressed() const
{
    const UiMouseState mouse = UiMouse();
    // A button that is down, held or just released counts, so the whole click stays with the
    // mailbox.
    const bool buttonActive = mouse.left != 0 || !mailbox::RightButtonIdle();
    return buttonActive && uihelpers::Contains(*this, mouse.x, mouse.y);
}

void CLetter::CloseWriteWindow()
{
    if (!writeWindow)
        return;
    // The paper sound plays only when a window is really closed.
    uihelpers::PlayWave(mailbox::kPaperSound);
    writeWindow.reset();
}

void CLetter::CloseViewWindow()
{
    if (!viewWindow)
        return;
    uihelpers::PlayWave(mailbox::kPaperSound);
    viewWindow.reset();
}

int32_t CLetter::CloseSubDialog()
{
    // The writing window goes first, so the cancel key closes the one drawn on top.
    if (writeWindow)
        CloseWriteWindow();
    else if (viewWindow)
        CloseViewWindow();
    else
        return 0;
    return 1;
}

POSTBOX_POSTINFO* CLetter::GetSelectedLetter()
{
    // -1, or an index the list has shrunk past, yields null. ProcessList clears the index each
    // list frame, but it does not run while a child window is open, so the index stays set while a
    // letter is being read.
    return selectedLetter >= 0 && selectedLetter < mailbox::LetterCount() ? mailbox::LetterAt(selectedLetter)
                                                                          : nullptr;
}

uint16_t CLetter::GetViewedItemDurability() const
{
    const POSTBOX_POSTINFO* l = viewWindow ? viewWindow->Letter() : nullptr;
    return l ? l->ItemDurability : 0;
}

const char* CLetter::GetViewedItemCraftText() const
{
    const POSTBOX_POSTINFO* l = viewWindow ? viewWindow->Letter() : nullptr;
    return l ? l->ItemCraftText : nullptr;
}

uint8_t CLetter::GetViewedItemGem(int32_t n) const
{
    const POSTBOX_POSTINFO* l = viewWindow ? viewWindow->Letter() : nullptr;
    // Gem slots 0 to 5; any other n reads as 0.
    return l && n >= 0 && n < 6 ? l->ItemGems[n] : 0;
}

const ITEM_DATA* CLetter::TooltipItem() const
{
    const POSTBOX_POSTINFO* l = viewWindow ? viewWindow->Letter() : nullptr;
    if (!l)
        return nullptr;
    // Rebuilt on each call into the mutable member; the returned pointer stays valid until the
    // next call or until the mailbox is destroyed.
    viewedItem = ITEM_DATA{};
    viewedItem.Type = l->ItemType;
    viewedItem.TypeId = l->ItemTypeId;
    viewedItem.Count = l->ItemCount;
    viewedItem.Durability = GetViewedItemDurability();
    for (int32_t n = 0; n < 6; ++n)
        viewedItem.Gems[n] = GetViewedItemGem(n);
    if (const char* craft = GetViewedItemCraftText())
        platform::text::CopyToField(viewedItem.CraftText, craft, GetRegionCodePage());
    return &viewedItem;
}

int32_t CLetter::ProcessChildren(CWindow* sheet)
{
    // Called only with a child open. While the writing window is open the reading window gets no
    // frame.
    if (writeWindow)
    {
        const int32_t r = writeWindow->Process(sheet);
        // A child that used nothing still makes the mailbox claim a click made over its area, so
        // the click does not reach what lies below.
        return r != 0 ? r : int32_t(IsMouseOverPressed());
    }
    const int32_t r = viewWindow->Process(sheet);
    if (r == 9)
    {
        // The reply goes to the letter being read, found by its id: answers that arrived while it
        // was open may have moved it in the list.
        const int32_t index = ViewedIndex();
        CloseViewWindow();
        if (index >= 0)
            OpenWrite(CLetterWrite::Reply, index);
        // Reported as 5, writing window opened, even when the letter has gone and no reply was
        // opened.
        return 5;
    }
    return r != 0 ? r : int32_t(IsMouseOverPressed());
}

int32_t CLetter::ProcessDeleteAllBox()
{
    const int32_t answer = messageBox->Process();
    // 0 means the box is still open; the frame is still taken.
    if (answer == 0)
        return 1;
    messageBox.reset();
    // Any other answer closes the box, and only answer 1 sends the request.
    if (answer != 1)
        return 1;
    SendLetter_DeleteAll();
    return 7;
}

int32_t CLetter::LetterOfRow(int32_t row) const
{
    const int64_t now = mailbox::NowSeconds();
    // Example: scroll value 2, row 0, letters A (expired), B, C, D. i starts at 2; A moves it to
    // 3; B, C and D pass, and k stops at 3, so D is returned, the third unexpired letter.
    int32_t i = row + int32_t(scrollBar.GetValue());
    // Every expired letter met before the wanted one moves it one further down the list.
    for (int32_t k = 0; k <= i && k < mailbox::LetterCount(); ++k)
        if (const POSTBOX_POSTINFO* l = mailbox::LetterAt(k); !l || mailbox::Expired(*l, now))
            ++i;
    return i < mailbox::LetterCount() ? i : -1;
}

void CLetter::ClickHeader(int32_t px, int32_t py)
{
    const int32_t rx = px - x, ry = py - y;
    if (ry < mailbox::kHeaderTop || ry > mailbox::kHeaderBottom)
        return;
    int32_t* toggle = nullptr;
    SortColumn column = SortColumn::Text;
    // Three column spans of the header strip; a click between them changes nothing.
    if (rx >= 70 && rx <= 123)
        toggle = &sortText, column = SortColumn::Text;
    else if (rx >= 240 && rx <= 306)
        toggle = &sortRead, column = SortColumn::ReadState;
    else if (rx >= 410 && rx <= 466)
        toggle = &sortSender, column = SortColumn::Sender;
    if (!toggle)
        return;
    // A toggle of 1 sorts descending. Example: the first click on Text sorts ascending and sets
    // sortText to 1, and the second sorts descending and sets it back to 0.
    SortLetters(column, *toggle == 1);
    const int32_t next = *toggle ? 0 : 1;
    // The other toggles are cleared, so the next click on another column always starts ascending.
    sortText = sortRead = sortSender = 0;
    *toggle = next;
}

void CLetter::OpenView(int32_t index)
{
    selectedLetter = index;
    viewWindow = uihelpers::Make<CLetterView>(x, y, index);
    // The reading window calls back to this window for its item tooltip.
    if (viewWindow)
        viewWindow->itemLender = this;
}

void CLetter::OpenWrite(int32_t mode, int32_t letterIndex)
{
    writeWindow = uihelpers::Make<CLetterWrite>(mode, x, y, letterIndex);
}

int32_t CLetter::ViewedIndex() const
{
    const POSTBOX_POSTINFO* viewed = viewWindow ? viewWindow->Letter() : nullptr;
    // The window's letter is found by address, so the index stays right after answers reorder the
    // list. It comes out -1 once the letter has left it.
    for (int32_t i = 0; viewed && i < mailbox::LetterCount(); ++i)
        if (mailbox::LetterAt(i) == viewed)
            return i;
    return -1;
}

int32_t CLetter::ProcessList()
{
    const UiMouseState mouse = UiMouse();
    hoveredRow = -1;
    selectedLetter = -1;
    const int32_t rx = mouse.x - x, ry = mouse.y - y;
    // Row j spans y 59+30j to 89+30j inclusive. A y on the shared edge goes to the upper row,
    // because the loop breaks there.
    for (int32_t j = 0; j < kRows && rx >= mailbox::kRowLeft && rx <= mailbox::kRowRight; ++j)
        if (ry >= mailbox::kRowTop + mailbox::kRowPitch * j &&
            ry <= mailbox::kRowTop + 30 + mailbox::kRowPitch * j)
        {
            hoveredRow = j;
            break;
        }
    // Hover is updated every frame; clicks act only on the frame the button goes down.
    if (!mouse.FreshPress())
        return 0;
    if (hoveredRow >= 0)
    {
        const int32_t index = LetterOfRow(hoveredRow);
        // A click on an empty row is still taken, so it does not start a drag.
        if (index < 0)
            return 1;
        OpenView(index);
        return 12;
    }
    if (mailbox::LetterCount() > 0 && ry >= mailbox::kHeaderTop && ry <= mailbox::kHeaderBottom)
    {
        // The three toggles packed into one number; a change means the click hit a column, and
        // only then is the frame claimed.
        const int32_t before = sortText + sortRead * 2 + sortSender * 4;
        ClickHeader(mouse.x, mouse.y);
        if (before != sortText + sortRead * 2 + sortSender * 4)
            return 1;
    }
    return 0;
}

int32_t CLetter::ProcessButtons()
{
    // The range is set again every frame from unexpired letters, with kRows of them visible, as
    // answers can change the list at any time.
    scrollBar.SetRange(float(CountUnexpired()), float(kRows));
    scrollBar.SetWheelArea(x, y, width, height, 0, 120.0f);
    if (scrollBar.Update(x, y))
        return 1;
    if (closeButton.Update(x, y))
        return 2;
    if (writeButton.Update(x, y))
    {
        OpenWrite(CLetterWrite::NewLetter, -1);
        return 5;
    }
    if (paymentButton.Update(x, y))
    {
        OpenWrite(CLetterWrite::Payment, -1);
        return 5;
    }
    bool anyAttachment = false;
    for (int32_t i = 0; i < mailbox::LetterCount(); ++i)
        if (const POSTBOX_POSTINFO* l = mailbox::LetterAt(i); l && mailbox::HasAttachment(*l))
            anyAttachment = true;
    // Delete-all is refused while any letter still carries items or money.
    deleteAllButton.Enable(!anyAttachment);
    if (deleteAllButton.Update(x, y) && mailbox::LetterCount() > 0)
        OpenConfirmation(mailbox::kDeleteAllQuestion, 255, 255, 255);
    return DragMove();
}

int32_t CLetter::Process(CWindow* sheet)
{
    if (!visible)
        return 0;
    if (writeWindow || viewWindow)
        return ProcessChildren(sheet);
    if (messageBox)
        return ProcessDeleteAllBox();
    const int32_t r = ProcessList();
    return r != 0 ? r : ProcessButtons();
}

// Uses the same skip as LetterOfRow: seen counts only unexpired letters, and the first skip of
// them are passed over.
void CLetter::RenderRows()
{
    const int64_t now = mailbox::NowSeconds();
    const int32_t skip = int32_t(scrollBar.GetValue());
    int32_t seen = 0, row = 0;
    const SYSTEM_TIME server = ThePlayerData->MailboxInfo.ServerDate;
    for (int32_t i = 0; i < mailbox::LetterCount() && row < kRows; ++i)
    {
        const POSTBOX_POSTINFO* l = mailbox::LetterAt(i);
        if (!l || mailbox::Expired(*l, now) || seen++ < skip)
            continue;
        const int32_t ty = y + 70 + mailbox::kTextPitch * row;
        // Read letters are drawn white, unread ones yellow (255, 255, 0).
        const uint8_t blue = l->ReadFlag ? 255 : 0;
        char cut[300];
        FitText(l->LetterText, cut, sizeof cut);
        TheRenderer.DrawTextRGB(x + 32, ty, 255, 255, blue, 0, "%s", cut);
        // Letter kind 3 takes the payment icon, otherwise a letter with items takes the item icon,
        // and money alone takes the money icon.
        if (mailbox::HasAttachment(*l))
            (l->LetterKind == 3 ? paymentIcons[row]
             : l->ItemCount > 0 ? itemIcons[row]
                                : moneyIcons[row])
                .Draw(float(x + 170), float(ty));
        const SYSTEM_TIME& d = l->SendDate;
        // A minute below 10 gets a leading 0, so 9:05 does not print as 9:5.
        TheRenderer.DrawTextRGB(x + 242, ty, 255, 255, blue, 0,
                                d.Minute < 10 ? "%d/%d %d:0%d" : "%d/%d %d:%d", d.Month, d.Day, d.Hour,
                                d.Minute);
        // Days left out of 15, counted from the send date to the server's date. Example: sent on
        // the 1st, server date the 4th: 15 - 3 = 12.
        const int32_t left = 15 - DaysBetween(d.Year, d.Month, d.Day, server.Year, server.Month, server.Day);
        // More than 2 days left draws yellow, exactly 2 draws magenta, fewer draws red.
        const uint8_t g = left <= 2 ? 0 : 255, b = left == 2 ? 255 : 0;
        TheRenderer.DrawTextRGB(x + 351, ty, 255, g, b, 0, "%d", left);
        TheRenderer.DrawTextRGB(x + 410, ty, 255, 255, blue, 0, "%s", l->SenderName);
        if (row == hoveredRow)
            TheRenderer.DrawBox(float(x + mailbox::kRowLeft),
                                float(y + mailbox::kRowTop + mailbox::kRowPitch * row), 455.0f, 30.0f,
                                0x7AA0A0A0);
        ++row;
    }
}

void CLetter::Render()
{
    if (!visible)
        return;
    background.Draw(float(x), float(y));
    writeButton.Render(x, y);
    paymentButton.Render(x, y);
    deleteAllButton.Render(x, y);
    closeButton.Render(x, y);
    // The count includes expired letters, since they still take up mailbox space.
    TheRenderer.DrawTextRGB(x + 288, y + 11, 255, 255, 255, 0, "(%d/%d)", mailbox::LetterCount(), kCapacity);
    // Set again here as well, for frames rendered without a Process call since the list changed.
    scrollBar.SetRange(float(CountUnexpired()), float(kRows));
    scrollBar.Render(x, y);
    RenderRows();
    // Drawn after the list and before the children, so an open writing or reading window covers
    // the box.
    if (messageBox)
        messageBox->Render();
    if (writeWindow)
        writeWindow->Render();
    else if (viewWindow)
        viewWindow->Render();
}
