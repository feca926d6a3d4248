#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "gamedata/PlayerDataRecords.h"
#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"
#include "ui/framework/CScrollBar.h"
#include "ui/framework/ItemTooltipSource.h"
#include "ui/services/CNpcWindow.h"

class CLetterView;
class CLetterWrite;

// The mailbox (request code 27): the letters of the player's mailbox five rows at a time, their
// number against the capacity of 50, sorting by text, read state and sender, and the request to
// delete every letter. A row opens the letter in the reading window over the mailbox. Letters
// older than fourteen days stay in the list but are neither counted, shown nor selectable. The
// server's answers change the list (net/handlers); the window draws it from the player data
// every frame.
class CLetter : public CNpcWindow, public ItemTooltipSource
{
public:
    static constexpr int32_t kCapacity = 50;
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kTextColumnWidth = 100;
    enum class SortColumn
    {
        Text,
        ReadState,
        Sender
    };

    // Sorts the list by read state, unread first.
    CLetter();
    ~CLetter() override;

    // The mailbox always opens at (240, 225), whatever the manager asks.
    void Init(int32_t wx, int32_t wy) override;
    using CNpcWindow::Process;
    // One frame with the inventory sheet: 0 nothing used, 1 used, 2 close, 3 writing window
    // closed, 4 reading window closed, 5 writing window opened, 7 delete-all sent, 8 take sent,
    // 10 delete sent, 11 letter sent, 12 reading window opened.
    int32_t Process(CWindow* sheet) override;
    int32_t Process() override { return Process(nullptr); }
    void Render() override;
    // The cancel key: the writing window, else the reading window; 0 when neither is open.
    int32_t CloseSubDialog() override;

    // A mouse button is down, held or released over the window.
    bool IsMouseOverPressed() const;
    void CloseWriteWindow();
    void CloseViewWindow();
    // The letter whose reading window is open or was opened this frame, or null.
    POSTBOX_POSTINFO* GetSelectedLetter();
    // The item attached to the letter being read, for its tooltip; 0 and null without a reading
    // window.
    uint16_t GetViewedItemDurability() const;
    const char* GetViewedItemCraftText() const;
    uint8_t GetViewedItemGem(int32_t n) const;
    // The attached item of the letter being read, lent to the tooltip the reading window shows
    // over it (source kind 10).
    const ITEM_DATA* TooltipItem() const override;
    void SetTooltipOrigin(int32_t, int32_t) override {}

    // The list sorted by a column, descending or ascending.
    static void SortLetters(SortColumn column, bool descending);
    // The text cut to the text column's width in the default font.
    static void FitText(const char* text, char* out, size_t outSize);

    // The letters of the list not yet fourteen days old.
    static int32_t CountUnexpired();

    std::unique_ptr<CLetterWrite> writeWindow;
    std::unique_ptr<CLetterView> viewWindow;
    CImageQuad background;
    CImageQuad itemIcons[kRows], paymentIcons[kRows], moneyIcons[kRows];
    CButton writeButton, paymentButton, deleteAllButton;
    CScrollBar scrollBar;
    int32_t hoveredRow = -1;
    int32_t selectedLetter = -1;
    int32_t sortText = 0, sortRead = 0, sortSender = 0;
    mutable ITEM_DATA viewedItem;

private:
    int32_t ProcessChildren(CWindow* sheet);
    int32_t ProcessDeleteAllBox();
    int32_t ProcessList();
    int32_t ProcessButtons();
    // The list index of the row's letter, expired letters skipped; -1 outside the list.
    int32_t LetterOfRow(int32_t row) const;
    void ClickHeader(int32_t px, int32_t py);
    void OpenView(int32_t index);
    void OpenWrite(int32_t mode, int32_t letterIndex);
    // The list index of the letter being read, -1 when it has gone.
    int32_t ViewedIndex() const;
    void RenderRows();
};
