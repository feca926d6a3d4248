// Typed text and keys as the web page takes them: UTF-8 decoded as Python decodes it (bad bytes
// dropped), each character's keysym, and the keys that type nothing.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/web/WebKeys.h"
#include "tests/kit/Hex.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/TempDir.h"

namespace
{

// The expected text comes from Python's own decoder, not from a table written here, so any
// disagreement over truncated sequences, overlong forms, surrogates or values past the last code
// point shows up as a differing line.
TEST(WebKeys, Utf8AsPythonDecodesItDroppingBadBytes)
{
    // Each entry becomes one line of hex bytes; the empty entry gives an empty output line on both
    // sides, so the line counts still match.
    const std::vector<std::string> inputs = {
        "41",     "c3a9",     "e282ac",   "f09f9880", "e282",   "e28241", "c0af41",
        "eda080", "f4908080", "f0808041", "80bf41",   "ff41fe", "c2",     "41c3a9e282acf09f9880",
        "e0a080", "e09f8041", "ed9fbf",   "f48fbfbf", "",       "c3",     "efbbbf41",
    };
    testkit::TempDir dir;
    std::string lines;
    for (const std::string& hex : inputs)
        lines += hex + "\n";
    dir.Write("inputs.txt", lines);
    // The script splits on line feeds and drops the last piece, the empty one after the final
    // "\n", so it prints exactly one line per input with the numbers joined by single spaces, the
    // same shape the loop below builds.
    const std::string expected = testkit::RunPython(
        dir, "utf8.py",
        "import sys\n"
        "for hex in open(sys.argv[1]).read().split('\\n')[:-1]:\n"
        "    print(' '.join(str(ord(c)) for c in bytes.fromhex(hex).decode('utf-8', 'ignore')))\n",
        {dir.File("inputs.txt")});
    std::string got;
    for (const std::string& hex : inputs)
    {
        std::string line;
        // Numbers are joined by one space with none trailing, as Python's join does, so an input
        // that decodes to nothing yields an empty line.
        for (uint32_t c : platform::Utf8CodePoints(testkit::FromHex(hex)))
            line += (line.empty() ? "" : " ") + std::to_string(c);
        got += line + "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST(WebKeys, EachCharacterTypesItsKeysym)
{
    struct Case
    {
        uint32_t codePoint, keysym;
    };
    // Keysyms as X defines them: Latin-1 is its own keysym, the rest is 0x01000000 + the code point.
    const Case cases[] = {{'a', 0x61},  {' ', 0x20},         {'~', 0x7E},         {0xE9, 0xE9},
                          {0xA0, 0xA0}, {0x20AC, 0x10020AC}, {0x3042, 0x1003042}, {0x1F600, 0x101F600},
                          {'\n', 0},    {0x7F, 0},           {0x85, 0},           {0xD800, 0},
                          {0x110000, 0}};
    // The rows that want 0 cover a line feed, DEL, a C1 control, a lone surrogate and a value past
    // the last code point; 0xA0 still lies in Latin-1 and keeps its own value.
    for (const Case& c : cases)
        EXPECT_EQ(platform::KeysymForCodePoint(c.codePoint), c.keysym) << std::hex << c.codePoint;
}

TEST(WebKeys, KeysThatTypeNothingHaveTheirOwnKeysyms)
{
    // Only keys whose text event carries nothing get a keysym here; a letter or the space bar
    // answers 0, so it reaches the page only through its text.
    EXPECT_EQ(platform::KeysymForSdlKey(SDLK_RETURN), 0xFF0Du);
    EXPECT_EQ(platform::KeysymForSdlKey(SDLK_BACKSPACE), 0xFF08u);
    EXPECT_EQ(platform::KeysymForSdlKey(SDLK_LEFT), 0xFF51u);
    EXPECT_EQ(platform::KeysymForSdlKey(SDLK_F12), 0xFFC9u);
    EXPECT_EQ(platform::KeysymForSdlKey(SDLK_a), 0u) << "a letter types through its text";
    EXPECT_EQ(platform::KeysymForSdlKey(SDLK_SPACE), 0u);
}

} // namespace
