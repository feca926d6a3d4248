#pragma once

#include <cstddef>
#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"

// The small centred dialog in which the player types an amount of money (a trade's money offer,
// a personal shop's price, an auction bid, a letter's money). The window that opens it owns it,
// calls Process and Render every frame and deletes it once Process answers. It holds the shared
// text entry while the player types.
class CMoneyInput
{
public:
    static constexpr size_t kEntryBytes = 50;
    // The entry takes at most this many digits: 10 digits hold every 32-bit amount.
    static constexpr size_t kMaxDigits = 10;
    static constexpr uint32_t kCap = 4000000000u;
    // Process's answers.
    static constexpr int32_t kOpen = 0, kCancelled = 1, kAccepted = 2;

    CMoneyInput();
    virtual ~CMoneyInput();
    CMoneyInput(const CMoneyInput&) = delete;
    CMoneyInput& operator=(const CMoneyInput&) = delete;

    // 0 while open, 1 cancelled or closed, 2 accepted with the amount written.
    int32_t Process(uint32_t& amount);
    void Render();

    // The decimal value of the entry's leading digits ("" is 0); false when it does not fit in
    // 32 bits.
    static bool ParseAmount(const char* text, uint32_t& amount);
    // The committed text and the composition, whole characters at a time, into the entry.
    void TakeTypedText(const char* committed, const char* composition);

    int32_t x = 0, y = 0;
    CImageQuad background;
    CButton closeButton, okButton, cancelButton;
    int32_t editing = 0;
    char entry[kEntryBytes] = {};
    // Region 4 takes its digits from the keyboard state into this buffer.
    char keyBuffer[kEntryBytes] = {};

private:
    bool InEntryField(int32_t mx, int32_t my) const;
    void StartEditing();
    void StopEditing();
    // Region 4: the digit keys and Backspace released this frame, one key a frame.
    void TakeReleasedKey();
    // An entry above the cap shows (and is sent) as the cap.
    void CapEntry();
};
