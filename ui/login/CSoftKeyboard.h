#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/CImageQuad.h"
#include "ui/login/CSoftKey.h"

// The mouse-operated keyboard of the login screen. Its 48 character keys are shuffled within their
// groups every time it is built, so that the order of clicks says nothing about the characters.
// A click on a character key types one character; Shift is a one-shot toggle; Caps Lock toggles
// this keyboard's own view of Caps Lock; Enter asks the login screen to send.
class CSoftKeyboard
{
public:
    static constexpr int32_t kTableSize = 96;
    static constexpr int32_t kCharacterKeys = 48;
    static constexpr int32_t kImageWidth = 512;
    static constexpr int32_t kImageHeight = 256;
    static constexpr int32_t kGridColumns = 16;
    static constexpr uint8_t kBackspace = 8;

    // {character, glyph cell, first slot, last slot}; unused entries hold 255 in every byte.
    struct KeyEntry
    {
        uint8_t character;
        uint8_t cell;
        uint8_t firstSlot;
        uint8_t lastSlot;
    };

    CSoftKeyboard();
    ~CSoftKeyboard();
    CSoftKeyboard(const CSoftKeyboard&) = delete;
    CSoftKeyboard& operator=(const CSoftKeyboard&) = delete;

    // Creates the keys in a fresh order drawn from a generator of its own, seeded from the system's
    // secure source (the shared rand is never reseeded), and loads the image.
    void Build();
    // The same with a given seed (Build's): the order depends on the seed alone.
    void BuildWithSeed(uint64_t seed);
    // 0 nothing, 255 Enter, 1..127 a character to type.
    uint8_t Update(float frameTime);
    void Render(float frameTime);
    void ReleaseKeys();

    // The entry of a character, or null when the keyboard has no key for it.
    const KeyEntry* FindEntry(uint8_t character) const;
    // The character a key of the US layout gives with Shift: upper case for letters, the shifted
    // symbol for the digit row and the punctuation keys; backspace and space are unchanged.
    static uint8_t ShiftedCharacter(uint8_t character);

    std::array<KeyEntry, kTableSize> keyTable{};
    std::vector<std::unique_ptr<CSoftKey>> keys;
    CImageQuad image;
    int32_t originX = 0, originY = 0;
    float alpha = 0.1f;
    uint8_t shiftFlag = 0;
    uint8_t capsFlag = 0;
    // Toggled by the Caps Lock key: Caps Lock as this keyboard sees it is the system's state with
    // this flipped, so that no input is ever injected into the system.
    uint8_t capsToggle = 0;
    uint8_t hover = 0;
    int32_t shiftKey = -1, capsKey = -1, enterKey = -1, spaceKey = -1;

private:
    void AddSpecialKeys();
};
