#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "tests/kit/PythonOracle.h"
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

} // namespace
