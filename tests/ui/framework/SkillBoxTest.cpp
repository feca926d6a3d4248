// The skill and buff boxes' lines as the recording backend keeps the drawn texts, against
// Python's %-formatting and its code page 949 reading of the passive bonus names.

#include <sstream>

#include "platform/text/TextCodec.h"
#include "tests/ui/framework/InfoBoxKit.h"
#include "tests/ui/framework/RecordedQuads.h"
#include "ui/framework/CCursor.h"

namespace
{

using namespace uitest;

// The places of a skill record's fixed part the boxes read.
namespace skillbytes
{
constexpr size_t TargetKind = 21, Value40 = 40, Value42 = 42, CastTime = 44, Cooldown = 45, Range = 47,
                 Result = 49, Bonus = 87;
}

struct ActiveCase
{
    int v40, v42, cast, cooldown, range, result;
};
struct PassiveCase
{
    int stats[3], values[3];
};

// Skill 1 is active, one level a case; skills 2 and 3 are passive, with every bonus name in turn.
const ActiveCase kActive[] = {
    {7, 1, 1, 30, 12, 3}, // every line; the second value reads as the "yes" text
    {0, 0, 2, 1, 0, 0},   // half a second; a cooldown below 2 has no line
    {0, 0, 4, 0, 0, 0},   // whole seconds
    {250, 0, 11, 2, 0, 15},
};
std::vector<PassiveCase> PassiveCases()
{
    std::vector<PassiveCase> cases;
    for (int first = 1; first <= 34; first += 3)
    {
        PassiveCase c{};
        for (int i = 0; i < 3; ++i)
        {
            c.stats[i] = first + i <= 34 ? first + i : 0;
            c.values[i] = 10 * first + i;
        }
        cases.push_back(c);
    }
    cases.push_back({{0, 35, 4}, {99, 5, 12}}); // an empty slot; a stat without a name
    return cases;
}

class SkillBoxTest : public InfoBoxFixture
{
protected:
    void SetUp() override
    {
        InfoBoxFixture::SetUp();
        for (auto [id, text] : std::initializer_list<std::pair<int, const char*>>{{5320, "Power"},
                                                                                  {5321, "Bonus"},
                                                                                  {5322, "Yes"},
                                                                                  {5323, "Result"},
                                                                                  {5324, "Cast"},
                                                                                  {5330, "s"},
                                                                                  {5223, "Cooldown"},
                                                                                  {5224, "Range"},
                                                                                  {421, "Stunned"},
                                                                                  {433, "Pushed"}})
            messages.Set(id, text);
        for (const char* name : {"data/interface/TipBox.TGA", "data/interface/InterFace2.TGA"})
            files[name] = rendertest::MakeTga(16, 16, 0xFFFFFFFF, 0xFFFFFFFF);
        LoadTables();
        CInfoBox::LoadIcons();
        LoadSkills();
        TheCursor.mouseX = 600;
        TheCursor.mouseY = 200;
        platform::text::SetSystemCodePageOverride(949); // the Korean market's system page
    }
    void TearDown() override
    {
        platform::text::SetSystemCodePageOverride(0);
        CInfoBox::ReleaseIcons();
        InfoBoxFixture::TearDown();
    }

    void LoadSkills()
    {
        std::vector<mkdata::SkillRow> skills(1 + (PassiveCases().size() + 8) / 9);
        for (size_t s = 0; s < skills.size(); ++s)
            for (size_t l = 0; l < 9; ++l)
            {
                skills[s][l].name = "Skill " + std::to_string(s + 1);
                skills[s][l].description = "About skill " + std::to_string(s + 1) + ".";
            }
        for (size_t l = 0; l < std::size(kActive); ++l)
        {
            const ActiveCase& c = kActive[l];
            skills[0][l]
                .fixed.Set8(skillbytes::TargetKind, 1)
                .Set16(skillbytes::Value40, c.v40)
                .Set16(skillbytes::Value42, c.v42)
                .Set8(skillbytes::CastTime, c.cast)
                .Set16(skillbytes::Cooldown, c.cooldown)
                .Set8(skillbytes::Range, c.range)
                .Set8(skillbytes::Result, c.result);
        }
        const std::vector<PassiveCase> passive = PassiveCases();
        for (size_t i = 0; i < passive.size(); ++i)
            for (size_t b = 0; b < 3; ++b)
                skills[1 + i / 9][i % 9]
                    .fixed.Set8(skillbytes::Bonus + 3 * b, passive[i].stats[b])
                    .Set16(skillbytes::Bonus + 3 * b + 1, passive[i].values[b]);
        const std::string body = mkdata::SkillBody(skills);
        ASSERT_TRUE(ThePlayerData->GameTables.ParseSkillBody(reinterpret_cast<const uint8_t*>(body.data()),
                                                             body.size()));
    }

    // The texts drawn by `draw`, one "x y colour text" line each; the description's outline is left
    // out (it is the text four times more, in grey).
    template <typename Draw> std::string Drawn(Draw draw)
    {
        Recorder()->ClearRecording();
        draw();
        std::ostringstream out;
        for (const DrawnText& t : RecordedTexts())
            if (t.colour != 0xFF2A2A2A)
                out << t.x << ' ' << t.y << ' ' << std::hex << t.colour << std::dec << ' ' << t.text << '\n';
        return out.str();
    }

    // The active and passive cases drawn in the system code page set, against the Python oracle.
    void ExpectLinesAsPythonFormatsThem();

    CInfoBox box;
};

// Python's reading of the boxes: placement at the mouse, the lines 15 pixels apart below the
// yellow name, each formatted with %, and the Korean names of the passive bonuses.
const char* const kBoxOracle = R"PY(
names = ['NULL', '최대HP', '최대MP', '최대SP', '근력STR', '반응REC', '지능INT', '지혜WIS', '민첩DEX',
         '행운LUC', '회복속도HP', '회복속도SP', '회복속도MP', '소모량감소SP', '소모량감소MP', '사거리',
         '공격속도', '이동속도', '크리티컬', '쿨타임', '물리공격성공', '사격공격성공', '마법공격성공',
         '물리데미지', '사격데미지', '마법데미지', '물리방어력', '사격방어력', '마법방어력', '물리회피',
         '사격회피', '마법회피', '물리불가', '사격불가', '마법불가']
msg = {5320: 'Power', 5321: 'Bonus', 5322: 'Yes', 5323: 'Result', 5324: 'Cast', 5330: 's',
       5223: 'Cooldown', 5224: 'Range', 421: 'Stunned', 433: 'Pushed'}
W, H, MX, MY = 1024, 768, 600, 200
WHITE, YELLOW = 'ffffffff', 'ffffff00'

def labelled(label, v):
    return '%s: %s' % (msg[label], msg[5322]) if v == 1 else '%s: %d' % (msg[label], v)

def cast(q):
    t = q * 0.25
    if t == int(t):
        return '%s: %d%s' % (msg[5324], int(t), msg[5330])
    if t * 10 != int(t * 10):
        return '%s: %.2f%s' % (msg[5324], t, msg[5330])
    return '%s: %.1f%s' % (msg[5324], t, msg[5330])

def box(skill, values, extra, buff=None):
    h = (1 + len(values) + 1) * 15 + 10 + extra
    x = MX - 200
    if x < 0: x = MX + 16
    if x + 200 > W: x = W - 200
    y = max(MY, 0)
    if y + h > H: y = H - h
    top = y
    y += 10
    print(x + 10, y + 10, YELLOW, 'Skill %d' % skill)
    line = y + 10 + 15 + 5
    for v in values:
        print(x + 10, line, WHITE, v)
        line += 15
    print(x + 10, line + 5, WHITE, 'About skill %d.' % skill)
    if buff:
        print(x + 10, top + h - 5, WHITE, buff)

def active(v40, v42, q, cooldown, rng, result, buff=None):
    lines = []
    if v40: lines.append(labelled(5320, v40))
    if v42: lines.append(labelled(5321, v42))
    if q: lines.append(cast(q))
    if cooldown >= 2: lines.append('%s: %d%s' % (msg[5223], cooldown, msg[5330]))
    if rng: lines.append('%s: %dm' % (msg[5224], rng))
    if result: lines.append('%s: %s' % (msg[5323], msg[418 + result]))
    box(1, lines, 32 if buff else 20, buff)

def passive(skill, slots):
    box(skill, ['%s(+): %d' % (names[s] if s < len(names) else '', v) for s, v in slots if s], 20)
)PY";

// The bonus names are Korean in code page 949 whatever the region's code page: the lines read the
// same under the Korean system page and under region 7's 1252, where the names' bytes read in the
// region's page would show as Latin-1 letters ("\xc3\xd6\xb4\xeb" as "ÃÖ´ë").
TEST_F(SkillBoxTest, SkillBoxLinesAsPythonFormatsThem)
{
    for (const int codePage : {949, 1252})
    {
        SCOPED_TRACE(codePage);
        platform::text::SetSystemCodePageOverride(codePage);
        ExpectLinesAsPythonFormatsThem();
    }
}

void SkillBoxTest::ExpectLinesAsPythonFormatsThem()
{
    std::ostringstream script;
    script << kBoxOracle;
    std::string ours;
    box.shown = 1;
    box.skillId = 1;
    for (size_t l = 0; l < std::size(kActive); ++l)
    {
        const ActiveCase& c = kActive[l];
        script << "active(" << c.v40 << ", " << c.v42 << ", " << c.cast << ", " << c.cooldown << ", "
               << c.range << ", " << c.result << ")\n";
        box.skillLevel = uint8_t(l + 1);
        ours += Drawn([this] { box.ShowSkillInfo(); });
    }
    const std::vector<PassiveCase> passive = PassiveCases();
    for (size_t i = 0; i < passive.size(); ++i)
    {
        const PassiveCase& c = passive[i];
        script << "passive(" << 2 + i / 9 << ", [";
        for (int b = 0; b < 3; ++b)
            script << '(' << c.stats[b] << ", " << c.values[b] << "), ";
        script << "])\n";
        box.skillId = uint16_t(2 + i / 9);
        box.skillLevel = uint8_t(1 + i % 9);
        ours += Drawn([this] { box.ShowSkillInfo(); });
    }
    EXPECT_EQ(ours, Python(script.str()));
    EXPECT_EQ(CountCodePoints(ours, 0x80, 0xFF), 0u);
    EXPECT_GT(CountCodePoints(ours, 0xAC00, 0xD7A3), 0u);
}

// The buff box is the skill box, 12 pixels taller, with the time left at its foot.
TEST_F(SkillBoxTest, BuffBoxEndsWithTheTimeLeft)
{
    box.shown = 1;
    box.skillId = 1;
    box.skillLevel = 1;
    const ActiveCase& c = kActive[0];
    std::ostringstream script;
    script << kBoxOracle << "active(" << c.v40 << ", " << c.v42 << ", " << c.cast << ", " << c.cooldown
           << ", " << c.range << ", " << c.result << ", '12 - 02:03:45')\n";
    EXPECT_EQ(Drawn([this] { box.ShowBuffInfo(12, 2, 3, 45); }), Python(script.str()));
}

// Nothing is drawn while the box is not shown, for a skill without a record, or at level 100 without
// the NPC skill table.
TEST_F(SkillBoxTest, NoRecordOrNotShownDrawsNothing)
{
    struct Case
    {
        int shown, skill, level;
    } cases[] = {{0, 1, 1}, {1, 99, 1}, {1, 1, 100}};
    for (const Case& c : cases)
    {
        box.shown = c.shown;
        box.skillId = uint16_t(c.skill);
        box.skillLevel = uint8_t(c.level);
        EXPECT_EQ(Drawn([this] { box.ShowSkillInfo(); }), "") << c.skill << "/" << c.level;
        EXPECT_EQ(Drawn([this] { box.ShowBuffInfo(0, 0, 0, 1); }), "") << c.skill << "/" << c.level;
    }
}

} // namespace
