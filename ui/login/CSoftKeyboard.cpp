/*
 * Builds an on-screen keyboard whose character keys are shuffled within groups on each Build, then
 * turns mouse clicks into characters. The constructor fills keyTable with each glyph cell's
 * character and the range of slots it may occupy. BuildWithSeed places one key per slot, fifteen
 * per row, and then adds the caps, shift, space and enter keys. Update runs every CSoftKey and
 * applies the shift and caps state to the clicked value. Render draws the keys, their fade
 * highlights and the latched shift and caps keys.
 */
#include "ui/login/CSoftKeyboard.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "engine/CInput.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCodes.h"
#include "platform/net/NetSocket.h"
#include "render/CRenderer.h"
#include "shell/GlobalDefine.h"
#include "ui/login/LoginHelpers.h"

namespace
{

constexpr int32_t kKeySize = 32;
constexpr int32_t kKeysPerRow = 15;
constexpr uint8_t kClickEnterResult = 255;
constexpr uint32_t kPressedTint = 0xFFB2E5FF;
constexpr int32_t kButtonHeld = 3;

// The characters of the image's glyph cells, in cell order.
constexpr char kCellCharacters[CSoftKeyboard::kCharacterKeys + 1] = "`1234567890-=\\\bqwertyuiop[]asdfghjkl;'"
                                                                    "zxcvbnm,./";

// The first and last layout slot that a cell's character may be placed in.
struct SlotGroup
{
    uint8_t firstSlot, lastSlot;
};

// For kCellCharacters the groups are 14 top-row characters for slots 0..13, the backspace alone at
// 14, 26 letters for 15..40 and the 7 remaining punctuation characters for 41..47. Each group's
// characters therefore exactly fill its slots.
SlotGroup GroupOfCell(int32_t cell)
{
    if (cell <= 13)
        return {0, 13};
    if (cell == 14)
        return {14, 14};
    const char c = kCellCharacters[cell];
    if (c >= 'a' && c <= 'z')
        return {15, 40};
    return {41, 47};
}

} // namespace

CSoftKeyboard::CSoftKeyboard()
{
    // Entries that the loop below does not fill keep cell 255, which FindEntry skips.
    for (KeyEntry& e : keyTable)
        e = {255, 255, 255, 255};
    for (int32_t cell = 0; cell < kCharacterKeys; ++cell)
    {
        const SlotGroup group = GroupOfCell(cell);
        keyTable[size_t(cell)] = {uint8_t(kCellCharacters[cell]), uint8_t(cell), group.firstSlot,
                                  group.lastSlot};
    }
}

CSoftKeyboard::~CSoftKeyboard()
{
    ReleaseKeys();
}

const CSoftKeyboard::KeyEntry* CSoftKeyboard::FindEntry(uint8_t character) const
{
    for (const KeyEntry& e : keyTable)
        if (e.cell != 255 && e.character == character)
            return &e;
    return nullptr;
}

uint8_t CSoftKeyboard::ShiftedCharacter(uint8_t c)
{
    if (c >= 'a' && c <= 'z')
        return uint8_t(c - 'a' + 'A');
    // The two strings line up index by index: '1' at index 1 gives '!', and '/' at the last index
    // gives '?'. A character in neither string comes back unchanged.
    static constexpr char kPlain[] = "`1234567890-=\\[];',./";
    static constexpr char kShifted[] = "~!@#$%^&*()_+|{}:\"<>?";
    for (size_t i = 0; i + 1 < sizeof kPlain; ++i)
        if (uint8_t(kPlain[i]) == c)
            return uint8_t(kShifted[i]);
    return c;
}

void CSoftKeyboard::Build()
{
    uint64_t seed = 0;
    // Falls back to std::random_device when the secure source fails.
    if (!NetSecureRandom(&seed, sizeof seed))
        seed = std::random_device{}();
    BuildWithSeed(seed);
}

void CSoftKeyboard::BuildWithSeed(uint64_t seed)
{
    // The same seed always yields the same layout.
    std::mt19937_64 generator(seed);
    ReleaseKeys();
    image.Load("data/interface", "keyboard.tga", float(kImageWidth), float(kImageHeight));

    int32_t x = 0, y = 0;
    const float cellU = float(kKeySize) / float(kImageWidth);
    const float cellV = float(kKeySize) / float(kImageHeight);
    for (int32_t slot = 0; slot < kCharacterKeys; ++slot)
    {
        const KeyEntry* entry = nullptr;
        for (;;)
        {
            // The drawn value seen as a signed byte, its remainder taken with the dividend's sign.
            const int8_t r = int8_t(generator() & 0xFF);
            // r runs from -128 to 127, so r % 96 + 33 runs from -62 to 128. Negative results wrap
            // to 194 and up, which no entry holds, and the draw is repeated. A byte of 0xE7 is
            // -25, which gives 8, the backspace.
            const uint8_t c = uint8_t(r % 96 + 33);
            entry = FindEntry(c);
            // Retries until a character from this slot's group that has not yet been placed comes
            // up. Since each group has as many characters as slots, one is always left.
            if (!entry || slot < entry->firstSlot || slot > entry->lastSlot)
                continue;
            const bool taken =
                std::any_of(keys.begin(), keys.end(), [c](const auto& k) { return k->value == c; });
            if (!taken)
                break;
        }
        // Texture coordinates follow the cell, not the slot, so each key shows the glyph of the
        // character it types.
        const float u = float(entry->cell % kGridColumns) * cellU;
        const float v = float(entry->cell / kGridColumns) * cellV;
        keys.push_back(std::make_unique<CSoftKey>(entry->character, x, y, kKeySize, kKeySize, u, u + cellU, v,
                                                  v + cellV));
        x += kKeySize;
        // After slots 14, 29 and 44 the next key starts a new row 32 pixels lower.
        if (slot % kKeysPerRow == kKeysPerRow - 1)
        {
            x = 0;
            y += kKeySize;
        }
    }
    AddSpecialKeys();
}

void CSoftKeyboard::AddSpecialKeys()
{
    // The indices are kept so Render can redraw the shift and caps keys by position.
    capsKey = int32_t(keys.size());
    keys.push_back(
        std::make_unique<CSoftKey>(CSoftKey::kCapsLock, 96, 128, 80, 32, 0.0f, 0.1523f, 0.505f, 0.625f));
    shiftKey = int32_t(keys.size());
    keys.push_back(std::make_unique<CSoftKey>(CSoftKey::kShift, 0, 128, 96, 32, 0.0f, 0.1875f, 0.375f, 0.5f));
    spaceKey = int32_t(keys.size());
    keys.push_back(
        std::make_unique<CSoftKey>(CSoftKey::kSpace, 176, 128, 160, 32, 0.25f, 0.5625f, 0.38f, 0.5f));
    enterKey = int32_t(keys.size());
    keys.push_back(
        std::make_unique<CSoftKey>(CSoftKey::kEnter, 403, 96, 76, 64, 0.8125f, 0.9609f, 0.38f, 0.625f));
}

void CSoftKeyboard::ReleaseKeys()
{
    keys.clear();
    shiftKey = capsKey = enterKey = spaceKey = -1;
    image.Release();
}

uint8_t CSoftKeyboard::Update(float frameTime)
{
    if (alpha < 0.09f)
        return 0;
    // The on-screen caps toggle inverts the real Caps Lock state instead of replacing it.
    capsFlag = (InputIsCapsLockOn() != (capsToggle != 0)) ? 1 : 0;

    const int32_t cursorX = TheInput ? TheInput->GetMouseX() : 0;
    const int32_t cursorY = TheInput ? TheInput->GetMouseY() : 0;
    const int32_t left = TheInput ? TheInput->GetLeftState() : 0;
    const int32_t right = TheInput ? TheInput->GetRightState() : 0;
    uint8_t clicked = 0;
    hover = 0;
    for (const auto& key : keys)
    {
        // If more than one key reports a click, the last one in key order wins.
        if (const uint8_t v = key->Update(originX, originY, cursorX, cursorY, left, right, frameTime))
            clicked = v;
        if (key->hover)
            hover = 1;
    }
    // The whole keyboard fades in at 2 per unit of frameTime while any key is hovered, and it
    // never drops below 0.1.
    alpha += hover ? 2.0f * frameTime : -2.0f * frameTime;
    alpha = std::clamp(alpha, 0.1f, 1.0f);
    for (const auto& key : keys)
        key->alpha = alpha;

    switch (clicked)
    {
    case 0:
        return 0;
    case CSoftKey::kShift:
        shiftFlag ^= 1;
        return 0;
    case CSoftKey::kCapsLock:
        capsToggle ^= 1;
        // Also flipped directly, so the new state shows in this frame's Render without waiting for
        // the next Update.
        capsFlag ^= 1;
        return 0;
    case CSoftKey::kEnter:
        return kClickEnterResult;
    default:
        break;
    }
    if (clicked > 127)
        return 0;
    const bool realShift =
        TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyDown(KeyCode::LShift);
    // The on-screen shift and caps cancel each other, and in that case the physical Left Shift is
    // ignored. Without the on-screen shift, caps and Left Shift cancel each other: caps on with
    // Left Shift up turns 'a' into 'A', while both on leaves 'a'.
    const bool shifted = (shiftFlag && !capsFlag) || (!shiftFlag && (capsFlag != 0) != realShift);
    // The on-screen shift applies to one character only.
    shiftFlag = 0;
    return shifted ? ShiftedCharacter(clicked) : clicked;
}

void CSoftKeyboard::Render(float frameTime)
{
    (void)frameTime;
    // Nothing is drawn while the image has no texture, as is the case before Build.
    if (!image.texture)
        return;
    const bool fades = FeatureDefined(Feature::LoginFade);
    // With LoginFade the keyboard's alpha goes into the top byte, so alpha 0.5 gives 0x7FFFFFFF.
    // Without it, keys are drawn fully opaque.
    const uint32_t base =
        fades ? (uint32_t(std::clamp(alpha, 0.0f, 1.0f) * 255.0f) << 24) | 0xFFFFFFu : 0xFFFFFFFFu;
    loginui::UseVertexAlpha();
    for (const auto& key : keys)
        key->Draw(image, originX, originY, base);
    // A key held down is drawn tinted and its fade set to 1, so after release it fades out from
    // full.
    const bool held = TheInput && TheInput->GetLeftState() == kButtonHeld;
    for (const auto& key : keys)
    {
        if (key->pressed && held)
        {
            key->fade = 1.0f;
            key->Draw(image, originX, originY, kPressedTint);
        }
        else if (key->fade > 0.01f)
        {
            key->Draw(image, originX, originY, (uint32_t(key->fade * 255.0f) << 24) | 0x7F7FFFu);
        }
    }
    const bool realShift =
        TheInput && TheInput->Keyboard() && TheInput->Keyboard()->IsKeyDown(KeyCode::LShift);
    // Shift lights up for either the latched on-screen shift or the physical Left Shift, and caps
    // lights up for the combined caps state.
    if (shiftKey >= 0 && (shiftFlag || realShift))
        keys[size_t(shiftKey)]->Draw(image, originX, originY, kPressedTint);
    if (capsKey >= 0 && capsFlag)
        keys[size_t(capsKey)]->Draw(image, originX, originY, kPressedTint);
}
