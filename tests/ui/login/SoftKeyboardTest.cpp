#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/kit/PythonOracle.h"
#include "tests/ui/framework/UiTestKit.h"
#include "ui/login/CSoftKeyboard.h"

namespace
{

// Every build places each of the 48 characters once: the digit row (with its neighbours) in slots
// 0..13, backspace last in the first row, letters in 15..40, the other punctuation in 41..47.
TEST(SoftKeyboard, EveryShuffleKeepsTheGroups)
{
    const std::string digitRow = "`1234567890-=\\";
    const std::string punctuation = "[];',./";
    std::set<std::string> orders;
    for (uint64_t seed = 0; seed < 500; ++seed)
    {
        CSoftKeyboard kb;
        kb.BuildWithSeed(seed);
        ASSERT_EQ(kb.keys.size(), 52u);
        std::set<uint8_t> seen;
        std::string order;
        for (int32_t slot = 0; slot < CSoftKeyboard::kCharacterKeys; ++slot)
        {
            const CSoftKey& key = *kb.keys[size_t(slot)];
            const uint8_t c = key.value;
            order += char(c);
            ASSERT_TRUE(seen.insert(c).second) << "seed " << seed << " repeats " << int(c);
            EXPECT_EQ(key.x, 32 * (slot % 15));
            EXPECT_EQ(key.y, 32 * (slot / 15));
            if (slot <= 13)
                EXPECT_NE(digitRow.find(char(c)), std::string::npos) << seed << " slot " << slot;
            else if (slot == 14)
                EXPECT_EQ(c, CSoftKeyboard::kBackspace);
            else if (slot <= 40)
                EXPECT_TRUE(c >= 'a' && c <= 'z') << seed << " slot " << slot;
            else
                EXPECT_NE(punctuation.find(char(c)), std::string::npos) << seed << " slot " << slot;
            // The key shows its own glyph cell of the 16-column image.
            const CSoftKeyboard::KeyEntry* e = kb.FindEntry(c);
            ASSERT_NE(e, nullptr);
            EXPECT_FLOAT_EQ(key.textureLeft, float(e->cell % 16) * 32.0f / 512.0f);
            EXPECT_FLOAT_EQ(key.textureTop, float(e->cell / 16) * 32.0f / 256.0f);
        }
        orders.insert(order);
    }
    // Not one fixed order.
    EXPECT_GT(orders.size(), 400u);
}

// The shifted characters against xkeyboard-config's "us" layout and X11's key symbol table.
TEST(SoftKeyboard, ShiftedCharactersFollowTheUsLayout)
{
    const char* symbols = "/usr/share/X11/xkb/symbols/us";
    const char* keysyms = "/usr/include/X11/keysymdef.h";
    if (!std::filesystem::exists(symbols) || !std::filesystem::exists(keysyms))
        GTEST_SKIP() << "xkeyboard-config or the X11 headers are not installed";
    testkit::TempDir dir;
    const std::string out = testkit::RunPython(dir, "us.py", R"(import re
codes = {}
for line in open('/usr/include/X11/keysymdef.h', encoding='latin-1'):
    m = re.match(r'#define XK_(\w+)\s+0x([0-9a-fA-F]+)', line)
    if m and m.group(1) not in codes:
        codes[m.group(1)] = int(m.group(2), 16)
text = open('/usr/share/X11/xkb/symbols/us').read()
basic = text[text.index('xkb_symbols "basic"'):]
basic = basic[:basic.index('\n};')]
for m in re.finditer(r'key <\w+>\s*\{\s*\[\s*(\w+)\s*,\s*(\w+)', basic):
    a, b = codes.get(m.group(1)), codes.get(m.group(2))
    if a is not None and b is not None and a < 128 and b < 128:
        print(a, b)
)");
    std::map<int, int> shifted;
    std::istringstream in(out);
    for (int a, b; in >> a >> b;)
        shifted[a] = b;
    ASSERT_GE(shifted.size(), 47u) << out;
    CSoftKeyboard kb;
    int checked = 0;
    for (const CSoftKeyboard::KeyEntry& e : kb.keyTable)
    {
        if (e.cell == 255 || e.character == CSoftKeyboard::kBackspace)
            continue;
        ASSERT_EQ(shifted.count(e.character), 1u) << "no US key for " << e.character;
        EXPECT_EQ(CSoftKeyboard::ShiftedCharacter(e.character), shifted[e.character]) << e.character;
        ++checked;
    }
    EXPECT_EQ(checked, 47);
    EXPECT_EQ(CSoftKeyboard::ShiftedCharacter(' '), ' ');
    EXPECT_EQ(CSoftKeyboard::ShiftedCharacter(8), 8);
}

// The keyboard clicked with the mouse through SDL's event queue, as a person clicks it, with the
// system's Caps Lock and the real left Shift key set per case: what each case types.
class SoftKeyboardClicks : public uitest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        savedMods = SDL_GetModState();
        kb.BuildWithSeed(7);
        kb.originX = 1024 / 2 - 240;
        kb.originY = 768 / 3 + 20;
    }
    void TearDown() override
    {
        SDL_SetModState(savedMods);
        UiFixture::TearDown();
    }
    // The centre of the key that has the value, in screen pixels.
    std::pair<int32_t, int32_t> Centre(uint8_t value) const
    {
        for (const auto& key : kb.keys)
            if (key->value == value)
                return {kb.originX + key->x + key->width / 2, kb.originY + key->y + key->height / 2};
        ADD_FAILURE() << "no key " << int(value);
        return {0, 0};
    }
    // One input poll with the mouse at (x, y), then the keyboard's update; what it typed is kept.
    void Poll(int32_t x, int32_t y, bool down)
    {
        Mouse(x, y, down);
        if (const uint8_t typed = kb.Update(0.016f))
            out += char(typed);
    }
    void RealShift(bool down)
    {
        testkit::PushKey(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, down);
        Poll(0, 0, false);
    }

    CSoftKeyboard kb;
    std::string out;
    SDL_Keymod savedMods = KMOD_NONE;
};

TEST_F(SoftKeyboardClicks, ShiftCapsLockAndClicksTypeWhatTheKeysShow)
{
    constexpr uint8_t S = CSoftKey::kShift, C = CSoftKey::kCapsLock, E = CSoftKey::kEnter;
    // A step presses over one key and releases over another (the same for a click); 0 is a
    // place on no key.
    struct Step
    {
        uint8_t press, release;
    };
    struct Case
    {
        const char* name;
        bool systemCaps; // the system's Caps Lock at the start
        bool realShift;  // the real left Shift held throughout
        float alpha;     // the keyboard's alpha at the start
        std::vector<Step> steps;
        std::string typed;
    };
    const Case cases[] = {
        {"plain keys", false, false, 0.1f, {{'a', 'a'}, {'1', '1'}, {'/', '/'}}, "a1/"},
        {"Shift lasts for one character", false, false, 0.1f, {{S, S}, {'1', '1'}, {'1', '1'}}, "!1"},
        {"Shift on a letter, then plain", false, false, 0.1f, {{S, S}, {'q', 'q'}, {'q', 'q'}}, "Qq"},
        {"Shift twice is off again", false, false, 0.1f, {{S, S}, {S, S}, {'a', 'a'}}, "a"},
        {"Caps Lock shifts letters and the digit row",
         false,
         false,
         0.1f,
         {{C, C}, {'a', 'a'}, {'1', '1'}, {'b', 'b'}},
         "A!B"},
        {"Caps Lock twice is off again", false, false, 0.1f, {{C, C}, {C, C}, {'a', 'a'}}, "a"},
        {"Caps Lock with the real Shift held types plain",
         false,
         true,
         0.1f,
         {{C, C}, {'a', 'a'}, {'1', '1'}},
         "a1"},
        {"the real Shift alone shifts", false, true, 0.1f, {{'a', 'a'}, {';', ';'}}, "A:"},
        {"the system's Caps Lock shifts", true, false, 0.1f, {{'a', 'a'}}, "A"},
        {"the system's Caps Lock with the real Shift types plain", true, true, 0.1f, {{'a', 'a'}}, "a"},
        {"the Caps Lock key turns the system's Caps Lock off here",
         true,
         false,
         0.1f,
         {{C, C}, {'a', 'a'}},
         "a"},
        {"Shift under Caps Lock types plain",
         false,
         false,
         0.1f,
         {{C, C}, {S, S}, {'a', 'a'}, {'a', 'a'}},
         "aA"},
        {"Shift with the real Shift held still shifts once", false, true, 0.1f, {{S, S}, {'a', 'a'}}, "A"},
        {"backspace and space are not shifted",
         false,
         false,
         0.1f,
         {{S, S}, {CSoftKeyboard::kBackspace, CSoftKeyboard::kBackspace}, {S, S}, {' ', ' '}},
         "\b "},
        {"press on one key, release on another", false, false, 0.1f, {{'a', 'b'}, {'c', 'c'}}, "c"},
        {"press on a key, release off the keyboard", false, false, 0.1f, {{'a', 0}}, ""},
        {"press off the keyboard, release on a key", false, false, 0.1f, {{0, 'a'}}, ""},
        {"a failed Shift click leaves Shift off", false, false, 0.1f, {{S, 'x'}, {'a', 'a'}}, "a"},
        {"Enter asks to send", false, false, 0.1f, {{E, E}}, "\xFF"},
        {"below alpha 0.09 no key reacts", false, false, 0.08f, {{'a', 'a'}, {S, S}, {E, E}}, ""},
        {"at alpha 0.09 the keys react", false, false, 0.09f, {{'a', 'a'}}, "a"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SDL_SetModState(c.systemCaps ? KMOD_CAPS : KMOD_NONE);
        kb.alpha = c.alpha;
        kb.shiftFlag = 0;
        kb.capsToggle = 0;
        out.clear();
        RealShift(c.realShift);
        for (const Step& step : c.steps)
        {
            const auto [px, py] = step.press ? Centre(step.press) : std::pair<int32_t, int32_t>{2, 2};
            const auto [rx, ry] = step.release ? Centre(step.release) : std::pair<int32_t, int32_t>{2, 2};
            // Over the key, pressed there, moved (or not) and released.
            Poll(px, py, false);
            Poll(px, py, true);
            Poll(rx, ry, true);
            Poll(rx, ry, false);
            Poll(rx, ry, false);
            if (c.alpha < 0.09f)
            {
                EXPECT_EQ(kb.alpha, c.alpha) << "a hidden keyboard does not fade in either";
            }
        }
        EXPECT_EQ(out, c.typed);
        RealShift(false);
    }
}

} // namespace
