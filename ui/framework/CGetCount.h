#pragma once

#include <cstdint>

#include "render/CImageQuad.h"
#include "ui/framework/CButton.h"

// The small dialog that asks how many items of a stack to move, sell, buy or offer. The window
// that needs a count makes it at the mouse, calls Process and Render every frame and deletes it
// when Process returns a result. The count changes with two arrows or is typed into the text
// entry after a click on the number field.
class CGetCount
{
public:
    static constexpr size_t kTypedBytes = 32;
    // The text entry takes at most this many characters.
    static constexpr int32_t kTypedChars = 9;

    explicit CGetCount(int32_t maxCount);
    virtual ~CGetCount();
    CGetCount(const CGetCount&) = delete;
    CGetCount& operator=(const CGetCount&) = delete;

    // 0 still open, -1 cancelled, a positive value the chosen count.
    int32_t Process();
    void Render();

    // The decimal value of a typed text: digits read with saturation, stopping at the first
    // non-digit, then clamped to 1..maxCount.
    static int32_t ParseCount(const char* text, int32_t maxCount);
    // The entered text and the composition, copied whole characters at a time into typedText.
    void TakeTypedText(const char* entered, const char* composition);

    int32_t x = 0, y = 0;
    CImageQuad background;
    CButton okButton, cancelButton, upButton, downButton, closeButton;
    int32_t maxCount = 1;
    int32_t count = 1;
    int32_t editing = 0;
    char typedText[kTypedBytes] = {};

private:
    bool InNumberField(int32_t mx, int32_t my) const;
    void StopEditing();
};
