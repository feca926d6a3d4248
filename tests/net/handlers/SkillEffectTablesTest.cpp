// The skill effect, sound and text tables against a transcription of their own in Python.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "gamedata/CDataFile.h"
#include "net/handlers/SkillEffectTables.h"
#include "shell/GlobalDefine.h"
#include "shell/SysMsg.h"
#include "tests/kit/PythonOracle.h"
#include "tests/kit/ScopedGameCamera.h"
#include "tests/kit/SysMsgStub.h"
#include "tests/kit/TempDir.h"

namespace
{

// The script prints four lines. First come the rows for memory class 0 and then for class 3: for
// every id 0..65535 it prints "cast,weapon,projectile,self,area,target", with -1 for no row and 37
// as the default cast row. Then come the target and area sound files for rows -1..255, with "-"
// where a row has none. In rows(), class 0 collapses each row that is present to a few shared
// ones. For example, id 55 gives "37,52,-1,-1,-1,104" in class 3 and "37,51,-1,-1,-1,104" in class
// 0, because its weapon row 52 becomes 51 and neither T140 nor T105 lists it.
const char* const kOracle = R"PY(CAST = """
20: 29, 60, 88, 102-103, 137, 143, 178
21: 34, 47-48, 164, 321
22: 35, 50, 165, 323
23: 36, 52, 166, 314, 322, 325
24: 37, 53, 167, 324
25: 95
26: 123, 179, 185, 304, 317, 326
28: 162-163, 353, 355-356
29: 184
30: 72, 126, 318
31: 68, 82
32: 69, 83
33: 70
34: 71
35: 168, 186
36: 81, 92-93, 154, 177, 183
38: 42, 65-66, 79, 98-101, 108-110, 125, 146, 155
39: 87
41: 105
42: 84
43: 85
44: 43
45: 33, 62, 76, 78, 97, 147, 173
174: 96, 306-307
175: 115, 149, 315, 354
177: 45, 80, 122
181: 190-191
184: 188-189
198: 49, 51
199: 201-203, 207-209, 216-221, 256-258, 263-265, 273
200: 204-206, 210-215, 242-244, 259-260, 319
201: 223, 225, 227-228, 230, 234-236, 261
202: 222, 224, 226, 229, 240, 245, 249-252, 255, 262, 286
233: 347
235: 344
236: 345
237: 341
239: 364
"""
WEAPON = """
27: 152, 171, 174, 180, 306, 313
36: 154, 177, 183
46: 40, 301, 312
47: 119
48: 118
49: 158
50: 160
51: 39, 302, 309
52: 55, 307, 310-311
53: 38
54: 156
55: 41
186: 79, 150, 161
187: 61, 135, 145
188: 113, 169
189: 64
190: 104
191: 94, 176, 182
193: 57, 78, 147
194: 62, 76
195: 151, 159
196: 153, 157
197: 134, 170
236: 345
238: 340
246: 351
"""
PROJECTILE = """
56: 29, 137, 192
57: 34
58: 37
59: 45
60: 67
61: 72
62: 81
63: 93, 177
64: 92, 94, 183
65: 106
66: 115, 315, 354
67: 122, 154, 314
68: 162-163
69: 164
70: 165
71: 166
72: 167
73: 178
135: 82
173: 149
185: 80
"""
AREA = """
84: 48
85: 50
86: 52
87: 53
88: 68
89: 69
90: 70
91: 71
92: 72
93: 81, 174, 301
94: 83
95: 84
99: 122
100: 156, 158
101: 162
102: 163
183: 184
231: 353, 355
244: 356
"""
TARGET = """
79: 51, 310, 314-315
80: 90
82: 118, 324
89: 323
93: 174, 180, 282, 309, 312
95: 307, 322
96: 85
97: 171
98: 113
99: 149
104: 29, 34, 37-41, 45, 55, 57, 64, 67, 80, 93, 137, 150, 152, 154, 164-167, 281
105: 30
106: 31, 91, 133
107: 33, 159, 169
108: 35
109: 36
110: 42
111: 44
112: 46
113: 54
114: 58
115: 59
116: 66
117: 61
118: 62
119: 65, 155
120: 73
121: 74
122: 75
123: 76
124: 77, 127, 274-275
125: 78
126: 79
127: 82, 321
129: 86
130: 87, 95
131: 88
132: 89
133: 92, 94
134: 119
136: 63, 97, 107, 172
137: 98
138: 99
139: 101
140: 102, 131, 144, 148
141: 103, 130, 173, 326
142: 106
143: 108
144: 109
145: 110
146: 111
147: 112, 128
148: 115
149: 116
150: 117
151: 120
152: 121
153: 123
154: 124
155: 125
156: 126
157: 129, 142
158: 132
159: 135
160: 136
161: 139-140
162: 141
163: 143
164: 146
165: 147, 305, 308
166: 134, 145, 151, 302
167: 156
168: 160
169: 170
170: 176, 306, 311, 313
171: 178
172: 49, 60
176: 122, 138
178: 168
179: 175
180: 153, 157, 177
181: 181
182: 182-183
184: 185
185: 186, 325
203: 201, 208, 264
204: 202, 207, 256-258, 263
205: 203, 209, 265
206: 199, 204-206, 210-215, 242-244, 259-260, 266-267, 276
207: 216-221, 277-280
208: 223, 225, 227, 230, 235-236
209: 222, 224, 226, 228-229, 234, 240, 245, 249-252, 255, 261-262, 268-270
230: 346
232: 363
234: 354
236: 345
240: 343
241: 349
242: 350
243: 348
245: 352
"""

SELF = "77: 47\n84: 48\n78: 49\n85: 50\n86: 52\n81: 96\n83: 119\n"

def parse(t):
    m = {}
    for line in t.strip().splitlines():
        row, ids = line.split(":")
        for part in ids.split(","):
            a, _, b = part.strip().partition("-")
            for i in range(int(a), int(b or a) + 1):
                m[i] = int(row)
    return m

def ids(s):
    out = set()
    for part in s.split(","):
        a, _, b = part.strip().partition("-")
        out.update(range(int(a), int(b or a) + 1))
    return out

cast, weapon, proj, area, target, self_ = (parse(t) for t in (CAST, WEAPON, PROJECTILE, AREA, TARGET, SELF))
T140 = ids("102, 124, 131, 144, 148, 168, 185, 186")
T105 = ids("30-31, 33, 35-36, 42, 44, 46, 51, 54, 58-62, 65-66, 73-79, 82, 86-92, 94-95, 97-99, 101, 103, "
           "106-112, 115-123, 125-130, 132-136, 138-143, 145-147, 149, 151, 153, 155, 157, 159-160, 169-171, "
           "174-178, 180-183")

def rows(cls, i):
    small = cls == 0
    c = 37 if small else cast.get(i, 37)
    w = weapon.get(i, -1)
    if small and w >= 1:
        w = 53 if i in (38, 156) else 51
    p = proj.get(i, -1)
    if small and p != -1:
        p = {29: 56, 137: 56, 34: 57, 37: 58}.get(i, 59)
    s = self_.get(i, -1)
    if small and s != -1:
        s = 77
    a = area.get(i, -1)
    if small and a != -1:
        a = {53: 87, 71: 87, 68: 88, 50: 85, 52: 85, 69: 85, 83: 85, 162: 102, 163: 102}.get(i, 84)
    t = target.get(i, -1)
    if small and t != -1:
        t = 140 if i in T140 else 105 if i in T105 else 104
    return (c, w, p, s, a, t)

SOUND_T = {79: "earth", 166: "earth", 180: "earth", 81: "confusion", 93: "boom", 130: "boom", 96: "water",
           108: "hold", 109: "light", 124: "transf", 136: "transf", 164: "transf"}
SOUND_A = {85: "earth", 89: "earth", 94: "earth", 86: "wind", 95: "wind", 87: "hail", 88: "meteo",
           102: "meteo", 183: "meteo", 90: "light", 91: "blizzard", 101: "blizzard", 231: "blizzard",
           244: "blizzard", 93: "boom"}

for cls in (0, 3):
    print(" ".join("%d,%d,%d,%d,%d,%d" % rows(cls, i) for i in range(65536)))
print(" ".join(("ef_dmg_%s01.wav" % SOUND_T[r]) if r in SOUND_T else "-" for r in range(-1, 256)))
print(" ".join(("ef_dmg_%s01.wav" % SOUND_A[r]) if r in SOUND_A else "-" for r in range(-1, 256)))
)PY";

// Sets the global MemoryClass for one scope and puts the old value back on exit, even when an
// assertion returns early, so that no class leaks into the next test.
struct MemoryClassScope
{
    // The previous value is captured in the initializer before the new one is written.
    explicit MemoryClassScope(int32_t c) : saved(MemoryClass) { MemoryClass = c; }
    ~MemoryClassScope() { MemoryClass = saved; }
    int32_t saved;
};

// Produces the same text as one class line of the script: a space between ids and a comma between
// the six rows, in the script's tuple order. The two can therefore be compared as whole strings.
std::string ClientRows(int32_t memoryClass)
{
    MemoryClassScope scope(memoryClass);
    std::string out;
    // About 24 characters per id, which saves repeated growth of a string of more than a million
    // characters.
    out.reserve(65536 * 24);
    // The counter is 32-bit because a uint16_t counter would wrap after 65535 and never reach the
    // bound.
    for (uint32_t i = 0; i < 65536; ++i)
    {
        const uint16_t id = uint16_t(i);
        // A separator comes before every id but the first, which mirrors " ".join.
        if (i)
            out += ' ';
        // The order cast, weapon, projectile, self, area, target must match the script's (c, w, p,
        // s, a, t).
        out += std::to_string(GetSkillCastEffectRow(id)) + ',' +
               std::to_string(GetWeaponSkillCastEffectRow(id)) + ',' +
               std::to_string(GetSkillProjectileRow(id)) + ',' + std::to_string(GetSkillSelfEffectRow(id)) +
               ',' + std::to_string(GetSkillAreaEffectRow(id)) + ',' +
               std::to_string(GetSkillTargetEffectRow(id));
    }
    return out;
}

// Lists the sound for rows -1 through 255, which is 257 entries, with a null file written as "-"
// as the script does.
std::string ClientSounds(int32_t selector)
{
    std::string out;
    for (int32_t row = -1; row < 256; ++row)
    {
        const char* file = SkillImpactSoundFile(selector, row);
        // The first entry, row -1, takes no leading space.
        out += (row == -1 ? "" : " ") + std::string(file ? file : "-");
    }
    return out;
}

} // namespace

// Runs the script once and checks its four lines in print order against the client's lookups.
TEST(SkillEffectTables, EveryIdAndRowMatchesTheTranscription)
{
    testkit::ScopedGameCamera camera; // the area lookups of 69 and 83 shake it
    testkit::TempDir dir;
    // The script's output is read back line by line: class 0, class 3, then the target and area
    // sound lines.
    std::istringstream oracle(testkit::RunPython(dir, "tables.py", kOracle));
    std::string line;
    for (int32_t memoryClass : {0, 3})
    {
        ASSERT_TRUE(std::getline(oracle, line));
        // EXPECT_TRUE keeps a failure from printing both lines of more than a million characters.
        EXPECT_TRUE(line == ClientRows(memoryClass)) << "memory class " << memoryClass;
    }
    // Selector 1 comes first because the script prints the target-sound table before the area one.
    for (int32_t selector : {1, 0})
    {
        ASSERT_TRUE(std::getline(oracle, line));
        EXPECT_EQ(line, ClientSounds(selector)) << "selector " << selector;
    }
    EXPECT_EQ(SkillImpactSoundFile(7, 85), SkillImpactSoundFile(0, 85))
        << "any selector but 1 is the area table";
    // Clears the shake that the lookups of 69 and 83 left while building the rows.
    TheGameCamera->ShakeTime = 0.0f;
}

// The camera's ShakeTime keeps the longer of the current shake and a new one: 83 asks for 0.5 and
// 69 for 2.0, so 83 after 69 leaves 2.0, and 70 asks for none.
TEST(SkillEffectTables, AreaLookupsOf69And83ShakeTheCameraInEveryClass)
{
    testkit::ScopedGameCamera camera;
    for (int32_t memoryClass : {0, 3})
    {
        MemoryClassScope scope(memoryClass);
        // Each class starts from no shake, so its first lookup's value can be seen.
        TheGameCamera->ShakeTime = 0.0f;
        GetSkillAreaEffectRow(83);
        EXPECT_FLOAT_EQ(TheGameCamera->ShakeTime, 0.5f);
        GetSkillAreaEffectRow(69);
        EXPECT_FLOAT_EQ(TheGameCamera->ShakeTime, 2.0f);
        GetSkillAreaEffectRow(83);
        EXPECT_FLOAT_EQ(TheGameCamera->ShakeTime, 2.0f) << "a shorter shake does not cut the longer one";
        TheGameCamera->ShakeTime = 0.0f;
        GetSkillAreaEffectRow(70);
        EXPECT_FLOAT_EQ(TheGameCamera->ShakeTime, 0.0f);
    }
}

TEST(SkillEffectTables, AttributeVariants)
{
    // A null record gives index 0.
    EXPECT_EQ(GetAttributeEffectIndex(nullptr), 0);
    SKILL_INFO r{};
    // Attributes 0 to 4 map to 4, 2, 0, 3 and 1; the last two entries check that 5 and 255 both
    // fall back to 4.
    const int32_t expected[] = {4, 2, 0, 3, 1, 4, 4};
    for (uint8_t a = 0; a < 7; ++a)
    {
        r.Attribute = a == 6 ? 255 : a;
        EXPECT_EQ(GetAttributeEffectIndex(&r), expected[a]) << int(r.Attribute);
    }
}

TEST(SkillEffectTables, ModeAndResultTexts)
{
    // Messages 416 to 418 name the three pools; result n reads message 418 + n, so 419 is result 1
    // and 433 is result 15.
    testkit::SysMsgStub messages{{416, "health"}, {417, "stamina"}, {418, "mana"}, {419, "r1"}, {433, "r15"}};
    const uint8_t saved = MsgArgHp;
    MsgArgHp = 1;
    EXPECT_STREQ(GetModeText(), "stamina");
    MsgArgHp = 3;
    EXPECT_STREQ(GetModeText(), "") << "an index past the pools is an empty text";
    MsgArgHp = saved;
    // Results 0 and 16 lie outside 1..15 and have no text.
    EXPECT_EQ(GetSkillResultText(0), nullptr);
    EXPECT_STREQ(GetSkillResultText(1), "r1");
    EXPECT_STREQ(GetSkillResultText(15), "r15");
    EXPECT_EQ(GetSkillResultText(16), nullptr);
}
